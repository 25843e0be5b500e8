// The engineering parameter tool's readers of what the engineer types, on arbitrary texts:
// the list split at commas and blanks, and each piece as an integer and as a real number.
// No piece is empty or holds a comma or a blank, splitting the pieces joined by commas
// gives them back, a number read comes back the same from its own text, and nothing but
// std::runtime_error may leave a reader (no overflow on the way, which UBSan would report).
#include "tools/engtools/Para_Tool_Texts.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList pieces = para_tool::Split_List(text);
    for (const QString& p : pieces)
        if (p.isEmpty() || p.contains(',') || p.contains(' ') || p.contains('\t')) std::abort();
    if (para_tool::Split_List(pieces.join(',')) != pieces) std::abort();
    QStringList numbers = pieces;
    numbers.push_back(text);
    for (const QString& p : numbers) {
        try {
            const long long v = para_tool::To_Int(p);
            if (para_tool::To_Int(QString::number(v)) != v) std::abort();
        } catch (const std::runtime_error&) {
        }
        try {
            const double d = para_tool::To_Real(p);
            if (std::isfinite(d) && para_tool::To_Real(QString::number(d, 'g', 17)) != d) std::abort();
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}

#include "tools/engtools/Para_Tool_Texts.h"

#include "platform/Error.h"

#include <QRegularExpression>

#include <limits>
#include <stdexcept>

namespace para_tool {

long long To_Int(const QString& raw)
{
    const QString text = raw.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (text.startsWith("0x", Qt::CaseInsensitive) || text.startsWith("-0x", Qt::CaseInsensitive)) {
        const bool neg = text.startsWith('-');
        v = text.mid(neg ? 3 : 2).toLongLong(&ok, 16);
        // "-0x-8000000000000000" would negate the smallest number: no number at all.
        if (neg && v == std::numeric_limits<qlonglong>::min()) ok = false;
        else if (neg) v = -v;
    } else {
        v = text.toLongLong(&ok, 10);
    }
    if (!ok || text.isEmpty()) throw platform::app_error("'" + raw.toStdString() + "' is not a valid integer value");
    return v;
}

double To_Real(const QString& raw)
{
    bool ok = false;
    const double v = raw.trimmed().toDouble(&ok);
    if (!ok) throw platform::app_error("'" + raw.toStdString() + "' is not a valid floating point value");
    return v;
}

QStringList Split_List(const QString& text)
{
    static const QRegularExpression separators("[,\\s]+");
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace para_tool

// What the engineering parameter tool reads from its edits: integers (decimal, or
// hexadecimal after "0x"), real numbers, and lists split at commas and blanks. Qt Core
// only, so that the readers can be fuzzed without the windows.
#pragma once
#include <QString>
#include <QStringList>

namespace para_tool {

// A decimal integer, or a hexadecimal one after "0x" (also "-0x"); blanks around it are
// ignored. Anything else throws std::runtime_error "'<text>' is not a valid integer value".
long long To_Int(const QString& raw);
// A real number; anything else throws std::runtime_error
// "'<text>' is not a valid floating point value".
double To_Real(const QString& raw);
// The pieces between commas and blanks, empty pieces dropped.
QStringList Split_List(const QString& text);

} // namespace para_tool

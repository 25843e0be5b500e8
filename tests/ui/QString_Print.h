// Texts of the windows read as texts in a failure's report: GoogleTest finds this printer
// of QString by its namespace, so it stands there, once for every test file and fixture.
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

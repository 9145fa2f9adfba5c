#pragma once

#include <QString>
#include <ostream>

// Readable failure messages for QString values: GoogleTest finds this printer by the
// argument's namespace.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable failures: GoogleTest prints Qt's texts and bytes as text, not as code units.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

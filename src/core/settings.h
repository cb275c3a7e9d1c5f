#pragma once

#include <QString>

namespace fidario
{

// Settings the publisher supplies (addresses, partner-site names, mail account): read from an
// optional fidario.ini in the working folder, overridden by FIDARIO_<KEY> environment
// variables (key upper-cased, "/" and "." as "_"). Nothing has a built-in value: an unset
// setting reads as empty and turns its feature off.
class Settings
{
public:
    explicit Settings(const QString& workingDir);
    QString Value(const QString& key) const;

private:
    QString m_iniPath;
};

} // namespace fidario

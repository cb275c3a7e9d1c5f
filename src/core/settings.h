#pragma once

#include <QString>

namespace fidario
{

// Settings the publisher supplies (addresses, partner-site names, mail account): read from an
// optional fidario.ini (in the working folder, or the file named), overridden by FIDARIO_<KEY>
// environment variables (key upper-cased, "/" and "." as "_"). Nothing has a built-in value: an
// unset setting reads as empty and turns its feature off.
class Settings
{
public:
    explicit Settings(const QString& workingDir);
    // The settings of the ini file `iniPath` (which may not exist).
    static Settings FromFile(const QString& iniPath);
    QString Value(const QString& key) const;

private:
    QString m_iniPath;
};

} // namespace fidario

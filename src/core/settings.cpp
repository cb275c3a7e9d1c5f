/*
 * Looks a setting up in the environment first, then in one ini file opened anew at each lookup;
 * the object itself holds only the path.
 */
#include "core/settings.h"

#include <QFile>
#include <QSettings>

namespace fidario
{

Settings::Settings(const QString& workingDir)
    : m_iniPath(workingDir + QStringLiteral("/fidario.ini"))
{
}

Settings Settings::FromFile(const QString& iniPath)
{
    Settings s{QString()};
    s.m_iniPath = iniPath;
    return s;
}

QString Settings::Value(const QString& key) const
{
    QString env = QStringLiteral("FIDARIO_") + key.toUpper();
    env.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QByteArray fromEnv = qgetenv(env.toLatin1().constData());
    // A variable set to nothing counts as unset, so it cannot blank out a value of the file.
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
    if (!QFile::exists(m_iniPath))
        return QString();
    QSettings ini(m_iniPath, QSettings::IniFormat);
    return ini.value(key).toString();
}

} // namespace fidario

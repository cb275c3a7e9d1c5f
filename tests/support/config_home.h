#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace fidario::test
{

// Points the reader's configuration folder (XDG_CONFIG_HOME, and the user path of QSettings,
// which QSettings reads only once per process) at `dir`.
inline void SetConfigHome(const QString& dir)
{
    qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
}

// The configuration folder in use.
inline QString ConfigHome()
{
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
}

// Gives every test an empty configuration folder of its own, so no test reads or writes the
// user's ~/.config, nor finds the preferences another test left. Installed by the tests' mains.
class ConfigHomePerTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        SetConfigHome(m_dir->path());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { m_dir.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Installs ConfigHomePerTest, after pointing the folder away from the user's for whatever runs
// before the first test. Call first thing in main.
inline void GiveEachTestItsConfigHome()
{
    static QTemporaryDir beforeTests;
    SetConfigHome(beforeTests.path());
    ::testing::UnitTest::GetInstance()->listeners().Append(new ConfigHomePerTest);
}

} // namespace fidario::test

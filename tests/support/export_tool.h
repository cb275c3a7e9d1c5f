#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace fidario::test
{

// One run of fidario-export in a working folder. A test target that uses it defines
// FIDARIO_EXPORT_EXE (see tests/pages/CMakeLists.txt).
struct ToolRun {
    int exitCode = -1; // -1: did not finish normally
    QString out;
    QString err;
};

inline ToolRun exportTool(const QString& workDir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(FIDARIO_EXPORT_EXE), args);
    ToolRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace fidario::test

#include "bench_book.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace fidario::bench
{

QString FullBookWorkDir()
{
    static QTemporaryDir dir;
    static QString ready;
    if (!ready.isEmpty() || !dir.isValid())
        return ready;
    QDir(dir.path()).mkpath(QStringLiteral("db"));
    QProcess p;
    p.start(QStringLiteral(FIDARIO_DEMO_BOOK_EXE),
            {dir.path() + QStringLiteral("/db/qlx_2000.db")});
    if (p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        ready = dir.path();
    return ready;
}

} // namespace fidario::bench

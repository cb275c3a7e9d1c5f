#include "support/temp_book.h"

#include "core/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

namespace fidario::test
{

bool WriteDemoBook(const QString& path, bool small)
{
    QStringList args;
    if (small)
        args << QStringLiteral("--small");
    args << path;
    QProcess p;
    p.start(QStringLiteral(FIDARIO_DEMO_BOOK_EXE), args);
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

static QString cachedFullBook()
{
    // One full book per build, kept beside the generator and rebuilt when it is newer.
    const QString exe = QStringLiteral(FIDARIO_DEMO_BOOK_EXE);
    const QString cached = exe + QStringLiteral(".full.db");
    // Test programs may start together; one writes the book while the others wait.
    QLockFile lock(cached + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(300000))
        return {};
    QFileInfo c(cached), e(exe);
    if (!c.exists() || c.lastModified() < e.lastModified()) {
        const QString tmp = cached + QStringLiteral(".tmp");
        QFile::remove(tmp);
        if (!WriteDemoBook(tmp, false))
            return {};
        QFile::remove(cached);
        if (!QFile::rename(tmp, cached))
            return {};
    }
    return cached;
}

TempBook::TempBook(Size size)
{
    if (!m_dir.isValid())
        return;
    if (size == None) {
        m_ok = true;
        return;
    }
    QDir().mkpath(dbDir());
    if (size == Small) {
        m_ok = WriteDemoBook(dbPath(), true);
    } else {
        const QString full = cachedFullBook();
        m_ok = !full.isEmpty() && QFile::copy(full, dbPath());
    }
}

void ExecSql(const QString& path, const QString& sql)
{
    Database db;
    db.SetPath(path);
    db.Open();
    db.Exec(sql);
    db.Close();
}

QString QueryValue(const QString& path, const QString& sql)
{
    Database db;
    db.SetPath(path);
    db.Open();
    Query q(db);
    q.SetSql(sql);
    q.Open();
    const QString value = q.Eof() ? QString() : q.FieldAsString(QStringLiteral("V"));
    q.Close();
    db.Close();
    return value;
}

} // namespace fidario::test

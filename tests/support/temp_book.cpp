/*
 * Makes the books that tests read and damage, and gives small helpers to query and fingerprint
 * them. Both sizes come from the external generator program: the small book is written straight
 * into the temporary folder, while the full one is copied from a cache shared between test
 * programs under a lock file. Each SQL helper opens and closes its own connection, so none stays
 * open between calls.
 */
#include "support/temp_book.h"

#include "core/database.h"

#include <QCryptographicHash>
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
    // Zero turns off expiry by age, so a waiting program does not take over the lock while a long
    // generation is still running.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(300000))
        return {};
    QFileInfo c(cached), e(exe);
    if (!c.exists() || c.lastModified() < e.lastModified()) {
        // Written under another name and renamed at the end, so a failed run never leaves a
        // half-written book under the cached name.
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

bool DamageMiddlePages(const QString& path)
{
    constexpr qint64 page = 4096;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 pages = f.size() / page;
    // With at least six pages the damage starts at page 2 or later, so the schema at the front
    // survives.
    if (pages < 6)
        return false;
    // A fixed pattern, so every run damages the same way.
    quint32 x = 2463534242u;
    QByteArray noise(static_cast<qsizetype>(page), Qt::Uninitialized);
    // Integer division sets the range: 10 pages give 3 to 5, the end being exclusive.
    for (qint64 p = pages / 3; p < 2 * pages / 3; ++p) {
        for (char& c : noise) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x & 0xff);
        }
        if (!f.seek(p * page) || f.write(noise) != noise.size())
            return false;
    }
    return true;
}

QString FileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("missing");
    const QByteArray bytes = f.readAll();
    return QStringLiteral("%1 bytes, SHA-1 ")
        .arg(bytes.size())
        .append(
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
}

QMap<QString, QString> FolderDigests(const QString& dir)
{
    QMap<QString, QString> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files))
        files.insert(name, FileDigest(dir + QLatin1Char('/') + name));
    return files;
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
    // The statement must name its result column V; no row gives an empty string.
    const QString value = q.Eof() ? QString() : q.FieldAsString(QStringLiteral("V"));
    q.Close();
    db.Close();
    return value;
}

} // namespace fidario::test

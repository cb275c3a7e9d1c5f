#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace fidario::test
{

// A working folder in a temporary directory with db/qlx_2000.db written by the demo-book
// generator (the small book by default). The full book is generated once per test run and
// copied, since writing it takes a while.
class TempBook
{
public:
    enum Size { Small, Full, None };
    explicit TempBook(Size size = Small);

    QString workDir() const { return m_dir.path(); }
    QString dbDir() const { return m_dir.path() + QStringLiteral("/db"); }
    QString dbPath() const { return dbDir() + QStringLiteral("/qlx_2000.db"); }
    bool ok() const { return m_ok; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Runs `sql` (one or more statements) on the book at `path`: rows a test needs, or a table
// made to fail.
void ExecSql(const QString& path, const QString& sql);

// The column "V" of the first row `sql` selects from the book at `path` ("" for none or NULL).
QString QueryValue(const QString& path, const QString& sql);

// Runs the demo-book generator; returns true on success.
bool WriteDemoBook(const QString& path, bool small);

// Overwrites the middle third of the database's pages with bytes that mean nothing, as a disk
// that lost them would; the first pages, with the schema, stay readable. False when the file
// could not be written.
bool DamageMiddlePages(const QString& path);

// A file's size and SHA-1 ("missing" when it cannot be read): what a test compares before and
// after to know the file was not changed by a single byte.
QString FileDigest(const QString& path);

// The digest of every file in a folder, by name: a book and any journal beside it.
QMap<QString, QString> FolderDigests(const QString& dir);

} // namespace fidario::test

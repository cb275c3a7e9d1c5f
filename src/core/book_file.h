#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace fidario
{

// What the start finds at the place of the book, before anything is written to it.
struct BookCheck {
    enum class Outcome {
        Ok,
        Missing,        // no file, or a folder in its place
        NoBook,         // an empty file, or a database without the book's paragraphs
        Damaged,        // not a database, or pages the engine's own check rejects
        Incomplete,     // a table, view or column the program uses is not there
        Unreadable,     // the file cannot be opened or read for another reason
        WriteProtected, // it reads well but cannot be changed
        Locked,         // another program holds a lock on it: wait, then check again
    };
    Outcome outcome = Outcome::Ok;
    // What to tell the reader, in Portuguese, with the place of the book; empty when Ok.
    QString message;

    bool ok() const { return outcome == Outcome::Ok; }
    bool locked() const { return outcome == Outcome::Locked; }
};

// Checks the book at `path` without waiting for a lock and without writing to it: the file
// exists and is a database, the engine's quick check finds its pages sound, every table, view
// and column of BookCatalogue() is there, and no other program holds a lock that would keep
// the start's writes out (probed with a write transaction that is rolled back at once).
// The only change it may bring is the engine's own: a journal left by a writer that stopped
// half-way is rolled back, as any connection that writes would do.
BookCheck CheckBookFile(const QString& path);

// The notice of a book another program holds: at first, and once the wait has gone on.
QString BookLockedMessage(const QString& path, bool longWait);

// A table or view of the book and the columns the program's statements name in it.
struct BookTable {
    QString name;
    QStringList columns;
    bool isView() const { return name.startsWith(QLatin1String("QLX_VW_")); }
};

// Every table and view the program reads or writes, with the columns it uses.
const QList<BookTable>& BookCatalogue();

} // namespace fidario

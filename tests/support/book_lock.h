#pragma once

#include "core/database.h"

#include <QString>

namespace fidario::test
{

// Another program's hold on the book, made by a connection of its own: SQLite's file locks
// keep two connections of one process apart as they keep two programs apart.
class BookLock
{
public:
    enum Kind {
        Exclusive, // inside BEGIN EXCLUSIVE: nobody else reads or writes
        Immediate  // inside BEGIN IMMEDIATE with a change made: others read, nobody else writes
    };

    BookLock(const QString& path, Kind kind)
    {
        m_db.SetPath(path);
        m_db.Open();
        m_db.Exec(kind == Exclusive
                      ? QStringLiteral("BEGIN EXCLUSIVE")
                      : QStringLiteral("BEGIN IMMEDIATE; UPDATE QLX_TB_CONF SET CNF_TIPO = "
                                       "CNF_TIPO WHERE CNF_CODIGO = 3"));
    }
    ~BookLock() { Release(); }
    BookLock(const BookLock&) = delete;
    BookLock& operator=(const BookLock&) = delete;

    // Lets the book go, leaving it as it was.
    void Release()
    {
        if (!m_db.IsOpen())
            return;
        m_db.Exec(QStringLiteral("ROLLBACK"));
        m_db.Close();
    }

private:
    Database m_db;
};

} // namespace fidario::test

#pragma once

#include "book.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace fidario::demo
{

class WriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The output file: an SQLite connection closed on destruction.
class Db
{
public:
    explicit Db(const QString& path); // throws WriteError
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void Exec(const QString& sql);
    sqlite3* Handle() const { return m_db; }
    void Close();

private:
    sqlite3* m_db = nullptr;
};

// A prepared statement run once per row; values bind in order (int, qlonglong, QString or a
// null QVariant for NULL).
class Statement
{
public:
    Statement(Db& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Run(const QVariantList& values);

private:
    Db& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Creates every table and view of the book and of the user's data, on an empty file.
void CreateSchema(Db& db);
// Writes the book's rows and the configuration rows.
void WriteBook(Db& db, const Book& book);

} // namespace fidario::demo

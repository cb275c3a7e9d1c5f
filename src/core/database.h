#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <stdexcept>

struct sqlite3;

namespace fidario
{

class Clock;

// A database failure, carrying SQLite's own message text.
class DbError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// One SQLite connection. Runs "PRAGMA auto_vacuum = 1", switches foreign keys on, sets a busy
// time-out and registers NOW() and LPAD(). A missing file is an error unless the connection
// is told to create it: the program must never leave an empty book file behind.
class Database
{
public:
    enum class OpenMode {
        ReadWrite,      // the file must exist
        ReadOnly,       // the file must exist and is never changed
        CreateIfMissing // tools and tests that write a database of their own
    };

    explicit Database(const Clock* clock = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void SetPath(const QString& path) { m_path = path; }
    QString Path() const { return m_path; }
    void SetOpenMode(OpenMode mode) { m_mode = mode; }
    OpenMode Mode() const { return m_mode; }

    void Open(); // throws DbError
    // Closes the connection. A statement still alive (a fault of its own) no longer holds
    // this object: the engine closes that handle once the statement is finalized.
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    sqlite3* Handle() const { return m_db; }

    // Runs statements without results (used by tools and tests).
    void Exec(const QString& sql);

private:
    QString m_path;
    OpenMode m_mode = OpenMode::ReadWrite;
    const Clock* m_clock;
    sqlite3* m_db = nullptr;
};

// A query object: SQL text with bound parameters. Open() reads the result rows into memory,
// at most MaxRows of them; callers walk them with Next()/Eof() and read columns by name.
class Query
{
public:
    static constexpr int MaxRows = 12000;

    explicit Query(Database& db) : m_db(&db) {}

    void Close();
    void SetSql(const QString& sql);
    QString Sql() const { return m_sql; }
    // Binds ":name" or "?N" parameters. A null QVariant binds NULL.
    void Bind(const QString& name, const QVariant& value);
    void Bind(int index, const QVariant& value); // 1-based

    // Lifts the row cap for this query: the backup and the carry-over copy every row of the
    // user tables, however many there are.
    void SetUnlimitedRows(bool unlimited) { m_unlimited = unlimited; }

    void Open();   // SELECT; throws DbError
    int ExecSql(); // INSERT, UPDATE, DELETE; returns the rows changed; throws DbError
    bool IsActive() const { return m_active; }

    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    bool Eof() const { return m_pos >= m_rows.size(); }
    void Next() { ++m_pos; }
    void First() { m_pos = 0; }

    bool HasField(const QString& name) const;
    QVariant Field(const QString& name) const;        // throws DbError for an unknown column
    QString FieldAsString(const QString& name) const; // NULL reads as ""
    qint64 FieldAsInteger(const QString& name) const; // NULL reads as 0
    QDateTime FieldAsDateTime(const QString& name) const;
    bool FieldIsNull(const QString& name) const;

private:
    struct Binding {
        QString name;
        int index = 0;
        QVariant value;
    };
    void Run(bool readRows);

    Database* m_db;
    QString m_sql;
    QVector<Binding> m_bindings;
    QHash<QString, int> m_columns; // upper-case column name -> index
    QVector<QVector<QVariant>> m_rows;
    qsizetype m_pos = 0;
    bool m_active = false;
    bool m_unlimited = false;
};

} // namespace fidario

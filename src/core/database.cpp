/*
 * Wraps SQLite in a connection and a query object that report failures as DbError. Database::Open
 * configures a new handle completely before publishing it in m_db. Query::Run does the work behind
 * Open and ExecSql: it prepares the text, applies the stored bindings, steps to the end and
 * finalizes the statement before returning. Results therefore live in memory, and the Field
 * methods can read them after the connection has closed. A query uses whatever handle its database
 * has when it runs.
 */
#include "core/database.h"

#include "core/ports.h"

#include <sqlite3.h>

#include <cstdlib>

namespace fidario
{

namespace
{

QString errorText(sqlite3* db, int rc)
{
    // The connection's message is more specific; the generic text for the code serves when no
    // handle exists.
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

[[noreturn]] void fail(const QString& text)
{
    throw DbError(text.toStdString());
}

// NOW(): the current local date and time as "YYYY-MM-DD HH:MM:SS".
void sqlNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    const auto* clock = static_cast<const Clock*>(sqlite3_user_data(ctx));
    const QDateTime now = clock ? clock->Now() : QDateTime::currentDateTime();
    const QByteArray text = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text at once, because the byte array is gone when
    // this function returns.
    sqlite3_result_text(ctx, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// LPAD(value, width, fill): the value as text with the fill character put in front until it
// reaches the width. Longer values come back unchanged.
void sqlLpad(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // NULL stays NULL instead of turning into a string of fill characters.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString value = QString::fromUtf8(
        reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const qint64 width = sqlite3_value_int64(argv[1]);
    const QString fill = QString::fromUtf8(
        reinterpret_cast<const char*>(sqlite3_value_text(argv[2])), sqlite3_value_bytes(argv[2]));
    QString out = value;
    // LPAD(7, 3, '0') has one character and needs two more, giving "007". Only the first fill
    // character is used. With an empty fill, or a width above 1,000,000, the value comes back
    // unpadded; the limit keeps a huge width from exhausting memory.
    if (!fill.isEmpty() && width > value.size() && width <= 1'000'000)
        out = QString(static_cast<qsizetype>(width) - value.size(), fill.at(0)) + value;
    const QByteArray text = out.toUtf8();
    sqlite3_result_text(ctx, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

QVariant columnValue(sqlite3_stmt* st, int i)
{
    // SQLite types each value, not each column, so the same column can yield different QVariant
    // types from row to row.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                   sqlite3_column_bytes(st, i)));
    default:
        // NULL becomes an invalid QVariant, which the Field methods recognise with isNull().
        return QVariant();
    }
}

void bindValue(sqlite3* db, sqlite3_stmt* st, int index, const QVariant& v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(st, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st, index, b.constData(), static_cast<int>(b.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        // Written in the same form as NOW(), so bound dates and stamped dates compare correctly as
        // text.
        case QMetaType::QDateTime: {
            const QByteArray t =
                v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(st, index, t.constData(), static_cast<int>(t.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        // Strings and every type not listed above are bound as their text form.
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, index, t.constData(), static_cast<int>(t.size()),
                                   SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(errorText(db, rc));
}

// Finalizes a statement however the caller leaves.
struct Stmt {
    sqlite3_stmt* p = nullptr;
    // Finalizing a null pointer does nothing, so a failed prepare needs no special case.
    ~Stmt() { sqlite3_finalize(p); }
};

} // namespace

Database::Database(const Clock* clock) : m_clock(clock) {}

Database::~Database()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Database::Open()
{
    if (m_db) {
        // Opened again without a close: the old handle goes, once its statements are gone.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // The new handle stays local until every step has succeeded, so after a failure IsOpen() is
    // false and no half-configured connection can be used.
    sqlite3* db = nullptr;
    const QByteArray path = m_path.toUtf8();
    int flags = SQLITE_OPEN_READWRITE;
    if (m_mode == OpenMode::ReadOnly)
        flags = SQLITE_OPEN_READONLY;
    else if (m_mode == OpenMode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still returns a handle. It carries the message, so the text is
        // read first, and then the handle must be closed.
        const QString err = errorText(db, rc);
        sqlite3_close_v2(db);
        fail(err);
    }
    sqlite3_extended_result_codes(db, 0);
    // A statement that meets another connection's lock retries for up to five seconds before it
    // fails as busy.
    sqlite3_busy_timeout(db, 5000);
    // Setting auto_vacuum writes to the file even when nothing changes, so it is set only
    // when the file does not have it yet.
    int autoVacuum = -1;
    char* msg = nullptr;
    rc = sqlite3_exec(
        db, "PRAGMA auto_vacuum",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : -1;
            return 0;
        },
        &autoVacuum, &msg);
    // From here each step runs only if the one before it succeeded, so rc and msg still describe
    // the first failure at the end. A read-only connection skips the settings that would write.
    if (rc == SQLITE_OK && autoVacuum != 1 && m_mode != OpenMode::ReadOnly)
        rc = sqlite3_exec(db, "PRAGMA auto_vacuum = 1", nullptr, nullptr, &msg);
    // SQLite keeps this setting per connection, not in the file, so it has to be repeated at every
    // opening.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, &msg);
    // Each operation commits on its own: a journal emptied instead of deleted after each
    // commit spares a file deletion every time, and stays an empty file beside the book.
    if (rc == SQLITE_OK && m_mode != OpenMode::ReadOnly)
        rc = sqlite3_exec(db, "PRAGMA journal_mode = TRUNCATE", nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) {
        // SQLite takes a plain void pointer; sqlNow casts it back to const. The clock must outlive
        // the connection, since NOW() calls it at each use.
        void* clock = const_cast<Clock*>(m_clock);
        // NOW is not marked deterministic because its result changes with time. LPAD depends only
        // on its arguments, so SQLite may reuse its result.
        rc = sqlite3_create_function_v2(db, "NOW", 0, SQLITE_UTF8, clock, sqlNow, nullptr, nullptr,
                                        nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, "LPAD", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                            nullptr, sqlLpad, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // Only sqlite3_exec fills msg; a failed function registration leaves it null and the text
        // comes from the connection. Either is copied before the handle closes.
        const QString err = msg ? QString::fromUtf8(msg) : errorText(db, rc);
        sqlite3_free(msg);
        sqlite3_close_v2(db);
        fail(err);
    }
    m_db = db;
}

void Database::Close()
{
    if (!m_db)
        return;
    // A statement still alive keeps the engine from closing the handle now: the engine then
    // closes it itself once that statement is finalized, and this connection is free at once.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void Database::Exec(const QString& sql)
{
    if (!m_db)
        fail(QStringLiteral("database is not open"));
    char* msg = nullptr;
    // Runs every statement in the text, separated by semicolons, and stops at the first error;
    // those already completed are not undone unless the text opened a transaction.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        const QString err = msg ? QString::fromUtf8(msg) : errorText(m_db, rc);
        sqlite3_free(msg);
        fail(err);
    }
}

// Drops only the results. SQL text, bindings and the row-cap setting stay, so the same query can
// be run again.
void Query::Close()
{
    m_rows.clear();
    m_columns.clear();
    m_pos = 0;
    m_active = false;
}

void Query::SetSql(const QString& sql)
{
    Close();
    m_sql = sql;
    // Bindings belong to the old text, so SetSql must come before Bind.
    m_bindings.clear();
}

void Query::Bind(const QString& name, const QVariant& value)
{
    // Values are only stored here; a wrong name shows up when the query runs. If a name is bound
    // twice, the later value wins, because bindings are applied in order.
    m_bindings.push_back({name, 0, value});
}

void Query::Bind(int index, const QVariant& value)
{
    m_bindings.push_back({QString(), index, value});
}

void Query::Open()
{
    Run(true);
}

int Query::ExecSql()
{
    Run(false);
    return sqlite3_changes(m_db->Handle());
}

void Query::Run(bool readRows)
{
    Close();
    sqlite3* db = m_db->Handle();
    if (!db)
        fail(QStringLiteral("database is not open"));
    Stmt st;
    const QByteArray sql = m_sql.toUtf8();
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st.p, &tail);
    if (rc != SQLITE_OK)
        fail(errorText(db, rc));
    // Text holding only blanks or comments prepares without error but yields no statement.
    if (!st.p)
        fail(QStringLiteral("empty statement"));
    for (const Binding& b : m_bindings) {
        int index = b.index;
        if (!b.name.isEmpty()) {
            // The lookup compares the whole name, so it must include its prefix, as in ":name". A
            // parameter that gets no binding reads as NULL.
            index = sqlite3_bind_parameter_index(st.p, b.name.toUtf8().constData());
            if (index == 0)
                fail(QStringLiteral("no such parameter: ") + b.name);
        }
        bindValue(db, st.p, index, b.value);
    }
    const int cols = sqlite3_column_count(st.p);
    for (int i = 0; i < cols; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st.p, i)).toUpper();
        // When two columns share a name, the first one keeps it: for "SELECT a.ID, b.ID" the field
        // "ID" reads column 0.
        if (!m_columns.contains(name))
            m_columns.insert(name, i);
    }
    while ((rc = sqlite3_step(st.p)) == SQLITE_ROW) {
        // Past the cap, rows are stepped over without being stored, so with 12,500 matches
        // RecordCount() gives 12,000 and no error tells the caller.
        if (!readRows || (!m_unlimited && m_rows.size() >= MaxRows))
            continue; // statements with side effects still run to the end
        QVector<QVariant> row;
        row.reserve(cols);
        for (int i = 0; i < cols; ++i)
            row.push_back(columnValue(st.p, i));
        m_rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        const QString err = errorText(db, rc);
        // Rows read before the error are discarded, so a failed query never looks like a short
        // result.
        Close();
        fail(err);
    }
    m_active = readRows;
}

bool Query::HasField(const QString& name) const
{
    return m_columns.contains(name.toUpper());
}

QVariant Query::Field(const QString& name) const
{
    const auto it = m_columns.constFind(name.toUpper());
    // The column is checked before the row, so an unknown name throws even when the result is
    // empty.
    if (it == m_columns.constEnd())
        fail(QStringLiteral("Field '") + name + QStringLiteral("' not found"));
    // An empty result throws too, so callers test Eof() before reading.
    if (Eof())
        fail(QStringLiteral("no current record"));
    return m_rows.at(m_pos).at(it.value());
}

QString Query::FieldAsString(const QString& name) const
{
    const QVariant v = Field(name);
    if (v.isNull())
        return QString();
    // Fifteen significant digits hide binary rounding noise: 0.1 reads as "0.1".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

qint64 Query::FieldAsInteger(const QString& name) const
{
    const QVariant v = Field(name);
    return v.isNull() ? 0 : v.toLongLong();
}

QDateTime Query::FieldAsDateTime(const QString& name) const
{
    const QVariant v = Field(name);
    if (v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) {
        // A Julian day number, as SQLite's julianday() writes it.
        const double jd = v.toDouble();
        // Day 2440588.0 lies 0.5 days past the base, giving 43,200,000 ms, which is 1970-01-01
        // 12:00 UTC before the conversion to local time.
        const qint64 ms = static_cast<qint64>((jd - 2440587.5) * 86400000.0);
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
    }
    const QString t = v.toString().trimmed();
    // A format must match the whole text, so the order does not let a shorter one cut off the
    // time. A bare date reads as midnight.
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                            "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(fmt));
        if (d.isValid())
            return d;
    }
    // Text that fits no form gives an invalid date, the same as NULL, and does not throw.
    return QDateTime::fromString(t, Qt::ISODate);
}

bool Query::FieldIsNull(const QString& name) const
{
    return Field(name).isNull();
}

} // namespace fidario

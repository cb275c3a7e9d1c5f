/*
 * Runs the database layer against real SQLite files in a temporary folder, checking opening,
 * closing, row access, constraints, SQL functions and counters. A test that needs tables calls
 * createFixture, which writes the file through its own Database and closes it before a Connections
 * opens the same path. From there the usual order is AbreConexao, SetSql, Bind where needed, then
 * Open or ExecSql on FDCons, and a close by Fecha_Dados or a CloseOnExit. Failures show in two
 * ways: AbreConexao returns false and leaves a toast in notices, while Database and Query throw
 * DbError.
 */
#include "core/config_row.h"
#include "core/connections.h"
#include "core/shared_state.h"
#include "support/fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace fidario;
using fidario::test::FakeClock;
using fidario::test::RecordingNotices;

namespace
{

// A working folder with db/ and a small hand-made database.
class DatabaseTest : public ::testing::Test
{
public:
    // Prepares only the folder and the path, so no database file exists until createFixture or the
    // test itself makes one. OpenFailuresGiveTheConnectMessage calls this again for each case,
    // which works because mkpath accepts a folder that is already there.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("db"));
        state.v_const_bd = dir.path() + QStringLiteral("/db/qlx_2000.db");
    }

    void createFixture()
    {
        Database db;
        db.SetPath(state.v_const_bd);
        // CreateIfMissing is needed here because AbreConexao refuses a path with no file, so a
        // Connections could not make the fixture.
        db.SetOpenMode(Database::OpenMode::CreateIfMissing);
        db.Open();
        // The rows are picked for later checks. Row 3 of QLX_TB_CONF is the one the counters
        // change, and rows 1 and 4 reveal an update that touches too much. The link (184, 1) uses
        // subject 1, so deleting that subject breaks the foreign key and inserting the link again
        // breaks the UNIQUE rule.
        db.Exec(QStringLiteral(
            "CREATE TABLE QLX_TB_ASSUNTO (ASS_CODIGO INTEGER PRIMARY KEY, ASS_DESCRICAO TEXT);"
            "CREATE TABLE QLX_TB_FAV_ASSUNTO (NUM_CODIGO INTEGER, ASS_CODIGO INTEGER "
            "  REFERENCES QLX_TB_ASSUNTO(ASS_CODIGO), UNIQUE (NUM_CODIGO, ASS_CODIGO));"
            "CREATE TABLE QLX_TB_CONF (CNF_CODIGO INTEGER PRIMARY KEY, CNF_Q INTEGER, "
            "  CNF_DT_ULT_ALT_Q TEXT, CNF_CRIA_BKP INTEGER, CNF_DT_ULT_ALT_CRIA_BKP TEXT);"
            "INSERT INTO QLX_TB_CONF VALUES (1, 5, 'x', 0, 'x'), (3, 0, NULL, 7, NULL), "
            "  (4, 9, 'y', 0, 'y');"
            "INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração');"
            "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (184, 1);"));
        db.Close();
    }

    // Declared first, so it is destroyed after the other members. The connections are locals of
    // the tests and are gone before the folder is removed.
    QTemporaryDir dir;
    SharedState state;
    RecordingNotices notices;
    FakeClock clock;
};

TEST_F(DatabaseTest, OpensAndReadsRowsByName)
{
    createFixture();
    Connections cnx(state, notices, clock);
    ASSERT_TRUE(cnx.AbreConexao());
    {
        // The inner block ends the guard's life before the IsOpen check below; in the outer scope
        // the connection would still be open there.
        CloseOnExit done(cnx, QStringLiteral("test"));
        cnx.FDCons.SetSql(QStringLiteral("SELECT ASS_CODIGO, ASS_DESCRICAO FROM QLX_TB_ASSUNTO"));
        cnx.FDCons.Open();
        ASSERT_EQ(cnx.FDCons.RecordCount(), 1);
        // The name is given in lower case although the column was created in upper case: field
        // lookup ignores case.
        EXPECT_EQ(cnx.FDCons.FieldAsString(QStringLiteral("ass_descricao")),
                  QStringLiteral("Oração"));
        EXPECT_EQ(cnx.FDCons.FieldAsString(QStringLiteral("ASS_CODIGO")), QStringLiteral("1"));
        // An unknown column throws instead of giving an empty value, so a misspelt name cannot
        // pass for a NULL.
        EXPECT_THROW(cnx.FDCons.Field(QStringLiteral("NOPE")), DbError);
    }
    EXPECT_FALSE(cnx.FDCnx.IsOpen());
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(DatabaseTest, OpeningWhileOpenClosesFirst)
{
    createFixture();
    Connections cnx(state, notices, clock);
    ASSERT_TRUE(cnx.AbreConexao());
    cnx.FDCons.SetSql(QStringLiteral("SELECT * FROM QLX_TB_ASSUNTO"));
    cnx.FDCons.Open();
    ASSERT_TRUE(cnx.FDCons.IsActive());
    // There is no Fecha_Dados in between. The second open has to drop the active result set of
    // FDCons and still leave FDCnx open.
    ASSERT_TRUE(cnx.AbreConexao());
    EXPECT_FALSE(cnx.FDCons.IsActive());
    EXPECT_TRUE(cnx.FDCnx.IsOpen());
    cnx.Fecha_Dados(QStringLiteral("test"));
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(DatabaseTest, AReadOnlyConnectionReadsButNeverWrites)
{
    createFixture();
    // The whole file is kept for a byte-by-byte comparison after the refused update. A failed read
    // gives an empty array, which the next assertion catches.
    const QByteArray before = [&] {
        QFile f(state.v_const_bd);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    Database db;
    db.SetPath(state.v_const_bd);
    db.SetOpenMode(Database::OpenMode::ReadOnly);
    db.Open();
    Query q(db);
    q.SetSql(QStringLiteral("SELECT CNF_Q FROM QLX_TB_CONF WHERE CNF_CODIGO = 1"));
    q.Open();
    EXPECT_EQ(q.FieldAsInteger(QStringLiteral("CNF_Q")), 5);
    q.SetSql(QStringLiteral("UPDATE QLX_TB_CONF SET CNF_Q = 6"));
    EXPECT_THROW(q.ExecSql(), DbError);
    db.Close();
    QFile f(state.v_const_bd);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // A missing file stays missing.
    db.SetPath(dir.path() + QStringLiteral("/db/absent.db"));
    // The same Database object is reused after Close and is still in ReadOnly mode, so this also
    // shows that a failed open creates nothing.
    EXPECT_THROW(db.Open(), DbError);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/db/absent.db")));
}

TEST_F(DatabaseTest, OpenFailuresGiveTheConnectMessage)
{
    // prepare puts the path in its faulty state, and error is the engine's own text, expected
    // after the fixed prefix of the toast.
    struct Case {
        const char* what;
        std::function<void(DatabaseTest&)> prepare;
        QString error;
    };
    const QList<Case> cases = {
        // The program never creates the book file: an empty one would hide the missing book.
        {"missing file", [](DatabaseTest&) {}, QStringLiteral("unable to open database file")},
        {"missing db folder",
         [](DatabaseTest& t) { t.state.v_const_bd = t.dir.path() + "/nodb/qlx_2000.db"; },
         QStringLiteral("unable to open database file")},
        {"not an SQLite file",
         [](DatabaseTest& t) {
             // SQLite reads the header only when the file is first used, not in its open call. For
             // this case to fail, AbreConexao has to touch the content before it reports success.
             QFile f(t.state.v_const_bd);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'x'));
         },
         QStringLiteral("file is not a database")},
        {"a folder in place of the file",
         [](DatabaseTest& t) { QDir().mkpath(t.state.v_const_bd); },
         QStringLiteral("unable to open database file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores v_const_bd, which the missing folder case points elsewhere.
        SetUp();
        // Clears whatever the previous case left at the path, whether folder or file. The
        // 4096-byte file, for example, must go before the last case can make a folder of the same
        // name.
        QDir(state.v_const_bd).removeRecursively();
        QFile::remove(state.v_const_bd);
        c.prepare(*this);
        // Starting from an empty list lets the comparison below prove that each failed open gives
        // exactly one toast.
        notices.toasts.clear();
        Connections cnx(state, notices, clock);
        EXPECT_FALSE(cnx.AbreConexao());
        EXPECT_FALSE(cnx.FDCnx.IsOpen());
        EXPECT_EQ(
            notices.toasts,
            QStringList{QStringLiteral("Não foi possível conectar ao banco de dados: ") + c.error});
        if (QByteArray(c.what) == "missing file") {
            EXPECT_FALSE(QFile::exists(state.v_const_bd));
        }
    }
}

// Whether another connection gets the book to itself at once: no reader left on it.
bool NobodyElseOnIt(const QString& path)
{
    sqlite3* other = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
    // With no busy timeout the lock attempt answers at once instead of waiting for a reader to
    // finish.
    sqlite3_busy_timeout(other, 0);
    // With a rollback journal, BEGIN EXCLUSIVE needs every other lock on the file gone, so one
    // half-read SELECT elsewhere is enough to make it fail.
    const bool alone =
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Gives the lock back when it was obtained. If BEGIN failed there is no transaction, and the
    // error from this call is ignored.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    return alone;
}

// A statement left alive on the raw handle makes the engine refuse to close it. The close
// neither waits nor complains: the engine closes that handle itself once the statement goes,
// and the connection is free for the next operation at once.
TEST_F(DatabaseTest, ARefusedCloseNeverWaitsAndTheHandleGoesWithItsLastStatement)
{
    createFixture();
    Connections cnx(state, notices, clock);
    ASSERT_TRUE(cnx.AbreConexao());
    sqlite3* handle = cnx.FDCnx.Handle();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle, "SELECT ASS_CODIGO FROM QLX_TB_ASSUNTO", -1, &st, nullptr),
              SQLITE_OK);
    // Half-way through its rows, the statement keeps its read lock on the file.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Confirms the setup: plain sqlite3_close refuses while a statement is alive and leaves the
    // connection usable, so Fecha_Dados below really meets the refused case.
    ASSERT_EQ(sqlite3_close(handle), SQLITE_BUSY);

    cnx.Fecha_Dados(QStringLiteral("Indice_Geral"));
    EXPECT_FALSE(cnx.FDCnx.IsOpen());
    EXPECT_TRUE(notices.toasts.isEmpty()) << notices.toasts.join(QLatin1Char('|')).toStdString();

    // The statement still reads, and still holds the file, until it is finalized.
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    // Checked both before and after the finalize: the change from false to true ties the release
    // of the file to the statement and not to Fecha_Dados.
    EXPECT_FALSE(NobodyElseOnIt(state.v_const_bd));
    sqlite3_finalize(st);
    EXPECT_TRUE(NobodyElseOnIt(state.v_const_bd));

    // The next operation opens again as usual.
    ASSERT_TRUE(cnx.AbreConexao());
    cnx.FDCons.SetSql(QStringLiteral("SELECT COUNT(*) AS N FROM QLX_TB_ASSUNTO"));
    cnx.FDCons.Open();
    EXPECT_EQ(cnx.FDCons.FieldAsInteger(QStringLiteral("N")), 1);
    cnx.Fecha_Dados(QStringLiteral("test"));
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(DatabaseTest, PreviousVersionPairOpensBothAndClosesWithoutWaiting)
{
    createFixture();
    state.v_const_bd_vrs_ant = dir.path() + QStringLiteral("/db/qlx_1101.db");
    // SQLite opens a zero-length file as an empty database, so this is enough for the older file.
    // The temporary QFile closes at the end of the statement.
    QFile(state.v_const_bd_vrs_ant).open(QIODevice::WriteOnly);
    Connections cnx(state, notices, clock);
    ASSERT_TRUE(cnx.AbreConexao_Vrs_Ant_Vrs_Atual());
    EXPECT_TRUE(cnx.FDCnx.IsOpen());
    EXPECT_TRUE(cnx.FDCnx_Vrs_Ant.IsOpen());
    // A statement alive on the older file's handle does not keep the pair open.
    sqlite3_stmt* st = nullptr;
    // Prepared but never stepped, so it holds no read lock; its mere existence is what blocks an
    // ordinary close of the handle.
    ASSERT_EQ(sqlite3_prepare_v2(cnx.FDCnx_Vrs_Ant.Handle(), "SELECT 1", -1, &st, nullptr),
              SQLITE_OK);
    cnx.Fecha_Dados_Vrs_Ant_Vrs_Atual();
    EXPECT_FALSE(cnx.FDCnx.IsOpen());
    EXPECT_FALSE(cnx.FDCnx_Vrs_Ant.IsOpen());
    EXPECT_TRUE(notices.toasts.isEmpty());
    // Finalized only after the pair was closed, since the engine keeps the old handle alive until
    // its last statement goes.
    sqlite3_finalize(st);

    notices.toasts.clear();
    // Changed after cnx was built, so the path must be read at each open. The current file is
    // still good, and the longer message shows that the older one failed.
    state.v_const_bd_vrs_ant = dir.path() + QStringLiteral("/missing/qlx.db");
    EXPECT_FALSE(cnx.AbreConexao_Vrs_Ant_Vrs_Atual());
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_TRUE(notices.toasts[0].startsWith(QStringLiteral(
        "Não foi possível conectar ao banco de dados para backup da versão anterior: ")));
    // Closing must also be accepted after an open that failed for the older file.
    cnx.Fecha_Dados_Vrs_Ant_Vrs_Atual();
}

TEST_F(DatabaseTest, EveryConnectionEnforcesForeignKeysAndUniqueness)
{
    createFixture();
    Connections cnx(state, notices, clock);
    ASSERT_TRUE(cnx.AbreConexao());
    // Declared after cnx, so it closes the connection before cnx is destroyed, also when FAIL
    // leaves the test early.
    CloseOnExit done(cnx, QStringLiteral("test"));
    // SQLite normally leaves foreign keys off for each new connection, so the REFERENCES clause
    // has effect only if opening switches them on.
    cnx.FDCons.SetSql(QStringLiteral("DELETE FROM QLX_TB_ASSUNTO WHERE ASS_CODIGO = 1"));
    try {
        cnx.FDCons.ExecSql();
        FAIL() << "deleting a subject in use succeeded";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("FOREIGN KEY constraint failed"));
    }
    // The refused delete left subject 1 in place, so the foreign key is satisfied and only the
    // repeated pair can make this insert fail.
    cnx.FDCons.SetSql(QStringLiteral("INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (184, 1)"));
    try {
        cnx.FDCons.ExecSql();
        FAIL() << "a repeated link was inserted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("UNIQUE")));
    }
}

TEST_F(DatabaseTest, NewFilesGetAutoVacuum)
{
    QFile(state.v_const_bd).open(QIODevice::WriteOnly);
    Connections cnx(state, notices, clock);
    ASSERT_TRUE(cnx.AbreConexao());
    CloseOnExit done(cnx, QStringLiteral("test"));
    // auto_vacuum takes effect directly only while a database has no tables. The value 1 read
    // below therefore shows that it was set on opening, before this statement.
    cnx.FDCnx.Exec(QStringLiteral("CREATE TABLE T (A)"));
    cnx.FDCons.SetSql(QStringLiteral("PRAGMA auto_vacuum"));
    cnx.FDCons.Open();
    EXPECT_EQ(cnx.FDCons.FieldAsInteger(QStringLiteral("auto_vacuum")), 1);
}

TEST_F(DatabaseTest, RegisteredFunctions)
{
    createFixture();
    Connections cnx(state, notices, clock);
    ASSERT_TRUE(cnx.AbreConexao());
    CloseOnExit done(cnx, QStringLiteral("test"));
    // LPAD turns numbers into text and pads on the left: 7 to width 5 gets four zeros, while
    // 123456 is already longer and is not cut. NULL stays NULL, but an empty text is padded in
    // full. UPPER changes only unaccented letters, so ç, ã and é stay as they are. NOW follows the
    // fake clock, which makes a fixed text possible.
    const struct {
        const char* sql;
        QVariant expected;
    } cases[] = {
        {"SELECT NOW() AS R", QStringLiteral("2026-12-15 10:30:00")},
        {"SELECT LPAD(7, 5, 0) AS R", QStringLiteral("00007")},
        {"SELECT LPAD(2865, 5, 0) AS R", QStringLiteral("02865")},
        {"SELECT LPAD(123456, 5, 0) AS R", QStringLiteral("123456")},
        {"SELECT LPAD('ab', 4, 'x') AS R", QStringLiteral("xxab")},
        {"SELECT LPAD('', 3, 0) AS R", QStringLiteral("000")},
        {"SELECT LPAD(NULL, 5, 0) AS R", QVariant()},
        {"SELECT UPPER('ação é') AS R", QStringLiteral("AçãO é")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        cnx.FDCons.SetSql(QString::fromUtf8(c.sql));
        cnx.FDCons.Open();
        EXPECT_EQ(cnx.FDCons.Field(QStringLiteral("R")), c.expected);
    }
}

TEST_F(DatabaseTest, ResultsAreReadUpToTwelveThousandRows)
{
    createFixture();
    Connections cnx(state, notices, clock);
    ASSERT_TRUE(cnx.AbreConexao());
    CloseOnExit done(cnx, QStringLiteral("test"));
    cnx.FDCons.SetSql(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 "
                                     "FROM N WHERE I < :last) SELECT I FROM N"));
    // Five rows more than the limit, so a missing cap would show in the count.
    cnx.FDCons.Bind(QStringLiteral(":last"), 12005);
    cnx.FDCons.Open();
    EXPECT_EQ(cnx.FDCons.RecordCount(), Query::MaxRows);
    int walked = 0;
    qint64 last = 0;
    // Walks the kept rows to check that Eof agrees with RecordCount. The last value, 12000, shows
    // that the first rows are kept and the tail, 12001 to 12005, is dropped.
    for (cnx.FDCons.First(); !cnx.FDCons.Eof(); cnx.FDCons.Next(), ++walked)
        last = cnx.FDCons.FieldAsInteger(QStringLiteral("I"));
    EXPECT_EQ(walked, 12000);
    EXPECT_EQ(last, 12000);

    // A query told to read everything is not capped.
    cnx.FDCons.SetUnlimitedRows(true);
    // Opened again without SetSql or Bind: the text and the value of :last are kept between opens.
    cnx.FDCons.Open();
    EXPECT_EQ(cnx.FDCons.RecordCount(), 12005);
}

TEST_F(DatabaseTest, BoundTextIsStoredAsTyped)
{
    createFixture();
    Connections cnx(state, notices, clock);
    ASSERT_TRUE(cnx.AbreConexao());
    CloseOnExit done(cnx, QStringLiteral("test"));
    // Pasted into the SQL, the quote would end the literal early and the rest would run as
    // statements. Bound, it has to come back unchanged.
    const QString typed = QStringLiteral("O'Neil'); DROP TABLE QLX_TB_ASSUNTO; --");
    cnx.FDCons.SetSql(QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (:c, :d)"));
    cnx.FDCons.Bind(QStringLiteral(":c"), 2);
    cnx.FDCons.Bind(QStringLiteral(":d"), typed);
    // ExecSql returns the number of rows changed.
    EXPECT_EQ(cnx.FDCons.ExecSql(), 1);
    cnx.FDCons.SetSql(
        QStringLiteral("SELECT ASS_DESCRICAO FROM QLX_TB_ASSUNTO WHERE ASS_CODIGO = ?"));
    // Positional parameters count from 1, so this fills the single question mark.
    cnx.FDCons.Bind(1, 2);
    cnx.FDCons.Open();
    EXPECT_EQ(cnx.FDCons.FieldAsString(QStringLiteral("ASS_DESCRICAO")), typed);
}

TEST_F(DatabaseTest, CountersChangeOnlyTheConfigurationRow)
{
    createFixture();
    Connections cnx(state, notices, clock);
    ASSERT_TRUE(cnx.AbreConexao());
    CloseOnExit done(cnx, QStringLiteral("test"));
    // In row 3, CNF_Q goes from 0 to 2 in two calls and CNF_CRIA_BKP from 7 to 8 in one. Each call
    // also writes the clock's time to the matching date column, which was NULL.
    config_row::RaiseCounter(cnx.FDCons, QStringLiteral("CNF_Q"));
    config_row::RaiseCounter(cnx.FDCons, QStringLiteral("CNF_Q"));
    config_row::RaiseCounter(cnx.FDCons, QStringLiteral("CNF_CRIA_BKP"));
    // A column name cannot be bound as a value, so this text has to be refused. CNF_Q still reads
    // 2 afterwards, so nothing of it was executed.
    EXPECT_THROW(config_row::RaiseCounter(cnx.FDCons, QStringLiteral("CNF_Q = 0; --")), DbError);

    cnx.FDCons.SetSql(QStringLiteral("SELECT * FROM QLX_TB_CONF ORDER BY CNF_CODIGO"));
    cnx.FDCons.Open();
    ASSERT_EQ(cnx.FDCons.RecordCount(), 3);
    // Rows come in key order 1, 3, 4, so the checks before and after the middle row prove that its
    // neighbours kept their values.
    EXPECT_EQ(cnx.FDCons.FieldAsInteger(QStringLiteral("CNF_Q")), 5);
    cnx.FDCons.Next();
    EXPECT_EQ(cnx.FDCons.FieldAsInteger(QStringLiteral("CNF_Q")), 2);
    EXPECT_EQ(cnx.FDCons.FieldAsInteger(QStringLiteral("CNF_CRIA_BKP")), 8);
    EXPECT_EQ(cnx.FDCons.FieldAsDateTime(QStringLiteral("CNF_DT_ULT_ALT_Q")), clock.now);
    EXPECT_EQ(cnx.FDCons.FieldAsDateTime(QStringLiteral("CNF_DT_ULT_ALT_CRIA_BKP")), clock.now);
    cnx.FDCons.Next();
    EXPECT_EQ(cnx.FDCons.FieldAsInteger(QStringLiteral("CNF_Q")), 9);
    EXPECT_EQ(cnx.FDCons.FieldAsString(QStringLiteral("CNF_DT_ULT_ALT_Q")), QStringLiteral("y"));
}

} // namespace

/*
 * Checks the text backup of a SQLite book from end to end: the script the writer builds, the file
 * it is saved to, the restore that reads it back, and the export program that prints it. The usual
 * path seeds a book with kUserData, makes a backup, overwrites the rows with kOtherData, then
 * restores and compares. Seeding and reading back go through the database's path, apart from the
 * connection handed to Backup and RestoreBackup, so the comparison does not lean on the query code
 * under test. Refused files follow the same path, except that a snapshot taken just before the
 * restore must still match afterwards.
 */
#include "core/backup.h"

#include "core/connections.h"
#include "core/database.h"
#include "core/shared_state.h"
#include "support/book_connections.h"
#include "support/temp_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::ExecSql;

namespace
{

// The files of the database folder, leaving out the book's own (empty) journal.
QStringList FilesBesideTheBook(const QString& folder)
{
    // QDir sorts by name unless told otherwise, so callers may compare with a fixed list in which
    // bkp_qlx.qlx comes before qlx_2000.db.
    QStringList files = QDir(folder).entryList(QDir::Files);
    // removeAll does nothing when the name is absent, so the result is the same whether or not a
    // journal is lying in the folder.
    files.removeAll(QStringLiteral("qlx_2000.db-journal"));
    return files;
}

// A refusal message is this text, then the reason, then kNadaAlterado. The restore tests check the
// three parts separately, so the wording around a reason can change without touching each case.
const QString kFalhaRestaurar = QStringLiteral("Não foi possível restaurar o backup: ");
const QString kNadaAlterado = QStringLiteral("Nenhum dado foi alterado.");

// Every row a statement returns, one text per row, values tagged with their storage type
// (i: integer, r: real, t: text, null), sorted.
QStringList rows(const QString& path, const QString& sql)
{
    // Failures to open or prepare come back as a row of text, so they do not look like a table
    // without rows.
    sqlite3* db = nullptr;
    QStringList out;
    // Read-only and without the create flag: a wrong path is an error here and leaves no new
    // database file in the folder.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well. Closing a null handle does nothing.
        sqlite3_close(db);
        return {QStringLiteral("cannot open")};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        out << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList values;
            // The tag keeps apart values that print alike: a stored integer 7 gives "i:7", a
            // stored text '7' gives "t:7". The columns are then joined with a bar, as in
            // "i:7|t:Outro".
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // A lambda, so that the text is fetched only after the switch has read the type.
                // sqlite3_column_text may convert the value in place, and the type SQLite reports
                // after a conversion is undefined.
                const auto text = [&] {
                    return QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                };
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    values << QStringLiteral("i:") + text();
                    break;
                case SQLITE_FLOAT:
                    values << QStringLiteral("r:") + text();
                    break;
                case SQLITE_NULL:
                    values << QStringLiteral("null");
                    break;
                // Text lands here, and so would a blob, which gets no tag of its own.
                default:
                    values << QStringLiteral("t:") + text();
                }
            }
            out << values.join(QLatin1Char('|'));
        }
    }
    // The statement has to go before the connection: sqlite3_close refuses to close while a
    // statement is still alive. After a failed prepare the statement is null, and finalizing null
    // does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Without ORDER BY the order of rows is not guaranteed, so sorting turns the comparison into
    // one of contents. Duplicates stay in the list and still count. Tests that care about order
    // look at the script instead.
    out.sort();
    return out;
}

// The user's data as a backup carries it: mark keys, and kinds in the mark links, compared
// upper-cased since the file holds them so.
QStringList userTables(const QString& path)
{
    QStringList all;
    // The literal in the first column names the table, so equal values in two tables cannot stand
    // in for each other. MCT_IND is upper-cased only for the links, because the writer keeps the
    // kind of a mark as stored: 'g' stays 'g' in the mark and becomes 'G' in its link.
    for (const char* sql :
         {"SELECT 'S', ASS_CODIGO, ASS_DESCRICAO FROM QLX_TB_ASSUNTO",
          "SELECT 'F', NUM_CODIGO FROM QLX_TB_FAVORITOS",
          "SELECT 'M', NUM_CODIGO, UPPER(MCT_URL), MCT_IND FROM QLX_TB_MARCADOR_TEXTO",
          "SELECT 'FA', NUM_CODIGO, ASS_CODIGO FROM QLX_TB_FAV_ASSUNTO",
          "SELECT 'MA', NUM_CODIGO, ASS_CODIGO, UPPER(MCT_URL), UPPER(MCT_IND) "
          "FROM QLX_TB_MARCADOR_ASSUNTO"})
        all << rows(path, QString::fromLatin1(sql));
    return all;
}

// The columns come from the program's own list, so one added there is compared here too, with no
// second list to keep in step.
QString restoredConfColumns()
{
    return RestoredConfColumns().join(QStringLiteral(", "));
}

// Every user table and every configuration row, as stored.
QStringList everything(const QString& path)
{
    // SELECT * takes in the configuration columns that a restore leaves alone too, so an unwanted
    // write to one of them shows up.
    return userTables(path) + rows(path, QStringLiteral("SELECT * FROM QLX_TB_CONF"));
}

// A missing file and an empty one both give an empty array. Where the absence of the file matters,
// the tests ask QFile::exists instead.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncating first matters when the new content is shorter than the old, whose end would otherwise
// remain. A short write counts as a failure, and the file is closed when f goes out of scope.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Subjects, favorites, marks and links of every kind the writer treats apart: an apostrophe,
// accented letters, SQL inside a description, a mark key and kinds in lower case, an empty key.
const char* const kUserData = R"sql(
INSERT INTO QLX_TB_ASSUNTO VALUES (7, 'Fé d''alma'), (8, 'x''); DROP TABLE QLX_TB_NUMERO; --'),
    (9, 'Oração e acção “sempre”');
INSERT INTO QLX_TB_FAVORITOS VALUES (1234), (12);
INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (12, '0000100002000030000z0000000000000000000000012', 'g'), (13, '', 'T');
INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (1234, 7), (12, 9);
INSERT INTO QLX_TB_MARCADOR_ASSUNTO VALUES (12, 7, '0000100002000030000z0000000000000000000000012', 'g'), (13, 8, '', 'T');
UPDATE QLX_TB_CONF SET CNF_Q = 42, CNF_DT_ULT_ALT_Q = '2025-06-01 08:09:10', CNF_CRIA_BKP = 3,
    CNF_DT_ULT_ALT_COMP_WA = NULL, CNF_HAB_ASS_SIT = 0, CNF_HAB_MRC_SIT = 1,
    CNF_DT_ULT_ALT_HAB_ASS = '2025-05-05 05:05:05', CNF_DT_ULT_ALT_HAB_MRC = NULL
    WHERE CNF_CODIGO = 3;
)sql";

// Replaces every user row and every value of the configuration rows.
const char* const kOtherData = R"sql(
DELETE FROM QLX_TB_MARCADOR_ASSUNTO; DELETE FROM QLX_TB_FAV_ASSUNTO;
DELETE FROM QLX_TB_MARCADOR_TEXTO; DELETE FROM QLX_TB_FAVORITOS; DELETE FROM QLX_TB_ASSUNTO;
INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Outro');
INSERT INTO QLX_TB_FAVORITOS VALUES (99);
INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (98, 'ZZZ00098', 'L');
INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (99, 1);
UPDATE QLX_TB_CONF SET CNF_TIPO = 'NOVO', CNF_INSTAL = 77, CNF_VERSAO = 3000,
    CNF_DT_ULT_ALT_VERSAO = '2030-01-01 00:00:00', CNF_Q = 1000, CNF_CRIA_BKP = 1000,
    CNF_DT_ULT_ALT_Q = '2030-01-01 00:00:00', CNF_DT_ULT_ALT_COMP_WA = '2030-01-01 00:00:00',
    CNF_HAB_ASS_SIT = 1, CNF_HAB_MRC_SIT = 0, CNF_DT_ULT_ALT_HAB_ASS = NULL,
    CNF_DT_ULT_ALT_HAB_MRC = '2030-01-01 00:00:00';
)sql";

// GoogleTest builds a new fixture object for each test, so what one test does to its book does not
// reach the next. Cases looped over inside one test do share the book, and rely on the earlier
// cases having left it unchanged or on replacing its rows.
class BackupTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a book
        // that could not be made.
        ASSERT_TRUE(db.book.ok());
        // Has to be set before a backup is made: file() looks for bkp_qlx.qlx in this same folder.
        db.state.v_caminho_db = db.book.dbDir();
    }

    QString dbPath() const { return db.book.dbPath(); }
    QString file() const { return db.book.dbDir() + QStringLiteral("/bkp_qlx.qlx"); }
    // The constants are read as UTF-8 because they hold accented letters and curly quotes. The
    // statements run by path, not through db.cnx.
    void exec(const char* sql) { ExecSql(dbPath(), QString::fromUtf8(sql)); }

    // Builds the script on a connection of its own and writes no file, which gives the tests a
    // reference for the bytes that Backup puts on disk.
    QByteArray script()
    {
        Database d;
        d.SetPath(dbPath());
        d.Open();
        Query q(d);
        const QByteArray s = BackupScript(q);
        // The query is closed before the database it was built on.
        q.Close();
        d.Close();
        return s;
    }

    // A backup of kUserData on disk, then other data in the database.
    void backupThenChange()
    {
        // Afterwards the file holds subjects 7, 8 and 9 and the database only subject 1. A restore
        // that did nothing, or one that added rows without deleting the old ones, would therefore
        // both be noticed.
        exec(kUserData);
        ASSERT_TRUE(Backup(db.cnx, db.state).startsWith(QStringLiteral("Backup criado em: ")));
        exec(kOtherData);
    }

    BookConnections db;
};

// ---------------------------------------------------------------------------------------------
// The writer

TEST_F(BackupTest, WithoutUserRowsTheFileHoldsTheSixMarkersAndTheConfigurationUpdates)
{
    // A precondition of the exact texts below: a single user row would put an INSERT between two
    // markers.
    ASSERT_EQ(userTables(dbPath()).size(), 0);
    const QByteArray s = script();
    // The first marker is spelled with three S in the format, and the restore tests search for the
    // same bytes. The two spaces before UPDATE are the one that ends the marker and the one that
    // begins the statement.
    EXPECT_TRUE(s.startsWith("/*ASSSUNTO*/ /*FAVORITOS*/ /*MARCA TEXTO*/ /*CONF*/  UPDATE "
                             "QLX_TB_CONF  SET CNF_TIPO = 'BD', CNF_INSTAL = 0, CNF_COMP_WA = 7,"))
        << s.left(200).toStdString();
    // A marker is written even when its section has no rows, and the line end comes last, so a
    // file that was cut short can be recognized by its missing end.
    EXPECT_TRUE(
        s.endsWith(" WHERE CNF_CODIGO = 3;/*FAVORITOS-ASSUNTO*/ /*MARCA TEXTO-ASSUNTO*/ \r\n"))
        << s.right(200).toStdString();
    // One update per configuration row, in the database's order, on one line.
    const qsizetype first = s.indexOf("WHERE CNF_CODIGO = 1;");
    const qsizetype second = s.indexOf("WHERE CNF_CODIGO = 2;");
    const qsizetype third = s.indexOf("WHERE CNF_CODIGO = 3;");
    // indexOf gives -1 for a text it does not find. Asking for first > 0 and then for a rising
    // order therefore also proves that the three updates exist.
    EXPECT_TRUE(first > 0 && first < second && second < third);
    EXPECT_EQ(s.count(" UPDATE QLX_TB_CONF  SET "), 3);
    // Together with the ending checked above, one of each means that the only line break is the
    // one closing the file.
    EXPECT_EQ(s.count('\n'), 1);
    EXPECT_EQ(s.count('\r'), 1);
    // The publisher's rows have empty dates: null, never an empty literal.
    EXPECT_TRUE(s.contains(" CNF_COMP_SMS = 7, CNF_Q = 7, CNF_DT_ULT_ALT_COMP_SMS = null,"));
    // This holds for the untouched book only: an apostrophe inside a value is written doubled and
    // would match as well.
    EXPECT_FALSE(s.contains("''"));
}

TEST_F(BackupTest, TheConfigurationUpdateHasEveryPieceInItsOrder)
{
    // The numbers and dates differ from column to column, so two columns swapped by the writer
    // would show. CNF_DT_ULT_ALT_ACESSO_QWB is given without a time on purpose, and the expected
    // text has it completed to midnight: '2025-03-02' becomes '2025-03-02 00:00:00'.
    exec(R"sql(UPDATE QLX_TB_CONF SET CNF_TIPO = 'U''SU', CNF_INSTAL = NULL,
        CNF_COMP_WA = 11, CNF_COMP_MAIL = 12, CNF_COMP_TWI = 13, CNF_COMP_FB = 14,
        CNF_COMP_IG = 15, CNF_COMP_SMS = 16, CNF_Q = 17,
        CNF_DT_ULT_ALT_COMP_SMS = '2025-02-01 10:20:30', CNF_DT_ULT_ALT_COMP_IG = '2025-02-02 10:20:30',
        CNF_DT_ULT_ALT_COMP_FB = '2025-02-03 10:20:30', CNF_DT_ULT_ALT_COMP_TWI = '2025-02-04 10:20:30',
        CNF_DT_ULT_ALT_COMP_MAIL = '2025-02-05 10:20:30', CNF_DT_ULT_ALT_COMP_WA = '2025-02-06 10:20:30',
        CNF_DT_ULT_ALT_Q = NULL,
        CNF_ACESSO_QWA = 21, CNF_ACESSO_QWB = 22, CNF_CRIA_BKP = 23, CNF_REST_BKP = 24,
        CNF_DT_ULT_ALT_ACESSO_QWA = '2025-03-01 00:00:01', CNF_DT_ULT_ALT_ACESSO_QWB = '2025-03-02',
        CNF_DT_ULT_ALT_CRIA_BKP = '2025-03-03 23:59:59', CNF_DT_ULT_ALT_REST_BKP = '2025-03-04 12:00:00',
        CNF_COMP_APP_SMS = 31, CNF_COMP_APP_IG = 32, CNF_COMP_APP_FB = 33, CNF_COMP_APP_TWI = 34,
        CNF_COMP_APP_MAIL = 35, CNF_COMP_APP_WA = 36,
        CNF_DT_ULT_ALT_COMP_APP_SMS = '2025-04-01 01:01:01', CNF_DT_ULT_ALT_COMP_APP_IG = '2025-04-02 01:01:01',
        CNF_DT_ULT_ALT_COMP_APP_FB = '2025-04-03 01:01:01', CNF_DT_ULT_ALT_COMP_APP_TWI = '2025-04-04 01:01:01',
        CNF_DT_ULT_ALT_COMP_APP_MAIL = '2025-04-05 01:01:01', CNF_DT_ULT_ALT_COMP_APP_WA = '2025-04-06 01:01:01',
        CNF_HAB_ASS_SIT = 0, CNF_HAB_MRC_SIT = 1,
        CNF_DT_ULT_ALT_HAB_ASS = '2025-05-01 05:05:05', CNF_DT_ULT_ALT_HAB_MRC = '2025-05-02 06:06:06',
        CNF_VERSAO = 2.5, CNF_DT_ULT_ALT_VERSAO = NULL WHERE CNF_CODIGO = 3)sql");
    // Three forms to keep: an apostrophe is doubled inside the quotes, a NULL date becomes a bare
    // null without the datetime() call, and 2.5 keeps its decimal point. The two spaces before
    // WHERE belong to the format too.
    const QByteArray expected =
        " UPDATE QLX_TB_CONF  SET CNF_TIPO = 'U''SU', CNF_INSTAL = null, CNF_COMP_WA = 11, "
        "CNF_COMP_MAIL = 12, CNF_COMP_TWI = 13, CNF_COMP_FB = 14, CNF_COMP_IG = 15, "
        "CNF_COMP_SMS = 16, CNF_Q = 17, "
        "CNF_DT_ULT_ALT_COMP_SMS = datetime('2025-02-01 10:20:30'), "
        "CNF_DT_ULT_ALT_COMP_IG = datetime('2025-02-02 10:20:30'), "
        "CNF_DT_ULT_ALT_COMP_FB = datetime('2025-02-03 10:20:30'), "
        "CNF_DT_ULT_ALT_COMP_TWI = datetime('2025-02-04 10:20:30'), "
        "CNF_DT_ULT_ALT_COMP_MAIL = datetime('2025-02-05 10:20:30'), "
        "CNF_DT_ULT_ALT_COMP_WA = datetime('2025-02-06 10:20:30'), CNF_DT_ULT_ALT_Q = null, "
        "CNF_ACESSO_QWA = 21, CNF_ACESSO_QWB = 22, CNF_CRIA_BKP = 23, CNF_REST_BKP = 24, "
        "CNF_DT_ULT_ALT_ACESSO_QWA = datetime('2025-03-01 00:00:01'), "
        "CNF_DT_ULT_ALT_ACESSO_QWB = datetime('2025-03-02 00:00:00'), "
        "CNF_DT_ULT_ALT_CRIA_BKP = datetime('2025-03-03 23:59:59'), "
        "CNF_DT_ULT_ALT_REST_BKP = datetime('2025-03-04 12:00:00'), "
        "CNF_COMP_APP_SMS = 31, CNF_COMP_APP_IG = 32, CNF_COMP_APP_FB = 33, "
        "CNF_COMP_APP_TWI = 34, CNF_COMP_APP_MAIL = 35, CNF_COMP_APP_WA = 36, "
        "CNF_DT_ULT_ALT_COMP_APP_SMS = datetime('2025-04-01 01:01:01'), "
        "CNF_DT_ULT_ALT_COMP_APP_IG = datetime('2025-04-02 01:01:01'), "
        "CNF_DT_ULT_ALT_COMP_APP_FB = datetime('2025-04-03 01:01:01'), "
        "CNF_DT_ULT_ALT_COMP_APP_TWI = datetime('2025-04-04 01:01:01'), "
        "CNF_DT_ULT_ALT_COMP_APP_MAIL = datetime('2025-04-05 01:01:01'), "
        "CNF_DT_ULT_ALT_COMP_APP_WA = datetime('2025-04-06 01:01:01'), "
        "CNF_HAB_ASS_SIT = 0, CNF_HAB_MRC_SIT = 1, "
        "CNF_DT_ULT_ALT_HAB_ASS = datetime('2025-05-01 05:05:05'), "
        "CNF_DT_ULT_ALT_HAB_MRC = datetime('2025-05-02 06:06:06'), "
        "CNF_VERSAO = 2.5, CNF_DT_ULT_ALT_VERSAO = null  WHERE CNF_CODIGO = 3;";
    const QByteArray s = script();
    // The searched text is 21 characters long, so this is the first byte after the update of row
    // 2, where that of row 3 begins. Were the text missing, the position would be 20 and the
    // comparison would fail.
    const qsizetype at = s.indexOf("WHERE CNF_CODIGO = 2;") + 21;
    EXPECT_EQ(s.mid(at, expected.size()).toStdString(), expected.toStdString());
    // Nothing stands between the last update and the next marker, not even a space.
    EXPECT_TRUE(s.mid(at + expected.size()).startsWith("/*FAVORITOS-ASSUNTO*/ "));
}

TEST_F(BackupTest, RowsAreWrittenQuotedWithMarkKeysUpperCased)
{
    // The favorites go in as 1234 and then 12, and the head below expects them in that order, so
    // the writer must not sort them by number.
    exec(kUserData);
    const QByteArray s = script();
    // Everything before the configuration, and everything after it, exactly.
    const QByteArray head =
        "/*ASSSUNTO*/ "
        "INSERT INTO QLX_TB_ASSUNTO(ASS_CODIGO, ASS_DESCRICAO) VALUES(7,'Fé d''alma');"
        "INSERT INTO QLX_TB_ASSUNTO(ASS_CODIGO, ASS_DESCRICAO) "
        "VALUES(8,'x''); DROP TABLE QLX_TB_NUMERO; --');"
        "INSERT INTO QLX_TB_ASSUNTO(ASS_CODIGO, ASS_DESCRICAO) VALUES(9,'Oração e acção "
        "“sempre”');"
        "/*FAVORITOS*/ "
        "INSERT INTO QLX_TB_FAVORITOS(NUM_CODIGO) VALUES(1234);"
        "INSERT INTO QLX_TB_FAVORITOS(NUM_CODIGO) VALUES(12);"
        "/*MARCA TEXTO*/ "
        "INSERT INTO QLX_TB_MARCADOR_TEXTO(NUM_CODIGO, MCT_URL, MCT_IND) "
        "VALUES(12,'"
        "0000100002000030000Z0000000000000000000000012','g');"
        "INSERT INTO QLX_TB_MARCADOR_TEXTO(NUM_CODIGO, MCT_URL, MCT_IND) VALUES(13,'','T');"
        "/*CONF*/  UPDATE QLX_TB_CONF  SET ";
    // A mark link lists its columns in an order of its own, with the kind first. An empty key is
    // written as '', unlike an empty date, which becomes null.
    const QByteArray tail =
        " WHERE CNF_CODIGO = 3;"
        "/*FAVORITOS-ASSUNTO*/ "
        "INSERT INTO QLX_TB_FAV_ASSUNTO(NUM_CODIGO, ASS_CODIGO) VALUES(1234,7);"
        "INSERT INTO QLX_TB_FAV_ASSUNTO(NUM_CODIGO, ASS_CODIGO) VALUES(12,9);"
        "/*MARCA TEXTO-ASSUNTO*/ "
        "INSERT INTO QLX_TB_MARCADOR_ASSUNTO(MCT_IND, MCT_URL, NUM_CODIGO, ASS_CODIGO) "
        "VALUES('G',"
        "'0000100002000030000Z0000000000000000000000012',12,7);"
        "INSERT INTO QLX_TB_MARCADOR_ASSUNTO(MCT_IND, MCT_URL, NUM_CODIGO, ASS_CODIGO) "
        "VALUES('T','',13,8);"
        "\r\n";
    // Only the two ends are compared whole. The configuration between them has its own test, and
    // the three checks below sample just the values that kUserData changed.
    EXPECT_EQ(s.left(head.size()).toStdString(), head.toStdString());
    EXPECT_EQ(s.right(tail.size()).toStdString(), tail.toStdString());
    EXPECT_TRUE(s.contains(" CNF_Q = 42,"));
    EXPECT_TRUE(s.contains(" CNF_DT_ULT_ALT_Q = datetime('2025-06-01 08:09:10'),"));
    EXPECT_TRUE(s.contains(" CNF_DT_ULT_ALT_COMP_WA = null,"));
}

TEST_F(BackupTest, EveryRowIsWrittenBeyondTheQueryCap)
{
    // A writer that stopped at the cap would come out exactly 500 rows short.
    constexpr int kRows = Query::MaxRows + 500;
    // The recursive query counts from 1 and adds i + 1 while i is below the limit, so the last row
    // is the limit itself. One statement fills the table without thousands of separate inserts.
    ExecSql(dbPath(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                     "FROM n WHERE i < %1) INSERT INTO QLX_TB_FAVORITOS SELECT i "
                                     "FROM n")
                          .arg(kRows));
    const QString outcome = Backup(db.cnx, db.state);
    ASSERT_TRUE(outcome.startsWith(QStringLiteral("Backup criado em: "))) << outcome.toStdString();
    const QByteArray s = readAll(file());
    EXPECT_EQ(s.count("INSERT INTO QLX_TB_FAVORITOS(NUM_CODIGO) VALUES("), kRows);
    // The highest number has to be followed directly by the next marker, which shows that the
    // section ends with it and was not broken off earlier.
    const QByteArray last = "VALUES(" + QByteArray::number(kRows) + ");/*MARCA TEXTO*/ ";
    EXPECT_TRUE(s.contains(last));

    // The shared query object gets its cap back for the program's other reads.
    ASSERT_TRUE(db.cnx.AbreConexao());
    db.cnx.FDCons.SetSql(QStringLiteral("SELECT * FROM QLX_TB_FAVORITOS"));
    db.cnx.FDCons.Open();
    // The table holds 500 rows more than this, so the count can only come from the cap being in
    // force again.
    EXPECT_EQ(db.cnx.FDCons.RecordCount(), Query::MaxRows);
    db.cnx.Fecha_Dados(QStringLiteral("test"));
}

TEST_F(BackupTest, BackupWritesTheScriptAndASecondRunReplacesIt)
{
    EXPECT_EQ(Backup(db.cnx, db.state),
              QStringLiteral("Backup criado em: ") + QDir::toNativeSeparators(file()));
    // Compared byte for byte with a script built afresh from the same rows, so the file adds and
    // loses nothing on its way to disk.
    EXPECT_EQ(readAll(file()), script());
    // New rows between the two runs make the second script differ from the first. Otherwise a
    // second run that left the old file in place would pass.
    exec(kUserData);
    EXPECT_EQ(Backup(db.cnx, db.state),
              QStringLiteral("Backup criado em: ") + QDir::toNativeSeparators(file()));
    EXPECT_EQ(readAll(file()), script());
    EXPECT_TRUE(readAll(file()).contains("'Fé d''alma'"));
    // The exact list also shows that replacing the file left no temporary one behind.
    EXPECT_EQ(FilesBesideTheBook(db.book.dbDir()),
              QStringList({QStringLiteral("bkp_qlx.qlx"), QStringLiteral("qlx_2000.db")}));
    // The outcome is told by the return value alone, with no notice shown besides.
    EXPECT_TRUE(db.notices.toasts.isEmpty()) << db.notices.toasts.join(u'\n').toStdString();
}

// A write that fails keeps the last good backup as it was, and leaves no temporary file.
TEST_F(BackupTest, AFailedWriteKeepsThePreviousBackup)
{
    // Not a real backup, and it need not be one: it only has to differ from the new script, so
    // that even a partial overwrite is seen.
    const QByteArray previous = "the last good backup\r\n";
    ASSERT_TRUE(writeAll(file(), previous));
    exec(kUserData);
    const QByteArray fresh = script();

    struct Case {
        const char* name;
        // Held as a function so that the write happens inside the loop below, under the trace that
        // names its case. Each one puts back the limits or permissions it changed before
        // returning, so the checks run under normal conditions.
        std::function<QString()> write;
    };
    std::vector<Case> cases = {
        {"folder missing",
         [&] { return CriaArquivo(db.book.dbDir() + QStringLiteral("/none"), fresh); }},
        {"disk refuses the bytes part way",
         [&] {
             // A file-size limit binds root too: the write stops after 16 bytes.
             rlimit old{};
             getrlimit(RLIMIT_FSIZE, &old);
             // Going over the limit raises SIGXFSZ, which by default ends the process. With the
             // signal ignored, the write returns an error that the code under test can report.
             const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = old;
             // Only the soft limit goes down. A process without privileges could not raise the
             // hard limit again afterwards.
             small.rlim_cur = 16;
             setrlimit(RLIMIT_FSIZE, &small);
             const QString outcome = CriaArquivo(db.book.dbDir(), fresh);
             // The limit applies to the whole process, the test runner's own output files
             // included, so it is lifted before anything is checked. The signal handler comes back
             // second, so that the default action is never in force together with the small limit.
             setrlimit(RLIMIT_FSIZE, &old);
             std::signal(SIGXFSZ, oldSignal);
             return outcome;
         }},
    };
    if (geteuid() != 0) { // root writes into a read-only folder all the same
        cases.push_back(
            {"read-only folder", [&] {
                 // Without the write permission no file can be created in the folder, while the
                 // execute permission keeps the files already there reachable, the book among
                 // them.
                 QFile::setPermissions(db.book.dbDir(), QFile::ReadOwner | QFile::ExeOwner);
                 const QString outcome = Backup(db.cnx, db.state);
                 // The permission returns before the checks, since the temporary folder has to be
                 // writable again for its files to be removed.
                 QFile::setPermissions(db.book.dbDir(),
                                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                 return outcome;
             }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString outcome = c.write();
        EXPECT_TRUE(outcome.startsWith(QStringLiteral("Erro [57] ao criar backup: ")))
            << outcome.toStdString();
        // Some reason must follow the fixed text. Its wording is left open because it differs
        // between the causes.
        EXPECT_GT(outcome.size(), QStringLiteral("Erro [57] ao criar backup: ").size());
        EXPECT_EQ(readAll(file()), previous);
        EXPECT_EQ(FilesBesideTheBook(db.book.dbDir()),
                  QStringList({QStringLiteral("bkp_qlx.qlx"), QStringLiteral("qlx_2000.db")}));
    }
}

TEST_F(BackupTest, ATableThatCannotBeReadGivesP56AndWritesNoFile)
{
    exec(kUserData);
    // This table feeds the last section of the script, so the failure comes after the other
    // sections have been read. Even then no partial file may appear.
    exec("DROP TABLE QLX_TB_MARCADOR_ASSUNTO");
    const QString outcome = Backup(db.cnx, db.state);
    // The text in parentheses is SQLite's own message, which names the table at fault.
    EXPECT_EQ(outcome, QStringLiteral("Erro[P56]: Não foi possível ler dados para backup (no such "
                                      "table: QLX_TB_MARCADOR_ASSUNTO)"));
    EXPECT_FALSE(QFile::exists(file()));
    // The connection was closed: the file can be written by another connection at once.
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
}

TEST_F(BackupTest, NoConnectionGivesItsOwnOutcome)
{
    db.state.v_const_bd = db.book.dbDir() + QStringLiteral("/missing.db");
    EXPECT_EQ(Backup(db.cnx, db.state),
              QStringLiteral("Não foi possível conectar o banco de dados"));
    EXPECT_FALSE(QFile::exists(file()));
    // SQLite can create a database that does not exist when it is asked to open one, so a failed
    // connection must not leave an empty file under that name.
    EXPECT_FALSE(QFile::exists(db.state.v_const_bd));
}

// ---------------------------------------------------------------------------------------------
// The restore

TEST_F(BackupTest, RestoreGivesBackEveryRowAndOnlyTheUsersConfiguration)
{
    exec(kUserData);
    // Taken before the backup, as the state the restore has to bring back. userTables()
    // upper-cases the mark keys, which lets the lower-case z seeded here match the Z that returns
    // from the file.
    const QStringList user = userTables(dbPath());
    const QString confSql = QStringLiteral("SELECT %1 FROM QLX_TB_CONF WHERE CNF_CODIGO = 3")
                                .arg(restoredConfColumns());
    const QStringList conf = rows(dbPath(), confSql);
    ASSERT_TRUE(Backup(db.cnx, db.state).startsWith(QStringLiteral("Backup criado em: ")));

    exec(kOtherData);
    const QString keptSql = QStringLiteral("SELECT CNF_CODIGO, CNF_TIPO, CNF_INSTAL, CNF_VERSAO, "
                                           "CNF_DT_ULT_ALT_VERSAO FROM QLX_TB_CONF WHERE "
                                           "CNF_CODIGO = 3 UNION ALL SELECT * FROM QLX_TB_CONF "
                                           "WHERE CNF_CODIGO <> 3");
    const QStringList kept = rows(dbPath(), keptSql);
    // Guards for the comparison after the restore: if the data were still the same at this point,
    // equality later on would prove nothing.
    ASSERT_NE(userTables(dbPath()), user);
    ASSERT_NE(rows(dbPath(), confSql), conf);

    const RestoreOutcome r = RestoreBackup(db.cnx, db.state);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message,
              QStringLiteral("Backup restaurado de: ") + QDir::toNativeSeparators(file()));
    EXPECT_EQ(userTables(dbPath()), user);
    EXPECT_EQ(rows(dbPath(), confSql), conf);
    // Type, installation and version of row 3 and the publisher's rows stay as they were.
    EXPECT_EQ(rows(dbPath(), keptSql), kept);
    // As the file holds them: the key upper-cased, the kind of the link too, dates as text.
    EXPECT_EQ(rows(dbPath(), QStringLiteral("SELECT MCT_URL, MCT_IND FROM QLX_TB_MARCADOR_TEXTO "
                                            "WHERE NUM_CODIGO = 12")),
              QStringList{QStringLiteral("t:0000100002000030000Z0000000000000000000000012|t:g")});
    EXPECT_EQ(rows(dbPath(), QStringLiteral("SELECT MCT_IND FROM QLX_TB_MARCADOR_ASSUNTO WHERE "
                                            "NUM_CODIGO = 12")),
              QStringList{QStringLiteral("t:G")});
    EXPECT_EQ(rows(dbPath(), QStringLiteral("SELECT CNF_DT_ULT_ALT_Q FROM QLX_TB_CONF WHERE "
                                            "CNF_CODIGO = 3")),
              QStringList{QStringLiteral("t:2025-06-01 08:09:10")});
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
}

// A file that is not a backup as the writer makes it is refused whole; nothing changes.
TEST_F(BackupTest, RestoreRefusesWhatTheWriterDoesNotMake)
{
    backupThenChange();
    const QByteArray good = readAll(file());
    const QStringList before = everything(dbPath());
    // Each case is the good file with one thing changed. The replacement acts on a copy and
    // touches every occurrence: "VALUES(1234)" hits only the favorite, since the link reads
    // "VALUES(1234,7)". A pattern that no longer occurs leaves the good file as it was, which then
    // restores, so the case fails and does not pass unnoticed.
    auto replaced = [&](const char* from, const char* to) {
        QByteArray b = good;
        return b.replace(from, to);
    };
    const QByteArray favorite = "INSERT INTO QLX_TB_FAVORITOS(NUM_CODIGO) VALUES(1234);";

    struct Case {
        const char* name;
        QByteArray bytes; // empty with `missing`: no file at all
        // A piece of the expected message, specific enough to show that the file was refused for
        // the intended reason and not for some other one.
        const char* reason;
        bool missing = false;
    };
    // In "cut inside a text", "Fé" takes three bytes in UTF-8, so the cut falls after a whole
    // character and the added line end hides the missing end of the file; only the open quote
    // gives it away. The "binary" bytes carry an explicit length of 21, since they contain zeros
    // at which a plain C string would stop. "Sections out of order" turns one marker into a second
    // copy of the last one.
    const Case cases[] = {
        {"missing file", {}, "não existe", true},
        {"empty file", "", "está vazio"},
        {"cut in the middle", good.left(good.size() / 2), "cortado"},
        {"cut inside a text, line end added", good.left(good.indexOf("Fé d") + 3) + "\r\n",
         "não termina"},
        {"DROP TABLE", replaced("/*FAVORITOS*/ ", "/*FAVORITOS*/ DROP TABLE QLX_TB_NUMERO;"),
         "um comando que um backup não tem"},
        {"another table", replaced(favorite, "INSERT INTO QLX_TB_NUMERO(NUM_CODIGO) VALUES(1234);"),
         "INSERT INTO QLX_TB_NUMERO"},
        {"a user table in another's section",
         replaced("/*ASSSUNTO*/ ", "/*ASSSUNTO*/ INSERT INTO QLX_TB_FAVORITOS(NUM_CODIGO) "
                                   "VALUES(5);"),
         "um comando que um backup não tem"},
        {"another statement", replaced(favorite, "DELETE FROM QLX_TB_FAVORITOS;"), "DELETE FROM"},
        {"a second statement hidden in a value",
         replaced("VALUES(7,'Fé d''alma');", "VALUES(7,'Fé d'); DELETE FROM QLX_TB_NUMERO; --');"),
         "um comando que um backup não tem"},
        {"an expression for a value",
         replaced("VALUES(1234)", "VALUES((SELECT MAX(NUM_CODIGO) FROM QLX_TB_NUMERO))"),
         "um comando que um backup não tem"},
        {"another form of the configuration update",
         replaced("/*FAVORITOS-ASSUNTO*/ ",
                  "UPDATE QLX_TB_CONF SET CNF_Q = 5 WHERE CNF_CODIGO = 3;/*FAVORITOS-ASSUNTO*/ "),
         "um comando que um backup não tem"},
        {"a date that is no date",
         replaced("datetime('2025-06-01 08:09:10')", "datetime('2025-13-45 08:09:10')"),
         "data inválida"},
        {"binary", QByteArray("SQLite format 3\0\x10\0\x01\x01", 21) + good,
         "não é um backup em texto"},
        {"not a backup", "<html><body>x</body></html>\r\n", "não é um backup"},
        {"a section of a newer format",
         replaced("\r\n", "/*LEITURAS*/ INSERT INTO QLX_TB_LEITURAS(NUM_CODIGO) VALUES(5);\r\n"),
         "seção desconhecida, /*LEITURAS*/"},
        {"sections out of order", replaced("/*FAVORITOS-ASSUNTO*/ ", "/*MARCA TEXTO-ASSUNTO*/ "),
         "fora do lugar"},
        {"no configuration of the user", replaced("WHERE CNF_CODIGO = 3;", "WHERE CNF_CODIGO = 4;"),
         "não traz a configuração do usuário"},
        {"a second line", replaced("/*CONF*/ ", "/*CONF*/ \r\n"), "quebra de linha"},
        // Values of the writer's own form that the program never stores: they would come back
        // into pages and links.
        {"markup for a mark's address",
         replaced("VALUES(12,'0000100002000030000Z0000000000000000000000012','g')",
                  "VALUES(12,'\"><img src=x onerror=alert(1)>','g')"),
         "o endereço da leitura"},
        {"an unknown kind of reading",
         replaced("0000100002000030000Z0000000000000000000000012','g')",
                  "0000100002000030000Z0000000000000000000000012','X')"),
         "o tipo de leitura \"X\" não existe"},
        {"markup for a subject link's kind", replaced("VALUES('G',", "VALUES('<b>',"),
         "MARCA TEXTO-ASSUNTO"},
        {"a favorite that is no number",
         replaced(favorite, "INSERT INTO QLX_TB_FAVORITOS"
                            "(NUM_CODIGO) VALUES('\"><b>');"),
         "um comando que um backup não tem"},
        {"a favorite that is no whole number",
         replaced(favorite, "INSERT INTO QLX_TB_FAVORITOS(NUM_CODIGO) VALUES(12.5);"),
         "o número de parágrafo \"12.5\" não é válido"},
        {"a paragraph number beyond five digits",
         replaced(favorite, "INSERT INTO QLX_TB_FAVORITOS(NUM_CODIGO) VALUES(123456);"),
         "linha 1 da secção FAVORITOS"},
        {"a subject code that is no integer", replaced("VALUES(1234,7);", "VALUES(1234,7.5);"),
         "o código de assunto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before must be gone, or "missing file" would find it.
        QFile::remove(file());
        if (!c.missing) {
            ASSERT_TRUE(writeAll(file(), c.bytes));
        }
        const RestoreOutcome r = RestoreBackup(db.cnx, db.state);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(kFalhaRestaurar)) << r.message.toStdString();
        EXPECT_TRUE(r.message.endsWith(kNadaAlterado)) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.reason))) << r.message.toStdString();
        // The snapshot serves for all cases, because each of them must leave the database exactly
        // as it found it.
        EXPECT_EQ(everything(dbPath()), before);
        EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
    }
}

// The file is measured before it is read: a huge one is refused at once.
TEST_F(BackupTest, RestoreRefusesAnOversizedFileFromItsSize)
{
    backupThenChange();
    const QStringList before = everything(dbPath());
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The zeros would be refused as binary if they were read, so a message about the size shows
    // that this check comes first.
    ASSERT_TRUE(f.resize(100LL * 1024 * 1024)); // sparse: zeros, which read as binary
    f.close();
    const RestoreOutcome r = RestoreBackup(db.cnx, db.state);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(kFalhaRestaurar)) << r.message.toStdString();
    // A megabyte is counted here as 1024 * 1024 bytes, which makes the size set above exactly
    // 100.0.
    EXPECT_TRUE(r.message.contains(QStringLiteral("tem 100.0 MB, mais do que os 32.0 MB")))
        << r.message.toStdString();
    EXPECT_EQ(everything(dbPath()), before);

    // Just over the cap, megabytes would read the same: the sizes are told in bytes.
    for (const qint64 size : {33'604'571LL, kBackupMaxBytes + 1}) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 33,604,571 bytes are about 32.05 units of 1,048,576, cut short of 32.1 and shown with
        // one decimal as 32.0, the same as the cap. The second size, one byte above the cap, is
        // the smallest that must be refused.
        ASSERT_TRUE(f.resize(size));
        f.close();
        const QString message = RestoreBackup(db.cnx, db.state).message;
        // The expected numbers go through QLocale, so the test holds no digit separator of its
        // own.
        const QLocale pt(QLocale::Portuguese, QLocale::Portugal);
        EXPECT_TRUE(message.contains(QStringLiteral("tem ") + pt.toString(size) +
                                     QStringLiteral(" bytes, mais do que os ") +
                                     pt.toString(kBackupMaxBytes) + QStringLiteral(" bytes")))
            << message.toStdString();
    }
    EXPECT_EQ(everything(dbPath()), before);
}

// The database refuses a row part way: the deletes and inserts before it are undone.
TEST_F(BackupTest, ARestoreRefusedByTheDatabaseChangesNothing)
{
    backupThenChange();
    const QByteArray good = readAll(file());
    const QStringList before = everything(dbPath());
    // The altered statements keep the form the writer uses, so the file passes the reading stage
    // and it is left to the database to refuse the row.
    const QByteArray favorite = "INSERT INTO QLX_TB_FAVORITOS(NUM_CODIGO) VALUES(12);";
    const QByteArray link = "INSERT INTO QLX_TB_FAV_ASSUNTO(NUM_CODIGO, ASS_CODIGO) VALUES(12,9);";
    struct Case {
        const char* name;
        QByteArray from, to;
        const char* error;
    };
    // The second insert of 12 breaks the uniqueness of the favorites. The link names subject 999
    // while the file brings only 7, 8 and 9, so it breaks the foreign key.
    const Case cases[] = {
        {"a favorite twice", favorite, favorite + favorite, "UNIQUE"},
        {"a link to a subject the file lacks", link,
         "INSERT INTO QLX_TB_FAV_ASSUNTO(NUM_CODIGO, ASS_CODIGO) VALUES(12,999);", "FOREIGN KEY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        // Without the statement to replace, the good file would be restored, and the snapshot
        // would no longer fit the cases that follow.
        ASSERT_TRUE(bytes.contains(c.from));
        ASSERT_TRUE(writeAll(file(), bytes.replace(c.from, c.to)));
        const RestoreOutcome r = RestoreBackup(db.cnx, db.state);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(kFalhaRestaurar + QStringLiteral("o banco de dados "
                                                                          "recusou")))
            << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromLatin1(c.error))) << r.message.toStdString();
        EXPECT_TRUE(r.message.endsWith(kNadaAlterado));
        EXPECT_EQ(everything(dbPath()), before);
    }
    // And the database is free again: the good file restores.
    ASSERT_TRUE(writeAll(file(), good));
    EXPECT_TRUE(RestoreBackup(db.cnx, db.state).ok);

    // A database without the user's configuration row takes none of the file's rows either.
    exec(kOtherData);
    // The file on disk is still the good one, so this time the refusal can come only from the
    // state of the database.
    exec("DELETE FROM QLX_TB_CONF WHERE CNF_CODIGO = 3");
    const QStringList withoutRow3 = everything(dbPath());
    const RestoreOutcome r = RestoreBackup(db.cnx, db.state);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("(CNF_CODIGO = 3) não está no banco de dados")))
        << r.message.toStdString();
    EXPECT_EQ(everything(dbPath()), withoutRow3);
}

// Files of older versions are in Windows-1252; a byte-order mark before UTF-8 is accepted.
TEST_F(BackupTest, RestoreReadsWindows1252AndUtf8WithBom)
{
    // The fixed start of the success message is 18 characters long, counting the space at its end;
    // the path follows it.
    ASSERT_EQ(Backup(db.cnx, db.state).left(18), QStringLiteral("Backup criado em: "));
    const QByteArray empty = readAll(file()); // ASCII only
    const QByteArray marker = "/*ASSSUNTO*/ ";
    // Puts one subject right after the first marker. The literal is inserted as raw bytes, so it
    // alone decides the encoding of the whole file.
    auto withSubject = [&](const QByteArray& literal) {
        QByteArray insert = marker;
        insert += "INSERT INTO QLX_TB_ASSUNTO(ASS_CODIGO, ASS_DESCRICAO) VALUES(1,";
        insert += literal;
        insert += ");";
        QByteArray b = empty;
        return b.replace(marker, insert);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        QString description;
    };
    // In Windows-1252 the bytes E9, 93, 92, 94 and 80 are é, the opening double quote, the
    // apostrophe, the closing double quote and the euro sign. The literal is split after \x93 and
    // \x92 because a hexadecimal escape takes in every hex digit that follows, and the d or a of
    // the text would become part of it. The second case must give the same text with no trace of
    // the mark.
    const Case cases[] = {
        {"Windows-1252",
         withSubject("'F\xE9 \x93"
                     "d\x92"
                     "alma\x94 \x80'"),
         QStringLiteral("Fé “d’alma” €")},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + withSubject("'Fé “d’alma” €'"),
         QStringLiteral("Fé “d’alma” €")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeAll(file(), c.bytes));
        const RestoreOutcome r = RestoreBackup(db.cnx, db.state);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        // Both cases insert subject 1, and exactly one row may be found, so the second restore
        // must have removed the row left by the first.
        EXPECT_EQ(rows(dbPath(), QStringLiteral("SELECT ASS_DESCRICAO FROM QLX_TB_ASSUNTO")),
                  QStringList{QStringLiteral("t:") + c.description});
    }
}

// ---------------------------------------------------------------------------------------------
// fidario-export backup

TEST_F(BackupTest, ExportPrintsTheSameBytesAndWritesNoFile)
{
    exec(kUserData);
    ASSERT_TRUE(Backup(db.cnx, db.state).startsWith(QStringLiteral("Backup criado em: ")));
    const QByteArray saved = readAll(file());
    // With the saved file out of the way, one that exists after the export can only have been
    // written by it.
    ASSERT_TRUE(QFile::remove(file()));

    QProcess p;
    // No path to the book is passed as an argument, so the process has to start in the book's
    // working folder.
    p.setWorkingDirectory(db.book.workDir());
    // FIDARIO_EXPORT_EXE has to expand to a string literal, as QStringLiteral accepts nothing
    // else.
    p.start(QStringLiteral(FIDARIO_EXPORT_EXE), {QStringLiteral("backup")});
    // False when the program could not be started as well as when the minute runs out, so the exit
    // code is read only from a process that has ended.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput(), saved);
    EXPECT_FALSE(QFile::exists(file()));

    // The same export is run again with one table gone: the failure must show in the exit code and
    // on standard error, with the same text that Backup returns.
    exec("DROP TABLE QLX_TB_FAV_ASSUNTO");
    p.start(QStringLiteral(FIDARIO_EXPORT_EXE), {QStringLiteral("backup")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError())
                    .contains(QStringLiteral("Erro[P56]: Não foi possível ler dados para backup "
                                             "(no such table: QLX_TB_FAV_ASSUNTO)")));
}

} // namespace

/*
 * Runs the start-up step that carries the reader's own rows from an older book file into the
 * current one, and checks what arrives, what is reported and what becomes of the old file. A test
 * writes an older file with WriteOld beside a temporary book, calls Verifica_Atualizacao_DB and
 * reads the book back with Rows, which uses a SQLite connection of its own. A run without failures
 * returns "Ok" and deletes the old file. A run with failed steps returns the last failure and
 * keeps the file for the next start. Messages and toasts are cleared between runs where a later
 * run is compared by itself.
 */
#include "core/carry_over.h"
#include "core/database.h"
#include "support/book_connections.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::ExecSql;

namespace
{

// Listed in the order the files must be taken up. A dot sorts before an underscore, which puts
// qlx.db ahead of the numbered names.
const QStringList kOlderNames = {QStringLiteral("qlx.db"), QStringLiteral("qlx_1010.db"),
                                 QStringLiteral("qlx_1100.db"), QStringLiteral("qlx_1101.db")};

// The user tables of an older book file. Earlier versions had marks without the reading they
// were made in, subject links of marks without it, and no feature switches.
struct OldShape {
    // With the defaults an old file has all the tables and columns WriteOld knows, so a test
    // passes {} for that and names just the parts that are to be missing.
    bool markUrlInd = true; // QLX_TB_MARCADOR_TEXTO has MCT_URL and MCT_IND
    bool linkUrl = true;    // QLX_TB_MARCADOR_ASSUNTO has MCT_URL and MCT_IND
    bool switches = true;   // QLX_TB_CONF has the switches and their dates
    bool favorites = true;  // QLX_TB_FAVORITOS is there
};

// Builds an older file from the shape and then runs the given INSERT statements in it. The tables
// declare no foreign keys, which lets a test store a link to a subject that does not exist.
void WriteOld(const QString& path, const OldShape& shape, const QString& rows)
{
    Database db;
    db.SetPath(path);
    // The file must not exist yet, or CREATE TABLE would fail on the tables already in it. Tests
    // that write the same name twice rely on the run in between having deleted it.
    db.SetOpenMode(Database::OpenMode::CreateIfMissing);
    db.Open();
    QString sql = QStringLiteral(
        "CREATE TABLE QLX_TB_ASSUNTO (ASS_CODIGO INTEGER PRIMARY KEY, ASS_DESCRICAO TEXT);"
        "CREATE TABLE QLX_TB_FAV_ASSUNTO (NUM_CODIGO INTEGER, ASS_CODIGO INTEGER);");
    if (shape.favorites)
        sql += QStringLiteral("CREATE TABLE QLX_TB_FAVORITOS (NUM_CODIGO INTEGER);");
    // The optional columns go in as text: without them the table is just (NUM_CODIGO INTEGER), so
    // an INSERT without a column list must give one value there and three otherwise.
    sql += QStringLiteral("CREATE TABLE QLX_TB_MARCADOR_TEXTO (NUM_CODIGO INTEGER%1);")
               .arg(shape.markUrlInd ? QStringLiteral(", MCT_URL TEXT, MCT_IND TEXT") : QString());
    sql += QStringLiteral("CREATE TABLE QLX_TB_MARCADOR_ASSUNTO (NUM_CODIGO INTEGER, "
                          "ASS_CODIGO INTEGER%1);")
               .arg(shape.linkUrl ? QStringLiteral(", MCT_URL TEXT, MCT_IND TEXT") : QString());
    // Nine columns, or thirteen with the switches. The tests insert without a column list, so
    // their VALUES must have exactly that many entries in this order.
    sql +=
        QStringLiteral("CREATE TABLE QLX_TB_CONF (CNF_CODIGO INTEGER PRIMARY KEY, CNF_TIPO TEXT, "
                       "CNF_INSTAL INTEGER, CNF_VERSAO NUMERIC, CNF_DT_ULT_ALT_VERSAO DATETIME, "
                       "CNF_Q INTEGER, CNF_DT_ULT_ALT_Q DATETIME, CNF_CRIA_BKP INTEGER, "
                       "CNF_DT_ULT_ALT_CRIA_BKP DATETIME%1);")
            .arg(shape.switches ? QStringLiteral(", CNF_HAB_MRC_SIT INTEGER, CNF_HAB_ASS_SIT "
                                                 "INTEGER, CNF_DT_ULT_ALT_HAB_MRC DATETIME, "
                                                 "CNF_DT_ULT_ALT_HAB_ASS DATETIME")
                                : QString());
    // The rows are appended after the arg() calls, so a percent sign in them is not taken for a
    // placeholder.
    db.Exec(sql + rows);
    // Closed here so that the test holds no connection to the file when the carry-over opens it
    // and later deletes it.
    db.Close();
}

// The rows of a query on a book file, each as its values joined by "|", NULL as "NULL".
QStringList Rows(const QString& path, const QString& sql)
{
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and that handle has to be
        // closed too.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(db);
    // After a failed prepare st is null: the loop is skipped, and sqlite3_finalize accepts the
    // null pointer. The caller gets an empty list along with the recorded failure.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // A null pointer means SQL NULL, whereas an empty text gives a valid pointer. That
            // keeps "185||S" distinct from "185|NULL|NULL" in the expected rows.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            values << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        out << values.join(QLatin1Char('|'));
    }
    // Finalized before closing, because sqlite3_close refuses to close a connection that still has
    // a statement.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// A file that cannot be opened gives an empty array, which differs from the digest of any content,
// even of an empty file. A file that vanished between two calls therefore shows up as a change.
QByteArray FileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Builds the text expected for a failed step. FAVORITOS with "no such table: QLX_TB_FAVORITOS"
// gives "Erro ao atualizar FAVORITOS da versão anterior para nova versão (no such table:
// QLX_TB_FAVORITOS)."
QString StepFailure(const QString& name, const QString& error)
{
    return QStringLiteral("Erro ao atualizar ") + name +
           QStringLiteral(" da versão anterior para nova versão (") + error + QStringLiteral(").");
}

// A working folder with the small demo book and no older file yet.
class CarryOverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(b.book.ok());
        // The folder in which older files are looked for. The book's own path is cleared next, so
        // a test that finds it set knows the run filled it in.
        b.state.v_caminho_db = b.book.dbDir();
        b.state.v_const_bd.clear();
    }

    QString Old(const QString& name) const { return b.book.dbDir() + QLatin1Char('/') + name; }
    // One call stands for one start of the program, and it takes up at most one older file.
    QString Run() { return Verifica_Atualizacao_DB(b.cnx, b.state, b.notices); }
    QStringList Current(const QString& sql) const { return Rows(b.book.dbPath(), sql); }
    // Gives one joined string for the configuration row, or an empty list when the book has no row
    // with that code.
    QStringList Conf(int row, const QString& columns) const
    {
        return Current(QStringLiteral("SELECT %1 FROM QLX_TB_CONF WHERE CNF_CODIGO = %2")
                           .arg(columns)
                           .arg(row));
    }

    BookConnections b;
};

// With nothing to carry over, the run still has to set the path of the current book. The closed
// connection and the equal digests show that it did not need to touch the file for that.
TEST_F(CarryOverTest, NoOlderFileOpensNothing)
{
    const QByteArray before = FileHash(b.book.dbPath());
    EXPECT_EQ(Run(), QStringLiteral("Ok"));
    EXPECT_EQ(b.state.v_const_bd, b.book.dbDir() + QStringLiteral("/qlx_2000.db"));
    EXPECT_TRUE(b.state.v_const_bd_vrs_ant.isEmpty());
    EXPECT_TRUE(b.notices.messages.isEmpty());
    EXPECT_TRUE(b.notices.toasts.isEmpty());
    EXPECT_FALSE(b.cnx.FDCnx.IsOpen());
    EXPECT_EQ(FileHash(b.book.dbPath()), before);
}

// One older file per start, in name order; each is deleted once carried over, and later files
// land on top of the rows already there.
TEST_F(CarryOverTest, OneOlderFilePerStartInNameOrder)
{
    // File i brings its own number i + 1 and the number 100 that all four share, so the later
    // files meet a row that is already in the book.
    for (int i = 0; i < kOlderNames.size(); ++i)
        WriteOld(Old(kOlderNames[i]), {},
                 QStringLiteral("INSERT INTO QLX_TB_FAVORITOS VALUES (%1), (100);").arg(i + 1));
    for (int i = 0; i < kOlderNames.size(); ++i) {
        SCOPED_TRACE(kOlderNames[i].toStdString());
        EXPECT_EQ(Run(), QStringLiteral("Ok"));
        // After run i the files up to i are gone and the later ones are untouched. With i = 1,
        // qlx.db and qlx_1010.db have been deleted and two files remain.
        for (int j = 0; j < kOlderNames.size(); ++j)
            EXPECT_EQ(QFile::exists(Old(kOlderNames[j])), j > i) << kOlderNames[j].toStdString();
        // The shared number is expected once, however many files brought it. After the second run
        // the book holds 1, 2 and 100.
        QStringList expected = {QStringLiteral("100")};
        for (int j = 1; j <= i + 1; ++j)
            expected << QString::number(j);
        // Sorted as text, which gives 1, 100, 2. The query casts the number to text so that both
        // sides use the same order.
        expected.sort();
        EXPECT_EQ(Current(QStringLiteral("SELECT NUM_CODIGO FROM QLX_TB_FAVORITOS ORDER BY "
                                         "CAST(NUM_CODIGO AS TEXT)")),
                  expected);
        EXPECT_TRUE(b.state.v_const_bd_vrs_ant.isEmpty());
    }
    EXPECT_TRUE(b.notices.messages.isEmpty());
    EXPECT_TRUE(b.notices.toasts.isEmpty());
}

// Marks and their subject links carry the reading they were made in only when the old tables
// have it; a mark link's reading kind is never carried over.
TEST(CarryOverShapes, OlderTablesCopyTheColumnsTheyHave)
{
    struct Case {
        const char* what;
        OldShape shape;
        QString rows;
        QStringList marks, markLinks;
    };
    const QString url = QStringLiteral("000010000000000000000000000000000000000000184");
    // The second case also fixes two details: the empty address of mark 185 stays empty and does
    // not become NULL, and the link's 'G' arrives as NULL although its address is kept.
    const Case cases[] = {
        {"before the reading was kept",
         {.markUrlInd = false, .linkUrl = false},
         QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (184), (185);"
                        "INSERT INTO QLX_TB_MARCADOR_ASSUNTO VALUES (184, 1);"),
         {QStringLiteral("184|NULL|NULL"), QStringLiteral("185|NULL|NULL")},
         {QStringLiteral("184|1|NULL|NULL")}},
        {"with the reading",
         {},
         QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (184, '%1', 'G'), (185, '', 'S');"
                        "INSERT INTO QLX_TB_MARCADOR_ASSUNTO VALUES (184, 1, '%1', 'G');")
             .arg(url),
         {QStringLiteral("184|%1|G").arg(url), QStringLiteral("185||S")},
         {QStringLiteral("184|1|%1|NULL").arg(url)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new book for each case, since both use the same codes. This test has no fixture, so
        // the search folder is set by hand.
        BookConnections b;
        ASSERT_TRUE(b.book.ok());
        b.state.v_caminho_db = b.book.dbDir();
        // Subject 1 goes into both cases, because the book's foreign keys would refuse a link to a
        // subject it does not have.
        WriteOld(b.book.dbDir() + QStringLiteral("/qlx_1010.db"), c.shape,
                 QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração');") + c.rows);
        EXPECT_EQ(Verifica_Atualizacao_DB(b.cnx, b.state, b.notices), QStringLiteral("Ok"));
        EXPECT_EQ(Rows(b.book.dbPath(), QStringLiteral("SELECT NUM_CODIGO, MCT_URL, MCT_IND FROM "
                                                       "QLX_TB_MARCADOR_TEXTO ORDER BY 1")),
                  c.marks);
        EXPECT_EQ(Rows(b.book.dbPath(),
                       QStringLiteral("SELECT NUM_CODIGO, ASS_CODIGO, MCT_URL, MCT_IND FROM "
                                      "QLX_TB_MARCADOR_ASSUNTO")),
                  c.markLinks);
        EXPECT_EQ(Rows(b.book.dbPath(), QStringLiteral("SELECT * FROM QLX_TB_ASSUNTO")),
                  QStringList{QStringLiteral("1|Oração")});
        EXPECT_TRUE(b.notices.messages.isEmpty());
    }
}

// Rows 1 and 2 must stay as the current book has them, row 3 is updated in place and row 4 is
// added.
TEST_F(CarryOverTest, ConfigurationRowsAboveTwoUpdatedOrAdded)
{
    const QString publisherRows = QStringLiteral("CNF_CODIGO IN (1, 2)");
    const QStringList rows12 =
        Current(QStringLiteral("SELECT * FROM QLX_TB_CONF WHERE ") + publisherRows);
    // The old rows 1 and 2 carry 91 and 92 in their counters, values that would stand out at once
    // if they were copied over.
    WriteOld(
        Old(QStringLiteral("qlx_1101.db")), {},
        QStringLiteral(
            "INSERT INTO QLX_TB_CONF VALUES "
            "(1, 'BD', 91, 1101, '2019-01-01 00:00:00', 91, NULL, 91, NULL, 0, 0, NULL, NULL),"
            "(2, 'APP', 92, 1101, '2019-01-01 00:00:00', 92, NULL, 92, NULL, 0, 0, NULL, NULL),"
            "(3, 'USU', 5, 1101, '2019-01-01 00:00:00', 42, '2023-05-06 07:08:09', 3, "
            "   '2022-02-03 04:05:06', 1, 0, '2021-01-01 01:01:01', '2021-02-02 02:02:02'),"
            "(4, 'EXTRA', 6, 1101, '2019-01-01 00:00:00', 7, NULL, 8, NULL, NULL, NULL, NULL, "
            "   NULL);"));
    EXPECT_EQ(Run(), QStringLiteral("Ok"));
    EXPECT_TRUE(b.notices.messages.isEmpty());

    // SELECT * compares the complete rows, so a change in a column that only the current book has
    // would be noticed as well.
    EXPECT_EQ(Current(QStringLiteral("SELECT * FROM QLX_TB_CONF WHERE ") + publisherRows), rows12);
    // Counters the old table lacks keep their values; the version stays the current file's.
    EXPECT_EQ(Conf(3, QStringLiteral("CNF_TIPO, CNF_INSTAL, CNF_Q, CNF_DT_ULT_ALT_Q, CNF_CRIA_BKP, "
                                     "CNF_DT_ULT_ALT_CRIA_BKP, CNF_HAB_MRC_SIT, CNF_HAB_ASS_SIT, "
                                     "CNF_DT_ULT_ALT_HAB_MRC, CNF_DT_ULT_ALT_HAB_ASS, "
                                     "CNF_COMP_WA, CNF_DT_ULT_ALT_COMP_WA, CNF_VERSAO, "
                                     "CNF_DT_ULT_ALT_VERSAO")),
              QStringList{QStringLiteral("USU|5|42|2023-05-06 07:08:09|3|2022-02-03 04:05:06|1|0|"
                                         "2021-01-01 01:01:01|2021-02-02 02:02:02|0|"
                                         "2024-01-15 10:00:00|2000|2024-01-15 10:00:00")});
    // An added row takes no version from the old file: 1101 is there, but NULL arrives. The switch
    // that was NULL in the old row reads 0 here.
    EXPECT_EQ(Conf(4, QStringLiteral("CNF_TIPO, CNF_INSTAL, CNF_Q, CNF_CRIA_BKP, CNF_VERSAO, "
                                     "CNF_DT_ULT_ALT_VERSAO, CNF_HAB_MRC_SIT")),
              QStringList{QStringLiteral("EXTRA|6|7|8|NULL|NULL|0")});
}

// An old file of the current shape: every configuration column reaches row 3 but the version.
TEST_F(CarryOverTest, EveryConfigurationColumnOfTheCurrentShape)
{
    const QString old = Old(QStringLiteral("qlx_1101.db"));
    // A copy of the book itself serves as the old file, so both have the same columns whatever the
    // current table looks like.
    ASSERT_TRUE(QFile::copy(b.book.dbPath(), old));
    const QStringList columns =
        Rows(old, QStringLiteral("SELECT name FROM pragma_table_info('QLX_TB_CONF') "
                                 "WHERE name <> 'CNF_CODIGO' ORDER BY cid"));
    // Guards the comparison below: with an empty or much shortened column list it would pass while
    // checking next to nothing.
    ASSERT_GT(columns.size(), 40);
    QStringList sets;
    // Each column gets a value tied to its position, so two swapped columns would be noticed.
    // Position 7 gives 107 for a counter, and position 41 gives '2020-03-14 10:41:00' for a date
    // (41 % 28 + 1 = 14).
    for (int i = 0; i < columns.size(); ++i) {
        const bool date = columns[i].startsWith(QStringLiteral("CNF_DT_"));
        sets << columns[i] + QStringLiteral(" = ") +
                    (date ? QStringLiteral("'2020-03-%1 10:%2:00'")
                                .arg(i % 28 + 1)
                                .arg(i, 2, 10, QLatin1Char('0'))
                     : columns[i] == QStringLiteral("CNF_TIPO") ? QStringLiteral("'OLD'")
                                                                : QString::number(100 + i));
    }
    ExecSql(old, QStringLiteral("UPDATE QLX_TB_CONF SET ") + sets.join(QStringLiteral(", ")) +
                     QStringLiteral(" WHERE CNF_CODIGO = 3"));
    const QString version = QStringLiteral("CNF_VERSAO, CNF_DT_ULT_ALT_VERSAO");
    const QStringList versionBefore = Conf(3, version);
    // The version and its date are taken out of the comparison and checked separately, as they
    // must keep the values of the current book.
    QStringList copied = columns;
    copied.removeAll(QStringLiteral("CNF_VERSAO"));
    copied.removeAll(QStringLiteral("CNF_DT_ULT_ALT_VERSAO"));
    // Read before the run, because a successful run deletes the old file.
    const QStringList expected =
        Rows(old, QStringLiteral("SELECT %1 FROM QLX_TB_CONF WHERE CNF_CODIGO = 3")
                      .arg(copied.join(QStringLiteral(", "))));

    EXPECT_EQ(Run(), QStringLiteral("Ok"));
    EXPECT_EQ(Conf(3, copied.join(QStringLiteral(", "))), expected);
    EXPECT_EQ(Conf(3, version), versionBefore);
    EXPECT_FALSE(QFile::exists(old));
}

// The switches and their dates come only from files of versions after 1010; the counters come
// from every file.
TEST_F(CarryOverTest, SwitchesOnlyFromVersionsAfter1010)
{
    struct Case {
        QString file;
        bool hasSwitches;
        bool copied;
    };
    // The file name decides first: qlx.db and qlx_1010.db have the switch columns here, yet they
    // must not be copied. The last case has a name that would allow it but lacks the columns, and
    // that must not count as a failure.
    const Case cases[] = {{QStringLiteral("qlx.db"), true, false},
                          {QStringLiteral("qlx_1010.db"), true, false},
                          {QStringLiteral("qlx_1100.db"), true, true},
                          {QStringLiteral("qlx_1101.db"), true, true},
                          {QStringLiteral("qlx_1100.db"), false, false}};
    const QString cols = QStringLiteral(
        "CNF_Q, CNF_HAB_MRC_SIT, CNF_HAB_ASS_SIT, CNF_DT_ULT_ALT_HAB_MRC, CNF_DT_ULT_ALT_HAB_ASS");
    // Raised before use, so the cases get 42 to 46. The book is shared by all of them, and a
    // different counter each time proves that the value came from this case's file.
    int q = 41;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + (c.hasSwitches ? "" : " without switches"));
        ++q;
        const QString old =
            c.hasSwitches
                ? QStringLiteral("INSERT INTO QLX_TB_CONF VALUES (3, 'USU', 0, 1, NULL, %1, NULL, "
                                 "0, NULL, 0, 0, '2021-01-01 01:01:01', '2021-02-02 02:02:02');")
                : QStringLiteral(
                      "INSERT INTO QLX_TB_CONF VALUES (3, 'USU', 0, 1, NULL, %1, NULL, 0, NULL);");
        // The name qlx_1100.db occurs twice; the earlier run has deleted the first file by the
        // time the second is written.
        WriteOld(Old(c.file), {.switches = c.hasSwitches}, old.arg(q));
        // The switches are set back to 1, the opposite of the 0 in the old files, and the dates to
        // a different day. Copied and kept values can then be told apart, whatever the case before
        // left.
        ExecSql(b.book.dbPath(), QStringLiteral("UPDATE QLX_TB_CONF SET CNF_HAB_MRC_SIT = 1, "
                                                "CNF_HAB_ASS_SIT = 1, CNF_DT_ULT_ALT_HAB_MRC = "
                                                "'2024-01-15 10:00:00', CNF_DT_ULT_ALT_HAB_ASS = "
                                                "'2024-01-15 10:00:00' WHERE CNF_CODIGO = 3"));
        EXPECT_EQ(Run(), QStringLiteral("Ok"));
        // The third case, qlx_1100.db with switches, expects 44|0|0 and the dates of 2021. The
        // first expects 42|1|1 and the dates just set in the book.
        EXPECT_EQ(Conf(3, cols), QStringList{c.copied ? QStringLiteral("%1|0|0|2021-01-01 01:01:01|"
                                                                       "2021-02-02 02:02:02")
                                                            .arg(q)
                                                      : QStringLiteral("%1|1|1|2024-01-15 10:00:00|"
                                                                       "2024-01-15 10:00:00")
                                                            .arg(q)});
        EXPECT_FALSE(QFile::exists(Old(c.file)));
    }
    EXPECT_TRUE(b.notices.messages.isEmpty());
}

// A step that fails does not stop the others; the rows of a step posted before its failing row
// stay; the old file stays, unchanged, for the next start, which copies nothing twice.
TEST_F(CarryOverTest, FailedStepsAndTheNextStart)
{
    const QString old = Old(QStringLiteral("qlx_1010.db"));
    // Two steps are made to fail: the favorites table is missing, and one subject link points to a
    // subject that does not exist. That bad link stands third of four, so there are rows on both
    // sides of it.
    WriteOld(old, {.markUrlInd = false, .linkUrl = false, .switches = false, .favorites = false},
             QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração'), (2, 'Fé');"
                            "INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (184), (185);"
                            // Subject 99 is gone: the link cannot be posted.
                            "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (10, 1), (11, 2), (12, 99), "
                            "  (13, 1);"
                            "INSERT INTO QLX_TB_MARCADOR_ASSUNTO VALUES (184, 1), (185, 2);"
                            "INSERT INTO QLX_TB_CONF VALUES (3, 'USU', 0, 1, NULL, 42, NULL, 0, "
                            "  NULL);"));
    // The user made a subject 2 of their own in the new version before the old data came.
    ExecSql(b.book.dbPath(), QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (2, 'Esperança')"));
    // Taken after the old file is complete, to show later that a failed run wrote nothing into it.
    const QByteArray oldBefore = FileHash(old);

    const QString favorites =
        StepFailure(QStringLiteral("FAVORITOS"), QStringLiteral("no such table: QLX_TB_FAVORITOS"));
    const QString links = StepFailure(QStringLiteral("FAVORITOS/ASSUNTO"),
                                      QStringLiteral("FOREIGN KEY constraint failed"));
    // The run returns the last failure only. The messages hold both in the order of the steps, and
    // the single toast repeats the last one.
    EXPECT_EQ(Run(), links);
    EXPECT_EQ(b.notices.messages, (QStringList{favorites, links}));
    EXPECT_EQ(b.notices.toasts, QStringList{QStringLiteral("Falha: ") + links});
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_EQ(FileHash(old), oldBefore);

    // Reads the tables anew at each call, one string per table with the rows separated by spaces.
    // An empty table gives an empty string.
    const auto userData = [&] {
        return QStringList{
            Current(QStringLiteral("SELECT * FROM QLX_TB_ASSUNTO ORDER BY 1")).join(' '),
            Current(QStringLiteral("SELECT * FROM QLX_TB_FAVORITOS ORDER BY 1")).join(' '),
            Current(QStringLiteral("SELECT * FROM QLX_TB_MARCADOR_TEXTO ORDER BY 1")).join(' '),
            Current(QStringLiteral("SELECT * FROM QLX_TB_FAV_ASSUNTO ORDER BY 1")).join(' '),
            Current(QStringLiteral("SELECT * FROM QLX_TB_MARCADOR_ASSUNTO ORDER BY 1")).join(' '),
            Conf(3, QStringLiteral("CNF_Q")).join(' ')};
    };
    // Subject 2 keeps the user's own name, not the old 'Fé'. Links 10 and 11 were posted before
    // the failing 12, and 13 after it did not arrive. The marks, their links and the counter 42
    // came over although other steps failed.
    EXPECT_EQ(
        userData(),
        (QStringList{QStringLiteral("1|Oração 2|Esperança"), QString(),
                     QStringLiteral("184|NULL|NULL 185|NULL|NULL"), QStringLiteral("10|1 11|2"),
                     QStringLiteral("184|1|NULL|NULL 185|2|NULL|NULL"), QStringLiteral("42")}));

    // The next start, with the old file mended.
    b.notices.messages.clear();
    // Messages and toasts of the first run would otherwise be counted against the second.
    b.notices.toasts.clear();
    // Removes both causes of failure, the missing table and the link to subject 99, so that this
    // run can finish and delete the file.
    ExecSql(old, QStringLiteral("CREATE TABLE QLX_TB_FAVORITOS (NUM_CODIGO INTEGER);"
                                "INSERT INTO QLX_TB_FAVORITOS VALUES (10), (11);"
                                "DELETE FROM QLX_TB_FAV_ASSUNTO WHERE ASS_CODIGO = 99;"));
    EXPECT_EQ(Run(), QStringLiteral("Ok"));
    EXPECT_TRUE(b.notices.messages.isEmpty());
    EXPECT_TRUE(b.notices.toasts.isEmpty());
    EXPECT_FALSE(QFile::exists(old));
    // The rows from the first run appear once, not twice. New are the favorites 10 and 11 and the
    // link 13|1, which had been behind the failing row.
    EXPECT_EQ(userData(),
              (QStringList{
                  QStringLiteral("1|Oração 2|Esperança"), QStringLiteral("10 11"),
                  QStringLiteral("184|NULL|NULL 185|NULL|NULL"), QStringLiteral("10|1 11|2 13|1"),
                  QStringLiteral("184|1|NULL|NULL 185|2|NULL|NULL"), QStringLiteral("42")}));
}

// Rows no version of the program stores (markup for an address, an unknown kind, a number
// that is no number) stop their step as a failing row does: nothing of them reaches a page,
// the other steps run, and the older file stays as it was.
TEST_F(CarryOverTest, RowsTheProgramNeverStoresStopTheirStep)
{
    const QString old = Old(QStringLiteral("qlx_1101.db"));
    const QString key = QStringLiteral("000010000100003000000000000000000000000000184");
    // SQLite stores text that is no number in an INTEGER column as it is, so the old file can
    // really hold such a favorite. In the favorites and the marks a valid row comes first, to show
    // where the step stops.
    WriteOld(old, {},
             QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, '<b>x</b><img src=x>');"
                            "INSERT INTO QLX_TB_FAVORITOS VALUES (10), ('\"><img src=x>');"
                            "INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (184, '%1', 'G'), "
                            "  (185, '\"><img src=x onerror=alert(1)>', 'G');"
                            "INSERT INTO QLX_TB_MARCADOR_ASSUNTO VALUES (184, 1, '%1', 'X');")
                 .arg(key));
    const QByteArray oldBefore = FileHash(old);
    // The message quotes the refused value unchanged between quotation marks; the value itself
    // begins with one, hence the two in a row.
    const QString favorites =
        StepFailure(QStringLiteral("FAVORITOS"),
                    QStringLiteral("o número de parágrafo \"\"><img src=x>\" não é válido"));
    const QString marks = StepFailure(
        QStringLiteral("MARCADOR_TEXTO"),
        QStringLiteral("o endereço da leitura \"\"><img src=x onerror=alert(1)>\" não é válido"));
    Run();
    // Two messages and not three: the link's unknown kind 'X' does not stop its step.
    EXPECT_EQ(b.notices.messages, (QStringList{favorites, marks}));
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_EQ(FileHash(old), oldBefore);
    // The subject's name is text and comes over; the rows before a refused one come over too.
    EXPECT_EQ(Current(QStringLiteral("SELECT * FROM QLX_TB_ASSUNTO")),
              QStringList{QStringLiteral("1|<b>x</b><img src=x>")});
    EXPECT_EQ(Current(QStringLiteral("SELECT * FROM QLX_TB_FAVORITOS")),
              QStringList{QStringLiteral("10")});
    // Mark 184 was posted before the refused 185 and stays, with its address and kind complete.
    EXPECT_EQ(Current(QStringLiteral("SELECT NUM_CODIGO, MCT_URL, MCT_IND FROM "
                                     "QLX_TB_MARCADOR_TEXTO")),
              QStringList{QStringLiteral("184|") + key + QStringLiteral("|G")});
    // A link's kind is not carried over; its address is checked as text of a search.
    EXPECT_EQ(Current(QStringLiteral("SELECT NUM_CODIGO, ASS_CODIGO FROM "
                                     "QLX_TB_MARCADOR_ASSUNTO")),
              QStringList{QStringLiteral("184|1")});
}

TEST_F(CarryOverTest, EveryRowBeyondTheQueryCap)
{
    // 500 rows more than one query returns at most, so a copy that read the table with a single
    // capped query would come up short.
    const int n = Query::MaxRows + 500;
    // The recursive query numbers the rows from 1 to n and derives each address from its number,
    // so mark 7 has the address 'K7'.
    WriteOld(Old(QStringLiteral("qlx_1101.db")), {},
             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < %1) "
                            "INSERT INTO QLX_TB_MARCADOR_TEXTO SELECT i, 'K' || i, 'P' FROM n;")
                 .arg(n));
    EXPECT_EQ(Run(), QStringLiteral("Ok"));
    // Three counts that must all equal n: the rows, the distinct numbers, and the rows whose
    // address still fits their number. Together they rule out lost, doubled and mixed-up rows.
    EXPECT_EQ(
        Current(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NUM_CODIGO), "
                               "SUM(MCT_URL = 'K' || NUM_CODIGO) FROM QLX_TB_MARCADOR_TEXTO")),
        QStringList{QStringLiteral("%1|%1|%1").arg(n)});
}

// A file that is no database cannot be opened; an empty one has none of the tables. Either
// way the user is told, the book stays as it was, and the old file is left alone.
TEST_F(CarryOverTest, DamagedOlderFile)
{
    const QString old = Old(QStringLiteral("qlx.db"));
    const QByteArray bookBefore = FileHash(b.book.dbPath());

    struct Case {
        const char* what;
        QByteArray content;
        QStringList messages;
        QStringList toasts;
    };
    const QString cannotOpen =
        QStringLiteral("Não foi possível abrir banco de dados para backup da versão anterior.");
    QStringList missing;
    // Each entry is the step's name in the message and the table it reads, in the order the steps
    // run, because the messages are compared as an ordered list. The bar separates the two, since
    // some names contain a slash.
    const QStringList steps = {
        QStringLiteral("ASSUNTO|QLX_TB_ASSUNTO"),
        QStringLiteral("FAVORITOS|QLX_TB_FAVORITOS"),
        QStringLiteral("MARCADOR_TEXTO|QLX_TB_MARCADOR_TEXTO"),
        QStringLiteral("FAVORITOS/ASSUNTO|QLX_TB_FAV_ASSUNTO"),
        QStringLiteral("MARCA TEXTO/ASSUNTO|QLX_TB_MARCADOR_ASSUNTO"),
        QStringLiteral("CONFIGURAÇÃO|QLX_TB_CONF"),
    };
    for (const QString& s : steps)
        missing << StepFailure(s.section('|', 0, 0),
                               QStringLiteral("no such table: ") + s.section('|', 1, 1));
    // The garbage fails when the file is opened, so there is one message and no step runs. SQLite
    // takes a file of zero bytes for an empty database, so that one opens and all six steps fail,
    // each on its missing table; the toast shows the last.
    const Case cases[] = {
        {"garbage",
         QByteArray(4096, 'x'),
         {cannotOpen},
         {QStringLiteral("Não foi possível conectar ao banco de dados para backup da versão "
                         "anterior: file is not a database")}},
        {"empty", QByteArray(), missing, {QStringLiteral("Falha: ") + missing.last()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one fixture, so the notices of the first must go before the second is
        // compared.
        b.notices.messages.clear();
        b.notices.toasts.clear();
        QFile f(old);
        // The first case leaves its 4096 bytes in place, as the old file is not deleted.
        // Truncating is what makes the second file really empty.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        // Closing flushes the content, so the run finds the complete file.
        f.close();

        EXPECT_EQ(Run(), c.messages.last());
        EXPECT_EQ(b.notices.messages, c.messages);
        EXPECT_EQ(b.notices.toasts, c.toasts);
        EXPECT_EQ(FileHash(b.book.dbPath()), bookBefore);
        // Compared with the digest of the intended content, not of the file read earlier. For the
        // empty case this also shows that opening it as a database did not write anything into it.
        EXPECT_EQ(FileHash(old), QCryptographicHash::hash(c.content, QCryptographicHash::Sha1));
        // Both connections must be closed again after a failed run, whether it failed on opening
        // or in the steps.
        EXPECT_FALSE(b.cnx.FDCnx.IsOpen());
        EXPECT_FALSE(b.cnx.FDCnx_Vrs_Ant.IsOpen());
    }
}

} // namespace

// Tests of the demo-book generator: the file's schema and constraints, the shape of the full
// book, the index keys every reader page relies on, determinism, and the small book's rows.

#include "support/temp_book.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <memory>
#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace fidario::test
{
namespace
{

// A thin reader over the sqlite3 C API, so these tests do not depend on the program's own
// database layer.
class Sql
{
public:
    // Opens for reading and writing but without the create flag, so a missing file is a test
    // failure and not a new, empty database. SQLite can hand back a handle even when opening
    // fails, so it is closed here as well. The pointer is then cleared, which makes later Run
    // calls answer "not open".
    explicit Sql(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path.toStdString();
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    // Closing a null handle does nothing in SQLite, so this also holds after a failed open.
    ~Sql() { sqlite3_close(m_db); }
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    // Runs a statement; returns SQLite's error message, or an empty string on success.
    QString Run(const QString& sql, const QVariantList& binds = {},
                QVector<QStringList>* rows = nullptr) const
    {
        if (!m_db)
            return QStringLiteral("not open");
        // Just the first statement in the text is compiled, because no tail pointer is asked for.
        // Callers therefore pass one statement per call.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(m_db));
        // SQLite numbers its parameters from 1 while the list counts from 0, hence the i + 1
        // below.
        for (int i = 0; i < binds.size(); ++i) {
            // Three kinds of value are told apart: null, string, and everything else as a 64-bit
            // integer, so a fraction would lose its decimals. SQLITE_TRANSIENT makes SQLite copy
            // the text at once, which is needed because the UTF-8 bytes are a temporary that is
            // gone before the statement is stepped.
            const QVariant& v = binds[i];
            if (v.isNull())
                sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::QString)
                sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
        }
        int rc;
        // The statement is stepped to its end even when the caller wants no rows, so an error that
        // arises after the first row is still reported.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (!rows)
                continue;
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                // Values are all taken as text, so the number 184 comes back as "184". NULL gets a
                // marker of its own, which lets expected rows tell it apart from an empty string.
                row << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t))
                          : QStringLiteral("<NULL>"));
            }
            rows->append(row);
        }
        // The message is read before the statement is finalized, since it describes the latest
        // call on the connection and a further call may replace it.
        const QString err = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        return err;
    }

    // A failing statement is recorded as a test failure with its SQL, and the test goes on. The
    // result then holds whatever rows were read before the error, possibly none.
    QVector<QStringList> Rows(const QString& sql, const QVariantList& binds = {}) const
    {
        QVector<QStringList> rows;
        const QString err = Run(sql, binds, &rows);
        EXPECT_TRUE(err.isEmpty()) << err.toStdString() << " in: " << sql.toStdString();
        return rows;
    }

    // Keeps the first column of each row and drops the others; the order is the one the statement
    // gives.
    QStringList Column(const QString& sql, const QVariantList& binds = {}) const
    {
        QStringList out;
        for (const QStringList& r : Rows(sql, binds))
            out << r.value(0);
        return out;
    }

    // First column of the first row. No row gives an empty string, whereas a NULL gives the
    // "<NULL>" marker from Run.
    QString Value(const QString& sql, const QVariantList& binds = {}) const
    {
        return Column(sql, binds).value(0);
    }

    // Converts the text of the first value. An empty result, a NULL or a failed statement all turn
    // into 0, but a failed statement has by then been recorded as a failure in Rows, so a check
    // against 0 cannot hide it.
    qint64 Count(const QString& sql, const QVariantList& binds = {}) const
    {
        return Value(sql, binds).toLongLong();
    }

private:
    sqlite3* m_db = nullptr;
};

// Returns the generator's own exit code, or -1 when it did not start, crashed or ran for more than
// two minutes. Since -1 is not 0, a caller that expects success fails in those cases too.
int runGenerator(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(FIDARIO_DEMO_BOOK_EXE), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

// Every table and view the program reads, with the columns it reads.
const QVector<QPair<QString, QString>>& namedColumns()
{
    // Built on the first call and kept for the rest of the run. Each pair is a table or view name
    // and a ready-made column list that can be put straight into a SELECT.
    static const QVector<QPair<QString, QString>> tables = {
        {QStringLiteral("QLX_VW_DADOS"),
         QStringLiteral("NUM_CODIGO, NUM_DESCRICAO, NUM_DESC_TEXTO, NUM_INTRODUCAO, "
                        "NUM_RESUMINDO, PAR_CODIGO, PAR_DESCRICAO, PAR_DESC_TEXTO, SEC_CODIGO, "
                        "SEC_DESCRICAO, SEC_DESC_TEXTO, CAP_CODIGO, CAP_DESCRICAO, "
                        "CAP_DESC_TEXTO, ART_CODIGO, ART_DESCRICAO, ART_DESC_TEXTO, PRG_CODIGO, "
                        "PRG_DESCRICAO, PRG_DESC_TEXTO, TOP_CODIGO, TOP_DESCRICAO, "
                        "TOP_DESC_TEXTO, TIT_CODIGO, TIT_DESCRICAO, TIT_DESC_TEXTO")},
        {QStringLiteral("QLX_TB_NUMERO"),
         QStringLiteral("NUM_CODIGO, NUM_DESCRICAO, NUM_DESC_TEXTO, PAR_CODIGO, SEC_CODIGO, "
                        "CAP_CODIGO, ART_CODIGO, PRG_CODIGO, TOP_CODIGO")},
        {QStringLiteral("QLX_TB_NOTAS"),
         QStringLiteral("PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, NOT_CODIGO, NOT_DESCRICAO, "
                        "NOT_DESC_TEXTO")},
        {QStringLiteral("QLX_TB_TEMA"), QStringLiteral("TEM_CODIGO, TEM_DESCRICAO")},
        {QStringLiteral("QLX_TB_SUBTEMA"),
         QStringLiteral("TEM_CODIGO, STE_CODIGO, STE_DESCRICAO, STE_CODIGO_PAI")},
        {QStringLiteral("QLX_TB_SUBTEMA_NUMERO"),
         QStringLiteral("TEM_CODIGO, STE_CODIGO, NUM_CODIGO")},
        {QStringLiteral("QLX_VW_TEMA_SUBTEMA"),
         QStringLiteral("TEM_CODIGO, STE_CODIGO, TEM_DESCRICAO, STE_DESCRICAO")},
        {QStringLiteral("QLX_VW_IND_LITURGICO"),
         QStringLiteral("ANO_CODIGO, ANO_DESCRICAO, TMP_CODIGO, TMP_DESCRICAO, DIA_CODIGO, "
                        "DIA_DESCRICAO, NUM_CODIGO")},
        {QStringLiteral("QLX_TB_FAVORITOS"), QStringLiteral("NUM_CODIGO")},
        {QStringLiteral("QLX_TB_MARCADOR_TEXTO"), QStringLiteral("NUM_CODIGO, MCT_URL, MCT_IND")},
        {QStringLiteral("QLX_TB_ASSUNTO"), QStringLiteral("ASS_CODIGO, ASS_DESCRICAO")},
        {QStringLiteral("QLX_TB_FAV_ASSUNTO"), QStringLiteral("NUM_CODIGO, ASS_CODIGO")},
        {QStringLiteral("QLX_TB_MARCADOR_ASSUNTO"),
         QStringLiteral("NUM_CODIGO, ASS_CODIGO, MCT_URL, MCT_IND")},
        {QStringLiteral("QLX_TB_CONF"),
         QStringLiteral(
             "CNF_CODIGO, CNF_TIPO, CNF_INSTAL, CNF_VERSAO, CNF_DT_ULT_ALT_VERSAO, CNF_Q, "
             "CNF_DT_ULT_ALT_Q, CNF_COMP_WA, CNF_COMP_MAIL, CNF_COMP_TWI, CNF_COMP_FB, "
             "CNF_COMP_IG, CNF_COMP_SMS, CNF_COMP_APP_WA, CNF_COMP_APP_MAIL, CNF_COMP_APP_TWI, "
             "CNF_COMP_APP_FB, CNF_COMP_APP_IG, CNF_COMP_APP_SMS, CNF_ACESSO_QWA, "
             "CNF_ACESSO_QWB, CNF_CRIA_BKP, CNF_REST_BKP, CNF_DT_ULT_ALT_COMP_WA, "
             "CNF_DT_ULT_ALT_COMP_MAIL, CNF_DT_ULT_ALT_COMP_TWI, CNF_DT_ULT_ALT_COMP_FB, "
             "CNF_DT_ULT_ALT_COMP_IG, CNF_DT_ULT_ALT_COMP_SMS, CNF_DT_ULT_ALT_COMP_APP_WA, "
             "CNF_DT_ULT_ALT_COMP_APP_MAIL, CNF_DT_ULT_ALT_COMP_APP_TWI, "
             "CNF_DT_ULT_ALT_COMP_APP_FB, CNF_DT_ULT_ALT_COMP_APP_IG, "
             "CNF_DT_ULT_ALT_COMP_APP_SMS, CNF_DT_ULT_ALT_ACESSO_QWA, "
             "CNF_DT_ULT_ALT_ACESSO_QWB, CNF_DT_ULT_ALT_CRIA_BKP, CNF_DT_ULT_ALT_REST_BKP, "
             "CNF_HAB_MRC_SIT, CNF_HAB_ASS_SIT, CNF_DT_ULT_ALT_HAB_MRC, "
             "CNF_DT_ULT_ALT_HAB_ASS")},
    };
    return tables;
}

// Reads a 40-character general entry key the way the content page does: PAR is always a
// condition ("00000" is the prologue), "00000" elsewhere adds none, "0000Z" means code 0,
// "0000I" in the topic group selects the introduction of the part.
QString keyCondition(const QString& key, QVariantList& binds)
{
    // The order is that of the groups in the key: group g covers the five characters from g * 5
    // and belongs to columns[g]. The key 00001 00001 00003 00002 00000 00003 00184 00000, written
    // without spaces, thus asks for part 1, section 1, chapter 3, article 2, topic 3 and paragraph
    // 184, with no condition on PRG_CODIGO or TIT_CODIGO.
    static const char* const columns[] = {"PAR_CODIGO", "SEC_CODIGO", "CAP_CODIGO", "ART_CODIGO",
                                          "PRG_CODIGO", "TOP_CODIGO", "NUM_CODIGO", "TIT_CODIGO"};
    EXPECT_EQ(key.size(), 40) << key.toStdString();
    const QString par = key.mid(0, 5);
    QString where = QStringLiteral("D.PAR_CODIGO = ?");
    // The values are appended in the same order as the question marks in the text; a condition
    // added to one must be added to the other at the same place.
    binds << par.toInt();
    // Starts at 1 because the part, group 0, already has its condition.
    for (int g = 1; g < 8; ++g) {
        // Upper-casing lets "0000i" and "0000I" count as the same marker.
        const QString field = key.mid(g * 5, 5).toUpper();
        if (field == QLatin1String("00000"))
            continue;
        // Only the sixth group, the topic, can hold the introduction marker. It filters on the
        // flag and not on a topic code, and it states the part a second time, so the part number
        // is bound twice.
        if (g == 5 && field == QLatin1String("0000I")) {
            where += QStringLiteral(" AND D.PAR_CODIGO = ? AND D.NUM_INTRODUCAO = 'S'");
            binds << par.toInt();
            continue;
        }
        where += QStringLiteral(" AND D.") + QLatin1String(columns[g]) + QStringLiteral(" = ?");
        // A zero has to be asked for with the Z marker: "0000Z" in the fifth group gives
        // PRG_CODIGO = 0, while "00000" there would leave the column free and let rows of any
        // paragraph group through.
        binds << (field == QLatin1String("0000Z") ? 0 : field.toInt());
    }
    return where;
}

// Returns the numbers of the selected paragraphs as text, in ascending order, or an empty list
// when the key selects nothing. Rows with a NULL NUM_DESCRICAO are left out.
QStringList paragraphsOfKey(const Sql& db, const QString& key)
{
    QVariantList binds;
    // keyCondition fills binds as it builds the text, so it has to run before the query is put
    // together.
    const QString where = keyCondition(key, binds);
    return db.Column(QStringLiteral("SELECT D.NUM_CODIGO FROM QLX_VW_DADOS D WHERE ") + where +
                         QStringLiteral(" AND D.NUM_DESCRICAO IS NOT NULL ORDER BY D.NUM_CODIGO"),
                     binds);
}

// The twenty entries of the brief index and the five fixed entries of the general index.
const QStringList& fixedKeys()
{
    static const QStringList keys = {
        QStringLiteral("0000000000000000000000000000000000000000"),
        QStringLiteral("0000100000000000000000000000000000000000"),
        QStringLiteral("0000100001000010000000000000000000000000"),
        QStringLiteral("0000100001000020000000000000000000000000"),
        QStringLiteral("000010000100003000000000Z000000000000000"),
        QStringLiteral("0000100002000010000000000000000000000000"),
        QStringLiteral("0000100002000020000000000000000000000000"),
        QStringLiteral("0000100002000030000000000000000000000000"),
        QStringLiteral("0000200000000000000000000000000000000000"),
        QStringLiteral("0000200002000010000000000000000000000000"),
        QStringLiteral("0000200002000020000000000000000000000000"),
        QStringLiteral("0000200002000030000000000000000000000000"),
        QStringLiteral("0000200002000040000000000000000000000000"),
        QStringLiteral("0000300000000000000000000000000000000000"),
        QStringLiteral("0000300001000010000000000000000000000000"),
        QStringLiteral("0000300001000020000000000000000000000000"),
        QStringLiteral("0000300001000030000000000000000000000000"),
        QStringLiteral("0000300002000000000000000000000000000000"),
        QStringLiteral("0000400000000000000000000000000000000000"),
        QStringLiteral("0000400002000000000000000000000000000000"),
        QStringLiteral("0000300001000030000300000000030205100000"),
        QStringLiteral("0000100001000030000200000000030018400000"),
        QStringLiteral("0000400001000000000000000000000255800000"),
        QStringLiteral("0000400000000000000000000000000000000350"),
        QStringLiteral("0000400002000000000300000000070000000377"),
    };
    // The table is shared by reference, so callers loop over it without copying it.
    return keys;
}

// Footnote references as the note linker finds them: "(" + 1 or 2 digits + ")", or "(" + 3
// digits not followed by a fourth; four digits are a paragraph reference.
QVector<int> noteReferences(const QString& text, QVector<int>* digitCounts = nullptr)
{
    QVector<int> refs;
    // The search goes on one character after the last parenthesis and not after its digits, so a
    // second parenthesis close behind the first is still found.
    for (qsizetype c = text.indexOf(QLatin1Char('(')); c >= 0;
         c = text.indexOf(QLatin1Char('('), c + 1)) {
        int digits = 0;
        // Counting stops at four, which is enough to tell a note from a paragraph reference:
        // "(1691)" counts four digits and is refused below. The size check keeps the scan inside a
        // text that ends in the middle of a number.
        while (digits < 4 && c + 1 + digits < text.size() && text[c + 1 + digits].isDigit())
            ++digits;
        // At the end of the text this is a null character, which is no closing parenthesis, so a
        // text ending in "(12" gives no reference.
        const QChar after = c + 1 + digits < text.size() ? text[c + 1 + digits] : QChar();
        // One or two digits need the closing parenthesis right behind them: "(12)" counts and
        // "(12a)" does not. Three digits count whatever follows, because a fourth digit would have
        // made the count 4.
        const bool note = (digits == 1 || digits == 2) ? after == QLatin1Char(')') : digits == 3;
        if (!note)
            continue;
        refs << text.mid(c + 1, digits).toInt();
        // The lengths are appended and the list is never cleared here, so one list can collect
        // them over many paragraphs.
        if (digitCounts)
            digitCounts->append(digits);
    }
    return refs;
}

// Every table's rows in a fixed order, with the schema: equal dumps mean equal content.
QString dump(const QString& path)
{
    Sql db(path);
    QString out;
    // Objects without SQL text, such as the indexes SQLite makes by itself for UNIQUE columns, are
    // skipped. The remaining definitions come in name order, so the order in which they were
    // created does not show in the dump.
    for (const QStringList& t : db.Rows(QStringLiteral(
             "SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name"))) {
        out += t.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
    for (const QString& table : db.Column(
             QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        // A table name cannot be a bound parameter, so it is put into the text between double
        // quotes. Ordering by rowid gives a fixed sequence, but it also means that equal rows
        // stored in another sequence make a different dump.
        for (const QStringList& r :
             db.Rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
            out += table + QLatin1Char(':') + r.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
    return out;
}

// Holds one full and one small book for all the tests of the suite, so that each is made once. The
// tests only read these two; a test that inserts or deletes makes its own TempBook, since a change
// here would show in the tests that run after it.
class DemoBook : public ::testing::Test
{
protected:
    // Both books are created before either is checked. A failed check means the generator or the
    // copying failed, so the cause lies outside the tests below.
    static void SetUpTestSuite()
    {
        s_full = std::make_unique<TempBook>(TempBook::Full);
        s_small = std::make_unique<TempBook>(TempBook::Small);
        ASSERT_TRUE(s_full->ok());
        ASSERT_TRUE(s_small->ok());
    }
    // Drops the books after the last test of the suite, which also removes their temporary
    // folders, instead of leaving that to the end of the program.
    static void TearDownTestSuite()
    {
        s_full.reset();
        s_small.reset();
    }

    static std::unique_ptr<TempBook> s_full;
    static std::unique_ptr<TempBook> s_small;
};

// Static members need a definition outside the class; both stay empty until SetUpTestSuite fills
// them.
std::unique_ptr<TempBook> DemoBook::s_full;
std::unique_ptr<TempBook> DemoBook::s_small;

// ---------------------------------------------------------------------------------------
// Command line and file handling.

TEST(DemoBookCli, ReplacesAnExistingFileAndLeavesNoTemporary)
{
    // The output name is taken beforehand by a file that is no database, so the generator has to
    // replace it and cannot open it and add to it.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("book.db"));
    {
        // The inner scope closes the file, so its bytes are written out before the generator
        // starts.
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    ASSERT_EQ(runGenerator({QStringLiteral("--small"), out}), 0);
    Sql db(out);
    // The small book has 24 paragraphs, the same number as the list in
    // SmallBookHasExactlyItsStatedRows.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM QLX_TB_NUMERO")), 24);
    // An exact listing, so a leftover temporary file or a journal beside the book would fail the
    // test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("book.db")});
}

TEST(DemoBookCli, RefusesBadArgumentsWithoutWriting)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("book.db"));
    // In order: no arguments at all, a seed that is no number, a seed option without its value, an
    // unknown option, and two output files.
    const QVector<QStringList> cases = {
        {},
        {QStringLiteral("--seed"), QStringLiteral("abc"), out},
        {QStringLiteral("--seed")},
        {QStringLiteral("--bogus"), out},
        {out, dir.filePath(QStringLiteral("second.db"))},
    };
    // The cases share one folder that must still be empty after each of them, so a file left by
    // one case also fails those that follow.
    for (const QStringList& args : cases) {
        EXPECT_NE(runGenerator(args), 0) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
}

TEST(DemoBookCli, FailedRunKeepsThePreviousBook)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("book.db"));
    // A good book comes first, because the point is what a later failed run does to it.
    ASSERT_EQ(runGenerator({QStringLiteral("--small"), out}), 0);
    const QString before = dump(out);
    // A directory where the temporary file should go makes the write fail.
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral(".tmp/blocker")));
    // The obstacle is a directory that is itself not empty, so it can be neither opened as a file
    // nor removed like one.
    EXPECT_NE(runGenerator({QStringLiteral("--small"), out}), 0);
    // Compares schema and rows and not the file's bytes, so it shows that the earlier content is
    // still there and can be read.
    EXPECT_EQ(dump(out), before);
}

// Builds three full books and two small ones, which makes this one of the slower tests. It pins
// that the seed alone decides the full book's content and has no effect on the small one.
TEST(DemoBookCli, SameSeedSameBookOtherSeedOtherBook)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.db"));
    const QString b = dir.filePath(QStringLiteral("b.db"));
    const QString c = dir.filePath(QStringLiteral("c.db"));
    // Without --small the generator writes the full book. The first two runs share seed 7 and
    // differ only in the output name, so any trace of the file name, or of the time a run began,
    // in a stored value would show as a difference.
    ASSERT_EQ(runGenerator({QStringLiteral("--seed"), QStringLiteral("7"), a}), 0);
    ASSERT_EQ(runGenerator({QStringLiteral("--seed"), QStringLiteral("7"), b}), 0);
    ASSERT_EQ(runGenerator({QStringLiteral("--seed"), QStringLiteral("8"), c}), 0);
    const QString dumpA = dump(a);
    // A floor on the length, so two dumps that are equal because both are empty or nearly so
    // cannot pass.
    EXPECT_GT(dumpA.size(), 1000000);
    EXPECT_EQ(dumpA, dump(b));
    // Guards against a generator that accepts the option and then ignores it.
    EXPECT_NE(dumpA, dump(c));

    const QString s1 = dir.filePath(QStringLiteral("s1.db"));
    const QString s2 = dir.filePath(QStringLiteral("s2.db"));
    ASSERT_EQ(runGenerator({QStringLiteral("--small"), s1}), 0);
    ASSERT_EQ(runGenerator(
                  {QStringLiteral("--small"), QStringLiteral("--seed"), QStringLiteral("99"), s2}),
              0);
    // The first small book uses the default seed and the second uses 99. Equal dumps show that the
    // small book's rows are fixed, which the tests that name its paragraphs depend on.
    EXPECT_EQ(dump(s1), dump(s2));
}

// ---------------------------------------------------------------------------------------
// Schema, configuration and constraints (the same code writes both books).

TEST_F(DemoBook, OffersEveryNamedTableViewAndColumn)
{
    // Both books are checked, as a column that only one of them had would break whichever tests
    // use the other.
    for (TempBook* book : {s_full.get(), s_small.get()}) {
        Sql db(book->dbPath());
        for (const auto& [table, columns] : namedColumns()) {
            // LIMIT 0 returns no rows: SQLite still has to resolve each name when it compiles the
            // statement, so a missing table, view or column is reported by name without any data
            // being read.
            const QString err =
                db.Run(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(columns, table));
            EXPECT_TRUE(err.isEmpty()) << table.toStdString() << ": " << err.toStdString();
        }
        // The value 1 is SQLite's full mode, in which pages freed by deletions are given back and
        // the file shrinks when a transaction commits.
        EXPECT_EQ(db.Value(QStringLiteral("PRAGMA auto_vacuum")), QStringLiteral("1"));
    }
}

TEST_F(DemoBook, ConfigurationRowThreeStartsCleanWithSwitchesOn)
{
    Sql db(s_full->dbPath());
    // Exactly three rows must exist, although only the third is looked at in detail below.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT CNF_CODIGO FROM QLX_TB_CONF ORDER BY 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    QVector<QStringList> rows;
    // Uses the C API directly because the checks go by column name, and the Sql class hands back
    // values without their names.
    sqlite3* raw = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(s_full->dbPath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(raw, "SELECT * FROM QLX_TB_CONF WHERE CNF_CODIGO = 3", -1, &st, nullptr),
        SQLITE_OK);
    // One step is enough, as only one row is wanted; having no row with code 3 ends the test here.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Counts the columns that took the zero branch, so the loop cannot pass simply because the
    // names stopped matching.
    int counters = 0;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st, c));
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        // A NULL becomes an empty string, which fails in each of the branches below: it is no
        // date, not "1", not "0", and empty where the version has to be filled in.
        const QString value = text ? QString::fromUtf8(text) : QString();
        // This branch has to come first. A name such as CNF_DT_ULT_ALT_CRIA_BKP holds a date but
        // also ends in "_BKP", so the zero check further down would take it for a switch or
        // counter.
        if (name.startsWith(QLatin1String("CNF_DT_"))) {
            EXPECT_TRUE(
                QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
                << name.toStdString() << " = " << value.toStdString();
        } else if (name.startsWith(QLatin1String("CNF_HAB_"))) {
            // The two CNF_HAB_ columns are the switches that start turned on; the other flags
            // start at 0.
            EXPECT_EQ(value, QStringLiteral("1")) << name.toStdString();
        } else if (name == QLatin1String("CNF_Q") || name.startsWith(QLatin1String("CNF_COMP_")) ||
                   name.startsWith(QLatin1String("CNF_ACESSO_")) ||
                   name.endsWith(QLatin1String("_BKP"))) {
            EXPECT_EQ(value, QStringLiteral("0")) << name.toStdString();
            ++counters;
        } else if (name == QLatin1String("CNF_VERSAO")) {
            EXPECT_FALSE(value.isEmpty());
        }
    }
    // The sum is CNF_Q, six CNF_COMP_ columns, six CNF_COMP_APP_ columns, two CNF_ACESSO_ columns
    // and two ending in _BKP: 1 + 6 + 6 + 2 + 2 = 17. A column added to one of these groups
    // changes the number.
    EXPECT_EQ(counters, 17);
    // The statement is finalized before the connection is closed, because SQLite refuses to close
    // one that still has open statements.
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST_F(DemoBook, UserTablesRefuseRepeatsWithUniqueErrors)
{
    // A private copy, because this test writes; the shared books have to keep their user tables
    // empty.
    TempBook book(TempBook::Small);
    ASSERT_TRUE(book.ok());
    Sql db(book.dbPath());
    // The subject with code 1 has to exist before the rows that link to it, so that they are valid
    // whether or not foreign keys are enforced.
    ASSERT_EQ(db.Run(QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração')")), QString());

    // One user table per case. The same row goes in twice and must be refused the second time,
    // then a near copy must be accepted.
    struct Case {
        const char* name;
        QString insert;
        QVariantList row;
        QVariantList variant; // differs in one column: must be accepted
    };
    // The variants show which columns belong to the unique key: for a mark the kind in MCT_IND
    // (the same place as "G" and as "I"), for a favorite subject the paragraph, and for a mark
    // subject the text in MCT_URL. A key with too few columns would refuse the variant, and one
    // with too many would let the repeat through.
    const QVector<Case> cases = {
        {"favorite",
         QStringLiteral("INSERT INTO QLX_TB_FAVORITOS (NUM_CODIGO) VALUES (?)"),
         {184},
         {185}},
        {"mark",
         QStringLiteral(
             "INSERT INTO QLX_TB_MARCADOR_TEXTO (NUM_CODIGO, MCT_URL, MCT_IND) VALUES (?, ?, ?)"),
         {184, QStringLiteral("000010000100003000020000000003001840000000184"),
          QStringLiteral("G")},
         {184, QStringLiteral("000010000100003000020000000003001840000000184"),
          QStringLiteral("I")}},
        {"favorite subject",
         QStringLiteral("INSERT INTO QLX_TB_FAV_ASSUNTO (NUM_CODIGO, ASS_CODIGO) VALUES (?, ?)"),
         {184, 1},
         {27, 1}},
        {"mark subject",
         QStringLiteral("INSERT INTO QLX_TB_MARCADOR_ASSUNTO (NUM_CODIGO, ASS_CODIGO, MCT_URL, "
                        "MCT_IND) VALUES (?, ?, ?, ?)"),
         {184, 1, QStringLiteral("JESUS"), QStringLiteral("P")},
         {184, 1, QStringLiteral("CORAÇÃO"), QStringLiteral("P")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db.Run(c.insert, c.row), QString()) << c.name;
        // The same statement and values as the line above, so the outcome differs only because the
        // row is already there.
        const QString err = db.Run(c.insert, c.row);
        // Looks for the word in SQLite's message, so a refusal for another reason, such as a NOT
        // NULL or foreign key rule, does not count.
        EXPECT_TRUE(err.contains(QLatin1String("UNIQUE"))) << c.name << ": " << err.toStdString();
        // Run last, while the original row is still in the table, as it would prove nothing in an
        // empty one.
        EXPECT_EQ(db.Run(c.insert, c.variant), QString()) << c.name;
    }
}

TEST_F(DemoBook, UsedSubjectCannotBeDeletedWhileForeignKeysAreOn)
{
    // Deletes and inserts, so it works on its own book.
    TempBook book(TempBook::Small);
    ASSERT_TRUE(book.ok());
    Sql db(book.dbPath());
    ASSERT_EQ(db.Run(QStringLiteral("PRAGMA foreign_keys = ON")), QString());
    ASSERT_EQ(db.Run(QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'A'), (2, 'B'), "
                                    "(3, 'C')")),
              QString());
    // Each subject stands for one situation: 1 is linked from a favorite, 2 from a mark, and 3
    // from nothing. That way both link tables are shown to protect their subject.
    ASSERT_EQ(db.Run(QStringLiteral("INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (184, 1)")), QString());
    ASSERT_EQ(db.Run(QStringLiteral(
                  "INSERT INTO QLX_TB_MARCADOR_ASSUNTO VALUES (2336, 2, 'JESUS', 'P')")),
              QString());

    for (int used : {1, 2}) {
        // The message has to name the foreign key, which rules out a failure caused by a mistake
        // in the statement itself.
        const QString err =
            db.Run(QStringLiteral("DELETE FROM QLX_TB_ASSUNTO WHERE ASS_CODIGO = ?"), {used});
        EXPECT_TRUE(err.contains(QLatin1String("FOREIGN KEY"))) << used << err.toStdString();
    }
    // All three subjects are still there, so the two refused deletions removed nothing.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM QLX_TB_ASSUNTO")), 3);
    // The counterpart: with enforcement on, a subject without links can still be deleted.
    EXPECT_EQ(db.Run(QStringLiteral("DELETE FROM QLX_TB_ASSUNTO WHERE ASS_CODIGO = 3")), QString());
    // No cascade either way: the links stay, and a link to no subject is refused.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM QLX_TB_FAV_ASSUNTO")), 1);
    // Subject 9 was never inserted, so the link has no parent row.
    EXPECT_TRUE(db.Run(QStringLiteral("INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (27, 9)"))
                    .contains(QLatin1String("FOREIGN KEY")));
}

// ---------------------------------------------------------------------------------------
// Keys the reader pages use.

TEST_F(DemoBook, EveryFixedIndexKeySelectsParagraphsInBothBooks)
{
    // The small book has to answer the same keys as the full one, so that tests of the reader
    // pages can use either.
    for (TempBook* book : {s_full.get(), s_small.get()}) {
        Sql db(book->dbPath());
        for (const QString& key : fixedKeys())
            EXPECT_FALSE(paragraphsOfKey(db, key).isEmpty()) << key.toStdString();

        // Beyond selecting something, the three keys that carry a paragraph number must select
        // that paragraph alone. The place in the hierarchy and the number are both conditions, so
        // a paragraph filed under another article or topic gives an empty list.
        EXPECT_EQ(paragraphsOfKey(db, QStringLiteral("0000100001000030000200000000030018400000")),
                  QStringList{QStringLiteral("184")});
        EXPECT_EQ(paragraphsOfKey(db, QStringLiteral("0000300001000030000300000000030205100000")),
                  QStringList{QStringLiteral("2051")});
        EXPECT_EQ(paragraphsOfKey(db, QStringLiteral("0000400001000000000000000000000255800000")),
                  QStringList{QStringLiteral("2558")});
        // Looks up by hand the place that the last fixed key names: part 4, section 2, article 3,
        // topic 7, title 377. There is no chapter condition, as the key leaves that group at zero.
        EXPECT_EQ(db.Value(QStringLiteral(
                      "SELECT TIT_DESCRICAO FROM QLX_VW_DADOS WHERE PAR_CODIGO = 4 AND "
                      "SEC_CODIGO = 2 AND ART_CODIGO = 3 AND TOP_CODIGO = 7 AND TIT_CODIGO = 377")),
                  QStringLiteral("A Doxologia Final"));

        // "0000Z" keeps the brief entry "1.3" to the rows outside paragraph groups.
        const QStringList chapter =
            paragraphsOfKey(db, QStringLiteral("0000100001000030000000000000000000000000"));
        // The two keys differ only in the fifth group, where the second asks for PRG_CODIGO = 0.
        // Equal lists therefore mean that part 1, section 1, chapter 3 has no paragraph inside a
        // group, so the shorter entry loses nothing.
        EXPECT_EQ(paragraphsOfKey(db, QStringLiteral("000010000100003000000000Z000000000000000")),
                  chapter);
        // A known member, so that the comparison above is not one between two wrong lists.
        EXPECT_TRUE(chapter.contains(QStringLiteral("184")));

        // The introduction key of a part selects its introduction, and only parts 2 and 3
        // have one.
        for (int par = 1; par <= 4; ++par) {
            // Five digits for the part, twenty zeros for the four groups from section to
            // PRG_CODIGO, the marker in the topic group and ten zeros for the last two groups: 5 +
            // 20 + 5 + 10 = 40. The marker is in lower case here, so the upper-casing in
            // keyCondition is exercised as well.
            const QString key = QString::number(par).rightJustified(5, QLatin1Char('0')) +
                                QStringLiteral("00000000000000000000") + QStringLiteral("0000i") +
                                QStringLiteral("0000000000");
            const QStringList intro = paragraphsOfKey(db, key);
            // Both sides are truth values: parts 1 and 4 must come out empty, parts 2 and 3 must
            // not.
            EXPECT_EQ(intro.isEmpty(), par == 1 || par == 4) << par;
            // The count is taken from the flag directly, so the key can neither miss a flagged
            // paragraph nor bring in another.
            EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM QLX_VW_DADOS WHERE "
                                              "NUM_INTRODUCAO = 'S' AND PAR_CODIGO = ?"),
                               {par}),
                      intro.size());
        }
        // Introductions stand directly under their part, before any section, so a flagged row with
        // a section code is as wrong as one in another part.
        EXPECT_EQ(db.Count(QStringLiteral(
                      "SELECT COUNT(*) FROM QLX_VW_DADOS WHERE NUM_INTRODUCAO = 'S' AND "
                      "(SEC_CODIGO <> 0 OR PAR_CODIGO NOT IN (2, 3))")),
                  0);
    }
}

TEST_F(DemoBook, FixedGeneralIndexEntriesHaveTheirRows)
{
    for (TempBook* book : {s_full.get(), s_small.get()}) {
        Sql db(book->dbPath());
        // Each row gives the codes for part, section, chapter, article, PRG_CODIGO and topic, in
        // the order of the query. In the small book they are the places of paragraphs 2052, 184,
        // 2558 and 2566.
        const int rows[][6] = {
            {3, 1, 4, 0, 0, 0}, {1, 1, 3, 2, 0, 3}, {4, 1, 0, 0, 0, 0}, {4, 1, 1, 0, 0, 0}};
        for (const auto& r : rows) {
            // Unlike a key, this query states the zeros too: {4, 1, 0, 0, 0, 0} needs a paragraph
            // that lies directly in section 1 of part 4, and one in a chapter of that section does
            // not count.
            EXPECT_GT(db.Count(QStringLiteral(
                                   "SELECT COUNT(*) FROM QLX_VW_DADOS WHERE PAR_CODIGO = ? AND "
                                   "SEC_CODIGO = ? AND CAP_CODIGO = ? AND ART_CODIGO = ? AND "
                                   "PRG_CODIGO = ? AND TOP_CODIGO = ?"),
                               {r[0], r[1], r[2], r[3], r[4], r[5]}),
                      0)
                << r[0] << r[1] << r[2] << r[3] << r[4] << r[5];
        }
        // The prologue lists its topics.
        EXPECT_GT(db.Count(QStringLiteral(
                      "SELECT COUNT(*) FROM QLX_VW_DADOS WHERE PAR_CODIGO = 0 AND SEC_CODIGO = "
                      "0 AND CAP_CODIGO = 0 AND ART_CODIGO = 0 AND PRG_CODIGO = 0 AND "
                      "TOP_CODIGO <> 0")),
                  0);
    }
}

TEST_F(DemoBook, ParagraphOfTheSearchTipsHoldsTheExampleWordsInOrder)
{
    for (TempBook* book : {s_full.get(), s_small.get()}) {
        Sql db(book->dbPath());
        // Searches the plain text, where no markup can stand between the words of the phrase.
        const QString text = db.Value(
            QStringLiteral("SELECT NUM_DESC_TEXTO FROM QLX_VW_DADOS WHERE NUM_CODIGO = 2336"));
        // Each search starts where the one before it matched, which is what makes this a test of
        // order. In the small book "Jesus" is at 0 and the phrase at 19.
        const qsizetype jesus = text.indexOf(QStringLiteral("Jesus"));
        const qsizetype plan = text.indexOf(QStringLiteral("desígnio de Deus"), jesus);
        const qsizetype heart = text.indexOf(QStringLiteral("coração"), plan);
        // A word that is not found gives -1. Each position must be greater than the one before it
        // and the first at least 0, so a miss at any of the three places fails the check.
        EXPECT_TRUE(jesus >= 0 && plan > jesus && heart > plan) << text.toStdString();

        // The spellings the search tips compare with Brazilian ones occur in the text.
        for (const char* word : {"Baptismo", "Acção", "Matrimónio", "Direcção", "Acto", "Secção"})
            EXPECT_GT(db.Count(QStringLiteral("SELECT COUNT(*) FROM QLX_TB_NUMERO WHERE "
                                              "NUM_DESC_TEXTO LIKE ?"),
                               {QString(QStringLiteral("%") + QString::fromUtf8(word) +
                                        QStringLiteral("%"))}),
                      0)
                << word;
    }
}

// ---------------------------------------------------------------------------------------
// Shape of the full book.

TEST_F(DemoBook, FullBookHasTheNumberedParagraphsOfTheRealOne)
{
    Sql db(s_full->dbPath());
    // The four numbers are checked together: 2865 rows with 2865 different numbers, the lowest 1
    // and the highest 2865, leave no room for a gap or a repeat.
    EXPECT_EQ(
        db.Rows(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NUM_CODIGO), MIN(NUM_CODIGO), "
                               "MAX(NUM_CODIGO) FROM QLX_VW_DADOS"))
            .value(0),
        (QStringList{QStringLiteral("2865"), QStringLiteral("2865"), QStringLiteral("1"),
                     QStringLiteral("2865")}));
    // The ranges join up, each part starting one after the end of the last (25 then 26, 1065 then
    // 1066). Together with the counts above this fixes the part of each paragraph.
    EXPECT_EQ(db.Rows(QStringLiteral("SELECT PAR_CODIGO, MIN(NUM_CODIGO), MAX(NUM_CODIGO) FROM "
                                     "QLX_TB_NUMERO GROUP BY PAR_CODIGO ORDER BY 1")),
              (QVector<QStringList>{{"0", "1", "25"},
                                    {"1", "26", "1065"},
                                    {"2", "1066", "1690"},
                                    {"3", "1691", "2557"},
                                    {"4", "2558", "2865"}}));

    // Reads the rich and the plain text of each paragraph side by side: the number belongs to the
    // first only.
    for (const QStringList& r : db.Rows(QStringLiteral(
             "SELECT NUM_CODIGO, NUM_DESCRICAO, NUM_DESC_TEXTO FROM QLX_VW_DADOS"))) {
        // An assertion and not an expectation, so a mistake in the text format stops at the first
        // bad paragraph instead of printing thousands of messages.
        ASSERT_TRUE(r[1].startsWith(QStringLiteral("<p><b>") + r[0] + QStringLiteral(".</b>")))
            << r[1].toStdString();
        // The plain text is what searches run on, so neither a tag nor the leading number may be
        // in it. For paragraph 27 it must not begin with "27.".
        ASSERT_FALSE(r[2].contains(QLatin1Char('<')) || r[2].startsWith(r[0] + QLatin1Char('.')))
            << r[2].toStdString();
    }
}

TEST_F(DemoBook, FullBookHasEveryLevelOfTheHierarchy)
{
    Sql db(s_full->dbPath());
    // Each entry is a shape that a page has to cope with: topics under an article, a group or
    // directly under a chapter, articles without a chapter, a text of several HTML paragraphs, a
    // text that opens with a quotation mark, and one with guillemets.
    const QStringList present = {
        QStringLiteral("PRG_CODIGO <> 0"),
        QStringLiteral("TOP_CODIGO <> 0 AND ART_CODIGO <> 0"),
        QStringLiteral("TOP_CODIGO <> 0 AND PRG_CODIGO <> 0"),
        QStringLiteral("TOP_CODIGO <> 0 AND ART_CODIGO = 0 AND CAP_CODIGO <> 0"),
        QStringLiteral("TIT_CODIGO <> 0"),
        QStringLiteral("NUM_RESUMINDO = 'S'"),
        QStringLiteral("NUM_INTRODUCAO = 'S'"),
        QStringLiteral("ART_CODIGO <> 0 AND CAP_CODIGO = 0"),
        QStringLiteral("NUM_DESCRICAO LIKE '%</p><p>%'"),
        QStringLiteral("NUM_DESC_TEXTO LIKE '\"%'"),
        QStringLiteral("NUM_DESC_TEXTO LIKE '%«%»%'"),
    };
    // Asks for at least two, so that a shape does not hang on one single row.
    for (const QString& cond : present)
        EXPECT_GE(db.Count(QStringLiteral("SELECT COUNT(*) FROM QLX_VW_DADOS WHERE ") + cond), 2)
            << cond.toStdString();

    // Codes count within their parent.
    const QVector<QPair<QString, QStringList>> children = {
        {QStringLiteral("PAR_CODIGO = 1 AND SEC_CODIGO = 2"), {"0", "1", "2", "3"}},
        {QStringLiteral("PAR_CODIGO = 2 AND SEC_CODIGO = 2"), {"0", "1", "2", "3", "4"}},
        {QStringLiteral("PAR_CODIGO = 3 AND SEC_CODIGO = 1"), {"0", "1", "2", "3", "4"}},
        {QStringLiteral("PAR_CODIGO = 4 AND SEC_CODIGO = 2"), {"0"}},
    };
    // Code 0 stands for paragraphs placed directly in the section. Chapter numbers start again at
    // 1 in each section, as sections 1.2 and 2.2 show, and section 4.2 has no chapters, so its
    // list is just "0".
    for (const auto& [cond, caps] : children)
        EXPECT_EQ(db.Column(QStringLiteral("SELECT DISTINCT CAP_CODIGO FROM QLX_TB_NUMERO WHERE ") +
                            cond + QStringLiteral(" ORDER BY 1")),
                  caps)
            << cond.toStdString();

    // Every unit a paragraph lies in has its heading; topics carry their own markup.
    EXPECT_EQ(db.Count(QStringLiteral(
                  "SELECT COUNT(*) FROM QLX_VW_DADOS WHERE "
                  "(PAR_CODIGO <> 0 AND PAR_DESCRICAO IS NULL) OR "
                  "(SEC_CODIGO <> 0 AND SEC_DESCRICAO IS NULL) OR "
                  "(CAP_CODIGO <> 0 AND CAP_DESCRICAO IS NULL) OR "
                  "(ART_CODIGO <> 0 AND ART_DESCRICAO IS NULL) OR "
                  "(PRG_CODIGO <> 0 AND PRG_DESCRICAO IS NULL) OR "
                  "(TOP_CODIGO <> 0 AND (TOP_DESCRICAO NOT LIKE '<p%</p>' OR TOP_DESC_TEXTO LIKE "
                  "'%<%')) OR (TIT_CODIGO <> 0 AND TIT_DESCRICAO = '') OR "
                  "(TIT_CODIGO = 0 AND TIT_DESCRICAO <> '')")),
              0);

    // A summary closes its unit: the paragraph after a summary paragraph is a summary too or
    // lies in another article or paragraph group.
    EXPECT_EQ(db.Count(QStringLiteral(
                  "SELECT COUNT(*) FROM QLX_TB_NUMERO A JOIN QLX_TB_NUMERO B "
                  "ON B.NUM_CODIGO = A.NUM_CODIGO + 1 WHERE A.NUM_RESUMINDO = 'S' AND "
                  "B.NUM_RESUMINDO <> 'S' AND A.PAR_CODIGO = B.PAR_CODIGO AND A.SEC_CODIGO = "
                  "B.SEC_CODIGO AND A.CAP_CODIGO = B.CAP_CODIGO AND A.ART_CODIGO = B.ART_CODIGO "
                  "AND A.PRG_CODIGO = B.PRG_CODIGO")),
              0);
}

TEST_F(DemoBook, FootnoteReferencesMatchTheNotesOfTheirChapter)
{
    Sql db(s_full->dbPath());
    // Notes are known by part, section, chapter and number joined with slashes, such as "2/2/1/1".
    // The number alone would not do, because numbering starts again in another chapter.
    QSet<QString> notes;
    for (const QStringList& r : db.Rows(QStringLiteral(
             "SELECT PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, NOT_CODIGO, NOT_DESC_TEXTO FROM "
             "QLX_TB_NOTAS"))) {
        notes.insert(r.mid(0, 4).join(QLatin1Char('/')));
        // The note's plain text, which must not be empty.
        EXPECT_FALSE(r[4].isEmpty());
    }

    // Gathers the notes that paragraphs refer to, in the same key form, to be compared with the
    // stored ones at the end.
    QSet<QString> cited;
    QStringList problems;
    // Filled from the rich text only, across all paragraphs, to see which lengths of reference
    // occur.
    QVector<int> digits;
    int paragraphRefs = 0;
    // Matches just what noteReferences passes over: exactly four digits between parentheses, as in
    // "(1691)", which point to a paragraph and not to a note.
    static const QRegularExpression fourDigits(QStringLiteral("\\((\\d{4})\\)"));
    for (const QStringList& r : db.Rows(QStringLiteral(
             "SELECT PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, NUM_DESCRICAO, NUM_DESC_TEXTO, "
             "NUM_CODIGO FROM QLX_TB_NUMERO"))) {
        // Column 3 is the rich text and column 4 the plain one.
        const QVector<int> refs = noteReferences(r[3], &digits);
        // The lists are compared in order, so besides a lost reference this also catches one that
        // was added, changed or moved.
        if (noteReferences(r[4]) != refs)
            problems << QStringLiteral("plain text of %1 lost a reference").arg(r[5]);
        // The key is built from the place of the citing paragraph, so a note with the right number
        // in another chapter does not satisfy the reference.
        for (int n : refs) {
            const QString key =
                r.mid(0, 3).join(QLatin1Char('/')) + QLatin1Char('/') + QString::number(n);
            if (!notes.contains(key))
                problems << QStringLiteral("%1 cites missing note %2").arg(r[5], key);
            cited.insert(key);
        }
        for (auto it = fourDigits.globalMatch(r[3]); it.hasNext();) {
            // The target has to lie within the book's range, 1 to 2865; the earlier count shows
            // that each number in that range exists.
            const int target = it.next().captured(1).toInt();
            if (target < 1 || target > 2865)
                problems << QStringLiteral("%1 refers to paragraph %2").arg(r[5]).arg(target);
            ++paragraphRefs;
        }
    }
    // Problems are collected and reported once, with their total and the first five, because a
    // single fault in the generator may touch a great many paragraphs.
    EXPECT_TRUE(problems.isEmpty())
        << problems.size()
        << " problems, first: " << problems.mid(0, 5).join(QStringLiteral("; ")).toStdString();
    // Comparing the sizes first puts both numbers in the failure message, which the comparison of
    // the sets below does not.
    EXPECT_EQ(cited.size(), notes.size());
    // The loop showed that each cited note exists; equality adds the other direction, that no note
    // is left without a reference.
    EXPECT_TRUE(cited == notes) << "every note is cited in its chapter";
    // Each length goes through its own case in noteReferences, so all three have to occur in the
    // book. Three digits need a chapter with 100 notes or more.
    for (int d : {1, 2, 3})
        EXPECT_TRUE(digits.contains(d)) << d << "-digit references";
    // A floor, so that the range check above had references to work on.
    EXPECT_GT(paragraphRefs, 20);
}

TEST_F(DemoBook, FullAnalyticIndexHasThemesOfEveryKind)
{
    Sql db(s_full->dbPath());
    EXPECT_GE(db.Count(QStringLiteral("SELECT COUNT(*) FROM QLX_TB_TEMA")), 400);
    // Each statement counts one kind of entry: a theme starting with an accented capital, one
    // starting with a quotation mark, one with a cedilla, a description used by more than one
    // theme, and nesting. SQLite's LIKE ignores case for ASCII letters only, so 'É%' does not
    // match a small é.
    const QStringList present = {
        QStringLiteral("SELECT COUNT(*) FROM QLX_TB_TEMA WHERE TEM_DESCRICAO LIKE 'É%'"),
        QStringLiteral("SELECT COUNT(*) FROM QLX_TB_TEMA WHERE TEM_DESCRICAO LIKE '\"%'"),
        QStringLiteral("SELECT COUNT(*) FROM QLX_TB_TEMA WHERE TEM_DESCRICAO LIKE '%ç%'"),
        QStringLiteral("SELECT COUNT(*) FROM (SELECT TEM_DESCRICAO FROM QLX_TB_TEMA GROUP BY 1 "
                       "HAVING COUNT(*) > 1)"),
        // Nested subthemes hang under a subtheme of their own theme.
        QStringLiteral("SELECT COUNT(*) FROM QLX_TB_SUBTEMA C JOIN QLX_TB_SUBTEMA P ON "
                       "P.STE_CODIGO = C.STE_CODIGO_PAI AND P.TEM_CODIGO = C.TEM_CODIGO WHERE "
                       "C.STE_CODIGO_PAI <> 0 AND P.STE_CODIGO_PAI = 0"),
    };
    for (const QString& q : present)
        EXPECT_GT(db.Count(q), 0) << q.toStdString();
    // The nesting query above shows that correct parents occur; this one shows that there are no
    // others. A parent code that is not 0 must belong to a subtheme of the same theme.
    EXPECT_EQ(db.Count(QStringLiteral(
                  "SELECT COUNT(*) FROM QLX_TB_SUBTEMA C WHERE C.STE_CODIGO_PAI <> 0 AND NOT "
                  "EXISTS (SELECT 1 FROM QLX_TB_SUBTEMA P WHERE P.STE_CODIGO = C.STE_CODIGO_PAI "
                  "AND P.TEM_CODIGO = C.TEM_CODIGO)")),
              0);

    // Every subtheme points to real paragraphs, and every theme is listed by the index query.
    EXPECT_EQ(db.Count(QStringLiteral(
                  "SELECT COUNT(*) FROM QLX_TB_SUBTEMA S WHERE S.STE_CODIGO IS NOT NULL AND NOT "
                  "EXISTS (SELECT 1 FROM QLX_TB_SUBTEMA_NUMERO STN JOIN QLX_TB_NUMERO N ON "
                  "N.NUM_CODIGO = STN.NUM_CODIGO WHERE STN.TEM_CODIGO = S.TEM_CODIGO AND "
                  "STN.STE_CODIGO = S.STE_CODIGO)")),
              0);
    // The opposite direction: the left join keeps links whose paragraph does not exist and gives
    // them a NULL number, and there must be none.
    EXPECT_EQ(db.Count(QStringLiteral(
                  "SELECT COUNT(*) FROM QLX_TB_SUBTEMA_NUMERO STN LEFT JOIN QLX_TB_NUMERO N ON "
                  "N.NUM_CODIGO = STN.NUM_CODIGO WHERE N.NUM_CODIGO IS NULL")),
              0);
    // The inner join drops a theme that has no row at all in QLX_TB_SUBTEMA. A theme without
    // subthemes therefore needs one row with a NULL code, like "Coração" in the small book. Equal
    // counts show that no theme is lost this way.
    EXPECT_EQ(db.Count(QStringLiteral(
                  "SELECT COUNT(DISTINCT T.TEM_CODIGO) FROM QLX_TB_TEMA T, (SELECT S.TEM_CODIGO, "
                  "CASE WHEN S.STE_CODIGO IS NULL THEN '' ELSE S.STE_CODIGO END AS STE_CODIGO "
                  "FROM QLX_TB_SUBTEMA S) ST WHERE T.TEM_CODIGO = ST.TEM_CODIGO")),
              db.Count(QStringLiteral("SELECT COUNT(*) FROM QLX_TB_TEMA")));
    // A subtheme is found by its code alone.
    EXPECT_EQ(
        db.Count(QStringLiteral("SELECT COUNT(*) FROM (SELECT STE_CODIGO FROM QLX_TB_SUBTEMA "
                                "WHERE STE_CODIGO IS NOT NULL GROUP BY 1 HAVING COUNT(*) > 1)")),
        0);
}

TEST_F(DemoBook, FullLiturgicalIndexCoversThreeYears)
{
    Sql db(s_full->dbPath());
    // The codes and names of the years are compared in full, so a fourth year or a second spelling
    // of a name fails.
    EXPECT_EQ(db.Rows(QStringLiteral("SELECT DISTINCT ANO_CODIGO, ANO_DESCRICAO FROM "
                                     "QLX_VW_IND_LITURGICO ORDER BY 1")),
              (QVector<QStringList>{{"1", "Ano A"}, {"2", "Ano B"}, {"3", "Ano C"}}));
    for (int ano = 1; ano <= 3; ++ano) {
        // Not in the order of the calendar, as the query does not sort; only membership is
        // checked.
        const QStringList seasons = db.Column(
            QStringLiteral("SELECT DISTINCT TMP_DESCRICAO FROM QLX_VW_IND_LITURGICO WHERE "
                           "ANO_CODIGO = ?"),
            {ano});
        // Each year needs the five seasons, but further ones are allowed.
        for (const char* s : {"Advento", "Natal", "Quaresma", "Páscoa", "Tempo Comum"})
            EXPECT_TRUE(seasons.contains(QString::fromUtf8(s))) << ano << s;
        // Checked for each year separately, since a day found in one year only would leave the
        // other two without it.
        EXPECT_TRUE(db.Column(QStringLiteral("SELECT DIA_DESCRICAO FROM QLX_VW_IND_LITURGICO "
                                             "WHERE ANO_CODIGO = ?"),
                              {ano})
                        .contains(QStringLiteral("1º Domingo do Advento")));
    }
    // Consecutive seasons with the same text and different codes.
    EXPECT_GT(db.Count(QStringLiteral(
                  "SELECT COUNT(*) FROM (SELECT DISTINCT ANO_CODIGO, TMP_CODIGO, TMP_DESCRICAO "
                  "FROM QLX_VW_IND_LITURGICO) A JOIN (SELECT DISTINCT ANO_CODIGO, TMP_CODIGO, "
                  "TMP_DESCRICAO FROM QLX_VW_IND_LITURGICO) B ON B.ANO_CODIGO = A.ANO_CODIGO "
                  "AND B.TMP_CODIGO = A.TMP_CODIGO + 1 AND B.TMP_DESCRICAO = A.TMP_DESCRICAO")),
              0);
    // Each day points to a few real paragraphs.
    for (const QStringList& r : db.Rows(QStringLiteral(
             "SELECT COUNT(*), SUM(N.NUM_CODIGO IS NULL) FROM QLX_VW_IND_LITURGICO IL LEFT JOIN "
             "QLX_TB_NUMERO N ON N.NUM_CODIGO = IL.NUM_CODIGO GROUP BY IL.ANO_CODIGO, "
             "IL.TMP_CODIGO, IL.DIA_CODIGO"))) {
        // The rows are grouped by year, season and day, so this is the number of paragraphs linked
        // to one day: at least 1 and at most 6.
        EXPECT_TRUE(r[0].toInt() >= 1 && r[0].toInt() <= 6) << r[0].toStdString();
        // IS NULL gives 1 for a link whose paragraph does not exist and 0 otherwise, so the sum
        // counts such links within the day.
        EXPECT_EQ(r[1], QStringLiteral("0"));
    }
}

// ---------------------------------------------------------------------------------------
// The small book's stated content.

TEST_F(DemoBook, SmallBookHasExactlyItsStatedRows)
{
    Sql db(s_small->dbPath());
    // The columns are the paragraph's number, the codes for part, section, chapter, article,
    // PRG_CODIGO, topic and title, the introduction and summary flags, and the plain text. Other
    // tests use these places: 184 and 2336 for keys and searches, 2 and 1212 for notes. A changed
    // row can therefore break tests elsewhere.
    const QVector<QStringList> paragraphs = {
        {"1", "0", "0", "0", "0", "0", "1", "0", "N", "N",
         "Deus, infinitamente perfeito e bem-aventurado, chama o homem a conhecê-lo e a amá-lo."},
        {"2", "0", "0", "0", "0", "0", "1", "0", "N", "N",
         "A Igreja transmite a fé de geração em geração (1)."},
        {"3", "0", "0", "0", "0", "0", "2", "0", "N", "N",
         "\"Este livro fala do Baptismo, da Acção de graças, do Matrimónio, da Direcção "
         "espiritual e do Acto de fé, secção a secção.\""},
        {"27", "1", "1", "1", "0", "0", "0", "0", "N", "N",
         "O desejo de Deus está inscrito no coração do homem."},
        {"50", "1", "1", "2", "0", "0", "0", "0", "N", "N",
         "Deus revela-se ao homem por palavras e obras."},
        {"142", "1", "1", "3", "0", "0", "0", "0", "N", "N",
         "Pela revelação, Deus fala aos homens como a amigos."},
        {"184", "1", "1", "3", "2", "0", "3", "0", "N", "S",
         "«Creio em Deus»: esta é a primeira afirmação da profissão de fé."},
        {"198", "1", "2", "1", "1", "1", "0", "0", "N", "N",
         "A nossa profissão de fé começa por Deus, o primeiro e o último."},
        {"422", "1", "2", "2", "0", "0", "0", "0", "N", "N",
         "Jesus Cristo é o Filho único de Deus, nascido de Maria."},
        {"683", "1", "2", "3", "1", "0", "0", "0", "N", "N",
         "Ninguém pode dizer «Jesus é Senhor» senão pelo Espírito Santo."},
        {"1066", "2", "0", "0", "0", "0", "0", "1", "S", "N",
         "A Igreja celebra na liturgia o mistério pascal de Cristo."},
        {"1212", "2", "2", "1", "0", "0", "0", "0", "N", "N",
         "Os sacramentos da iniciação cristã lançam os fundamentos de toda a vida cristã (1), "
         "como já se disse (1691)."},
        {"1420", "2", "2", "2", "0", "0", "0", "0", "N", "N",
         "Pelos sacramentos de cura a Igreja continua a obra de Cristo médico."},
        {"1533", "2", "2", "3", "0", "0", "0", "0", "N", "N",
         "A Ordem e o Matrimónio estão ao serviço da comunhão."},
        {"1667", "2", "2", "4", "0", "0", "0", "0", "N", "N",
         "A Igreja instituiu os sacramentais para santificar a vida."},
        {"1691", "3", "0", "0", "0", "0", "0", "2", "S", "N",
         "Cristão, reconhece a tua dignidade."},
        {"1700", "3", "1", "1", "0", "0", "0", "0", "N", "N",
         "A dignidade da pessoa humana radica na criação à imagem de Deus."},
        {"1877", "3", "1", "2", "0", "0", "0", "0", "N", "N",
         "A vocação da humanidade é manifestar a imagem de Deus."},
        {"2051", "3", "1", "3", "3", "0", "3", "0", "N", "N",
         "A infalibilidade do Magistério estende-se a todo o depósito da revelação."},
        {"2052", "3", "1", "4", "0", "0", "0", "0", "N", "N",
         "A lei nova é a graça do Espírito Santo dada aos fiéis."},
        {"2336", "3", "2", "2", "3", "0", "0", "0", "N", "N",
         "Jesus ensina que o desígnio de Deus sobre o amor humano se cumpre na pureza do "
         "coração."},
        {"2558", "4", "1", "0", "0", "0", "0", "0", "N", "N",
         "A oração é a elevação da alma a Deus."},
        {"2566", "4", "1", "1", "0", "0", "0", "350", "N", "N",
         "O homem anda à procura de Deus, e Deus chama cada um ao encontro da oração."},
        {"2855", "4", "2", "0", "3", "0", "7", "377", "N", "N",
         "A doxologia final retoma os três primeiros pedidos ao Pai."},
    };
    // Selects the columns in the order of the list above and adds the rich text as a twelfth,
    // which is checked by itself.
    const QVector<QStringList> got = db.Rows(QStringLiteral(
        "SELECT NUM_CODIGO, PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, ART_CODIGO, PRG_CODIGO, "
        "TOP_CODIGO, TIT_CODIGO, NUM_INTRODUCAO, NUM_RESUMINDO, NUM_DESC_TEXTO, NUM_DESCRICAO "
        "FROM QLX_VW_DADOS ORDER BY NUM_CODIGO"));
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(got.size(), paragraphs.size());
    for (int i = 0; i < got.size(); ++i) {
        // The first eleven columns are compared as one list, so a failure prints the whole row.
        EXPECT_EQ(got[i].mid(0, 11), paragraphs[i]);
        // The rich text follows from the number and the plain text, so it is not written out in
        // the list: paragraph 27 gives "<p><b>27.</b> O desejo de Deus está inscrito no coração do
        // homem.</p>".
        EXPECT_EQ(got[i][11], QStringLiteral("<p><b>") + paragraphs[i][0] +
                                  QStringLiteral(".</b> ") + paragraphs[i][10] +
                                  QStringLiteral("</p>"));
    }

    // Headings as the view reads them, including the placeholders of absent levels.
    EXPECT_EQ(
        db.Rows(QStringLiteral(
            "SELECT PAR_DESCRICAO, SEC_DESC_TEXTO, CAP_DESCRICAO, ART_DESCRICAO, "
            "PRG_DESCRICAO, TOP_DESCRICAO, TOP_DESC_TEXTO, TIT_DESCRICAO FROM QLX_VW_DADOS "
            "WHERE NUM_CODIGO IN (2, 184, 198, 2855) ORDER BY NUM_CODIGO")),
        (QVector<QStringList>{
            {"Prólogo", "Sem Secção", "Sem Capítulo", "Sem Artigo", "Sem Parágrafo",
             "<p style=\"text-align: left;\"><b>I. A vida do homem: conhecer e amar a "
             "Deus</b></p>",
             "I. A vida do homem: conhecer e amar a Deus", ""},
            {"PRIMEIRA PARTE<br>A PROFISSÃO DA FÉ<br>", "PRIMEIRA SECÇÃO «EU CREIO» – «NÓS CREMOS»",
             "CAPÍTULO TERCEIRO<br>A RESPOSTA DO HOMEM A DEUS<br>", "Nós cremos", "Sem Parágrafo",
             "<p style=\"text-align: left;\"><b>III. Uma só fé</b></p>", "III. Uma só fé", ""},
            {"PRIMEIRA PARTE<br>A PROFISSÃO DA FÉ<br>", "SEGUNDA SECÇÃO A PROFISSÃO DA FÉ CRISTÃ",
             "CAPÍTULO PRIMEIRO<br>CREIO EM DEUS PAI<br>",
             "«Creio em Deus Pai todo-poderoso, Criador do céu e da terra»", "Creio em Deus",
             "Sem Tópico", "Sem Tópico", ""},
            {"QUARTA PARTE<br>A ORAÇÃO CRISTÃ<br>",
             "SEGUNDA SECÇÃO A ORAÇÃO DO SENHOR: «PAI NOSSO»", "Sem Capítulo", "Os sete pedidos",
             "Sem Parágrafo",
             "<p style=\"text-align: left;\"><b>VII. «Mas livrai-nos do mal»</b></p>",
             "VII. «Mas livrai-nos do mal»", "A Doxologia Final"}}));
    // The four titles belong to codes 1, 2, 350 and 377, carried by paragraphs 1066, 1691, 2566
    // and 2855, and come in that order.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT DISTINCT TIT_DESCRICAO FROM QLX_VW_DADOS WHERE "
                                       "TIT_CODIGO <> 0 ORDER BY TIT_CODIGO")),
              (QStringList{QStringLiteral("Porquê a liturgia?"), QStringLiteral("INTRODUÇÃO"),
                           QStringLiteral("O apelo universal à oração"),
                           QStringLiteral("A Doxologia Final")}));

    // Two notes share the number 1 in different places: the one in the prologue is cited by
    // paragraph 2 and the one in part 2, section 2, chapter 1 by paragraph 1212. A lookup by
    // number alone would mix them up.
    EXPECT_EQ(
        db.Rows(QStringLiteral("SELECT * FROM QLX_TB_NOTAS ORDER BY 1, 2, 3, 4")),
        (QVector<QStringList>{{"0", "0", "0", "1", "<p>Cf. Jo 17, 3.</p>", "Cf. Jo 17, 3."},
                              {"2", "2", "1", "1", "<p>Cf. Mt 28, 19.</p>", "Cf. Mt 28, 19."}}));

    // The last column gathers the linked paragraphs, sorted by an inner query before they are
    // joined with commas. Theme 5 has no subtheme; its links are stored under code 0, so the
    // IFNULL is what finds paragraph 2336 for it. Subtheme 2 has parent 1 and shows nesting.
    EXPECT_EQ(
        db.Rows(QStringLiteral(
            "SELECT T.TEM_CODIGO, T.TEM_DESCRICAO, S.STE_CODIGO, S.STE_DESCRICAO, "
            "S.STE_CODIGO_PAI, (SELECT GROUP_CONCAT(NUM_CODIGO) FROM (SELECT NUM_CODIGO "
            "FROM QLX_TB_SUBTEMA_NUMERO STN WHERE STN.TEM_CODIGO = T.TEM_CODIGO AND "
            "STN.STE_CODIGO = IFNULL(S.STE_CODIGO, 0) ORDER BY NUM_CODIGO)) FROM "
            "QLX_TB_TEMA T JOIN QLX_TB_SUBTEMA S ON S.TEM_CODIGO = T.TEM_CODIGO ORDER BY "
            "T.TEM_CODIGO, S.STE_CODIGO")),
        (QVector<QStringList>{{"1", "Baptismo", "1", "necessidade do Baptismo", "0", "1212"},
                              {"1", "Baptismo", "2", "e a fé", "1", "2,1212"},
                              {"2", "Éden", "3", "o homem no Éden", "0", "27"},
                              {"3", "\"Pai nosso\"", "4", "doxologia final", "0", "2855"},
                              {"4", "Oração", "5", "na vida cristã", "0", "2558,2566"},
                              {"5", "Coração", "<NULL>", "<NULL>", "<NULL>", "2336"},
                              {"6", "Criação", "6", "obra da Santíssima Trindade", "0", "198"}}));
    // The view adds a row for the theme itself, with code 0 and an empty description, to those of
    // its subthemes. Theme 1 has two subthemes and so gives three rows.
    EXPECT_EQ(db.Rows(QStringLiteral("SELECT * FROM QLX_VW_TEMA_SUBTEMA WHERE TEM_CODIGO = 1 "
                                     "ORDER BY STE_CODIGO")),
              (QVector<QStringList>{{"1", "0", "Baptismo", ""},
                                    {"1", "1", "Baptismo", "necessidade do Baptismo"},
                                    {"1", "2", "Baptismo", "e a fé"}}));

    // A day linked to two paragraphs takes two rows that differ only in the last column, as the
    // first Sunday of Advent does with 27 and 2558. Sorting by all the codes makes the comparison
    // exact.
    EXPECT_EQ(db.Rows(QStringLiteral("SELECT * FROM QLX_VW_IND_LITURGICO ORDER BY ANO_CODIGO, "
                                     "TMP_CODIGO, DIA_CODIGO, NUM_CODIGO")),
              (QVector<QStringList>{
                  {"1", "Ano A", "1", "Advento", "1", "1º Domingo do Advento", "27"},
                  {"1", "Ano A", "1", "Advento", "1", "1º Domingo do Advento", "2558"},
                  {"2", "Ano B", "4", "Quaresma", "1", "1º Domingo da Quaresma", "1420"},
                  {"3", "Ano C", "5", "Páscoa", "1", "Domingo de Páscoa", "683"},
                  {"3", "Ano C", "5", "Páscoa", "1", "Domingo de Páscoa", "1212"}}));

    // The tables for the reader's own favorites, marks and subjects start empty, so tests that add
    // rows can count from zero. The names are constants from this list, which is why they can be
    // joined into the statement.
    for (const char* table : {"QLX_TB_FAVORITOS", "QLX_TB_MARCADOR_TEXTO", "QLX_TB_ASSUNTO",
                              "QLX_TB_FAV_ASSUNTO", "QLX_TB_MARCADOR_ASSUNTO"})
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), 0)
            << table;
}

} // namespace
} // namespace fidario::test

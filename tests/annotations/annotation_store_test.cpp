/*
 * Exercises the storing and removing of favorites and reading marks in a test book. The functions
 * take the fixture's connection and shared state and mostly answer with a text, "Ok" or a message,
 * which is compared whole; the tables are then read back over a separate connection as sorted text
 * rows. The mode argument picks the table: FAV for favorites, MCT for marks. Reminders and toasts
 * land in recording objects, so a test can also check that none was sent. The last test needs a
 * QObject class of its own, hence the .moc include at the end.
 */
#include "annotations/annotation_store.h"
#include "core/database.h"
#include "support/book_connections.h"

#include <QObject>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::ExecSql;
using fidario::test::RecordingNotifier;

namespace
{

const QString kOk = QStringLiteral("Ok");
// A prefix only: the tests append the text of the database or of the failed number conversion.
const QString kErroInclusao = QStringLiteral("Não foi possível realizar a inclusão. Erro: ");
const QString kErroExclusao = QStringLiteral("Não foi possível apagar registro. Erro: ");

// General-index reading keys of the small book (40 characters) and their mark keys.
const QString kKeyA = QStringLiteral("0000100001000010000000000000000000000000");
// Differs from kKeyA only in its fifteenth digit, so a comparison of the first ten would take both
// for one reading.
const QString kKeyB = QStringLiteral("0000100001000020000000000000000000000000");
// Joins a 40-character key and a number into a 45-character mark URL. Nothing is padded here: the
// caller writes all five digits, "00100" and not "100".
QString mark(const QString& key, const char* number)
{
    return key + QLatin1String(number);
}

// Every row of a table as "col1|col2|…", NULL written as "<null>", sorted.
QStringList rows(const QString& path, const QString& table, const QStringList& columns)
{
    // A connection of its own sees only what was committed, so a change left in an open
    // transaction does not pass for a stored one.
    Database db;
    db.SetPath(path);
    db.Open();
    Query q(db);
    // Table and column names cannot be bound as parameters, so they are joined into the statement;
    // the callers in this file pass fixed names.
    q.SetSql(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
             table);
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next()) {
        QStringList cells;
        for (const QString& c : columns)
            cells << (q.FieldIsNull(c) ? QStringLiteral("<null>") : q.FieldAsString(c));
        out << cells.join(QLatin1Char('|'));
    }
    q.Close();
    db.Close();
    // The order is that of text, not of numbers: "27|DEUS|P" comes before "2|IGREJA|P", because
    // '7' sorts before '|'. Expected lists must be in the same order.
    out.sort();
    return out;
}

// Gives each mark as number|URL|kind, for example "27|DEUS|P"; a mark without a URL reads
// "27|<null>|G".
QStringList marks(const BookConnections& db)
{
    return rows(
        db.book.dbPath(), QStringLiteral("QLX_TB_MARCADOR_TEXTO"),
        {QStringLiteral("NUM_CODIGO"), QStringLiteral("MCT_URL"), QStringLiteral("MCT_IND")});
}

QStringList favorites(const BookConnections& db)
{
    return rows(db.book.dbPath(), QStringLiteral("QLX_TB_FAVORITOS"),
                {QStringLiteral("NUM_CODIGO")});
}

// The three values that InsereFav and RetiraFav take for a mark. The order here is URL, number,
// kind, while marks() puts the number first.
struct Mark {
    QString url;
    // Text, as the functions take it, so that cases can also pass an empty or non-numeric number.
    QString number;
    // One letter in the normal cases; an empty kind is stored as I.
    QString kind;
};

} // namespace

TEST(AnnotationStore, FavoritesAreAddedOnceAndRemoved)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // The counts below hold only if the book starts without favorites.
    ASSERT_TRUE(favorites(db).isEmpty());

    EXPECT_EQ(InsereFav(db.cnx, db.state, QString(), QStringLiteral("27"), QStringLiteral("FAV"),
                        QString()),
              kOk);
    // Adding the same number again is reported as success, yet the table keeps a single row.
    EXPECT_EQ(InsereFav(db.cnx, db.state, QString(), QStringLiteral("27"), QStringLiteral("FAV"),
                        QString()),
              kOk);
    EXPECT_EQ(favorites(db), QStringList{QStringLiteral("27")});
    EXPECT_TRUE(marks(db).isEmpty());
    // The functions open the connection for their own work and must leave it closed, after a
    // success as after a failure.
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());

    // The mode is case-sensitive: "fav" is refused with a text of its own and the stored favorite
    // stays.
    EXPECT_EQ(InsereFav(db.cnx, db.state, QString(), QStringLiteral("27"), QStringLiteral("fav"),
                        QString()),
              QStringLiteral("Fomrulário inválido!"));
    EXPECT_EQ(favorites(db), QStringList{QStringLiteral("27")});

    RecordingNotifier notifier;
    EXPECT_EQ(RetiraFav(db.cnx, db.state, &notifier, QString(), QStringLiteral("27"),
                        QStringLiteral("FAV"), QString()),
              kOk);
    EXPECT_TRUE(favorites(db).isEmpty());
    // Reminders belong to marks, so removing a favorite withdraws none, although a notifier is
    // passed.
    EXPECT_TRUE(notifier.withdrawn.isEmpty());
    // Removing what is not there is no failure.
    EXPECT_EQ(RetiraFav(db.cnx, db.state, &notifier, QString(), QStringLiteral("27"),
                        QStringLiteral("FAV"), QString()),
              kOk);
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
}

// A new mark replaces the mark of the same reading: same reading key within the family I, G, T,
// S; the same search text (any case) for P; the empty URL for marks without one.
TEST(AnnotationStore, AMarkReplacesTheMarkOfItsReading)
{
    // Each case stores `before` in its order, then `added`, and compares the whole table with
    // `after`, so a row too many fails as well as a missing one.
    struct Case {
        const char* name;
        std::vector<Mark> before;
        Mark added;
        QStringList after;
    };
    // a100 and a120 share the 40-character key and differ in the number only; b100 has the number
    // of a100 under another key.
    const QString a100 = mark(kKeyA, "00100");
    const QString a120 = mark(kKeyA, "00120");
    const QString b100 = mark(kKeyB, "00100");
    const std::vector<Case> cases = {
        {"same key, new number", {{a100, "100", "G"}}, {a120, "120", "G"}, {"120|" + a120 + "|G"}},
        {"G and S are one family",
         {{a100, "100", "G"}},
         {a120, "120", "S"},
         {"120|" + a120 + "|S"}},
        {"T replaces I", {{a100, "100", "I"}}, {a120, "120", "T"}, {"120|" + a120 + "|T"}},
        {"A with the same numbers is another reading",
         {{a100, "100", "G"}},
         {a100.left(10) + "00120", "120", "A"},
         {"100|" + a100 + "|G", "120|" + a100.left(10) + "00120|A"}},
        {"another key is another reading",
         {{a100, "100", "G"}},
         {b100, "100", "G"},
         {"100|" + a100 + "|G", "100|" + b100 + "|G"}},
        {"lower-case key is stored upper-cased and replaces",
         {{mark(QStringLiteral("0000100001000030000I00000000000000000000"), "00050"), "50", "G"}},
         {mark(QStringLiteral("0000100001000030000i00000000000000000000"), "00142"), "142", "G"},
         {"142|0000100001000030000I0000000000000000000000142|G"}},
        {"empty kind is the start screen's kind",
         {{a100, "100", "G"}},
         {a120, "120", ""},
         {"120|" + a120 + "|I"}},
        {"search text, any case",
         {{"DEUS%AMOR", "27", "P"}},
         {"deus%amor", "50", "P"},
         {"50|DEUS%AMOR|P"}},
        {"two searches keep a mark each",
         {{"DEUS", "27", "P"}},
         {"IGREJA", "2", "P"},
         {"27|DEUS|P", "2|IGREJA|P"}},
        {"a search mark does not replace by key",
         {{"DEUS00001", "1", "P"}},
         {"DEUS00002", "2", "P"},
         {"1|DEUS00001|P", "2|DEUS00002|P"}},
        {"empty URL is stored as NULL and replaced by the empty test",
         {{"", "3", "G"}},
         {"", "27", "S"},
         {"27|<null>|S"}},
        {"empty URL of another kind stays",
         {{"", "3", "A"}},
         {"", "27", "G"},
         {"27|<null>|G", "3|<null>|A"}},
        {"empty URL does not replace a keyed mark",
         {{a100, "100", "G"}},
         {"", "27", "G"},
         {"100|" + a100 + "|G", "27|<null>|G"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so marks of one case cannot be replaced by, or counted in,
        // the next.
        BookConnections db;
        ASSERT_TRUE(db.book.ok());
        // The earlier marks are stored through InsereFav too, so they get the same treatment as
        // the new one: upper case, and NULL for an empty URL.
        for (const Mark& m : c.before)
            ASSERT_EQ(InsereFav(db.cnx, db.state, m.url, m.number, QStringLiteral("MCT"), m.kind),
                      kOk);
        EXPECT_EQ(InsereFav(db.cnx, db.state, c.added.url, c.added.number, QStringLiteral("MCT"),
                            c.added.kind),
                  kOk);
        QStringList expected = c.after;
        // Brings the list into the text order of rows(), so cases may list their rows in any
        // order.
        expected.sort();
        EXPECT_EQ(marks(db), expected);
        EXPECT_TRUE(favorites(db).isEmpty());
        EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
    }
}

// A mark goes only with its whole URL and its exact kind; its reading reminder goes with it.
TEST(AnnotationStore, RemovingAMarkNeedsItsExactUrlAndKind)
{
    // Both stored marks have number 100 and kind G; only the URL tells them apart, which shows
    // that removal looks at it.
    const QString a100 = mark(kKeyA, "00100");
    const QString keyed = QStringLiteral("100|") + a100 + QStringLiteral("|G");
    const QString unkeyed = QStringLiteral("100|<null>|G");
    struct Case {
        const char* name;
        Mark removed;
        QString gone; // the row removed, if any
    };
    // An empty `gone` means that both rows stay. Removal is stricter than replacement: S would
    // replace a G mark of the same key, but asking to remove S leaves the G mark alone. A key
    // without its number does not match as a prefix either, and an empty URL finds only the mark
    // stored without one.
    const std::vector<Case> cases = {
        {"exact", {a100, "100", "G"}, keyed},
        {"URL in lower case", {a100.toLower(), "100", "G"}, keyed},
        {"same family, other kind", {a100, "100", "S"}, {}},
        {"empty kind", {a100, "100", ""}, {}},
        {"other number", {a100, "120", "G"}, {}},
        {"reading key without number", {kKeyA, "100", "G"}, {}},
        {"empty URL", {"", "100", "G"}, unkeyed},
        {"empty URL, other kind", {"", "100", "A"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookConnections db;
        ASSERT_TRUE(db.book.ok());
        ASSERT_EQ(InsereFav(db.cnx, db.state, a100, QStringLiteral("100"), QStringLiteral("MCT"),
                            QStringLiteral("G")),
                  kOk);
        // An empty URL does not replace a keyed mark, so both rows stand before the removal.
        ASSERT_EQ(InsereFav(db.cnx, db.state, QString(), QStringLiteral("100"),
                            QStringLiteral("MCT"), QStringLiteral("G")),
                  kOk);
        const QStringList before = marks(db);
        RecordingNotifier notifier;
        // The answer is "Ok" even when no row matches; only the table tells whether something
        // went.
        EXPECT_EQ(RetiraFav(db.cnx, db.state, &notifier, c.removed.url, c.removed.number,
                            QStringLiteral("MCT"), c.removed.kind),
                  kOk);
        QStringList expected = before;
        if (!c.gone.isEmpty()) {
            // Exactly one row must match, or a mistyped `gone` would leave the expectation equal
            // to `before` and hide the error.
            ASSERT_EQ(expected.removeAll(c.gone), 1);
        }
        EXPECT_EQ(marks(db), expected);
        // One reminder is withdrawn per call, also in the cases where no row goes. Its name is
        // built from the URL and number as passed, without the kind, and the number is padded to
        // four digits: "100" gives "APP_QLX_", the URL, then "0100_AC_QLX_MCT".
        EXPECT_EQ(notifier.withdrawn, QStringList{QStringLiteral("APP_QLX_") + c.removed.url +
                                                  c.removed.number.rightJustified(4, u'0') +
                                                  QStringLiteral("_AC_QLX_MCT")});
    }

    // The notifier is optional: with null the mark is still removed, and there is just no reminder
    // to withdraw.
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    ASSERT_EQ(InsereFav(db.cnx, db.state, QString(), QStringLiteral("3"), QStringLiteral("MCT"),
                        QStringLiteral("A")),
              kOk);
    EXPECT_EQ(RetiraFav(db.cnx, db.state, nullptr, QString(), QStringLiteral("3"),
                        QStringLiteral("MCT"), QStringLiteral("A")),
              kOk);
    EXPECT_TRUE(marks(db).isEmpty());
}

// Mend: a mark is replaced in one transaction, so a mark that cannot be stored leaves the old one.
TEST(AnnotationStore, AFailedReplacementKeepsTheOldMark)
{
    const QString a100 = mark(kKeyA, "00100");
    const QString a120 = mark(kKeyA, "00120");
    struct Case {
        const char* name;
        const char* trigger; // body of a BEFORE INSERT trigger on the marks
        QString result;
    };
    // ABORT makes the insert fail with the given text, which follows the usual prefix unless it
    // reports a uniqueness violation; that one becomes a message naming the number. IGNORE skips
    // the row without any error, so the store can notice it only by the count of rows written.
    const std::vector<Case> cases = {
        {"insert fails", "SELECT RAISE(ABORT, 'disco cheio');", kErroInclusao + "disco cheio"},
        {"uniqueness violation",
         "SELECT RAISE(ABORT, 'UNIQUE constraint failed: QLX_TB_MARCADOR_TEXTO.NUM_CODIGO');",
         QStringLiteral("O \"Número 0120\" já está marcado para leitura!")},
        {"insert stores nothing", "SELECT RAISE(IGNORE);",
         QStringLiteral("Nenhum registro processado!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookConnections db;
        ASSERT_TRUE(db.book.ok());
        // The old mark must go in before the trigger exists, because the trigger would stop this
        // insert as well.
        ASSERT_EQ(InsereFav(db.cnx, db.state, a100, QStringLiteral("100"), QStringLiteral("MCT"),
                            QStringLiteral("G")),
                  kOk);
        ExecSql(
            db.book.dbPath(),
            QStringLiteral("CREATE TRIGGER falha BEFORE INSERT ON QLX_TB_MARCADOR_TEXTO BEGIN ") +
                QLatin1String(c.trigger) + QStringLiteral(" END"));
        // Same key and same family as the old mark, so this call has to delete the old row and
        // insert the new one. "0120" is passed with its zero to show that the message repeats the
        // number as given.
        EXPECT_EQ(InsereFav(db.cnx, db.state, a120, QStringLiteral("0120"), QStringLiteral("MCT"),
                            QStringLiteral("S")),
                  c.result);
        // The old row is back or was never gone: the failed insert takes the deletion with it.
        EXPECT_EQ(marks(db), QStringList{QStringLiteral("100|") + a100 + QStringLiteral("|G")});
        EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
        // The connection is usable afterwards: no transaction was left open.
        ExecSql(db.book.dbPath(), QStringLiteral("DROP TRIGGER falha"));
        // With the trigger gone the same replacement succeeds, so it was the trigger alone that
        // kept the old mark above.
        EXPECT_EQ(InsereFav(db.cnx, db.state, a120, QStringLiteral("120"), QStringLiteral("MCT"),
                            QStringLiteral("S")),
                  kOk);
        EXPECT_EQ(marks(db), QStringList{QStringLiteral("120|") + a120 + QStringLiteral("|S")});
    }
}

TEST(AnnotationStore, AFavoriteUniquenessViolationNamesTheNumberAsPassed)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // Adding a favorite twice answers "Ok", so the violation has to be raised by a trigger to
    // reach this message.
    ExecSql(db.book.dbPath(),
            QStringLiteral("CREATE TRIGGER falha BEFORE INSERT ON QLX_TB_FAVORITOS BEGIN SELECT "
                           "RAISE(ABORT, 'UNIQUE constraint failed: QLX_TB_FAVORITOS.NUM_CODIGO'); "
                           "END"));
    // The leading space of " 27" is kept in the message, which therefore has two spaces between
    // "Número" and "27".
    EXPECT_EQ(InsereFav(db.cnx, db.state, QString(), QStringLiteral(" 27"), QStringLiteral("FAV"),
                        QString()),
              QStringLiteral("O \"Número  27\" já está incluído em \"Favoritos\"!"));
    EXPECT_TRUE(favorites(db).isEmpty());
}

// Values from links are data: they are bound, never part of a statement. What no reading
// holds (an unknown kind, an index address of another shape, a number beyond five digits) is
// refused before anything is stored: it would come back into pages and links.
TEST(AnnotationStore, BadInputIsStoredAsDataOrRefused)
{
    // Holds a quote that would end a string literal, a second statement, a comment start and the
    // LIKE wildcards % and _.
    const QString hostile = QStringLiteral("'; DROP TABLE QLX_TB_FAVORITOS; --\"%_");
    const QString invalidReading =
        QStringLiteral("Não foi possível marcar a leitura: o endereço da leitura é inválido.");
    const QString invalidNumber =
        QStringLiteral("Não foi possível realizar a inclusão: o número do parágrafo é inválido.");
    struct Case {
        const char* name;
        Mark added;
        QString result;
        QStringList after; // the marks afterwards
    };
    // The limit is five digits, not the paragraphs that exist: 99999 is stored, 100000 is refused.
    // The same text full of quotes is accepted as a search (P), where any text may stand, and
    // refused as an index address (G), which has a fixed shape. A number that does not convert is
    // reported with its value in quotes, so an empty one shows as ''.
    const std::vector<Case> cases = {
        {"number that is not a paragraph",
         {mark(kKeyA, "99999"), "99999", "G"},
         kOk,
         {"99999|" + mark(kKeyA, "99999") + "|G"}},
        {"number beyond five digits", {mark(kKeyA, "00100"), "100000", "G"}, invalidNumber, {}},
        {"mark key of a wrong length", {"00001", "1", "G"}, invalidReading, {}},
        {"kind outside the nine", {mark(kKeyA, "00100"), "100", "Z"}, invalidReading, {}},
        {"markup for a kind", {mark(kKeyA, "00100"), "100", "\"><b>"}, invalidReading, {}},
        {"quotes and percent signs", {hostile, "27", "P"}, kOk, {"27|" + hostile.toUpper() + "|P"}},
        {"quotes in an index key", {hostile, "27", "G"}, invalidReading, {}},
        {"number not a number",
         {mark(kKeyA, "00100"), "1 OR 1=1", "G"},
         kErroInclusao + "'1 OR 1=1' não é um valor inteiro válido",
         {}},
        {"empty number",
         {mark(kKeyA, "00100"), "", "G"},
         kErroInclusao + "'' não é um valor inteiro válido",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookConnections db;
        ASSERT_TRUE(db.book.ok());
        EXPECT_EQ(InsereFav(db.cnx, db.state, c.added.url, c.added.number, QStringLiteral("MCT"),
                            c.added.kind),
                  c.result);
        QStringList expected = c.after;
        expected.sort();
        EXPECT_EQ(marks(db), expected);
        EXPECT_TRUE(favorites(db).isEmpty()); // the table is still there
        RecordingNotifier notifier;
        // A number that does not convert fails here with the same text behind the other prefix:
        // the insertion prefix is cut off and the deletion prefix put in its place. The remaining
        // cases answer "Ok", whether the mark was stored or refused, because removing an absent
        // mark is no failure.
        EXPECT_EQ(RetiraFav(db.cnx, db.state, &notifier, c.added.url, c.added.number,
                            QStringLiteral("MCT"), c.added.kind),
                  c.result.startsWith(kErroInclusao)
                      ? kErroExclusao + c.result.mid(kErroInclusao.size())
                      : kOk);
        // Stored marks can be removed again by the very values they were added with; the refused
        // ones never reached the table.
        EXPECT_TRUE(marks(db).isEmpty());
    }

    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    EXPECT_EQ(InsereFav(db.cnx, db.state, QString(), QStringLiteral("abc"), QStringLiteral("FAV"),
                        QString()),
              kErroInclusao + QStringLiteral("'abc' não é um valor inteiro válido"));
    // The number is checked here as well, before the URL could matter.
    EXPECT_EQ(
        RetiraFavAssunto(db.cnx, db.state, hostile, QStringLiteral("x"), QStringLiteral("MCT")),
        kErroExclusao + QStringLiteral("'x' não é um valor inteiro válido"));
    // With a valid number the odd URL is merely one that matches no row.
    EXPECT_EQ(
        RetiraFavAssunto(db.cnx, db.state, hostile, QStringLiteral("27"), QStringLiteral("MCT")),
        kOk);
    EXPECT_TRUE(favorites(db).isEmpty());
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
}

TEST(AnnotationStore, SubjectLinksGoWithoutTheirEntry)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    const QString a100 = mark(kKeyA, "00100");
    // Empties both link tables, then sets up three links of favorites (27 with 901 and 902, 50
    // with 901) and three of marks: 100 under a100, 100 under the search DEUS, and 27 without a
    // URL. OR IGNORE keeps a subject that already has one of the codes.
    ExecSql(db.book.dbPath(),
            QStringLiteral("DELETE FROM QLX_TB_FAV_ASSUNTO; "
                           "DELETE FROM QLX_TB_MARCADOR_ASSUNTO; "
                           "INSERT OR IGNORE INTO QLX_TB_ASSUNTO VALUES (901, 'A'); "
                           "INSERT OR IGNORE INTO QLX_TB_ASSUNTO VALUES (902, 'B'); "
                           "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (27, 901); "
                           "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (27, 902); "
                           "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (50, 901); "
                           "INSERT INTO QLX_TB_MARCADOR_ASSUNTO VALUES (100, 901, '") +
                a100 +
                QStringLiteral("', 'G'); "
                               "INSERT INTO QLX_TB_MARCADOR_ASSUNTO "
                               "VALUES (100, 902, 'DEUS', 'P'); "
                               "INSERT INTO QLX_TB_MARCADOR_ASSUNTO "
                               "VALUES (27, 901, NULL, 'G');"));
    // The favorite itself is stored so that the test can see it survive the removal of its links.
    ASSERT_EQ(InsereFav(db.cnx, db.state, QString(), QStringLiteral("27"), QStringLiteral("FAV"),
                        QString()),
              kOk);
    // A lambda, so that each check reads the table anew after the call before it.
    const auto favLinks = [&] {
        return rows(db.book.dbPath(), QStringLiteral("QLX_TB_FAV_ASSUNTO"),
                    {QStringLiteral("NUM_CODIGO"), QStringLiteral("ASS_CODIGO")});
    };
    const auto markLinks = [&] {
        return rows(db.book.dbPath(), QStringLiteral("QLX_TB_MARCADOR_ASSUNTO"),
                    {QStringLiteral("NUM_CODIGO"), QStringLiteral("MCT_URL")});
    };

    // For FAV the number alone decides: both links of 27 go, while 50 keeps its link to the same
    // subject 901.
    EXPECT_EQ(
        RetiraFavAssunto(db.cnx, db.state, QString(), QStringLiteral("27"), QStringLiteral("FAV")),
        kOk);
    EXPECT_EQ(favLinks(), QStringList{QStringLiteral("50|901")});
    EXPECT_EQ(favorites(db), QStringList{QStringLiteral("27")});

    // For MCT the URL counts besides the number: the other link of 100, under DEUS, must stay.
    EXPECT_EQ(RetiraFavAssunto(db.cnx, db.state, a100.toLower(), QStringLiteral("100"),
                               QStringLiteral("MCT")),
              kOk);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(markLinks(), (QStringList{QStringLiteral("100|DEUS"), QStringLiteral("27|<null>")}));
    // An empty URL stands for NULL here too, so it finds the link of mark 27.
    EXPECT_EQ(
        RetiraFavAssunto(db.cnx, db.state, QString(), QStringLiteral("27"), QStringLiteral("MCT")),
        kOk);
    EXPECT_EQ(markLinks(), QStringList{QStringLiteral("100|DEUS")});
    // Number 27 was used in both modes, but the MCT calls leave the favorites' links as they were.
    EXPECT_EQ(favLinks(), QStringList{QStringLiteral("50|901")});
}

TEST(AnnotationStore, VerificaMarcaTextoTellsWhetherMarksExist)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    RecordingNotifier notifier;
    // Without marks the answer is a text and nothing is shown; once marks exist the answer is
    // empty and the last argument picks the way of telling: N a reminder, M and T a toast.
    EXPECT_EQ(VerificaMarcaTexto(db.cnx, db.state, db.notices, &notifier, QStringLiteral("N")),
              QStringLiteral("Nenhum registro encontrado!"));
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_TRUE(db.notices.toasts.isEmpty());

    ASSERT_EQ(InsereFav(db.cnx, db.state, QStringLiteral("DEUS"), QStringLiteral("27"),
                        QStringLiteral("MCT"), QStringLiteral("P")),
              kOk);
    EXPECT_EQ(VerificaMarcaTexto(db.cnx, db.state, db.notices, &notifier, QStringLiteral("N")),
              QString());
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].name, QStringLiteral("APP_QLX_-3333_AC_QLX_MCT"));
    EXPECT_EQ(notifier.shown[0].body,
              QStringLiteral("Continuar leitura: Existem leituras marcadas!"));
    EXPECT_FALSE(notifier.shown[0].sound);
    EXPECT_TRUE(db.notices.toasts.isEmpty());

    for (const char* p : {"M", "T"}) {
        // The recorder keeps adding to its list, so it is emptied before each mode to show that
        // each sends exactly one toast.
        db.notices.toasts.clear();
        EXPECT_EQ(VerificaMarcaTexto(db.cnx, db.state, db.notices, &notifier, QLatin1String(p)),
                  QString());
        EXPECT_EQ(db.notices.toasts, QStringList{QStringLiteral("Existem leituras marcadas!")});
    }
    db.notices.toasts.clear();
    // An unknown mode still answers that marks exist, but shows nothing.
    EXPECT_EQ(VerificaMarcaTexto(db.cnx, db.state, db.notices, &notifier, QStringLiteral("X")),
              QString());
    EXPECT_TRUE(db.notices.toasts.isEmpty());
    // Still the one reminder of mode N: the calls with M, T and X added none.
    EXPECT_EQ(notifier.shown.size(), 1);
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());

    // Without its table the query itself fails, which must give an error text and not the one for
    // "no marks".
    ExecSql(db.book.dbPath(), QStringLiteral("DROP TABLE QLX_TB_MARCADOR_TEXTO"));
    EXPECT_EQ(VerificaMarcaTexto(db.cnx, db.state, db.notices, &notifier, QStringLiteral("N")),
              QStringLiteral("Não foi possível consultar textos marcador para leitura. Erro: "
                             "no such table: QLX_TB_MARCADOR_TEXTO"));
}

TEST(AnnotationStore, WithoutAConnectionNothingHappens)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // The functions take the path from the shared state, so pointing it at a missing file is
    // enough to make each of them fail to connect.
    db.state.v_const_bd = db.book.dbDir() + QStringLiteral("/nada.db");
    const QString semConexao = QStringLiteral("Não foi possível conectar o banco de dados!");
    RecordingNotifier notifier;
    EXPECT_EQ(InsereFav(db.cnx, db.state, QString(), QStringLiteral("27"), QStringLiteral("FAV"),
                        QString()),
              semConexao);
    // A removal that never reached the database must not withdraw the reminder of a mark that may
    // still be there.
    EXPECT_EQ(RetiraFav(db.cnx, db.state, &notifier, kKeyA, QStringLiteral("27"),
                        QStringLiteral("MCT"), QStringLiteral("G")),
              semConexao);
    EXPECT_EQ(
        RetiraFavAssunto(db.cnx, db.state, QString(), QStringLiteral("27"), QStringLiteral("FAV")),
        semConexao);
    EXPECT_EQ(VerificaMarcaTexto(db.cnx, db.state, db.notices, &notifier, QStringLiteral("N")),
              semConexao);
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_TRUE(notifier.withdrawn.isEmpty());
    // SQLite creates a missing file when opened in its default way; a failed connection must not
    // leave an empty database behind.
    EXPECT_FALSE(QFile::exists(db.state.v_const_bd));
}

// The file became read-only while the program runs: every write reports it, nothing is lost.
TEST(AnnotationStore, AReadOnlyDatabaseLosesNothing)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    const QString a100 = mark(kKeyA, "00100");
    ASSERT_EQ(InsereFav(db.cnx, db.state, a100, QStringLiteral("100"), QStringLiteral("MCT"),
                        QStringLiteral("G")),
              kOk);
    ASSERT_EQ(InsereFav(db.cnx, db.state, QString(), QStringLiteral("27"), QStringLiteral("FAV"),
                        QString()),
              kOk);
    const QStringList marksBefore = marks(db);
    const QStringList favoritesBefore = favorites(db);

    // Set while the connection is closed, so it holds for the opens that follow. marks() and
    // favorites() use connections of their own and are not affected.
    db.cnx.FDCnx.SetOpenMode(Database::OpenMode::ReadOnly);
    const QString readonly = QStringLiteral("attempt to write a readonly database");
    RecordingNotifier notifier;
    // This mark would replace a100, so the failure must also leave the old row in place.
    EXPECT_EQ(InsereFav(db.cnx, db.state, mark(kKeyA, "00120"), QStringLiteral("120"),
                        QStringLiteral("MCT"), QStringLiteral("G")),
              kErroInclusao + readonly);
    EXPECT_EQ(InsereFav(db.cnx, db.state, QString(), QStringLiteral("50"), QStringLiteral("FAV"),
                        QString()),
              kErroInclusao + readonly);
    EXPECT_EQ(RetiraFav(db.cnx, db.state, &notifier, a100, QStringLiteral("100"),
                        QStringLiteral("MCT"), QStringLiteral("G")),
              kErroExclusao + readonly);
    EXPECT_EQ(RetiraFav(db.cnx, db.state, &notifier, QString(), QStringLiteral("27"),
                        QStringLiteral("FAV"), QString()),
              kErroExclusao + readonly);
    EXPECT_TRUE(notifier.withdrawn.isEmpty()); // the mark is still there, so is its reminder
    // Reading still works: the empty answer says that marks were found.
    EXPECT_EQ(VerificaMarcaTexto(db.cnx, db.state, db.notices, &notifier, QStringLiteral("T")),
              QString());
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());

    db.cnx.FDCnx.SetOpenMode(Database::OpenMode::ReadWrite);
    EXPECT_EQ(marks(db), marksBefore);
    // Compared only after all the refused writes, so a change made by any one of them would show.
    EXPECT_EQ(favorites(db), favoritesBefore);
    // And the file takes writes again once it can.
    EXPECT_EQ(InsereFav(db.cnx, db.state, mark(kKeyA, "00120"), QStringLiteral("120"),
                        QStringLiteral("MCT"), QStringLiteral("G")),
              kOk);
    // The replacement refused above now goes through, leaving 120 in the place of 100.
    EXPECT_EQ(marks(db),
              QStringList{QStringLiteral("120|") + mark(kKeyA, "00120") + QStringLiteral("|G")});
}

namespace
{

// A control with a visibility, as the screen's remove button has.
class FakeControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool visible MEMBER visible)
public:
    using QObject::QObject;
    // Exposed as a property, so it can be set by name without knowing this class. It starts false,
    // so a true value can only come from the call under test.
    bool visible = false;
};

} // namespace

TEST(AnnotationStore, HabilitaOpRetiraFavShowsTheRemoveButton)
{
    test::RecordingNotices notices;
    QObject form;
    // The button sits two levels below the form, and the form owns both objects, so they are
    // deleted with it.
    auto* grid = new QObject(&form);
    // The object names are what ties this small tree to the screen's layout; another name would
    // make the lookup fail.
    grid->setObjectName(QStringLiteral("GridPanelLayout14"));
    auto* button = new FakeControl(grid);
    button->setObjectName(QStringLiteral("Btn_Apagar"));
    Habilita_Op_RetiraFav(&form, notices);
    EXPECT_TRUE(button->visible);
    EXPECT_TRUE(notices.toasts.isEmpty());

    // Neither a null form nor one without the controls may crash; each gives one error toast, so
    // two are counted below.
    Habilita_Op_RetiraFav(nullptr, notices);
    QObject empty;
    Habilita_Op_RetiraFav(&empty, notices);
    ASSERT_EQ(notices.toasts.size(), 2);
    for (const QString& t : notices.toasts)
        EXPECT_TRUE(t.startsWith(QStringLiteral("Erro [P66]: "))) << t.toStdString();
}

#include "annotation_store_test.moc"

/*
 * Exercises two functions on note references: Nota, which rewrites a bracketed note number in a
 * paragraph's text into a link, and ShowNota, which reads one note from the book database and
 * returns it as an HTML page. The Nota tests need no database; they pass the text and its position
 * as strings and watch a RecordingNotices for error toasts. The ShowNota tests share a pattern:
 * open a BookConnections, check that the book is ready, then call with its connection and state.
 * Failures there come back as the returned text.
 */
#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/notes.h"
#include "pages/page_frame.h"
#include "support/book_connections.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts, not code units.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::ExecSql;
using fidario::test::RecordingNotices;

namespace
{

// The note link as the reading screens expect it: blue, with the 20-digit note key.
QString noteHtml(const char* number, const char* key)
{
    return QStringLiteral("<label style=\"color:blue;\"><a href=\"http://") + QLatin1String(key) +
           QStringLiteral(".vnt\">") + QLatin1String(number) + QStringLiteral("</a></label>");
}

} // namespace

// Paragraph 45 of part 1, section 2, chapter 3.
TEST(Nota, ReferencesBecomeLinksToTheirNotes)
{
    struct Case {
        const char* text;
        QString expected;
    };
    // The key is part, section and chapter in four digits each, the note in three and the
    // paragraph in five. Note 7 gives 0001 0002 0003 007 00045, and note 123 changes only the
    // middle group to 123.
    const QString n7 = noteHtml("7", "00010002000300700045");
    const QString n12 = noteHtml("12", "00010002000301200045");
    const QString n123 = noteHtml("123", "00010002000312300045");
    const QString n1 = noteHtml("1", "00010002000300100045");
    const QString n2 = noteHtml("2", "00010002000300200045");
    // The brackets stay outside the link, so an expected text keeps its own "(" and ")" around the
    // label. Rows with equal text on both sides are those where nothing may be linked.
    const Case cases[] = {
        {"<p>um (7) dois</p>", "<p>um (" + n7 + ") dois</p>"},
        {"<p>um (12) dois</p>", "<p>um (" + n12 + ") dois</p>"},
        {"<p>um (123) dois</p>", "<p>um (" + n123 + ") dois</p>"},
        // Three digits need no ")"; one or two do.
        {"<p>um (123 dois</p>", "<p>um (" + n123 + " dois</p>"},
        {"<p>um (12 dois</p>", "<p>um (12 dois</p>"},
        {"<p>um (1 dois</p>", "<p>um (1 dois</p>"},
        {"(12", "(12"},
        // Four digits cite paragraphs; letters cite nothing.
        {"<p>como já se disse (1691).</p>", "<p>como já se disse (1691).</p>"},
        {"<p>(a) e (b1)</p>", "<p>(a) e (b1)</p>"},
        {"<p>(1234) e (7)</p>", "<p>(1234) e (" + n7 + ")</p>"},
        {"A (1) b (2).", "A (" + n1 + ") b (" + n2 + ")."},
        {"(1)(2)", "(" + n1 + ")(" + n2 + ")"},
        // The "(" right after another is not counted: one search, and it finds the first.
        {"((1)", "((1)"},
        {"sem notas", "sem notas"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // A fresh recorder per row ties a toast to the text that caused it. Text without a
        // reference, even an empty one, is normal input and must stay silent.
        RecordingNotices notices;
        EXPECT_EQ(Nota(QString::fromUtf8(c.text), QStringLiteral("1"), QStringLiteral("2"),
                       QStringLiteral("3"), QStringLiteral("45"), notices),
                  c.expected)
            << c.text;
        EXPECT_TRUE(notices.toasts.isEmpty()) << c.text;
    }
}

// The part "x" is not a number, so no key can be built for note 7. The only reference fails,
// nothing has been linked yet, and the text returns as it went in.
TEST(Nota, AFailureIsToldAndTheTextComesBackAsFarAsLinked)
{
    RecordingNotices notices;
    const QString text = QStringLiteral("<p>um (7)</p>");
    EXPECT_EQ(Nota(text, QStringLiteral("x"), QStringLiteral("2"), QStringLiteral("3"),
                   QStringLiteral("45"), notices),
              text);
    // ASSERT stops the test here, because first() on an empty list is not allowed.
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_TRUE(notices.toasts.first().startsWith(QStringLiteral("Erro[P19]: ")));
}

TEST(ShowNota, PageOfTheNoteWithTheTextSize)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // The size is set before the call because ShowNota takes it from the shared state: "1.3" has
    // to turn up as "font-size: 1.3em".
    db.state.v_tam_letra_web_str = QStringLiteral("1.3");
    const QString page = ShowNota(db.cnx, db.state, QStringLiteral("0002"), QStringLiteral("0002"),
                                  QStringLiteral("0001"), QStringLiteral("001"));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html><head>") + ViewportLine() + ViewScript()));
    EXPECT_TRUE(page.endsWith(QStringLiteral(
        "<body>   <div id=\"id_div_nota\" style=\"font-size: 1.3em; text-align: justify;\">"
        "<p>Cf. Mt 28, 19.</p>   </div></body></html>")))
        << page.right(200).toStdString();
    EXPECT_FALSE(page.contains(kTamanhoLetra, Qt::CaseInsensitive));
    // ShowNota must leave the connection closed when it is done, on success here and after a
    // failed query in DatabaseFailures.
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
}

// Every one of the four fields selects: a note is found only when all four match.
TEST(ShowNota, NotFoundAndFieldsThatAreNoNumbers)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    struct Case {
        const char *par, *sec, *cap, *nota;
        bool found;
    };
    // Rows three to six each change one field of the second row, so a query that ignored that
    // field would still find the note. The last three hold a field that is not a number; "1 OR
    // 1=1" would match if it were pasted into the SQL as a condition.
    const Case cases[] = {
        {"0000", "0000", "0000", "001", true},  {"0002", "0002", "0001", "001", true},
        {"0001", "0002", "0001", "001", false}, {"0002", "0001", "0001", "001", false},
        {"0002", "0002", "0002", "001", false}, {"0002", "0002", "0001", "002", false},
        {"000a", "0000", "0000", "001", false}, {"0000", "0000", "0000", "1 OR 1=1", false},
        {"", "0000", "0000", "001", false},
    };
    for (const Case& c : cases) {
        const QString page = ShowNota(db.cnx, db.state, QLatin1String(c.par), QLatin1String(c.sec),
                                      QLatin1String(c.cap), QLatin1String(c.nota));
        // A miss is still a complete HTML page, carrying the message in place of the note, and it
        // raises no toast.
        EXPECT_EQ(page.contains(QStringLiteral("Nenhum registro encontrado!")), !c.found)
            << c.par << ' ' << c.sec << ' ' << c.cap << ' ' << c.nota;
        EXPECT_EQ(page.contains(QStringLiteral("<p>Cf. ")), c.found);
        EXPECT_TRUE(page.startsWith(QStringLiteral("<html>")));
    }
    EXPECT_TRUE(db.notices.toasts.isEmpty());
}

TEST(ShowNota, DatabaseFailures)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // The file still opens but the query fails, so the returned text is the fixed sentence
    // followed by SQLite's own message.
    ExecSql(db.book.dbPath(), QStringLiteral("DROP TABLE QLX_TB_NOTAS"));
    EXPECT_EQ(ShowNota(db.cnx, db.state, QStringLiteral("0000"), QStringLiteral("0000"),
                       QStringLiteral("0000"), QStringLiteral("001")),
              QStringLiteral("Não foi possível apresentar a nota. Erro: no such table: "
                             "QLX_TB_NOTAS"));
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());

    // This comes last because it points the state away from the prepared book. A database that
    // cannot be opened gives a different text from a failed query.
    db.state.v_const_bd = db.book.dbDir() + QStringLiteral("/nada.db");
    EXPECT_EQ(ShowNota(db.cnx, db.state, QStringLiteral("0000"), QStringLiteral("0000"),
                       QStringLiteral("0000"), QStringLiteral("001")),
              QStringLiteral("Não foi possível conectar o banco de dados!"));
}

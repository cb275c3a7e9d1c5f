/*
 * Checks the page that Favoritos builds for the modes "FAV", "MCT" and "CLM", and the subject list
 * that Load_Assunto gives for them. A test makes a Book, writes rows straight into its database
 * file, sets switches in the shared state, asks for a page and reads the returned HTML with the
 * helpers below: listed() gives the order, entry() a row, before() its header. The state lives as
 * long as the Book, so what one call leaves there or a test changes holds for the calls after it.
 * Links are checked by decoding them again, so both their writing and their reading are covered.
 */
#include "annotations/favorites_page.h"
#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/page_frame.h"
#include "pages/link_protocol.h"
#include "support/book_connections.h"
#include "support/fakes.h"
#include "support/temp_book.h"

#include <QRegularExpression>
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

namespace
{

// The detail screen as the page builder sees it: a subject filter position, and the calls
// that fill its subject list.
class FakeScreen : public FavoritesScreen
{
public:
    // Answers with whatever the test last put in index, so one screen can be moved from subject to
    // subject between pages.
    int AssuntoIndex() const override { return index; }
    // The immediate load keeps its mode text, while the delayed one below is merely counted and
    // starts no timer, so a test can tell the two ways of reloading apart.
    void LoadAssuntoNow(const QString& p_assunto) override { loads << p_assunto; }
    void StartTmrLoadAssunto() override { ++timerStarts; }
    int index = 0;
    QStringList loads;
    int timerStarts = 0;
};

// The small demo book with both switches on.
struct Book : BookConnections {
    // The tests that need a switch off set it to "0" themselves and ask for the page again;
    // nothing sets it back for them within the same test.
    Book()
    {
        state.v_hab_marca_texto = QStringLiteral("1");
        state.v_hab_cad_assunto = QStringLiteral("1");
    }
    // Works on the file by its path, not through cnx, so rows can be added between two pages
    // without touching the connection under test.
    void sql(const QString& text) { ExecSql(book.dbPath(), text); }
    void favorites(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            sql(QStringLiteral("INSERT INTO QLX_TB_FAVORITOS (NUM_CODIGO) VALUES (%1)").arg(n));
    }
    // The address and the kind are pasted between single quotes without escaping, so neither may
    // hold a single quote; double quotes and angle brackets are fine. Both go in with one arg()
    // call, which does not look for place markers in the text it has just inserted, so an address
    // may hold a "%".
    void mark(int number, const QString& url, const char* kind)
    {
        sql(QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO (NUM_CODIGO, MCT_URL, MCT_IND) "
                           "VALUES (%1, '%2', '%3')")
                .arg(number)
                .arg(url, QLatin1String(kind)));
    }
    // The order of the arguments is not that of Favoritos: those a test changes most come first.
    // The default loadAssunto of -1 asks for no reload of the subject list, so a screen can be
    // passed for its filter position alone.
    QString page(const char* mode, const QString& text = {}, bool byNumber = false,
                 FavoritesScreen* screen = nullptr, ScreenClass frm = ScreenClass::None,
                 const QString& mrc = {}, const QString& leitInt = {}, const QString& ind = {},
                 int loadAssunto = -1)
    {
        // The context is made anew for each page, but over the same connection, state and notices,
        // so toasts and messages pile up until a test clears them.
        return Favoritos(PageContext{cnx, state, notices, nullptr}, text, byNumber, loadAssunto,
                         QLatin1String(mode), mrc, leitInt, frm, ind, screen);
    }
};

// The numbers listed, in page order.
QList<int> listed(const QString& page)
{
    // Takes the blocks of both layouts, "fav" and "mct". The closing quote after the digits means
    // that an id with anything but a number in it is not counted as listed.
    static const QRegularExpression re(QStringLiteral("id=\"id_div_visivel_(?:fav|mct)_(\\d+)\""));
    QList<int> out;
    for (auto it = re.globalMatch(page); it.hasNext();)
        out << it.next().captured(1).toInt();
    return out;
}

// Fits a list shown whole. One that is cut has another wording, which ALongerListIsCountedWhole
// spells out for itself.
QString countLine(qsizetype n)
{
    return QStringLiteral("<i>(Resultados encontrados: %1)</i><br><br>").arg(n);
}

// The entry of the i-th listed row: from its block to the separator that closes it.
QString entry(const QString& page, int i)
{
    static const QRegularExpression re(QStringLiteral("<div id=\"id_div_visivel_(?:fav|mct)_"));
    // Stays -1 if the page has no block, which gives the empty text below. With an index past the
    // last block the loop ends on the last one, so the tests check listed() or the size before
    // relying on a position.
    qsizetype from = -1;
    auto it = re.globalMatch(page);
    for (int k = 0; k <= i && it.hasNext(); ++k)
        from = it.next().capturedStart();
    const qsizetype to = page.indexOf(QStringLiteral("#8b4513"), from);
    return from < 0 ? QString() : page.mid(from, to - from);
}

// What stands before the i-th block: the labels and the header of the entry.
QString before(const QString& page, int i)
{
    // The block is found again by its text, so no earlier block may have the same text. Two marks
    // of one number still differ, since their links carry different keys.
    const QString e = entry(page, i);
    const qsizetype at = page.indexOf(e);
    // The header starts where the entry before it closes. The first entry has none before it, so
    // the search falls back to the first double break of the page, such as the one that ends the
    // count line.
    const qsizetype previous = page.lastIndexOf(QStringLiteral("</div><br><br>"), at);
    const qsizetype from = previous < 0 ? page.indexOf(QStringLiteral("<br><br>")) : previous;
    return page.mid(from, at - from);
}

QString hrefOf(const QString& html, const char* code)
{
    // Takes the first link whose address ends in a dot and the given code, and returns an empty
    // text if there is none. The expression is built on each call because the code is part of it.
    const QRegularExpression re(QStringLiteral("href=\"(http://[^\"]*\\.") + QLatin1String(code) +
                                QStringLiteral(")\""));
    return re.match(html).captured(1);
}

// The address a view receives for a link of the page: the attribute's "&amp;" read as "&",
// then the escapes of its text decoded.
QString received(const QString& href)
{
    // The order matters: the attribute's "&amp;" is undone before the address is decoded. The
    // other way round, an "&amp;" that belongs to the stored text would come out of the decoding
    // and be shortened too.
    QString address = href;
    address.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return receiveAddress(address).address;
}

// Includes the closing label tag, so the words alone elsewhere on the page would not count.
const QString kLastRead = QStringLiteral("<b>Último lido:</b></label>");

} // namespace

// An empty list is a normal result in each of the three modes: the page still comes with the
// scripts for both kinds of block, and neither a toast nor a message is raised.
TEST(FavoritesPage, EmptyListsSayNoRecord)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    for (const char* mode : {"FAV", "MCT", "CLM"}) {
        const QString page = db.page(mode);
        EXPECT_TRUE(page.contains(
            QStringLiteral("<div id=\"id_div_pesq\" style=\"font-size: 1em; text-align: justify;\">"
                           "Nenhum registro encontrado!   </div>")))
            << mode;
        EXPECT_FALSE(page.contains(QStringLiteral("Resultados encontrados"))) << mode;
        EXPECT_TRUE(page.contains(QStringLiteral("function ajt_div_visivel_fav(p_param)")));
        EXPECT_TRUE(page.contains(QStringLiteral("function ajt_div_visivel_mct(p_param)")));
        EXPECT_TRUE(page.contains(QStringLiteral("function ajt_img_fav(")));
        // The constant must not be left standing in a finished page.
        EXPECT_FALSE(page.contains(kTamanhoLetra));
    }
    EXPECT_TRUE(db.notices.toasts.isEmpty()) << db.notices.toasts.join(u'|').toStdString();
    EXPECT_TRUE(db.notices.messages.isEmpty());
}

TEST(FavoritesPage, FavoritesInNumberOrderWithTheirLinks)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    // Put in backwards, so that the ascending order expected below has to come from the page's own
    // ordering and not from the order of insertion.
    db.favorites({2336, 1212, 27});
    db.state.v_tam_letra_web_str = QStringLiteral("1.3");

    QString page = db.page("FAV");
    EXPECT_EQ(listed(page), (QList<int>{27, 1212, 2336}));
    // With no label or header to show, the first block follows the count line directly.
    EXPECT_TRUE(page.contains(countLine(3) + QStringLiteral("<div id=\"id_div_visivel_fav_27\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("font-size: 1.3em;")));

    // Position 1 is the second entry, 1212.
    const QString e = entry(page, 1);
    EXPECT_TRUE(e.startsWith(QStringLiteral("<div id=\"id_div_visivel_fav_1212\" style=\"display: "
                                            "block;\"><label id=\"id_num1212\"></label><p><b>1212."
                                            "</b> Os sacramentos")));
    // The note reference is linked, the paragraph reference is not.
    EXPECT_TRUE(e.contains(QStringLiteral(".vnt\">1</a>")));
    EXPECT_FALSE(e.contains(QStringLiteral(">1691</a>")));
    EXPECT_EQ(hrefOf(e, "cmp"), shareLink(1212, QStringLiteral("Os sacramentos")));
    EXPECT_EQ(hrefOf(e, "lti"), integralReadingLink(1212, GeneralKey::chapter(2, 2, 1)));
    // Number 1212 is a favorite, so it gets the "rfv" link and not the "ifv" one.
    // MarkedReadingsWithHeadersAndLinks shows the opposite for a number that is no favorite.
    EXPECT_EQ(hrefOf(e, "rfv"), QStringLiteral("http://1212.rfv"));
    EXPECT_EQ(hrefOf(e, "rfa"), QStringLiteral("http://1212.rfa"));
    EXPECT_FALSE(e.contains(QStringLiteral(".ifv\"")));
    // A quarter of the line for each cell while the subject link is there, a third once it is
    // gone. The pattern with its trailing blank occurs twice in either layout, so the count is not
    // the number of cells.
    EXPECT_EQ(e.count(QStringLiteral("width: 25%; ")), 2);

    // Subjects off: three cells share the line and no subject link is offered.
    db.state.v_hab_cad_assunto = QStringLiteral("0");
    page = db.page("FAV");
    EXPECT_EQ(entry(page, 1).count(QStringLiteral("width: 33.33%; ")), 2);
    EXPECT_FALSE(page.contains(QStringLiteral(".rfa\"")));
    EXPECT_FALSE(page.contains(QStringLiteral(".ifa\"")));
}

TEST(FavoritesPage, TextAndNumberFilters)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    db.favorites({1, 27, 184, 1212, 2336});
    // With byNumber set the text must be a whole number: blanks around it are dropped, but "2"
    // does not find 27 or 2336, and a text that is no number gives an empty list, not the full
    // one. As plain text, "-3333" and a lone "%" both leave the list unfiltered.
    struct Case {
        const char* text;
        bool byNumber;
        QList<int> expected;
    };
    const Case cases[] = {
        {"deus", false, {1, 27, 184, 2336}},
        {"CORAÇÃO", false, {27, 2336}},   // an accented capital finds the lower-case letter
        {"de   deus", false, {27, 2336}}, // blanks run together
        {"desejo % coração", false, {27}},
        {"coração % desejo", false, {}}, // terms in the order typed
        {"deus: esta", false, {184}},    // "»" and "«" are not compared
        {"-3333", false, {1, 27, 184, 1212, 2336}},
        {"1212", true, {1212}},
        {" 27 ", true, {27}},
        {"2", true, {}},
        {"abc", true, {}},
        {"27 OR 1=1", true, {}},
        // Typed signs stay text: quotes, SQL and LIKE's own signs.
        {"'", false, {}},
        {"'; DROP TABLE QLX_TB_FAVORITOS; --", false, {}},
        {"%' OR '1'='1", false, {}},
        {"\" OR \"\"=\"", false, {}},
        {"_", false, {}}, // "_" is itself, as every sign but "%"
        {"%", false, {1, 27, 184, 1212, 2336}},
    };
    for (const Case& c : cases) {
        // The accented cases are UTF-8 bytes. Read as Latin-1, the way page() reads its mode,
        // "CORAÇÃO" would turn into other letters and find nothing.
        const QString page = db.page("FAV", QString::fromUtf8(c.text), c.byNumber);
        EXPECT_EQ(listed(page), c.expected) << c.text;
        if (!c.expected.isEmpty())
            EXPECT_TRUE(page.contains(countLine(c.expected.size()))) << c.text;
        else
            EXPECT_TRUE(page.contains(QStringLiteral("Nenhum registro encontrado!"))) << c.text;
    }
    // A text far longer than a usual search must simply find nothing, without an error.
    const QString longText(1000, u'x');
    EXPECT_EQ(listed(db.page("FAV", longText)), QList<int>{});
    // Asked after the case that types a DROP TABLE, so five entries here prove that the text did
    // not run as a statement.
    EXPECT_EQ(listed(db.page("FAV")).size(), 5); // the table is still there
    EXPECT_TRUE(db.notices.messages.isEmpty()) << db.notices.messages.join(u'|').toStdString();

    // The marked readings take the same filter.
    db.mark(27, QStringLiteral("000010000100001000000000000000000000000000027"), "G");
    // Paragraphs 27 and 422 are both marked, so each filter below has one row to keep and one to
    // drop.
    db.mark(422, QStringLiteral("000010000200002000000000000000000000000000422"), "G");
    EXPECT_EQ(listed(db.page("MCT", QStringLiteral("jesus"))), QList<int>{422});
    EXPECT_EQ(listed(db.page("CLM", QStringLiteral("27"), true)), QList<int>{27});
}

TEST(FavoritesPage, HighlightFollowsTheSwitch)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    db.favorites({27});
    const QString mark = QStringLiteral("<strong style=\"background: yellow;\">");
    // Typed in capitals but marked as "Deus": the mark goes round the book's own spelling, not
    // round the typed text.
    QString e = entry(db.page("FAV", QStringLiteral("DEUS % coração")), 0);
    EXPECT_TRUE(e.contains(mark + QStringLiteral("Deus</strong>")));
    EXPECT_TRUE(e.contains(mark + QStringLiteral("coração</strong>")));

    // A term never marks inside another's mark: a letter given twice is marked once, not in
    // the words of the marks made for it.
    e = entry(db.page("FAV", QStringLiteral("o%o")), 0);
    // The sentence has eight o's, counting the capital one. Since "strong", "background" and
    // "yellow" contain that letter too, a second pass over text already marked would give more
    // than eight marks.
    EXPECT_EQ(e.count(mark), QStringLiteral("O desejo de Deus está inscrito no coração do homem.")
                                 .count(u'o', Qt::CaseInsensitive));
    // A mark put inside the word "yellow" would split it, and the two counts would differ.
    EXPECT_EQ(e.count(QStringLiteral("yellow")), e.count(mark));

    db.state.v_realcar = false;
    e = entry(db.page("FAV", QStringLiteral("deus")), 0);
    EXPECT_FALSE(e.contains(mark));
}

// Marked readings: each under the header of its reading, with "Parei aqui:", the link that
// continues it and the link that deletes it.
TEST(FavoritesPage, MarkedReadingsWithHeadersAndLinks)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    // The key of the reading without its last five digits. Those are the paragraph number filled
    // with zeros, "00184" for 184, and are added where the mark is stored.
    const QString general = QStringLiteral("0000100001000030000000000000000000000000");
    const QString search = QStringLiteral("JESUS % DEUS");
    // The kinds are stored in mixed order, so the sorted list below cannot come from the order of
    // insertion.
    db.mark(184, general + QStringLiteral("00184"), "G");
    db.mark(1, QStringLiteral("000000000000000000000000000000000000000000001"), "I");
    db.mark(1212, QStringLiteral("000010000201212"), "A");
    db.mark(683, QStringLiteral("00003000050000100683"), "L");
    db.mark(27, QStringLiteral("00001000000000000027"), "L"); // season "00000": no such entry
    db.mark(422, search, "P");
    db.mark(184, QStringLiteral("000010000100003000000000000000000000000000184"), "S");
    // Makes 422 the one marked number that is also a favorite, which the last part of this test
    // needs to see both favorite links.
    db.favorites({422});

    const QString page = db.page("MCT");
    // By kind, then place in the book; a number marked in two readings is listed twice.
    EXPECT_EQ(listed(page), (QList<int>{1212, 184, 1, 27, 683, 422, 184}));
    EXPECT_TRUE(page.contains(countLine(7)));

    EXPECT_TRUE(before(page, 0).contains(QStringLiteral(
        "<strong>Índice Analítico<br>Tema: Baptismo<br>Subtema: e a fé<br><br></strong>")));
    const QString g = before(page, 1);
    EXPECT_TRUE(g.contains(QStringLiteral("<strong>Índice Geral<br>"))) << g.toStdString();
    EXPECT_TRUE(g.contains(QStringLiteral("Artigo 2 - Nós cremos<br>III. Uma só fé<br><br>"
                                          "</strong>")))
        << g.toStdString();
    EXPECT_FALSE(g.contains(QStringLiteral("Parágrafo ")))
        << g.toStdString(); // "Sem Parágrafo" is left out
    EXPECT_TRUE(before(page, 2).contains(
        QStringLiteral("<strong>Índice Breve<br>Prólogo<br>I. A vida do homem: conhecer e amar "
                       "a Deus<br><br></strong>")));
    // A reading whose place is not found in the book keeps its entry, and its header shrinks to
    // the name of the index.
    EXPECT_TRUE(
        before(page, 3).contains(QStringLiteral("<strong>Índice Litúrgico<br><br></strong>")));
    EXPECT_TRUE(before(page, 4).contains(QStringLiteral(
        "<strong>Índice Litúrgico<br>Ano C - Páscoa<br>Domingo de Páscoa<br><br></strong>")));
    EXPECT_TRUE(before(page, 5).contains(
        QStringLiteral("<strong>Pesquisa: JESUS % DEUS<br><br></strong>")));
    EXPECT_TRUE(before(page, 6).contains(
        QStringLiteral("<strong>Índice Geral (Leitura dos Números Seguintes)<br>")));

    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(entry(page, i).contains(QStringLiteral("\"></label><p><b><b>Parei aqui:</b>"
                                                           "<br>")))
            << i;

    // The links read back to the stored reading.
    const QString g184 = entry(page, 1);
    // Compared as written in the page, without decoding: this key is all digits, so nothing in it
    // needs an escape.
    EXPECT_EQ(hrefOf(g184, "clm"),
              continueReadingLink(u"G", 184, general + QStringLiteral("00184")));
    auto removed = decodeMarkedReadingLink(received(hrefOf(g184, "rmm")));
    // An ASSERT and not an EXPECT, because the lines below read the optional and must not run if
    // it is empty.
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->fromList);
    EXPECT_EQ(removed->kind, QStringLiteral("G"));
    EXPECT_EQ(removed->number, 184);
    EXPECT_EQ(removed->markKey, general + QStringLiteral("00184"));

    // The hardest key for a link: it holds blanks and a "%", the sign that itself begins an
    // escape. It must come back as "JESUS % DEUS" from both the delete link and the continue link.
    const QString p = entry(page, 5);
    removed = decodeMarkedReadingLink(received(hrefOf(p, "rmm")));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->kind, QStringLiteral("P"));
    EXPECT_EQ(removed->number, 422);
    EXPECT_EQ(removed->markKey, search);
    const auto continued = decodeContinueReadingLink(received(hrefOf(p, "clm")));
    ASSERT_TRUE(continued);
    EXPECT_EQ(continued->number, 422);
    EXPECT_EQ(continued->markKey, search);

    // Text marks off: the readings stay listed, without the delete link.
    db.state.v_hab_marca_texto = QStringLiteral("0");
    const QString off = db.page("MCT");
    EXPECT_EQ(listed(off).size(), 7);
    EXPECT_FALSE(off.contains(QStringLiteral(".rmm\"")));

    // Laid out as favorites: the favorite link follows whether the number is one.
    const QString clm = db.page("CLM");
    // The text marks are still off here, which does not matter to the favorites layout. Number 422
    // is a favorite and listed once, giving one "rfv"; 184 is not and is marked twice, giving two
    // "ifv".
    EXPECT_TRUE(clm.contains(QStringLiteral("id=\"id_div_visivel_fav_422\"")));
    EXPECT_EQ(clm.count(QStringLiteral("http://422.rfv")), 1);
    EXPECT_EQ(clm.count(QStringLiteral("http://184.ifv")), 2);
    EXPECT_FALSE(clm.contains(QStringLiteral("Parei aqui:")));
}

// A search text holding markup is shown as text in its header.
TEST(FavoritesPage, SearchHeaderShowsTheTextNotMarkup)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    // The double quotes could end an attribute and the angle brackets could open a tag, so the
    // header and the link each have to encode them in their own way.
    db.mark(422, QStringLiteral("<B ONCLICK=\"X\">JESUS</B>"), "P");
    const QString page = db.page("MCT");
    EXPECT_TRUE(page.contains(
        QStringLiteral("Pesquisa: &lt;B ONCLICK=&quot;X&quot;&gt;JESUS&lt;/B&gt;<br><br>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<B ONCLICK")));
    // The page has a single entry, so the first "rmm" link is its own. Decoding it must give the
    // stored key unchanged, or the delete request would name a mark that is not there.
    const auto removed = decodeMarkedReadingLink(received(hrefOf(page, "rmm")));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->markKey, QStringLiteral("<B ONCLICK=\"X\">JESUS</B>"));
}

// Rows a restore or an older file could once bring in, and a book whose codes are text: what
// is no paragraph number or no kind of reading is passed over, and no stored text ever becomes
// markup of the page.
TEST(FavoritesPage, StoredTextNeverBecomesMarkup)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    // Begins by closing an attribute and its tag, so it would show up as an element if it were
    // written into either a link or a text without encoding.
    const QString hostile = QStringLiteral("\"><img src=x onerror=alert(1)>");
    db.favorites({27});
    db.sql(QStringLiteral("INSERT INTO QLX_TB_FAVORITOS (NUM_CODIGO) VALUES ('") + hostile +
           QStringLiteral("')"));
    // Here the kind is known and the key is not an address; the next mark has a well-formed key
    // and an unknown kind. The kind decides whether a mark is listed, not the key.
    db.mark(184, hostile, "G");
    db.mark(2336,
            QStringLiteral("0000100001000030000000000000000000000000") + QStringLiteral("02336"),
            "\"><b>");
    db.mark(1212, hostile, "P");
    // Paragraph 184 is among the marks but not among the favorites, so it is the marks page that
    // has to deal with this code.
    db.sql(QStringLiteral("UPDATE QLX_TB_NUMERO SET ART_CODIGO = '<i>1' WHERE NUM_CODIGO = 184"));

    const QString favorites = db.page("FAV");
    EXPECT_EQ(listed(favorites), QList<int>{27});
    // The row passed over is left out of the count as well, so the count agrees with what is
    // listed.
    EXPECT_TRUE(favorites.contains(countLine(1)));

    const QString marks = db.page("MCT");
    // The G mark with markup for an address is listed, its links carry the address encoded;
    // the mark of no known kind is passed over.
    EXPECT_EQ(listed(marks), (QList<int>{184, 1212}));
    for (const QString& page : {favorites, marks}) {
        EXPECT_FALSE(page.contains(QStringLiteral("<img src=x"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("\"><b>")));
        // The "1" has to be part of the pattern, because the count line itself opens with an "<i>"
        // tag.
        EXPECT_FALSE(page.contains(QStringLiteral("<i>1")));
    }
    EXPECT_TRUE(marks.contains(QStringLiteral("Pesquisa: &quot;&gt;&lt;img")));
}

// The list holds at most the query's first 12,000 rows; the count says how many there are.
TEST(FavoritesPage, ALongerListIsCountedWhole)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    // The numbers run from 10000 to 22004 with both ends included, which makes 22004 - 10000 + 1 =
    // 12005 rows, five more than the page shows.
    db.sql(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 10000 UNION ALL SELECT x + 1 FROM n "
                          "WHERE x < 22004) INSERT INTO QLX_TB_FAVORITOS SELECT x FROM n"));
    const QString page = db.page("FAV");
    // The wording names both the whole count and the number shown. On failure just the start of
    // the page is printed, since the full one has thousands of entries.
    EXPECT_TRUE(page.contains(
        QStringLiteral("<i>(Resultados encontrados: 12005; mostrados os primeiros 12000)</i>")))
        << page.left(2000).toStdString();
    EXPECT_EQ(listed(page).size(), 12000);
}

TEST(FavoritesPage, LastReadLabel)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    db.favorites({27, 1212});
    const QString general = QStringLiteral("0000100001000010000000000000000000000000");
    db.mark(27, general + QStringLiteral("00027"), "G");
    db.mark(27, QStringLiteral("00001000000000000027"), "L");
    db.mark(1212, QStringLiteral("000010000201212"), "A");

    // The label needs three things to agree. The letter of the closed screen must fit the mode,
    // "F" for FAV and "M" for MCT; the number must come in the argument of that mode, leitInt or
    // mrc; and the kind, if given, must be that of the row. The number is compared as a number, so
    // "01212" finds 1212.
    struct Case {
        const char* mode;
        const char* closedFrom; // v_fecha_frm_atual_cont_leit
        const char* mrc;
        const char* leitInt;
        const char* ind;
        QList<int> labelled; // the entries that carry the label
    };
    const Case cases[] = {
        {"FAV", "F", "", "1212", "", {1}},  {"FAV", "F", "", "01212", "F", {1}},
        {"FAV", "F", "", "1212", "G", {}}, // the favorites' rows are of kind "F"
        {"FAV", "M", "", "1212", "", {}},   {"FAV", "F", "1212", "", "", {}},
        {"MCT", "M", "27", "", "", {1, 2}}, // entries: A 1212, G 27, L 27
        {"MCT", "M", "27", "", "L", {2}},   {"MCT", "M", "27", "", "G", {1}},
        {"MCT", "F", "27", "", "", {}},     {"MCT", "M", "", "27", "", {}},
    };
    for (const Case& c : cases) {
        // The state outlives each case, so the two results are set back first. The "-" is a value
        // the page would not write, which shows whether the field was touched.
        db.state.v_fecha_frm_atual_cont_leit = QLatin1String(c.closedFrom);
        db.state.v_pos_marca_leitura = false;
        db.state.v_numero_cont_leit_int = QStringLiteral("-");
        const QString page =
            db.page(c.mode, {}, false, nullptr, ScreenClass::None, QLatin1String(c.mrc),
                    QLatin1String(c.leitInt), QLatin1String(c.ind));
        const std::string where =
            QStringLiteral("%1 %2 %3 %4 %5")
                .arg(QLatin1String(c.mode), QLatin1String(c.closedFrom), QLatin1String(c.mrc),
                     QLatin1String(c.leitInt), QLatin1String(c.ind))
                .toStdString();
        // Counts over the whole page, so a label on an entry that should not have one fails too;
        // the loop then checks that the labels stand at the right entries.
        EXPECT_EQ(page.count(kLastRead), c.labelled.size()) << where;
        for (int i : c.labelled)
            EXPECT_TRUE(before(page, i).contains(kLastRead)) << where << " entry " << i;
        EXPECT_EQ(db.state.v_pos_marca_leitura, !c.labelled.isEmpty()) << where;
        // When a label is placed, the field takes leitInt as it was given: "01212" keeps its zero,
        // and the labelled MCT cases, which pass no leitInt, leave it empty. Without a label the
        // "-" stays.
        EXPECT_EQ(db.state.v_numero_cont_leit_int,
                  c.labelled.isEmpty() ? QStringLiteral("-") : QLatin1String(c.leitInt))
            << where;
    }
}

// The subject filter of the detail screen, with the list Load_Assunto gives it.
TEST(FavoritesPage, SubjectFilter)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    db.favorites({27, 1212, 2336});
    db.sql(QStringLiteral(
        "INSERT INTO QLX_TB_ASSUNTO (ASS_CODIGO, ASS_DESCRICAO) VALUES (1, 'Oração'), "
        "(2, 'Família'), (3, 'Sem uso');"
        "INSERT INTO QLX_TB_FAV_ASSUNTO (NUM_CODIGO, ASS_CODIGO) VALUES (27, 1), (1212, 1), "
        "(1212, 2), (50, 3);")); // 50 is no favorite: its subject is not offered

    const auto list = Load_Assunto(db.cnx, db.state, db.notices, QStringLiteral("FAV"));
    ASSERT_TRUE(list);
    // The two fixed entries come first, then the subjects by description, so "Família" with code 2
    // stands before "Oração" with code 1.
    const QList<SubjectFilterEntry> expected{{QStringLiteral("Todos"), -1},
                                             {QStringLiteral("Sem Assunto"), 0},
                                             {QStringLiteral("Família"), 2},
                                             {QStringLiteral("Oração"), 1}};
    EXPECT_EQ(list->entries, expected);
    // The codes are kept in the state in the order of the list, as text. Position 3 thus stands
    // for subject 1, and the list has to be loaded before a page is filtered by position.
    EXPECT_EQ(db.state.v_array_ass_filtro, (QStringList{"-1", "0", "2", "1"}));

    FakeScreen screen;
    // One expected list for each position: everything, the favorites without a subject, then
    // "Família" and "Oração". Number 1212 has both subjects and so appears under both.
    const QList<QList<int>> byPosition{{27, 1212, 2336}, {2336}, {1212}, {27, 1212}};
    for (int position = 0; position < byPosition.size(); ++position) {
        screen.index = position;
        EXPECT_EQ(listed(db.page("FAV", {}, false, &screen)), byPosition[position]) << position;
    }
    // With a text filter too.
    screen.index = 3;
    // The text alone finds 27 and 2336, the subject alone 27 and 1212; both together leave 27.
    EXPECT_EQ(listed(db.page("FAV", QStringLiteral("coração"), false, &screen)), QList<int>{27});

    // No filter from another screen, in a reading that came from integral reading, or in
    // the continue list.
    EXPECT_EQ(listed(db.page("FAV")).size(), 3);
    // The screen still stands at position 3, which would list two numbers, so three entries show
    // that the filter was not applied. The field is cleared again for the pages below.
    db.state.v_tp_ind_orig = QStringLiteral("T");
    EXPECT_EQ(listed(db.page("FAV", {}, false, &screen)).size(), 3);
    db.state.v_tp_ind_orig.clear();
    db.mark(27, QStringLiteral("00001000000000000027"), "L");
    // Position 2 is "Família", a subject that 27 does not have, so the list would be empty if the
    // continue list were filtered.
    screen.index = 2;
    EXPECT_EQ(listed(db.page("CLM", {}, false, &screen)), QList<int>{27});
    // A position the list no longer has filters nothing.
    screen.index = 9;
    EXPECT_EQ(listed(db.page("FAV", {}, false, &screen)).size(), 3);
}

// A mark's subjects are its own: another reading of the same number does not share them.
TEST(FavoritesPage, SubjectFilterOfMarkedReadings)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    const QString general = QStringLiteral("000010000100001000000000000000000000000000027");
    const QString liturgical = QStringLiteral("00001000010000100027");
    // The same number is marked in two readings, and the subject is tied to the liturgical one
    // alone.
    db.mark(27, general, "G");
    db.mark(27, liturgical, "L");
    db.mark(50, QStringLiteral("000010000100002000000000000000000000000000050"), "G");
    db.sql(QStringLiteral("INSERT INTO QLX_TB_ASSUNTO (ASS_CODIGO, ASS_DESCRICAO) VALUES (7, "
                          "'Leitura');"
                          "INSERT INTO QLX_TB_MARCADOR_ASSUNTO (NUM_CODIGO, ASS_CODIGO, MCT_URL, "
                          "MCT_IND) VALUES (27, 7, '%1', 'L');")
               .arg(liturgical.toLower()));

    const auto list = Load_Assunto(db.cnx, db.state, db.notices, QStringLiteral("MCT"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->entries.size(), 3);
    FakeScreen screen;
    screen.index = 2; // "Leitura"
    QString page = db.page("MCT", {}, false, &screen);
    EXPECT_EQ(listed(page), QList<int>{27});
    EXPECT_TRUE(before(page, 0).contains(QStringLiteral("Índice Litúrgico")));
    screen.index = 1; // "Sem Assunto"
    page = db.page("MCT", {}, false, &screen);
    // The general reading of 27 counts as having no subject, although its liturgical reading has
    // one. Matching by number alone would drop it here and list it under "Leitura".
    EXPECT_EQ(listed(page), (QList<int>{27, 50}));
    EXPECT_TRUE(before(page, 0).contains(QStringLiteral("Índice Geral")));
}

TEST(FavoritesPage, LoadAssuntoLists)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    // No subject at all: "Sem Assunto" alone.
    auto list = Load_Assunto(db.cnx, db.state, db.notices, QString());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entries, (QList<SubjectFilterEntry>{{QStringLiteral("Sem Assunto"), 0}}));
    EXPECT_EQ(db.state.v_array_ass_filtro, QStringList{"0"});

    // Descriptions come back as stored, markup and length included: the list shows text.
    const QString markup = QStringLiteral("<b>negrito</b> & <script>x()</script>");
    const QString longText = QString(1000, u'z');
    db.sql(QStringLiteral("INSERT INTO QLX_TB_ASSUNTO (ASS_CODIGO, ASS_DESCRICAO) VALUES "
                          "(4, '%1'), (5, '%2'), (6, 'Paz');"
                          "INSERT INTO QLX_TB_FAVORITOS (NUM_CODIGO) VALUES (27);"
                          "INSERT INTO QLX_TB_FAV_ASSUNTO (NUM_CODIGO, ASS_CODIGO) VALUES (27, 6);"
                          "INSERT INTO QLX_TB_MARCADOR_TEXTO (NUM_CODIGO, MCT_URL, MCT_IND) "
                          "VALUES (50, 'X00050', 'G');"
                          "INSERT INTO QLX_TB_MARCADOR_ASSUNTO (NUM_CODIGO, ASS_CODIGO, MCT_URL, "
                          "MCT_IND) VALUES (50, 4, 'X00050', 'G'), (51, 5, 'X00051', 'G');")
               .arg(markup, longText));
    // CLM takes the subjects linked to favorites and those linked to marks in one list, sorted
    // together: the markup begins with "<" and so comes before "Paz", and the row of z's comes
    // last.
    list = Load_Assunto(db.cnx, db.state, db.notices, QStringLiteral("CLM"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entries, (QList<SubjectFilterEntry>{{QStringLiteral("Todos"), -1},
                                                        {QStringLiteral("Sem Assunto"), 0},
                                                        {markup, 4},
                                                        {QStringLiteral("Paz"), 6},
                                                        {longText, 5}}));
    list = Load_Assunto(db.cnx, db.state, db.notices, QStringLiteral("FAV"));
    EXPECT_EQ(list->entries.last(), (SubjectFilterEntry{QStringLiteral("Paz"), 6}));
    list = Load_Assunto(db.cnx, db.state, db.notices, QStringLiteral("MCT"));
    EXPECT_EQ(list->entries.size(), 3); // the link of a mark that does not exist is no use
    EXPECT_EQ(list->entries.last(), (SubjectFilterEntry{markup, 4}));
    // Without a request in the state, the list opens at its first entry and the page is left
    // alone.
    EXPECT_EQ(list->position, 0);
    EXPECT_FALSE(list->rebuildPage);

    // A request of the subject screens: position back, page rebuilt, request taken.
    struct Case {
        int position;
        const char* mode;
        int expectedPosition;
        bool rebuild;
    };
    // A position is kept if the list has it: 2 fits among the five entries of CLM, while 9 does
    // not and falls back to 0. The page is rebuilt in both cases.
    for (const Case& c : {Case{2, "CLM", 2, true}, Case{9, "CLM", 0, true}, Case{1, "FAV", 1, true},
                          Case{0, "XYZ", 0, true}}) {
        db.state.v_load_Assunto = c.position;
        // Set again for each case, because the call takes the request and clears the flag.
        db.state.v_exec_fav_na_load_ass = true;
        list = Load_Assunto(db.cnx, db.state, db.notices, QLatin1String(c.mode));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->position, c.expectedPosition) << c.position;
        EXPECT_EQ(list->rebuildPage, c.rebuild) << c.position;
        EXPECT_FALSE(db.state.v_exec_fav_na_load_ass);
    }
    db.sql(QStringLiteral("DELETE FROM QLX_TB_FAV_ASSUNTO; DELETE FROM QLX_TB_MARCADOR_ASSUNTO; "
                          "DELETE FROM QLX_TB_ASSUNTO;"));
    // With the subjects gone, "Sem Assunto" is the one entry left, so position 1 no longer exists
    // and the rebuild is dropped even though it was asked for.
    db.state.v_load_Assunto = 1;
    db.state.v_exec_fav_na_load_ass = true;
    list = Load_Assunto(db.cnx, db.state, db.notices, QStringLiteral("FAV"));
    EXPECT_EQ(list->position, 0);
    EXPECT_FALSE(list->rebuildPage); // nothing to filter by
    // This covers the "XYZ" case as well: Load_Assunto accepts an unknown mode without a toast,
    // while Favoritos refuses it with one.
    EXPECT_TRUE(db.notices.toasts.isEmpty());
}

TEST(FavoritesPage, SubjectListReloadAfterThePage)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    // A reload needs a loadAssunto of 0 or more, subjects switched on, a screen and a known mode.
    // FAV and CLM then load at once, and MCT starts the timer.
    struct Case {
        const char* mode;
        int loadAssunto;
        const char* subjects;
        bool screen;
        int loadsNow;
        int timers;
    };
    const Case cases[] = {
        {"FAV", 0, "1", true, 1, 0},  {"MCT", 0, "1", true, 0, 1}, {"CLM", 2, "1", true, 1, 0},
        {"FAV", -1, "1", true, 0, 0}, {"FAV", 0, "0", true, 0, 0}, {"MCT", 0, "1", false, 0, 0},
        {"BAD", 0, "1", true, 0, 0},
    };
    for (const Case& c : cases) {
        // A new screen for each case, so its counts start from zero.
        FakeScreen screen;
        db.state.v_hab_cad_assunto = QLatin1String(c.subjects);
        // The page itself is ignored; what counts is which calls reach the screen while it is
        // built.
        Favoritos(PageContext{db.cnx, db.state, db.notices, nullptr}, {}, false, c.loadAssunto,
                  QLatin1String(c.mode), {}, {}, ScreenClass::None, {},
                  c.screen ? &screen : nullptr);
        EXPECT_EQ(screen.loads.size(), c.loadsNow) << c.mode << c.loadAssunto;
        // The list of loads may be empty, and first() must not be called on an empty list.
        if (c.loadsNow) {
            EXPECT_EQ(screen.loads.first(), QLatin1String(c.mode));
        }
        EXPECT_EQ(screen.timerStarts, c.timers) << c.mode << c.loadAssunto;
    }
}

TEST(FavoritesPage, RemembersTextAndPageByScreenClass)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    db.favorites({27});
    SharedState& st = db.state;

    QString page =
        db.page("FAV", QStringLiteral("deus"), false, nullptr, ScreenClass::TFrmDetalhe_Pesq);
    EXPECT_EQ(st.v_url_det_pesq_ultima_cons, QStringLiteral("deus"));
    EXPECT_EQ(st.v_html_det_pesq_ultima_cons, page);
    // Each screen class has its own pair of fields for text and page, and filling one pair must
    // leave the other as it was.
    EXPECT_TRUE(st.v_url_det_ultima_cons.isEmpty());
    EXPECT_TRUE(st.v_html_det_ultima_cons.isEmpty());

    page = db.page("MCT", QStringLiteral("homem"), false, nullptr, ScreenClass::TFrmDetalhe);
    EXPECT_EQ(st.v_url_det_ultima_cons, QStringLiteral("homem"));
    EXPECT_EQ(st.v_html_det_ultima_cons, page);
    EXPECT_EQ(st.v_url_det_pesq_ultima_cons, QStringLiteral("deus"));

    // A page given back as text is kept as a page; the text field keeps its value.
    page = db.page("FAV", QStringLiteral("  <html><body>x</body></html>"));
    EXPECT_EQ(st.v_url_det_ultima_cons, QStringLiteral("homem"));
    EXPECT_EQ(st.v_html_det_ultima_cons, page);

    // A refused mode builds nothing and keeps what was remembered.
    for (const char* mode : {"fav", "XYZ", ""}) {
        // Cleared each time so that the comparison below proves exactly one toast for each refused
        // mode.
        db.notices.toasts.clear();
        EXPECT_TRUE(db.page(mode).isEmpty()) << mode;
        EXPECT_EQ(db.notices.toasts, QStringList{QStringLiteral("Formulário inválido!")});
        EXPECT_EQ(st.v_html_det_ultima_cons, page);
    }
}

TEST(FavoritesPage, Failures)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    // Points the connection at a file that is not there. Favoritos gives the error text back in
    // place of a page, while Load_Assunto returns no list and raises a toast.
    db.state.v_const_bd = db.book.dbDir() + QStringLiteral("/missing.db");
    EXPECT_EQ(db.page("FAV"), QStringLiteral("Não foi possível conectar o banco de dados!"));
    // Cleared so that the toast found below is known to come from Load_Assunto.
    db.notices.toasts.clear();
    EXPECT_FALSE(Load_Assunto(db.cnx, db.state, db.notices, QStringLiteral("FAV")));
    EXPECT_TRUE(db.notices.toasts.contains(QStringLiteral("Não foi possível conectar o banco de "
                                                          "dados!")));

    db.state.v_const_bd = db.book.dbPath();
    // The page asked for next has no screen and so no subject filter, yet it fails: the favorites
    // query reads this table in any case.
    db.sql(QStringLiteral("DROP TABLE QLX_TB_FAV_ASSUNTO;"));
    const QString page = db.page("FAV", {}, false, nullptr, ScreenClass::TFrmDetalhe);
    EXPECT_TRUE(page.startsWith(kFalhaFavoritos)) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("QLX_TB_FAV_ASSUNTO")));
    // The text returned in place of the page and the message shown are the same, and it is shown
    // once.
    EXPECT_EQ(db.notices.messages, QStringList{page});
    // Unlike a refused mode, a failed query replaces the remembered page with its error text.
    EXPECT_EQ(db.state.v_html_det_ultima_cons, page);
    // The connection has to be closed after a failure too, both here and when Load_Assunto leaves
    // by an exception below.
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
    // A query that fails is thrown to the caller, whereas a database that cannot be opened gives
    // an empty result, so callers have to handle both.
    EXPECT_THROW(Load_Assunto(db.cnx, db.state, db.notices, QStringLiteral("FAV")), DbError);
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
}

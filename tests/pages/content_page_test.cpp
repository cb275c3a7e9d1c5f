/*
 * Builds content pages from a small demo book and checks their HTML, the shared state they leave
 * behind and the screens they open. A test makes a Book, may change its state or add rows, asks
 * for a page by key and kind, and then cuts the part it wants out of the HTML with the text
 * helpers below. A page writes its decoded key, locator and last HTML into the shared state, so
 * most loops make a new Book for each case, while some tests build several pages on one Book to
 * see what carries over. Rows and state have to be in place before the page is asked for, because
 * they are read while it is built.
 */
#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/content_page.h"
#include "pages/page_frame.h"
#include "pages/link_protocol.h"
#include "support/book_connections.h"
#include "support/fakes.h"
#include "support/page_text.h"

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

namespace
{

// Records every screen opening, and whether the connection was still open at that moment.
class RecordingOpener : public ScreenOpener
{
public:
    // The fields stand in the order of FormOpen's parameters, with the connection's state last.
    // The recorder fills them by position, and six of them in a row are strings, so a swap here
    // would compile and mix up the values.
    struct Call {
        ScreenClass form;
        QString html, assunto, tit, pesq, fecha, mrc, leitInt;
        bool connectionOpen;
    };
    explicit RecordingOpener(Connections& cnx) : m_cnx(cnx) {}
    void FormOpen(ScreenClass aForm, const QString& p_html, const QString& p_assunto,
                  const QString& p_tit, const QString& p_pesq, const QString& p_fecha_frm_atual,
                  const QString& p_numero_cont_leit_mrc,
                  const QString& p_numero_cont_leit_int) override
    {
        // IsOpen() is asked during the call because a test looking afterwards could not tell a
        // connection closed before the screen opened from one closed after it.
        calls.push_back({aForm, p_html, p_assunto, p_tit, p_pesq, p_fecha_frm_atual,
                         p_numero_cont_leit_mrc, p_numero_cont_leit_int, m_cnx.FDCnx.IsOpen()});
    }
    QList<Call> calls;

private:
    // Only a reference: the connections belong to the Book's base class, which is constructed
    // before the opener member and destroyed after it.
    Connections& m_cnx;
};

// The small demo book with the switches as given, and a way to add rows of its own.
struct Book : BookConnections {
    // The switches are the strings "1" and "0", and both are on by default. They go into the state
    // in the constructor, so a page built later already follows them.
    explicit Book(const char* marks = "1", const char* subjects = "1")
    {
        state.v_hab_marca_texto = QLatin1String(marks);
        state.v_hab_cad_assunto = QLatin1String(subjects);
    }
    RecordingOpener opener{cnx};

    // Runs the page builder with the fixture's connections, state, notices and recorder.
    // ScreenClass::None asks for a page without a screen, so the recorder stays empty unless the
    // database cannot be opened. The fixed false is the switch that rebuilds the last key;
    // RebuildsTheLastKey passes true there and so calls the builder directly.
    QString page(const QString& url, const char* kind, ScreenClass form = ScreenClass::None,
                 const QString& mct = {}, const QString& leitInt = {}, bool volta = false)
    {
        return Consulta_Indice(PageContext{cnx, state, notices, &opener}, url, form,
                               QLatin1String(kind), mct, leitInt, volta, false, QString());
    }
    // Uses a connection of its own and closes it again, so the page's connection is left alone and
    // finds the new rows when it opens. Several statements may stand in one string, parted by
    // semicolons.
    void exec(const QString& sql)
    {
        Database db;
        db.SetPath(book.dbPath());
        db.Open();
        db.Exec(sql);
        db.Close();
    }
};

const QString kNenhum = QStringLiteral("Nenhum registro encontrado!");

using fidario::test::PageParagraphs;

// The part of the page that belongs to paragraph n: from its anchor to the end of its bar.
QString block(const QString& page, int n)
{
    // The closing quote belongs to the search: without it, paragraph 18 would also be found at
    // "id_num184". An absent paragraph gives an empty string, which the "contains" checks then
    // report as a failure.
    const qsizetype from = page.indexOf(QStringLiteral("<label id=\"id_num%1\">").arg(n));
    if (from < 0)
        return {};
    // The search starts at the paragraph's own anchor, otherwise the end of the first bar on the
    // page would be found for every later paragraph. The closing tags themselves are not part of
    // the result.
    const qsizetype to = page.indexOf(QStringLiteral("</tr></tbody></table>"), from);
    return page.mid(from, to - from);
}

// The text block's content: what stands between its opening and its end.
QString content(const QString& page)
{
    // The first justified block is the one of the page frame. Its end is looked for from the back,
    // so that a closing tag inside the paragraphs does not cut the content short. The page must
    // have been built: for an empty string the positions have no meaning.
    const QString open = QStringLiteral("text-align: justify;\">");
    const qsizetype from = page.indexOf(open) + open.size();
    return page.mid(from, page.lastIndexOf(QStringLiteral("   </div>")) - from);
}

QString hrefOf(const QString& html, const QString& code)
{
    // The class [^"]* keeps the match inside one attribute, so an address cannot run on into a
    // later link with the wanted ending. The first match wins, which is why callers pass the block
    // of one paragraph and not the page. Without a match the result is empty. The code goes into
    // the pattern unescaped and so has to be plain letters.
    const QRegularExpression re(QStringLiteral("href=\"(http://[^\"]*\\.") + code +
                                QStringLiteral(")\""));
    return re.match(html).captured(1);
}

// Gives the opening tag of an icon's box: shown("block", 184, "_link_rmt") is <div
// style="display:block;" id="184_link_rmt">. Both the add and the remove icon are in the page, and
// the display value tells which one the reader sees.
QString shown(const char* display, int n, const char* id)
{
    return QStringLiteral("<div style=\"display:") + QLatin1String(display) +
           QStringLiteral(";\" id=\"") + QString::number(n) + QLatin1String(id) +
           QStringLiteral("\">");
}

} // namespace

// ---- Keys ----

TEST(ContentPage, KeyDecoding)
{
    struct Case {
        const char* source;
        const char* kind;
        const char* key;       // v_url
        const char* stoppedAt; // v_numero_cont_leit_mrc ("-" untouched)
        const char* locator;   // v_localizador_ind
        QList<int> numbers;
    };
    // A general key has eight fields of five characters, the first seven being part, section,
    // chapter, article, PRG, topic and number. "0000100001000030000200000000030018400000" reads 1,
    // 1, 3, 2, 0, 3, 184 and 0. Below the part, "00000" sets no condition while "0000Z" asks for
    // the value 0: chapter 1, 2, 1 gives paragraph 198 with "00000" in PRG and nothing with
    // "0000Z". In the same way "0000Z" as article leaves 142 but drops 184, which stands in
    // article 2. Mark keys add five characters to the forty.
    const Case cases[] = {
        // A link payload as the engine reports it, and as written in the page.
        {"0000100001000030000000000000000000000000.qlx/",
         "G",
         "0000100001000030000000000000000000000000",
         "-",
         "0000100001000030000000000000000000000000",
         {142, 184}},
        {"0000100001000030000000000000000000000000.qlx",
         "g",
         "0000100001000030000000000000000000000000",
         "-",
         "0000100001000030000000000000000000000000",
         {142, 184}},
        // Shorter than 41: the whole source; a NUM field narrows to one paragraph and the
        // locator keeps six fields only.
        {"0000100001000030000200000000030018400000",
         "G",
         "0000100001000030000200000000030018400000",
         "-",
         "0000100001000030000200000000030000000000",
         {184}},
        // A mark key: the last five are where reading stopped, unless "00000".
        {"000010000100003000000000000000000000000000184",
         "I",
         "0000100001000030000000000000000000000000",
         "00184",
         "0000100001000030000000000000000000000000",
         {142, 184}},
        {"000010000100003000000000000000000000000000000",
         "I",
         "0000100001000030000000000000000000000000",
         "-",
         "0000100001000030000000000000000000000000",
         {142, 184}},
        // "A Doxologia Final" keeps its whole key as locator.
        {"0000400002000000000300000000070000000377",
         "G",
         "0000400002000000000300000000070000000377",
         "-",
         "0000400002000000000300000000070000000377",
         {2855}},
        {"0000400002000000000300000000070000000000",
         "G",
         "0000400002000000000300000000070000000000",
         "-",
         "0000400002000000000300000000070000000000",
         {2855}},
        // "0000Z": the level is 0. "0000I" (any case): the part's introduction.
        {"0000100002000010000000000000000000000000",
         "G",
         "0000100002000010000000000000000000000000",
         "-",
         "0000100002000010000000000000000000000000",
         {198}},
        {"000010000200001000000000Z000000000000000",
         "I",
         "000010000200001000000000Z000000000000000",
         "-",
         "000010000200001000000000Z000000000000000",
         {}},
        {"000010000100003000000000Z000000000000000",
         "I",
         "000010000100003000000000Z000000000000000",
         "-",
         "000010000100003000000000Z000000000000000",
         {142, 184}},
        {"0000100001000030000z00000000000000000000.qlx/",
         "G",
         "0000100001000030000Z00000000000000000000",
         "-",
         "0000100001000030000z00000000000000000000",
         {142}},
        {"00003000000000000000000000000i0000000000.qlx/",
         "G",
         "00003000000000000000000000000I0000000000",
         "-",
         "00003000000000000000000000000i0000000000",
         {1691}},
        {"00002000000000000000000000000I0000000000",
         "G",
         "00002000000000000000000000000I0000000000",
         "-",
         "00002000000000000000000000000I0000000000",
         {1066}},
        // Part "00000" is the prologue.
        {"0000000000000000000000000000000000000000",
         "I",
         "0000000000000000000000000000000000000000",
         "-",
         "0000000000000000000000000000000000000000",
         {1, 2, 3}},
        // Integral reading takes the chapter only.
        {"0000100001000030000200000000030018400000",
         "T",
         "0000100001000030000200000000030018400000",
         "-",
         "0000100001000030000000000000000000000000",
         {142, 184}},
        {"0000100001000030000200000000030018400000",
         "s",
         "0000100001000030000200000000030018400000",
         "-",
         "0000100001000030000000000000000000000000",
         {142, 184}},
        // Analytic and liturgical keys.
        {"0000100001", "A", "0000100001", "-", "0000100001", {1212}},
        {"0000400000.tem/", "A", "0000400000", "-", "0000400000", {2558, 2566}},
        {"000010000100001", "L", "000010000100001", "-", "000010000100001", {27, 2558}},
        {"000020000400000.lit/", "L", "000020000400000", "-", "000020000400000", {1420}},
        {"000030000000000", "L", "000030000000000", "-", "000030000000000", {683, 1212}},
        // Year "00000" or blank reads year 1; blank season and day set no condition.
        {"000000000000000", "L", "000000000000000", "-", "000000000000000", {27, 2558}},
        {"00002", "L", "00002", "-", "00002", {1420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // A new Book for each case, since a page leaves its key, locator and stopping place in the
        // state and the next case would start from them.
        Book b;
        ASSERT_TRUE(b.book.ok());
        // "-" is no value that decoding can produce, so finding it afterwards proves that the
        // field was not written. An empty string would not tell "untouched" from "cleared".
        b.state.v_numero_cont_leit_mrc = QStringLiteral("-");
        // Stands for the locator of the page read before. The new page has to move it to
        // v_id_loc_ultimo_lido before storing its own, and the check further down finds it there.
        b.state.v_localizador_ind = QStringLiteral("anterior");
        const QString page = b.page(QLatin1String(c.source), c.kind);
        // The key is compared in upper case and without the link's ending, but the locator keeps
        // the letters as they came: a source with "0000z" gives "0000Z" here and "0000z" in the
        // locator.
        EXPECT_EQ(b.state.v_url, QLatin1String(c.key));
        EXPECT_EQ(b.state.v_numero_cont_leit_mrc, QLatin1String(c.stoppedAt));
        EXPECT_EQ(b.state.v_localizador_ind, QLatin1String(c.locator));
        EXPECT_EQ(b.state.v_id_loc_ultimo_lido, QStringLiteral("anterior"));
        // The numbers are compared as a list, so the order on the page and a paragraph written
        // twice count too.
        EXPECT_EQ(PageParagraphs(page), c.numbers);
        EXPECT_EQ(page.contains(kNenhum), c.numbers.isEmpty());
        EXPECT_TRUE(b.notices.messages.isEmpty()) << b.notices.messages.join(u'\n').toStdString();
        EXPECT_TRUE(b.state.v_exec_proc);
        EXPECT_FALSE(b.cnx.FDCnx.IsOpen());
    }
}

// A field that is not a number, a marker where its level has none, or a key too short for
// its kind selects nothing, and no statement is made from it.
TEST(ContentPage, BadKeysSelectNothing)
{
    struct Case {
        const char* source;
        const char* kind;
    };
    // The lengths differ by kind. An analytic key needs both of its fields, so "00001" selects
    // nothing, while the same five characters would do as a liturgical key, whose season and day
    // may be left out. A liturgical field that is begun has to be complete: "000010000100" stops
    // two characters into the day and is refused.
    const Case cases[] = {
        {"00003000000000000000000000000000000000x0", "G"},
        {"0000300000000000000000000000000000000' OR 1=1 --", "G"},
        {"000030000Z000000000000000000000000000000", "G"}, // "0000Z" in SEC
        {"00003000000000I0000000000000000000000000", "G"}, // "0000I" in CAP
        {"000030000000000000000000000000000000000", "G"},  // 39 characters
        {"00003", "I"},
        {"0000a00001000000000000000000000000000000", "T"},
        {"00001abcde", "A"},
        {"00001", "A"},
        {"0000x0000000000", "L"},
        {"000010000100", "L"}, // a day field of two characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Book b;
        ASSERT_TRUE(b.book.ok());
        const QString page = b.page(QLatin1String(c.source), c.kind);
        EXPECT_TRUE(page.contains(kNenhum));
        EXPECT_TRUE(PageParagraphs(page).isEmpty());
        // The "nothing found" text alone would also appear if a statement had run without finding
        // rows. The empty Sql() shows that the key was refused before a statement was put
        // together, so the text after the quote in the second case is not part of one.
        EXPECT_TRUE(b.cnx.FDCons.Sql().isEmpty()) << b.cnx.FDCons.Sql().toStdString();
        EXPECT_TRUE(b.notices.messages.isEmpty());
    }
}

// ---- Headers ----

TEST(ContentPage, AContinuedReadingMarksItsParagraphsUnderTheEntrysOwnKey)
{
    // Moving the mark of a continued analytic or liturgical reading stores it for the entry,
    // as the entry's own page does, not under the key with the old number appended.
    Book b;
    // entry is the key of the entry's own page, and number is a paragraph that stands on it and
    // serves as the place where reading stopped.
    struct Case {
        const char* kind;
        QString entry;
        int number;
    } cases[] = {{"A", QStringLiteral("0000100002"), 2},
                 {"L", QStringLiteral("000010000100001"), 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The marker appears when the kind of the continued reading is the kind of the page, so
        // the state is set before the page is built.
        b.state.v_ind_cont_leit = QLatin1String(c.kind);
        // Padded to five digits, as in a mark key: 2 becomes "00002", and the continued source for
        // the theme is "0000100002" followed by "00002".
        const QString n5 = QStringLiteral("%1").arg(c.number, 5, 10, QLatin1Char('0'));
        const QString continued = b.page(c.entry + n5, c.kind, ScreenClass::None, n5);
        // Makes sure the page was really taken as a continued one. Otherwise the link checks below
        // would compare two ordinary pages and prove nothing.
        ASSERT_TRUE(continued.contains(QStringLiteral("Parei aqui:")));
        EXPECT_EQ(hrefOf(block(continued, c.number), QStringLiteral("imt")),
                  QStringLiteral("http://") + QLatin1String(c.kind) + c.entry + n5 +
                      QStringLiteral(".imt"));
        EXPECT_EQ(hrefOf(block(b.page(c.entry, c.kind), c.number), QStringLiteral("imt")),
                  hrefOf(block(continued, c.number), QStringLiteral("imt")));
    }
}

TEST(ContentPage, HeadersOfAnalyticAndLiturgicalPages)
{
    // These pieces repeat the page's markup to the letter, including the stray text-align in the
    // theme label, because the header is compared as a whole string.
    const QString open = QStringLiteral("<label style=\"font-size: 1.2em;\"><strong>");
    const QString close = QStringLiteral("</strong></label><br><br>");
    const QString tema =
        QStringLiteral("<label text-align: left;\">Tema: <label style=\"font-weight: normal;\">");
    const QString subtema =
        QStringLiteral("</label><br>Subtema: <label style=\"font-weight: normal;\">");
    struct Case {
        const char* source;
        const char* kind;
        QString header; // empty: no header at all
        bool rows;
    };
    // The code decides which labels are written and the database only fills in the names. Theme 9
    // is not in the book: with subtheme "00000" the label "Tema" stands alone, with "00009" both
    // labels appear, and the names are empty either way. A liturgical header is just the joined
    // names, so unknown year 9 with season 5 leaves " - ", and year 9 alone leaves nothing, which
    // drops the header.
    const Case cases[] = {
        {"0000100001", "A", tema + "Baptismo" + subtema + "necessidade do Baptismo</label></label>",
         true},
        {"0000400000", "A", tema + QString::fromUtf8("Oração") + "</label></label>", true},
        {"0000900000", "A", tema + "</label></label>", false},
        {"0000900009", "A", tema + subtema + "</label></label>", false},
        {"000010000000000", "L", "Ano A", true},
        {"000010000100000", "L", "Ano A - Advento", true},
        {"000010000100001", "L", QString::fromUtf8("Ano A - Advento<br>1º Domingo do Advento"),
         true},
        {"000090000500000", "L", " - ", false},
        {"000090000000000", "L", "", false},
        {"0000100001000030000000000000000000000000", "G", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Book b;
        ASSERT_TRUE(b.book.ok());
        const QString body = content(b.page(QLatin1String(c.source), c.kind));
        const QString header = c.header.isEmpty() ? QString() : open + c.header + close;
        // Without rows, the "nothing found" text must follow the header directly. With rows, the
        // check ends at the header.
        EXPECT_TRUE(body.startsWith(header + (c.rows ? QString() : kNenhum)))
            << body.left(300).toStdString();
        // Needed for the general page, where the expected beginning is empty and the check above
        // passes for whatever the page holds.
        EXPECT_EQ(body.contains(open), !c.header.isEmpty());
    }
}

// ---- Rows ----

TEST(ContentPage, PrologueHeadingOnlyWhenThePageStartsWithThePrologue)
{
    Book b;
    ASSERT_TRUE(b.book.ok());
    const QString prologo = QStringLiteral(
        "<br><p style=\"text-align: left; font-size: 1.2em; font-weight: bold;\">Prólogo</p>");
    const QString prologue = content(b.page(QString(40, u'0'), "G"));
    // The start of the first topic is attached to the heading, so the check also fails if
    // something were written between the two or if the page began with another heading.
    EXPECT_TRUE(prologue.startsWith(prologo + QStringLiteral("<p style=\"text-align: left;")))
        << prologue.left(200).toStdString();
    // The prologue has several paragraphs and the heading belongs to the page's beginning, so a
    // second one would mean that it is written again for a later row.
    EXPECT_EQ(prologue.count(QStringLiteral("Prólogo")), 1);
    // Prologue rows write their topics (each once), never the part label "Prólogo".
    EXPECT_EQ(prologue.count(QStringLiteral("I. A vida do homem")), 1);
    EXPECT_EQ(prologue.count(QStringLiteral("II. Transmitir a fé")), 1);
    EXPECT_FALSE(prologue.contains(QStringLiteral("<label style=\"font-size: 1.2em;\">")));

    // The analytic theme "Baptismo" starts with paragraph 2 of the prologue; "Éden" does not.
    EXPECT_TRUE(content(b.page(QStringLiteral("0000100002"), "A")).contains(prologo));
    // This theme holds only paragraph 27, which lies in part 1. It gets the ordinary part heading,
    // which shows that the prologue heading depends on the first row and not on the kind of page.
    const QString part = content(b.page(QStringLiteral("0000200000"), "A"));
    EXPECT_EQ(PageParagraphs(part), QList<int>{27});
    EXPECT_FALSE(part.contains(QStringLiteral("Prólogo")));
    EXPECT_TRUE(part.contains(QStringLiteral("<br><label style=\"font-size: 1.2em;\">PRIMEIRA "
                                             "PARTE<br>A PROFISSÃO DA FÉ<br></label>")));
}

TEST(ContentPage, SummaryHeadingOncePerStructureHeading)
{
    Book b;
    ASSERT_TRUE(b.book.ok());
    // Two more summary paragraphs under the heading of 184, then a new article with one.
    b.exec(QStringLiteral(
        "INSERT INTO QLX_TB_ARTIGO VALUES (1, 1, 3, 3, 'Artigo novo', 'Artigo novo');"
        "INSERT INTO QLX_TB_NUMERO (NUM_CODIGO, NUM_DESCRICAO, NUM_DESC_TEXTO, PAR_CODIGO, "
        "SEC_CODIGO, CAP_CODIGO, ART_CODIGO, PRG_CODIGO, TOP_CODIGO, NUM_RESUMINDO) VALUES "
        "(185, '<p><b>185.</b> Um.</p>', 'Um.', 1, 1, 3, 2, 0, 3, 'S'),"
        "(186, '<p><b>186.</b> Dois.</p>', 'Dois.', 1, 1, 3, 2, 0, 3, 'S'),"
        "(187, '<p><b>187.</b> Tres.</p>', 'Tres.', 1, 1, 3, 3, 0, 0, 'S');"));
    const QString page =
        content(b.page(QStringLiteral("0000100001000030000000000000000000000000"), "G"));
    ASSERT_EQ(PageParagraphs(page), (QList<int>{142, 184, 185, 186, 187}));
    const QString resumindo = QStringLiteral("<p><b>Resumindo:</b></p>");
    // Five paragraphs, two headings. 184 opens the first; 185 and 186 have the same fields 1, 1,
    // 3, 2, 0, 3 and add none; 187 moves to article 3 and opens the second. Counting by paragraph
    // would give four, and counting once for the page would give one.
    EXPECT_EQ(page.count(resumindo), 2);
    // Fixes the order of the pieces: structure heading, summary heading, then the paragraph's
    // anchor. A jump to the anchor therefore lands below the headings.
    EXPECT_TRUE(page.contains(QStringLiteral("III. Uma só fé</b></p>") + resumindo +
                              QStringLiteral("<label id=\"id_num184\">")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("<p align=\"left\"><b>Artigo 3 - Artigo novo</b></p>") +
                      resumindo + QStringLiteral("<label id=\"id_num187\">")));
}

// The introduction heading, unless the paragraph's title already says it; titles and notes.
TEST(ContentPage, IntroductionTitlesAndNotes)
{
    Book b;
    ASSERT_TRUE(b.book.ok());
    const QString intro = QStringLiteral("<p><b>INTRODUÇÃO</b></p>");
    const QString part2 =
        content(b.page(QStringLiteral("00002000000000000000000000000I0000000000"), "G"));
    // The title comes between the introduction heading and the anchor, so all three are compared
    // in one string.
    EXPECT_TRUE(part2.contains(
        intro + QStringLiteral("<p>Porquê a liturgia?</p><label id=\"id_num1066\">")))
        << part2.left(400).toStdString();
    const QString part3 =
        content(b.page(QStringLiteral("00003000000000000000000000000I0000000000"), "G"));
    // Here the title itself reads "INTRODUÇÃO", and a heading above it would show the same word
    // twice.
    EXPECT_FALSE(part3.contains(intro));
    EXPECT_TRUE(part3.contains(QStringLiteral("<p>INTRODUÇÃO</p><label id=\"id_num1691\">")));

    // Notes of the paragraph's own part, section and chapter; a paragraph citation stays.
    const QString chapter =
        block(b.page(QStringLiteral("0000200002000010000000000000000000000000"), "G"), 1212);
    // The link begins with 0002, 0002 and 0001, the part, section and chapter of the paragraph in
    // four digits each, and ends with its number 1212. Note numbers alone would not do, because
    // the note has to be looked up in the paragraph's own chapter.
    EXPECT_TRUE(chapter.contains(QStringLiteral("(<label style=\"color:blue;\"><a href=\"http://"
                                                "00020002000100101212.vnt\">1</a></label>)")));
    // A number in brackets that cites a paragraph must not be taken for a note and turned into a
    // link.
    EXPECT_TRUE(chapter.contains(QStringLiteral("(1691)")));
}

// ---- Reading marker ----

TEST(ContentPage, ReadingMarker)
{
    // The marker is two labels set on top of each other: this one with the caption, the next with
    // the number and without a top border, so that they look like one box. The id is on the
    // caption alone, which gives the page one place to scroll to.
    const QString label = QStringLiteral(
        "<label id=\"id_marca_da_leitura\" style=\"background: yellow; border: 1px solid red; "
        "padding: 1px; padding-left: 3px; padding-right: 3px;\"><b>");
    const QString number = QStringLiteral(
        "</b><br></label><label style=\"background: yellow; border: 1px solid red; border-top: "
        "none; padding-top: 1px; padding-bottom: 1px; padding-left: 3px; padding-right: "
        "3px;\">");
    struct Case {
        const char* name;
        const char* opening; // the paragraph's HTML up to its number
        const char* mct;
        const char* leitInt;
        const char* indContLeit;
        bool volta;
        const char* markKind; // a mark of this kind on the paragraph ("" none)
        const char* caption;  // "" no marker
    };
    // The marker needs several things at once. The number is compared by value, so "188" and
    // "00188" are the same. A mark on the paragraph must be of the page's own kind: "G" keeps the
    // marker and "I" suppresses it, while no mark at all also lets it appear. Coming back from a
    // reading suppresses it. leitInt counts only while the continued kind is "T". The paragraph
    // has to begin with one of the three known openings, since the marker is inserted between the
    // opening and the number.
    const Case cases[] = {
        {"stopped here", "<p><b>", "188", "", "G", false, "", "Parei aqui:"},
        {"stopped here, padded number", "<p><b>", "00188", "", "G", false, "", "Parei aqui:"},
        {"own mark", "<p><b>", "188", "", "G", false, "G", "Parei aqui:"},
        {"another kind's mark", "<p><b>", "188", "", "G", false, "I", ""},
        {"back from integral reading", "<p><b>", "188", "", "G", true, "", ""},
        {"left aligned", "<p align=\"left\">", "188", "", "G", false, "", "Parei aqui:"},
        {"line break", "<p><br>", "188", "", "G", false, "", "Parei aqui:"},
        {"other opening", "<p class=\"x\"><b>", "188", "", "G", false, "", ""},
        {"integral reading", "<p><b>", "", "188", "T", false, "", "Continuar daqui:"},
        {"integral reading, back", "<p><b>", "", "188", "T", true, "", ""},
        {"integral number outside integral reading", "<p><b>", "", "188", "G", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book b;
        ASSERT_TRUE(b.book.ok());
        // The opening varies and the rest stays the same, so in two cases the closing tag has no
        // opening one. That does not matter here, because the page handles the paragraph as text.
        const QString html = QLatin1String(c.opening) + QStringLiteral("188.</b> Texto. Fim.</p>");
        b.exec(QStringLiteral("INSERT INTO QLX_TB_NUMERO (NUM_CODIGO, NUM_DESCRICAO, "
                              "NUM_DESC_TEXTO, PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, ART_CODIGO, "
                              "PRG_CODIGO, TOP_CODIGO) VALUES (188, '") +
               html + QStringLiteral("', 'Texto.', 1, 1, 3, 0, 0, 0)"));
        const QString key = QStringLiteral("0000100001000030000000000000000000000000");
        // The mark is stored under the page's key with "00188" appended, so it differs from the
        // page in nothing but the kind.
        if (*c.markKind)
            b.exec(QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (188, '") + key +
                   QStringLiteral("00188', '") + QLatin1String(c.markKind) + QStringLiteral("')"));
        b.state.v_ind_cont_leit = QLatin1String(c.indContLeit);
        const QString para = block(b.page(key, "G", ScreenClass::None, QLatin1String(c.mct),
                                          QLatin1String(c.leitInt), c.volta),
                                   188);
        // An empty block would mean that the new row was not selected, and the comparison below
        // would then blame the marker.
        ASSERT_FALSE(para.isEmpty());
        // The marker writes the number's "." itself; without it the text stays whole.
        const QString expected =
            *c.caption
                ? QString(QLatin1String(c.opening) + label + QLatin1String(c.caption) + number +
                          QStringLiteral("188.</label></b> Texto. Fim.</p>"))
                : QString(QLatin1String(c.opening) + QStringLiteral("188.</b> Texto. Fim.</p>"));
        // The paragraph's anchor is part of the comparison, so the marker has to stand inside the
        // paragraph and not before it.
        EXPECT_TRUE(para.contains(QStringLiteral("<label id=\"id_num188\"></label>") + expected))
            << para.left(600).toStdString();
    }
}

// On analytic and liturgical pages the paragraph last read in integral reading gets its label.
TEST(ContentPage, LastReadLabelOnIndexPages)
{
    Book b;
    ASSERT_TRUE(b.book.ok());
    // Tells the page from which kind of screen the integral reading was started. The label is
    // written when this is an index screen, and "L" is the liturgical one.
    b.state.v_fecha_frm_atual_cont_leit = QStringLiteral("L");
    const QString page = b.page(QStringLiteral("000010000100001"), "L", ScreenClass::None,
                                QString(), QStringLiteral("2558"));
    // The label stands between the anchor and the paragraph's text, so the anchor still leads to
    // it. Unlike the "Parei aqui" marker it leaves the paragraph's own HTML untouched.
    EXPECT_TRUE(
        block(page, 2558)
            .startsWith(QStringLiteral(
                "<label id=\"id_num2558\"></label><br><br><label id=\"id_marca_da_leitura\" "
                "style=\"background: yellow; border: 1px solid red; padding: 1px; padding-left: "
                "3px; "
                "padding-right: 3px; width: 100px;\"><b>Último "
                "lido:</b></label><br><br><p><b>2558.</b>")));
    EXPECT_EQ(page.count(QStringLiteral("Último lido:")), 1);
    // The page reports that it has placed a marker and keeps the number of the paragraph, so later
    // code can tell that there is a place to scroll to.
    EXPECT_TRUE(b.state.v_pos_marca_leitura);
    EXPECT_EQ(b.state.v_numero_cont_leit_int, QStringLiteral("2558"));

    // Not from a general page, nor when the reading was not continued from an index screen.
    Book g;
    // A second Book, because the page above has already set v_pos_marca_leitura and the last check
    // needs to see it still false.
    ASSERT_TRUE(g.book.ok());
    g.state.v_fecha_frm_atual_cont_leit = QStringLiteral("L");
    EXPECT_FALSE(g.page(QStringLiteral("0000400001000000000000000000000000000000"), "G",
                        ScreenClass::None, QString(), QStringLiteral("2558"))
                     .contains(QStringLiteral("Último lido:")));
    // The same page and number as in the first half, with "M" as the one difference, so the
    // missing label can come only from the screen that was left.
    g.state.v_fecha_frm_atual_cont_leit = QStringLiteral("M");
    EXPECT_FALSE(g.page(QStringLiteral("000010000100001"), "L", ScreenClass::None, QString(),
                        QStringLiteral("2558"))
                     .contains(QStringLiteral("Último lido:")));
    // Looks at both pages at once: neither of them may have raised the flag.
    EXPECT_FALSE(g.state.v_pos_marca_leitura);
}

// ---- Action bar ----

TEST(ContentPage, ActionBarCellsAndWidths)
{
    struct Case {
        const char* marks;
        const char* subjects;
        const char* source;
        const char* kind;
        const char* width;
        int cells;
    };
    const char* g = "0000100001000030000000000000000000000000";
    // Two cells are always there, share and favorite. An index page adds integral reading, marks
    // add one, subjects add one, and both switches together add another. A general page with both
    // on has 2 + 1 + 1 + 1 = 5, an analytic one 6. The width is 100 divided by the cells and cut
    // after two decimals, not rounded: 100 / 6 gives 16.66.
    const Case cases[] = {
        {"1", "1", g, "G", "width: 20%; ", 5},
        {"0", "0", g, "G", "width: 50%; ", 2},
        {"1", "0", g, "G", "width: 33.33%; ", 3},
        {"0", "1", g, "G", "width: 33.33%; ", 3},
        {"1", "1", "0000100000", "A", "width: 16.66%; ", 6},
        {"0", "0", "0000100000", "A", "width: 33.33%; ", 3},
        {"1", "0", "000010000100001", "L", "width: 25%; ", 4},
        {"0", "1", "000010000100001", "L", "width: 25%; ", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.marks + c.subjects);
        Book b(c.marks, c.subjects);
        ASSERT_TRUE(b.book.ok());
        const QString page = b.page(QLatin1String(c.source), c.kind);
        const QList<int> numbers = PageParagraphs(page);
        // With no paragraphs, both counts below would be 0 and would agree.
        ASSERT_FALSE(numbers.isEmpty());
        const QString cell = QStringLiteral("<td align=\"center\" style=\"text-align: center; ") +
                             QLatin1String(c.width) + QStringLiteral(" \">");
        // The first count finds cells of whatever style and the second those with the right width.
        // Together they show that no cell has another width and that there are no table cells
        // outside the bars.
        EXPECT_EQ(page.count(QStringLiteral("<td ")), c.cells * numbers.size());
        EXPECT_EQ(page.count(cell), c.cells * numbers.size());
        const bool marks = *c.marks == '1', subjects = *c.subjects == '1';
        const bool index = QLatin1String(c.kind) != QLatin1String("G");
        // The totals could still be right if one paragraph had a cell too many and another one too
        // few, so each bar is looked at on its own. The closing quote in the searched text ties it
        // to the end of an attribute.
        for (const int n : numbers) {
            const QString bar = block(page, n);
            EXPECT_EQ(bar.contains(QStringLiteral(".cmp\"")), true) << n;
            EXPECT_EQ(bar.contains(QStringLiteral(".lti\"")), index) << n;
            EXPECT_EQ(bar.contains(QStringLiteral("_link_imt\"")), marks) << n;
            EXPECT_EQ(bar.contains(QStringLiteral("_link_ima\"")), marks && subjects) << n;
            EXPECT_EQ(bar.contains(QStringLiteral("_link_ifv\"")), true) << n;
            EXPECT_EQ(bar.contains(QStringLiteral("_link_ifa\"")), subjects) << n;
        }
    }
}

TEST(ContentPage, LinksOfTheActionBar)
{
    Book b;
    ASSERT_TRUE(b.book.ok());
    // The share sample: five characters of the plain text, a double quote written "v_aspas".
    const QString prologue = b.page(QString(40, u'0'), "G");
    const QString share = hrefOf(block(prologue, 3), QStringLiteral("cmp"));
    EXPECT_EQ(share, QStringLiteral("http://00003http://v_aspasEste.cmp"));
    // Reading the link back with the decoder checks that both sides agree on the format, so a
    // change made to one of them alone fails here.
    const auto shared = decodeShareLink(share);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->number, 3);
    EXPECT_EQ(shared->sample, QStringLiteral("\"Este"));

    // Favorite and mark links of a general page carry the number and the page's mark key.
    const QString key = QStringLiteral("0000100001000030000000000000000000000000");
    const QString bar = block(b.page(key, "I"), 184);
    EXPECT_EQ(decodeFavoriteLink(hrefOf(bar, QStringLiteral("ifa"))), 184);
    // Adding and removing, with or without a subject, carry the same payload and differ in the
    // ending. The kind is handed to the decoder, which has to find it in the link.
    for (const char* code : {"imt", "rmt", "ima", "rma"}) {
        const auto mark = decodeMarkLink(hrefOf(bar, QLatin1String(code)), u"I");
        ASSERT_TRUE(mark) << code;
        EXPECT_EQ(mark->number, 184);
        EXPECT_EQ(mark->markKey, key + QStringLiteral("00184"));
    }

    // Integral reading from an index entry: the row's chapter, then where the reader was.
    const auto fromDay = decodeIntegralReadingLink(
        hrefOf(block(b.page(QStringLiteral("000010000100001"), "L"), 27), QStringLiteral("lti")),
        u"L");
    // The optional is checked with ASSERT because the next lines read through it.
    ASSERT_TRUE(fromDay);
    EXPECT_EQ(fromDay->number, 27);
    // The chapter comes from the paragraph's row and not from the page's key: the day's key
    // 000010000100001 names a year, a season and a day, while paragraph 27 lies in part 1, section
    // 1, chapter 1.
    EXPECT_EQ(fromDay->chapterKey, GeneralKey::chapter(1, 1, 1));
    EXPECT_EQ(fromDay->positionKey, QStringLiteral("000010000100001"));
    // The liturgical page leaves its year in the shared state. The analytic page is built after
    // this on the same Book, so that the reset can be seen against a value that was there.
    EXPECT_EQ(b.state.v_cod_ano, QStringLiteral("00001"));
    const auto fromTheme = decodeIntegralReadingLink(
        hrefOf(block(b.page(QStringLiteral("0000100001"), "A"), 1212), QStringLiteral("lti")),
        u"A");
    ASSERT_TRUE(fromTheme);
    EXPECT_EQ(fromTheme->chapterKey, GeneralKey::chapter(2, 2, 1));
    EXPECT_EQ(fromTheme->positionKey, QStringLiteral("0000100001"));
    // Each page starts from "00000": the liturgical fields are gone on the analytic page.
    EXPECT_EQ(b.state.v_cod_ano, QStringLiteral("00000"));
    EXPECT_EQ(b.state.v_cod_tem, QStringLiteral("00001"));
}

// A favorite or marked paragraph shows its remove icons; the others their add icons.
TEST(ContentPage, FavoriteAndMarkIconsFollowTheData)
{
    Book b;
    ASSERT_TRUE(b.book.ok());
    // Marks are compared in upper case: the brief index writes "0000Z", a host brings "0000z".
    const QString key = QStringLiteral("000010000100003000000000Z000000000000000");
    b.exec(QStringLiteral("INSERT INTO QLX_TB_FAVORITOS VALUES (184);"
                          "INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (184, '") +
           key.toLower() +
           QStringLiteral("00184', 'I');"
                          // A mark of another entry does not count on this page.
                          "INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (142, "
                          "'000010000000000000000000000000000000000000142', 'I');"));
    // The page is asked for with "Z" while the mark was stored with "z", so an exact comparison
    // would leave 184 without its remove icons.
    const QString page = b.page(key, "I");
    ASSERT_EQ(PageParagraphs(page), (QList<int>{142, 184}));
    // Paragraph 184 has a favorite and a mark, 142 has neither for this entry. One page therefore
    // shows both states of all eight icons.
    const QString on = block(page, 184), off = block(page, 142);
    for (const char* id : {"_link_ifv", "_link_ifa", "_link_imt", "_link_ima"}) {
        EXPECT_TRUE(on.contains(shown("none", 184, id))) << id;
        EXPECT_TRUE(off.contains(shown("block", 142, id))) << id;
    }
    // The reverse of the loop above. Checking both sides matters, because an icon pair that was
    // shown or hidden together would satisfy one of them.
    for (const char* id : {"_link_rfv", "_link_rfa", "_link_rmt", "_link_rma"}) {
        EXPECT_TRUE(on.contains(shown("block", 184, id))) << id;
        EXPECT_TRUE(off.contains(shown("none", 142, id))) << id;
    }

    // Analytic marks are matched on the theme key and the number.
    b.exec(
        QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (2566, '000040000002566', 'A')"));
    // The stored key is the theme key "0000400000" followed by "02566". Paragraph 2558 is on the
    // same page without a mark and keeps its add icon.
    const QString theme = b.page(QStringLiteral("0000400000"), "A");
    EXPECT_TRUE(block(theme, 2566).contains(shown("block", 2566, "_link_rmt")));
    EXPECT_TRUE(block(theme, 2558).contains(shown("block", 2558, "_link_imt")));
}

// A continued liturgical reading brings its mark key (entry key and number): only the marks of
// that entry count, as on the entry's own page, not every liturgical mark of the paragraph.
TEST(ContentPage, ContinuedLiturgicalReadingMatchesMarksOfItsEntry)
{
    Book b;
    ASSERT_TRUE(b.book.ok());
    b.exec(QStringLiteral(
        "INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (27, '00001000010000100027', 'L');"
        "INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (2558, '00001000000000002558', 'L');"));
    // The first source is the entry's own key, 15 characters, and the second is the same key with
    // "00027" appended. The mark of 2558 is stored under "000010000000000", the year without
    // season or day, so it belongs to another entry. If the longer source lost its entry, that
    // mark would count as well and 2558 would show its remove icon.
    for (const char* source : {"000010000100001", "00001000010000100027"}) {
        SCOPED_TRACE(source);
        const QString page = b.page(QLatin1String(source), "L");
        // The appended number must not narrow the page: both paragraphs of the entry are there for
        // either source.
        ASSERT_EQ(PageParagraphs(page), (QList<int>{27, 2558}));
        EXPECT_TRUE(block(page, 27).contains(shown("block", 27, "_link_rmt")));
        EXPECT_TRUE(block(page, 2558).contains(shown("block", 2558, "_link_imt")));
    }
}

// ---- Page, storing and opening ----

TEST(ContentPage, PageFrameWithTheTextSize)
{
    Book b;
    ASSERT_TRUE(b.book.ok());
    // The size is kept as text and goes into the style as it stands, giving "1.3em".
    b.state.v_tam_letra_web_str = QStringLiteral("1.3");
    const QString page = b.page(QStringLiteral("0000100001000010000000000000000000000000"), "G");
    // The head is compared from the first character, which fixes the order of the three pieces as
    // well as their presence.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html><head>") + ViewportLine() +
                                IconToggleScript() + ViewScript()));
    EXPECT_TRUE(page.contains(QStringLiteral(
        "</head><body>   <div id=\"id_div_pesq\" style=\"font-size: 1.3em; text-align: "
        "justify;\">")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</tr></tbody></table><br>   </div></body></html>")));
    EXPECT_TRUE(page.contains(BackgroundPictureUrl()));
    // The template holds a marker where the size belongs. One that was left over, in whatever
    // letter case, would make that style invalid, so none may remain.
    EXPECT_FALSE(page.contains(kTamanhoLetra, Qt::CaseInsensitive));
}

TEST(ContentPage, KeptByScreenClassAndOpened)
{
    // The ending is kept on purpose: the key stored for a screen is the source as it was passed
    // in, not the decoded one, and the comparison further down would fail if it were cut.
    const QString key = QStringLiteral("0000100001000030000000000000000000000000.qlx/");
    // html and url are pointers to members of the state. A case names the two fields it should
    // fill, and the loop can then compare all the fields with them.
    struct Case {
        const char* name;
        ScreenClass form;
        const char* kind;
        const char* frmTp; // v_frm_Tp before
        const char* guard; // v_Volta_Pra_Cont_Leit_Mrc
        QString SharedState::*html;
        QString SharedState::*url; // nullptr: no key kept
        const char* assunto;       // screen type passed to FormOpen; nullptr: not opened
    };
    // With a screen given, the screen class chooses where the page is kept. Without one the page
    // is a rebuild, and v_frm_Tp chooses: "G" the detail page, "CLM" the continued one. The kind
    // "S" goes before that and takes the integral page even with "CLM". A rebuild keeps no key and
    // opens nothing. With "PEND" the continued page and its key are kept as usual, but the screen
    // is not opened.
    const Case cases[] = {
        {"detail", ScreenClass::TFrmDetalhe, "g", "", "OK", &SharedState::v_html_det_ultima_cons,
         &SharedState::v_url_det_ultima_cons, "G"},
        {"integral reading", ScreenClass::TFrmDetalhe_Leit_Int, "T", "", "OK",
         &SharedState::v_html_det_leit_int_ultima_cons,
         &SharedState::v_url_det_leit_int_ultima_cons, "T"},
        {"continued reading", ScreenClass::TFrmDetalhe_Cont_Leit_MTC, "I", "", "OK",
         &SharedState::v_html_det_cont_leit_ultima_cons,
         &SharedState::v_url_det_cont_leit_ultima_cons, "CLM"},
        {"continued reading, guard down", ScreenClass::TFrmDetalhe_Cont_Leit_MTC, "I", "", "PEND",
         &SharedState::v_html_det_cont_leit_ultima_cons,
         &SharedState::v_url_det_cont_leit_ultima_cons, nullptr},
        {"rebuilt, detail", ScreenClass::None, "G", "G", "OK", &SharedState::v_html_det_ultima_cons,
         nullptr, nullptr},
        {"rebuilt, continued", ScreenClass::None, "G", "CLM", "OK",
         &SharedState::v_html_det_cont_leit_ultima_cons, nullptr, nullptr},
        {"rebuilt, integral", ScreenClass::None, "S", "CLM", "OK",
         &SharedState::v_html_det_leit_int_ultima_cons, nullptr, nullptr},
    };
    QString SharedState::*const pages[] = {&SharedState::v_html_det_ultima_cons,
                                           &SharedState::v_html_det_leit_int_ultima_cons,
                                           &SharedState::v_html_det_cont_leit_ultima_cons};
    QString SharedState::*const urls[] = {&SharedState::v_url_det_ultima_cons,
                                          &SharedState::v_url_det_leit_int_ultima_cons,
                                          &SharedState::v_url_det_cont_leit_ultima_cons};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book b;
        ASSERT_TRUE(b.book.ok());
        b.state.v_frm_Tp = QLatin1String(c.frmTp);
        b.state.v_Volta_Pra_Cont_Leit_Mrc = QLatin1String(c.guard);
        const QString page =
            b.page(key, c.kind, c.form, QStringLiteral("184"), QStringLiteral("142"));
        ASSERT_EQ(PageParagraphs(page), (QList<int>{142, 184}));
        // Goes through all three pages and expects the other two to be empty, so a page written to
        // the wrong place or to two places is found.
        for (QString SharedState::*p : pages)
            EXPECT_EQ(b.state.*p, p == c.html ? page : QString());
        for (QString SharedState::*u : urls)
            EXPECT_EQ(b.state.*u, u == c.url ? key : QString());
        // This holds for the guarded case too: the screen type is set although no screen opens.
        if (c.form == ScreenClass::TFrmDetalhe_Cont_Leit_MTC) {
            EXPECT_EQ(b.state.v_frm_Tp, QStringLiteral("CLM"));
        }
        // The cases without a screen end here, since there is no recorded call to look at.
        if (!c.assunto) {
            EXPECT_TRUE(b.opener.calls.isEmpty());
            continue;
        }
        // ASSERT, because first() on an empty list is not allowed, and because a screen opened
        // twice would otherwise pass.
        ASSERT_EQ(b.opener.calls.size(), 1);
        const RecordingOpener::Call& call = b.opener.calls.first();
        EXPECT_EQ(call.form, c.form);
        EXPECT_EQ(call.html, page);
        // The screen type is not the kind as passed: "g" arrives as "G", and a continued reading
        // arrives as "CLM" whatever its kind.
        EXPECT_EQ(call.assunto, QLatin1String(c.assunto));
        EXPECT_TRUE(call.tit.isEmpty());
        EXPECT_TRUE(call.pesq.isEmpty());
        // This argument does follow the kind, in upper case, so for the continued reading it is
        // "I" while the screen type is "CLM".
        EXPECT_EQ(call.fecha, QString(QLatin1String(c.kind)).toUpper());
        EXPECT_EQ(call.mrc, QStringLiteral("184"));
        EXPECT_EQ(call.leitInt, QStringLiteral("142"));
        // The screen's own operations need the connection: it is closed before opening.
        EXPECT_FALSE(call.connectionOpen);
        EXPECT_EQ(b.state.v_form, c.form == ScreenClass::TFrmDetalhe ? QStringLiteral("TFrmDetalhe")
                                  : c.form == ScreenClass::TFrmDetalhe_Leit_Int
                                      ? QStringLiteral("TFrmDetalhe_Leit_Int")
                                      : QStringLiteral("TFrmDetalhe_Cont_Leit_MTC"));
    }
}

// The detail screen's refresh rebuilds the page of the last key decoded.
TEST(ContentPage, RebuildsTheLastKey)
{
    Book b;
    ASSERT_TRUE(b.book.ok());
    // Leaves its decoded key in the state, and the page itself is not needed. The call after it
    // passes another key and sets the rebuild switch. The result has 2855 from this key, not 142
    // and 184 from the one passed in, so the argument is ignored while the switch is on.
    b.page(QStringLiteral("0000400002000000000300000000070000000377"), "G");
    const QString page = Consulta_Indice(PageContext{b.cnx, b.state, b.notices, &b.opener},
                                         QStringLiteral("0000100001000030000000000000000000000000"),
                                         ScreenClass::None, QStringLiteral("G"), QString(),
                                         QString(), false, true, QString());
    EXPECT_EQ(PageParagraphs(page), QList<int>{2855});
}

TEST(ContentPage, DatabaseFailures)
{
    Book b;
    ASSERT_TRUE(b.book.ok());
    b.exec(QStringLiteral("DROP TABLE QLX_TB_FAVORITOS"));
    // The query reads the favorites to choose the icons, so without that table the whole statement
    // fails. The result is an empty string and not a page with the "nothing found" text, which
    // would look like a valid answer.
    EXPECT_TRUE(b.page(QStringLiteral("0000100001000030000000000000000000000000"), "G",
                       ScreenClass::TFrmDetalhe)
                    .isEmpty());
    ASSERT_EQ(b.notices.messages.size(), 1);
    // The notice brings the error code, the database's own message and the statement that failed.
    EXPECT_TRUE(b.notices.messages.first().startsWith(QStringLiteral(
        "Não foi possível realizar a consulta. Erro[5]: no such table: QLX_TB_FAVORITOS = "
        " SELECT DISTINCT D.*")))
        << b.notices.messages.first().toStdString();
    EXPECT_FALSE(b.state.v_exec_proc);
    // A screen was asked for, but a failed query must not open it with an empty page. The closed
    // connection below shows that the failure path cleans up as well.
    EXPECT_TRUE(b.opener.calls.isEmpty());
    EXPECT_FALSE(b.cnx.FDCnx.IsOpen());

    // No database: the detail screen opens with the failure text, and there is no page.
    Book n;
    // The path points to a file that does not exist, so the failure comes from opening the
    // database and not from a statement.
    n.state.v_const_bd = n.book.dbDir() + QStringLiteral("/nada.db");
    EXPECT_TRUE(n.page(QStringLiteral("0000400000"), "a").isEmpty());
    // No screen was asked for, yet the detail screen opens. This differs from the failed query
    // above, which gives a notice and opens nothing.
    ASSERT_EQ(n.opener.calls.size(), 1);
    const RecordingOpener::Call& call = n.opener.calls.first();
    EXPECT_EQ(call.form, ScreenClass::TFrmDetalhe);
    EXPECT_EQ(call.html, QStringLiteral("Não foi possível conectar o banco de dados!"));
    EXPECT_EQ(call.assunto, QStringLiteral("A"));
    EXPECT_EQ(call.fecha, QStringLiteral("A"));
    EXPECT_TRUE(call.tit.isEmpty() && call.pesq.isEmpty() && call.mrc.isEmpty() &&
                call.leitInt.isEmpty());
    // The failure text goes to the screen but is not kept as the last page, so it cannot come back
    // later as if it were content.
    EXPECT_TRUE(n.state.v_html_det_ultima_cons.isEmpty());
}

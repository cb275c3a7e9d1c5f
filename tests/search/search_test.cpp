#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/page_frame.h"
#include "search/search.h"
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

// The small demo book with both switches on, contextual search and highlighting as at start.
struct Book : BookConnections {
    Book()
    {
        state.v_hab_marca_texto = QStringLiteral("1");
        state.v_hab_cad_assunto = QStringLiteral("1");
    }
    QString search(const QString& text, bool number = false, const QString& mrc = {},
                   const QString& integral = {}, ScreenClass frm = ScreenClass::None)
    {
        return Pesquisa(PageContext{cnx, state, notices, nullptr}, text, number, mrc, integral,
                        frm);
    }
    void exec(const QString& sql) { fidario::test::ExecSql(book.dbPath(), sql); }
};

const QString kMark = QStringLiteral("<strong style=\"background: yellow;\">");

using fidario::test::PageParagraphs;

// The number on the count line, or -1 without one.
int countLine(const QString& page)
{
    static const QRegularExpression re(
        QStringLiteral("<div id=\"id_div_pesq\" style=\"font-size: 1em; text-align: "
                       "justify;\"><i>\\(Resultados encontrados: (\\d+)\\)</i><br><br>"));
    const QRegularExpressionMatch m = re.match(page);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Paragraph n's part of the page: from its anchor to the separator after its action bar.
QString block(const QString& page, int n)
{
    const qsizetype from = page.indexOf(QStringLiteral("<label id=\"id_num%1\">").arg(n));
    if (from < 0)
        return {};
    return page.mid(from,
                    page.indexOf(QStringLiteral("<div style=\"background: #8b4513"), from) - from);
}

// Paragraph n's text as shown: its block up to the action bar.
QString text(const QString& page, int n)
{
    const QString b = block(page, n);
    return b.left(b.indexOf(QStringLiteral("<table align=\"center\"")));
}

QString shown(const char* display, int n, const char* id)
{
    return QStringLiteral("<div style=\"display:") + QLatin1String(display) +
           QStringLiteral(";\" id=\"") + QString::number(n) + QLatin1String(id) +
           QStringLiteral("\">");
}

const QList<int> kDeus{1, 27, 50, 142, 184, 198, 422, 1700, 1877, 2336, 2558, 2566};
const QList<int> kWholeBook{1,    2,    3,    27,   50,   142,  184,  198,  422,  683,  1066, 1212,
                            1420, 1533, 1667, 1691, 1700, 1877, 2051, 2052, 2336, 2558, 2566, 2855};

} // namespace

// ---- What is found ----

TEST(Pesquisa, FindsByTextAndInContextualModeByItsSurroundings)
{
    QList<int> deusContextual = kDeus;
    deusContextual.insert(1, 2); // its topic reads "… conhecer e amar a Deus"
    struct Case {
        const char* text;
        bool contextual;
        QList<int> found;
    };
    const Case cases[] = {
        {"Deus", true, deusContextual},
        {"Deus", false, kDeus},
        {"dEuS", false, kDeus},
        // The title of 1066; typed capitals with accents find the stored lower-case letters.
        {"PORQUÊ", true, {1066}},
        {"PORQUÊ", false, {}},
        // A footnote finds the paragraphs of its chapter that cite it: 2 cites (1), while 1
        // and 3 of the same chapter cite nothing.
        {"jo 17", true, {2}},
        {"jo 17", false, {}},
        {"mt 28, 19", true, {1212}},
        // Terms joined by "%" occur in that order, with anything between.
        {"Jesus % coração", false, {2336}},
        {"coração % Jesus", false, {}},
        {"%jesus", false, {422, 683, 2336}},
        // The quotation marks « » are left out of the comparison.
        {"dizer jesus", false, {683}},
        // "_" stands for itself, as every character but "%" does.
        {"d_us", false, {}},
        // Several blanks between words count as one.
        {"por      Deus", false, {198}},
        {"Nenhuma palavra assim", true, {}},
    };
    for (const Case& c : cases) {
        Book b;
        b.state.v_pesq_cntx = c.contextual;
        const QString page = b.search(QString::fromUtf8(c.text));
        SCOPED_TRACE(std::string(c.text) + (c.contextual ? " contextual" : " simple"));
        EXPECT_EQ(PageParagraphs(page), c.found);
        EXPECT_EQ(countLine(page), c.found.size());
        EXPECT_EQ(page.contains(QStringLiteral("Nenhum registro encontrado!")), c.found.isEmpty());
        EXPECT_TRUE(b.notices.toasts.isEmpty() && b.notices.messages.isEmpty());
    }
}

TEST(Pesquisa, NumberSearchFindsThatParagraphOnly)
{
    Book b;
    EXPECT_EQ(PageParagraphs(b.search(QStringLiteral("1212"), true)), QList<int>{1212});
    EXPECT_EQ(PageParagraphs(b.search(QStringLiteral("27"), true)), QList<int>{27});
    for (const char* none : {"9999", "12a", "27 OR 1=1", ""}) {
        const QString page = b.search(QLatin1String(none), true);
        EXPECT_EQ(countLine(page), 0) << none;
        EXPECT_TRUE(page.contains(QStringLiteral("Nenhum registro encontrado!"))) << none;
    }
}

// A chapter with three footnotes: 1212 cites (1) and (3), not (2). Each paragraph is listed
// once, whatever number of footnotes its chapter has; the footnote line shows the first cited
// footnote that counts.
TEST(Pesquisa, ListsEachParagraphOnceWithTheCitedFootnoteThatFoundIt)
{
    Book b;
    b.exec(QStringLiteral(
        "INSERT INTO QLX_TB_NOTAS VALUES (2, 2, 1, 2, '<p>Cf. Rm 6, 4.</p>', 'Cf. Rm 6, 4.');"
        "INSERT INTO QLX_TB_NOTAS VALUES (2, 2, 1, 3, '<p>Cf. Rm 8, 15.</p>', 'Cf. Rm 8, 15.');"
        "UPDATE QLX_TB_NUMERO SET NUM_DESC_TEXTO = 'Os sacramentos da iniciação (1) e (3).', "
        "NUM_DESCRICAO = '<p><b>1212.</b> Os sacramentos da iniciação (1) e (3).</p>' "
        "WHERE NUM_CODIGO = 1212;"));
    b.state.v_realcar = false;

    QString page = b.search(QStringLiteral("rm 8"));
    EXPECT_EQ(PageParagraphs(page), QList<int>{1212});
    // The footnote line is linked like the paragraph.
    EXPECT_TRUE(text(page, 1212)
                    .endsWith(QStringLiteral(
                        "* Nota(<label style=\"color:blue;\"><a "
                        "href=\"http://00020002000100301212.vnt\">3</a></label>):<p>Cf. Rm 8, "
                        "15.</p><br>")))
        << text(page, 1212).toStdString();

    // Found through a footnote it does not cite: not listed.
    page = b.search(QStringLiteral("rm 6"));
    EXPECT_EQ(countLine(page), 0);

    // Two cited footnotes match: listed once, with the first.
    page = b.search(QStringLiteral("cf."));
    EXPECT_EQ(PageParagraphs(page), (QList<int>{2, 1212}));
    EXPECT_TRUE(text(page, 1212)
                    .endsWith(QStringLiteral(
                        "00020002000100101212.vnt\">1</a></label>):<p>Cf. Mt 28, 19.</p><br>")));

    // "_" is no wildcard: the paragraph of "sacramentos da" is not found through it.
    page = b.search(QStringLiteral("s_cramentos da"));
    EXPECT_EQ(countLine(page), 0);

    // Found by its own text: once, and a direct hit shows no context.
    page = b.search(QStringLiteral("sacramentos da"));
    EXPECT_EQ(PageParagraphs(page), QList<int>{1212});
    EXPECT_FALSE(text(page, 1212).contains(QStringLiteral("Nota(")));
}

TEST(Pesquisa, ContextLinesTellWhyAParagraphWasFound)
{
    Book b;
    b.state.v_realcar = false;
    // Found through its topic: the topic line above it, no footnote line although it cites
    // one; the paragraph found directly shows nothing else.
    QString page = b.search(QStringLiteral("amar a Deus"));
    EXPECT_EQ(PageParagraphs(page), (QList<int>{1, 2}));
    const QString topic = QStringLiteral(
        "<p style=\"text-align: left;\"><b>I. A vida do homem: conhecer e amar a Deus</b></p><br>");
    EXPECT_TRUE(text(page, 2).contains(topic + QStringLiteral("<p><b>2.</b> A Igreja")))
        << text(page, 2).toStdString();
    EXPECT_FALSE(text(page, 2).contains(QStringLiteral("Nota(")));

    // Through the paragraph heading: bold only in multi-term mode.
    page = b.search(QStringLiteral("creio em"));
    EXPECT_TRUE(text(page, 198).contains(
        QStringLiteral("PARÁGRAFO 1: Creio em Deus<br><br><p><b>198.</b>")));
    page = b.search(QStringLiteral("creio % m deus"));
    EXPECT_TRUE(text(page, 198).contains(
        QStringLiteral("<b>PARÁGRAFO 1: Creio em Deus</b><br><br><p><b>198.</b>")))
        << text(page, 198).toStdString();
    // Through the title.
    page = b.search(QStringLiteral("liturgia?"));
    EXPECT_TRUE(text(page, 1066).contains(QStringLiteral("Porquê a liturgia?<br><p><b>1066.")));

    // Contextual mode off: the paragraph alone.
    b.state.v_pesq_cntx = false;
    page = b.search(QStringLiteral("creio em"));
    EXPECT_EQ(PageParagraphs(page), QList<int>{184});
}

// ---- Highlight ----

TEST(Pesquisa, HighlightMarksEveryOccurrenceInTheCaseOfTheFirst)
{
    Book b;
    b.exec(QStringLiteral("UPDATE QLX_TB_NUMERO SET NUM_DESCRICAO = '<p><b>50.</b> deus e DEUS "
                          "e Deus.</p>' WHERE NUM_CODIGO = 50;"));
    QString page = b.search(QStringLiteral("DEUS"));
    EXPECT_EQ(text(page, 50).count(kMark + QStringLiteral("deus</strong>")), 3)
        << text(page, 50).toStdString();
    EXPECT_EQ(text(page, 2566).count(kMark + QStringLiteral("Deus</strong>")), 2);

    // Each term of a multi-term search on its own.
    page = b.search(QStringLiteral("jesus%coração"));
    EXPECT_TRUE(text(page, 2336).contains(kMark + QStringLiteral("Jesus</strong> ensina")));
    EXPECT_TRUE(text(page, 2336).contains(kMark + QStringLiteral("coração</strong>.")));

    // A term found only through a footnote is not in the paragraph: nothing to mark there.
    page = b.search(QStringLiteral("mt 28"));
    EXPECT_EQ(text(page, 1212).count(kMark), 1); // in the footnote line only
    EXPECT_TRUE(text(page, 1212)
                    .contains(QStringLiteral("Cf. ") + kMark + QStringLiteral("Mt 28</strong>")));

    b.state.v_realcar = false;
    page = b.search(QStringLiteral("Deus"));
    EXPECT_FALSE(page.contains(kMark));
    EXPECT_EQ(PageParagraphs(page).size(), 13);
}

// Only the text of a paragraph is marked: a term that also spells part of a tag, an attribute
// or a character reference leaves them whole.
TEST(Pesquisa, HighlightNeverLandsInsideATagOrAnEntity)
{
    const QString mark = QStringLiteral("<strong style=\"background: yellow;\">");
    struct Case {
        const char* html;
        const char* terms;
        const char* marked;
    };
    const Case cases[] = {
        {"<p style=\"text-align: left;\">Tal qual</p>", "AL",
         "<p style=\"text-align: left;\">T@al@ qu@al@</p>"},
        {"<p><b>1.</b> Bem</p>", "B", "<p><b>1.</b> @B@em</p>"},
        {"a&ccedil;&atilde;o e cedilha", "CEDIL", "a&ccedil;&atilde;o e @cedil@ha"},
        {"x &lt;b&gt; y", "LT%B", "x &lt;@b@&gt; y"},
        {"<a href=\"http://1.ifv\">ifv</a>", "IFV", "<a href=\"http://1.ifv\">@ifv@</a>"},
        // An unclosed "<" and a lone "&" are text.
        {"3 < 4 & 5", "4 & 5", "3 < @4 & 5@"},
    };
    for (const Case& c : cases) {
        QString expected = QString::fromUtf8(c.marked);
        bool open = true;
        for (qsizetype at = expected.indexOf(u'@'); at >= 0; at = expected.indexOf(u'@')) {
            expected.replace(at, 1, open ? mark : QStringLiteral("</strong>"));
            open = !open;
        }
        EXPECT_EQ(HighlightTerms(QString::fromUtf8(c.html),
                                 SplitSearchTerms(QString::fromUtf8(c.terms)).terms),
                  expected)
            << c.html;
    }
}

// Later terms are looked for outside the marks of the earlier ones: a term repeated, or one
// that occurs in the mark itself, leaves one mark per hit instead of nesting marks.
TEST(Pesquisa, RepeatedTermsDoNotNestMarks)
{
    Book b;
    const QString as = QStringLiteral("a ").repeated(120);
    b.exec(QStringLiteral("UPDATE QLX_TB_NUMERO SET NUM_DESC_TEXTO = '") + as +
           QStringLiteral("', NUM_DESCRICAO = '<p><b>50.</b> ") + as +
           QStringLiteral("</p>' WHERE NUM_CODIGO = 50;"));
    const QString page = b.search(QStringLiteral("a%").repeated(150) + QStringLiteral("a"));
    EXPECT_EQ(PageParagraphs(page), QList<int>{50});
    EXPECT_EQ(text(page, 50).count(kMark), 120);
    EXPECT_LT(page.size(), 200000);

    // "on" occurs in the mark's own tag: marked in the text only.
    const QString on = text(b.search(QStringLiteral("Deus%on")), 2566);
    EXPECT_EQ(on.count(kMark + QStringLiteral("Deus</strong>")), 2) << on.toStdString();
    EXPECT_EQ(on.count(kMark + QStringLiteral("on</strong>")), 1) << on.toStdString();
    EXPECT_FALSE(on.contains(QStringLiteral("<str") + kMark));
}

// ---- Count line, action bar, marks ----

TEST(Pesquisa, PageFrameAndCountLine)
{
    Book b;
    b.state.v_tam_letra_web_str = QStringLiteral("1.3");
    const QString page = b.search(QStringLiteral("Deus"));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html><head>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("   </div></body></html>")));
    EXPECT_TRUE(page.contains(QStringLiteral(
        "<div id=\"id_div_pesq\" style=\"font-size: 1.3em; text-align: justify;\"><i>"
        "(Resultados encontrados: 13)</i><br><br><label id=\"id_num1\"></label>")));
    EXPECT_FALSE(page.contains(kTamanhoLetra));
    EXPECT_EQ(page.count(QStringLiteral("</tbody></table><br><br><div style=\"background: "
                                        "#8b4513; width:100%; height: 3px;\"></div><br><br>")),
              13);

    const QString none = b.search(QStringLiteral("xyzzy"));
    EXPECT_TRUE(none.contains(QStringLiteral("(Resultados encontrados: 0)</i><br><br>Nenhum "
                                             "registro encontrado!   </div>")));
}

TEST(Pesquisa, ActionBarCellsFollowTheSwitches)
{
    struct Case {
        const char* marks;
        const char* subjects;
        const char* width;
        QStringList codes;
    };
    const Case cases[] = {
        {"1",
         "1",
         "width: 16.66%; ",
         {"cmp", "lti", "imt", "rmt", "ima", "rma", "ifv", "rfv", "ifa", "rfa"}},
        {"0", "0", "width: 33.33%; ", {"cmp", "lti", "ifv", "rfv"}},
        {"1", "0", "width: 25%; ", {"cmp", "lti", "imt", "rmt", "ifv", "rfv"}},
        {"0", "1", "width: 25%; ", {"cmp", "lti", "ifv", "rfv", "ifa", "rfa"}},
    };
    static const QRegularExpression hrefs(QStringLiteral("href=\"http://[^\"]*\\.(\\w{3})\""));
    for (const Case& c : cases) {
        Book b;
        b.state.v_hab_marca_texto = QLatin1String(c.marks);
        b.state.v_hab_cad_assunto = QLatin1String(c.subjects);
        const QString bar = block(b.search(QStringLiteral("Deus")), 27);
        SCOPED_TRACE(std::string(c.marks) + c.subjects);
        QStringList codes;
        for (auto it = hrefs.globalMatch(bar); it.hasNext();)
            codes << it.next().captured(1);
        EXPECT_EQ(codes, c.codes);
        const QString wide = QStringLiteral("<td align=\"center\" style=\"text-align: center; ") +
                             QLatin1String(c.width) + QStringLiteral(" \">");
        EXPECT_EQ(bar.count(wide), 2) << bar.toStdString(); // share and integral reading only
        EXPECT_EQ(bar.count(QStringLiteral("<td ")), c.codes.size() / 2 + 1);
    }
}

TEST(Pesquisa, LinksOfTheActionBar)
{
    Book b;
    const QString bar = block(b.search(QStringLiteral("  jesus   %  coração ")), 2336);
    EXPECT_TRUE(bar.contains(QStringLiteral("href=\"http://02336http://Jesus.cmp\"")));
    EXPECT_TRUE(bar.contains(QStringLiteral(
        "href=\"http://T02336http://0000300002000020000000000000000000000000.lti\"")));
    EXPECT_TRUE(bar.contains(QStringLiteral("href=\"http://02336http://"
                                            "JESUS_marcaespaco_%25_marcaespaco_CORAçãO.imt\"")))
        << bar.toStdString();
    EXPECT_TRUE(bar.contains(QStringLiteral("href=\"http://2336.ifv\"")));
    // A double quote never closes an attribute: the share sample and the mark text escape it.
    const QString quoted = block(b.search(QStringLiteral("\"este")), 3);
    EXPECT_TRUE(quoted.contains(QStringLiteral("href=\"http://00003http://v_aspasEste.cmp\"")));
    EXPECT_TRUE(quoted.contains(QStringLiteral("href=\"http://00003http://v_aspasESTE.rmt\"")));
}

TEST(Pesquisa, FavoriteAndMarkIconsShowTheStoredState)
{
    Book b;
    // 27 a favorite; 50 marked in this search (stored in any case); 142 marked in another
    // search; 184 marked for this search's text under an index kind still counts.
    b.exec(QStringLiteral("INSERT INTO QLX_TB_FAVORITOS VALUES (27);"
                          "INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (50, 'deus', 'P');"
                          "INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (142, 'DEUS FALA', 'P');"));
    const QString page = b.search(QStringLiteral("Deus"));
    EXPECT_TRUE(block(page, 27).contains(shown("block", 27, "_link_rfv")));
    EXPECT_TRUE(block(page, 27).contains(shown("block", 27, "_link_rfa")));
    EXPECT_TRUE(block(page, 27).contains(shown("block", 27, "_link_imt")));
    EXPECT_TRUE(block(page, 50).contains(shown("block", 50, "_link_rmt")));
    EXPECT_TRUE(block(page, 50).contains(shown("none", 50, "_link_imt")));
    EXPECT_TRUE(block(page, 50).contains(shown("block", 50, "_link_rma")));
    EXPECT_TRUE(block(page, 50).contains(shown("block", 50, "_link_ifv")));
    EXPECT_TRUE(block(page, 142).contains(shown("block", 142, "_link_imt")));
    EXPECT_TRUE(block(page, 142).contains(shown("none", 142, "_link_rmt")));
    // Reopening the other search shows its mark.
    EXPECT_TRUE(block(b.search(QStringLiteral("deus  fala")), 142)
                    .contains(shown("block", 142, "_link_rmt")));
}

TEST(Pesquisa, ReadingMarkLabel)
{
    const QString parei = QStringLiteral(
        "<p><b><label id=\"id_marca_da_leitura\" style=\"background: yellow; border: 1px solid "
        "red; padding: 1px; padding-left: 3px; padding-right: 3px;\"><b>Parei aqui:</b><br>"
        "</label><label style=\"background: yellow; border: 1px solid red; border-top: none; "
        "padding-top: 1px; padding-bottom: 1px; padding-left: 3px; padding-right: 3px;\">27."
        "</label></b> O ");
    const QString ultimo = QStringLiteral(
        "<p><b><label id=\"id_marca_da_leitura_ult\" style=\"background: yellow; border: 1px "
        "solid red; padding: 1px; padding-left: 3px; padding-right: 3px; width: 100px;\"><b>"
        "Último lido:</b><br></label><label style=\"background: yellow; border: 1px solid red; "
        "border-top: none; padding-top: 1px; padding-bottom: 1px; padding-left: 3px; "
        "padding-right: 3px; width: 100px;\">27.</label></b> O ");
    const QString ultimoP = QStringLiteral(
        "<p><b><label id=\"id_marca_da_leitura\" style=\"background: yellow; border: 1px solid "
        "red; padding: 1px; padding-left: 3px; padding-right: 3px; margin-top: -33px; width: "
        "100px;\"><b>Último lido:</b></label><br><br>27</b> O ");
    struct Case {
        const char* mrc;
        const char* integral;
        const char* closing; // v_fecha_frm_atual_cont_leit
        QString expected;    // empty: no label
    };
    const Case cases[] = {
        {"27", "", "", parei},    {"00027", "", "G", parei}, {"", "27", "T", ultimo},
        {"27", "27", "", ultimo}, {"", "27", "P", ultimoP},  {"", "", "", {}},
        {"abc", "2 7", "", {}},   {"28", "", "", {}},
    };
    for (const Case& c : cases) {
        Book b;
        b.state.v_fecha_frm_atual_cont_leit = QLatin1String(c.closing);
        const QString t = text(b.search(QStringLiteral("desejo"), false, QLatin1String(c.mrc),
                                        QLatin1String(c.integral)),
                               27);
        SCOPED_TRACE(std::string(c.mrc) + "/" + c.integral + "/" + c.closing);
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(t.contains(QStringLiteral("id_marca_da_leitura"))) << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("<p><b>27.</b>")));
        } else {
            EXPECT_TRUE(t.contains(c.expected)) << t.toStdString();
        }
        const bool moved = QLatin1String(c.closing) == QLatin1String("P");
        EXPECT_EQ(b.state.v_pos_marca_leitura, moved);
        EXPECT_EQ(b.state.v_numero_cont_leit_int, moved ? QLatin1String(c.integral) : QString());
    }
}

TEST(Pesquisa, TextAndPageRememberedByScreen)
{
    Book b;
    const QString pesq =
        b.search(QStringLiteral("Deus"), false, {}, {}, ScreenClass::TFrmDetalhe_Pesq);
    EXPECT_EQ(b.state.v_url_det_pesq_ultima_cons, QStringLiteral("Deus"));
    EXPECT_EQ(b.state.v_html_det_pesq_ultima_cons, pesq);
    EXPECT_TRUE(b.state.v_url_det_ultima_cons.isEmpty());
    EXPECT_TRUE(b.state.v_html_det_ultima_cons.isEmpty());

    const QString other = b.search(QStringLiteral("Jesus"));
    EXPECT_EQ(b.state.v_url_det_ultima_cons, QStringLiteral("Jesus"));
    EXPECT_EQ(b.state.v_html_det_ultima_cons, other);
    EXPECT_EQ(b.state.v_url_det_pesq_ultima_cons, QStringLiteral("Deus"));
    EXPECT_EQ(b.state.v_html_det_pesq_ultima_cons, pesq);
}

// ---- Failures and bad input ----

TEST(Pesquisa, NoConnection)
{
    Book b;
    b.state.v_const_bd = b.book.dbDir() + QStringLiteral("/missing.db");
    EXPECT_EQ(b.search(QStringLiteral("Deus")),
              QStringLiteral("Não foi possível conectar o banco de dados!"));
    EXPECT_EQ(b.state.v_url_det_ultima_cons, QStringLiteral("Deus"));
    EXPECT_FALSE(b.cnx.FDCnx.IsOpen());
}

TEST(Pesquisa, DatabaseErrorIsThePageAndIsRemembered)
{
    Book b;
    b.exec(QStringLiteral("DROP TABLE QLX_TB_MARCADOR_TEXTO;"));
    const QString page =
        b.search(QStringLiteral("Deus"), false, {}, {}, ScreenClass::TFrmDetalhe_Pesq);
    EXPECT_EQ(page, QStringLiteral("Não foi possível realizar a pesquisa (Pesq.Texto). Erro: no "
                                   "such table: QLX_TB_MARCADOR_TEXTO"));
    EXPECT_EQ(b.state.v_html_det_pesq_ultima_cons, page);
    EXPECT_FALSE(b.cnx.FDCnx.IsOpen());
    EXPECT_FALSE(b.cnx.FDCons.IsActive());
}

TEST(Pesquisa, BadInputGivesAPageNeverAnSqlError)
{
    struct Case {
        const char* name;
        QString text;
        int found;
    };
    const Case cases[] = {
        {"single quote", QStringLiteral("d'us"), 0},
        {"double quote", QStringLiteral("\""), 1},
        {"injection", QStringLiteral("' OR 1=1 --"), 0},
        {"statement", QStringLiteral("'); DROP TABLE QLX_TB_FAVORITOS; --"), 0},
        {"backslash", QStringLiteral("\\"), 0},
        {"underscore", QStringLiteral("_"), 0},        // itself, which no text holds
        {"percent", QStringLiteral("%"), 24},          // an empty pattern: everything
        {"percents", QStringLiteral("%%%%"), 24},      //
        {"percent last", QStringLiteral("Deus%"), 13}, // the empty last term marks nothing
        {"blanks", QStringLiteral("   "), 24},
        {"10,000 characters", QStringLiteral("x").repeated(10000), 0},
        {"10,000 with percents", QStringLiteral("e%").repeated(5000), 0},
        {"emoji", QStringLiteral("🙏 Deus 🙏"), 0},
        {"right to left", QStringLiteral("שלום עולם"), 0},
        {"arabic and Deus", QStringLiteral("مرحبا%Deus"), 0},
        {"control characters", QStringLiteral("De\tus\n\r\x01"), 0},
        {"entity", QStringLiteral("CORA&CCEDIL;&ATILDE;O"), 2}, // typed entities fold too
    };
    for (const Case& c : cases) {
        Book b;
        const QString page = b.search(c.text);
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(page.startsWith(QStringLiteral("<html>"))) << page.left(300).toStdString();
        EXPECT_EQ(countLine(page), c.found);
        EXPECT_EQ(PageParagraphs(page).size(), c.found);
        EXPECT_TRUE(b.notices.toasts.isEmpty() && b.notices.messages.isEmpty());
        EXPECT_FALSE(page.contains(QStringLiteral("Erro")));
        // The database is as it was.
        EXPECT_EQ(countLine(b.search(QStringLiteral("Deus"))), 13);
    }
}

TEST(Pesquisa, NormalisedText)
{
    struct Case {
        const char* typed;
        const char* normalised;
    };
    const Case cases[] = {
        {"  ação É  ", "AçãO é"}, {"a b", "A B"},
        {"a   b", "A B"},         {"a           b", "A B"}, // eleven blanks: ten, then the two left
        {"Æther", "ÆTHER"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalisedSearchText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.normalised))
            << c.typed;

    const SearchTerms t = SplitSearchTerms(QStringLiteral("%A% B %%C%"));
    EXPECT_TRUE(t.multi);
    EXPECT_EQ(t.terms, (QStringList{"A", "B", "C", ""}));
    EXPECT_EQ(t.text, QStringLiteral("A%B%C%"));
    EXPECT_EQ(SplitSearchTerms(QStringLiteral("A%").repeated(300)).terms.size(), 100);
    EXPECT_FALSE(SplitSearchTerms(QStringLiteral("A B")).multi);
}

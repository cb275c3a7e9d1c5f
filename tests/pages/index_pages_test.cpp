/*
 * Checks the HTML of the brief index (Indice) and the general index (Indice_Geral) against exact
 * strings, since entry order, list nesting and bold show only in the text. Helpers rebuild the
 * expected pieces: key() makes the 40-character key, L, Lnormal and A put it into label and link,
 * and kUl with repeat() gives the nesting depth. The brief index needs only a SharedState; the
 * general one reads a book through Connections, either rows written by hand or the demo book. A
 * page is built anew in each test, and the row order of the hand-written books decides which
 * headings and forms appear.
 */
#include "core/connections.h"
#include "core/shared_state.h"
#include "data_view_fixture.h"
#include "pages/index_pages.h"
#include "pages/page_frame.h"
#include "support/book_connections.h"
#include "support/fakes.h"
#include "support/temp_book.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::DataRow;
using fidario::test::DataViewFixture;
using fidario::test::FakeClock;
using fidario::test::RecordingNotices;
using fidario::test::TempBook;

namespace
{

// The hidden "Último lido:" label and the link opening written before an entry with key k.
QString L(const QString& k)
{
    // The key goes into the id only. The rest must equal the page's text character for character,
    // the spacing of the style included.
    return QStringLiteral("<label class=\"localizador\" id=\"id_loc_ind") + k +
           QStringLiteral("\" style=\"display: none; background: yellow; border: 1px solid red; "
                          "padding: 1px; padding-left: 3px; padding-right: 3px; width: 100px; "
                          "font-size: 0.9em;\"><b>Último lido:</b><br></label>");
}
QString A(const QString& k)
{
    return QStringLiteral("<a href=\"http://") + k + QStringLiteral(".qlx\">");
}
// The same label after the bold of topics, groups and articles is taken away.
QString Lnormal(const QString& k)
{
    // Starting from L keeps the two forms equal apart from the bold tags.
    QString l = L(k);
    return l.remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
}

const QString kUl = QStringLiteral("<ul class=\"limpa\"><li>");
const QString kUlEnd = QStringLiteral("</li></ul>");

QString repeat(const QString& s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Keys of all entry links, in page order.
QStringList linkKeys(const QString& page)
{
    // The capture leaves out the scheme and the .qlx ending, so each result is the bare key.
    // Duplicates stay in the list.
    static const QRegularExpression re(QStringLiteral("<a href=\"http://([^\"]*)\\.qlx\">"));
    QStringList keys;
    for (auto it = re.globalMatch(page); it.hasNext();)
        keys << it.next().captured(1);
    return keys;
}

// Builds a 40-character key from eight codes.
QString key(int par, int sec, int cap, int art, int prg, int top, int num = 0, int tit = 0)
{
    // Each code is padded to five digits in a fixed order: key(1, 12, 10, 0, 0, 11) begins 00001
    // 00012 00010 and has 00011 as its sixth group. A code above 99999 would widen its group and
    // break the length of 40.
    QString k;
    for (int c : {par, sec, cap, art, prg, top, num, tit})
        k += QString::number(c).rightJustified(5, QLatin1Char('0'));
    return k;
}

// This label has no class attribute, unlike the one L makes, so L plus A would not match the entry
// and its text stands here in full.
const QString kDoxologia = QStringLiteral(
    "<label id=\"id_loc_ind0000400002000000000300000000070000000377\" style=\"display: none; "
    "background: yellow; border: 1px solid red; padding: 1px; padding-left: 3px; padding-right: "
    "3px; width: 100px; font-size: 0.9em;\"><b>Último lido:</b><br></label><a "
    "href=\"http://0000400002000000000300000000070000000377.qlx\">A Doxologia Final</a>");

} // namespace

// ---- Brief index ----

TEST(BriefIndex, TwentyEntriesEachWithItsLabelAndKey)
{
    SharedState state;
    const QString page = Indice(state);
    const QStringList keys = linkKeys(page);
    ASSERT_EQ(keys.size(), 20);
    for (const QString& k : keys) {
        EXPECT_EQ(k.size(), 40) << k.toStdString();
        // The closing quote in the search ties the match to the whole id, so each key must have
        // exactly one label.
        EXPECT_EQ(page.count(QStringLiteral("id=\"id_loc_ind") + k + QLatin1Char('"')), 1);
        // The label comes right before the entry's opening and link.
        EXPECT_LT(page.indexOf(L(k)), page.indexOf(A(k)));
    }
    EXPECT_EQ(keys.first(), QString(40, QLatin1Char('0')));
    // In groups of five this reads 00001 00001 00003 00000 0000Z and then zeros: the Z takes the
    // last place of the fifth group and the length stays 40.
    EXPECT_EQ(keys.at(4), QStringLiteral("000010000100003000000000Z000000000000000"));
    EXPECT_EQ(keys.at(4).mid(20, 5), QStringLiteral("0000Z")); // the Parágrafo group
    EXPECT_EQ(keys.last(), QStringLiteral("0000400002000000000000000000000000000000"));
    // The shared field is left holding the last entry's key; it is not cleared when the page is
    // done.
    EXPECT_EQ(state.v_localizador_ind, keys.last());

    // One joined string for the frame and the first entry also shows that nothing stands between
    // them.
    EXPECT_TRUE(page.contains(
        TextBlockOpen(QStringLiteral("id_div_ind")) +
        QStringLiteral("<p style=\"text-align: center;\"><i>(Clique no item para ver o texto)"
                       "</i></p><style> ul.limpa {   list-style-type: none; }</style>") +
        L(keys.first()) +
        QStringLiteral("<p style=\"text-align: left; font-size: 1.1em; font-weight: bold; "
                       "margin: 24px 0px 4px 0px;\">") +
        A(keys.first()) + QStringLiteral("0. Introdução</a></p>")));
    EXPECT_EQ(page.count(QStringLiteral("<ul")), page.count(QStringLiteral("</ul>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("«Pai nosso»</a></label></li></ul><br>   </div>"
                                             "</body></html>")));
}

TEST(BriefIndex, OpeningsAndClosingsByLevel)
{
    SharedState state;
    const QString page = Indice(state);
    const QString u =
        QStringLiteral("<label style=\"text-align: left; font-size: 1em; font-weight: normal;\">");
    const QString k1 = QStringLiteral("0000100000000000000000000000000000000000");
    EXPECT_TRUE(page.contains(L(k1) +
                              QStringLiteral("<label style=\"text-align: left; font-size: 1.1em; "
                                             "font-weight: bold; margin: 0px 0px 3px 0px;\">") +
                              A(k1) + QStringLiteral("1. A profissão da Fé</a></label>")));
    const QString k2 = QStringLiteral("0000200000000000000000000000000000000000");
    // The same opening as for entry 1 except for the top margin, 5px in place of 0px.
    EXPECT_TRUE(page.contains(L(k2) +
                              QStringLiteral("<label style=\"text-align: left; font-size: 1.1em; "
                                             "font-weight: bold; margin: 5px 0px 3px 0px;\">") +
                              A(k2) + QStringLiteral("2. A liturgia</a></label>")));
    const QString k11 = QStringLiteral("0000100001000010000000000000000000000000");
    EXPECT_TRUE(page.contains(kUl + L(k11) + u + A(k11) +
                              QStringLiteral("1.1 O homem é «capaz» de Deus</a></label>") +
                              kUlEnd));
    // The number in the text does not follow the key: 1.3.1 has the groups 00001 00002 00001, that
    // is section 2, chapter 1. It stands in two nested lists, 1.1 in one.
    const QString k131 = QStringLiteral("0000100002000010000000000000000000000000");
    EXPECT_TRUE(page.contains(kUl + kUl + L(k131) + u + A(k131) +
                              QStringLiteral("1.3.1 Creio em Deus Pai</a></label>") + kUlEnd +
                              kUlEnd));
}

// ---- General index on a hand-written book ----

namespace
{

// The levels run from part down to topic, so a row states its path as far as it goes and the
// defaults fill the rest with 0 and an empty text. A level skipped on the way needs explicit
// zeros, as in the prologue topics.
DataRow row(int par, const char* parDesc, int sec = 0, const char* secDesc = "", int cap = 0,
            const char* capDesc = "", int art = 0, const char* artDesc = "", int prg = 0,
            const char* prgDesc = "", int top = 0, const char* topDesc = "")
{
    DataRow r;
    r.par = par;
    r.parDesc = QString::fromUtf8(parDesc);
    r.sec = sec;
    r.secDesc = QString::fromUtf8(secDesc);
    r.cap = cap;
    r.capDesc = QString::fromUtf8(capDesc);
    r.art = art;
    r.artDesc = QString::fromUtf8(artDesc);
    r.prg = prg;
    r.prgDesc = QString::fromUtf8(prgDesc);
    r.top = top;
    r.topDesc = QString::fromUtf8(topDesc);
    return r;
}

// Works on its own copy of the row, marks it with "S" and adds the title code and text.
DataRow intro(DataRow r, int tit, const char* titDesc)
{
    r.intro = QStringLiteral("S");
    r.tit = tit;
    r.titDesc = QString::fromUtf8(titDesc);
    return r;
}

class GeneralIndexTest : public ::testing::Test
{
protected:
    // Indice_Geral takes no path, so the book to read is named through the state.
    void SetUp() override { state.v_const_bd = book.dbPath(); }

    // The general index of a small book that shows every row rule.
    QString build()
    {
        // The order of the rows decides the result. One row brings in chapter 3 and article 2
        // together, three rows running share the text Tema X, and section 12 with chapter 10 gives
        // two-digit codes. The last topic is the one in chapter 10; the rows after it have none.
        book.Write({
            row(0, ""),
            row(0, "", 0, "", 0, "", 0, "", 0, "", 1, "Tópico do prólogo A"),
            row(0, "", 0, "", 0, "", 0, "", 0, "", 2, "Tópico do prólogo B"),
            intro(row(1, "Primeira Parte"), 7, "Título da introdução"),
            row(1, "Primeira Parte", 1, "Secção Um"),
            row(1, "Primeira Parte", 1, "Secção Um", 3, "Capítulo Três", 2, "Artigo Dois", 0, "", 3,
                "Tópico três"),
            row(1, "Primeira Parte", 1, "Secção Um", 3, "Capítulo Três", 2, "Artigo Dois", 1,
                "<b>Grupo</b> Um", 1, "Tema X"),
            row(1, "Primeira Parte", 1, "Secção Um", 3, "Capítulo Três", 2, "Artigo Dois", 1,
                "<b>Grupo</b> Um", 2, "Tema X"),
            row(1, "Primeira Parte", 1, "Secção Um", 3, "Capítulo Três", 2, "Artigo Dois", 1,
                "<b>Grupo</b> Um", 3, "Tema X"),
            row(1, "Primeira Parte", 12, "Secção Doze"),
            row(1, "Primeira Parte", 12, "Secção Doze", 10, "Capítulo Dez", 0, "", 0, "", 11,
                "Tema <STRONG>forte</STRONG> em Bold"),
            row(3, "Terceira Parte", 1, "Secção da Terceira", 4, "Capítulo Quatro"),
            intro(row(4, "Quarta Parte"), 2, "Introdução"),
            row(4, "Quarta Parte", 1, "Secção Oração"),
            row(4, "Quarta Parte", 1, "Secção Oração", 1, "Capítulo da Oração"),
        });
        Connections cnx(state, notices, clock);
        const QString page = Indice_Geral(cnx, state);
        // Checked here so that each test using build() also proves that the connection was closed.
        EXPECT_FALSE(cnx.FDCnx.IsOpen());
        return page;
    }

    // These are members so that a test can still look at the state and the notices after build()
    // has returned.
    DataViewFixture book;
    SharedState state;
    RecordingNotices notices;
    FakeClock clock;
};

} // namespace

TEST_F(GeneralIndexTest, PrologueOnceWithItsTopicsInOneLevelLists)
{
    const QString page = build();
    const QString zeros = QString(40, QLatin1Char('0'));
    // Three rows carry part 0, the heading and two topics, yet only one heading may come out.
    EXPECT_EQ(page.count(QStringLiteral("Prólogo</a>")), 1);
    EXPECT_TRUE(page.contains(L(zeros) +
                              QStringLiteral("<p style=\"text-align: left; font-size: 1.2em; "
                                             "font-weight: bold;\">") +
                              A(zeros) + QStringLiteral("Prólogo</a></p>")));
    for (int top : {1, 2}) {
        const QString k = key(0, 0, 0, 0, 0, top);
        // u'@' + top gives the topic's letter: 1 is A and 2 is B. The topic has the label without
        // bold, while the heading above keeps the bold one.
        EXPECT_TRUE(page.contains(kUl + Lnormal(k) + A(k) + QStringLiteral("Tópico do prólogo ") +
                                  QChar(u'@' + top) + QStringLiteral("</a>") + kUlEnd))
            << top;
    }
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(GeneralIndexTest, PartIntroductionAndSections)
{
    const QString page = build();
    const QString kPar = key(1, 0, 0, 0, 0, 0);
    EXPECT_TRUE(page.contains(QStringLiteral("<br>") + L(kPar) +
                              QStringLiteral("<label style=\"font-size: 1.2em;\">") + A(kPar) +
                              QStringLiteral("Primeira Parte</a></label>")));
    EXPECT_EQ(page.count(A(kPar)), 1); // written once while the description stays the same

    // The introduction's key keeps the part and puts 0000i in the sixth group, where a topic code
    // would otherwise stand.
    const QString kIntro = QStringLiteral("00001") + QString(20, QLatin1Char('0')) +
                           QStringLiteral("0000i") + QString(10, QLatin1Char('0'));
    // The title code goes into the eighth group instead, the same as key(1, 0, 0, 0, 0, 0, 0, 7).
    const QString kTitle =
        QStringLiteral("00001") + QString(30, QLatin1Char('0')) + QStringLiteral("00007");
    // The introduction's list carries the bold style itself; the title follows directly in a plain
    // list of its own.
    EXPECT_TRUE(page.contains(
        QStringLiteral("<ul class=\"limpa\" style=\"text-align: left; font-size: 1.1em; "
                       "font-weight: bold;\"><li>") +
        L(kIntro) + A(kIntro) + QStringLiteral("Introdução</a></li></ul>") + kUl + L(kTitle) +
        A(kTitle) + QStringLiteral("Título da introdução</a></li></ul>")));
    // The introduction comes after its part's heading.
    EXPECT_LT(page.indexOf(A(kPar)), page.indexOf(A(kIntro)));
    // A title that only says "Introdução" is not listed a second time.
    const QString kIntro4 = QStringLiteral("00004") + QString(20, QLatin1Char('0')) +
                            QStringLiteral("0000i") + QString(10, QLatin1Char('0'));
    EXPECT_TRUE(page.contains(A(kIntro4) + QStringLiteral("Introdução</a></li></ul>")));
    // Title code 2 of part 4 would give this key, so its absence shows that the second line was
    // dropped.
    EXPECT_FALSE(page.contains(
        A(QStringLiteral("00004") + QString(30, QLatin1Char('0')) + QStringLiteral("00002"))));

    const QString kSec = key(1, 1, 0, 0, 0, 0);
    EXPECT_TRUE(page.contains(kUl + L(kSec) +
                              QStringLiteral("<label style=\"font-size: 1.1em;\"><b>") + A(kSec) +
                              QStringLiteral("Secção Um</a></b></label></li></ul>")));
}

TEST_F(GeneralIndexTest, ChapterLineTwiceBeforeItsFirstArticle)
{
    const QString page = build();
    // Chapter 3 and article 2 come in with the same row. The chapter line then appears twice: bold
    // as a heading, and in normal weight ahead of the article.
    const QString kCap = key(1, 1, 3, 0, 0, 0);
    const QString kArt = key(1, 1, 3, 2, 0, 0);
    const QString boldLine = kUl + kUl + L(kCap) +
                             QStringLiteral("<label style=\"font-size: 1.1em;\"><b>") + A(kCap) +
                             QStringLiteral("Capítulo Três</a></b></label>") + kUlEnd + kUlEnd;
    const QString normalLine = kUl + kUl + Lnormal(kCap) +
                               QStringLiteral("<label style=\"font-size: 1.1em;\">") + A(kCap) +
                               QStringLiteral("Capítulo Três</a></label>") + kUlEnd + kUlEnd;
    const QString article = repeat(kUl, 3) + Lnormal(kArt) + A(kArt) +
                            QStringLiteral("Artigo 2 - Artigo Dois</a>") + repeat(kUlEnd, 3);
    // One joined string checks order and adjacency, with a single line break between the chapter
    // line and the article.
    EXPECT_TRUE(page.contains(boldLine + normalLine + QStringLiteral("<br>") + article));
    // A third copy would mean that the later rows of the same chapter had written it again.
    EXPECT_EQ(page.count(A(kCap)), 2);
    EXPECT_FALSE(page.contains(QStringLiteral("<b>Artigo")));
}

TEST_F(GeneralIndexTest, ParagraphGroupsAndTopicsInNormalWeight)
{
    const QString page = build();
    const QString kPrg = key(1, 1, 3, 2, 1, 0);
    // The book's description has bold tags round Grupo, which are gone here. The line break comes
    // after the text, inside the link.
    EXPECT_TRUE(page.contains(repeat(kUl, 4) + Lnormal(kPrg) + A(kPrg) +
                              QStringLiteral("Parágrafo 1 - Grupo Um<br></a>") +
                              repeat(kUlEnd, 4)));
    // Article without group: four lists; with a group: five.
    const QString kTop3 = key(1, 1, 3, 2, 0, 3);
    EXPECT_TRUE(page.contains(repeat(kUl, 4) + Lnormal(kTop3) + A(kTop3) +
                              QStringLiteral("Tópico três</a>") + repeat(kUlEnd, 4)));
    const QString kTopX = key(1, 1, 3, 2, 1, 1);
    EXPECT_TRUE(page.contains(repeat(kUl, 5) + Lnormal(kTopX) + A(kTopX) +
                              QStringLiteral("Tema X</a>") + repeat(kUlEnd, 5)));
    // Chapter without article: three lists; tags and "bold" go in any case; codes of 10 and
    // more still fill a five-character group.
    const QString kTopBig = key(1, 12, 10, 0, 0, 11);
    EXPECT_EQ(kTopBig.mid(5, 15), QStringLiteral("000120001000000"));
    // The word Bold in the text is replaced as well: "em Bold" turns into "em normal".
    EXPECT_TRUE(page.contains(repeat(kUl, 3) + Lnormal(kTopBig) + A(kTopBig) +
                              QStringLiteral("Tema forte em normal</a>") + repeat(kUlEnd, 3)));
    EXPECT_FALSE(page.contains(QStringLiteral("STRONG"), Qt::CaseInsensitive));

    // This takes in the introduction keys with their i and the fixed keys too.
    for (const QString& k : linkKeys(page))
        EXPECT_EQ(k.size(), 40) << k.toStdString();
}

TEST_F(GeneralIndexTest, RepeatedTopicIsWrittenOnlyAfterARowWithoutIt)
{
    const QString page = build();
    EXPECT_TRUE(page.contains(A(key(1, 1, 3, 2, 1, 1)) + QStringLiteral("Tema X</a>")));
    // The three Tema X rows come out as written, left out, written. The text is held back after a
    // row that showed it; topic 2 showed none, so topic 3 appears again.
    EXPECT_FALSE(page.contains(A(key(1, 1, 3, 2, 1, 2))));
    EXPECT_TRUE(page.contains(A(key(1, 1, 3, 2, 1, 3)) + QStringLiteral("Tema X</a>")));
}

TEST_F(GeneralIndexTest, FixedEntries)
{
    const QString page = build();
    // The groups are 1, 1, 3, 2, 0, 3 and then 184 as num. This is the key of "Tópico três" with a
    // num added, so the two links differ only there.
    const QString credo = QStringLiteral("0000100001000030000200000000030018400000");
    EXPECT_TRUE(page.contains(QStringLiteral("Tópico três</a>") + repeat(kUlEnd, 4) +
                              repeat(kUl, 4) + Lnormal(credo) + A(credo) +
                              QStringLiteral("CREDO</a>") + repeat(kUlEnd, 4)));

    // Chapter 4 of part 3 keeps its text but links elsewhere: the key reads chapter 3, article 3,
    // topic 3, num 2051. The key made from its own codes must not appear.
    const QString cap4 = QStringLiteral("0000300001000030000300000000030205100000");
    EXPECT_TRUE(page.contains(kUl + kUl + L(cap4) + A(cap4) +
                              QStringLiteral("Capítulo Quatro</a>") + kUlEnd + kUlEnd));
    EXPECT_FALSE(page.contains(A(key(3, 1, 4, 0, 0, 0))));

    // The entry follows the heading of part 4, section 1; its key adds num 2558 and leaves the
    // levels between at 0.
    const QString oracao = QStringLiteral("0000400001000000000000000000000255800000");
    EXPECT_TRUE(page.contains(QStringLiteral("Secção Oração</a></b></label></li></ul>") + kUl +
                              kUl + QStringLiteral("<p style=\"text-align: left;\">") + L(oracao) +
                              A(oracao) +
                              QStringLiteral("Que é a oração?</a></li></ul></li></ul></p>")));

    // Only the part and the title code 350 are set. This is the last entry before the closing one,
    // and the closing entry leaves the working field as it is.
    const QString apelo = QStringLiteral("0000400000000000000000000000000000000350");
    EXPECT_TRUE(page.contains(
        QStringLiteral("Capítulo da Oração</a></b></label></li></ul></li></ul>") + repeat(kUl, 3) +
        QStringLiteral("<p style=\"text-align: left;\">") + L(apelo) + A(apelo) +
        QStringLiteral("O apelo universal à oração?</a></li></ul></li></ul></li></ul></p>")));
    // The working field holds the last key written.
    EXPECT_EQ(state.v_localizador_ind, apelo);
}

TEST_F(GeneralIndexTest, FrameAndClosingEntry)
{
    const QString page = build();
    EXPECT_TRUE(page.contains(
        TextBlockOpen(QStringLiteral("id_div_ind_geral")) +
        QStringLiteral("<p style=\"text-align: center;\"><i><b>(Clique no item para ver o "
                       "texto)</b></i></p>")));
    // The marker is still in the returned page; Indice_Geral does not fill it in.
    EXPECT_TRUE(page.contains(QStringLiteral("_TAMANHO-LETRA_")));
    // The last wrapper chosen was the three lists of the chapter topic.
    EXPECT_TRUE(page.endsWith(repeat(kUl, 3) + kUl + kDoxologia + repeat(kUlEnd, 3) + kUlEnd +
                              QStringLiteral("<br><br>   </div></body></html>")));
    // Four lists surround the closing entry, three kept from the rows and one of its own, so an
    // unequal count would point to a wrapper left open.
    EXPECT_EQ(page.count(QStringLiteral("<ul")), page.count(QStringLiteral("</ul>")));
}

TEST(GeneralIndexFirstRow, BookWithoutPrologueOpensInFirstMode)
{
    // Only the very first row, before any prologue row, writes its section without bold and
    // its paragraph group after a line break.
    DataViewFixture book;
    // The first row already has every level from part to group, the second differs only in the
    // group, and the third starts a new section. So the first-row form and the later form of an
    // entry stand in one page.
    book.Write({row(1, "Parte", 1, "Secção", 1, "Capítulo", 1, "Artigo", 1, "Grupo"),
                row(1, "Parte", 1, "Secção", 1, "Capítulo", 1, "Artigo", 2, "Outro grupo"),
                row(1, "Parte", 2, "Outra secção")});
    SharedState state;
    state.v_const_bd = book.dbPath();
    RecordingNotices notices;
    FakeClock clock;
    Connections cnx(state, notices, clock);
    const QString page = Indice_Geral(cnx, state);

    const QString kSec1 = key(1, 1, 0, 0, 0, 0);
    EXPECT_TRUE(page.contains(kUl + L(kSec1) +
                              QStringLiteral("<label style=\"font-size: 1.1em;\">") + A(kSec1) +
                              QStringLiteral("Secção</a></label></li></ul>")));
    const QString kSec2 = key(1, 2, 0, 0, 0, 0);
    EXPECT_TRUE(page.contains(kUl + L(kSec2) +
                              QStringLiteral("<label style=\"font-size: 1.1em;\"><b>") + A(kSec2) +
                              QStringLiteral("Outra secção</a></b></label></li></ul>")));
    // The line break stands before the text in the first row's group and is absent from group 2.
    EXPECT_TRUE(
        page.contains(A(key(1, 1, 1, 1, 1, 0)) + QStringLiteral("<br>Parágrafo 1 - Grupo")));
    EXPECT_TRUE(
        page.contains(A(key(1, 1, 1, 1, 2, 0)) + QStringLiteral("Parágrafo 2 - Outro grupo")));
    EXPECT_TRUE(page.contains(A(key(1, 0, 0, 0, 0, 0)) + QStringLiteral("Parte</a></label>")));
    EXPECT_FALSE(page.contains(QStringLiteral("Prólogo")));
}

TEST(GeneralIndexFailures, FailureTextsKeepTheClosingEntry)
{
    // No row chose a wrapper here, so the closing entry stands in its single list, against four on
    // the full book.
    const QString closing = kUl + kDoxologia + kUlEnd + QStringLiteral("<br><br>   </div>");
    // Each call has its own state, notices and connection, so the toast count belongs to one case.
    // The expected text must fill the whole space between the style block and the closing entry,
    // which shows that no index entry was written.
    const auto check = [&](const QString& dbPath, const QString& expected, int toasts) {
        SharedState state;
        state.v_const_bd = dbPath;
        RecordingNotices notices;
        FakeClock clock;
        Connections cnx(state, notices, clock);
        const QString page = Indice_Geral(cnx, state);
        EXPECT_TRUE(page.contains(QStringLiteral("<style> ul.limpa {   list-style-type: none; "
                                                 "}</style>") +
                                  expected + closing + QStringLiteral("</body></html>")))
            << page.right(800).toStdString();
        EXPECT_FALSE(cnx.FDCnx.IsOpen());
        EXPECT_EQ(notices.toasts.size(), toasts);
    };

    TempBook noFolder(TempBook::None);
    // The db folder does not exist, so SQLite cannot create the file and the open itself fails.
    // This is the one case with a toast.
    check(noFolder.workDir() + QStringLiteral("/db/qlx_2000.db"),
          QStringLiteral("Não foi possível conectar o banco de dados!"), 1);

    TempBook emptyFile(TempBook::None);
    QDir(emptyFile.workDir()).mkpath(QStringLiteral("db"));
    // A file of zero length is a valid, empty SQLite database: the open succeeds and the query
    // fails on the missing view. The temporary QFile closes at the end of this statement, before
    // the check uses the file.
    QFile(emptyFile.dbPath()).open(QIODevice::WriteOnly);
    check(emptyFile.dbPath(),
          QStringLiteral("Não foi possível realizar a consulta. Erro[2]: no such table: "
                         "QLX_VW_DADOS"),
          0);

    // The view is there but gives no rows, which has a text of its own and is not an error.
    DataViewFixture noRows;
    noRows.Write({});
    check(noRows.dbPath(), QStringLiteral("Nenhum registro encontrado!"), 0);
}

// ---- General index on the demo book ----

TEST(GeneralIndexDemoBook, WholeHierarchyWithWellFormedKeys)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // The names bind to the members of BookConnections by position, so a new member order there
    // would change what each name means here.
    auto& [book, state, notices, clock, cnx] = db;
    const QString page = Indice_Geral(cnx, state);

    EXPECT_TRUE(notices.toasts.isEmpty());
    EXPECT_FALSE(page.contains(QStringLiteral("Não foi possível")));
    EXPECT_FALSE(page.contains(QStringLiteral("Nenhum registro encontrado!")));
    EXPECT_EQ(page.count(QStringLiteral("Prólogo</a>")), 1);
    EXPECT_EQ(page.count(QStringLiteral("A Doxologia Final</a>")), 1);
    EXPECT_EQ(page.count(QStringLiteral("<ul")), page.count(QStringLiteral("</ul>")));
    const QStringList keys = linkKeys(page);
    // Only a lower bound, since the number depends on what the demo book contains.
    EXPECT_GT(keys.size(), 10);
    // Eight groups of four digits plus a last place that may also be Z or i, as in 0000i; this
    // fixes the length at 40 too.
    static const QRegularExpression keyForm(QStringLiteral("^([0-9]{4}[0-9Zi]){8}$"));
    for (const QString& k : keys) {
        EXPECT_TRUE(keyForm.match(k).hasMatch()) << k.toStdString();
        // Every entry but the closing one has its own last-read label.
        EXPECT_TRUE(page.contains(QStringLiteral("id=\"id_loc_ind") + k + QLatin1Char('"')))
            << k.toStdString();
    }
    // The demo book has the rows the fixed entries follow.
    for (const char* fixed :
         {"0000300001000030000300000000030205100000", "0000100001000030000200000000030018400000",
          "0000400001000000000000000000000255800000", "0000400000000000000000000000000000000350"})
        EXPECT_TRUE(keys.contains(QLatin1String(fixed))) << fixed;
    EXPECT_FALSE(cnx.FDCnx.IsOpen());
}

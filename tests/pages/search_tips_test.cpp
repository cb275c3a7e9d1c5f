/*
 * Checks the search start page that MontaInicioPesq writes into the shared state in two versions,
 * one with the tips folded and one with them open. The fixture points a state at a database path,
 * builds both pages in one call and keeps them with the recorded notices for the test to read. The
 * tests feed it a hand-written book, a path that cannot be opened and the small demo book, and
 * call HighlightTipsExample directly for the marking rule.
 */
#include "core/connections.h"
#include "core/shared_state.h"
#include "data_view_fixture.h"
#include "pages/page_frame.h"
#include "support/book_connections.h"
#include "support/fakes.h"
#include "support/temp_book.h"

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

const QString kMark = QStringLiteral("<strong style=\"background: yellow;\">");

QString hidden(const QString& page)
{
    // The id attribute fills 16 of the 40 characters, so the display rule has to follow within the
    // remaining 24 to be seen by the checks.
    const qsizetype at = page.indexOf(QStringLiteral("id=\"id_hab_dica\""));
    return page.mid(at, 40);
}

// The src of the arrow picture beside the tips link.
QString arrowSrc(const QString& page)
{
    const QString tag = QStringLiteral("<img id=\"id_img_down\" src=\"");
    const qsizetype at = page.indexOf(tag);
    if (at < 0)
        return {};
    // Starts just behind the opening quote of src and reads up to the next quote, so only the
    // address itself is returned.
    const qsizetype from = at + tag.size();
    return page.mid(from, page.indexOf(QLatin1Char('"'), from) - from);
}

class SearchTipsTest : public ::testing::Test
{
protected:
    // The path has to be in the state before the build. Connections lives only for this call; the
    // pages stay behind in state as finished strings.
    void build(const QString& dbPath)
    {
        state.v_const_bd = dbPath;
        Connections cnx(state, notices, clock);
        MontaInicioPesq(cnx, state);
        // Holds for the failing path as well: the builder leaves no connection open either way.
        EXPECT_FALSE(cnx.FDCnx.IsOpen());
    }

    SharedState state;
    RecordingNotices notices;
    FakeClock clock;
};

} // namespace

TEST_F(SearchTipsTest, FoldedAndUnfoldedPagesWithTheHighlightedExample)
{
    DataViewFixture book;
    DataRow r;
    r.num = 2336;
    r.text = QStringLiteral("<p><b>2336.</b> Jesus veio restaurar a criação. Interpreta o "
                            "desígnio de Deus: quem olhar já pecou no seu coração.</p>");
    DataRow other;
    other.num = 2335;
    other.text = QStringLiteral("<p><b>2335.</b> Outro texto sobre Jesus.</p>");
    // Written before build, because the example is read from the book while the pages are made.
    book.Write({other, r});
    build(book.dbPath());

    for (const QString* page : {&state.v_inicio_pesq, &state.v_inicio_pesq_vendo_dica}) {
        // Compares addresses, not texts: the loop walks over pointers to the two members of state.
        const bool shown = page == &state.v_inicio_pesq_vendo_dica;
        EXPECT_TRUE(page->startsWith(QStringLiteral("<html><head>") + ViewportLine()));
        EXPECT_FALSE(page->contains(EngineModeLine()));
        EXPECT_TRUE(page->contains(QStringLiteral("function hab_dica()")));
        EXPECT_FALSE(page->contains(QStringLiteral("ul{margin")));
        EXPECT_TRUE(page->contains(TextBlockOpen(QStringLiteral("id_div_pesq"))));
        EXPECT_TRUE(page->contains(QStringLiteral("href=\"http://dicapesq.dic\"")));
        EXPECT_EQ(hidden(*page).contains(QStringLiteral("display: none;")), !shown);
        EXPECT_EQ(hidden(*page).contains(QStringLiteral("display: block;")), shown);
        EXPECT_EQ(arrowSrc(*page), shown ? ArrowUpPictureUrl() : ArrowDownPictureUrl());
        EXPECT_TRUE(page->contains(QStringLiteral("<th>Portugual</th><th>Brasil</th>")));
        EXPECT_TRUE(page->contains(
            QStringLiteral("Exemplo: <u>Jesus</u> <strong>%</strong> <u>Desígnio de Deus</u> "
                           "<strong>%</strong> <u>Coração</u>")));
        EXPECT_TRUE(page->contains(
            QStringLiteral("<i><p><b>2336.</b> ") + kMark +
            QStringLiteral("Jesus</strong> veio restaurar a criação. Interpreta o ") + kMark +
            QStringLiteral("desígnio de Deus</strong>: quem olhar já pecou no seu ") + kMark +
            QStringLiteral("coração</strong>.</p></i>")));
        // Paragraph 2335 also contains Jesus, so an example picked by that word alone would let it
        // in.
        EXPECT_FALSE(page->contains(QStringLiteral("2335.")));
        // The example sits inside the tips block.
        EXPECT_GT(page->indexOf(QStringLiteral("2336.")),
                  page->indexOf(QStringLiteral("id=\"id_hab_dica\"")));
    }
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(SearchTipsTest, DatabaseFailureTakesTheExamplesPlace)
{
    TempBook noFolder(TempBook::None);
    build(noFolder.workDir() + QStringLiteral("/db/qlx_2000.db"));
    for (const QString& page : {state.v_inicio_pesq, state.v_inicio_pesq_vendo_dica}) {
        EXPECT_TRUE(page.contains(QStringLiteral("<p>Resultado:</p><i>Não foi possível conectar o "
                                                 "banco de dados!</i>")));
        EXPECT_TRUE(page.contains(QStringLiteral("Portugual")));
        EXPECT_TRUE(page.endsWith(QStringLiteral("</div>   </div></body></html>")));
    }
    // One build makes both pages, yet the failure is told once, not once for each page.
    EXPECT_EQ(notices.toasts.size(), 1);
}

TEST(SearchTipsHighlight, EveryOccurrenceInAnyCase)
{
    EXPECT_EQ(HighlightTipsExample(QStringLiteral("JESUS e jesus; Desígnio De Deus; CORAÇÃO")),
              kMark + QStringLiteral("JESUS</strong> e ") + kMark +
                  QStringLiteral("jesus</strong>; ") + kMark +
                  QStringLiteral("Desígnio De Deus</strong>; ") + kMark +
                  QStringLiteral("CORAÇÃO</strong>"));
    // The phrase counts only as a whole: "desígnio" without "de Deus" stays unmarked.
    EXPECT_EQ(HighlightTipsExample(QStringLiteral("desígnio do Pai")),
              QStringLiteral("desígnio do Pai"));
}

TEST(SearchTipsDemoBook, QuotesParagraph2336)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // The binding needs one name for each member of BookConnections, in their order there, so a
    // member added to it breaks this line.
    auto& [book, state, notices, clock, cnx] = db;
    MontaInicioPesq(cnx, state);
    const qsizetype at = state.v_inicio_pesq.indexOf(QStringLiteral("<p>Resultado:</p><i>"));
    ASSERT_GE(at, 0);
    // The searched text is 20 characters long, so at + 20 is the first character of the example;
    // its number must come within the next 30.
    const QString example = state.v_inicio_pesq.mid(at + 20, 30);
    EXPECT_TRUE(example.contains(QStringLiteral("2336"))) << example.toStdString();
    EXPECT_FALSE(state.v_inicio_pesq.contains(QStringLiteral("Não foi possível")));
    EXPECT_FALSE(state.v_inicio_pesq.contains(QStringLiteral("Nenhum registro encontrado!")));
}

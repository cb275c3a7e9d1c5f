/*
 * Checks the export tool's favorites command against the page the program builds itself. Both work
 * on the same test book: the tool runs on its folder, while the fixture builds the page in the
 * test with the matching mode, text and filter, and the two outputs must be equal. The other tests
 * cover the exit codes: 2 with a message on the error output for wrong arguments, 1 for a page
 * that could not be built, whose text still goes to the normal output.
 */
#include "annotations/favorites_page.h"
#include "annotations/feature_switches.h"
#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/reader_look.h"
#include "support/book_connections.h"
#include "support/export_tool.h"
#include "support/temp_book.h"

#include <gtest/gtest.h>

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::ExecSql;
using fidario::test::exportTool;
using fidario::test::ToolRun;

namespace
{

// Gives the page a fixed position in the subject filter; loading and the timer do nothing, so the
// position cannot change while the page is built.
class FilterAt : public FavoritesScreen
{
public:
    explicit FilterAt(int i) : index(i) {}
    int AssuntoIndex() const override { return index; }
    void LoadAssuntoNow(const QString&) override {}
    void StartTmrLoadAssunto() override {}
    int index;
};

// Favorites 27, 1212 and 2336, marks on 27 and 422, the subject "Paz" (5) on favorite 27
// and "Luz" (6) on the mark of 422.
struct Book : BookConnections {
    Book()
    {
        ExecSql(book.dbPath(),
                QStringLiteral(
                    "INSERT INTO QLX_TB_FAVORITOS (NUM_CODIGO) VALUES (27), (1212), (2336);"
                    "INSERT INTO QLX_TB_MARCADOR_TEXTO (NUM_CODIGO, MCT_URL, MCT_IND) VALUES "
                    "(27, '000010000100001000000000000000000000000000027', 'G'), "
                    "(422, 'JESUS', 'P');"
                    "INSERT INTO QLX_TB_ASSUNTO (ASS_CODIGO, ASS_DESCRICAO) VALUES (5, 'Paz'), "
                    "(6, 'Luz');"
                    "INSERT INTO QLX_TB_FAV_ASSUNTO (NUM_CODIGO, ASS_CODIGO) VALUES (27, 5);"
                    "INSERT INTO QLX_TB_MARCADOR_ASSUNTO (NUM_CODIGO, ASS_CODIGO, MCT_URL, "
                    "MCT_IND) VALUES (422, 6, 'JESUS', 'P');"));
    }
    // The page as the program builds it with the switches of the configuration row.
    QString page(const QString& mode, const QString& text, bool byNumber, int filterAt)
    {
        // Reads the switches into the state before the page uses them. EXPECT and not ASSERT,
        // because ASSERT returns without a value and would not compile in a function that returns
        // a QString.
        EXPECT_EQ(GetHabilita_MarcaTexto_Assunto(cnx, state), QStringLiteral("Ok"));
        // The position refers to the list loaded for this mode, so the list must be loaded before
        // the page is built.
        if (filterAt > 0) {
            EXPECT_TRUE(Load_Assunto(cnx, state, notices, mode));
        }
        FilterAt screen(filterAt);
        return Favoritos(PageContext{cnx, state, notices, nullptr}, text, byNumber, -1, mode, {},
                         {}, ScreenClass::None, {}, filterAt > 0 ? &screen : nullptr);
    }
    ToolRun run(const QStringList& args) { return exportTool(book.workDir(), args); }
};

} // namespace

TEST(FavoritesExport, PrintsThePageAsTheProgramBuildsIt)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    struct Case {
        QStringList args;
        const char* mode;
        const char* text;
        bool byNumber;
        int filterAt; // position of the subject filter, 0 none
        const char* expect;
    };
    // The tool takes a subject code, the page a position: code 5 is position 2 in the FAV list,
    // and code 6 is also position 2, in the MCT list. Code 0 is position 1 and still shows 2336,
    // which has no subject; -1 means no filter and finds all three favorites. "mct" shows that the
    // tool accepts a mode in lower case, and "-x" that a value may start with a dash.
    const Case cases[] = {
        {{"favorites", "FAV"}, "FAV", "", false, 0, "id_div_visivel_fav_2336"},
        {{"favorites", "mct"}, "MCT", "", false, 0, "Pesquisa: JESUS"},
        {{"favorites", "CLM"}, "CLM", "", false, 0, "id_div_visivel_fav_422"},
        {{"favorites", "FAV", "--text", "coração"}, "FAV", "coração", false, 0, "coração"},
        {{"favorites", "--number", "FAV", "--text", "1212"}, "FAV", "1212", true, 0, "1212"},
        {{"favorites", "FAV", "--subject", "5"}, "FAV", "", false, 2, "id_div_visivel_fav_27"},
        {{"favorites", "FAV", "--subject", "0"}, "FAV", "", false, 1, "id_div_visivel_fav_2336"},
        {{"favorites", "FAV", "--subject", "-1"},
         "FAV",
         "",
         false,
         0,
         "(Resultados encontrados: 3)"},
        {{"favorites", "MCT", "--subject", "6"}, "MCT", "", false, 2, "Pesquisa: JESUS"},
        {{"favorites", "FAV", "--text", "-x"},
         "FAV",
         "-x",
         false,
         0,
         "Nenhum registro encontrado!"},
    };
    for (const Case& c : cases) {
        const std::string what = c.args.join(u' ').toStdString();
        const ToolRun r = db.run(c.args);
        EXPECT_EQ(r.exitCode, 0) << what << ": " << r.err.toStdString();
        const QString expected =
            db.page(QLatin1String(c.mode), QString::fromUtf8(c.text), c.byNumber, c.filterAt);
        // The tool adds the reader's look to the page, so the expected page gets it too before the
        // comparison.
        EXPECT_EQ(r.out, WithReaderLook(expected, false)) << what;
        // Equality alone would also pass if both sides gave the same wrong page; this text ties
        // the output to the case.
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.expect))) << what;
    }
    // The filters select: by subject, by number.
    const ToolRun paz = db.run({"favorites", "FAV", "--subject", "5"});
    // Only 27 is linked to subject 5, so 1212 must be gone from the page.
    EXPECT_FALSE(paz.out.contains(QStringLiteral("id_div_visivel_fav_1212")));
    const ToolRun number = db.run({"favorites", "FAV", "--text", "1212", "--number"});
    EXPECT_TRUE(number.out.contains(QStringLiteral("(Resultados encontrados: 1)")));
}

TEST(FavoritesExport, RefusesWrongArguments)
{
    Book db;
    ASSERT_TRUE(db.book.ok());
    struct Case {
        QStringList args;
        const char* message;
    };
    // The messages are matched in part. Subject 7 is a well-formed code but not in the filter
    // list, unlike "abc", which is no code at all; --text is known to favorites but not to tips.
    const Case cases[] = {
        {{"favorites", "XYZ"}, "unknown mode 'XYZ' (expected FAV, MCT or CLM)"},
        {{"favorites", "PESQ"}, "unknown mode 'PESQ'"},
        {{"favorites"}, "unknown mode ''"},
        {{"favorites", "FAV", "MCT"}, "takes one mode"},
        {{"favorites", "FAV", "--text"}, "--text needs a value"},
        {{"favorites", "FAV", "--number"}, "--number needs --text"},
        {{"favorites", "FAV", "--subject", "abc"}, "--subject needs a subject code"},
        {{"favorites", "FAV", "--subject", "7"}, "no subject filter entry with the value 7"},
        {{"favorites", "CLM", "--subject", "5"}, "CLM lists without a subject filter"},
        {{"favorites", "FAV", "--shown"}, "unknown option '--shown'"},
        {{"tips", "--text", "x"}, "unknown option '--text'"},
    };
    for (const Case& c : cases) {
        const std::string what = c.args.join(u' ').toStdString();
        const ToolRun r = db.run(c.args);
        EXPECT_EQ(r.exitCode, 2) << what;
        // Nothing may reach the normal output, so an error cannot be taken for a page.
        EXPECT_TRUE(r.out.isEmpty()) << what;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message)))
            << what << ": " << r.err.toStdString();
    }
}

TEST(FavoritesExport, FailureGivesExitOne)
{
    // A folder without a book: the tool still prints the page with the connection error, but its
    // exit code tells a script that it failed.
    fidario::test::TempBook empty(fidario::test::TempBook::None);
    const ToolRun r = exportTool(empty.workDir(), {"favorites", "FAV"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Não foi possível conectar o banco de dados!")));

    Book db;
    ASSERT_TRUE(db.book.ok());
    // Here the connection works and the page fails later, on the missing link table; only the
    // start is compared, as the error's details follow it.
    ExecSql(db.book.dbPath(), QStringLiteral("DROP TABLE QLX_TB_MARCADOR_ASSUNTO;"));
    const ToolRun broken = db.run({"favorites", "MCT"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.out.startsWith(kFalhaFavoritos)) << broken.out.toStdString();
}

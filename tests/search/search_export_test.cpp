/*
 * Runs the export tool on a temporary book and checks its exit code, output and error text, so the
 * command line stays in step with the page the program builds itself. The book's directory goes to
 * the tool, while the in-process page comes from Pesquisa over the same database, with
 * WithReaderLook applied before the two are compared. Exit code 0 goes with a page, even one
 * without results, 1 with a search that failed in the database, and 2 with refused arguments and
 * no output. Tests that change the database do so before the run that must see the change, since
 * the tool reads it afresh.
 */
#include "annotations/feature_switches.h"
#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/page_frame.h"
#include "pages/page_icons.h"
#include "pages/reader_look.h"
#include "search/search.h"
#include "support/book_connections.h"
#include "support/export_tool.h"
#include "support/temp_book.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::exportTool;
using fidario::test::ToolRun;

namespace
{

// The page Pesquisa builds for the text, with the switches of the configuration row.
QString built(BookConnections& db, const QString& text, bool contextual, bool highlight,
              bool number)
{
    // Must run before Pesquisa: it loads the mark and subject switches into the state, and these
    // decide which links an action bar gets. EXPECT is used because ASSERT cannot return from a
    // function that yields a value.
    EXPECT_EQ(GetHabilita_MarcaTexto_Assunto(db.cnx, db.state), QStringLiteral("Ok"));
    db.state.v_pesq_cntx = contextual;
    db.state.v_realcar = highlight;
    return Pesquisa(PageContext{db.cnx, db.state, db.notices, nullptr}, text, number, QString(),
                    QString(), ScreenClass::None);
}

} // namespace

TEST(SearchExport, PrintsThePageThatPesquisaBuilds)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    struct Case {
        QStringList args;
        QString text;
        bool contextual, highlight, number;
        int found;
    };
    // Contextual search and highlighting are on unless --simple or --plain turns them off. "Deus"
    // gives 13 in contextual mode and 12 with --simple, because paragraph 2 is found through its
    // topic alone. The last text is one argument, so the "--" inside it is searched for and not
    // read as an option.
    const Case cases[] = {
        {{"Deus"}, "Deus", true, true, false, 13},
        {{"Deus", "--simple"}, "Deus", false, true, false, 12},
        {{"--plain", "jesus % coração"}, "jesus % coração", true, false, false, 1},
        {{"--number", "1212"}, "1212", true, true, true, 1},
        {{"' OR 1=1 --", "--simple", "--plain"}, "' OR 1=1 --", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const ToolRun r = exportTool(db.book.workDir(), QStringList{"search"} + c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString page = built(db, c.text, c.contextual, c.highlight, c.number);
        EXPECT_EQ(r.out, WithReaderLook(page, false));
        EXPECT_TRUE(r.out.contains(QStringLiteral("(Resultados encontrados: %1)").arg(c.found)));
        // With no results there is nothing to mark, so highlighting alone does not bring the
        // yellow tag into the page.
        EXPECT_EQ(r.out.contains(QStringLiteral("<strong style=\"background: yellow;\">")),
                  c.highlight && c.found > 0);
    }
}

TEST(SearchExport, SwitchesComeFromTheConfigurationRow)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    const ToolRun on = exportTool(db.book.workDir(), {"search", "Deus"});
    EXPECT_TRUE(on.out.contains(QStringLiteral(".imt\"")));
    EXPECT_TRUE(on.out.contains(QStringLiteral(".ifa\"")));

    // Both switches go off in the stored row between the two runs; the arguments stay the same, so
    // the row alone explains the missing links.
    fidario::test::ExecSql(db.book.dbPath(),
                           QStringLiteral("UPDATE QLX_TB_CONF SET CNF_HAB_MRC_SIT = 0, "
                                          "CNF_HAB_ASS_SIT = 0 WHERE CNF_CODIGO = 3;"));
    const ToolRun off = exportTool(db.book.workDir(), {"search", "Deus"});
    EXPECT_EQ(off.exitCode, 0);
    EXPECT_FALSE(off.out.contains(QStringLiteral(".imt\"")));
    EXPECT_FALSE(off.out.contains(QStringLiteral(".ifa\"")));
    // The helper reads the row again, so its page loses the same links.
    EXPECT_EQ(off.out, WithReaderLook(built(db, QStringLiteral("Deus"), true, true, false), false));
}

// An exported page stands on its own: every action icon is written into it as its bytes, and
// nothing in it points at the program's page scheme, which only the program's views serve.
TEST(SearchExport, PagesCarryTheirIconsAsDataAddresses)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    const QString key = QStringLiteral("0000100001000030000000000000000000000000");
    for (const QStringList& args : {QStringList{"search", "Deus"}, QStringList{"page", "G", key}}) {
        const std::string what = args.join(u' ').toStdString();
        const ToolRun r = exportTool(db.book.workDir(), args);
        ASSERT_EQ(r.exitCode, 0) << what << ": " << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QLatin1String("fidario:"))) << what;
        // Icons for adding and for removing are both expected, whatever is stored: an action bar
        // also holds the cell that is hidden at the moment.
        for (ActionIcon icon :
             {ActionIcon::Share, ActionIcon::AddFavorite, ActionIcon::AddFavoriteWithSubject,
              ActionIcon::AddMark, ActionIcon::RemoveMarkWithSubject}) {
            const QString src =
                QStringLiteral("src=\"") + ActionIconUrl(icon, IconSource::DataAddress) + u'"';
            // Guards the next check: an address of another form would fail here.
            EXPECT_TRUE(src.startsWith(QLatin1String("src=\"data:image/png;base64,")));
            EXPECT_TRUE(r.out.contains(src)) << what << ": icon " << static_cast<int>(icon);
        }
    }
}

TEST(SearchExport, WrongArgumentsExitWithTwo)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // In order: no text, an option without a text, two texts, an unknown option, and a number
    // search for something that is not a number. A text of several words has to be one argument.
    const QList<QStringList> cases = {
        {"search"},
        {"search", "--simple"},
        {"search", "Deus", "Jesus"},
        {"search", "--bogus", "Deus"},
        {"search", "--number", "Deus"},
    };
    for (const QStringList& args : cases) {
        const ToolRun r = exportTool(db.book.workDir(), args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("search: ")) ||
                    r.err.startsWith(QStringLiteral("unknown option")))
            << r.err.toStdString();
    }
}

// A search takes 200 characters at most, and its page does not grow with the "%" it holds: a
// text of 32,767 of them (as much as a text box holds by default) is refused at once, and 200
// of them, which find every paragraph, give a page barely larger than one "%" does.
TEST(SearchExport, ASearchOfManyPercentSignsIsBounded)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    QElapsedTimer clock;
    clock.start();
    const ToolRun huge = exportTool(db.book.workDir(), {"search", QString(32767, u'%')});
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(huge.exitCode, 2);
    EXPECT_TRUE(huge.out.isEmpty());
    EXPECT_TRUE(huge.err.contains(QStringLiteral("at most 200"))) << huge.err.toStdString();

    // The page to compare with is made before the clock restarts, so its run is not timed.
    const ToolRun one = exportTool(db.book.workDir(), {"search", "%"});
    clock.restart();
    const ToolRun most = exportTool(db.book.workDir(), {"search", QString(200, u'%')});
    EXPECT_LT(clock.elapsed(), 2000);
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    ASSERT_EQ(most.exitCode, 0) << most.err.toStdString();
    // Each result has one such anchor. The demo book gives 24, so the size bound below allows 24 *
    // 4 * 3 * 200 = 57,600 characters more than the page of one "%".
    const qsizetype results = one.out.count(QStringLiteral("id=\"id_num"));
    EXPECT_GT(results, 20);
    EXPECT_EQ(most.out.count(QStringLiteral("id=\"id_num")), results);
    // Four mark links a result, each holding the text once, three characters a "%".
    EXPECT_LE(most.out.size(), one.out.size() + results * 4 * 3 * 200);
    struct rusage usage {
    };
    // Covers the child processes already waited for, earlier tests' runs in this process included,
    // and reports the largest of them. Linux counts in kilobytes, so the limit is 300 MB.
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 300 * 1024) << "kilobytes";

    // One character over the limit, without any "%": the length itself is what is refused.
    const ToolRun longest = exportTool(db.book.workDir(), {"search", QString(201, u'x')});
    EXPECT_EQ(longest.exitCode, 2);
}

TEST(SearchExport, AFailedSearchExitsWithOne)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // A contextual search reads the footnotes, so it fails in the database although the arguments
    // are valid; hence 1 and not 2.
    fidario::test::ExecSql(db.book.dbPath(), QStringLiteral("DROP TABLE QLX_TB_NOTAS;"));
    const ToolRun r = exportTool(db.book.workDir(), {"search", "Deus"});
    EXPECT_EQ(r.exitCode, 1);
    // Pesquisa returns a failure as its page text, so the message is on the output as well, while
    // the error text names the cause.
    EXPECT_TRUE(r.out.startsWith(kFalhaPesquisa)) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("no such table: QLX_TB_NOTAS")));
}

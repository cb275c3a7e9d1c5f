/*
 * Drives a ViewRecovery through a fake view that fails and finishes loads on demand, and checks
 * its flag, its failure count and what it calls. A first failed load stops the view and passes the
 * current address to the link handler; later failures are only counted. Once two are counted, the
 * next finished load asks for a page, loads it and clears flag and count. Failures arrive through
 * the view's signal, while finished loads are reported by direct calls whose result says whether a
 * page was put back.
 */
#include "core/shared_state.h"
#include "core/view_recovery.h"
#include "support/fake_html_view.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fidario
{
namespace
{

using test::FakeHtmlView;

// The main window's index view: flag and count live in the shared state. The view's failed loads
// reach the recovery as a screen's handler passes them on.
class ViewRecoveryTest : public ::testing::Test
{
protected:
    ViewRecoveryTest()
    {
        QObject::connect(&view, &HtmlView::loadFailed, [this] { recovery.OnLoadFailed(); });
        view.address = QStringLiteral("http://00012.mct/"); // a link was followed last
    }

    FakeHtmlView view;
    SharedState state;
    QStringList handled;
    QStringList callsAtHandler;
    int pagesAsked = 0;
    bool failInsideHandler = false;
    bool handlerThrows = false;
    bool pageThrows = false;

    // Declared last because it is built from the view and the state above, and its callbacks use
    // the other members: those are constructed before it and destroyed after it.
    ViewRecovery recovery{view, state.v_exec_click_windows, state.v_exec_click_windows_cont,
                          [this](const QString& address) {
                              handled << address;
                              // Copied while the handler runs, so a stop made only after the
                              // handler returned would not show up here.
                              callsAtHandler = view.calls;
                              // Re-enters the recovery through the loadFailed signal before the
                              // outer failure has been dealt with.
                              if (failInsideHandler)
                                  view.failLoad();
                              if (handlerThrows)
                                  throw std::runtime_error("sem conexão");
                          },
                          [this] {
                              ++pagesAsked;
                              if (pageThrows)
                                  throw std::runtime_error("sem página");
                              return QStringLiteral("<p>índice em 1.2em</p>");
                          }};
};

TEST_F(ViewRecoveryTest, FirstFailureHandsTheCurrentAddressToTheLinkHandlerOnce)
{
    view.address = QStringLiteral("http://0000100001000010000000000000000000000000.qlx/");

    view.failLoad();
    EXPECT_EQ(handled, QStringList{view.address});
    EXPECT_EQ(callsAtHandler, QStringList{QStringLiteral("stop")}); // stopped before
    EXPECT_TRUE(state.v_exec_click_windows);
    EXPECT_EQ(state.v_exec_click_windows_cont, 1);

    // A finished load with one failure counted leaves everything set...
    EXPECT_FALSE(recovery.OnLoadFinished());
    EXPECT_TRUE(view.pages.isEmpty());
    EXPECT_TRUE(state.v_exec_click_windows);

    // ...so the next failure is only counted.
    view.failLoad();
    EXPECT_EQ(handled.size(), 1);
    EXPECT_EQ(state.v_exec_click_windows_cont, 2);
}

TEST_F(ViewRecoveryTest, FinishedLoadAfterTwoFailuresPutsTheLastPageBack)
{
    view.address = QStringLiteral("http://00012.mct/");
    view.failLoad();
    view.failLoad();
    // Drops the stop recorded by the first failure, so the list below holds only what the finished
    // load causes.
    view.calls.clear();

    EXPECT_TRUE(recovery.OnLoadFinished());
    EXPECT_EQ(view.calls, (QStringList{QStringLiteral("stop"), QStringLiteral("load")}));
    EXPECT_EQ(view.lastPage(), QStringLiteral("<p>índice em 1.2em</p>"));
    EXPECT_FALSE(state.v_exec_click_windows);
    EXPECT_EQ(state.v_exec_click_windows_cont, 0);

    // The page's own finished load changes nothing; the cycle starts over.
    EXPECT_FALSE(recovery.OnLoadFinished());
    EXPECT_EQ(pagesAsked, 1);
    // The last load was the recovery's own page, whose failure would not go to the handler;
    // following a link makes the next failure one of a link again.
    view.followLink(QStringLiteral("http://00013.mct/"));
    view.failLoad();
    EXPECT_EQ(handled.last(), QStringLiteral("http://00013.mct/"));
    EXPECT_EQ(handled.size(), 2);
}

TEST_F(ViewRecoveryTest, FailedPageLoadIsNoLink)
{
    view.loadHtml(QStringLiteral("<p>página</p>"));
    view.failLoad();
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_TRUE(state.v_exec_click_windows);
    EXPECT_EQ(state.v_exec_click_windows_cont, 1);
}

TEST_F(ViewRecoveryTest, FailureInsideTheHandlerIsCountedButNotHandedOverAgain)
{
    failInsideHandler = true;
    view.failLoad();

    EXPECT_EQ(handled.size(), 1);
    // One for the outer failure and one for the nested one, which finds the flag already set and
    // so skips the handler.
    EXPECT_EQ(state.v_exec_click_windows_cont, 2);
}

TEST_F(ViewRecoveryTest, HandlerErrorIsReportedAndNotCounted)
{
    QStringList errors;
    recovery.setErrorSink([&](const QString& m) { errors << m; });
    handlerThrows = true;

    EXPECT_NO_THROW(view.failLoad());
    EXPECT_EQ(errors, QStringList{QStringLiteral("sem conexão")});
    // The flag outlives the error although the count stays at 0.
    EXPECT_TRUE(state.v_exec_click_windows);
    EXPECT_EQ(state.v_exec_click_windows_cont, 0);

    // Without a sink the error is dropped.
    ViewRecovery quiet(
        view, [](const QString&) { throw std::runtime_error("x"); }, [] { return QString(); });
    // Called directly because only the fixture's recovery is connected to the view's signal.
    EXPECT_NO_THROW(quiet.OnLoadFailed());
    EXPECT_EQ(quiet.failures(), 0);
}

TEST_F(ViewRecoveryTest, PageErrorIsDroppedAndTheStateKept)
{
    view.failLoad();
    view.failLoad();
    pageThrows = true;

    EXPECT_NO_THROW(EXPECT_FALSE(recovery.OnLoadFinished()));
    EXPECT_TRUE(view.pages.isEmpty());
    // The count must stay at 2, or the second finished load below would not try the page again.
    EXPECT_EQ(state.v_exec_click_windows_cont, 2);

    pageThrows = false;
    EXPECT_TRUE(recovery.OnLoadFinished());
    EXPECT_EQ(state.v_exec_click_windows_cont, 0);
}

TEST(ViewRecoveryOwnState, KeepsFlagAndCountPerView)
{
    FakeHtmlView content;
    FakeHtmlView note;
    QStringList handled;
    ViewRecovery a(
        content, [&](const QString& x) { handled << x; }, [] { return QString(); });
    ViewRecovery b(
        note, [&](const QString& x) { handled << x; }, [] { return QString(); });
    // Set after both recoveries exist: the address is read when a load fails, not at construction.
    content.address = QStringLiteral("http://0000a.ifv/");
    note.address = QStringLiteral("http://0000b.ifv/");

    a.OnLoadFailed();
    a.OnLoadFailed();
    b.OnLoadFailed();

    // The second failure of the first view adds nothing, and the other view's first failure is
    // still handed over because its own flag is unset. A shared flag would leave one entry here,
    // and a shared count would reach 3.
    EXPECT_EQ(handled, (QStringList{content.address, note.address}));
    EXPECT_EQ(a.failures(), 2);
    EXPECT_EQ(b.failures(), 1);
    EXPECT_TRUE(a.redispatched());
}

} // namespace
} // namespace fidario

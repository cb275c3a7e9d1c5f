// The keyboard as the window system delivers it: keys go to the window that has the focus,
// and a window blocked by a screen over it drops them. Real engine, real pages.

#include "screens/integral_reading.h"
#include "support/real_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

using namespace fidario;
using namespace fidario::test::real;
using fidario::test::TempBook;
using fidario::test::WaitFor;

namespace
{

// The prologue of the small book, and the integral reading of its chapter at paragraph 2.
const QString kPrologue = QStringLiteral("0000000000000000000000000000000000000000");
const QString kIntegralLink =
    QStringLiteral("http://T00002http://0000000000000000000000000000000000000000.lti/");

// A key pressed as the reader presses it: into the window that has the focus.
void PressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The target is looked up at each press instead of being passed in, so a key that would go to
    // the wrong window really goes there and the test sees it. The assertion returns only from
    // this helper: with no focused window the test is marked failed, but its caller carries on and
    // can still close its screens.
    QWindow* focused = QGuiApplication::focusWindow();
    ASSERT_NE(focused, nullptr) << "no window has the focus";
    QTest::keyClick(focused, key, mods);
}

// Counts rows instead of asking whether one exists, so a result of 1 also rules out a duplicate
// favorite.
int Favorites(const QString& dbPath, int number)
{
    return fidario::test::QueryValue(
               dbPath,
               QStringLiteral("SELECT COUNT(*) AS V FROM QLX_TB_FAVORITOS WHERE NUM_CODIGO = %1")
                   .arg(number))
        .toInt();
}

class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(real.book.ok());
        ASSERT_TRUE(real.StartAndSettle());
        w.activateWindow();
        ASSERT_TRUE(WaitFor([&] { return w.isActiveWindow(); }, 5000));
    }
    WebEngineHtmlView& index() { return *real.views.front(); }
    // Clicks the first link whose address starts with the prologue's, whatever follows it in the
    // href. The screen therefore opens through the page's own navigation.
    void OpenPrologue()
    {
        evaluate(index(), QStringLiteral("document.querySelector('a[href^=\"http://%1\"]').click()")
                              .arg(kPrologue));
    }

    // Must stay declared before w: members are initialized in declaration order, and w binds to
    // the window that real owns.
    RealWindow real{TempBook::Small};
    TFrmPrincipal& w = *real.window;
};

// Results are gathered in variables outside the lambdas and checked once both screens are done
// with, because an ASSERT inside a lambda leaves only that lambda.
TEST_F(KeyboardTest, AScreenOpenedInTheFirstMomentOfAnotherTakesTheKeysAndGivesThemBack)
{
    bool integralClosedByEscape = false, underHadFocusBack = false, underEntryRan = false;
    QWindow* focusedInIntegral = nullptr;
    QWindow* integralWindow = nullptr;
    const bool opened = WhileScreenOpen(
        w, [&] { OpenPrologue(); },
        [&](TFrmDetalhe* reading) {
            // Within its first tenth of a second, before its own entry has run.
            ASSERT_TRUE(reading->Tmr_Entrada.isActive() || !reading->isActiveWindow());
            // Calling the navigation handler directly avoids waiting for the page to load, which
            // would let the entry timer of the reading screen run out first.
            WhileNestedOpen<TFrmDetalhe_Leit_Int>(
                w, [&] { reading->WB_ConsNavigationRequested(kIntegralLink); },
                [&](TFrmDetalhe_Leit_Int* integral) {
                    // Kept for a pointer comparison after the screen has closed; it is not
                    // dereferenced.
                    integralWindow = integral->windowHandle();
                    // The screen under it runs its entry meanwhile, focus and all.
                    underEntryRan = WaitFor(
                        [&] {
                            // Both entry timers must have stopped before focus is judged, since
                            // the entry of the lower screen could still take the focus after an
                            // earlier look.
                            return !reading->Tmr_Entrada.isActive() &&
                                   !integral->Tmr_Entrada.isActive() &&
                                   integral->isActiveWindow();
                        },
                        10000);
                    QTest::qWait(0);
                    focusedInIntegral = QGuiApplication::focusWindow();
                    PressKey(Qt::Key_Escape);
                    integralClosedByEscape =
                        WaitFor([&] { return w.Navigator().fActiveForm == reading; }, 5000);
                    // Closes the screen by its button when Escape failed, so the test can go on;
                    // the flag stays false and still fails the test below.
                    if (!integralClosedByEscape)
                        integral->Btn_Voltar->click();
                });
            // The second Escape goes to whichever window has the focus, so the reading screen must
            // have it back first.
            underHadFocusBack = WaitFor(
                [&] { return QGuiApplication::focusWindow() == reading->windowHandle(); }, 5000);
            PressKey(Qt::Key_Escape);
            if (!WaitFor([&] { return !w.Navigator().fActiveForm; }, 5000))
                reading->Btn_Voltar->click();
        });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(underEntryRan);
    EXPECT_EQ(focusedInIntegral, integralWindow);
    EXPECT_TRUE(integralClosedByEscape) << "Escape did not reach the integral reading";
    EXPECT_TRUE(underHadFocusBack);
    EXPECT_FALSE(w.Navigator().fActiveForm) << "Escape did not close the reading screen";
    // Back on the index, the keys are the window's again.
    EXPECT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == w.windowHandle(); }, 5000));
}

TEST_F(KeyboardTest, ThePageInViewTakesTheStarAndTheScrollingKeys)
{
    int inView = -1;
    double scrolled = 0;
    ASSERT_TRUE(WhileScreenOpen(
        w, [&] { OpenPrologue(); },
        [&](TFrmDetalhe* reading) {
            auto* content = static_cast<WebEngineHtmlView*>(reading->WB_Cons);
            ASSERT_TRUE(WaitFor(
                [&] {
                    // Paragraph 2's label serves as the sign that the text has loaded; the double
                    // negation turns the element or null into a boolean.
                    return evaluate(*content, QStringLiteral("!!document.getElementById('id_num2')"))
                               .toBool() &&
                           reading->isActiveWindow() && !reading->Tmr_Entrada.isActive();
                },
                20000));
            // The page has the keys: Page Down scrolls it.
            ASSERT_TRUE(WaitFor(
                [&] {
                    return reading->WB_Cons->widget()->isAncestorOf(QApplication::focusWidget());
                },
                5000));
            // Enlarged text makes the page taller, so that Page Down has something to scroll.
            const QString fontBig = QStringLiteral(
                "document.getElementById('id_div_pesq').style.fontSize = '3em'; true");
            evaluate(*content, fontBig);
            PressKey(Qt::Key_PageDown);
            WaitFor(
                [&] {
                    // Stored on every poll, so the last position outlives the wait and is checked
                    // after the screen closes.
                    scrolled = evaluate(*content, QStringLiteral("window.scrollY")).toDouble();
                    return scrolled > 0;
                },
                5000);
            // Ctrl+D: the first paragraph whose number is in view becomes a favorite.
            inView = evaluate(*content,
                              QStringLiteral("(function () {"
                                             "var ls = document.querySelectorAll('label[id^=\"id_num\"]');"
                                             "for (var i = 0; i < ls.length; i++) {"
                                             "var r = ls[i].getBoundingClientRect();"
                                             "if (ls[i].getClientRects().length && r.top >= 0 && "
                                             "r.top < innerHeight) return +ls[i].id.substring(6); }"
                                             "return -1; })()"))
                         .toInt();
            // The expected number is read before the key is sent, from the same scroll position.
            // With id_num4 at top -30 and id_num5 at top 12, the script skips the first and
            // returns 5, the id from its seventh character on. Labels without client rectangles
            // are skipped because a hidden one reports top 0 and would pass as visible.
            PressKey(Qt::Key_D, Qt::ControlModifier);
            WaitFor([&] { return inView > 0 && Favorites(real.book.dbPath(), inView) == 1; },
                    10000);
            reading->Btn_Voltar->click();
        }));
    EXPECT_GT(scrolled, 0);
    // Fatal, because the checks after it need a real paragraph number; -1 means no label was in
    // view.
    ASSERT_GT(inView, 0);
    EXPECT_EQ(Favorites(real.book.dbPath(), inView), 1);
    EXPECT_TRUE(std::any_of(real.notifier.shown.begin(), real.notifier.shown.end(), [&](auto& n) {
        return n.body.startsWith(QStringLiteral("\"Número %1\" incluído em Favoritos").arg(inView));
    }));
}

} // namespace

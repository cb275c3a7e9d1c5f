// Night reading as the reader turns it on and off: the side menu's switch and Ctrl+Shift+N reach
// every view there is and every view made later, the window and the screens over it take the
// night style sheet, and the choice (or the desktop's scheme, while there is none) is found
// again by the next window.

#include "mainwindow/UFrmPrincipal.h"
#include "screens/UFrmDetalhe.h"
#include "support/fake_html_view.h"
#include "support/fakes.h"
#include "support/screen_window.h"
#include "support/temp_book.h"
#include "support/wait.h"
#include "widgets/fit_label.h"
#include "widgets/ui_helpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace fidario;
using fidario::test::FakeClock;
using fidario::test::FakeHtmlView;
using fidario::test::RecordingNotifier;
using fidario::test::TempBook;
using fidario::test::WaitFor;

namespace
{

// "1.1 O homem é «capaz» de Deus" of the small book, as the engine reports the link.
const QString kEntryLink = QStringLiteral("http://0000100001000010000000000000000000000000.qlx/");

QString NightSection()
{
    QFile f(QStringLiteral(":/ui/fidario_noturno.qss"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Windows made one after another on one book, each reading the preferences the one before
// left (the tests' main gives every test an empty configuration folder). Every view made is
// kept, with the reading it was given when its first page came.
class NightReadingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(book.ok());
        ASSERT_FALSE(NightSection().isEmpty());
    }

    void start(bool desktopDark)
    {
        w.reset();
        views.clear();
        nightAtFirstLoad.clear();
        w = fidario::test::StartOnFakeViews(book, clock, notifier, [&](MainWindowDeps& deps) {
            deps.viewFactory = [this](QWidget*) {
                auto v = std::make_unique<FakeHtmlView>();
                FakeHtmlView* view = v.get();
                const size_t at = views.size();
                views.push_back(view);
                nightAtFirstLoad.push_back(-1);
                view->onLoad = [this, view, at] {
                    if (nightAtFirstLoad[at] < 0)
                        nightAtFirstLoad[at] = view->night ? 1 : 0;
                };
                return v;
            };
            deps.desktopPrefersDark = [desktopDark] { return desktopDark; };
        });
        views.front()->finishLoad();
        ASSERT_TRUE(WaitFor([&] { return !w->st.v_html_indice_geral.isEmpty(); }, 3000));
    }

    // Every view, the window, the switch and its label, the pictures: all in one reading.
    void expectEverywhere(bool night, const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(w->NightReadingOn(), night);
        for (size_t i = 0; i < views.size(); ++i) {
            if (views[i]) {
                EXPECT_EQ(views[i]->night, night) << "view " << i;
            }
        }
        EXPECT_EQ(w->styleSheet().contains(NightSection()), night);
        EXPECT_EQ(w->Switch_Noturno->isChecked(), night);
        EXPECT_EQ(w->Lbl_Noturno_On->text(), night ? QStringLiteral("On") : QStringLiteral("Off"));
        EXPECT_EQ(NightPictures(), night);
    }

    void pressShortcut(QWidget* window)
    {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    }

    TempBook book;
    FakeClock clock;
    RecordingNotifier notifier;
    std::unique_ptr<TFrmPrincipal> w;
    std::vector<QPointer<FakeHtmlView>> views; // a closed screen's go with it
    std::vector<int> nightAtFirstLoad;         // -1: no page yet
};

TEST_F(NightReadingWindowTest, TheSwitchAndTheShortcutReachEveryViewAndEveryScreen)
{
    start(false);
    expectEverywhere(false, "a light desktop, never chosen");
    EXPECT_EQ(w->Switch_Noturno->accessibleName(), QStringLiteral("Modo noturno"));
    EXPECT_EQ(w->Btn_Modo_Noturno->text(), QStringLiteral("Modo noturno"));

    // The side menu's switch.
    w->Switch_Noturno->click();
    expectEverywhere(true, "the switch");

    // A screen opened now is dark from its first page, and takes the shortcut itself: the
    // window under a modal screen takes none.
    bool opened = false;
    // The views before are the window's own, one per index tab.
    const size_t firstScreenView = views.size();
    const bool ran = fidario::test::WhileModalOpen<TFrmDetalhe>(
        *w, [&] { views.front()->followLink(kEntryLink); },
        [](TFrmDetalhe& s) { return !static_cast<FakeHtmlView*>(s.WB_Cons)->pages.isEmpty(); },
        [&](TFrmDetalhe& s) {
            opened = true;
            ASSERT_GT(views.size(), firstScreenView);
            for (size_t i = firstScreenView; i < views.size(); ++i) {
                EXPECT_TRUE(views[i]->night) << "view " << i;
                EXPECT_NE(nightAtFirstLoad[i], 0) << "view " << i << " loaded a day page";
            }
            EXPECT_TRUE(s.styleSheet().contains(NightSection()));

            pressShortcut(&s);
            expectEverywhere(false, "Ctrl+Shift+N on the screen");
            EXPECT_FALSE(s.styleSheet().contains(NightSection()));

            pressShortcut(&s);
            expectEverywhere(true, "Ctrl+Shift+N again");
            EXPECT_TRUE(s.styleSheet().contains(NightSection()));
        });
    EXPECT_TRUE(ran && opened) << "no reading screen opened";

    // On the main window, with no screen over it.
    ASSERT_TRUE(WaitFor([&] { return !w->Navigator().fActiveForm; }, 3000));
    pressShortcut(w.get());
    expectEverywhere(false, "Ctrl+Shift+N on the window");
}

TEST_F(NightReadingWindowTest, TheChoiceIsRememberedAndADarkDesktopDecidesUntilThen)
{
    struct Step {
        const char* what;
        bool desktopDark;
        bool choose; // the reader flips the switch once the window is up
        bool expected;
    };
    const Step steps[] = {
        {"never chosen, a light desktop", false, false, false},
        {"never chosen, a dark desktop: dark", true, false, true},
        {"the reader turns it off on the dark desktop", true, true, false},
        {"the choice holds against the dark desktop", true, false, false},
        {"the reader turns it on", false, true, true},
        {"the choice holds on a light desktop", false, false, true},
    };
    for (const Step& s : steps) {
        start(s.desktopDark);
        if (s.choose)
            w->Switch_Noturno->click();
        expectEverywhere(s.expected, s.what);
        // The first index page already came in the reading the window started with.
        const bool atStart = s.choose ? !s.expected : s.expected;
        EXPECT_EQ(nightAtFirstLoad.front(), atStart ? 1 : 0) << s.what;
        w.reset();
    }
}

} // namespace

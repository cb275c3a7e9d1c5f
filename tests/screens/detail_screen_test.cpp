// The reading screen as the reader meets it from the index: opening an entry, notes and the
// share notice in the overlay, text size, collapse, closing and the guards around it.

#include "annotations/UFrameAssunto.h"
#include "annotations/UFrmAssuntoFav.h"
#include "core/database.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "pages/link_delivery.h"
#include "pages/page_frame.h"
#include "pages/paragraph_in_view.h"
#include "screens/UFrmDetalhe.h"
#include "screens/continued_reading.h"
#include "screens/detail_overlay.h"
#include "screens/integral_reading.h"
#include "screens/search_bar.h"
#include "screens/search_screen.h"
#include "screens/subject_list.h"
#include "support/fake_html_view.h"
#include "support/fakes.h"
#include "support/screen_window.h"
#include "support/temp_book.h"
#include "support/wait.h"
#include "widgets/fit_label.h"
#include "widgets/notice_overlay.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace fidario;
using fidario::test::ExecSql;
using fidario::test::FakeClock;
using fidario::test::FakeHtmlView;
using fidario::test::RecordingNotifier;
using fidario::test::TempBook;
using fidario::test::WaitFor;

namespace
{

using fidario::testing::serialisedAddress;

// "1.1 O homem é «capaz» de Deus" (paragraph 27 of the small book) as the engine reports it.
const QString kEntryLink = QStringLiteral("http://0000100001000010000000000000000000000000.qlx/");
// The prologue: paragraphs 1, 2 and 3; paragraph 2 cites note 1 of chapter (0,0,0).
const QString kPrologueLink =
    QStringLiteral("http://0000000000000000000000000000000000000000.qlx/");
// The last five digits name the paragraph that cites the note. Following the link leaves 00002 in
// v_num_pos_wb, and closing the note goes back to that paragraph.
const QString kNoteLink = QStringLiteral("http://00000000000000100002.vnt/");

class DetailScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        book = std::make_unique<TempBook>();
        ASSERT_TRUE(book->ok());
        MainWindowDeps deps;
        deps.workingDir = book->workDir();
        deps.clock = &clock;
        // Serves the index and every screen alike. The caller owns the view it gets; the raw
        // pointers kept here are in order of creation, so the first is the index's. Pointers of
        // closed screens remain in the list, which is why the tests use only the first entry and
        // the length.
        deps.viewFactory = [this](QWidget*) {
            if (viewsFail)
                throw std::runtime_error("sem vista");
            auto v = std::make_unique<FakeHtmlView>();
            views.push_back(v.get());
            return v;
        };
        // Records the address in place of opening it and gives back the answer the test has
        // chosen, so a desktop that refuses can be played as well.
        deps.openUrl = [this](const QUrl& url) {
            opened << url;
            return browserAnswers;
        };
        w = std::make_unique<TFrmPrincipal>(deps);
        // Set before StartUp, so that a notice given while starting is recorded too.
        w->SetNotifier(&notifier);
        w->StartUp();
        w->show();
        QCoreApplication::processEvents();
        // The fake view does not finish loading by itself. This call plays the engine's report,
        // after which the window goes on to prepare its general index.
        index()->finishLoad();
        // The general index is built a little later, so the tests begin only once it is there.
        ASSERT_TRUE(WaitFor([&] { return !w->st.v_html_indice_geral.isEmpty(); }, 3000));
        // A screen left open by mistake would hold the test in its modal loop for good.
        watchdog.setInterval(100);
        // Looks every 100 ms. The first look that finds a visible screen starts a limit of 10
        // seconds, and a look that finds none takes it back. A nested screen does not restart the
        // limit, because some screen is still open, so it covers a whole chain of screens. When it
        // runs out, the test fails and the close action ends the modal loop that holds it.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            TFrmDetalhe* open = screen();
            if (!open || !open->isVisible()) {
                openSince = QDeadlineTimer(QDeadlineTimer::Forever);
                return;
            }
            if (openSince.isForever())
                openSince = QDeadlineTimer(10000);
            else if (openSince.hasExpired()) {
                ADD_FAILURE() << "a screen stayed open";
                open->Action_FechaOracao->trigger();
            }
        });
        watchdog.start();
    }

    // The window asks for the index view before any screen exists, so it is the first one made.
    FakeHtmlView* index() const { return views.front(); }
    TFrmDetalhe* screen() const
    {
        // The cast gives null both when no screen is open and when the active one is of another
        // class, so callers have to check the result.
        return qobject_cast<TFrmDetalhe*>(w->Navigator().fActiveForm.data());
    }
    // An unchecked cast, valid because the view factory above makes no other kind of view.
    static FakeHtmlView* fake(HtmlView* v) { return static_cast<FakeHtmlView*>(v); }
    // The last script run in a view; none: empty.
    static QString LastScript(const FakeHtmlView& v) { return v.scripts.value(v.scripts.size() - 1); }

    // Runs `trigger`, which opens a screen modally, and `body` while that screen is open;
    // closes the screen afterwards if `body` left it open.
    void WhileOpen(const std::function<void()>& trigger,
                   const std::function<void(TFrmDetalhe&)>& body)
    {
        // Fails the test when nothing opened. Without this, a body that was never run would let
        // its checks pass unseen.
        EXPECT_TRUE(WhileNested<TFrmDetalhe>(trigger, body)) << "no screen opened";
    }

    // Runs `trigger`, which opens a screen of class Screen over the one on top, and `body`
    // while it is open; closes it afterwards if `body` left it open. False when none opened.
    template <class Screen>
    bool WhileNested(const std::function<void()>& trigger, const std::function<void(Screen&)>& body)
    {
        // The condition accepts the first screen of the class that shows up; the class alone
        // decides which screen the body gets.
        return fidario::test::WhileModalOpen<Screen>(
            *w, trigger, [](Screen&) { return true; }, body);
    }

    // Lets the return guard's timer open the index again.
    void AfterGuard()
    {
        // Needed between two screens in a row, because a link followed while the guard is still
        // pending is dropped or held. The assertion leaves only this helper, so after a failure
        // the test itself goes on.
        ASSERT_TRUE(WaitFor([&] { return w->st.v_Volta_Pra_Princ == QLatin1String("OK"); }, 3000));
    }

    // Only the bodies, in the order they were shown. Titles and other details of a notice are left
    // out.
    QStringList notices() const
    {
        QStringList out;
        for (const auto& s : notifier.shown)
            out << s.body;
        return out;
    }

    // Answers the next message box and keeps its text.
    // The installation's settings, read by the window whenever it needs one.
    bool WriteSettings(const QByteArray& ini)
    {
        // Opening for writing empties the file first, so the text given replaces all settings
        // there. The result is false when the file cannot be opened or is written only in part.
        QFile file(book->workDir() + QStringLiteral("/fidario.ini"));
        return file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size();
    }

    void AnswerNextBox()
    {
        // Has to be called before the action that shows the box, because that action blocks until
        // the box is answered. The timer of 0 ms fires inside the box's own event loop. It fires
        // once: when no box is visible at that moment, nothing is accepted and boxes stays as it
        // was.
        QTimer::singleShot(0, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    boxes << box->text();
                    box->accept();
                }
        });
    }

    // Members are destroyed in reverse order, so the window goes before the book, the clock, the
    // notifier and the list of views, all of which it or its callbacks still use.
    std::unique_ptr<TempBook> book;
    FakeClock clock;
    RecordingNotifier notifier;
    std::vector<FakeHtmlView*> views;
    std::unique_ptr<TFrmPrincipal> w;
    // Texts of the message boxes answered so far, in order. The tests compare the whole list to
    // show that no other box came up.
    QStringList boxes;
    QList<QUrl> opened;         // addresses handed to the desktop
    bool browserAnswers = true; // whether the desktop took them
    bool viewsFail = false;     // the view factory throws
    // Declared after the window and so destroyed before it: its handler cannot run on a window
    // that is already gone.
    QTimer watchdog;
    // Forever means that no screen is being timed.
    QDeadlineTimer openSince{QDeadlineTimer::Forever};
};

TEST_F(DetailScreenTest, AnIndexLinkOpensTheEntryAndClosingReturnsWithTheLastReadLabel)
{
    // The values are copied out while the screen is open and checked after it has closed, when the
    // screen's own objects can no longer be asked.
    QString shown;
    QString kept;
    QString type;
    bool busyWhileOpen = false;
    bool indexEnabled = true;
    bool sizesShown = false, menuShown = true, searchShown = true;
    WhileOpen([&] { index()->followLink(kEntryLink); },
              [&](TFrmDetalhe& s) {
                  // Loaded as soon as the screen is shown.
                  ASSERT_TRUE(WaitFor([&] { return !fake(s.WB_Cons)->pages.isEmpty(); }, 2000));
                  shown = fake(s.WB_Cons)->lastPage();
                  kept = w->st.v_html_det_ultima_cons;
                  type = w->st.v_frm_Tp;
                  busyWhileOpen = w->st.v_exec_proc;
                  indexEnabled = index()->enabled;
                  sizesShown = s.GPL_Tam_Letra->isVisibleTo(&s);
                  menuShown = s.Btn_Menu->isVisibleTo(&s);
                  searchShown = s.GPL_Pesq->isVisibleTo(&s);
                  // The page the screen shows is the one kept for it, loaded once.
                  EXPECT_EQ(fake(s.WB_Cons)->pages.size(), 1);
                  // A modal screen is what makes the link call above block until the close.
                  EXPECT_TRUE(s.isModal());
              });
    EXPECT_TRUE(shown.contains(QStringLiteral("O desejo de Deus está inscrito")));
    EXPECT_TRUE(shown.contains(QStringLiteral("id_num27")));
    EXPECT_EQ(shown, kept);
    // Back on the index the kept page is no longer needed.
    EXPECT_TRUE(w->st.v_html_det_ultima_cons.isEmpty());
    // The kind is read while the screen is open; it is cleared again on closing, as checked below.
    EXPECT_EQ(type, QStringLiteral("I"));
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_FALSE(indexEnabled);
    EXPECT_TRUE(sizesShown);
    EXPECT_FALSE(menuShown);
    EXPECT_FALSE(searchShown);

    // Closed: the screen is gone, the state is back to the main screen, the index takes
    // clicks again, and the guard holds links back for a moment.
    EXPECT_EQ(w->Navigator().fActiveForm, nullptr);
    EXPECT_TRUE(w->st.v_frm_Tp.isEmpty());
    EXPECT_TRUE(w->st.v_ind.isEmpty());
    EXPECT_FALSE(w->st.v_exec_proc);
    EXPECT_TRUE(index()->enabled);
    // The guard is only pending at this point. A timer sets it to OK later, which is what
    // AfterGuard waits for.
    EXPECT_EQ(w->st.v_Volta_Pra_Princ, QStringLiteral("PEND"));

    // The last-read label goes before the entry opened (its locator: six fields and zeros).
    const QString label =
        QStringLiteral("pos_id_ind(\"0000100001000010000000000000000000000000\")");
    // The label is placed some time after the close, so the script is waited for. Its key repeats
    // the first digits of the link and ends in zeros.
    ASSERT_TRUE(WaitFor([&] { return index()->scripts.contains(label); }, 3000))
        << index()->scripts.join(QLatin1Char('|')).toStdString();
    AfterGuard();
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

// Nothing lies over a control: a click at its centre reaches it.
::testing::AssertionResult Reachable(QWidget* control)
{
    // childAt gives the topmost visible child at that point of the window, so a widget lying over
    // the button would be found in its place. A child of the control counts as a hit too, since it
    // is part of it. No child at all gives null, which fails and is reported as "nothing".
    QWidget* top = control->window();
    QWidget* at = top->childAt(control->mapTo(top, control->rect().center()));
    if (at == control || control->isAncestorOf(at))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << control->objectName().toStdString() << " is covered by "
                                         << (at ? at->metaObject()->className() + std::string(" ") +
                                                      at->objectName().toStdString()
                                                : std::string("nothing"));
}

// Each way in opens the screen of its kind, whose hooks carry that kind's behaviour.
TEST_F(DetailScreenTest, EachWayInOpensTheScreenOfItsKind)
{
    // Names are compared with the class the object really has, so a screen made as the plain base
    // class would not pass for one of its special kinds. Favorites and marked readings share one
    // class.
    const struct {
        const char* name;
        std::function<void()> open;
        const char* className;
    } cases[] = {
        {"index entry", [&] { index()->followLink(kEntryLink); }, "fidario::TFrmDetalhe"},
        {"search", [&] { w->Btn_Pesq->click(); }, "fidario::SearchScreen"},
        {"favorites", [&] { w->Btn_Fav->click(); }, "fidario::ListScreen"},
        {"marked readings", [&] { w->Btn_Marc_Texto->click(); }, "fidario::ListScreen"},
        {"recommend the program",
         [&] {
             // The recommendation has no link of its own in this list, so it is opened straight
             // through the window with the kind COMP.
             w->FormOpen(ScreenClass::TFrmDetalhe, QString(), QStringLiteral("COMP"), QString(),
                         QString(), QString(), QString(), QString());
         },
         "fidario::ShareScreen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString opened;
        WhileOpen(c.open, [&](TFrmDetalhe& s) {
            opened = QString::fromLatin1(s.metaObject()->className());
        });
        EXPECT_EQ(opened, QString::fromLatin1(c.className));
        // The next way in would be ignored while the guard of the screen just closed is still up.
        AfterGuard();
    }
}

// A screen that cannot be made says why and leaves the window free for the next one.
TEST_F(DetailScreenTest, AScreenThatCannotBeMadeLeavesNothingBehind)
{
    // Switched on only now: the index view was made long before, so the failure hits the views of
    // the new screen alone.
    viewsFail = true;
    index()->followLink(kEntryLink);
    EXPECT_EQ(w->Navigator().fActiveForm.data(), nullptr);
    // The busy flag must be taken back even though the screen never came up. Left set, it would
    // make the window stop each later link without opening anything.
    EXPECT_FALSE(w->st.v_exec_proc);
    EXPECT_TRUE(notices().contains(QStringLiteral("Erro [1]: sem vista")))
        << notices().join(QLatin1Char('|')).toStdString();
    // With the factory working again the same link must open its entry. WhileOpen itself is the
    // check, since it fails when no screen appears.
    viewsFail = false;
    WhileOpen([&] { index()->followLink(kEntryLink); }, [](TFrmDetalhe&) {});
}

TEST_F(DetailScreenTest, TheScreensControlsCanBeClicked)
{
    WhileOpen([&] { index()->followLink(kPrologueLink); },
              [&](TFrmDetalhe& s) {
                  // A fixed size and one round of events give the controls their final places
                  // before their centres are tested.
                  s.resize(800, 600);
                  QCoreApplication::processEvents();
                  for (QWidget* c :
                       std::initializer_list<QWidget*>{s.Btn_Voltar, s.Btn_Menos, s.Btn_Mais,
                                                       s.Btn_ShowHide_Pnl_Ind, s.Btn_Sair})
                      EXPECT_TRUE(Reachable(c));
                  fake(s.WB_Cons)->followLink(kNoteLink);
                  QCoreApplication::processEvents();
                  // The note is still open when Voltar is pressed next, so the button closes the
                  // whole screen and not just the overlay.
                  EXPECT_TRUE(Reachable(s.SpBtn_Fechar));
                  // Voltar closes the screen.
                  QTest::mouseClick(s.Btn_Voltar, Qt::LeftButton);
                  // The simulated click goes straight to the button even if something lies over
                  // it. The Reachable checks above are what show that a real click would arrive.
                  EXPECT_FALSE(s.isVisible());
              });
    EXPECT_EQ(w->Navigator().fActiveForm, nullptr);
}

TEST_F(DetailScreenTest, TheLabelMovesFromTheEntryReadBefore)
{
    WhileOpen([&] { index()->followLink(kEntryLink); }, [](TFrmDetalhe&) {});
    AfterGuard();
    // Leaves only the scripts of the second entry, so the first one recorded below belongs to it.
    index()->scripts.clear();
    WhileOpen([&] { index()->followLink(kPrologueLink); }, [](TFrmDetalhe&) {});
    ASSERT_TRUE(WaitFor(
        [&] {
            return index()->scripts.contains(
                QStringLiteral("pos_id_ind(\"0000000000000000000000000000000000000000\")"));
        },
        3000));
    // The old label has to be hidden first and the new one shown after it. In the other order,
    // both would be on the page for a moment.
    EXPECT_EQ(index()->scripts.first(),
              QStringLiteral("hide_pos_id_ind(\"0000100001000010000000000000000000000000\")"));
}

TEST_F(DetailScreenTest, AFinishedIndexLoadPutsAPendingLabelAndOnlyThen)
{
    // A locator alone is not enough. It stays in the state for as long as the index is open, and
    // only the flag set further down says that a label is still to be placed.
    w->st.v_localizador_ind = QStringLiteral("0000200000000000000000000000000000000000");
    index()->scripts.clear();
    index()->finishLoad();
    // Proves that nothing comes, so when all is well the full 1200 ms go by here.
    EXPECT_FALSE(WaitFor([&] { return !index()->scripts.isEmpty(); }, 1200));

    w->st.v_pos_marca_leitura = true;
    index()->finishLoad();
    ASSERT_TRUE(WaitFor([&] { return !index()->scripts.isEmpty(); }, 2000));
    EXPECT_EQ(index()->scripts, QStringList{QStringLiteral(
                                    "pos_id_ind(\"0000200000000000000000000000000000000000\")")});
    // The flag is used up by the one load. Otherwise each later load of the index would place the
    // label again.
    EXPECT_FALSE(w->st.v_pos_marca_leitura);
}

TEST_F(DetailScreenTest, LinksOnTheIndexAreHeldBackWhileAScreenClosesOrAPageIsBuilt)
{
    WhileOpen([&] { index()->followLink(kEntryLink); }, [](TFrmDetalhe&) {});
    // A screen asks for views of its own when it is made, so an unchanged count shows that none
    // was created.
    const size_t viewsAfterFirst = views.size();

    // Within the guard: nothing opens, and the request is not even stopped.
    const int stops = index()->stops;
    index()->followLink(kPrologueLink);
    EXPECT_EQ(views.size(), viewsAfterFirst);
    // No stop means that the handler returned before doing anything at all with the request.
    EXPECT_EQ(index()->stops, stops);

    // Busy building a page: the request is only stopped.
    AfterGuard();
    // Set by hand to play a page that is still being built, without having to catch the window in
    // the middle of one.
    w->st.v_exec_proc = true;
    index()->followLink(kPrologueLink);
    EXPECT_EQ(views.size(), viewsAfterFirst);
    // Stopping keeps the view from leaving its page for the address, even though the link itself
    // is not carried out.
    EXPECT_EQ(index()->stops, stops + 1);
    w->st.v_exec_proc = false;

    // Once the guard has opened, the entry opens.
    WhileOpen([&] { index()->followLink(kPrologueLink); }, [](TFrmDetalhe&) {});
    EXPECT_GT(views.size(), viewsAfterFirst);
}

TEST_F(DetailScreenTest, ANoteOpensInTheOverlayAndClosingItReturnsToTheParagraph)
{
    WhileOpen(
        [&] { index()->followLink(kPrologueLink); },
        [&](TFrmDetalhe& s) {
            FakeHtmlView* content = fake(s.WB_Cons);
            FakeHtmlView* note = fake(s.WB_Nota);
            ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
            // The page writes the link without the slash at the end, which the engine adds when it
            // reports an address; so the last character is taken off before looking for it.
            ASSERT_TRUE(content->lastPage().contains(kNoteLink.chopped(1)));
            content->finishLoad();
            content->followLink(kNoteLink);
            EXPECT_TRUE(s.Rct_Lst_Assunto_Base->isVisible());
            EXPECT_EQ(s.Lbl_Tit_Inclui_Fav->text(), QStringLiteral("Nota"));
            // The picture button and the subject title belong to the subject list, which shares
            // the overlay with the note and hides the parts it does not use.
            EXPECT_FALSE(s.Btn_Img->isVisibleTo(&s));
            EXPECT_FALSE(s.Lbl_Tit_Lst_Ass->isVisibleTo(&s));
            // The page view is hidden while the overlay is open and has to come back when it
            // closes.
            EXPECT_FALSE(content->visible);
            EXPECT_TRUE(note->lastPage().contains(QStringLiteral("Cf. Jo 17, 3.")));
            EXPECT_TRUE(note->lastPage().contains(QStringLiteral("id_div_nota")));
            // Taken from the end of the note's link with its zeros; closing turns it into the
            // number 2 for the script.
            EXPECT_EQ(s.v_num_pos_wb, QStringLiteral("00002"));
            // The link is stopped and the view takes clicks again.
            EXPECT_TRUE(content->enabled);
            EXPECT_GE(content->stops, 1);

            // Escape closes the note first. A note changes nothing: the page stays where it
            // was, and goes to the paragraph at once only if it is out of view, never by the
            // position timer's scroll to the top.
            const int loads = content->pages.size();
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Sent directly to the screen, so the result does not depend on which widget has the
            // focus. It is handled before the call returns, which is why the checks need no
            // waiting.
            QApplication::sendEvent(&s, &esc);
            EXPECT_FALSE(s.Rct_Lst_Assunto_Base->isVisible());
            EXPECT_TRUE(content->visible);
            // An unchanged count proves that the page was not loaded again, which would have lost
            // the reader's place.
            EXPECT_EQ(content->pages.size(), loads);
            EXPECT_EQ(LastScript(*content), ParagraphBackInViewScript(2));
            EXPECT_FALSE(s.Tmr_Posiciona_Num.isActive());
            // Both checks rule out the delayed way of going to a paragraph, which would move the
            // page once more after the reader has gone on reading.
            EXPECT_FALSE(s.IsPositioning());
            EXPECT_TRUE(s.isVisible());

            // A second Escape closes the screen.
            QApplication::sendEvent(&s, &esc);
            EXPECT_FALSE(s.isVisible());
        });
    EXPECT_EQ(w->Navigator().fActiveForm, nullptr);
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

// A note and the share list change nothing: on every kind of page, closing them loads no page
// and only brings the paragraph back into view should it have left it.
TEST_F(DetailScreenTest, ClosingANoteOrTheShareListKeepsThePage)
{
    // Makes paragraph 2 a favorite, so that all three kinds of page contain the paragraph that the
    // links below name.
    ExecSql(book->dbPath(), QStringLiteral("INSERT INTO QLX_TB_FAVORITOS VALUES (2)"));
    const struct {
        const char* screen;
        std::function<void()> open;
        // What the reader does on the screen before (a search typed), if anything.
        std::function<void(TFrmDetalhe&)> before;
    } screens[] = {
        {"index entry", [&] { index()->followLink(kPrologueLink); }, nullptr},
        {"search", [&] { w->Btn_Pesq->click(); },
         [](TFrmDetalhe& s) {
             s.Edt_Pesq->setText(QStringLiteral("Deus"));
             QTest::keyClick(s.Edt_Pesq, Qt::Key_Return);
         }},
        {"favorites", [&] { w->Btn_Fav->click(); }, nullptr},
    };
    // One overlay of each kind that only shows something. The share link names its paragraph at
    // the front, the note link at the end; both must lead back to paragraph 2.
    const struct {
        const char* overlay;
        QString link;
        QString title;
    } overlays[] = {
        {"note", kNoteLink, QStringLiteral("Nota")},
        {"share list", QStringLiteral("http://00002http//A Igr.cmp"),
         QStringLiteral("Compartilhar por:")},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.screen);
        WhileOpen(screen.open, [&](TFrmDetalhe& s) {
            FakeHtmlView* content = fake(s.WB_Cons);
            ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
            // An empty function counts as false, so the pages that need no preparation pass
            // nullptr.
            if (screen.before)
                screen.before(s);
            // Reports the page that is now in the view as loaded. For the search, that is the page
            // of results, no longer the tips.
            content->finishLoad();
            const QString page = content->lastPage();
            for (const auto& o : overlays) {
                SCOPED_TRACE(o.overlay);
                // Counted anew for each overlay, so a page loaded by the first cannot hide behind
                // the second.
                const int loads = content->pages.size();
                content->followLink(o.link);
                ASSERT_TRUE(s.Rct_Lst_Assunto_Base->isVisible());
                EXPECT_EQ(s.Lbl_Tit_Inclui_Fav->text(), o.title);
                s.SpBtn_Fechar->click();
                EXPECT_FALSE(s.Rct_Lst_Assunto_Base->isVisible());
                EXPECT_TRUE(content->visible);
                EXPECT_EQ(content->pages.size(), loads);
                // The count alone would miss a page whose text was exchanged, so the text is
                // compared as well.
                EXPECT_EQ(content->lastPage(), page);
                EXPECT_EQ(LastScript(*content), ParagraphBackInViewScript(2));
                EXPECT_FALSE(s.Tmr_Posiciona_Num.isActive());
                // Nothing rebuilds it later either.
                EXPECT_FALSE(s.Tmr_Atual_WB_Cons.isActive());
            }
            // Closed here and not left to the helper, so the way out is the one a reader takes.
            s.Btn_Voltar->click();
        });
        AfterGuard();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

TEST_F(DetailScreenTest, BadLinksInTheContentViewChangeNothingAndLeaveTheViewUsable)
{
    WhileOpen(
        [&] { index()->followLink(kPrologueLink); },
        [&](TFrmDetalhe& s) {
            FakeHtmlView* content = fake(s.WB_Cons);
            FakeHtmlView* note = fake(s.WB_Nota);
            ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));

            // A note link with letters where digits belong: the note view says so.
            content->followLink(QStringLiteral("http://000a0000000000100002.vnt/"));
            // The overlay opens even for a number that cannot be read, and the message stands
            // where the note's text would be.
            EXPECT_TRUE(note->lastPage().contains(QStringLiteral("Nenhum registro encontrado!")));
            s.SpBtn_Fechar->click();
            EXPECT_FALSE(s.Rct_Lst_Assunto_Base->isVisible());

            // Unknown codes and index links are ignored; the view is stopped and enabled.
            for (const QString& link : {QStringLiteral("http://12345.xyz/"), kEntryLink,
                                        QStringLiteral("http://compartilhar.ewa/")}) {
                // Counted before each link, because the test asks for exactly one stop per link
                // and for no further page.
                const int stops = content->stops;
                const int loads = content->pages.size();
                content->followLink(link);
                EXPECT_EQ(content->stops, stops + 1) << link.toStdString();
                EXPECT_TRUE(content->enabled);
                EXPECT_EQ(content->pages.size(), loads);
                EXPECT_FALSE(s.Rct_Lst_Assunto_Base->isVisible());
            }
            // A subject link whose number is no number opens no list.
            content->followLink(QStringLiteral("http://2x.ifa/"));
            EXPECT_TRUE(content->enabled);
            EXPECT_FALSE(s.Rct_Lst_Assunto_Base->isVisible());
            // The rows must not be marked as made when no list came up; the next valid subject
            // link builds them.
            EXPECT_FALSE(s.v_ListaAssunto_criada);

            // An empty address gives the message box.
            AnswerNextBox();
            content->followLink(QStringLiteral("  "));
            // Blanks count as empty. The comparison covers the whole list, so it also shows that
            // the bad links before this one raised no box.
            EXPECT_EQ(boxes, QStringList{QStringLiteral("Parâmetros da consulta inválidos!")});

            // While an integral reading closes, links are not taken at all.
            w->st.v_Volta_Pra_Det = QStringLiteral("PEND");
            const int stops = content->stops;
            content->followLink(kNoteLink);
            // The link is not even stopped, unlike an unknown one: the guard is asked before
            // anything else happens.
            EXPECT_EQ(content->stops, stops);
            EXPECT_FALSE(s.Rct_Lst_Assunto_Base->isVisible());
            // Put back by hand, so that the link after this is taken again.
            w->st.v_Volta_Pra_Det = QStringLiteral("OK");

            // The tips link runs its page function.
            content->followLink(QStringLiteral("http://dicapesq.dic/"));
            EXPECT_EQ(content->scripts.last(), QStringLiteral("hab_dica()"));
        });
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(DetailScreenTest, BothViewsRecoverFromFailedLoads)
{
    WhileOpen([&] { index()->followLink(kPrologueLink); },
              [&](TFrmDetalhe& s) {
                  FakeHtmlView* content = fake(s.WB_Cons);
                  FakeHtmlView* note = fake(s.WB_Nota);
                  // The page has to be there first, since the recovery below is measured against
                  // the page the screen keeps.
                  ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));

                  // The first failure hands the view's address to its link handler: a note
                  // link whose request never came through still opens the note.
                  content->address = kNoteLink;
                  content->failLoad();
                  EXPECT_TRUE(s.Rct_Lst_Assunto_Base->isVisible());
                  // The overlay alone would not prove it; the text shows that the address was read
                  // in full and the right note fetched.
                  EXPECT_TRUE(note->lastPage().contains(QStringLiteral("Cf. Jo 17, 3.")));
                  // After a second failure, a finished load puts the kept page back.
                  content->failLoad();
                  const int loads = content->pages.size();
                  content->finishLoad();
                  // The count must rise by exactly one. The assertion stops here when nothing was
                  // loaded, as the comparison after it would then speak of an old page.
                  ASSERT_EQ(content->pages.size(), loads + 1);
                  EXPECT_EQ(content->lastPage(), w->st.v_html_det_ultima_cons);
                  // The counter of failed loads starts again after the recovery, so a later first
                  // failure is treated as a first one.
                  EXPECT_EQ(s.v_exec_click_windows_cont_det, 0);

                  // The note view puts its own page back; a failing hand-over is told.
                  note->address = QStringLiteral("http://compartilhar.ewa/");
                  // Handing over an address includes stopping the view, so an exception thrown
                  // there travels through the link handler and comes out as the notice checked
                  // below.
                  note->onStop = [] { throw std::runtime_error("parado"); };
                  note->failLoad();
                  // Taken away at once, so that the failures after it run without the exception.
                  note->onStop = nullptr;
                  EXPECT_TRUE(notices().contains(QStringLiteral("Erro[P73]: parado")))
                      << notices().join(QLatin1Char('|')).toStdString();
                  note->failLoad();
                  note->failLoad();
                  const int noteLoads = note->pages.size();
                  note->finishLoad();
                  ASSERT_EQ(note->pages.size(), noteLoads + 1);
                  // The note view goes back to its own kept page and not to that of the content
                  // view, which is held in the shared state.
                  EXPECT_EQ(note->lastPage(), s.v_html_wb_nota);
              });
}

// Rows of a user table for one paragraph.
int Rows(const QString& path, const char* table, int number)
{
    // Opens a second connection beside the window's, so it counts what has really been stored. The
    // table name is put into the text because a name cannot be bound; the number is bound.
    Database db;
    db.SetPath(path);
    db.Open();
    Query q(db);
    q.SetSql(QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE NUM_CODIGO = :n")
                 .arg(QLatin1String(table)));
    q.Bind(QStringLiteral(":n"), number);
    q.Open();
    // COUNT gives one row even when nothing matches, so the field can be read without asking for
    // the end of the result first.
    const int n = static_cast<int>(q.FieldAsInteger(QStringLiteral("N")));
    q.Close();
    db.Close();
    return n;
}

// The addresses of a paragraph's marked readings.
QStringList MarkTexts(const QString& path, int number)
{
    // Reads on a connection of its own, like Rows. The query sets no order, so the result is fit
    // for comparing with an empty list or a single entry, which is how it is used.
    Database db;
    db.SetPath(path);
    db.Open();
    Query q(db);
    q.SetSql(QStringLiteral("SELECT MCT_URL FROM QLX_TB_MARCADOR_TEXTO WHERE NUM_CODIGO = :n"));
    q.Bind(QStringLiteral(":n"), number);
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next())
        out << q.FieldAsString(QStringLiteral("MCT_URL"));
    q.Close();
    db.Close();
    return out;
}

TEST_F(DetailScreenTest, TheStarAndTheMarkIconsStoreAndTurn)
{
    const QString key = QStringLiteral("0000000000000000000000000000000000000000");
    WhileOpen(
        [&] { index()->followLink(kPrologueLink); },
        [&](TFrmDetalhe& s) {
            FakeHtmlView* content = fake(s.WB_Cons);
            // With subjects switched off, the notice is the plain one. Switched on, the same link
            // adds "(sem assunto)" to it.
            w->st.v_hab_cad_assunto = QStringLiteral("0");
            // Leaves out whatever was shown before, so the counts and last entries below belong to
            // the links of this test.
            notifier.shown.clear();

            // A favorite is added, the icon turns, the view goes back to the paragraph.
            content->followLink(QStringLiteral("http://2.ifv/"));
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_FAVORITOS", 2), 1);
            EXPECT_EQ(notices().last(), QStringLiteral("\"Número 2\" incluído em Favoritos"));
            // The icon is turned by a script in the page that is already showing; no page is
            // loaded for it.
            EXPECT_EQ(content->scripts.last(), QStringLiteral("ajt_img_fav(\"2\")"));
            EXPECT_TRUE(s.Tmr_Posiciona_Num.isActive());
            // The scroll back waits 1500 ms after the click. The timer is checked here, not waited
            // for.
            EXPECT_EQ(s.Tmr_Posiciona_Num.interval(), 1500);
            // This link carries the number without zeros, unlike a note link, so the code that
            // uses the field has to take both 2 and 00002.
            EXPECT_EQ(s.v_num_pos_wb, QStringLiteral("2"));
            EXPECT_TRUE(content->enabled);

            // A second time keeps the one favorite.
            content->followLink(QStringLiteral("http://2.ifv/"));
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_FAVORITOS", 2), 1);

            content->followLink(QStringLiteral("http://2.rfv/"));
            // The row is gone before the page is told, so the two scripts below describe what the
            // database already holds.
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_FAVORITOS", 2), 0);
            EXPECT_EQ(notices().last(), QStringLiteral("\"Número 2\" apagado de Favoritos"));
            // The second script hides the entry on a page that lists favorites. It is sent from
            // this page too, so the screen does not have to know what kind of page it shows.
            EXPECT_EQ(content->scripts.mid(content->scripts.size() - 2),
                      (QStringList{QStringLiteral("ajt_img_fav(\"2\")"),
                                   QStringLiteral("ajt_div_visivel_fav(\"2\")")}));

            // A reading has one mark: marking paragraph 3 turns the icon of 2 back.
            content->followLink(QStringLiteral("http://i") + key + QStringLiteral("00002.imt/"));
            // The link is made of one letter, the 40 digits of the reading and the five digits of
            // the paragraph. The notice names the index after the letter, here "Índice Breve".
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_MARCADOR_TEXTO", 2), 1);
            EXPECT_EQ(notices().last(),
                      QStringLiteral("Leitura Marcada para \"Índice Breve no Número 2\""));
            content->followLink(QStringLiteral("http://i") + key + QStringLiteral("00003.imt/"));
            // The old mark disappears because both links carry the same 40 digits, which name the
            // reading; only the paragraph behind them differs.
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_MARCADOR_TEXTO", 2), 0);
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_MARCADOR_TEXTO", 3), 1);
            // The paragraph that lost its mark is turned back before the new one is shown as
            // marked.
            EXPECT_EQ(content->scripts.mid(content->scripts.size() - 2),
                      (QStringList{QStringLiteral("ajt_img_mts(\"2\")"),
                                   QStringLiteral("ajt_img_mct(\"3\")")}));

            content->followLink(QStringLiteral("http://i") + key + QStringLiteral("00003.rmt/"));
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_MARCADOR_TEXTO", 3), 0);
            EXPECT_EQ(notices().last(), QStringLiteral("Apagada \"Leitura Marcada no Número 3\""));

            // A mark link of a wrong length changes nothing.
            const int before = notices().size();
            // After the letter come only five digits where 45 are needed, so no reading can be
            // taken from the link.
            content->followLink(QStringLiteral("http://i00012.imt/"));
            EXPECT_EQ(notices().size(), before);
            EXPECT_TRUE(content->enabled);
        });
}

TEST_F(DetailScreenTest, AParagraphIsSharedThroughTheChannelChosenAndCounted)
{
    ASSERT_TRUE(WriteSettings("website_address=https://exemplo.org\n"));
    // Reads one counter of the configuration row with code 3 as text. The column is put into the
    // statement, since a name cannot be bound.
    auto counter = [&](const char* column) {
        return fidario::test::QueryValue(
            book->dbPath(),
            QStringLiteral("SELECT %1 AS V FROM QLX_TB_CONF WHERE CNF_CODIGO = 3").arg(column));
    };
    WhileOpen(
        [&] { index()->followLink(kPrologueLink); },
        [&](TFrmDetalhe& s) {
            fake(s.WB_Cons)->followLink(QStringLiteral("http://00002http//A Igr.cmp"));
            EXPECT_EQ(s.Lbl_Tit_Inclui_Fav->text(), QStringLiteral("Compartilhar por:"));
            FakeHtmlView* note = fake(s.WB_Nota);
            // The six channels offered for a paragraph. Their codes end the addresses that the
            // note view reports back when one is chosen.
            for (const char* channel : {"ewa", "eem", "ett", "efb", "igd", "esm"})
                EXPECT_TRUE(note->lastPage().contains(QStringLiteral("http://compartilhar.") +
                                                      QLatin1String(channel)))
                    << channel;
            // The paragraph is kept here while the list is open, because the addresses of the
            // channels do not repeat it.
            EXPECT_EQ(s.v_url_num_comp, QStringLiteral("00002"));
            // The main window's exit button is hidden for as long as the overlay is open and comes
            // back at the end of this test.
            EXPECT_FALSE(w->Btn_Sair->isVisibleTo(w.get()));

            // E-mail: counted, then the mail client gets the paragraph.
            note->followLink(QStringLiteral("http://compartilhar.eem/"));
            EXPECT_EQ(counter("CNF_COMP_MAIL"), QStringLiteral("1"));
            // Stops here when nothing was handed over, since the first address is taken from the
            // list next.
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened.first().scheme(), QStringLiteral("mailto"));
            // Fully decoded, so the comparison is made with the text a reader would see and not
            // with its percent signs.
            const QString body = QUrlQuery(opened.first())
                                     .queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
            EXPECT_TRUE(body.startsWith(QStringLiteral("Fidario da Igreja Católica: 2. ")))
                << body.toStdString();
            EXPECT_TRUE(body.endsWith(QStringLiteral(" Site: https://exemplo.org")));
            // The book stores paragraphs with markup; none of it may reach the message.
            EXPECT_FALSE(body.contains(QLatin1Char('<')));

            // WhatsApp: its public share address with the same text.
            note->followLink(QStringLiteral("http://compartilhar.ewa/"));
            ASSERT_EQ(opened.size(), 2);
            EXPECT_EQ(opened.last().host(), QStringLiteral("wa.me"));
            // Compared with the e-mail's text, so the two channels can differ only in the address
            // that carries it.
            EXPECT_EQ(
                QUrlQuery(opened.last()).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
                body);
            EXPECT_EQ(counter("CNF_COMP_WA"), QStringLiteral("1"));

            // SMS cannot be reached here: counted, and said.
            AnswerNextBox();
            note->followLink(QStringLiteral("http://compartilhar.esm/"));
            EXPECT_EQ(boxes, QStringList{QStringLiteral(
                                 "Por enquanto este recurso está indisponível para Linux!")});
            // The choice is counted although nothing could be sent, so these columns tell how
            // often a channel was picked, not how often it worked.
            EXPECT_EQ(counter("CNF_COMP_SMS"), QStringLiteral("1"));
            // Still the two from before: the message box takes the place of an address.
            EXPECT_EQ(opened.size(), 2);

            // A desktop that takes nothing is told.
            browserAnswers = false;
            // Prepared before the click, because the failure box will block the call below until
            // it is answered.
            AnswerNextBox();
            note->followLink(QStringLiteral("http://compartilhar.ett/"));
            ASSERT_EQ(boxes.size(), 2);
            EXPECT_TRUE(boxes.last().startsWith(
                QStringLiteral("Ocorreu um erro ao executar a operação: ")));
            // Counted even though the desktop refused the address, just as with SMS.
            EXPECT_EQ(counter("CNF_COMP_TWI"), QStringLiteral("1"));
            // The application's counters stay as they were.
            EXPECT_EQ(counter("CNF_COMP_APP_MAIL"), QStringLiteral("0"));

            s.SpBtn_Fechar->click();
            // Closing the overlay is what brings the main window's button back; the reading screen
            // itself is still open at this point.
            EXPECT_TRUE(w->Btn_Sair->isVisibleTo(w.get()));
        });
}

TEST_F(DetailScreenTest, TheProgramIsRecommendedFromTheSideMenuAndTheScreenClosesWithItsList)
{
    // Written before the screen opens. The store address ends up in the middle of the text and the
    // site's address at its end.
    ASSERT_TRUE(WriteSettings(
        "website_address=https://exemplo.org\nstore_page_address=https://loja.exemplo.org/f\n"));
    WhileOpen(
        [&] { w->Image4->click(); },
        [&](TFrmDetalhe& s) {
            EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("COMP"));
            FakeHtmlView* note = fake(s.WB_Nota);
            // The channel list comes with the entry timer.
            ASSERT_TRUE(WaitFor(
                [&] {
                    // The list of pages is tested first, so the last page is only looked into once
                    // there is one.
                    return !note->pages.isEmpty() &&
                           note->lastPage().contains(QStringLiteral("http://compartilhar.ewa"));
                },
                3000));
            EXPECT_EQ(s.Lbl_Tit_Inclui_Fav->text(), QStringLiteral("Compartilhar por:"));
            note->followLink(QStringLiteral("http://compartilhar.ewa/"));
            ASSERT_EQ(opened.size(), 1);
            // The fixed recommendation, with no paragraph in it: this screen was not opened from
            // one.
            EXPECT_EQ(QUrlQuery(opened.first())
                          .queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
                      QStringLiteral("*Fidario da Igreja Católica:*  Gostaria de recomendar a você "
                                     "o aplicativo \"Fidario\"! Baixe no Google Play pelo link "
                                     "https://loja.exemplo.org/f Site: https://exemplo.org"));
            // The recommendation has counters of its own. The paragraph's counter for the same
            // channel is checked next and has to stay at 0.
            EXPECT_EQ(fidario::test::QueryValue(book->dbPath(),
                                                QStringLiteral("SELECT CNF_COMP_APP_WA AS V FROM "
                                                               "QLX_TB_CONF WHERE CNF_CODIGO = 3")),
                      QStringLiteral("1"));
            EXPECT_EQ(fidario::test::QueryValue(book->dbPath(),
                                                QStringLiteral("SELECT CNF_COMP_WA AS V FROM "
                                                               "QLX_TB_CONF WHERE CNF_CODIGO = 3")),
                      QStringLiteral("0"));
            // Instagram through its own code counts nothing.
            AnswerNextBox();
            // Sharing a paragraph offers igd for this channel. The code igp is a different one,
            // and its counter stays untouched.
            note->followLink(QStringLiteral("http://compartilhar.igp/"));
            EXPECT_EQ(boxes, QStringList{QStringLiteral(
                                 "Nesta versão este recurso não está disponível para Linux!")});
            EXPECT_EQ(fidario::test::QueryValue(book->dbPath(),
                                                QStringLiteral("SELECT CNF_COMP_APP_IG AS V FROM "
                                                               "QLX_TB_CONF WHERE CNF_CODIGO = 3")),
                      QStringLiteral("0"));
            // Closing the list closes the screen.
            s.SpBtn_Fechar->click();
            // The close comes with a delay, so it is waited for inside the screen's own event
            // loop.
            EXPECT_TRUE(WaitFor([&] { return !w->Navigator().fActiveForm; }, 3000));
        });
}

TEST_F(DetailScreenTest, TextSizeStepsReachThePageTheNoteAndTheLabels)
{
    WhileOpen([&] { index()->followLink(kPrologueLink); },
              [&](TFrmDetalhe& s) {
                  // The size the label was given, taken before the first step, so the test does
                  // not depend on what the design starts with.
                  const int title = s.Lbl_Titulo_Det->NominalPixelSize();
                  s.Btn_Mais->click();
                  // One step is a tenth of an em, written with a point and without needless
                  // digits, since the text goes straight into the page's style.
                  EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("1.1"));
                  // Each view is told with the name of its own block, so a note opened later has
                  // the size chosen now.
                  EXPECT_TRUE(fake(s.WB_Cons)->scripts.contains(
                      QStringLiteral("mais_letra(\"id_div_pesq\",\"1.1\")")));
                  EXPECT_TRUE(fake(s.WB_Nota)->scripts.contains(
                      QStringLiteral("mais_letra(\"id_div_nota\",\"1.1\")")));
                  EXPECT_EQ(s.Lbl_Titulo_Det->NominalPixelSize(), title + 1);
                  // The kept page comes back at the new size.
                  EXPECT_TRUE(w->st.v_html_det_ultima_cons.contains(
                      QStringLiteral("id=\"id_div_pesq\" style=\"font-size: 1.1em;")));

                  // At the smallest size "A-" changes nothing more.
                  for (int i = 0; i < 20; ++i)
                      s.Btn_Menos->click();
                  // From 1.1 down to 0.5 takes six steps; the other 14 presses change nothing.
                  EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("0.5"));
                  // The label went up one pixel and then down six, title + 1 - 6, which makes
                  // title - 5. If the presses at the limit still counted for the labels, page and
                  // titles would drift apart.
                  EXPECT_EQ(s.Lbl_Titulo_Det->NominalPixelSize(), title - 5);
              });
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(DetailScreenTest, TheExitButtonRestoresACollapsedTitleBarOrEndsTheProgram)
{
    WhileOpen([&] { index()->followLink(kPrologueLink); },
              [&](TFrmDetalhe& s) {
                  // Both exit buttons, the screen's and the main window's, change their look
                  // together, because either may be the one in sight when the bar is gone.
                  s.Btn_ShowHide_Pnl_Ind->click();
                  EXPECT_EQ(w->Btn_Sair->property("look").toString(), QStringLiteral("btn_desce"));
                  EXPECT_EQ(s.Btn_Sair->property("look").toString(), QStringLiteral("btn_desce"));
                  // Disabled at once, while the bar takes a moment longer to disappear; so it
                  // takes no clicks in between.
                  EXPECT_FALSE(s.Pnl_Cab_Menu_Princ->isEnabled());
                  ASSERT_TRUE(WaitFor([&] { return !s.Pnl_Cab_Menu_Princ->isVisible(); }, 2000));

                  // The exit button brings the bar back instead of ending the program.
                  s.Btn_Sair->click();
                  // Still open: with the bar collapsed, the press is used up by restoring it.
                  EXPECT_TRUE(s.isVisible());
                  EXPECT_TRUE(s.Pnl_Cab_Menu_Princ->isVisible());
                  EXPECT_TRUE(s.Pnl_Cab_Menu_Princ->isEnabled());
                  EXPECT_EQ(s.Btn_Sair->property("look").toString(), QStringLiteral("btn_sair"));
                  EXPECT_EQ(w->Btn_Sair->property("look").toString(), QStringLiteral("btn_sair"));
              });
    EXPECT_TRUE(w->isVisible());

    // With the bar shown it ends the program: the screen closes and the window after it.
    AfterGuard();
    // The window takes its time from this clock, so five seconds pass at once between the two
    // presses of the exit button.
    clock.now = clock.now.addSecs(5);
    WhileOpen([&] { index()->followLink(kPrologueLink); },
              [&](TFrmDetalhe& s) { s.Btn_Sair->click(); });
    // Both ends are checked: the screen closes first, and the window follows a moment later, which
    // is why only the second is waited for.
    EXPECT_EQ(w->Navigator().fActiveForm, nullptr);
    EXPECT_TRUE(WaitFor([&] { return !w->isVisible(); }, 2000));
}

TEST_F(DetailScreenTest, AScreenWithAStoppedAtNumberGoesToTheReadingMarker)
{
    const QString page = QStringLiteral("<html><body>marcador</body></html>");
    // Asks for the scroll to the marker. The screen takes the request up once its page is in and
    // clears the flag, as checked below.
    w->st.v_pos_marca_leitura = true;
    WhileOpen(
        [&] {
            // The page is handed over ready made, so nothing is read from the book. The text 00012
            // is the number that turns up in the search box as 12.
            w->FormOpen(ScreenClass::TFrmDetalhe, page, QStringLiteral("G"), QString(),
                        QStringLiteral("00012"), QStringLiteral("G"), QStringLiteral("27"),
                        QString());
        },
        [&](TFrmDetalhe& s) {
            // The script follows the page after a delay, so it is waited for and not expected as
            // soon as the screen opens.
            ASSERT_TRUE(WaitFor(
                [&] {
                    return fake(s.WB_Cons)->scripts.contains(QStringLiteral("pos_marca_leitura()"));
                },
                3000));
            EXPECT_FALSE(w->st.v_pos_marca_leitura);
            // A marked reading's number is written in the search box without its zeros.
            EXPECT_EQ(s.Edt_Pesq->text(), QStringLiteral("Pesquisa de Leitura Marcada: 12"));
            // An ordinary screen registers itself both as the origin and as the detail screen.
            // Readings opened from it later find their way back through these two pointers.
            EXPECT_EQ(w->Navigator().fActiveForm_origem, &s);
            EXPECT_EQ(w->st.v_frm_Tp_origem, QStringLiteral("G"));
            EXPECT_EQ(w->Navigator().fActiveForm_det, &s);
        });
}

TEST_F(DetailScreenTest, ALargePageShowsOnceItHasLoadedWhole)
{
    // The letters alone reach the limit and the tags carry the page over it, whatever value the
    // constant has.
    const QString large = QStringLiteral("<html><body>") +
                          QString(TFrmDetalhe::kLaidOutWholeChars, QLatin1Char('x')) +
                          QStringLiteral("</body></html>");
    WhileOpen(
        [&] {
            w->FormOpen(ScreenClass::TFrmDetalhe, large, QStringLiteral("I"), QString(), QString(),
                        QStringLiteral("I"), QString(), QString());
        },
        [&](TFrmDetalhe& s) {
            FakeHtmlView* content = fake(s.WB_Cons);
            ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
            // The page is already in the view while the view itself is still hidden. Only the
            // report of a finished load brings it out.
            EXPECT_EQ(content->lastPage(), large);
            EXPECT_FALSE(content->visible);
            EXPECT_TRUE(s.Lbl_Carregando->isVisibleTo(&s));
            content->finishLoad();
            EXPECT_TRUE(content->visible);
            EXPECT_FALSE(s.Lbl_Carregando->isVisibleTo(&s));

            // Loaded behind the note, it stays hidden until the note is closed.
            content->followLink(kNoteLink);
            // Loaded while the note covers the page, so two reasons for hiding meet. The finished
            // load may remove only its own.
            s.LoadContent(large);
            content->finishLoad();
            EXPECT_FALSE(content->visible);
            s.SpBtn_Fechar->click();
            EXPECT_TRUE(content->visible);

            // A long list comes in parts, its first entries at once: nothing is hidden.
            QString list = QStringLiteral("<html><body><div id=\"id_div_pesq\">");
            // More than three times the limit, plus a margin of a million characters. Each entry
            // has 5000 letters and ends in the bar and line breaks that part one entry from the
            // next, which gives the page places where it can be divided.
            while (list.size() < 3 * TFrmDetalhe::kLaidOutWholeChars + 1'000'000)
                list += QStringLiteral("<p>%1</p><div style=\"background: #8b4513; width:100%; "
                                       "height: 3px;\"></div><br><br>")
                            .arg(QString(5000, QLatin1Char('y')));
            list += QStringLiteral("</div></body></html>");
            // Far longer than the page before, yet shown at once with no report of a load, so
            // length alone does not decide.
            s.LoadContent(list);
            EXPECT_TRUE(content->visible);
            EXPECT_FALSE(s.Lbl_Carregando->isVisibleTo(&s));
        });
}

TEST_F(DetailScreenTest, ScreensOfLaterVersionsAreRefusedWithANotice)
{
    // A screen type this version does not know.
    w->FormOpen(ScreenClass::TFrmDetalhe, QString(), QStringLiteral("AGENDA"),
                QStringLiteral("Agenda"), QString(), QString(), QString(), QString());
    // Compared as a whole list, so the refusal has to be told once and nothing else with it.
    EXPECT_EQ(notices(),
              QStringList(1, QStringLiteral("Esta tela ainda não está disponível nesta versão.")));
    EXPECT_EQ(w->Navigator().fActiveForm, nullptr);
    // The refusal comes before anything is marked as busy, or else gives it back; either way the
    // next screen can open.
    EXPECT_FALSE(w->st.v_exec_proc);
    EXPECT_TRUE(w->st.v_frm_Tp.isEmpty());
}

TEST_F(DetailScreenTest, ABookThatCannotBeOpenedIsToldInTheScreen)
{
    // Removed after the window has started, so the index is already there and only the entry
    // behind the link cannot be read.
    QFile::remove(book->dbPath());
    QString shown;
    WhileOpen([&] { index()->followLink(kEntryLink); },
              [&](TFrmDetalhe& s) {
                  WaitFor([&] { return !fake(s.WB_Cons)->pages.isEmpty(); }, 2000);
                  shown = fake(s.WB_Cons)->lastPage();
              });
    // The message is the whole page, without the usual frame around it. The screen opens all the
    // same and can be closed in the normal way.
    EXPECT_EQ(shown, QStringLiteral("Não foi possível conectar o banco de dados!"));
    EXPECT_TRUE(index()->enabled);
}

} // namespace

namespace
{

// Counts the rows that tie a paragraph to a subject. It serves for favorites and for reading
// marks, whose tables have the same two columns; as in Rows, only the table name is put into the
// text.
int Links(const QString& path, const char* table, int number, int subject)
{
    Database db;
    db.SetPath(path);
    db.Open();
    Query q(db);
    q.SetSql(
        QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE NUM_CODIGO = :n AND ASS_CODIGO = :a")
            .arg(QLatin1String(table)));
    q.Bind(QStringLiteral(":n"), number);
    q.Bind(QStringLiteral(":a"), subject);
    q.Open();
    const int n = static_cast<int>(q.FieldAsInteger(QStringLiteral("N")));
    q.Close();
    db.Close();
    return n;
}

// The rows of the open subject list as "description" or "description+" when ticked.
QStringList ListRows(TFrmDetalhe& s)
{
    // Keeps the order of the list, so one comparison checks the sorting, the names and the ticks
    // together.
    QStringList out;
    for (TFrameAssunto* row : s.SubjectRows())
        out << row->Lbl_Descricao->text() + (row->IsTicked() ? QStringLiteral("+") : QString());
    return out;
}

// Gives null when no row has that text. The tests use the result directly, so they ask only for
// subjects they have put into the book themselves.
TFrameAssunto* RowOf(TFrmDetalhe& s, const QString& description)
{
    for (TFrameAssunto* row : s.SubjectRows())
        if (row->Lbl_Descricao->text() == description)
            return row;
    return nullptr;
}

} // namespace

// Answers the next Yes/No question with `yes` and keeps its text.
class SubjectListTest : public DetailScreenTest
{
protected:
    // Like AnswerNextBox, this is called before the click that asks. It presses the button itself,
    // since the code that asked has to learn which of the two was chosen.
    void AnswerNextQuestion(bool yes)
    {
        QTimer::singleShot(0, [this, yes] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    // The text is kept before the button is pressed, while the box is still there.
                    boxes << box->text();
                    box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
                }
        });
    }
    QString LastQuestion() const { return boxes.isEmpty() ? QString() : boxes.last(); }
    // Notes and channels use the same overlay, so its being visible is not enough; the list inside
    // it must be showing too.
    bool ListShown(TFrmDetalhe& s) const
    {
        return s.Rct_Lst_Assunto_Base->isVisible() && s.Lst_Assunto->isVisible();
    }
};

TEST_F(SubjectListTest, WithoutSubjectsTheListSaysSoAndOffersDeleteOnlyForAFavorite)
{
    WhileOpen(
        [&] { index()->followLink(kPrologueLink); },
        [&](TFrmDetalhe& s) {
            FakeHtmlView* content = fake(s.WB_Cons);
            ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
            content->finishLoad();
            const int loads = content->pages.size();
            content->followLink(QStringLiteral("http://2.ifa/"));
            ASSERT_TRUE(ListShown(s));
            EXPECT_EQ(s.Lbl_Tit_Inclui_Fav->text(), QStringLiteral("Incluir Favorito"));
            EXPECT_EQ(s.Lbl_Tit_Lst_Ass->text(),
                      QStringLiteral("Selecione o(s) Assunto(s) para o Número 2"));
            // With no subjects there is still one row, which carries only the message. Its two
            // icons are hidden, so there is nothing to tick.
            ASSERT_EQ(s.SubjectRows().size(), 1);
            TFrameAssunto* only = s.SubjectRows().first();
            EXPECT_EQ(only->objectName(), QStringLiteral("Frame_Item_Lst_0"));
            EXPECT_EQ(only->Lbl_Descricao->text(), QStringLiteral("Nenhum Assunto cadastrado!"));
            EXPECT_FALSE(only->Image1->isVisible());
            EXPECT_FALSE(only->Image2->isVisible());
            // The panel with the delete button. Paragraph 2 is no favorite yet, so there would be
            // nothing to delete.
            EXPECT_FALSE(s.Rectangle3->isVisible());
            EXPECT_FALSE(fake(s.WB_Cons)->visible);
            EXPECT_FALSE(w->Btn_Sair->isVisibleTo(w.get()));
            EXPECT_EQ(s.Btn_Novo_Assunto->text(), QStringLiteral("Novo Assunto"));

            // "X" closes it, the rows go, the page comes back as it was (nothing changed in
            // the list) and with its paragraph in view.
            s.SpBtn_Fechar->click();
            EXPECT_FALSE(s.Rct_Lst_Assunto_Base->isVisible());
            EXPECT_TRUE(s.SubjectRows().isEmpty());
            // The list holds one further item for its buttons. Clearing the rows has to leave it
            // in place, or the next opening would come without them.
            EXPECT_EQ(s.Lst_Assunto->count(), 1); // the buttons stay
            EXPECT_TRUE(fake(s.WB_Cons)->visible);
            EXPECT_TRUE(w->Btn_Sair->isVisibleTo(w.get()));
            EXPECT_EQ(content->pages.size(), loads);
            EXPECT_EQ(LastScript(*content), ParagraphBackInViewScript(2));
            EXPECT_FALSE(s.Tmr_Posiciona_Num.isActive());
            // Marks the rows as gone, so the next opening makes them again from the database.
            EXPECT_FALSE(s.v_ListaAssunto_criada);

            // A favorite already: the delete button is offered.
            content->followLink(QStringLiteral("http://2.ifv/"));
            // The link of a paragraph that is a favorite already; it opens the same list with the
            // title for changing.
            content->followLink(QStringLiteral("http://2.rfa/"));
            ASSERT_TRUE(ListShown(s));
            EXPECT_EQ(s.Lbl_Tit_Inclui_Fav->text(), QStringLiteral("Alterar Favorito"));
            EXPECT_TRUE(s.Rectangle3->isVisible());
            EXPECT_EQ(s.Btn_Apagar->text(), QStringLiteral("Apagar de Favoritos"));

            // "Novo Assunto" opens the subject screen with its form ready; back here, the
            // button reads the list again and the subjects made there show.
            bool made = false;
            // Pressing "Novo Assunto" blocks until the subject screen closes, so the work on that
            // screen is done from this timer, which has to be running beforehand.
            QTimer poll;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* subjects = qobject_cast<TFrmAssuntoFav*>(w->Navigator().fActiveForm.data());
                // Skips the ticks before the screen is fully up. Its form shows a little later
                // than the screen, and typing earlier would find no fields ready.
                if (made || !subjects || !subjects->isVisible() || !subjects->FormShown())
                    return;
                // Set before the work starts, so that a tick coming in between cannot do it a
                // second time.
                made = true;
                poll.stop();
                EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("ASS"));
                // Entered in this order and expected the other way round below, which shows that
                // the list is sorted by name.
                for (const char* text : {"Oração", "Caridade"}) {
                    subjects->edt_desc->setText(QString::fromUtf8(text));
                    subjects->btn_salvar->click();
                    subjects->Btn_Novo->click();
                }
                subjects->Action_FechaOracao->trigger();
            });
            poll.start();
            s.Btn_Novo_Assunto->click();
            EXPECT_TRUE(made) << "no subject screen opened";
            // Closing the subject screen has to give back the kind of the screen below, or the
            // links there would be handled as those of another kind.
            EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("I"));
            EXPECT_EQ(w->Navigator().fActiveForm, &s);
            // The button changes its meaning after the return: the next press reads the list again
            // and does not open the subject screen.
            EXPECT_EQ(s.Btn_Novo_Assunto->text(), QStringLiteral("Atualiza Lista"));
            s.Btn_Novo_Assunto->click();
            ASSERT_TRUE(ListShown(s));
            EXPECT_EQ(ListRows(s),
                      (QStringList{QStringLiteral("Caridade"), QStringLiteral("Oração")}));
            EXPECT_EQ(s.Lbl_Tit_Inclui_Fav->text(), QStringLiteral("Alterar Favorito"));
            EXPECT_EQ(s.Btn_Novo_Assunto->text(), QStringLiteral("Novo Assunto"));
            // Row names are numbered on from one list to the next. The message rows of the two
            // lists before took 0 and 1, so the first row of this one is 2.
            EXPECT_EQ(s.SubjectRows().first()->objectName(), QStringLiteral("Frame_Item_Lst_2"));
            // Subjects made, none ticked: the page still shows what it showed.
            s.SpBtn_Fechar->click();
            EXPECT_EQ(content->pages.size(), loads);
        });
}

// A subject is the reader's own text: every label that shows it shows it as typed.
TEST_F(SubjectListTest, ASubjectWithMarkupInItsNameIsShownAsText)
{
    // Holds a pair of tags and a lone one with an attribute, so a label that reads its text as
    // markup would show neither as typed.
    const QString name = QStringLiteral("<b>x</b><img src=x>");
    ExecSql(book->dbPath(), QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, '") + name +
                                QStringLiteral("')"));
    WhileOpen([&] { index()->followLink(kPrologueLink); },
              [&](TFrmDetalhe& s) {
                  fake(s.WB_Cons)->followLink(QStringLiteral("http://3.ifa/"));
                  ASSERT_TRUE(ListShown(s));
                  int shown = 0;
                  // Goes through all labels of the screen and not just the known row, so a second
                  // place that shows the name is tested as well.
                  for (QLabel* l : s.findChildren<QLabel*>()) {
                      if (!l->text().contains(name))
                          continue;
                      ++shown;
                      // The format is set explicitly. Left to guess, a QLabel takes text with tags
                      // in it for rich text.
                      EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
                  }
                  // Without a hit the loop would check nothing and the test would still pass.
                  EXPECT_GT(shown, 0);
                  s.SpBtn_Fechar->click();
                  s.Btn_Voltar->click();
              });
}

TEST_F(SubjectListTest, ATickMakesTheFavoriteAndTheButtonsActOnItsSubjects)
{
    ExecSql(book->dbPath(),
            QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração'), (2, 'Caridade')"));
    WhileOpen(
        [&] { index()->followLink(kPrologueLink); },
        [&](TFrmDetalhe& s) {
            FakeHtmlView* content = fake(s.WB_Cons);
            ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
            content->finishLoad();
            // The page is never built again: its icons turn in place.
            const int loads = content->pages.size();
            content->followLink(QStringLiteral("http://3.ifa/"));
            ASSERT_TRUE(ListShown(s));
            // Paragraph 3 is no favorite at this point; the panel appears after the first tick has
            // made it one.
            EXPECT_FALSE(s.Rectangle3->isVisible());

            // One tap on a paragraph that is no favorite yet: favorite, link, row ticked, the
            // delete button offered, and the paragraph's icons say it is a favorite.
            RowOf(s, QStringLiteral("Oração"))->Image1->click();
            // One script turns the star and the subject icon together, so a single call is enough
            // for the new favorite.
            EXPECT_EQ(LastScript(*content), QStringLiteral("ajt_img_fsa(\"3\")"));
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_FAVORITOS", 3), 1);
            // The favorite has to exist along with its link; the line before checks the one and
            // this line the other.
            EXPECT_EQ(Links(book->dbPath(), "QLX_TB_FAV_ASSUNTO", 3, 1), 1);
            EXPECT_EQ(notices().last(),
                      QStringLiteral("Incluído Assunto \"Oração\" para o \"Número 3\""));
            EXPECT_EQ(ListRows(s),
                      (QStringList{QStringLiteral("Caridade"), QStringLiteral("Oração+")}));
            // The list stays open after a tick, so the delete button has to appear in it without a
            // new opening.
            EXPECT_TRUE(s.Rectangle3->isVisible());
            EXPECT_TRUE(s.Subjects().Verifica_SeTem_Assunto_Marcado());

            // A link removed elsewhere: the untick fails and the row stays ticked.
            ExecSql(book->dbPath(), QStringLiteral("DELETE FROM QLX_TB_FAV_ASSUNTO"));
            // Image2 is the icon of a ticked row. The delete finds no row to remove, and that
            // counts as an error and not as done.
            RowOf(s, QStringLiteral("Oração"))->Image2->click();
            EXPECT_EQ(notices().last(), QStringLiteral("Erro: Nenhum registro processado!"));
            // The row follows the database's answer and not the click, so a failed step leaves it
            // as it was.
            EXPECT_TRUE(RowOf(s, QStringLiteral("Oração"))->IsTicked());
            // A link that is there already: the database says so and nothing turns.
            ExecSql(book->dbPath(), QStringLiteral("INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (3, 2)"));
            RowOf(s, QStringLiteral("Caridade"))->Image1->click();
            // Only the start is compared; the rest is the database's own wording.
            EXPECT_TRUE(notices().last().startsWith(QLatin1String("Erro (Marca-In): ")));
            EXPECT_FALSE(RowOf(s, QStringLiteral("Caridade"))->IsTicked());
            // The favorite was there already: its icons turned once.
            EXPECT_EQ(content->scripts.count(QStringLiteral("ajt_img_fsa(\"3\")")), 1);
            s.SpBtn_Fechar->click();
            // Changes made in the list do not rebuild this page when it closes, since the icons
            // already show them.
            EXPECT_EQ(content->pages.size(), loads);

            // Opened again, the attached subject comes first and ticked.
            content->followLink(QStringLiteral("http://3.rfa/"));
            // Attached subjects come before the others, each group by name. The link of "Oração"
            // was deleted above, so only "Caridade" is ticked.
            EXPECT_EQ(ListRows(s),
                      (QStringList{QStringLiteral("Caridade+"), QStringLiteral("Oração")}));

            // "Sem Assunto" asks first when a subject is ticked; No keeps everything.
            AnswerNextQuestion(false);
            s.Btn_Sem_Assunto->click();
            EXPECT_EQ(LastQuestion(),
                      QStringLiteral("Apagar TODOS os Assuntos para o \"Número 3\"?"));
            // The row is still there after the answer No, and the list stays open for another
            // choice.
            EXPECT_EQ(Links(book->dbPath(), "QLX_TB_FAV_ASSUNTO", 3, 2), 1);
            EXPECT_TRUE(ListShown(s));
            AnswerNextQuestion(true);
            s.Btn_Sem_Assunto->click();
            EXPECT_EQ(Links(book->dbPath(), "QLX_TB_FAV_ASSUNTO", 3, 2), 0);
            // Only the links to subjects go; the favorite itself remains.
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_FAVORITOS", 3), 1);
            EXPECT_EQ(notices().last(),
                      QStringLiteral("Favorito no \"Número 3\" atualizado sem Assunto"));
            // The icons are set first and the page is shown at the paragraph after that, so the
            // order of the two scripts matters.
            EXPECT_EQ(content->scripts.mid(content->scripts.size() - 2),
                      (QStringList{QStringLiteral("ajt_img_fsa(\"3\")"),
                                   ParagraphBackInViewScript(3)}));
            EXPECT_FALSE(s.Rct_Lst_Assunto_Base->isVisible());
            EXPECT_EQ(content->pages.size(), loads);

            // The delete button removes the favorite after its question.
            content->followLink(QStringLiteral("http://3.rfa/"));
            AnswerNextQuestion(true);
            // The question is answered by the timer set just before, and the overlay closes by
            // itself once the favorite is gone.
            s.Btn_Apagar->click();
            EXPECT_EQ(LastQuestion(), QStringLiteral("Apagar o \"Número 3\"  dos \"Favoritos\"?"));
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_FAVORITOS", 3), 0);
            EXPECT_EQ(notices().last(), QStringLiteral("\"Número 3\" apagado  dos \"Favoritos\""));
            EXPECT_FALSE(s.Rct_Lst_Assunto_Base->isVisible());
            // A different script from the one for "Sem Assunto": the paragraph is no favorite any
            // more, so both of its icons go back.
            EXPECT_EQ(content->scripts.mid(content->scripts.size() - 2),
                      (QStringList{QStringLiteral("ajt_img_fvs(\"3\")"),
                                   ParagraphBackInViewScript(3)}));
            EXPECT_EQ(content->pages.size(), loads);
        });
}

TEST_F(SubjectListTest, ASubjectOnAParagraphWithoutMarkSetsTheMarkOfTheReading)
{
    ExecSql(book->dbPath(), QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração')"));
    const QString key = QStringLiteral("0000000000000000000000000000000000000000");
    WhileOpen(
        [&] { index()->followLink(kPrologueLink); },
        [&](TFrmDetalhe& s) {
            FakeHtmlView* content = fake(s.WB_Cons);
            ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
            content->finishLoad();
            const int loads = content->pages.size();
            // The mark's link for subjects: the letter, the 40 digits of the reading and the five
            // of the paragraph, as in the link that only sets a mark.
            content->followLink(QStringLiteral("http://i") + key + QStringLiteral("00002.ima/"));
            ASSERT_TRUE(ListShown(s));
            EXPECT_EQ(s.Lbl_Tit_Inclui_Fav->text(), QStringLiteral("Marcador de Leitura"));
            EXPECT_EQ(s.Btn_Apagar->text(), QStringLiteral("Apagar Marcador"));
            // The same list serves favorites and marks. This field tells the buttons which of the
            // two they act on.
            EXPECT_EQ(w->st.v_frm_Tp_det_ac_click, QStringLiteral("MCT"));
            s.SubjectRows().first()->Image1->click();
            // One tick stores two rows, the mark and its subject. The mark has to be there,
            // because a subject hangs on it.
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_MARCADOR_TEXTO", 2), 1);
            EXPECT_EQ(Links(book->dbPath(), "QLX_TB_MARCADOR_ASSUNTO", 2, 1), 1);
            EXPECT_EQ(
                notices().last(),
                QStringLiteral("Leitura Marcada para o \"Número 2\" com o Assunto \"Oração\""));
            EXPECT_EQ(LastScript(*content), QStringLiteral("ajt_img_msa(\"2\")"));
            s.SpBtn_Fechar->click();

            // The same on paragraph 3 moves the reading's mark there.
            content->followLink(QStringLiteral("http://i") + key + QStringLiteral("00003.ima/"));
            // The subject is not ticked here although paragraph 2 has it: ticks belong to the
            // paragraph, not to the reading.
            EXPECT_EQ(ListRows(s), QStringList{QStringLiteral("Oração")});
            s.SubjectRows().first()->Image1->click();
            // A reading keeps a single mark, so setting it on paragraph 3 takes it from paragraph
            // 2.
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_MARCADOR_TEXTO", 2), 0);
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_MARCADOR_TEXTO", 3), 1);
            // Paragraph 2 shows an unmarked paragraph's icons again, 3 the mark's.
            EXPECT_EQ(content->scripts.mid(content->scripts.size() - 2),
                      (QStringList{QStringLiteral("ajt_img_mts(\"2\")"),
                                   QStringLiteral("ajt_img_msa(\"3\")")}));

            // Sem Assunto keeps the mark and tells the page.
            AnswerNextQuestion(true);
            s.Btn_Sem_Assunto->click();
            // The mark stays and only its subject goes, just as with a favorite.
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_MARCADOR_TEXTO", 3), 1);
            EXPECT_EQ(Links(book->dbPath(), "QLX_TB_MARCADOR_ASSUNTO", 3, 1), 0);
            EXPECT_EQ(notices().last(),
                      QStringLiteral("Leitura Marcada no \"Número 3\" atualizada sem Assunto"));
            EXPECT_TRUE(content->scripts.contains(QStringLiteral("ajt_img_msa(\"3\")")));
            // All of these steps work on the page already loaded.
            EXPECT_EQ(content->pages.size(), loads);
        });
}

TEST_F(DetailScreenTest, WithoutADesktopServiceNoticesShowOnTheReadingScreen)
{
    // Without a notifier the window shows its notices itself, on the screen that is open.
    w->SetNotifier(nullptr);
    WhileOpen([&] { index()->followLink(kPrologueLink); },
              [&](TFrmDetalhe& s) {
                  fake(s.WB_Cons)->followLink(QStringLiteral("http://2.ifv/"));
                  // Looked for among the children of the reading screen. One placed on the main
                  // window would lie hidden behind the modal screen.
                  auto* overlay = s.findChild<NoticeOverlay*>();
                  ASSERT_NE(overlay, nullptr);
                  EXPECT_TRUE(overlay->isVisible());
                  // The demo book has subjects on, and the switches are read before any
                  // page opens: a favorite made without subjects says so.
                  EXPECT_EQ(overlay->text(),
                            QStringLiteral("\"Número 2\" incluído em Favoritos (sem assunto)"));
              });
}

namespace
{

// The paragraphs a favorites page lists, by the ids of their entries.
QList<int> ListedFavorites(const QString& page)
{
    QList<int> out;
    // The number at the end of each entry's id is the paragraph. The matches come in page order,
    // so the result shows the sorting too.
    static const QRegularExpression id(QStringLiteral("<div id=\"id_div_visivel_fav_(\\d+)\""));
    for (auto it = id.globalMatch(page); it.hasNext();)
        out << it.next().captured(1).toInt();
    return out;
}

} // namespace

TEST_F(DetailScreenTest, TheSearchButtonOpensTheTipsAndEnterSearches)
{
    WhileOpen(
        [&] { w->Btn_Pesq->click(); },
        [&](TFrmDetalhe& s) {
            FakeHtmlView* content = fake(s.WB_Cons);
            // The kind and the index letter are set together, since the search page's own links
            // depend on both.
            EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("PESQ"));
            EXPECT_EQ(w->st.v_ind, QStringLiteral("P"));
            ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
            // The stored page is written for the normal size, so the current size is applied
            // before the two are compared.
            EXPECT_EQ(content->lastPage(),
                      ApplyTextSize(w->st.v_inicio_pesq, w->st.v_tam_letra_web_str));
            EXPECT_TRUE(s.GPL_Pesq->isVisible());
            // The row for choosing a subject belongs to the lists of favorites and marks, not to
            // the search.
            EXPECT_FALSE(s.Row_Assunto->isVisible());

            // One character is not a search.
            const int loads = content->pages.size();
            // Three characters typed, but only one once the blanks around it are gone, and that is
            // what counts.
            s.Edt_Pesq->setText(QStringLiteral(" a "));
            AnswerNextBox();
            QTest::keyClick(s.Edt_Pesq, Qt::Key_Return);
            EXPECT_EQ(boxes,
                      QStringList{QStringLiteral("Digite pelo menos 2 caracteres para pesquisa!")});
            // The tips stay in place; a refused search loads no page.
            EXPECT_EQ(content->pages.size(), loads);

            // A pasted text longer than a search takes is cut to 200 characters.
            s.Edt_Pesq->clear();
            // Inserted as a paste would be. The box keeps the first 200 of the 32767 characters.
            s.Edt_Pesq->insert(QString(32767, u'%'));
            EXPECT_EQ(s.Edt_Pesq->text(), QString(200, u'%'));

            // Typing shows the clear button and drops the reading-mark label.
            s.Edt_Pesq->clear();
            w->st.v_numero_cont_leit_mrc = QStringLiteral("27");
            QTest::keyClicks(s.Edt_Pesq, QStringLiteral("Deus"));
            EXPECT_TRUE(s.Btn_Limpa_Pesq->isVisible());
            // The label for a marked reading no longer fits once the reader types a search of
            // their own.
            EXPECT_TRUE(w->st.v_numero_cont_leit_mrc.isEmpty());
            QTest::keyClick(s.Edt_Pesq, Qt::Key_Return);
            ASSERT_EQ(content->pages.size(), loads + 1);
            EXPECT_TRUE(content->lastPage().contains(QStringLiteral("(Resultados encontrados: ")));
            // The result is kept in the state as well as in the view, so that it can be put back
            // after an overlay or a failed load.
            EXPECT_EQ(content->lastPage(), w->st.v_html_det_ultima_cons);
            EXPECT_EQ(s.v_res_pesq, content->lastPage());
            // The words searched for take the place that holds an entry's address on other
            // screens.
            EXPECT_EQ(w->st.v_url_det_ultima_cons, QStringLiteral("Deus"));
            EXPECT_TRUE(w->st.v_pesq_realizada);

            s.Btn_Limpa_Pesq->click();
            EXPECT_TRUE(s.Edt_Pesq->text().isEmpty());
            EXPECT_FALSE(s.Btn_Limpa_Pesq->isVisible());
            // Emptying the box leaves the results where they are. In the list of favorites, an
            // emptied box brings back the whole list instead.
            EXPECT_EQ(content->pages.size(), loads + 1);
        });
}

TEST_F(DetailScreenTest, TheFavoritesListFiltersByTextAndSubject)
{
    // Paragraph 2 is a favorite without a subject and paragraph 3 one with "Oração", so each
    // choice of the filter gives a different list.
    ExecSql(book->dbPath(), QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração'); "
                                           "INSERT INTO QLX_TB_FAVORITOS VALUES (2), (3); "
                                           "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (3, 1)"));
    // The row with the filter shows only while subjects are switched on, so this is set before the
    // screen opens.
    w->st.v_hab_cad_assunto = QStringLiteral("1");
    WhileOpen([&] { w->Btn_Fav->click(); },
              [&](TFrmDetalhe& s) {
                  FakeHtmlView* content = fake(s.WB_Cons);
                  EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("FAV"));
                  ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
                  EXPECT_EQ(ListedFavorites(content->lastPage()), (QList<int>{2, 3}));
                  EXPECT_TRUE(s.Row_Assunto->isVisible());
                  QStringList entries;
                  // Two fixed entries come first, so the subjects begin at index 2.
                  for (int i = 0; i < s.Cmb_Assunto->count(); ++i)
                      entries << s.Cmb_Assunto->itemText(i);
                  EXPECT_EQ(entries,
                            (QStringList{QStringLiteral("Todos"), QStringLiteral("Sem Assunto"),
                                         QStringLiteral("Oração")}));
                  EXPECT_EQ(s.Cmb_Assunto->currentIndex(), 0);

                  // Choosing a subject lists only its favorites; "Sem Assunto" the others.
                  s.Cmb_Assunto->setCurrentIndex(2);
                  // Setting the index in code does not send activated, which Qt keeps for choices
                  // made by the user, so the test sends it.
                  Q_EMIT s.Cmb_Assunto->activated(2);
                  EXPECT_EQ(ListedFavorites(content->lastPage()), QList<int>{3});
                  s.Cmb_Assunto->setCurrentIndex(1);
                  Q_EMIT s.Cmb_Assunto->activated(1);
                  EXPECT_EQ(ListedFavorites(content->lastPage()), QList<int>{2});

                  // A text filters the list; emptying the box lists it whole again.
                  s.Cmb_Assunto->setCurrentIndex(0);
                  s.Edt_Pesq->setText(QStringLiteral("99"));
                  // No paragraph here matches 99, so the list is empty, but the filter text stays
                  // in the box.
                  QTest::keyClick(s.Edt_Pesq, Qt::Key_Return);
                  EXPECT_TRUE(ListedFavorites(content->lastPage()).isEmpty());
                  QTest::keyClick(s.Edt_Pesq, Qt::Key_End);
                  // After the key End, two presses delete both digits. The list comes back as soon
                  // as the box is empty, without the Return key.
                  QTest::keyClick(s.Edt_Pesq, Qt::Key_Backspace);
                  QTest::keyClick(s.Edt_Pesq, Qt::Key_Backspace);
                  EXPECT_EQ(ListedFavorites(content->lastPage()), (QList<int>{2, 3}));

                  // Removing a favorite from the list hides its entry.
                  content->followLink(QStringLiteral("http://2.rfv/"));
                  // The entry is hidden by a script; the page itself is not built again.
                  EXPECT_EQ(content->scripts.last(), QStringLiteral("ajt_div_visivel_fav(\"2\")"));
              });
}

// The favorites list shows its entries by subject: a subject list that changed something
// builds the list again, one that changed nothing leaves it as it is.
TEST_F(SubjectListTest, OnTheFavoritesListOnlyAChangedSubjectListBuildsThePageAgain)
{
    ExecSql(book->dbPath(), QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração'); "
                                           "INSERT INTO QLX_TB_FAVORITOS VALUES (2), (3); "
                                           "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (2, 1), (3, 1)"));
    // Without this there would be neither a filter nor a list of subjects on this screen.
    w->st.v_hab_cad_assunto = QStringLiteral("1");
    WhileOpen(
        [&] { w->Btn_Fav->click(); },
        [&](TFrmDetalhe& s) {
            FakeHtmlView* content = fake(s.WB_Cons);
            ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
            // The favorites of "Oração".
            ASSERT_EQ(s.Cmb_Assunto->itemText(2), QStringLiteral("Oração"));
            s.Cmb_Assunto->setCurrentIndex(2);
            // Sent by hand, since a change of the index made in code does not count as a choice.
            Q_EMIT s.Cmb_Assunto->activated(2);
            ASSERT_EQ(ListedFavorites(content->lastPage()), (QList<int>{2, 3}));
            content->finishLoad();
            // Both favorites have the subject, so the list is complete at this point, and further
            // loads are counted from here.
            const int loads = content->pages.size();

            content->followLink(QStringLiteral("http://3.rfa/"));
            ASSERT_TRUE(ListShown(s));
            s.SpBtn_Fechar->click();
            // Opened and closed without a tick, so only the scroll script may follow.
            EXPECT_EQ(content->pages.size(), loads);
            EXPECT_EQ(LastScript(*content), ParagraphBackInViewScript(3));

            // Paragraph 3 loses the subject: the list no longer shows it.
            content->followLink(QStringLiteral("http://3.rfa/"));
            // Image2 unticks the row. The paragraph still stays a favorite, just without this
            // subject.
            RowOf(s, QStringLiteral("Oração"))->Image2->click();
            EXPECT_EQ(Links(book->dbPath(), "QLX_TB_FAV_ASSUNTO", 3, 1), 0);
            // The page is left alone while the overlay covers it; the new list is built when the
            // overlay closes.
            EXPECT_EQ(content->pages.size(), loads);
            s.SpBtn_Fechar->click();
            ASSERT_EQ(content->pages.size(), loads + 1);
            EXPECT_EQ(ListedFavorites(content->lastPage()), QList<int>{2});
            EXPECT_EQ(s.Cmb_Assunto->currentText(), QStringLiteral("Oração"));

            // Removed from favorites through its list: gone from the page too.
            content->finishLoad();
            content->followLink(QStringLiteral("http://2.rfa/"));
            AnswerNextQuestion(true);
            s.Btn_Apagar->click();
            // The second load since the count was taken, one for each change that was made.
            ASSERT_EQ(content->pages.size(), loads + 2);
            EXPECT_TRUE(ListedFavorites(content->lastPage()).isEmpty());
        });
}

TEST_F(DetailScreenTest, AFilterWithoutSubjectsSaysSoAndTheButtonsWaitForEachOther)
{
    // Subjects are switched on, but the book holds none, so the filter has nothing to offer.
    w->st.v_hab_cad_assunto = QStringLiteral("1");
    WhileOpen([&] { w->Btn_Marc_Texto->click(); },
              [&](TFrmDetalhe& s) {
                  EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("MCT"));
                  EXPECT_EQ(s.Lbl_Titulo_Det->text(), QStringLiteral("Leituras Marcadas"));
                  notifier.shown.clear();
                  // Called directly, as a click on the box would do. With nothing to choose, the
                  // notice comes up instead.
                  s.Cmb_Assunto->showPopup();
                  EXPECT_EQ(notices(),
                            QStringList{QStringLiteral(
                                "Filtro por Assunto indisponível; Não tem Assunto cadastrado!")});
                  // The main window's buttons are not taken while a screen is open.
                  w->Btn_Fav->click();
                  // A second screen would have changed the kind to FAV.
                  EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("MCT"));
              });
}

TEST_F(DetailScreenTest, AMarkedSearchContinuesInTheSearchDetailScreenAndReturnsToTheList)
{
    // Paragraph 2 marked in a search for "DEUS".
    ExecSql(book->dbPath(),
            QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (2, 'DEUS', 'P')"));
    // Reading marks are switched on before the list opens, so that its links for reading on are
    // there.
    w->st.v_hab_marca_texto = QStringLiteral("1");
    WhileOpen(
        [&] { w->Btn_Marc_Texto->click(); },
        [&](TFrmDetalhe& list) {
            FakeHtmlView* listView = fake(list.WB_Cons);
            ASSERT_TRUE(WaitFor([&] { return !listView->pages.isEmpty(); }, 2000));
            // Takes the first link for reading on. The pattern also allows characters after the
            // ending, up to the closing quote.
            const QRegularExpressionMatch clm =
                QRegularExpression(QStringLiteral("href=\"([^\"]*\\.clm[^\"]*)\""))
                    .match(listView->lastPage());
            ASSERT_TRUE(clm.hasMatch());

            const bool opened = WhileNested<TFrmDetalhe_Pesq>(
                [&] { listView->followLink(clm.captured(1) + QLatin1Char('/')); },
                [&](TFrmDetalhe_Pesq& search) {
                    FakeHtmlView* content = fake(search.WB_Cons);
                    // The screen for reading on in a search takes over the kind of the search
                    // itself.
                    EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("PESQ"));
                    EXPECT_EQ(search.Lbl_Titulo_Det->text(),
                              QStringLiteral("Pesquisa de Leitura Marcada"));
                    // The words come from the mark, so the search can be run again just as it was.
                    EXPECT_EQ(search.Edt_Pesq->text(), QStringLiteral("DEUS"));
                    ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
                    // This screen keeps its page in a field of its own. The list below still needs
                    // the general one when the reader comes back.
                    EXPECT_EQ(content->lastPage(), w->st.v_html_det_pesq_ultima_cons);
                    EXPECT_TRUE(
                        content->lastPage().contains(QStringLiteral("Resultados encontrados")));

                    // Its mark goes through the search's own link, and the search runs again.
                    const QRegularExpressionMatch rmt =
                        QRegularExpression(QStringLiteral("id=\"2_link_rmt\"><a href=\"([^\"]*)\""))
                            .match(content->lastPage());
                    if (!rmt.hasMatch()) {
                        const qsizetype at = content->lastPage().indexOf(QStringLiteral("2_link_"));
                        ADD_FAILURE() << content->lastPage().mid(at - 200, 600).toStdString();
                        search.Btn_Voltar->click();
                        return;
                    }
                    const int loads = content->pages.size();
                    // The slash is added as the engine would report it.
                    content->followLink(rmt.captured(1) + QLatin1Char('/'));
                    EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_MARCADOR_TEXTO", 2), 0);
                    EXPECT_EQ(notices().last(),
                              QStringLiteral("Apagada \"Leitura Marcada no Número 2\""));
                    // The search does not run again at once but through a timer, so the new page
                    // is waited for below.
                    EXPECT_TRUE(search.Tmr_Atual_WB_Cons.isActive());
                    EXPECT_TRUE(WaitFor([&] { return content->pages.size() > loads; }, 2000));
                    // One character is a search here.
                    search.Edt_Pesq->setText(QStringLiteral("x"));
                    QTest::keyClick(search.Edt_Pesq, Qt::Key_Return);
                    // No box asks for two characters, unlike on the ordinary search screen.
                    EXPECT_TRUE(boxes.isEmpty());
                    search.Btn_Voltar->click();
                });
            EXPECT_TRUE(opened) << "no search detail screen opened";
            // Back on the list, which is built again.
            EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("MCT"));
            EXPECT_EQ(w->Navigator().fActiveForm, &list);
            // The way back leads to the list and not to the index, so the index's guard is not
            // raised.
            EXPECT_EQ(w->st.v_Volta_Pra_Princ, QStringLiteral("OK"));
            EXPECT_EQ(listView->lastPage(), w->st.v_html_det_ultima_cons);
            // The only mark was deleted in the search, so no link for reading on may be left in
            // the rebuilt list.
            EXPECT_FALSE(listView->lastPage().contains(QStringLiteral(".clm")));
        });
}

// The engine reports a link's accented letters percent-encoded; the search detail screen reads
// them back, so a mark made there keeps the search's own text.
TEST_F(DetailScreenTest, AMarkInTheSearchDetailScreenKeepsAnAccentedSearchText)
{
    // Mixed case and two accented letters, so a change of either would show in the stored text.
    const QString text = QString::fromUtf8("CORAçãO");
    ExecSql(book->dbPath(), QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (2336, '") +
                                text + QStringLiteral("', 'P')"));
    w->st.v_hab_marca_texto = QStringLiteral("1");
    WhileOpen([&] { w->Btn_Marc_Texto->click(); },
              [&](TFrmDetalhe& list) {
                  FakeHtmlView* listView = fake(list.WB_Cons);
                  ASSERT_TRUE(WaitFor([&] { return !listView->pages.isEmpty(); }, 2000));
                  const QRegularExpressionMatch clm =
                      QRegularExpression(QStringLiteral("href=\"([^\"]*\\.clm)\""))
                          .match(listView->lastPage());
                  ASSERT_TRUE(clm.hasMatch());
                  // Turns the link from the page into the form the engine reports. The result may
                  // be empty, so it is checked before use.
                  const auto clmReported = serialisedAddress(clm.captured(1));
                  ASSERT_TRUE(clmReported);
                  const bool opened = WhileNested<TFrmDetalhe_Pesq>(
                      [&] { listView->followLink(*clmReported); },
                      [&](TFrmDetalhe_Pesq& search) {
                          FakeHtmlView* content = fake(search.WB_Cons);
                          ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
                          const QRegularExpressionMatch imt =
                              QRegularExpression(
                                  QStringLiteral("id=\"27_link_imt\"><a href=\"([^\"]*)\""))
                                  .match(content->lastPage());
                          if (!imt.hasMatch()) {
                              ADD_FAILURE() << "no mark link for 27";
                              search.Btn_Voltar->click();
                              return;
                          }
                          const auto reported = serialisedAddress(imt.captured(1));
                          ASSERT_TRUE(reported);
                          // %C3%A7 is the letter ç in UTF-8. The check makes sure that the link
                          // really arrives encoded and the test does not pass by chance.
                          EXPECT_TRUE(reported->contains(QStringLiteral("%C3%A7")))
                              << reported->toStdString();
                          content->followLink(*reported);
                          // The stored text has to be the decoded one, as a mark kept with percent
                          // signs would search for something else later.
                          EXPECT_EQ(MarkTexts(book->dbPath(), 27), QStringList{text});
                          // The new mark replaced the search's old one.
                          EXPECT_TRUE(MarkTexts(book->dbPath(), 2336).isEmpty());
                          search.Btn_Voltar->click();
                      });
                  EXPECT_TRUE(opened) << "no search detail screen opened";
              });
}

// ---------------------------------------------------------------------------------------------
// Reading on: continued and integral readings

// The kind letters a paragraph's marks are stored under, sorted.
QString MarkKinds(const QString& path, int number)
{
    Database db;
    db.SetPath(path);
    db.Open();
    Query q(db);
    q.SetSql(QStringLiteral("SELECT GROUP_CONCAT(MCT_IND, '') AS K FROM (SELECT MCT_IND FROM "
                            "QLX_TB_MARCADOR_TEXTO WHERE NUM_CODIGO = :n ORDER BY MCT_IND)"));
    q.Bind(QStringLiteral(":n"), number);
    q.Open();
    const QString kinds = q.FieldAsString(QStringLiteral("K"));
    q.Close();
    db.Close();
    return kinds;
}

// The prologue's key: chapter (0,0,0), paragraphs 1, 2 and 3.
const QString kPrologueKey(40, QLatin1Char('0'));

// For chains of screens: a list or an entry, a continued reading over it and an integral reading
// over that. On closing, each screen has to give back the state of the one below.
class ReadingChainTest : public DetailScreenTest
{
protected:
    // The first link of `code` on a page, as the page writes it.
    static QString LinkOn(const QString& page, const QString& code, const QString& start = {})
    {
        // The start is escaped because it is taken literally, while the code goes in as it is and
        // has to be plain letters. The slash the engine would add is put on; an empty result means
        // that the page has no such link.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("href=\"(http://") +
                               QRegularExpression::escape(start) + QStringLiteral("[^\"]*\\.") +
                               code + QStringLiteral(")\""))
                .match(page);
        return m.hasMatch() ? m.captured(1) + QLatin1Char('/') : QString();
    }

    bool GuardsBack()
    {
        // Two guards can be pending after a chain, one for the detail screen and one for the
        // continued reading. Links are taken again only when both are back.
        return WaitFor(
            [&] {
                return w->st.v_Volta_Pra_Det == QLatin1String("OK") &&
                       w->st.v_Volta_Pra_Cont_Leit_Mrc == QLatin1String("OK");
            },
            5000);
    }
};

TEST_F(ReadingChainTest, AMarkedReadingIsReadOnMovedAndReadIntegrallyAndTheListFollows)
{
    // Paragraph 2 of the prologue marked from the brief index.
    ExecSql(book->dbPath(),
            QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (2, '%1', 'I')")
                .arg(kPrologueKey + QStringLiteral("00002")));
    w->st.v_hab_marca_texto = QStringLiteral("1");
    WhileOpen(
        [&] { w->Btn_Marc_Texto->click(); },
        [&](TFrmDetalhe& list) {
            FakeHtmlView* listView = fake(list.WB_Cons);
            ASSERT_TRUE(WaitFor([&] { return !listView->pages.isEmpty(); }, 2000));
            // The link as the list writes it, so the test also covers how the address is put
            // together and not only how it is read.
            const QString clm = LinkOn(listView->lastPage(), QStringLiteral("clm"));
            ASSERT_FALSE(clm.isEmpty());

            const bool opened = WhileNested<TFrmDetalhe_Cont_Leit_MTC>(
                [&] { listView->followLink(clm); },
                [&](TFrmDetalhe_Cont_Leit_MTC& c) {
                    // The continued reading has a kind of its own, and the window keeps a separate
                    // pointer to it beside the active form.
                    EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("CLM"));
                    EXPECT_EQ(w->Navigator().fActiveForm_cont_leit, &c);
                    EXPECT_TRUE(c.Lbl_Titulo_Det->text().isEmpty());
                    EXPECT_FALSE(c.GPL_Pesq->isVisibleTo(&c));
                    EXPECT_TRUE(c.GPL_Tam_Letra->isVisibleTo(&c));
                    // Pending as long as the reading is open, so a second one cannot be opened
                    // over it.
                    EXPECT_EQ(w->st.v_Volta_Pra_Cont_Leit_Mrc, QStringLiteral("PEND"));
                    FakeHtmlView* content = fake(c.WB_Cons);
                    ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
                    // Kept apart from the list's page, which has to survive below.
                    EXPECT_EQ(content->lastPage(), w->st.v_html_det_cont_leit_ultima_cons);
                    EXPECT_TRUE(content->lastPage().contains(QStringLiteral("<b>Parei aqui:</b>")));

                    // The scroll to the marker waits for the page, however long it takes.
                    ASSERT_TRUE(WaitFor([&] { return !c.Tmr_Entrada.isActive(); }, 3000));
                    // The entry timer has run out, but the page is not reported as loaded yet, so
                    // the script would find no marker to go to.
                    EXPECT_FALSE(content->scripts.contains(QStringLiteral("pos_marca_leitura()")));
                    content->finishLoad();
                    EXPECT_TRUE(content->scripts.contains(QStringLiteral("pos_marca_leitura()")));
                    // After the marker the page goes to the paragraph itself, a moment later.
                    EXPECT_TRUE(WaitFor(
                        [&] {
                            return content->scripts.contains(QStringLiteral("pos_id_num(\"2\")"));
                        },
                        2000));

                    // Here a continue link does nothing.
                    const int loads = content->pages.size();
                    const int said = notices().size();
                    content->followLink(clm);
                    EXPECT_EQ(content->pages.size(), loads);
                    // No notice either: the link is dropped quietly, not refused as a bad address.
                    EXPECT_EQ(notices().size(), said);
                    EXPECT_EQ(w->Navigator().fActiveForm, &c);

                    // The mark moves to paragraph 3, under the kind its link carries; paragraph 2
                    // shows the icons of an unmarked paragraph again.
                    content->followLink(QStringLiteral("http://I") + kPrologueKey +
                                        QStringLiteral("00003.imt/"));
                    EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_MARCADOR_TEXTO", 2), 0);
                    // The link began with a capital I, and that letter is what gets stored.
                    EXPECT_EQ(MarkKinds(book->dbPath(), 3), QStringLiteral("I"));
                    EXPECT_EQ(content->scripts.mid(content->scripts.size() - 2),
                              (QStringList{QStringLiteral("ajt_img_mts(\"2\")"),
                                           QStringLiteral("ajt_img_mct(\"3\")")}));

                    // The chapter read integrally from here, and back to this reading.
                    const QString ind = w->st.v_ind;
                    // A third screen over the first two. The inner call returns only when the
                    // integral reading has closed.
                    const bool integral = WhileNested<TFrmDetalhe_Leit_Int>(
                        [&] {
                            content->followLink(QStringLiteral("http://T00003http://") +
                                                kPrologueKey + QStringLiteral(".lti/"));
                        },
                        [&](TFrmDetalhe_Leit_Int& i) {
                            // The index letter changes while the chapter is open, so it was kept
                            // before to compare it afterwards.
                            EXPECT_EQ(w->st.v_ind, QStringLiteral("T"));
                            FakeHtmlView* chapter = fake(i.WB_Cons);
                            ASSERT_TRUE(WaitFor([&] { return !chapter->pages.isEmpty(); }, 2000));
                            EXPECT_TRUE(chapter->lastPage().contains(
                                QStringLiteral("<b>Continuar daqui:</b>")));
                            // A mark set here is of kind "S" and resets no other paragraph.
                            const int scripts = chapter->scripts.size();
                            chapter->followLink(QStringLiteral("http://T") + kPrologueKey +
                                                QStringLiteral("00001.imt/"));
                            EXPECT_EQ(MarkKinds(book->dbPath(), 1), QStringLiteral("S"));
                            EXPECT_TRUE(notices().last().startsWith(
                                QStringLiteral("Leitura Marcada para \"Índice  no Número 1\"")))
                                << notices().last().toStdString();
                            // Exactly one script. The mark of paragraph 3 did go from the
                            // database, but this page is not told to turn its icon back.
                            EXPECT_EQ(chapter->scripts.mid(scripts),
                                      QStringList{QStringLiteral("ajt_img_mct(\"1\")")});
                        });
                    EXPECT_TRUE(integral) << "no integral reading opened";
                    // Back on this reading, rebuilt, with the index kind it had.
                    EXPECT_EQ(w->Navigator().fActiveForm, &c);
                    EXPECT_EQ(w->st.v_ind, ind);
                    // The page below was built again on the way back, so it shows the mark as it
                    // was changed in the chapter.
                    EXPECT_GT(content->pages.size(), loads);
                    EXPECT_EQ(content->lastPage(), w->st.v_html_det_cont_leit_ultima_cons);
                    // The flag for a chain under way has to be cleared, or the next screen to
                    // close would take itself for part of it.
                    EXPECT_FALSE(w->st.v_exec_cont_leit);
                });
            EXPECT_TRUE(opened) << "no continued reading opened";

            // The list shows the reading's mark as it is now: the one set last, in the chapter,
            // which took the place of the moved one (a reading has one mark).
            EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("MCT"));
            EXPECT_EQ(w->Navigator().fActiveForm, &list);
            EXPECT_EQ(listView->lastPage(), w->st.v_html_det_ultima_cons);
            // Paragraph 2 lost the mark to 3, and 3 lost it to 1; only the last one set remains.
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_MARCADOR_TEXTO", 3), 0);
            const QString moved = LinkOn(listView->lastPage(), QStringLiteral("clm"));
            // The letter S is the kind stored in the chapter, followed by paragraph 1 in five
            // digits.
            EXPECT_TRUE(moved.startsWith(QStringLiteral("http://S00001"))) << moved.toStdString();

            // A mark set in a chapter is continued like any other, once the list takes links again.
            ASSERT_TRUE(GuardsBack());
            EXPECT_TRUE(WhileNested<TFrmDetalhe_Cont_Leit_MTC>(
                [&] { listView->followLink(moved); },
                [&](TFrmDetalhe_Cont_Leit_MTC&) {
                    EXPECT_TRUE(w->st.v_html_det_cont_leit_ultima_cons.contains(
                        QStringLiteral("<b>Parei aqui:</b>")));
                }));
        });
    // Waited for after the list has closed, so the flag below is read in its final state.
    EXPECT_TRUE(GuardsBack());
    EXPECT_FALSE(w->st.v_exec_cont_leit);
}

TEST_F(ReadingChainTest, AnAnalyticEntryReadIntegrallyIsRebuiltWithItsLastReadAndWaitsForTheGuard)
{
    // Theme 1, subtheme 2: paragraphs 2 (in the prologue) and 1212.
    w->st.v_ind = QStringLiteral("A");
    WhileOpen(
        [&] {
            // Builds and opens the analytic entry directly, with the key of theme 1 and subtheme
            // 2, since the window shows the brief index at this point.
            fidario::Consulta_Indice(w->Pages(), QStringLiteral("0000100002"),
                                     ScreenClass::TFrmDetalhe, QStringLiteral("A"), QString(),
                                     QString(), false, false, QString());
        },
        [&](TFrmDetalhe& d) {
            FakeHtmlView* content = fake(d.WB_Cons);
            ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
            // Asks for the link that starts at paragraph 2, as the page carries one for its other
            // paragraph too.
            const QString lti =
                LinkOn(content->lastPage(), QStringLiteral("lti"), QStringLiteral("T00002"));
            ASSERT_FALSE(lti.isEmpty());

            const bool opened = WhileNested<TFrmDetalhe_Leit_Int>(
                [&] { content->followLink(lti); },
                [&](TFrmDetalhe_Leit_Int& i) {
                    EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("T"));
                    // Stays set while the chapter is open and tells the way back that the entry
                    // below has to be rebuilt.
                    EXPECT_TRUE(w->st.v_exec_cont_leit);
                    FakeHtmlView* chapter = fake(i.WB_Cons);
                    ASSERT_TRUE(WaitFor([&] { return !chapter->pages.isEmpty(); }, 2000));
                    // The whole chapter, the paragraph marked to read on from.
                    for (const char* n : {"id_num1\"", "id_num2\"", "id_num3\""})
                        EXPECT_TRUE(chapter->lastPage().contains(QLatin1String(n))) << n;
                    EXPECT_TRUE(
                        chapter->lastPage().contains(QStringLiteral("<b>Continuar daqui:</b>")));
                    // The scroll to the marker waits for this report, as it does in a continued
                    // reading.
                    chapter->finishLoad();
                    EXPECT_TRUE(WaitFor(
                        [&] {
                            return chapter->scripts.contains(QStringLiteral("pos_marca_leitura()"));
                        },
                        3000));
                    // Neither reading link opens anything here.
                    const int said = notices().size();
                    // The reader is in a chapter already; neither link may open a further screen
                    // on top.
                    chapter->followLink(lti);
                    chapter->followLink(QStringLiteral("http://I00002http://") + kPrologueKey +
                                        QStringLiteral("00002.clm/"));
                    EXPECT_EQ(w->Navigator().fActiveForm, &i);
                    // Unlike a bad address, these links are ignored without a word.
                    EXPECT_EQ(notices().size(), said);
                    // A larger text here is kept for the page behind as well.
                    auto* larger = i.findChild<QPushButton*>(QStringLiteral("Button6"));
                    ASSERT_NE(larger, nullptr);
                    larger->click();
                    // The page behind is still held as text, so its size is changed there.
                    // Otherwise the reader would return to the old size.
                    EXPECT_TRUE(w->st.v_html_det_ultima_cons.contains(
                        QStringLiteral("<div id=\"id_div_pesq\" style=\"font-size: ") +
                        w->st.v_tam_letra_web_str + QStringLiteral("em;")))
                        << qPrintable(w->st.v_tam_letra_web_str);
                    i.Btn_Voltar->click();
                });
            EXPECT_TRUE(opened) << "no integral reading opened";

            // The analytic page again, with "Último lido:" on the paragraph.
            EXPECT_EQ(w->st.v_ind, QStringLiteral("A"));
            // The screen is the same object as before the chapter; only its page is new.
            EXPECT_EQ(w->Navigator().fActiveForm, &d);
            EXPECT_FALSE(w->st.v_exec_cont_leit);
            EXPECT_EQ(content->lastPage(), w->st.v_html_det_ultima_cons);
            EXPECT_TRUE(content->lastPage().contains(QStringLiteral("<b>Último lido:</b>")));
            // Paragraph 1212 lies outside the chapter just read, so finding it shows that the
            // whole entry was rebuilt.
            EXPECT_TRUE(content->lastPage().contains(QStringLiteral("id_num1212\"")));
            // Until the guard is back the screen takes no link.
            EXPECT_EQ(w->st.v_Volta_Pra_Det, QStringLiteral("PEND"));
            content->followLink(QStringLiteral("http://2.ifv/"));
            // Dropped for good and not held back: after the guard has gone, the same link has to
            // be followed again to act.
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_FAVORITOS", 2), 0);
            ASSERT_TRUE(GuardsBack());
            content->followLink(QStringLiteral("http://2.ifv/"));
            EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_FAVORITOS", 2), 1);
        });
}

TEST_F(ReadingChainTest, ReadingLinksThatNameNoReadingAreToldAndLeaveNothingPending)
{
    // A valid ending. The cases built on it are wrong only in the part before it.
    const QString clmTail = kPrologueKey + QStringLiteral("00002.clm/");
    struct Case {
        const char* what;
        QString link;
    };
    // Each case spoils one part of an otherwise usual address: the letter, the length of a key or
    // its digits.
    const Case cases[] = {
        {"continue, unknown kind letter", QStringLiteral("http://X00002http://") + clmTail},
        {"continue, mark key too short",
         QStringLiteral("http://I00002http://0000000000000000000000000000000.clm/")},
        {"continue, number not a number", QStringLiteral("http://I0000Xhttp://") + clmTail},
        {"integral, chapter key too short", QStringLiteral("http://T00002http://00000.lti/")},
        {"integral, chapter key not digits", QStringLiteral("http://T00002http://") +
                                                 QString(40, QLatin1Char('x')) +
                                                 QStringLiteral(".lti/")},
    };
    WhileOpen(
        [&] { index()->followLink(kPrologueLink); },
        [&](TFrmDetalhe& s) {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.what);
                // Cleared each time, so each bad link has to give exactly one notice.
                notifier.shown.clear();
                fake(s.WB_Cons)->followLink(c.link);
                EXPECT_EQ(notices(),
                          QStringList{QStringLiteral("Não foi possível abrir esta leitura: "
                                                     "o endereço da leitura é inválido.")});
                EXPECT_EQ(w->Navigator().fActiveForm, &s);
                EXPECT_TRUE(fake(s.WB_Cons)->enabled);
                EXPECT_FALSE(w->st.v_exec_cont_leit);
                // The guards are raised only for a reading that really opens. Raised for a refused
                // link, they would lock the screen with nothing to lift them again.
                EXPECT_EQ(w->st.v_Volta_Pra_Det, QStringLiteral("OK"));
                EXPECT_EQ(w->st.v_Volta_Pra_Cont_Leit_Mrc, QStringLiteral("OK"));
            }

            // A mark left from an older book, on a paragraph this one lacks: the reading opens
            // on its place without a marker, and closes back.
            const bool opened = WhileNested<TFrmDetalhe_Cont_Leit_MTC>(
                [&] {
                    fake(s.WB_Cons)->followLink(QStringLiteral("http://I09999http://") +
                                                kPrologueKey + QStringLiteral("09999.clm/"));
                },
                [&](TFrmDetalhe_Cont_Leit_MTC& c) {
                    FakeHtmlView* content = fake(c.WB_Cons);
                    ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
                    // Without the paragraph there is no place for the marker, but the chapter
                    // named by the key is still shown, as paragraph 2 proves below.
                    EXPECT_FALSE(content->lastPage().contains(QStringLiteral("Parei aqui:")));
                    EXPECT_TRUE(content->lastPage().contains(QStringLiteral("id_num2\"")));
                });
            EXPECT_TRUE(opened);
            EXPECT_EQ(w->Navigator().fActiveForm, &s);
            // Followed again before the guard is back, the reading is built but not opened.
            w->st.v_html_det_cont_leit_ultima_cons.clear();
            // The field was emptied just before, so text in it afterwards can only come from this
            // link. The helper returns false because no screen opens.
            EXPECT_FALSE(WhileNested<TFrmDetalhe_Cont_Leit_MTC>(
                [&] {
                    fake(s.WB_Cons)->followLink(QStringLiteral("http://I00002http://") + clmTail);
                },
                [](TFrmDetalhe_Cont_Leit_MTC&) {}));
            EXPECT_TRUE(
                w->st.v_html_det_cont_leit_ultima_cons.contains(QStringLiteral("Parei aqui:")));
            // Leaves the guards as they were found, so that closing the screen is not tangled with
            // them.
            EXPECT_TRUE(GuardsBack());
        });
}

TEST_F(ReadingChainTest, AReadingScreenClosedWithAnIntegralReadingUnderWayEndsTheChain)
{
    // These four fields play a chain that is still under way, without opening its screens. The
    // letter A in the second is the index kind to return to.
    w->st.v_exec_cont_leit = true;
    w->st.v_fecha_frm_atual_cont_leit = QStringLiteral("A");
    w->st.v_url_cont_leit = kPrologueKey;
    w->st.v_ind_cont_leit = QStringLiteral("T");
    // Nothing is done on the screen; closing it is what sets off the clean-up.
    WhileOpen([&] { index()->followLink(kPrologueLink); }, [](TFrmDetalhe&) {});
    // The clean-up runs from a timer, so it is under way here but not done yet.
    EXPECT_TRUE(w->Timer_Fim_Cont_Leit.isActive());
    ASSERT_TRUE(WaitFor([&] { return !w->Timer_Fim_Cont_Leit.isActive(); }, 2000));
    EXPECT_FALSE(w->st.v_exec_cont_leit);
    EXPECT_TRUE(w->st.v_url_cont_leit.isEmpty());
    EXPECT_TRUE(w->st.v_ind_cont_leit.isEmpty());
    // The letter kept for closing has become the index kind again, and its own field is empty
    // afterwards.
    EXPECT_EQ(w->st.v_ind, QStringLiteral("A"));
    EXPECT_TRUE(w->st.v_fecha_frm_atual_cont_leit.isEmpty());
    // The main window shows its index again.
    EXPECT_TRUE(w->Pnl_WB->isVisible());
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

// ---------------------------------------------------------------------------------------------
// The keyboard and the return guards

namespace
{

const QString kIntegralLink =
    QStringLiteral("http://T00002http://0000000000000000000000000000000000000000.lti/");

} // namespace

TEST_F(DetailScreenTest, AReturnGuardDropsOnlyTheClosingClickAndCarriesOutWhatCameMeanwhile)
{
    WhileOpen([&] { index()->followLink(kPrologueLink); },
              [&](TFrmDetalhe& s) {
                  FakeHtmlView* content = fake(s.WB_Cons);
                  ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
                  // Plays the page's answer to a script: the paragraph in view is 3, and it is a
                  // favorite already.
                  content->answer = [](const QString&) {
                      return QVariant(QStringList{QStringLiteral("already"), QStringLiteral("3")});
                  };
                  // Started at the close, since the guard and the dropping of clicks are both
                  // measured from that moment.
                  QElapsedTimer sinceClose;
                  const bool integral = WhileNested<TFrmDetalhe_Leit_Int>(
                      [&] { content->followLink(kIntegralLink); },
                      [&](TFrmDetalhe_Leit_Int& i) {
                          i.Btn_Voltar->click();
                          sinceClose.start();
                      });
                  ASSERT_TRUE(integral) << "no integral reading opened";
                  ASSERT_EQ(w->Navigator().fActiveForm, &s);
                  // Without the guard up, the checks below would say nothing, so the test stops
                  // here.
                  ASSERT_TRUE(w->Navigator().GuardUp());

                  // The click that closed it lands on this view: dropped.
                  content->followLink(QStringLiteral("http://2.ifv/"));
                  EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_FAVORITOS", 2), 0);
                  // A key meanwhile waits for the guard, then acts.
                  QTest::keyClick(s.Btn_Voltar, Qt::Key_D, Qt::ControlModifier);
                  // No question to the page yet: the key has been taken but not carried out.
                  EXPECT_FALSE(content->calls.contains(QStringLiteral("evaluate")));
                  // One and not two: the key is held, while the link before it was dropped.
                  EXPECT_EQ(w->Navigator().HeldCount(), 1);
                  // The question to the page is the first visible sign that the held key has been
                  // carried out.
                  ASSERT_TRUE(WaitFor([&] { return content->calls.contains("evaluate"); }, 3000));
                  EXPECT_FALSE(w->Navigator().GuardUp());
                  // A key pressed during the guard has to act within a second of the close, or it
                  // would seem lost.
                  EXPECT_LE(sinceClose.elapsed(), 1000);
                  // The script looks for the link that adds a favorite, so Ctrl+D works through
                  // the page's own star.
                  EXPECT_TRUE(content->scripts.last().contains(QStringLiteral("_link_ifv")));
                  ASSERT_TRUE(WaitFor([&] {
                      return notices().contains(QStringLiteral("\"Número 3\" já está em Favoritos"));
                  }));

                  // A second after the close, a star is the reader's own.
                  ASSERT_TRUE(WaitFor([&] { return sinceClose.elapsed() >= 1000; }));
                  content->followLink(QStringLiteral("http://2.ifv/"));
                  // The same link as the one dropped above, now carried out, so only its timing
                  // made the difference.
                  EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_FAVORITOS", 2), 1);
                  EXPECT_EQ(content->scripts.last(), QStringLiteral("ajt_img_fav(\"2\")"));

                  // While the index's guard is up, a link on this screen is no closing click
                  // of the index's: it waits, and is carried out when the guard lifts.
                  w->st.v_Volta_Pra_Princ = QStringLiteral("PEND");
                  content->followLink(QStringLiteral("http://3.ifv/"));
                  EXPECT_EQ(w->Navigator().HeldCount(), 1);
                  EXPECT_EQ(Rows(book->dbPath(), "QLX_TB_FAVORITOS", 3), 0);
                  // Calls the timer's handler directly to lift the guard, so the test need not
                  // wait for it.
                  w->Navigator().Tmr_Volta_Pra_DetalheTimer();
                  EXPECT_EQ(w->Navigator().HeldCount(), 0);
                  // The held link is carried out a little after the guard has gone, so its row is
                  // waited for.
                  EXPECT_TRUE(WaitFor(
                      [&] { return Rows(book->dbPath(), "QLX_TB_FAVORITOS", 3) == 1; }, 2000));
              });
}

TEST_F(DetailScreenTest, AnIndexLinkAMomentAfterAScreenClosedOpensItsEntry)
{
    QElapsedTimer sinceClose;
    WhileOpen([&] { index()->followLink(kPrologueLink); },
              [&](TFrmDetalhe& s) {
                  // The clock starts right after the close, still inside the screen's body, as the
                  // close is what raises the guard.
                  s.Btn_Voltar->click();
                  sinceClose.start();
              });
    ASSERT_TRUE(w->Navigator().GuardUp());
    // The closing click itself, landing on the index: dropped.
    QSignalSpy followed(w.get(), &TFrmPrincipal::indexEntryFollowed);
    index()->followLink(kEntryLink);
    // The signal stands for an entry really followed; its count has to stay at 0 for the dropped
    // click.
    EXPECT_EQ(followed.size(), 0);
    // Not held either. A held click would open an entry that the reader did not ask for.
    EXPECT_EQ(w->Navigator().HeldCount(), 0);

    // By 700 ms the click can no longer be the closing one. It has to open its entry, at once or
    // when the guard lifts.
    ASSERT_TRUE(WaitFor([&] { return sinceClose.elapsed() >= 700; }));
    bool opened = false;
    WhileOpen([&] { index()->followLink(kEntryLink); },
              [&](TFrmDetalhe& s) {
                  opened = WaitFor(
                      [&] {
                          return fake(s.WB_Cons)->lastPage().contains(QStringLiteral("27."));
                      },
                      2000);
              });
    EXPECT_TRUE(opened);
    // Exactly one: the later click, without the dropped one coming back.
    EXPECT_EQ(followed.size(), 1);
}

TEST_F(DetailScreenTest, TheKeysOfAReadingScreen)
{
    WhileOpen([&] { index()->followLink(kPrologueLink); },
              [&](TFrmDetalhe& s) {
                  FakeHtmlView* content = fake(s.WB_Cons);
                  ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
                  // The size steps, as "A+" and "A-", and back to 1 em.
                  struct Step {
                      Qt::Key key;
                      Qt::KeyboardModifiers mods;
                      const char* size;
                  };
                  // Follows the size from 1 through 1.1, 1.2 and 1.3 back to 1.2 and then 1. The
                  // equals key counts as plus, since on many keyboards plus needs Shift, and so
                  // does plus together with Shift.
                  for (const Step& step : {Step{Qt::Key_Plus, Qt::ControlModifier, "1.1"},
                                           Step{Qt::Key_Equal, Qt::ControlModifier, "1.2"},
                                           Step{Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier,
                                                "1.3"},
                                           Step{Qt::Key_Minus, Qt::ControlModifier, "1.2"},
                                           Step{Qt::Key_0, Qt::ControlModifier, "1"}}) {
                      QTest::keyClick(s.Btn_Voltar, step.key, step.mods);
                      EXPECT_EQ(w->st.v_tam_letra_web_str, QLatin1String(step.size));
                  }
                  // The number of steps away from the normal size, which has to go back to 0
                  // together with the text.
                  EXPECT_EQ(w->st.v_tam_letra, 0);
                  EXPECT_TRUE(content->scripts.contains(
                      QStringLiteral("mais_letra(\"id_div_pesq\",\"1.3\")")));

                  // The scrolling keys, from a button, move the page.
                  for (auto [key, script] :
                       {std::pair{Qt::Key_PageDown, "window.scrollBy(0, Math.round(window.innerHeight * 0.9))"},
                        std::pair{Qt::Key_End, "window.scrollTo(0, document.documentElement.scrollHeight)"},
                        std::pair{Qt::Key_Up, "window.scrollBy(0, -40)"}}) {
                      // Pressed on a button, which would otherwise keep such keys for moving the
                      // focus.
                      QTest::keyClick(s.Btn_Menos, key);
                      EXPECT_EQ(content->scripts.last(), QLatin1String(script));
                  }
                  // A screen without a search box has nothing for Ctrl+F, and F1 is the search's.
                  const int scripts = content->scripts.size();
                  QTest::keyClick(s.Btn_Voltar, Qt::Key_F, Qt::ControlModifier);
                  QTest::keyClick(s.Btn_Voltar, Qt::Key_F1);
                  // An unchanged count shows that neither key reached the page.
                  EXPECT_EQ(content->scripts.size(), scripts);
                  EXPECT_EQ(w->Navigator().fActiveForm, &s);

                  // Ctrl+M asks the page for its paragraph in view and clicks its bookmark.
                  content->answer = [](const QString&) {
                      return QVariant(QStringList{QStringLiteral("clicked"), QStringLiteral("2")});
                  };
                  // Goes to a button and not to the page, so the shortcut has to work wherever the
                  // focus is.
                  QTest::keyClick(s.Btn_Voltar, Qt::Key_M, Qt::ControlModifier);
                  ASSERT_TRUE(WaitFor([&] { return content->calls.last() == "evaluate"; }));
                  // The script names both links, the one that sets a mark and the one that removes
                  // it, so the same key does either.
                  EXPECT_TRUE(content->scripts.last().contains(QStringLiteral("_link_imt")));
                  EXPECT_TRUE(content->scripts.last().contains(QStringLiteral("_link_rmt")));

                  // Alt+Left goes back, as Escape does.
                  QTest::keyClick(s.Btn_Voltar, Qt::Key_Left, Qt::AltModifier);
                  // The close is not immediate, so it is waited for inside the screen's own event
                  // loop.
                  ASSERT_TRUE(WaitFor([&] { return !s.isVisible(); }, 2000));
              });
    EXPECT_FALSE(w->Navigator().fActiveForm);
}

TEST_F(DetailScreenTest, TheSearchBoxKeepsItsKeysAndCtrlFAndF1FindIt)
{
    WhileOpen([&] { w->Btn_Pesq->click(); },
              [&](TFrmDetalhe& s) {
                  FakeHtmlView* content = fake(s.WB_Cons);
                  ASSERT_TRUE(WaitFor([&] { return !content->pages.isEmpty(); }, 2000));
                  const QString folded =
                      ApplyTextSize(w->st.v_inicio_pesq, w->st.v_tam_letra_web_str);
                  EXPECT_EQ(content->lastPage(), folded);
                  // F1 unfolds the tips where they are.
                  QTest::keyClick(s.Btn_Voltar, Qt::Key_F1);
                  // The page already has both states in it, so opening the tips takes a script and
                  // no new load.
                  EXPECT_TRUE(content->scripts.last().contains(QStringLiteral("hab_dica()")));
                  // The kept page changes along with the view. Otherwise putting it back after an
                  // overlay would fold the tips again.
                  EXPECT_EQ(s.StoredPage(), ApplyTextSize(w->st.v_inicio_pesq_vendo_dica,
                                                          w->st.v_tam_letra_web_str));

                  // Backspace and Home edit the text; they neither go back nor scroll.
                  s.Edt_Pesq->setText(QStringLiteral("Deuss"));
                  const int scripts = content->scripts.size();
                  QTest::keyClick(s.Edt_Pesq, Qt::Key_Backspace);
                  QTest::keyClick(s.Edt_Pesq, Qt::Key_Home);
                  // One letter less and the cursor at the start: both keys were used by the box.
                  EXPECT_EQ(s.Edt_Pesq->text(), QStringLiteral("Deus"));
                  EXPECT_EQ(s.Edt_Pesq->cursorPosition(), 0);
                  EXPECT_EQ(content->scripts.size(), scripts);
                  // Gives a close that was only queued the chance to happen before the screen is
                  // checked.
                  QCoreApplication::processEvents();
                  EXPECT_TRUE(s.isVisible());

                  // After a search, F1 brings the tips back in place of the results.
                  QTest::keyClick(s.Edt_Pesq, Qt::Key_Return);
                  ASSERT_TRUE(content->lastPage().contains(QStringLiteral("Resultados encontrados")));
                  const int loads = content->pages.size();
                  QTest::keyClick(s.Btn_Voltar, Qt::Key_F1);
                  // The results have no tips to unfold, so this time a page is loaded, unlike the
                  // first F1.
                  EXPECT_EQ(content->pages.size(), loads + 1);
                  EXPECT_EQ(content->lastPage(), ApplyTextSize(w->st.v_inicio_pesq_vendo_dica,
                                                               w->st.v_tam_letra_web_str));

                  // Ctrl+F puts the focus back in the box, its text chosen.
                  s.activateWindow();
                  // Takes the focus away from the box first, or the check below would pass without
                  // the key having done anything.
                  s.Btn_Voltar->setFocus();
                  QTest::keyClick(s.Btn_Voltar, Qt::Key_F, Qt::ControlModifier);
                  EXPECT_TRUE(WaitFor([&] { return s.Edt_Pesq->hasFocus(); }, 2000));
                  // With the text selected, typing replaces the old search at once.
                  EXPECT_EQ(s.Edt_Pesq->selectedText(), QStringLiteral("Deus"));

                  // Backspace outside the box goes back.
                  QTest::keyClick(s.Btn_Voltar, Qt::Key_Backspace);
                  // The same key only deleted a letter inside the box; here it closes the screen,
                  // after a short delay.
                  ASSERT_TRUE(WaitFor([&] { return !s.isVisible(); }, 2000));
              });
}

// The real program on the demo book: the real web engine, the real start-up.

#include "annotations/UFrameAssunto.h"
#include "annotations/UFrmAssuntoFav.h"
#include "app/webengine_html_view.h"
#include "core/database.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "pages/content_page.h"
#include "pages/page_icons.h"
#include "screens/UFrmDetalhe.h"
#include "screens/continued_reading.h"
#include "screens/detail_overlay.h"
#include "screens/integral_reading.h"
#include "screens/search_bar.h"
#include "screens/search_screen.h"
#include "screens/subject_list.h"
#include "support/accessibility_walk.h"
#include "support/book_lock.h"
#include "support/fakes.h"
#include "support/real_window.h"
#include "support/temp_book.h"
#include "support/wait.h"
#include "widgets/fit_label.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace fidario;
using fidario::test::RecordingNotifier;
using fidario::test::TempBook;
using fidario::test::WaitFor;
using namespace fidario::test::real;

namespace
{

// The entry's screen is modal, so whatever is learnt about it is gathered in the callback given to
// WhileScreenOpen and kept in locals of the test. The expectations on those locals come after the
// screen has closed. A poll that times out inside the callback is therefore not reported there: it
// leaves its local empty or false, and the comparison at the end fails.
TEST(EndToEnd, AnEntryOpensWithItsNotesAndClosingMarksItAsLastRead)
{
    RealWindow real;
    ASSERT_TRUE(real.book.ok());
    TFrmPrincipal& w = *real.window;
    std::vector<WebEngineHtmlView*>& views = real.views;
    RecordingNotifier& notifier = real.notifier;
    // Both spies are connected before StartUp, so a signal sent while the window is still starting
    // is recorded too.
    QSignalSpy loaded(&w, &TFrmPrincipal::indexPageLoaded);
    QSignalSpy followed(&w, &TFrmPrincipal::indexEntryFollowed);
    w.StartUp();
    w.show();
    ASSERT_TRUE(WaitFor([&] { return loaded.size() >= 1; }, 30000))
        << "the brief index never loaded";
    EXPECT_TRUE(notifier.shown.isEmpty());
    // Taken after the wait above, once a view exists. The reference is to the view itself, not to
    // its slot in the vector, so it stays good if more views are added and the vector moves its
    // storage.
    WebEngineHtmlView& index = *views.front();

    // The page in the view is the brief index at the current size.
    EXPECT_EQ(
        evaluate(index, QStringLiteral("document.getElementById('id_div_ind').style.fontSize"))
            .toString(),
        QStringLiteral("1em"));
    EXPECT_EQ(evaluate(index, QStringLiteral("document.querySelectorAll('a').length")).toInt(), 20);
    // The general index follows the first page.
    EXPECT_TRUE(
        WaitFor([&] { return w.st.v_html_indice_geral.contains(QStringLiteral("CREDO")); }));

    // "A+" resizes the shown page through its own script.
    w.LetraMaior();
    // The new size reaches the page through a script, so it is polled rather than read once. One
    // step takes the block from 1em, checked above, to 1.1em.
    ASSERT_TRUE(WaitFor([&] {
        return evaluate(index,
                        QStringLiteral("document.getElementById('id_div_ind').style.fontSize"))
                   .toString() == QStringLiteral("1.1em");
    }));

    // While the entry's screen is open (modally), look into it and close it.
    QString firstParagraph, noteText, noteTitle, noteColour;
    bool overlayClosed = false;
    const bool opened = WhileScreenOpen(
        w,
        [&] {
            // The link is clicked in the page itself, so the whole path from the engine's
            // navigation request to the opening of the screen is exercised, rather than a direct
            // call to the window.
            evaluate(index,
                     QStringLiteral("document.querySelector('a[href=\"http://"
                                    "0000100001000010000000000000000000000000.qlx\"]').click()"));
        },
        [&](TFrmDetalhe* screen) {
            auto* content = static_cast<WebEngineHtmlView*>(screen->WB_Cons);
            auto* note = static_cast<WebEngineHtmlView*>(screen->WB_Nota);
            WaitFor(
                [&] {
                    firstParagraph =
                        evaluate(*content,
                                 QStringLiteral(
                                     "(document.querySelector('[id^=id_num]') || {id: ''}).id"))
                            .toString();
                    return !firstParagraph.isEmpty();
                },
                20000);
            // Note numbers are blue links among the brown text.
            noteColour =
                evaluate(*content,
                         QStringLiteral(
                             "getComputedStyle(document.querySelector('a[href$=\".vnt\"]')).color"))
                    .toString();
            // A note link, followed as a click does.
            evaluate(*content,
                     QStringLiteral("document.querySelector('a[href$=\".vnt\"]').click()"));
            WaitFor(
                [&] {
                    // The same fallback as for the first paragraph, for a note page that has not
                    // arrived. The text is trimmed in the condition below, so a block holding just
                    // white space counts as not filled yet.
                    noteText =
                        evaluate(*note, QStringLiteral("(document.getElementById('id_div_nota') "
                                                       "|| {innerText: ''}).innerText"))
                            .toString();
                    return !noteText.trimmed().isEmpty();
                },
                20000);
            noteTitle = screen->Lbl_Tit_Inclui_Fav->text();
            screen->SpBtn_Fechar->click();
            // Read with no wait in between: click() delivers its signal before it returns, so the
            // note's panel has to be hidden by the time this line runs.
            overlayClosed = !screen->Rct_Lst_Assunto_Base->isVisible();
            // The callback closes the screen itself. Since the screen is modal, an early way out
            // of the callback has to go through this button as well.
            screen->Btn_Voltar->click();
        });
    ASSERT_TRUE(opened);
    // Guards the at(0) below, which needs at least one recorded signal.
    ASSERT_GE(followed.size(), 1);
    // The key the page was built for.
    EXPECT_EQ(w.st.v_url, QStringLiteral("0000100001000010000000000000000000000000"));
    // The link in the page is written without a path. A URL with a host and an empty path is
    // normalised to the path "/", which is where the slash at the end of the expected argument
    // comes from. The window's own key above has neither the slash nor the suffix.
    EXPECT_EQ(followed.at(0).at(0).toString(),
              QStringLiteral("0000100001000010000000000000000000000000.qlx/"));
    EXPECT_EQ(firstParagraph, QStringLiteral("id_num27"));
    EXPECT_EQ(noteTitle, QStringLiteral("Nota"));
    EXPECT_EQ(noteColour, QStringLiteral("rgb(0, 0, 238)"));
    EXPECT_FALSE(noteText.contains(QStringLiteral("Nenhum registro")));
    EXPECT_TRUE(overlayClosed);

    // Back on the index, "Último lido:" stands before the entry just read.
    ASSERT_TRUE(WaitFor(
        [&] {
            // Polled on the computed style, not on the style attribute, so it makes no difference
            // whether the marker is shown by a style sheet or by a script.
            return evaluate(index,
                            QStringLiteral(
                                "getComputedStyle(document.getElementById("
                                "'id_loc_ind0000100001000010000000000000000000000000')).display"))
                       .toString() != QStringLiteral("none");
        },
        10000));
    EXPECT_EQ(
        evaluate(index, QStringLiteral("document.getElementById('id_div_ind') !== null")).toBool(),
        true);
    EXPECT_TRUE(notifier.shown.isEmpty());
}

// With the real engine the page views take the focus: each is named for screen readers, and
// Tab meets it where it sits, under the controls above it; with a note open, Tab goes round
// the note's panel.
TEST(EndToEnd, ThePageViewsAreNamedAndTabMeetsThemInPlace)
{
    using fidario::test::Names;
    using fidario::test::TabStops;
    using fidario::test::TopToBottomLeftToRight;
    using fidario::test::Unspoken;
    RealWindow real;
    ASSERT_TRUE(real.book.ok());
    ASSERT_TRUE(real.StartAndSettle());
    TFrmPrincipal& w = *real.window;
    WebEngineHtmlView& index = *real.views.front();

    // The name a screen reader gives a view, and whether Tab stops at it on its window.
    auto spoken = [](HtmlView* view) {
        // A view without a widget gives an empty name, which then fails the comparison with the
        // expected one instead of crashing the test.
        return view->widget() ? view->widget()->accessibleName() : QString();
    };
    auto stopsAt = [](HtmlView* view, const QList<QWidget*>& stops) {
        // The focus may be taken by a widget the engine puts inside the view rather than by the
        // view's own widget, so a stop anywhere below that widget counts as a stop at the view.
        for (QWidget* stop : stops)
            if (stop == view->widget() || view->widget()->isAncestorOf(stop))
                return true;
        return false;
    };

    EXPECT_EQ(spoken(&index), QStringLiteral("Índice"));
    QStringList faults = Unspoken(w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    QList<QWidget*> stops = TabStops(w);
    EXPECT_TRUE(stopsAt(&index, stops)) << Names(stops);
    EXPECT_TRUE(TopToBottomLeftToRight(stops));

    QString content, note;
    bool contentInPlace = false, noteInPlace = false, noteAlone = false;
    const bool opened = WhileScreenOpen(
        w,
        [&] {
            evaluate(index,
                     QStringLiteral("document.querySelector('a[href=\"http://"
                                    "0000100001000010000000000000000000000000.qlx\"]').click()"));
        },
        [&](TFrmDetalhe* screen) {
            auto* page = static_cast<WebEngineHtmlView*>(screen->WB_Cons);
            // The screen is examined once a note link is in the page, because the second half of
            // the callback clicks that link and a click on a missing element would do nothing but
            // throw.
            WaitFor(
                [&] {
                    return evaluate(*page, QStringLiteral("document.querySelector('a[href$="
                                                          "\".vnt\"]') !== null"))
                        .toBool();
                },
                20000);
            content = spoken(screen->WB_Cons);
            note = spoken(screen->WB_Nota);
            const QStringList screenFaults = Unspoken(*screen);
            EXPECT_TRUE(screenFaults.isEmpty())
                << screenFaults.join(QLatin1Char('\n')).toStdString();
            QList<QWidget*> screenStops = TabStops(*screen);
            // Taken while the note is still closed. The same question is put again after the note
            // opens, with the opposite answer expected, so the order of these steps matters.
            contentInPlace = stopsAt(screen->WB_Cons, screenStops);
            EXPECT_TRUE(TopToBottomLeftToRight(screenStops));

            evaluate(*page, QStringLiteral("document.querySelector('a[href$=\".vnt\"]').click()"));
            WaitFor([&] { return screen->Rct_Lst_Assunto_Base->isVisible(); }, 20000);
            // TabStops gives a list for the moment it is called. It has to be asked again now that
            // the panel is visible, or the checks below would look at the order from before the
            // note.
            screenStops = TabStops(*screen);
            noteInPlace = stopsAt(screen->WB_Nota, screenStops);
            // True when the content view has dropped out of the Tab order. Together with
            // noteInPlace it shows that Tab stays with the panel instead of running on into the
            // page behind it.
            noteAlone = !stopsAt(screen->WB_Cons, screenStops);
            EXPECT_TRUE(TopToBottomLeftToRight(screenStops));
            screen->SpBtn_Fechar->click();
            screen->Btn_Voltar->click();
        });
    ASSERT_TRUE(opened);
    EXPECT_EQ(content, QStringLiteral("Texto"));
    EXPECT_EQ(note, QStringLiteral("Nota"));
    EXPECT_TRUE(contentInPlace);
    EXPECT_TRUE(noteInPlace);
    EXPECT_TRUE(noteAlone);
}

// The window is driven through its tabs, then through the letter filter, then through a link of
// the liturgical index. The load counter tells when a new page is in, and a block id found in the
// page tells which index it is.
TEST(EndToEnd, EachTabShowsItsIndexAndALiturgicalDayOpensItsPage)
{
    RealWindow real;
    ASSERT_TRUE(real.book.ok());
    TFrmPrincipal& w = *real.window;
    std::vector<WebEngineHtmlView*>& views = real.views;
    RecordingNotifier& notifier = real.notifier;
    QSignalSpy loaded(&w, &TFrmPrincipal::indexPageLoaded);
    w.StartUp();
    w.show();
    ASSERT_TRUE(WaitFor([&] { return loaded.size() >= 1; }, 30000));
    // Each tab has a view of its own: the one on view is the window's WB_Indice.
    auto index = [&]() -> WebEngineHtmlView& {
        // Looked up anew at each call, because WB_Indice points to another view after a change of
        // tab. A reference kept from before a click would go on asking the page of the earlier
        // tab.
        return *static_cast<WebEngineHtmlView*>(w.WB_Indice);
    };
    EXPECT_EQ(w.WB_Indice, views.front());
    auto shows = [&](const char* block) {
        // The block id is put into a script that asks for the element, so the answer comes from
        // the page actually loaded and not from the state of the tab buttons.
        return evaluate(index(), QStringLiteral("document.getElementById('%1') !== null")
                                     .arg(QLatin1String(block)))
            .toBool();
    };

    // The window starts on the brief index, so that tab comes last: in this order each click goes
    // to a tab other than the one on view, and the loop ends where it began.
    for (auto [tab, block] : {std::pair{w.Btn_Tit_Ind_Geral, "id_div_ind_geral"},
                              std::pair{w.Btn_Tit_Ind_Analitico, "id_div_ind_analitico"},
                              std::pair{w.Btn_Tit_Ind_Lit, "id_div_ind_liturgico"},
                              std::pair{w.Btn_Tit_Ind, "id_div_ind"}}) {
        // The count is read before the click, so a load that finishes during the click is still
        // seen as new. Comparing with a fixed number would depend on how many loads went before.
        const qsizetype before = loaded.size();
        tab->click();
        ASSERT_TRUE(WaitFor([&] { return loaded.size() > before; }, 20000)) << block;
        EXPECT_TRUE(shows(block)) << block;
    }

    // The analytic filter "B" lists only themes that start with B.
    w.Btn_Tit_Ind_Analitico->click();
    ASSERT_TRUE(WaitFor([&] { return shows("id_div_ind_analitico"); }, 20000));
    const qsizetype before = loaded.size();
    w.Cmb_Filtro_Letra->setCurrentIndex(2);
    w.Cmb_Filtro_Letra->hidePopup();
    ASSERT_TRUE(WaitFor([&] { return loaded.size() > before; }, 20000));
    // This is the start of a script, not a whole one: a list of the theme names as the page shows
    // them. The two checks below add ".length" and ".every(...)" to it, so both look at the same
    // list.
    const QString themes =
        QStringLiteral("[...document.querySelectorAll('label[style=\"font-size: 1.2em;\"] a')]"
                       ".map(a => a.textContent.trim())");
    // This has to stand beside the check that follows, because every() is true for an empty list.
    // A filter that emptied the page would otherwise pass.
    EXPECT_GT(evaluate(index(), themes + QStringLiteral(".length")).toInt(), 0);
    EXPECT_TRUE(
        evaluate(index(), themes + QStringLiteral(".every(t => t.toUpperCase().startsWith('B'))"))
            .toBool());

    // A day of the liturgical index opens its paragraphs under the day's header.
    w.Btn_Tit_Ind_Lit->click();
    ASSERT_TRUE(WaitFor([&] { return shows("id_div_ind_liturgico"); }, 20000));
    QString page;
    // Takes the first day link whose address does not end in 00000.lit. The address is read with
    // getAttribute, as it is written in the page, because the selector that clicks it later
    // compares with the written attribute and not with the normalised URL. With no such link the
    // result is an empty string and the test stops at the assertion.
    const QString day =
        evaluate(index(), QStringLiteral("[...document.querySelectorAll('a[href$=\"."
                                         "lit\"]')].map(a => a.getAttribute('href'))"
                                         ".find(h => !h.endsWith('00000.lit'))"))
            .toString();
    ASSERT_FALSE(day.isEmpty());
    ASSERT_TRUE(WhileScreenOpen(
        w,
        [&] {
            evaluate(index(),
                     QStringLiteral("document.querySelector('a[href=\"%1\"]').click()").arg(day));
        },
        [&](TFrmDetalhe* screen) {
            auto* content = static_cast<WebEngineHtmlView*>(screen->WB_Cons);
            WaitFor(
                [&] {
                    // The last text read stays in page even when the wait runs out, so the failure
                    // messages below can show what the screen held instead. The body is tested
                    // first because a document still loading may have none.
                    page =
                        evaluate(*content, QStringLiteral("document.body ? document.body.innerText "
                                                          ": ''"))
                            .toString();
                    return page.contains(QStringLiteral("Ano "));
                },
                20000);
            screen->Btn_Voltar->click();
        }));
    EXPECT_TRUE(page.contains(QStringLiteral("Ano "))) << page.left(300).toStdString();
    // Looks for a line that begins with a paragraph number, as in a line break followed by "27. ".
    // The header alone would not match, so this shows that paragraphs came with it.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\n\\d+\\. "))))
        << page.left(300).toStdString();
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST(EndToEnd, TheStarOfAParagraphAddsAndRemovesAFavorite)
{
    // The icons as the program's views have them: served under the page scheme.
    struct ViewIcons {
        // The icon source is set for the whole program, so it is put back by the destructor, which
        // also runs when an assertion leaves the test early. The object is declared before the
        // window and so is destroyed after it: the views live with one source from start to end.
        ViewIcons() { SetActionIconSource(kViewIconSource); }
        ~ViewIcons() { SetActionIconSource(IconSource::DataAddress); }
    } viewIcons;
    RealWindow real;
    ASSERT_TRUE(real.book.ok());
    TFrmPrincipal& w = *real.window;
    QSignalSpy loaded(&w, &TFrmPrincipal::indexPageLoaded);
    w.StartUp();
    w.show();
    ASSERT_TRUE(WaitFor([&] { return loaded.size() >= 1; }, 30000));
    WebEngineHtmlView& index = *real.views.front();

    auto favorites = [&](int number) {
        // Each call opens its own read-only connection and closes it again, so the answer is what
        // has really reached the book's file, not what the window believes. COUNT(*) yields one
        // row even when nothing matches, so the field can be read without looking for an empty
        // result.
        Database db;
        db.SetPath(real.book.dbPath());
        db.SetOpenMode(Database::OpenMode::ReadOnly);
        db.Open();
        Query q(db);
        q.SetSql(
            QStringLiteral("SELECT COUNT(*) AS N FROM QLX_TB_FAVORITOS WHERE NUM_CODIGO = :n"));
        q.Bind(QStringLiteral(":n"), number);
        q.Open();
        const int n = static_cast<int>(q.FieldAsInteger(QStringLiteral("N")));
        q.Close();
        db.Close();
        return n;
    };

    int number = 0;
    bool added = false, turned = false, removed = false, turnedBack = false, iconsIn = false;
    ASSERT_TRUE(WhileScreenOpen(
        w,
        [&] {
            evaluate(index,
                     QStringLiteral("document.querySelector('a[href=\"http://"
                                    "0000100001000010000000000000000000000000.qlx\"]').click()"));
        },
        [&](TFrmDetalhe* screen) {
            auto* content = static_cast<WebEngineHtmlView*>(screen->WB_Cons);
            QString href;
            WaitFor(
                [&] {
                    href = evaluate(*content, QStringLiteral(
                                                  "(document.querySelector('a[href$=\".ifv\"]') || "
                                                  "{getAttribute: () => ''}).getAttribute('href')"))
                               .toString();
                    return !href.isEmpty();
                },
                20000);
            number = href.mid(7).section(QLatin1Char('.'), 0, 0).toInt();
            // Every action icon of the page arrived and is a picture.
            const QString served = QStringLiteral("img[src^=\"fidario:icone/\"]");
            // An image that failed to load also counts as complete in the browser, so the natural
            // width is what tells a picture from a broken one. The length is checked because
            // every() holds for an empty list, and a page with no icons must not pass.
            iconsIn = WaitFor(
                [&] {
                    return evaluate(*content,
                                    QStringLiteral("(() => { const all = [...document."
                                                   "querySelectorAll('%1')]; return all.length > "
                                                   "0 && all.every(i => i.complete && "
                                                   "i.naturalWidth > 0); })()")
                                        .arg(served))
                        .toBool();
                },
                20000);
            // A script that reads the display style of the paragraph's removal link. It is used
            // twice: "block" is expected once the paragraph is a favorite, "none" when it no
            // longer is.
            const QString shown =
                QStringLiteral("document.getElementById('%1_link_rfv').style.display").arg(number);
            evaluate(*content,
                     QStringLiteral("document.querySelector('a[href=\"%1\"]').click()").arg(href));
            // Book and page are checked separately, since either could change without the other.
            // The removal link is clicked after both waits, so it is used in the state in which a
            // reader would find it.
            added = WaitFor([&] { return favorites(number) == 1; }, 10000);
            turned = WaitFor(
                [&] { return evaluate(*content, shown).toString() == QLatin1String("block"); },
                10000);
            // The click goes to the link inside the element that has just been shown, found by the
            // paragraph's number, so it undoes the same favorite that was added above.
            evaluate(
                *content,
                QStringLiteral("document.getElementById('%1_link_rfv').querySelector('a').click()")
                    .arg(number));
            removed = WaitFor([&] { return favorites(number) == 0; }, 10000);
            turnedBack = WaitFor(
                [&] { return evaluate(*content, shown).toString() == QLatin1String("none"); },
                10000);
            screen->Btn_Voltar->click();
        }));
    EXPECT_GT(number, 0);
    EXPECT_TRUE(iconsIn);
    EXPECT_TRUE(added);
    EXPECT_TRUE(turned);
    EXPECT_TRUE(removed);
    EXPECT_TRUE(turnedBack);
    QStringList bodies;
    for (const auto& n : real.notifier.shown)
        bodies << n.body;
    // The whole list of messages is searched, so another message shown during the test does not
    // matter. All of them are printed if the expected one is missing.
    EXPECT_TRUE(bodies.contains(QStringLiteral("\"Número %1\" apagado de Favoritos").arg(number)))
        << bodies.join(QLatin1Char('|')).toStdString();
}

// A note changes nothing: closed, the content view shows the same page (a mark put into it
// before the note opened is still there), scrolled where it was, with the note's paragraph in
// view. Only a paragraph that left the view while the note was open is scrolled back to.
TEST(EndToEnd, ClosingANoteKeepsThePageWhereItWas)
{
    // One screen is opened for all the cases. Each case places the page, marks it, opens the note,
    // perhaps moves the page, closes the note and measures again. The figures are kept in the case
    // and judged after the screen has closed.
    RealWindow real;
    ASSERT_TRUE(real.book.ok());
    ASSERT_TRUE(real.StartAndSettle());
    TFrmPrincipal& w = *real.window;
    WebEngineHtmlView& index = *real.views.front();

    struct Case {
        // Serves as the name of the case in messages and also as the mark written into the page.
        // It is put between single quotes in a script, so it must not contain one.
        const char* what;
        // Run in the page before the note opens (the paragraph's label at the top of the view
        // first), and while it is open.
        QString before, meanwhile;
        // Chooses the rule the case is judged by: true expects the label at the top of the view
        // afterwards, false expects the page exactly where it was.
        bool scrolledBack;
        // Filled in.
        double scrollBefore = -1, labelTopBefore = 0, scrollAfter = -1, labelTop = -1;
        bool opened = false, kept = false, inView = false;
    };
    // Before each first script the label is brought to the top edge, at about 0. Scrolling by -80
    // then leaves it some 80 pixels below the edge, and scrolling by 20 puts it some 20 above. The
    // last case goes to the top of the page while the note is open, which takes a paragraph from
    // half way down out of view.
    Case cases[] = {
        {"its number label in view", QStringLiteral("window.scrollBy(0, -80)"), QString(), false},
        {"its label just above the view, its text in it", QStringLiteral("window.scrollBy(0, 20)"),
         QString(), false},
        {"out of view while the note was open", QStringLiteral("window.scrollBy(0, -80)"),
         QStringLiteral("window.scrollTo(0, 0)"), true},
    };
    int number = 0;
    ASSERT_TRUE(WhileScreenOpen(
        w,
        [&] {
            evaluate(index,
                     QStringLiteral("document.querySelector('a[href=\"http://"
                                    "0000100001000010000000000000000000000000.qlx\"]').click()"));
        },
        [&](TFrmDetalhe* screen) {
            auto* content = static_cast<WebEngineHtmlView*>(screen->WB_Cons);
            auto* note = static_cast<WebEngineHtmlView*>(screen->WB_Nota);
            // A note cited half way down the page; its paragraph is the five digits before
            // the link's code.
            QString href;
            WaitFor(
                [&] {
                    // Picks the link at half the count, rounded down: of nine links, the one with
                    // index 4. A paragraph in the middle leaves room to scroll both ways. With no
                    // links the script gives an empty string and the poll goes on.
                    href = evaluate(*content,
                                    QStringLiteral("(function () { var a = document."
                                                   "querySelectorAll('a[href$=\".vnt\"]');"
                                                   "return a.length ? a[Math.floor(a.length / 2)]"
                                                   ".getAttribute('href') : ''; })()"))
                               .toString();
                    // The link alone is not enough to begin. Positions are measured below, so the
                    // view also has to be on show and the screen's Tmr_Entrada has to have
                    // stopped.
                    return !href.isEmpty() && screen->WB_Cons->widget()->isVisible() &&
                           !screen->Tmr_Entrada.isActive();
                },
                20000);
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("(\\d{5})\\.vnt$")).match(href);
            // An assertion would leave the callback at once with the modal screen still open. The
            // failure is recorded instead, the screen is closed and then the callback returns;
            // number stays 0, which ends the test after that.
            if (!m.hasMatch()) {
                ADD_FAILURE() << "no note link: " << href.toStdString();
                screen->Btn_Voltar->click();
                return;
            }
            // The link carries the number padded to five digits, while the ids in the page carry
            // it plain: 00027 becomes 27, for the element id_num27.
            number = m.captured(1).toInt();
            const QString label = QStringLiteral("document.getElementById('id_num%1')").arg(number);
            for (Case& c : cases) {
                // One script places the page, marks it and measures it, so nothing can come
                // between these steps; its last expression is the array that is returned. The mark
                // is a property of the page's window object and is lost if the page is loaded
                // again. Its text differs from case to case, so a mark left by an earlier one is
                // not taken for the present one.
                const QVariantList before =
                    evaluate(*content,
                             QStringLiteral("%1.scrollIntoView(true); %2; window.noteMark = '%3'; "
                                            "[window.scrollY, %1.getBoundingClientRect().top]")
                                 .arg(label, c.before, QLatin1String(c.what)))
                        .toList();
                c.scrollBefore = before.value(0).toDouble();
                c.labelTopBefore = before.value(1).toDouble();
                evaluate(*content,
                         QStringLiteral("document.querySelector('a[href=\"%1\"]').click()").arg(href));
                // The panel may be visible before its page is filled, so both are required: the
                // note is open for a reader when there is text in it.
                c.opened = WaitFor(
                    [&] {
                        return screen->Rct_Lst_Assunto_Base->isVisible() &&
                               !evaluate(*note, QStringLiteral("(document.getElementById("
                                                               "'id_div_nota') || {innerText: "
                                                               "''}).innerText"))
                                    .toString()
                                    .trimmed()
                                    .isEmpty();
                    },
                    20000);
                if (!c.meanwhile.isEmpty())
                    evaluate(*content, c.meanwhile);
                screen->SpBtn_Fechar->click();
                // Scripts run in turn: this one runs after the scroll back, if any.
                const QVariantList after =
                    evaluate(*content,
                             QStringLiteral("[window.noteMark === '%1', window.scrollY, "
                                            "%2.getBoundingClientRect().top, window.innerHeight]")
                                 .arg(QLatin1String(c.what), label))
                        .toList();
                // If the script gives no list, value() returns an empty variant, which reads as
                // false or 0. A failed measurement therefore shows as a page that was not kept.
                c.kept = after.value(0).toBool();
                c.scrollAfter = after.value(1).toDouble();
                c.labelTop = after.value(2).toDouble();
                // Just the lower edge is tested. In the second case the label is above the view by
                // design, at about -20, while its paragraph's text is still on show, so a demand
                // for a top of at least 0 would reject a correct result.
                c.inView = c.labelTop < after.value(3).toDouble() &&
                           screen->WB_Cons->widget()->isVisible();
            }
            screen->Btn_Voltar->click();
        }));
    ASSERT_GT(number, 0);
    // The second case's label was above the view indeed.
    EXPECT_LT(cases[1].labelTopBefore, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.opened);
        // The page has some way to scroll, or the case shows nothing.
        EXPECT_GT(c.scrollBefore, 100);
        EXPECT_TRUE(c.kept) << "the page was loaded again";
        EXPECT_TRUE(c.inView) << "label at " << c.labelTop;
        // The first rule looks at the label alone, since the scroll position it leads to depends
        // on the page. The second compares both scroll position and label with their earlier
        // values. Three pixels are allowed in each for rounding.
        if (c.scrolledBack) {
            EXPECT_NEAR(c.labelTop, 0, 3);
        } else {
            EXPECT_NEAR(c.scrollAfter, c.scrollBefore, 3);
            EXPECT_NEAR(c.labelTop, c.labelTopBefore, 3);
        }
    }
}

// The subject screen, once its list is in.
bool WhileSubjectScreenOpen(TFrmPrincipal& w, const std::function<void()>& open,
                            const std::function<void(TFrmAssuntoFav*)>& body)
{
    // The third argument tells when the screen is ready for the body: the table has at least one
    // row.
    return WhileOpen<TFrmAssuntoFav>(
        w, open, [](TFrmAssuntoFav* s) { return s->StG_Assunto->rowCount() > 0; }, body);
}

// Polls the page's rendered text for up to 30 seconds and tells whether the words turned up, with
// upper and lower case kept apart. Callers that ignore the result use it as a wait. It is
// satisfied by words already on the page, so the text must be one that the awaited page has and
// the page before it lacks.
bool PageSays(WebEngineHtmlView& view, const QString& text)
{
    return WaitFor(
        [&] {
            return evaluate(view, QStringLiteral("document.body ? document.body.innerText : ''"))
                .toString()
                .contains(text);
        },
        30000);
}

// Each part builds on the book as the part before left it: the subject made first is given to a
// search result, which makes that paragraph a favorite, and the same paragraph gets the reading
// mark. The two later screens then look for the mark and for the favorite, so the parts can't be
// reordered.
TEST(EndToEnd, ASearchFindsAndMarksAndASubjectFiltersTheFavorites)
{
    RealWindow real(TempBook::Small);
    ASSERT_TRUE(real.book.ok());
    TFrmPrincipal& w = *real.window;
    ASSERT_TRUE(real.StartAndSettle());
    // Both switches on, whatever the book says.
    w.st.v_hab_cad_assunto = QStringLiteral("1");
    w.st.v_hab_marca_texto = QStringLiteral("1");

    // A subject made in the subject screen.
    ASSERT_TRUE(WhileSubjectScreenOpen(
        w, [&] { w.SpeedButton1->click(); },
        [&](TFrmAssuntoFav* s) {
            s->Btn_Novo->click();
            s->edt_desc->setText(QStringLiteral("Oração"));
            s->btn_salvar->click();
            // This action is what closes the subject screen here, as Btn_Voltar does for the
            // others; until then the window is held by it.
            s->Action_FechaOracao->trigger();
        }));

    // "Deus" found, counted and highlighted; the first result gets the subject (which makes
    // it a favorite) and the reading mark.
    int number = 0;
    bool counted = false, highlighted = false, subjectListed = false, marked = false;
    ASSERT_TRUE(WhileScreenOpen(
        w, [&] { w.Btn_Pesq->click(); },
        [&](TFrmDetalhe* screen) {
            auto* content = static_cast<WebEngineHtmlView*>(screen->WB_Cons);
            // Waits for the page of search tips before typing, so that the search starts from a
            // screen that has finished opening and its results replace a page already in place.
            PageSays(*content, QStringLiteral("Dicas para pesquisa"));
            screen->Edt_Pesq->setText(QStringLiteral("Deus"));
            // Setting the text from code does not count as pressing Enter, so the signal the line
            // edit would send is sent by hand.
            Q_EMIT screen->Edt_Pesq->returnPressed();
            counted = PageSays(*content, QStringLiteral("Resultados encontrados: "));
            highlighted =
                evaluate(*content, QStringLiteral("document.querySelectorAll('strong').length"))
                    .toInt() > 0;
            // There is no fallback for a missing link here, as the wait for the result count has
            // already been made. The address is kept as written because the click below looks the
            // link up by it.
            const QString href =
                evaluate(*content, QStringLiteral("document.querySelector('a[href$=\".ifa\"]')"
                                                  ".getAttribute('href')"))
                    .toString();
            number = href.mid(7).section(QLatin1Char('.'), 0, 0).toInt();
            evaluate(*content,
                     QStringLiteral("document.querySelector('a[href=\"%1\"]').click()").arg(href));
            subjectListed = WaitFor([&] { return !screen->SubjectRows().isEmpty(); }, 10000);
            // first() must not be called on an empty list. If no subject is listed, the steps on
            // the panel are left out and the expectation on subjectListed reports it after the
            // screen has closed.
            if (subjectListed) {
                screen->SubjectRows().first()->Image1->click();
                screen->SpBtn_Fechar->click();
            }
            // The page comes again with the paragraph a favorite.
            auto shown = [&](const char* cell) {
                // A missing element yields an object with an empty style, so the result is an
                // empty string rather than a script error while the page is being replaced. The
                // cell name is joined to the paragraph number: 27 and "_link_rfa" give the id
                // 27_link_rfa.
                return evaluate(*content, QStringLiteral("(document.getElementById('%1%2') || "
                                                         "{style: {}}).style.display")
                                              .arg(number)
                                              .arg(QLatin1String(cell)))
                    .toString();
            };
            // The page has to be the new one before the mark link is clicked. A click made earlier
            // would go to the page about to be replaced, and the change it shows would be lost
            // with it.
            WaitFor([&] { return shown("_link_rfa") == QLatin1String("block"); }, 30000);
            evaluate(*content, QStringLiteral("document.getElementById('%1_link_imt')"
                                              ".querySelector('a').click()")
                                   .arg(number));
            marked = WaitFor([&] { return shown("_link_rmt") == QLatin1String("block"); }, 10000);
            screen->Btn_Voltar->click();
        }));
    EXPECT_GT(number, 0);
    EXPECT_TRUE(counted);
    EXPECT_TRUE(highlighted);
    EXPECT_TRUE(subjectListed);
    EXPECT_TRUE(marked);
    // The next screen is opened when the window reports the return from this one as "OK". The
    // result is not checked, so after five seconds the test goes on regardless.
    WaitFor([&] { return w.st.v_Volta_Pra_Princ == QLatin1String("OK"); }, 5000);

    // The marked readings list the search's mark, where the reader stopped.
    bool stopped = false;
    ASSERT_TRUE(WhileScreenOpen(
        w, [&] { w.Btn_Marc_Texto->click(); },
        [&](TFrmDetalhe* screen) {
            auto* content = static_cast<WebEngineHtmlView*>(screen->WB_Cons);
            stopped = PageSays(*content, QStringLiteral("Parei aqui:"));
            // The page's text is read while its screen is still open, because the screen and its
            // page are gone by the time the expectation on stopped is reached.
            if (!stopped)
                ADD_FAILURE() << evaluate(*content, QStringLiteral("document.body.innerText"))
                                     .toString()
                                     .left(600)
                                     .toStdString();
            screen->Btn_Voltar->click();
        }));
    EXPECT_TRUE(stopped);
    WaitFor([&] { return w.st.v_Volta_Pra_Princ == QLatin1String("OK"); }, 5000);

    // The favorites filtered by the subject: the one favorite that carries it.
    QStringList filter;
    // Starts at a count no page can give, so a run in which the filter is never applied fails the
    // final comparison.
    int listed = -1;
    ASSERT_TRUE(WhileScreenOpen(
        w, [&] { w.Btn_Fav->click(); },
        [&](TFrmDetalhe* screen) {
            auto* content = static_cast<WebEngineHtmlView*>(screen->WB_Cons);
            PageSays(*content, QStringLiteral("Resultados encontrados: "));
            for (int i = 0; i < screen->Cmb_Assunto->count(); ++i)
                filter << screen->Cmb_Assunto->itemText(i);
            const int at = static_cast<int>(filter.indexOf(QStringLiteral("Oração")));
            if (at > 0) {
                screen->Cmb_Assunto->setCurrentIndex(at);
                // Choosing an entry from code changes the index but does not send activated, which
                // Qt sends for a choice made by the user. It is sent by hand so that the screen
                // filters as it would after a click.
                Q_EMIT screen->Cmb_Assunto->activated(at);
                WaitFor(
                    [&] {
                        listed = evaluate(*content,
                                          QStringLiteral("document.querySelectorAll("
                                                         "'[id^=\"id_div_visivel_fav_\"]').length"))
                                     .toInt();
                        return listed == 1;
                    },
                    10000);
            }
            screen->Btn_Voltar->click();
        }));
    // The order counts as well as the content: the two fixed entries come first and the new
    // subject after them. This holds because the small book brings no subjects of its own.
    EXPECT_EQ(filter, (QStringList{QStringLiteral("Todos"), QStringLiteral("Sem Assunto"),
                                   QStringLiteral("Oração")}));
    EXPECT_EQ(listed, 1);
}

// The D-Bus helpers running now (a bus started for a program that named none would be one).
QStringList DbusLaunches()
{
    // Walks the process folders of /proc and collects the ids of those whose command line names
    // one of the two programs. A folder without a readable cmdline is passed over, which also
    // covers a process that ended after the listing was made.
    QStringList out;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmd(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (cmd.open(QIODevice::ReadOnly)) {
            // The arguments in cmdline are separated by zero bytes; turned into spaces, they make
            // one line of text.
            const QByteArray line = cmd.readAll().replace('\0', ' ');
            if (line.contains("dbus-launch") || line.contains("dbus-daemon"))
                out << pid;
        }
    }
    return out;
}

// Whether the element is inside the visible part of the view.
bool InView(WebEngineHtmlView& view, const QString& id)
{
    // The whole element has to fit: in a view 600 high, one that reaches from 580 to 610 is not in
    // view. The question is repeated for up to 20 seconds, as the page may scroll some time after
    // it has loaded, and an element that does not exist yet counts as not in view.
    return WaitFor(
        [&] {
            return evaluate(view,
                            QStringLiteral("(function(){var e = document.getElementById('%1');"
                                           "if (!e) return false;"
                                           "var r = e.getBoundingClientRect();"
                                           "return r.top >= 0 && r.bottom <= innerHeight;})()")
                                .arg(id))
                .toBool();
        },
        20000);
}

// Reads the text once, without waiting, and gives an empty string for a page with no body. A
// caller that needs text still to come has to poll it, as PageSays does with its own script.
QString BodyText(WebEngineHtmlView& view)
{
    return evaluate(view, QStringLiteral("document.body ? document.body.innerText : ''"))
        .toString();
}

// The mark is first set on the last paragraph of a long entry. Three screens are then opened one
// inside the other, the list of marks, the continued reading and the integral reading, and the
// mark is moved to the first paragraph on the way. They are closed from the innermost outwards,
// and the list underneath must show the move.
TEST(EndToEnd, AMarkedReadingIsReadOnMovedAndReadIntegrallyByClicks)
{
    RealWindow real;
    ASSERT_TRUE(real.book.ok());
    TFrmPrincipal& w = *real.window;
    ASSERT_TRUE(real.StartAndSettle());
    w.st.v_hab_marca_texto = QStringLiteral("1");
    w.st.v_hab_cad_assunto = QStringLiteral("0");

    // The analytic entry with the most paragraphs: its last paragraph is far down its page.
    QString entry;
    {
        Database db;
        db.SetPath(real.book.dbPath());
        db.Open();
        Query q(db);
        // Counts the paragraphs of each pair of codes and takes the pair with the most. A long
        // page is needed because a mark on a short one would be in view without any scrolling.
        q.SetSql(QStringLiteral("SELECT TEM_CODIGO AS T, STE_CODIGO AS S FROM "
                                "QLX_TB_SUBTEMA_NUMERO GROUP BY 1, 2 ORDER BY COUNT(*) DESC "
                                "LIMIT 1"));
        q.Open();
        // The entry's key is the two codes one after the other, each padded with zeros to five
        // digits: 12 and 3 give 0001200003.
        entry = QStringLiteral("%1%2")
                    .arg(q.FieldAsInteger(QStringLiteral("T")), 5, 10, QLatin1Char('0'))
                    .arg(q.FieldAsInteger(QStringLiteral("S")), 5, 10, QLatin1Char('0'));
        q.Close();
        db.Close();
    }

    // The mark set through the page's own mark link.
    QString last;
    bool markSet = false;
    w.st.v_ind = QStringLiteral("A");
    ASSERT_TRUE(WhileScreenOpen(
        w,
        [&] {
            // The page is asked for directly, with the key found above, instead of through a link
            // of an index. The index letter set in the window's state before this matches the one
            // passed here.
            Consulta_Indice(w.Pages(), entry, ScreenClass::TFrmDetalhe, QStringLiteral("A"),
                            QString(), QString(), false, false, QString());
        },
        [&](TFrmDetalhe* screen) {
            auto* content = static_cast<WebEngineHtmlView*>(screen->WB_Cons);
            WaitFor(
                [&] {
                    // Takes the last paragraph label and drops the first six characters of its id,
                    // "id_num", so id_num27 gives 27. With no labels yet, the fallback's empty id
                    // gives an empty string.
                    last =
                        evaluate(*content, QStringLiteral("([...document.querySelectorAll("
                                                          "'label[id^=id_num]')].pop() || {id: ''})"
                                                          ".id.slice(6)"))
                            .toString();
                    return !last.isEmpty();
                },
                20000);
            evaluate(
                *content,
                QStringLiteral("document.getElementById('%1_link_imt').querySelector('a').click()")
                    .arg(last));
            markSet = WaitFor(
                [&] {
                    return evaluate(*content, QStringLiteral("document.getElementById("
                                                             "'%1_link_rmt').style.display")
                                                  .arg(last))
                               .toString() == QLatin1String("block");
                },
                10000);
            screen->Btn_Voltar->click();
        }));
    ASSERT_FALSE(last.isEmpty());
    ASSERT_TRUE(markSet);
    WaitFor([&] { return w.st.v_Volta_Pra_Princ == QLatin1String("OK"); }, 5000);

    // Marked readings → continue → integral → back → back.
    bool continuedInView = false, integralInView = false, moved = false, listMoved = false;
    QString first, listText;
    ASSERT_TRUE(WhileScreenOpen(
        w, [&] { w.Btn_Marc_Texto->click(); },
        [&](TFrmDetalhe* list) {
            auto* listView = static_cast<WebEngineHtmlView*>(list->WB_Cons);
            PageSays(*listView, QStringLiteral("Parei aqui:"));
            // Opened from within the list's own callback, so the list stays open beneath it and
            // can be looked at again afterwards without being reopened.
            WhileNestedOpen<TFrmDetalhe_Cont_Leit_MTC>(
                w,
                [&] {
                    evaluate(*listView,
                             QStringLiteral("document.querySelector('a[href$=\".clm\"]').click()"));
                },
                [&](TFrmDetalhe_Cont_Leit_MTC* c) {
                    auto* content = static_cast<WebEngineHtmlView*>(c->WB_Cons);
                    continuedInView = InView(*content, QStringLiteral("id_marca_da_leitura"));
                    // The page is longer than the view: being in view means it was scrolled.
                    EXPECT_GT(evaluate(*content, QStringLiteral("document.body.scrollHeight - "
                                                                "innerHeight"))
                                  .toInt(),
                              0);
                    // The mark moves to the page's first paragraph.
                    first = evaluate(*content,
                                     QStringLiteral("document.querySelector('label[id^=id_num]')"
                                                    ".id.slice(6)"))
                                .toString();
                    evaluate(
                        *content,
                        QStringLiteral(
                            "document.getElementById('%1_link_imt').querySelector('a').click()")
                            .arg(first));
                    // Both links are read in one script, so the two styles belong to the same
                    // moment. "blocknone" is "block" for the first paragraph followed by "none"
                    // for the last: the mark has arrived at one and left the other. Either half
                    // alone would miss a mark that was copied or merely removed.
                    moved = WaitFor(
                        [&] {
                            return evaluate(*content,
                                            QStringLiteral("document.getElementById("
                                                           "'%1_link_rmt').style.display + "
                                                           "document.getElementById("
                                                           "'%2_link_rmt').style.display")
                                                .arg(first, last))
                                       .toString() == QLatin1String("blocknone");
                        },
                        10000);
                    // The chapter of the first paragraph, read integrally.
                    WhileNestedOpen<TFrmDetalhe_Leit_Int>(
                        w,
                        [&] {
                            evaluate(*content,
                                     QStringLiteral("document.querySelector('a[href^=\"http://"
                                                    "T%1\"]').click()")
                                         .arg(first.toInt(), 5, 10, QLatin1Char('0')));
                        },
                        [&](TFrmDetalhe_Leit_Int* i) {
                            auto* chapter = static_cast<WebEngineHtmlView*>(i->WB_Cons);
                            // The position is looked at after the words of the mark have appeared,
                            // since the && skips the second wait when the first one fails.
                            integralInView =
                                PageSays(*chapter, QStringLiteral("Continuar daqui:")) &&
                                InView(*chapter, QStringLiteral("id_marca_da_leitura"));
                            i->Btn_Voltar->click();
                        });
                    c->Btn_Voltar->click();
                });
            // The list as it is now: the mark on the first paragraph.
            listMoved = WaitFor(
                [&] {
                    // The list is read again at each turn, because it has to change underneath the
                    // screens just closed. The text is kept outside the callback so that the
                    // failure message can show the last state seen.
                    listText = BodyText(*listView);
                    return listText.contains(QStringLiteral("Parei aqui:")) &&
                           listText.contains(QStringLiteral("%1.").arg(first)) &&
                           !listText.contains(QStringLiteral("%1.").arg(last));
                },
                20000);
            list->Btn_Voltar->click();
        }));
    EXPECT_TRUE(continuedInView);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(integralInView);
    EXPECT_TRUE(listMoved) << listText.left(400).toStdString();
    // Three nested screens leave three return flags, and all of them must be back at "OK" at the
    // same time. One left behind would show that a screen did not finish its way back.
    EXPECT_TRUE(WaitFor(
        [&] {
            return w.st.v_Volta_Pra_Princ == QLatin1String("OK") &&
                   w.st.v_Volta_Pra_Det == QLatin1String("OK") &&
                   w.st.v_Volta_Pra_Cont_Leit_Mrc == QLatin1String("OK");
        },
        5000));
    EXPECT_FALSE(w.st.v_exec_cont_leit);
}

TEST(EndToEnd, TheProgramStartsOnTheDemoBookAndLoadsTheBriefIndex)
{
    TempBook book(TempBook::Small);
    ASSERT_TRUE(book.ok());
    // A desktop may already run buses of its own, so the ones present now are noted and taken off
    // the later list. What remains was started in the meantime.
    const QStringList busesBefore = DbusLaunches();
    QProcess p;
    p.setWorkingDirectory(book.workDir());
    // A desktop that names no session bus: none may be started for the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // Logging rules taken over from the environment of the test could silence the very lines that
    // must not appear, and the quiet start would then prove nothing.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(FIDARIO_EXE), {QStringLiteral("--exit-after-start")});
    ASSERT_TRUE(p.waitForFinished(90000));
    // Reading takes the output out of the process's buffer, so it is kept in a variable for the
    // several checks that use it.
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains("fidario: brief index loaded"));

    // A quiet start: the web engine's description of itself is not printed.
    EXPECT_FALSE(err.contains("qt.webenginecontext")) << err.toStdString();
    EXPECT_FALSE(err.contains("Init Parameters")) << err.toStdString();
    QStringList started = DbusLaunches();
    for (const QString& pid : busesBefore)
        started.removeAll(pid);
    EXPECT_TRUE(started.isEmpty()) << started.join(QLatin1Char(' ')).toStdString();
}

// Started from a folder without a book, as from a desktop menu, the program finds the book in
// the user's data folder, or where --book or FIDARIO_BOOK name it; with none, it names every
// place it looked. Nothing is written into the folder it was started from.
TEST(EndToEnd, TheBookIsFoundWhereAnInstalledProgramKeepsItOrWhereItIsNamed)
{
    TempBook book(TempBook::Small);
    ASSERT_TRUE(book.ok());
    // Each of the first three rows offers the book in a single way, so a start that succeeds can
    // only owe it to that way. The last row offers none and expects exit code 1.
    const struct {
        const char* what;
        bool inDataFolder;
        bool named;
        bool inEnvironment;
        int exitCode;
    } rows[] = {
        {"the user's data folder", true, false, false, 0},
        {"--book", false, true, false, 0},
        {"FIDARIO_BOOK", false, false, true, 0},
        {"nowhere", false, false, false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The folders are made afresh for each row and removed at its end, so the copy installed
        // for the first row can't be found by the later ones.
        QTemporaryDir home, data;
        ASSERT_TRUE(home.isValid() && data.isValid());
        const QString installed = data.filePath(QStringLiteral("fidario/db/qlx_2000.db"));
        if (row.inDataFolder) {
            // QFile::copy does not create folders, so the path to the copy is made first.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).absolutePath()));
            ASSERT_TRUE(QFile::copy(book.dbPath(), installed));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // A book named in the environment of the test run would be found in every row. The data
        // folder is redirected below for the same reason: a book the user has installed must not
        // make the last row succeed.
        env.remove(QStringLiteral("FIDARIO_BOOK"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        if (row.inEnvironment)
            env.insert(QStringLiteral("FIDARIO_BOOK"), book.dbPath());
        QStringList args{QStringLiteral("--exit-after-start")};
        if (row.named)
            args << QStringLiteral("--book") << book.dbPath();
        QProcess p;
        p.setWorkingDirectory(home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(FIDARIO_EXE), args);
        ASSERT_TRUE(p.waitForFinished(90000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), row.exitCode) << err.toStdString();
        if (row.exitCode == 0) {
            EXPECT_TRUE(p.readAllStandardOutput().contains("fidario: brief index loaded"));
        } else {
            // The message has to name the places in the order of the search: the folder the
            // program was started from, then the data folder. Both are spelled out in full, so a
            // wrong separator or a swapped order fails.
            EXPECT_TRUE(err.contains(QStringLiteral("Procurado em: ") + home.path() +
                                     QStringLiteral("/db/qlx_2000.db; ") + installed))
                << err.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("db"))));
    }
}

// --help and --version answer without a display, a window or a book.
TEST(EndToEnd, BothProgramsAnswerHelpAndVersionWithoutAWindow)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "FIDARIO_BOOK"})
        env.remove(QString::fromLatin1(name));
    // Points to a folder that does not exist. The help text has to name the place under it all the
    // same, and the last check of the loop shows that it was not created.
    env.insert(QStringLiteral("XDG_DATA_HOME"), empty.filePath(QStringLiteral("dados")));
    const struct {
        const char* program;
        const char* name;
    } programs[] = {{FIDARIO_EXE, "fidario"}, {FIDARIO_EXPORT_EXE, "fidario-export"}};
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        auto run = [&](const QString& option) {
            QProcess p;
            p.setWorkingDirectory(empty.path());
            p.setProcessEnvironment(env);
            p.start(QString::fromLocal8Bit(program.program), {option});
            // The lambda returns a value, and a googletest assertion that leaves the function
            // works just in functions returning void. With expectations, a failed run is recorded
            // and whatever text there is still gets returned.
            EXPECT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        const QString help = run(QStringLiteral("--help"));
        EXPECT_TRUE(help.startsWith(QStringLiteral("Uso: ") + QString::fromLatin1(program.name)))
            << help.toStdString();
        // The search order, with the place that would be used now.
        EXPECT_TRUE(help.contains(empty.path() + QStringLiteral("/db/qlx_2000.db (pasta de "
                                                                "trabalho)  <- em uso")))
            << help.toStdString();
        EXPECT_TRUE(help.contains(empty.filePath(QStringLiteral("dados/fidario/db/qlx_2000.db"))));
        // The whole output is compared, with the line end included, so an extra line or warning on
        // standard output fails. The version text is joined to the literals around it when the
        // test is built.
        EXPECT_EQ(run(QStringLiteral("--version")),
                  QString::fromLatin1(program.name) + QStringLiteral(" " FIDARIO_VERSION "\n"));
        // Nothing opened or made: no book, no folder.
        EXPECT_TRUE(QDir(empty.path()).isEmpty());
    }
}

// The program started for a smoke start in the book's working folder, with no session bus.
void StartSmoke(QProcess& p, const TempBook& book)
{
    // Returns as soon as the process has been asked to start. The caller owns the process and has
    // to wait for its end, which lets a test act on the book while the program is still running.
    p.setWorkingDirectory(book.workDir());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(FIDARIO_EXE), {QStringLiteral("--exit-after-start")});
}

// A smoke start on a book with a problem says it on stderr and fails, once the window has
// started; the book is left as it was.
TEST(EndToEnd, AProblemWithTheBookFailsTheSmokeStartAndSaysIt)
{
    const struct {
        const char* what;
        TempBook::Size size;
        QString said;
    } rows[] = {
        {"no book", TempBook::None, QStringLiteral("O livro não foi encontrado.")},
        {"a damaged book", TempBook::Small, QStringLiteral("está danificado")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempBook book(row.size);
        ASSERT_TRUE(book.ok());
        // Without a book there is no file to damage, so that row goes on with the path alone.
        if (row.size != TempBook::None) {
            ASSERT_TRUE(fidario::test::DamageMiddlePages(book.dbPath()));
        }
        // Taken after the damage was done, so it describes the book as the program finds it. The
        // comparison at the end then shows that the program neither repaired nor changed the file.
        const QString before = fidario::test::FileDigest(book.dbPath());
        QProcess p;
        StartSmoke(p, book);
        ASSERT_TRUE(p.waitForFinished(90000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Checked apart from the exit code so that a crash is not mistaken for the orderly failure
        // with code 1 that is expected here.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("fidario: ")));
        EXPECT_TRUE(err.contains(row.said)) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("O arquivo do livro deve estar em ") +
                                 QDir::toNativeSeparators(book.dbPath())))
            << err.toStdString();
        EXPECT_FALSE(p.readAllStandardOutput().contains("brief index loaded"));
        EXPECT_EQ(fidario::test::FileDigest(book.dbPath()), before);
        // A journal left beside the book would mean that a write had been begun on it and not
        // finished.
        EXPECT_FALSE(QFile::exists(book.dbPath() + QStringLiteral("-journal")));
    }
}

// Another program inside a write transaction: the program waits for the book instead of
// losing the count of its start, and starts as usual once the book is let go.
TEST(EndToEnd, ABookInUseHoldsTheStartUntilItIsLetGo)
{
    TempBook book(TempBook::Small);
    ASSERT_TRUE(book.ok());
    // Taken before the program starts, so its first attempt to write already finds the book held.
    fidario::test::BookLock lock(book.dbPath(), fidario::test::BookLock::Immediate);
    QProcess p;
    StartSmoke(p, book);
    // Held longer than the engine would wait for a lock by itself: the start does not end,
    // whichever way, and its count is not given up.
    EXPECT_FALSE(p.waitForFinished(6000));
    lock.Release();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains("fidario: brief index loaded"));
    // Read after the process has ended, so the value is the one stored in the file. It shows that
    // the write held up by the lock was carried out later and not skipped.
    EXPECT_EQ(fidario::test::QueryValue(
                  book.dbPath(),
                  QStringLiteral("SELECT CNF_Q AS V FROM QLX_TB_CONF WHERE CNF_CODIGO = 3")),
              QStringLiteral("1"));
}

} // namespace

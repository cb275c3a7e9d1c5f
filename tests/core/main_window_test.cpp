/*
 * Drives the main window through clicks, key releases and browser events, with fakes standing in
 * for the web view, the clock and the desktop notifier. Each test begins with open(), which makes
 * a temporary book, builds the window on it, starts it and shows it. The tests then act on the
 * widgets or on the fake view, and read the outcome from widget properties, the shared state in
 * w->st, and the pages, scripts and notices that the fakes recorded. Where a slide has to finish
 * first, WaitFor runs until the final state is reached; other effects are checked at once.
 */
#include "core/UFrmPrincipal.h"
#include "online/notice_overlay.h"
#include "support/fake_html_view.h"
#include "support/fakes.h"
#include "support/temp_book.h"
#include "support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace fidario;
using fidario::test::FakeClock;
using fidario::test::FakeHtmlView;
using fidario::test::RecordingNotifier;
using fidario::test::TempBook;
using fidario::test::WaitFor;

namespace
{

class MainWindowTest : public ::testing::Test
{
protected:
    // Must run first in every test, since w and view are null until then. The default book has a
    // database; TempBook::None gives a folder without one.
    void open(TempBook::Size size = TempBook::Small)
    {
        book = std::make_unique<TempBook>(size);
        ASSERT_TRUE(book->ok());
        MainWindowDeps deps;
        deps.workingDir = book->workDir();
        deps.clock = &clock;
        // The window takes ownership of the view, and the test keeps only a plain pointer to it.
        // That pointer is good for as long as the window keeps the view.
        deps.viewFactory = [this](QWidget*) {
            auto v = std::make_unique<FakeHtmlView>();
            view = v.get();
            return v;
        };
        w = std::make_unique<TFrmPrincipal>(deps);
        // Set before StartUp, because starting can already raise notices, such as the one about a
        // database that cannot be opened.
        w->SetNotifier(&notifier);
        w->StartUp();
        w->show();
        // Lets the events queued by showing the window run, so that visibility and layout are
        // settled before the first check.
        QCoreApplication::processEvents();
    }

    // Gives only the message texts, in the order shown, so that a test can compare the whole list
    // or print it on failure.
    QStringList notices() const
    {
        QStringList out;
        for (const auto& s : notifier.shown)
            out << s.body;
        return out;
    }

    // Sends the event straight to the window, so no keyboard focus is needed and the handler has
    // run when this returns. Only the release is sent, so the shortcuts have to act on release and
    // not on press.
    void release(int key)
    {
        QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &e);
    }

    std::unique_ptr<TempBook> book;
    FakeClock clock;
    RecordingNotifier notifier;
    FakeHtmlView* view = nullptr;
    // Declared last and so destroyed first, while the book, clock and notifier it was given still
    // exist.
    std::unique_ptr<TFrmPrincipal> w;
};

TEST_F(MainWindowTest, StartsOnTheBriefIndexAtSizeOne)
{
    open();
    // Exactly one page: building the general index during start must not load it into the view.
    ASSERT_EQ(view->pages.size(), 1);
    const QString page = view->pages.first();
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"id_div_ind\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("font-size: 1em;")));
    // The page sent to the view has its size filled in, unlike the stored general index checked
    // below. The search ignores case, so no spelling of the placeholder may be left.
    EXPECT_FALSE(page.contains(QStringLiteral("_TAMANHO-LETRA_"), Qt::CaseInsensitive));
    EXPECT_TRUE(
        page.contains(QStringLiteral("http://0000100001000010000000000000000000000000.qlx")));

    // The general index is built and kept with the placeholder in it.
    EXPECT_TRUE(w->st.v_html_indice_geral.contains(QStringLiteral("A Doxologia Final")));
    EXPECT_TRUE(w->st.v_html_indice_geral.contains(QStringLiteral("_TAMANHO-LETRA_")));
    EXPECT_FALSE(w->st.v_html_indice_geral.contains(QStringLiteral("Não foi possível")));
    EXPECT_FALSE(w->st.v_inicio_pesq.isEmpty());
    EXPECT_FALSE(w->st.v_inicio_pesq_vendo_dica.isEmpty());

    EXPECT_EQ(w->st.v_caminho_app, book->workDir());
    EXPECT_EQ(w->st.v_const_bd, book->dbPath());
    EXPECT_FALSE(w->st.v_exec_proc);
    // The look property marks the chosen index: the light header belongs to the brief index and
    // the other three are dark.
    EXPECT_EQ(w->Rct_Ind->property("look").toString(), QStringLiteral("cab_claro"));
    for (QFrame* r : {w->Rct_Ind_Geral, w->Rct_Ind_Analitico, w->Rct_Ind_Lit})
        EXPECT_EQ(r->property("look").toString(), QStringLiteral("cab_escuro"));
    EXPECT_EQ(w->Btn_Sair->property("look").toString(), QStringLiteral("btn_sair"));
    EXPECT_FALSE(w->Pnl_Filtro_Letra->isVisible());
    EXPECT_FALSE(w->Pnl_Filtro_Letra->isEnabled());
    EXPECT_FALSE(w->Line2->isVisible());
    EXPECT_FALSE(w->MultiView1->isVisible());
    // The side menu has its full width even while hidden.
    EXPECT_EQ(w->MultiView1->width(), 450);
    EXPECT_EQ(w->Row_Aval->height(), 0);
    EXPECT_FALSE(w->Img_Fb_Princ->isVisible());
    EXPECT_TRUE(w->VertScrollBox->isVisible());
    EXPECT_FALSE(w->Pnl_Abertura->isVisible());
    // The timer is set for 1000 and still pending here, so these checks see the window before its
    // first tick.
    EXPECT_TRUE(w->Tmr_Entra_Princ.isActive());
    EXPECT_EQ(w->Tmr_Entra_Princ.interval(), 1000);
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();

    // Every control is found by its name.
    for (const char* name : {"Panel_cabecalho",
                             "Img_Logo",
                             "Lbl_Titulo",
                             "Btn_Sair",
                             "TabControl_Princ",
                             "TabItem_Conteudo",
                             "Pnl_Cab_Princ",
                             "GPL_Indices",
                             "Btn_Tit_Ind",
                             "Btn_Tit_Ind_Geral",
                             "Btn_Tit_Ind_Analitico",
                             "Btn_Tit_Ind_Lit",
                             "Pnl_Ind",
                             "Pnl_Ind_Lit",
                             "GPL_Btn_Opcoes",
                             "Btn_Menu_Princ",
                             "Btn_Pesq",
                             "Btn_Fav",
                             "Btn_Marc_Texto",
                             "Btn_ShowHide_Pnl_Ind",
                             "Pnl_Filtro_Letra",
                             "Lbl_Filtro",
                             "Cmb_Filtro_Letra",
                             "Line2",
                             "Pnl_WB",
                             "MultiView1",
                             "Rct_Fundo_Padrao",
                             "Button1",
                             "Button2",
                             "Btn_Contato",
                             "Switch1",
                             "Switch3",
                             "Image4",
                             "SpeedButton1",
                             "Btn_Aval"})
        EXPECT_NE(w->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // findChild goes by object name, so the timers, like the controls above, need their names set
    // and the window as an ancestor. A failure prints the name that was not found.
    for (const char* name : {"Tmr_Entra_Princ", "Tmr_Posiciona_Num", "Tmr_Volta_Pra_Princ",
                             "Tmr_Volta_Pra_Detalhe", "Tmr_LoadAssunto", "Timer_Fim_Cont_Leit"})
        EXPECT_NE(w->findChild<QTimer*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(MainWindowTest, WithoutTheDatabaseTheWindowStillShowsTheBriefIndex)
{
    open(TempBook::None); // a working folder without db/
    // The brief index does not depend on the database, so the view still gets its page.
    ASSERT_EQ(view->pages.size(), 1);
    EXPECT_TRUE(view->pages.first().contains(QStringLiteral("1.3.2 Creio em Jesus Cristo")));
    // The general index carries the error text together with its entries: a failed connection adds
    // a message and does not empty the page.
    EXPECT_TRUE(w->st.v_html_indice_geral.contains(
        QStringLiteral("Não foi possível conectar o banco de dados!")));
    EXPECT_TRUE(w->st.v_html_indice_geral.contains(QStringLiteral("A Doxologia Final")));
    EXPECT_TRUE(w->isVisible());
    // Looks for the message among the notices instead of comparing the list, so other start-up
    // notices do not matter.
    EXPECT_TRUE(notices().contains(QStringLiteral(
        "Não foi possível conectar ao banco de dados: unable to open database file")))
        << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, MenuButtonShowsAndHidesTheSideMenu)
{
    open();
    w->Btn_Menu_Princ->click();
    EXPECT_TRUE(w->MultiView1->isVisible());
    // The menu is visible as soon as the button is clicked, but the page panel is hidden only when
    // the slide ends. The position is final only then, which is why x is read after the wait.
    ASSERT_TRUE(WaitFor([&] { return !w->Pnl_WB->isVisible(); }));
    EXPECT_EQ(w->MultiView1->x(), 0);

    w->Btn_Menu_Princ->click();
    // Closing runs the other way round: the menu stays visible while it slides out and is hidden
    // at the end.
    ASSERT_TRUE(WaitFor([&] { return !w->MultiView1->isVisible(); }));
    EXPECT_TRUE(w->Pnl_WB->isVisible());
}

TEST_F(MainWindowTest, EscapeClosesTheMenuFirstThenTheProgram)
{
    open();
    w->Btn_Menu_Princ->click();
    ASSERT_TRUE(WaitFor([&] { return !w->Pnl_WB->isVisible(); }));
    release(Qt::Key_Escape);
    // The wait matters: a second Escape sent during the slide would arrive while the menu is still
    // visible.
    ASSERT_TRUE(WaitFor([&] { return !w->MultiView1->isVisible(); }));
    EXPECT_TRUE(w->isVisible());
    release(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, ExitButtonRestoresAHiddenHeaderBeforeEndingTheProgram)
{
    open();
    // Hiding the header gives the exit button a second role, shown by its look. The next click on
    // it brings the header back, and only the one after that closes the window.
    w->Btn_ShowHide_Pnl_Ind->click();
    EXPECT_EQ(w->Btn_Sair->property("look").toString(), QStringLiteral("btn_desce"));
    // The panels are disabled as well as hidden, so both settings have to be undone when they
    // return.
    for (QWidget* p : {w->GPL_Indices, w->GPL_Btn_Opcoes, w->Pnl_Cab_Princ}) {
        EXPECT_FALSE(p->isVisible());
        EXPECT_FALSE(p->isEnabled());
    }
    w->Btn_Sair->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Btn_Sair->property("look").toString(), QStringLiteral("btn_sair"));
    for (QWidget* p : {w->GPL_Indices, w->GPL_Btn_Opcoes, w->Pnl_Cab_Princ}) {
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(p->isEnabled());
    }
    // The panels are visible at once, but their height grows back step by step. A maximum height
    // of 101 marks the end, and the second click waits for it.
    ASSERT_TRUE(WaitFor([&] { return w->Pnl_Cab_Princ->maximumHeight() == 101; }));
    w->Btn_Sair->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, TextSizeStepsPagesAndLabels)
{
    open();
    const int title = w->Lbl_Titulo->font().pixelSize();
    EXPECT_EQ(title, 21);
    // Each click adds 0.1 to the page size and one pixel to the labels, so three clicks take 1 to
    // 1.3 and the title from 21 to 24.
    for (int i = 0; i < 3; ++i)
        w->Button2->click();
    EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("1.3"));
    EXPECT_EQ(w->st.v_tam_letra, 3);
    EXPECT_EQ(w->Lbl_Titulo->font().pixelSize(), title + 3);
    // Accepts the exact call or any script that carries the new size, so the test does not depend
    // on how the script is written.
    EXPECT_TRUE(view->scripts.contains(QStringLiteral("mais_letra(\"id_div_ind\",\"1.3\")")) ||
                view->scripts.join(QLatin1Char('|')).contains(QStringLiteral("1.3")))
        << view->scripts.join(QLatin1Char('|')).toStdString();

    for (int i = 0; i < 3; ++i)
        w->Button1->click();
    // A whole size is written without decimals, as 1 and not 1.0.
    EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("1"));
    EXPECT_EQ(w->Lbl_Titulo->font().pixelSize(), title);

    // The filter items follow the upper partner-site label: one point under it after "A-".
    w->Cmb_Filtro_Letra->addItems({QStringLiteral("Letra A"), QStringLiteral("Letra B")});
    // The items were added after the last size change, so one step up and one down give them a
    // font while the size ends where it began.
    w->Button2->click();
    w->Button1->click();
    QLabel* partner = nullptr;
    for (QLabel* l : w->MultiView1->findChildren<QLabel*>())
        if (!partner && l->text().startsWith(QStringLiteral("Site ")))
            partner = l;
    // Stops the test here if no label was found, since the loop below reads its font.
    ASSERT_NE(partner, nullptr);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(w->Cmb_Filtro_Letra->itemData(i, Qt::FontRole).value<QFont>().pixelSize(),
                  partner->font().pixelSize() - 1);

    // "A-" stops at the lower bound, quietly; labels stop shrinking with it.
    for (int i = 0; i < 50; ++i)
        w->Button1->click();
    // Five clicks take the size from 1 to 0.5 and the title from 21 to 16. The other 45 change
    // nothing and raise no notice.
    EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("0.5"));
    EXPECT_EQ(w->Lbl_Titulo->font().pixelSize(), title - 5);
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, IndexLinksReachTheHandlerOnlyWhenAllowed)
{
    open();
    // The spy has to be connected before the first link is followed, as it records only later
    // signals.
    QSignalSpy followed(w.get(), &TFrmPrincipal::indexEntryFollowed);
    const QString link = QStringLiteral("http://0000100001000010000000000000000000000000.qlx/");

    view->followLink(link);
    ASSERT_EQ(followed.size(), 1);
    EXPECT_EQ(followed.at(0).at(0).toString(),
              QStringLiteral("0000100001000010000000000000000000000000.qlx/"));
    EXPECT_EQ(w->st.v_url, link);
    EXPECT_TRUE(view->enabled);

    // Taken as a base because the accepted link may already have stopped the view; only the
    // difference counts.
    const int stops = view->stops;
    // While v_exec_proc is set, a link is dropped without a signal and the view is stopped once.
    w->st.v_exec_proc = true;
    view->followLink(link);
    EXPECT_EQ(followed.size(), 1);
    EXPECT_EQ(view->stops, stops + 1);
    // Cleared again so that the next refusal can come only from v_Volta_Pra_Princ, which is then
    // put back to OK for the blank link.
    w->st.v_exec_proc = false;

    w->st.v_Volta_Pra_Princ = QStringLiteral("PEND");
    view->followLink(link);
    EXPECT_EQ(followed.size(), 1);
    w->st.v_Volta_Pra_Princ = QStringLiteral("OK");

    view->followLink(QStringLiteral("   "));
    EXPECT_EQ(followed.size(), 1);
    // The list holds this one message, so the two earlier refusals were silent and only the blank
    // link is reported.
    EXPECT_EQ(notices(), QStringList{QStringLiteral("Parâmetros da consulta inválidos!")});
}

TEST_F(MainWindowTest, RepeatedFailedLoadsPutTheIndexPageBack)
{
    open();
    // Moves the size away from 1 first, so that the page put back can be told from the one loaded
    // at start and must use the current size.
    for (int i = 0; i < 3; ++i)
        w->Button2->click();
    QSignalSpy followed(w.get(), &TFrmPrincipal::indexEntryFollowed);
    // Set by hand, as a failed load makes the window look at the address the view holds.
    view->address = QStringLiteral("http://0000200000000000000000000000000000000000.qlx/");
    view->failLoad();
    view->failLoad();
    // The first failure hands the address to the link handler, once.
    EXPECT_EQ(followed.size(), 1);
    // Counted after both failures, so the one extra page is the result of finishLoad alone.
    const int loads = view->pages.size();
    view->finishLoad();
    ASSERT_EQ(view->pages.size(), loads + 1);
    EXPECT_TRUE(view->lastPage().contains(QStringLiteral("id=\"id_div_ind\"")));
    EXPECT_TRUE(view->lastPage().contains(QStringLiteral("font-size: 1.3em;")));
    // Counter and flag are back at their starting values, so a later failure is again treated as a
    // first one.
    EXPECT_EQ(w->st.v_exec_click_windows_cont, 0);
    EXPECT_FALSE(w->st.v_exec_click_windows);
}

TEST_F(MainWindowTest, ShortNoticesGoToTheDesktopOrIntoTheWindow)
{
    open();
    w->Toast(QStringLiteral("Olá"), 3);
    // One entry in total, so a normal start left nothing in the list.
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].name, QStringLiteral("APP_QLX_-3333"));
    EXPECT_EQ(notifier.shown[0].title, QStringLiteral("Aviso"));
    EXPECT_EQ(notifier.shown[0].body, QStringLiteral("Olá"));
    EXPECT_FALSE(notifier.shown[0].sound);

    // With no notifier the same call must fall back to an overlay that is a child of the window.
    w->SetNotifier(nullptr);
    w->Toast(QStringLiteral("Sem serviço"), 5000);
    auto* overlay = w->findChild<NoticeOverlay*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->text(), QStringLiteral("Sem serviço"));
}

} // namespace

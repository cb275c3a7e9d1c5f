#include "core/database.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/index_pane.h"
#include "mainwindow/screen_navigator.h"
#include "pages/page_frame.h"
#include "screens/UFrmDetalhe.h"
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
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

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
    // The window with its controls, before start-up.
    // `ini`, when given, is written as the working folder's fidario.ini first.
    void create(TempBook::Size size = TempBook::Small, const QByteArray& ini = {})
    {
        book = std::make_unique<TempBook>(size);
        ASSERT_TRUE(book->ok());
        if (!ini.isEmpty()) {
            QFile file(book->workDir() + QStringLiteral("/fidario.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        MainWindowDeps deps;
        deps.workingDir = book->workDir();
        deps.clock = &clock;
        view = nullptr;
        deps.viewFactory = [this](QWidget*) {
            auto v = std::make_unique<FakeHtmlView>();
            // The first view is the index view; screens make their own later.
            if (!view)
                view = v.get();
            return v;
        };
        deps.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        w = std::make_unique<TFrmPrincipal>(deps);
        w->SetNotifier(&notifier);
        // A followed index link opens its screen modally; these tests close it at once.
        closer.setInterval(10);
        QObject::disconnect(&closer, nullptr, nullptr, nullptr);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (auto* screen = qobject_cast<TFrmDetalhe*>(w->Navigator().fActiveForm.data());
                screen && screen->isVisible())
                screen->Action_FechaOracao->trigger();
        });
        closer.start();
    }
    // Starts the window and plays the engine's part: the first page finishes loading, and
    // what start-up leaves for then is built.
    void start()
    {
        w->StartUp();
        w->show();
        QCoreApplication::processEvents();
        view->finishLoad();
        WaitFor([&] { return !w->st.v_html_indice_geral.isEmpty(); }, 3000);
    }
    void open(TempBook::Size size = TempBook::Small)
    {
        create(size);
        start();
    }

    QStringList notices() const
    {
        QStringList out;
        for (const auto& s : notifier.shown)
            out << s.body;
        return out;
    }
    NoticeOverlay* overlay() const { return w->findChild<NoticeOverlay*>(); }
    // The index view on view: each tab has a view of its own.
    FakeHtmlView* shown() const { return static_cast<FakeHtmlView*>(w->WB_Indice); }

    // Whether a key release reached the window's handler and was taken.
    bool release(int key)
    {
        QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
        e.ignore();
        QApplication::sendEvent(w.get(), &e);
        return e.isAccepted();
    }

    void press(QWidget* target)
    {
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    }

    std::unique_ptr<TempBook> book;
    FakeClock clock;
    RecordingNotifier notifier;
    FakeHtmlView* view = nullptr;
    std::unique_ptr<TFrmPrincipal> w;
    QTimer closer;
    QList<QUrl> opened; // addresses handed to the desktop
};

// `inner` lies wholly inside `outer`, both taken in the window's coordinates.
bool Inside(const QWidget* inner, const QWidget* outer)
{
    const QWidget* win = outer->window();
    const QRect o(outer->mapTo(win, QPoint(0, 0)), outer->size());
    const QRect i(inner->mapTo(win, QPoint(0, 0)), inner->size());
    return o.contains(i);
}

// The label shows all of its text: no word is wider than the label, the wrapped text is not
// taller than the label, and no widget between the label and the window cuts it off.
::testing::AssertionResult ShowsWholeText(const QLabel* l)
{
    const QRect cr = l->contentsRect();
    const QFontMetrics fm(l->font());
    const QStringList words =
        l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& word : words)
        if (fm.horizontalAdvance(word) > cr.width())
            return ::testing::AssertionFailure()
                   << l->text().toStdString() << ": '" << word.toStdString() << "' needs "
                   << fm.horizontalAdvance(word) << " px of " << cr.width();
    const int needed = l->heightForWidth(l->width());
    if (needed > l->height())
        return ::testing::AssertionFailure() << l->text().toStdString() << ": needs " << needed
                                             << " px high, has " << l->height();
    for (const QWidget* p = l->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!Inside(l, p) && !qobject_cast<const QScrollArea*>(p->parentWidget()))
            return ::testing::AssertionFailure()
                   << l->text().toStdString() << " is cut off by " << p->objectName().toStdString();
    return ::testing::AssertionSuccess();
}

QList<QLabel*> TabCaptions(TFrmPrincipal& w)
{
    QList<QLabel*> out;
    for (QPushButton* b :
         {w.Btn_Tit_Ind, w.Btn_Tit_Ind_Geral, w.Btn_Tit_Ind_Analitico, w.Btn_Tit_Ind_Lit})
        out << b->findChild<QLabel*>();
    return out;
}

double Luminance(QColor c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

TEST_F(MainWindowTest, StartsOnTheBriefIndexAtSizeOne)
{
    create();
    QList<bool> busyWhileLoading;
    view->onLoad = [&] { busyWhileLoading << w->st.v_exec_proc; };
    start();
    ASSERT_EQ(view->pages.size(), 1);
    EXPECT_EQ(busyWhileLoading, QList<bool>{true});
    const QString page = view->pages.first();
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"id_div_ind\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("font-size: 1em;")));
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
    EXPECT_EQ(w->Rct_Ind->property("look").toString(), QStringLiteral("cab_claro"));
    for (QFrame* r : {w->Rct_Ind_Geral, w->Rct_Ind_Analitico, w->Rct_Ind_Lit})
        EXPECT_EQ(r->property("look").toString(), QStringLiteral("cab_escuro"));
    EXPECT_EQ(w->Btn_Sair->property("look").toString(), QStringLiteral("btn_sair"));
    EXPECT_FALSE(w->Pnl_Filtro_Letra->isVisible());
    EXPECT_FALSE(w->Pnl_Filtro_Letra->isEnabled());
    EXPECT_FALSE(w->Line2->isVisible());
    EXPECT_FALSE(w->MultiView1->isVisible());
    EXPECT_EQ(w->MultiView1->width(), 450);
    EXPECT_EQ(w->Row_Aval->height(), 0);
    EXPECT_FALSE(w->Img_Fb_Princ->isVisible());
    EXPECT_TRUE(w->VertScrollBox->isVisible());
    EXPECT_FALSE(w->Pnl_Abertura->isVisible());
    EXPECT_FALSE(w->Rct_Fundo_Padrao->isVisible());
    EXPECT_TRUE(w->Tmr_Entra_Princ.isActive());
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(overlay()->texts().isEmpty());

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
}

// The general index is built once the first page is on screen, or at once when something
// needs it sooner.
TEST_F(MainWindowTest, TheGeneralIndexFollowsTheFirstPage)
{
    create();
    w->StartUp();
    w->show();
    EXPECT_TRUE(w->st.v_html_indice_geral.isEmpty());
    EXPECT_EQ(view->pages.size(), 1);
    view->finishLoad();
    ASSERT_TRUE(WaitFor([&] { return !w->st.v_html_indice_geral.isEmpty(); }));
    EXPECT_TRUE(w->st.v_html_indice_geral.contains(QStringLiteral("A Doxologia Final")));

    w.reset();
    create();
    w->StartUp();
    w->Btn_Tit_Ind_Geral->click();
    EXPECT_TRUE(w->st.v_html_indice_geral.contains(QStringLiteral("A Doxologia Final")));
}

TEST_F(MainWindowTest, TimersHaveTheirNamesIntervalsAndModes)
{
    open();
    struct Row {
        const char* name;
        int ms;
        bool singleShot; // the last-read label's timer keeps ticking until it has work
    };
    const Row rows[] = {{"Tmr_Entra_Princ", 1000, true},     {"Tmr_Posiciona_Num", 777, false},
                        {"Tmr_Volta_Pra_Princ", 500, true}, {"Tmr_Volta_Pra_Detalhe", 500, true},
                        {"Tmr_LoadAssunto", 2000, true},     {"Timer_Fim_Cont_Leit", 333, true},
                        {"Tmr_Espera_Livro", 300, true}};
    for (const Row& r : rows) {
        auto* t = w->findChild<QTimer*>(QString::fromLatin1(r.name));
        ASSERT_NE(t, nullptr) << r.name;
        EXPECT_EQ(t->interval(), r.ms) << r.name;
        EXPECT_EQ(t->isSingleShot(), r.singleShot) << r.name;
        // Only the start timer runs once the window is up.
        EXPECT_EQ(t->isActive(), t == &w->Tmr_Entra_Princ) << r.name;
    }
}

TEST_F(MainWindowTest, WindowHasItsDesignSizeLimitsAndTitleBar)
{
    create();
    EXPECT_EQ(w->size(), QSize(372, 1020));
    EXPECT_EQ(w->minimumSize(), QSize(360, 480));
    const Qt::WindowFlags f = w->windowFlags();
    EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowMaximizeButtonHint);
}

// A missing, empty or foreign book file is said inside the window, with the place where the
// book must be; the file is neither created nor changed, and the pages carry their failure
// texts as before.
TEST_F(MainWindowTest, AMissingOrEmptyBookIsSaidInTheWindow)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> prepare;
        QString said;
        QString generalIndexFailure;
    };
    const QList<Case> cases = {
        {"no book file", [](const QString& path) { QFile::remove(path); },
         QStringLiteral("O livro não foi encontrado."),
         QStringLiteral("Não foi possível conectar o banco de dados!")},
        {"an empty file",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         },
         QStringLiteral("não contém o livro."),
         QStringLiteral("Não foi possível realizar a consulta. Erro[2]: no such table")},
        {"a database without the book",
         [](const QString& path) {
             QFile::remove(path);
             Database db;
             db.SetPath(path);
             db.SetOpenMode(Database::OpenMode::CreateIfMissing);
             db.Open();
             db.Exec(QStringLiteral("CREATE TABLE QLX_TB_ASSUNTO (ASS_CODIGO INTEGER)"));
             db.Close();
         },
         QStringLiteral("não contém o livro."),
         QStringLiteral("Não foi possível realizar a consulta. Erro[2]: no such table")},
        {"a damaged file",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(8192, 'x'));
         },
         QStringLiteral("está danificado (file is not a database)."),
         QStringLiteral("Não foi possível conectar o banco de dados!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.reset();
        create();
        c.prepare(book->dbPath());
        const bool existed = QFile::exists(book->dbPath());
        const qint64 size = QFileInfo(book->dbPath()).size();
        start();

        NoticeOverlay* o = overlay();
        ASSERT_NE(o, nullptr);
        const QStringList shown = o->texts();
        const auto it = std::find_if(shown.begin(), shown.end(),
                                     [&](const QString& t) { return t.contains(c.said); });
        ASSERT_NE(it, shown.end()) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(it->contains(QStringLiteral("O arquivo do livro deve estar em ") +
                                 QDir::toNativeSeparators(book->dbPath())))
            << it->toStdString();
        EXPECT_TRUE(o->isVisible());
        EXPECT_TRUE(w->st.v_html_indice_geral.contains(c.generalIndexFailure));
        EXPECT_TRUE(view->lastPage().contains(QStringLiteral("1.3.2 Creio em Jesus Cristo")));

        EXPECT_EQ(QFile::exists(book->dbPath()), existed);
        if (existed) {
            EXPECT_EQ(QFileInfo(book->dbPath()).size(), size);
        }
    }
}

TEST_F(MainWindowTest, WithoutTheDbFolderTheWindowStillShowsTheBriefIndex)
{
    open(TempBook::None);
    ASSERT_EQ(view->pages.size(), 1);
    EXPECT_TRUE(view->pages.first().contains(QStringLiteral("1.3.2 Creio em Jesus Cristo")));
    EXPECT_TRUE(w->st.v_html_indice_geral.contains(
        QStringLiteral("Não foi possível conectar o banco de dados!")));
    EXPECT_TRUE(w->st.v_html_indice_geral.contains(QStringLiteral("A Doxologia Final")));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(notices().contains(QStringLiteral(
        "Não foi possível conectar ao banco de dados: unable to open database file")))
        << notices().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QDir(book->dbDir()).exists());
}

// Notices given before the window is shown wait for it, then appear inside it, on top; a
// failure stays until the reader closes it, an ordinary notice goes by itself.
TEST_F(MainWindowTest, InWindowNoticesAreSeenInsideTheShownWindow)
{
    create(TempBook::None);
    w->SetNotifier(nullptr);
    w->StartUp();
    NoticeOverlay* o = overlay();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsWaitingForWindow());
    EXPECT_FALSE(o->isVisible());
    ASSERT_FALSE(o->texts().isEmpty());
    // The database message came through Toast, once however often it was given.
    EXPECT_EQ(o->texts().count(QStringLiteral(
                  "Não foi possível conectar ao banco de dados: unable to open database file")),
              1);

    w->show();
    ASSERT_TRUE(WaitFor([&] { return o->isVisible(); }));
    EXPECT_FALSE(o->IsWaitingForWindow());
    EXPECT_EQ(o->parentWidget(), w.get());
    EXPECT_TRUE(QRect(QPoint(0, 0), w->size()).contains(o->geometry()))
        << o->geometry().x() << "," << o->geometry().y() << " " << o->width() << "x" << o->height();
    EXPECT_GE(o->height(), 30);
    for (QLabel* l : o->findChildren<QLabel*>(QStringLiteral("Lbl_Aviso")))
        EXPECT_TRUE(ShowsWholeText(l));
    w->resize(1280, 1000);
    QCoreApplication::processEvents();
    for (QLabel* l : o->findChildren<QLabel*>(QStringLiteral("Lbl_Aviso")))
        EXPECT_TRUE(ShowsWholeText(l)) << o->width() << "x" << o->height();
    // Nothing of the window is drawn over it.
    QWidget* top = w->childAt(o->geometry().center());
    EXPECT_TRUE(top == o || o->isAncestorOf(top)) << (top ? top->metaObject()->className() : "");

    // Failures stay past an ordinary notice's time; the ordinary one goes.
    const QStringList failures = o->texts();
    o->SetDisplayTime(150);
    w->Toast(QStringLiteral("Favorito incluído!"), 3);
    EXPECT_EQ(o->text(), QStringLiteral("Favorito incluído!"));
    ASSERT_TRUE(
        WaitFor([&] { return !o->texts().contains(QStringLiteral("Favorito incluído!")); }));
    EXPECT_EQ(o->texts(), failures);
    EXPECT_TRUE(o->isVisible());

    // Each failure closes with its own button.
    while (auto* close = o->findChild<QToolButton*>(QStringLiteral("Btn_Fechar_Aviso"))) {
        EXPECT_EQ(close->accessibleName(), QStringLiteral("Fechar aviso"));
        const int before = static_cast<int>(o->texts().size());
        close->click();
        ASSERT_EQ(o->texts().size(), before - 1);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(o->isVisible());
}

TEST_F(MainWindowTest, NoticeTimesAndKinds)
{
    // A few seconds, longer for longer texts, within bounds.
    EXPECT_GE(NoticeOverlay::DisplayTimeFor(QStringLiteral("Ok")), 3000);
    EXPECT_GT(NoticeOverlay::DisplayTimeFor(QString(120, QLatin1Char('a'))),
              NoticeOverlay::DisplayTimeFor(QString(40, QLatin1Char('a'))));
    EXPECT_LE(NoticeOverlay::DisplayTimeFor(QString(5000, QLatin1Char('a'))), 15000);
    for (const char* failure : {"Erro[P13]: x", "Erro [P61]: x", "Erro (Novo): x",
                                "Não foi possível conectar ao banco de dados: x", "Falha: x"})
        EXPECT_TRUE(NoticeOverlay::IsFailure(QString::fromUtf8(failure))) << failure;
    for (const char* info :
         {"Favorito incluído!", "Nenhum registro encontrado!", "Existem leituras marcadas!"})
        EXPECT_FALSE(NoticeOverlay::IsFailure(QString::fromUtf8(info))) << info;
}

TEST_F(MainWindowTest, MenuButtonShowsAndHidesTheSideMenu)
{
    open();
    w->Btn_Menu_Princ->click();
    EXPECT_TRUE(w->MultiView1->isVisible());
    ASSERT_TRUE(WaitFor([&] { return !w->Pnl_WB->isVisible(); }));
    EXPECT_EQ(w->MultiView1->x(), 0);
    // The menu lies below the option buttons: the menu button stays within reach.
    EXPECT_TRUE(w->Btn_Menu_Princ->isVisible());
    const QRect menu(w->MultiView1->mapTo(w.get(), QPoint(0, 0)), w->MultiView1->size());
    const QRect button(w->Btn_Menu_Princ->mapTo(w.get(), QPoint(0, 0)), w->Btn_Menu_Princ->size());
    EXPECT_FALSE(menu.intersects(button))
        << menu.y() << " " << menu.height() << " / " << button.y() << " " << button.height();

    w->Btn_Menu_Princ->click();
    ASSERT_TRUE(WaitFor([&] { return !w->MultiView1->isVisible(); }));
    EXPECT_TRUE(w->Pnl_WB->isVisible());
}

TEST_F(MainWindowTest, AClickOutsideTheSideMenuClosesIt)
{
    open();
    w->Btn_Menu_Princ->click();
    ASSERT_TRUE(WaitFor([&] { return !w->Pnl_WB->isVisible(); }));

    // A click inside leaves it open, on a control or on a caption that takes no click.
    const bool marks = w->Switch1->isChecked();
    press(w->Switch1);
    EXPECT_NE(w->Switch1->isChecked(), marks);
    EXPECT_TRUE(w->SideMenuShown());
    for (FitLabel* l : w->MultiView1->findChildren<FitLabel*>())
        if (l->text() == QStringLiteral("Tamanho da letra") ||
            l->text() == QStringLiteral("Opções"))
            press(l);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->SideMenuShown());
    EXPECT_TRUE(w->MultiView1->isVisible());

    // A click on a tab outside closes the menu and does nothing else.
    QSignalSpy clicked(w->Btn_Tit_Ind_Geral, &QPushButton::clicked);
    press(w->Btn_Tit_Ind_Geral);
    EXPECT_EQ(clicked.size(), 0);
    ASSERT_TRUE(WaitFor([&] { return !w->MultiView1->isVisible(); }));
    EXPECT_TRUE(w->Pnl_WB->isVisible());

    // Closed, clicks go where they are aimed again.
    press(w->Btn_Tit_Ind_Geral);
    EXPECT_EQ(clicked.size(), 1);
}

// At 400 px wide and after 20 "A+" every control of the side menu is visible or reachable by
// scrolling up and down, and the menu is never wider than the window.
TEST_F(MainWindowTest, TheSideMenuFitsANarrowWindowAndLargeText)
{
    open();
    w->resize(400, 700);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->width(), 400);
    for (int i = 0; i < 20; ++i)
        w->Button2->click();
    w->Btn_Menu_Princ->click();
    ASSERT_TRUE(WaitFor([&] { return !w->Pnl_WB->isVisible(); }));
    QCoreApplication::processEvents();

    EXPECT_LE(w->MultiView1->x() + w->MultiView1->width(), w->width());
    // The menu button stays within reach after the header grew with the text.
    const QRect menu(w->MultiView1->mapTo(w.get(), QPoint(0, 0)), w->MultiView1->size());
    const QRect button(w->Btn_Menu_Princ->mapTo(w.get(), QPoint(0, 0)), w->Btn_Menu_Princ->size());
    EXPECT_FALSE(menu.intersects(button));
    auto* scroll = w->MultiView1->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QWidget* viewport = scroll->viewport();
    EXPECT_LE(scroll->widget()->width(), viewport->width());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());

    int checked = 0;
    for (QWidget* c : scroll->widget()->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(scroll->widget()) || c->height() == 0)
            continue;
        scroll->ensureWidgetVisible(c, 0, 0);
        QCoreApplication::processEvents();
        const QRect r(c->mapTo(viewport, QPoint(0, 0)), c->size());
        EXPECT_TRUE(
            viewport->rect().contains(r) ||
            (r.height() > viewport->height() && r.left() >= 0 && r.right() <= viewport->width()))
            << c->objectName().toStdString() << " " << c->metaObject()->className() << " at "
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        if (auto* l = qobject_cast<QLabel*>(c)) {
            EXPECT_TRUE(ShowsWholeText(l));
        }
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST_F(MainWindowTest, RecommendedContentShowsOnlyWithAPartnerSite)
{
    open();
    EXPECT_FALSE(w->SectionRecommended()->isVisibleTo(w->MultiView1));
    w.reset();
    qputenv("FIDARIO_PARTNER_SITE_1_NAME", "Exemplo");
    open();
    qunsetenv("FIDARIO_PARTNER_SITE_1_NAME");
    EXPECT_TRUE(w->SectionRecommended()->isVisibleTo(w->MultiView1));
    EXPECT_EQ(w->Btn_Site_Merov->accessibleName(), QStringLiteral("Site Exemplo"));
}

TEST_F(MainWindowTest, TitleAndTabCaptionsAreNeverCutOff)
{
    open();
    w->resize(400, 700);
    const auto allShown = [&] {
        QCoreApplication::processEvents();
        bool ok = ShowsWholeText(w->Lbl_Titulo);
        for (QLabel* l : TabCaptions(*w))
            ok = ok && ShowsWholeText(l);
        return ok;
    };
    WaitFor(allShown, 2000);
    EXPECT_TRUE(ShowsWholeText(w->Lbl_Titulo));
    for (QLabel* l : TabCaptions(*w))
        EXPECT_TRUE(ShowsWholeText(l));
    const int tabBar = w->GPL_Indices->height();

    // Large text: the captions draw smaller only when a word would not fit, and the tab bar
    // grows with them.
    for (int i = 0; i < 20; ++i)
        w->Button2->click();
    WaitFor(allShown, 2000);
    EXPECT_GT(w->GPL_Indices->height(), tabBar);
    EXPECT_TRUE(ShowsWholeText(w->Lbl_Titulo));
    for (QLabel* l : TabCaptions(*w))
        EXPECT_TRUE(ShowsWholeText(l));

    w->resize(1200, 800);
    WaitFor(allShown, 2000);
    for (QLabel* l : TabCaptions(*w)) {
        EXPECT_TRUE(ShowsWholeText(l));
        EXPECT_EQ(l->font().pixelSize(), 37) << l->text().toStdString(); // 17 + 20
    }
}

TEST_F(MainWindowTest, InactiveTabCaptionsAreReadable)
{
    open();
    w->resize(800, 600);
    QCoreApplication::processEvents();
    const QImage shot = w->grab().toImage();
    const QList<QLabel*> captions = TabCaptions(*w);
    for (int i = 1; i < 4; ++i) {
        QLabel* caption = captions[i];
        QWidget* tab = caption->parentWidget()->parentWidget(); // the tab's rectangle
        const QRect tabRect(tab->mapTo(w.get(), QPoint(0, 0)), tab->size());
        const QRect textRect(caption->mapTo(w.get(), QPoint(0, 0)), caption->size());
        QList<double> background;
        for (int y = tabRect.top() + 3; y < tabRect.bottom() - 2; ++y)
            for (int x = tabRect.left() + 3; x < tabRect.right() - 2; ++x)
                if (!textRect.contains(x, y))
                    background << Luminance(shot.pixelColor(x, y));
        ASSERT_GT(background.size(), 50);
        std::sort(background.begin(), background.end());
        // Against the darkest twentieth of its background.
        const double bg = background.at(background.size() / 20);
        const double fg = Luminance(caption->palette().color(caption->foregroundRole()));
        const double ratio = (std::max(bg, fg) + 0.05) / (std::min(bg, fg) + 0.05);
        EXPECT_GE(ratio, 4.5) << caption->text().toStdString();
    }
}

TEST_F(MainWindowTest, EveryButtonAndSwitchHasAPortugueseName)
{
    qputenv("FIDARIO_PARTNER_SITE_1_NAME", "Exemplo");
    open();
    qunsetenv("FIDARIO_PARTNER_SITE_1_NAME");
    int buttons = 0;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(b->accessibleName().trimmed().isEmpty()) << b->objectName().toStdString();
        // An icon button is named by what its tooltip says.
        if (qobject_cast<QToolButton*>(b) && !b->icon().isNull()) {
            EXPECT_EQ(b->accessibleName(), b->toolTip()) << b->objectName().toStdString();
        }
        ++buttons;
    }
    EXPECT_GE(buttons, 20);
    EXPECT_EQ(w->Switch1->accessibleName(), QStringLiteral("Marca texto/leitura"));
    EXPECT_EQ(w->Switch3->accessibleName(), QStringLiteral("Cadastro de Assunto"));
    w->Btn_ShowHide_Pnl_Ind->click();
    EXPECT_EQ(w->Btn_Sair->accessibleName(), QStringLiteral("Mostrar os índices"));
}

TEST_F(MainWindowTest, EscapeClosesTheMenuAndNeverEndsTheProgram)
{
    open();
    w->Btn_Menu_Princ->click();
    ASSERT_TRUE(WaitFor([&] { return !w->Pnl_WB->isVisible(); }));
    EXPECT_TRUE(release(Qt::Key_Escape));
    ASSERT_TRUE(WaitFor([&] { return !w->MultiView1->isVisible(); }));
    EXPECT_TRUE(w->isVisible());

    // Nothing open: nothing happens.
    EXPECT_TRUE(release(Qt::Key_Escape));
    EXPECT_TRUE(w->isVisible());

    // A collapsed header comes back, as the exit button would bring it.
    w->Btn_ShowHide_Pnl_Ind->click();
    EXPECT_TRUE(release(Qt::Key_Escape));
    EXPECT_EQ(w->Btn_Sair->property("look").toString(), QStringLiteral("btn_sair"));
    EXPECT_TRUE(w->Pnl_Cab_Princ->isVisible());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindowTest, EscapeOverAScreenClosesItOrReportsTheError)
{
    open();
    // A screen type without its screen: the error is told with the key's prefix and the key
    // is left to others.
    w->st.v_frm_Tp = QStringLiteral("PESQ");
    EXPECT_FALSE(release(Qt::Key_Escape));
    ASSERT_FALSE(notices().isEmpty());
    EXPECT_TRUE(notices().last().startsWith(QStringLiteral("Erro[P34]: ")))
        << notices().last().toStdString();

    // With the screen, the screen's own back key runs.
    struct OneScreen : QDialog, Screen {
        void BackKey() override { CloseScreen(); }
        void CloseScreen() override { ++closed; }
        int closed = 0;
    } screen;
    w->Navigator().fActiveForm = &screen;
    EXPECT_TRUE(release(Qt::Key_Escape));
    EXPECT_EQ(screen.closed, 1);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindowTest, ExitButtonRestoresAHiddenHeaderBeforeEndingTheProgram)
{
    open();
    const int headerHeight = w->Pnl_Cab_Princ->height();
    w->Btn_ShowHide_Pnl_Ind->click();
    EXPECT_EQ(w->Btn_Sair->property("look").toString(), QStringLiteral("btn_desce"));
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
    ASSERT_TRUE(WaitFor([&] { return w->Pnl_Cab_Princ->height() == headerHeight; }));

    // The second click of a double click on the restore arrow is not an exit.
    clock.now = clock.now.addMSecs(300);
    w->Btn_Sair->click();
    EXPECT_TRUE(w->isVisible());
    clock.now = clock.now.addMSecs(250);
    w->Btn_Sair->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, TextSizeStepsPagesAndLabels)
{
    open();
    const int title = w->Lbl_Titulo->NominalPixelSize();
    EXPECT_EQ(title, 21);
    for (int i = 0; i < 3; ++i)
        w->Button2->click();
    EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("1.3"));
    EXPECT_EQ(w->st.v_tam_letra, 3);
    EXPECT_EQ(w->Lbl_Titulo->NominalPixelSize(), title + 3);
    EXPECT_TRUE(view->scripts.contains(QStringLiteral("mais_letra(\"id_div_ind\",\"1.3\")")) ||
                view->scripts.join(QLatin1Char('|')).contains(QStringLiteral("1.3")))
        << view->scripts.join(QLatin1Char('|')).toStdString();

    for (int i = 0; i < 3; ++i)
        w->Button1->click();
    EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("1"));
    EXPECT_EQ(w->Lbl_Titulo->NominalPixelSize(), title);

    // The filter items follow the upper partner-site label: one point under it after "A-".
    w->Cmb_Filtro_Letra->addItems({QStringLiteral("Letra A"), QStringLiteral("Letra B")});
    w->Button2->click();
    w->Button1->click();
    FitLabel* partner = nullptr;
    for (FitLabel* l : w->MultiView1->findChildren<FitLabel*>())
        if (!partner && l->text().startsWith(QStringLiteral("Site ")))
            partner = l;
    ASSERT_NE(partner, nullptr);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(w->Cmb_Filtro_Letra->itemData(i, Qt::FontRole).value<QFont>().pixelSize(),
                  partner->NominalPixelSize() - 1);

    // "A-" stops at the lower bound, quietly; labels stop shrinking with it.
    for (int i = 0; i < 50; ++i)
        w->Button1->click();
    EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("0.5"));
    EXPECT_EQ(w->Lbl_Titulo->NominalPixelSize(), title - 5);
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, IndexLinksReachTheHandlerOnlyWhenAllowed)
{
    open();
    QList<bool> enabledWhileHandled;
    QStringList payloads;
    QStringList urls;
    QObject::connect(w.get(), &TFrmPrincipal::indexEntryFollowed, [&](const QString& payload) {
        payloads << payload;
        urls << w->st.v_url;
        enabledWhileHandled << view->enabled;
    });

    // The payload is the address from its 8th character as received; v_url is decoded.
    const QString link = QStringLiteral("http://00001%2000001000010000000000000000000000.qlx/");
    view->followLink(link);
    ASSERT_EQ(payloads.size(), 1);
    EXPECT_EQ(payloads.at(0), QStringLiteral("00001%2000001000010000000000000000000000.qlx/"));
    EXPECT_EQ(urls,
              QStringList{QStringLiteral("http://00001 00001000010000000000000000000000.qlx/")});
    EXPECT_EQ(enabledWhileHandled, QList<bool>{false});
    EXPECT_TRUE(view->enabled);

    // Busy: the request is only stopped.
    int stops = view->stops;
    w->st.v_exec_proc = true;
    view->followLink(link);
    EXPECT_EQ(payloads.size(), 1);
    EXPECT_EQ(view->stops, stops + 1);
    w->st.v_exec_proc = false;

    // A screen closing: neither handled nor stopped.
    stops = view->stops;
    w->st.v_Volta_Pra_Princ = QStringLiteral("PEND");
    view->followLink(link);
    EXPECT_EQ(payloads.size(), 1);
    EXPECT_EQ(view->stops, stops);
    w->st.v_Volta_Pra_Princ = QStringLiteral("OK");

    // An empty address gives the message box, not a short notice.
    QStringList boxes;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QDialog*>(top); box && box->isVisible()) {
                boxes << box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
                box->accept();
            }
    });
    view->followLink(QStringLiteral("   "));
    EXPECT_EQ(payloads.size(), 1);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Parâmetros da consulta inválidos!")});
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

// A page a screen kept (a long search's is tens of megabytes) goes when the screens have closed
// back to the index; it stays while its screen is on view.
TEST_F(MainWindowTest, AScreenClosedBackToTheIndexLeavesNoPageKept)
{
    open();
    closer.stop();
    const struct {
        const char* kind;
        const char* title;
        const char* text;
    } cases[] = {{"PESQ", "Pesquisa", "Deus"}, {"FAV", "Favoritos", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        qsizetype keptWhileShown = -1;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* screen = qobject_cast<TFrmDetalhe*>(w->Navigator().fActiveForm.data());
            if (!screen || !screen->isVisible())
                return;
            keptWhileShown = w->st.v_html_det_ultima_cons.size();
            screen->Action_FechaOracao->trigger();
        });
        look.start();
        w->FormOpen(ScreenClass::TFrmDetalhe, QString(), QLatin1String(c.kind),
                    QLatin1String(c.title), QLatin1String(c.text), QLatin1String(c.kind), QString(),
                    QString());
        look.stop();
        EXPECT_GT(keptWhileShown, 0);
        EXPECT_TRUE(w->st.v_html_det_ultima_cons.isEmpty());
        EXPECT_EQ(w->Navigator().fActiveForm, nullptr);
    }
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, ErrorsAreToldWithThePlacesPrefix)
{
    // Start-up.
    create();
    view->onLoad = [] { throw std::runtime_error("falhou a carga"); };
    start();
    EXPECT_EQ(notices(), QStringList{QStringLiteral("Erro[P13]: falhou a carga")});
    EXPECT_FALSE(w->st.v_exec_proc);
    view->onLoad = nullptr;

    // A followed link.
    notifier.shown.clear();
    QObject::connect(w.get(), &TFrmPrincipal::indexEntryFollowed,
                     [](const QString&) { throw std::runtime_error("sem página"); });
    view->followLink(QStringLiteral("http://0000100001000010000000000000000000000000.qlx/"));
    EXPECT_EQ(notices(), QStringList{QStringLiteral("Erro[P24]: sem página")});
    EXPECT_FALSE(w->st.v_exec_proc);
    EXPECT_TRUE(view->enabled);
}

TEST_F(MainWindowTest, RepeatedFailedLoadsPutTheIndexPageBack)
{
    open();
    for (int i = 0; i < 3; ++i)
        w->Button2->click();
    QSignalSpy followed(w.get(), &TFrmPrincipal::indexEntryFollowed);
    view->address = QStringLiteral("http://0000200000000000000000000000000000000000.qlx/");
    view->failLoad();
    view->failLoad();
    // The first failure hands the address to the link handler, once.
    EXPECT_EQ(followed.size(), 1);
    const int loads = view->pages.size();
    view->visible = false;
    view->finishLoad();
    ASSERT_EQ(view->pages.size(), loads + 1);
    EXPECT_TRUE(view->lastPage().contains(QStringLiteral("id=\"id_div_ind\"")));
    EXPECT_TRUE(view->lastPage().contains(QStringLiteral("font-size: 1.3em;")));
    EXPECT_EQ(w->st.v_exec_click_windows_cont, 0);
    EXPECT_FALSE(w->st.v_exec_click_windows);
    EXPECT_TRUE(view->visible);

    // An error raised by a re-dispatch is dropped silently and the failure is not counted.
    view->onStop = [] { throw std::runtime_error("parado"); };
    view->failLoad();
    view->onStop = nullptr;
    EXPECT_EQ(w->st.v_exec_click_windows_cont, 0);
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, ShortNoticesGoToTheDesktopOrIntoTheWindow)
{
    open();
    w->Toast(QStringLiteral("Olá"), 3);
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].name, QStringLiteral("APP_QLX_-3333"));
    EXPECT_EQ(notifier.shown[0].title, QStringLiteral("Aviso"));
    EXPECT_EQ(notifier.shown[0].body, QStringLiteral("Olá"));
    EXPECT_FALSE(notifier.shown[0].sound);

    w->SetNotifier(nullptr);
    w->Toast(QStringLiteral("Sem serviço"), 5000);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->isVisible());
    EXPECT_EQ(overlay()->text(), QStringLiteral("Sem serviço"));
}

} // namespace

namespace
{

// ---------------------------------------------------------------------------------------------
// The four index tabs and the filters

// What a tab shows when chosen.
struct TabCase {
    const char* kind;
    QPushButton* TFrmPrincipal::*button;
    const char* block;   // the text block of its page
    QStringList sides;   // drawn sides of the four tabs, in tab order
    QString filterLabel; // empty: no filter
    int items;           // filter items
    QString selected;    // the item shown
};

TEST_F(MainWindowTest, EachTabShowsItsIndexLitWithItsFilter)
{
    open();
    // The clock stands on 15 December 2026: after the first Sunday of Advent, year B.
    ASSERT_EQ(w->st.v_ano_lit_atual, QStringLiteral("2"));
    const QList<TabCase> cases = {
        {"A",
         &TFrmPrincipal::Btn_Tit_Ind_Analitico,
         "id_div_ind_analitico",
         {"TB", "TLBR", "T", "TLB"},
         QStringLiteral("Filtrar pela inicial:"),
         27,
         QStringLiteral("Todas")},
        {"G",
         &TFrmPrincipal::Btn_Tit_Ind_Geral,
         "id_div_ind_geral",
         {"TBR", "T", "TLB", "TLB"},
         QString(),
         0,
         QString()},
        {"L",
         &TFrmPrincipal::Btn_Tit_Ind_Lit,
         "id_div_ind_liturgico",
         {"TB", "TLBR", "TBR", "T"},
         QStringLiteral("Filtrar pelo ano:"),
         3,
         QStringLiteral("Ano B")},
        {"I",
         &TFrmPrincipal::Btn_Tit_Ind,
         "id_div_ind\"",
         {"T", "TLB", "TLB", "TLB"},
         QString(),
         0,
         QString()},
    };
    const QList<QFrame*> tabs{w->Rct_Ind, w->Rct_Ind_Geral, w->Rct_Ind_Analitico, w->Rct_Ind_Lit};
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.kind);
        w->st.v_localizador_ind = QStringLiteral("0000100000000000000000000000000000000000");
        (w.get()->*c.button)->click();
        EXPECT_EQ(w->st.v_ind_tela_ini, QLatin1String(c.kind));
        EXPECT_TRUE(w->st.v_localizador_ind.isEmpty());
        EXPECT_TRUE(shown()->lastPage().contains(QLatin1String(c.block)));
        EXPECT_FALSE(shown()->lastPage().contains(QStringLiteral("_TAMANHO-LETRA_")));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tabs[i]->property("sides").toString(), c.sides.at(i)) << i;
            const bool lit =
                tabs[i] == tabs.at(QStringLiteral("IGAL").indexOf(QLatin1Char(c.kind[0])));
            EXPECT_EQ(tabs[i]->property("look").toString(),
                      lit ? QStringLiteral("cab_claro") : QStringLiteral("cab_escuro"));
        }
        const bool filtered = !c.filterLabel.isEmpty();
        EXPECT_EQ(w->Pnl_Filtro_Letra->isVisible(), filtered);
        EXPECT_EQ(w->Pnl_Filtro_Letra->isEnabled(), filtered);
        EXPECT_EQ(w->Line2->isVisible(), filtered);
        if (filtered) {
            EXPECT_EQ(w->Lbl_Filtro->text(), c.filterLabel);
            EXPECT_EQ(w->Cmb_Filtro_Letra->count(), c.items);
            EXPECT_EQ(w->Cmb_Filtro_Letra->currentText(), c.selected);
        }
    }
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

FakeHtmlView* Fake(HtmlView* view)
{
    return static_cast<FakeHtmlView*>(view);
}

// Each tab keeps its page in a view of its own, loaded behind the view on view once start-up is
// done, one at a time; a switch then only shows the view, and a page is loaded again only when
// the tab is to show another (a filter's).
TEST_F(MainWindowTest, EachTabKeepsItsPageInAViewOfItsOwn)
{
    open();
    const std::array<HtmlView*, 4> views = w->Index().IndexViews();
    for (HtmlView* v : views)
        ASSERT_NE(v, nullptr);
    EXPECT_EQ(Fake(views[0]), view);
    FakeHtmlView* general = Fake(views[1]);
    FakeHtmlView* analytic = Fake(views[2]);
    FakeHtmlView* liturgical = Fake(views[3]);
    // Behind the brief index: the general index first, the next once it is in and laid out.
    ASSERT_EQ(general->pages.size(), 1);
    EXPECT_TRUE(general->lastPage().contains(QStringLiteral("id_div_ind_geral")));
    EXPECT_TRUE(general->visible);
    EXPECT_TRUE(analytic->pages.isEmpty());
    EXPECT_EQ(w->WB_Indice, views[0]);
    general->finishLoad();
    ASSERT_TRUE(WaitFor([&] { return analytic->pages.size() == 1; }));
    EXPECT_FALSE(general->visible);
    EXPECT_TRUE(analytic->lastPage().contains(QStringLiteral("id_div_ind_analitico")));
    analytic->finishLoad();
    ASSERT_TRUE(WaitFor([&] { return liturgical->pages.size() == 1; }));
    liturgical->finishLoad();
    ASSERT_TRUE(WaitFor([&] { return w->Index().IndexViewsReady(); }));
    EXPECT_EQ(view->pages.size(), 1);

    // A switch shows the tab's view, with its page as it is, and says the page is in.
    QSignalSpy loaded(w.get(), &TFrmPrincipal::indexPageLoaded);
    w->Btn_Tit_Ind_Analitico->click();
    EXPECT_EQ(w->WB_Indice, views[2]);
    EXPECT_EQ(analytic->pages.size(), 1);
    EXPECT_TRUE(analytic->visible);
    for (FakeHtmlView* other : {view, general, liturgical})
        EXPECT_FALSE(other->visible);
    EXPECT_TRUE(WaitFor([&] { return loaded.size() == 1; }));

    // A filter loads its page into the tab's view; the view keeps it while another tab is on view.
    w->Cmb_Filtro_Letra->setCurrentIndex(2); // "Letra B"
    w->Cmb_Filtro_Letra->hidePopup();
    ASSERT_TRUE(WaitFor([&] { return analytic->pages.size() == 2; }));
    EXPECT_TRUE(analytic->lastPage().contains(QStringLiteral("Baptismo")));
    EXPECT_FALSE(analytic->lastPage().contains(QStringLiteral("Éden")));
    analytic->finishLoad();

    // The "Último lido:" label put on the analytic page goes when the tab is left.
    w->st.v_localizador_ind = QStringLiteral("0000100001");
    w->st.v_pos_marca_leitura = true;
    w->Index().Tmr_Posiciona_NumTimer();
    EXPECT_EQ(analytic->scripts.last(), QStringLiteral("pos_id_ind(\"0000100001\")"));
    w->Btn_Tit_Ind_Geral->click();
    EXPECT_EQ(w->WB_Indice, views[1]);
    EXPECT_EQ(general->pages.size(), 1);
    w->Btn_Tit_Ind_Analitico->click();
    EXPECT_EQ(analytic->pages.size(), 2);
    EXPECT_TRUE(analytic->lastPage().contains(QStringLiteral("Baptismo")));
    EXPECT_EQ(analytic->scripts.last(), QStringLiteral("hide_pos_id_ind(\"0000100001\")"));

    // Back to every theme: the stored page comes again.
    w->Cmb_Filtro_Letra->setCurrentIndex(0);
    w->Cmb_Filtro_Letra->hidePopup();
    ASSERT_TRUE(WaitFor([&] { return analytic->pages.size() == 3; }));
    EXPECT_EQ(analytic->lastPage(),
              ApplyTextSize(w->st.v_html_indice_analitico, w->st.v_tam_letra_web_str));
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

// A text-size step and night reading reach every index view, on view or not; a page still
// coming in behind, built at the old size, comes again at the new one.
TEST_F(MainWindowTest, EveryIndexViewFollowsTheTextSizeAndNightReading)
{
    open();
    const std::array<HtmlView*, 4> views = w->Index().IndexViews();
    FakeHtmlView* general = Fake(views[1]);
    ASSERT_EQ(general->pages.size(), 1);
    w->Button2->click();
    ASSERT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("1.1"));
    for (HtmlView* v : views) {
        SCOPED_TRACE(v->objectName().toStdString());
        EXPECT_TRUE(Fake(v)->scripts.contains(
            QStringLiteral("mais_letra(\"id_div_ind_analitico\",\"1.1\")")))
            << Fake(v)->scripts.join(QLatin1Char('|')).toStdString();
    }
    ASSERT_EQ(general->pages.size(), 2);
    EXPECT_TRUE(general->lastPage().contains(QStringLiteral("font-size: 1.1em;")));

    w->SetNightReading(true);
    for (HtmlView* v : views)
        EXPECT_TRUE(Fake(v)->night) << v->objectName().toStdString();
    w->SetNightReading(false);
    for (HtmlView* v : views)
        EXPECT_FALSE(Fake(v)->night) << v->objectName().toStdString();
}

TEST_F(MainWindowTest, AFilterShowsItsPageWithoutKeepingIt)
{
    open();
    w->Btn_Tit_Ind_Analitico->click();
    const QString stored = w->st.v_html_indice_analitico;
    ASSERT_TRUE(stored.contains(QStringLiteral("Éden")));

    // Chosen from the list: applied when the list closes.
    w->Cmb_Filtro_Letra->setCurrentIndex(2); // "Letra B"
    w->Cmb_Filtro_Letra->hidePopup();
    ASSERT_TRUE(WaitFor([&] {
        return shown()->lastPage().contains(QStringLiteral("Baptismo")) &&
               !shown()->lastPage().contains(QStringLiteral("Éden"));
    }));
    EXPECT_EQ(w->st.v_html_indice_analitico, stored);

    // Chosen with the keyboard on the closed list: applied once.
    const int loads = shown()->pages.size();
    QTest::keyClick(w->Cmb_Filtro_Letra, Qt::Key_Down); // "Letra C"
    ASSERT_TRUE(WaitFor([&] { return shown()->pages.size() > loads; }));
    EXPECT_TRUE(shown()->lastPage().contains(QStringLiteral("Criação")));
    EXPECT_TRUE(shown()->lastPage().contains(QStringLiteral("Coração")));
    EXPECT_FALSE(shown()->lastPage().contains(QStringLiteral("Baptismo")));
    EXPECT_FALSE(WaitFor([&] { return shown()->pages.size() > loads + 1; }, 300));

    // A letter no theme starts with.
    w->Cmb_Filtro_Letra->setCurrentIndex(17); // "Letra Q"
    w->Cmb_Filtro_Letra->hidePopup();
    ASSERT_TRUE(WaitFor([&] {
        return shown()->lastPage().contains(QStringLiteral("Nenhum registro encontrado!"));
    }));

    // The reload after failed loads brings the stored page back; the filter keeps its item.
    shown()->address = QStringLiteral("about:blank");
    shown()->failLoad();
    shown()->failLoad();
    shown()->finishLoad();
    EXPECT_EQ(shown()->lastPage(), ApplyTextSize(stored, w->st.v_tam_letra_web_str));
    EXPECT_EQ(w->Cmb_Filtro_Letra->currentText(), QStringLiteral("Letra Q"));

    // "Todas" shows the stored page.
    w->Cmb_Filtro_Letra->setCurrentIndex(0);
    w->Cmb_Filtro_Letra->hidePopup();
    ASSERT_TRUE(WaitFor([&] { return shown()->lastPage().contains(QStringLiteral("Éden")); }));

    // The liturgical filter builds the chosen year.
    w->Btn_Tit_Ind_Lit->click();
    const QString storedYear = w->st.v_html_indice_liturgico;
    ASSERT_TRUE(storedYear.contains(QStringLiteral("Ano B")));
    w->Cmb_Filtro_Letra->setCurrentIndex(2); // "Ano C"
    w->Cmb_Filtro_Letra->hidePopup();
    ASSERT_TRUE(WaitFor([&] { return shown()->lastPage().contains(QStringLiteral("Ano C")); }));
    EXPECT_FALSE(shown()->lastPage().contains(QStringLiteral("Ano B")));
    EXPECT_EQ(w->st.v_html_indice_liturgico, storedYear);
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, TheLiturgicalIndexOpensOnTheYearOfTheClock)
{
    clock.now = QDateTime(QDate(2025, 11, 29), QTime(12, 0));
    open();
    EXPECT_EQ(w->st.v_ano_lit_atual, QStringLiteral("3"));
    w->Btn_Tit_Ind_Lit->click();
    EXPECT_EQ(w->Cmb_Filtro_Letra->currentText(), QStringLiteral("Ano C"));
    EXPECT_TRUE(shown()->lastPage().contains(QStringLiteral("Ano C")));
}

TEST_F(MainWindowTest, EmptyIndexTablesAreSaidInTheirPagesAndTheTabsStillSwitch)
{
    create();
    {
        Database db;
        db.SetPath(book->dbPath());
        db.Open();
        db.Exec(QStringLiteral("DELETE FROM QLX_TB_SUBTEMA_NUMERO; DELETE FROM QLX_TB_SUBTEMA; "
                               "DELETE FROM QLX_TB_DIA_NUMERO;"));
        db.Close();
    }
    start();
    for (QPushButton* tab : {w->Btn_Tit_Ind_Analitico, w->Btn_Tit_Ind_Lit}) {
        tab->click();
        EXPECT_TRUE(shown()->lastPage().contains(QStringLiteral("Nenhum registro encontrado!")))
            << tab->objectName().toStdString();
    }
    w->Btn_Tit_Ind_Geral->click();
    EXPECT_TRUE(shown()->lastPage().contains(QStringLiteral("id_div_ind_geral")));
    EXPECT_EQ(w->st.v_ind_tela_ini, QStringLiteral("G"));
}

} // namespace

namespace
{

// ---------------------------------------------------------------------------------------------
// The feature switches of the side menu

QString ConfigValue(const QString& path, const char* column)
{
    Database db;
    db.SetPath(path);
    db.Open();
    Query q(db);
    q.SetSql(QStringLiteral("SELECT %1 AS V FROM QLX_TB_CONF WHERE CNF_CODIGO = 3")
                 .arg(QLatin1String(column)));
    q.Open();
    const QString value = q.FieldAsString(QStringLiteral("V"));
    q.Close();
    db.Close();
    return value;
}

TEST_F(MainWindowTest, TheSwitchesAreStoredAndShapeTheWindow)
{
    open();
    // A second after start the switches show the stored settings (both on in the demo book).
    ASSERT_TRUE(WaitFor([&] { return !w->Tmr_Entra_Princ.isActive(); }, 3000));
    EXPECT_TRUE(w->Switch1->isChecked());
    EXPECT_TRUE(w->Switch3->isChecked());
    EXPECT_EQ(w->Lbl_Marca_Texto_On->text(), QStringLiteral("On"));
    auto* grid = static_cast<QGridLayout*>(w->GPL_Btn_Opcoes->layout());
    EXPECT_TRUE(w->Btn_Marc_Texto->isVisibleTo(w.get()));
    EXPECT_EQ(grid->columnStretch(3), 20);

    // Text marks off: stored at once, the toolbar follows a moment later.
    w->Switch1->click();
    EXPECT_EQ(ConfigValue(book->dbPath(), "CNF_HAB_MRC_SIT"), QStringLiteral("0"));
    EXPECT_EQ(w->Lbl_Marca_Texto_On->text(), QStringLiteral("Off"));
    ASSERT_TRUE(WaitFor([&] { return !w->Btn_Marc_Texto->isVisibleTo(w.get()); }, 3000));
    EXPECT_EQ(w->st.v_hab_marca_texto, QStringLiteral("0"));
    for (int column : {0, 1, 2, 4})
        EXPECT_EQ(grid->columnStretch(column), 25) << column;
    EXPECT_EQ(grid->columnStretch(3), 0);

    // Subjects off: the side menu's "Cadastro" goes.
    QWidget* menu = w->MultiView1;
    EXPECT_TRUE(w->Pnl_Cad->isVisibleTo(menu));
    w->Switch3->click();
    EXPECT_EQ(ConfigValue(book->dbPath(), "CNF_HAB_ASS_SIT"), QStringLiteral("0"));
    ASSERT_TRUE(WaitFor([&] { return !w->Pnl_Cad->isVisibleTo(menu); }, 3000));
    EXPECT_FALSE(w->SpeedButton1->isVisibleTo(menu));
    EXPECT_FALSE(w->Lbl_Cad_Ass_MV->isVisibleTo(menu));
    EXPECT_EQ(w->st.v_hab_cad_assunto, QStringLiteral("0"));
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, SwitchesSetWhileLoadingAreNotStoredAgain)
{
    create();
    {
        // Any store of the switches fails from now on, and says so.
        Database db;
        db.SetPath(book->dbPath());
        db.Open();
        db.Exec(QStringLiteral("UPDATE QLX_TB_CONF SET CNF_HAB_MRC_SIT = '0' WHERE CNF_CODIGO = 3;"
                               "CREATE TRIGGER no_store BEFORE UPDATE ON QLX_TB_CONF BEGIN "
                               "SELECT RAISE(ABORT, 'somente leitura'); END;"));
        db.Close();
    }
    start();
    ASSERT_TRUE(WaitFor([&] { return !w->Tmr_Entra_Princ.isActive(); }, 3000));
    EXPECT_FALSE(w->Switch1->isChecked());
    EXPECT_EQ(w->Lbl_Marca_Texto_On->text(), QStringLiteral("Off"));
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();

    // The reader's own change is stored, and a failed store is told; the label stays.
    w->Switch1->click();
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().first().startsWith(
        QStringLiteral("Não foi possível realizar a procedimento. Erro: somente leitura")));
    EXPECT_EQ(w->Lbl_Marca_Texto_On->text(), QStringLiteral("Off"));
    // A click on the caption stores the switch as it stands.
    QTest::mouseClick(w->Btn_Marca_texto, Qt::LeftButton);
    EXPECT_EQ(notices().size(), 2);
}

// ---------------------------------------------------------------------------------------------
// Backup and restore from the side menu; the reader's data of an older book file

// Answers the message boxes as they come, in order (true: Yes or OK, false: No), and keeps
// their texts.
class BoxAnswers
{
public:
    explicit BoxAnswers(QList<bool> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                if (!box || !box->isVisible() || m_answers.isEmpty())
                    continue;
                texts << box->text();
                QStringList names;
                for (QAbstractButton* b : box->buttons())
                    names << b->text();
                names.sort();
                buttons << names.join(QLatin1Char('|'));
                const bool yes = m_answers.takeFirst();
                if (QAbstractButton* b = box->button(yes ? QMessageBox::Yes : QMessageBox::No))
                    b->click();
                else
                    box->accept();
            }
        });
        m_timer.start();
    }
    QStringList texts;
    QStringList buttons; // each box's button captions, sorted

private:
    QList<bool> m_answers;
    QTimer m_timer;
};

qint64 CountOf(const QString& path, const QString& sql)
{
    return fidario::test::QueryValue(path, sql).toLongLong();
}

TEST_F(MainWindowTest, TheSideMenuBacksUpAndRestoresTheReadersData)
{
    open();
    const QString file = book->dbDir() + QStringLiteral("/bkp_qlx.qlx");
    fidario::test::ExecSql(book->dbPath(),
                           QStringLiteral("INSERT INTO QLX_TB_FAVORITOS VALUES (27);"
                                          "INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Fé d''alma');"
                                          "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (27, 1);"));
    const QString backups =
        QStringLiteral("SELECT CNF_CRIA_BKP AS V FROM QLX_TB_CONF WHERE CNF_CODIGO = 3");
    const QString restores =
        QStringLiteral("SELECT CNF_REST_BKP AS V FROM QLX_TB_CONF WHERE CNF_CODIGO = 3");
    const QString favorites = QStringLiteral("SELECT COUNT(*) AS V FROM QLX_TB_FAVORITOS");

    {
        // "No" writes nothing, but the access is counted.
        BoxAnswers answers({false});
        w->Btn_Criar_Backup->click();
        EXPECT_EQ(answers.texts, QStringList{QStringLiteral("Criar arquivo de backup?")});
    }
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(CountOf(book->dbPath(), backups), 1);
    {
        BoxAnswers answers({true, true});
        w->Btn_Criar_Backup->click();
        EXPECT_EQ(answers.texts, (QStringList{QStringLiteral("Criar arquivo de backup?"),
                                              QStringLiteral("Backup criado em: ") + file}));
        // The boxes speak Portuguese.
        EXPECT_EQ(answers.buttons, (QStringList{QStringLiteral("Não|Sim"), QStringLiteral("OK")}));
    }
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(CountOf(book->dbPath(), backups), 2);

    // The reader loses a favorite and switches the text marks off; the backup brings both
    // back, and the window follows the restored switch.
    fidario::test::ExecSql(book->dbPath(),
                           QStringLiteral("DELETE FROM QLX_TB_FAV_ASSUNTO;"
                                          "DELETE FROM QLX_TB_FAVORITOS;"
                                          "UPDATE QLX_TB_CONF SET CNF_HAB_MRC_SIT = 0 "
                                          "WHERE CNF_CODIGO = 3;"));
    w->Tmr_Entra_Princ.start();
    ASSERT_TRUE(WaitFor([&] { return w->st.v_hab_marca_texto == QLatin1String("0"); }, 3000));
    {
        BoxAnswers answers({false});
        w->Btn_Restaurar_Backup->click();
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts.first().startsWith(QStringLiteral("Restaurar backup?")));
    }
    EXPECT_EQ(CountOf(book->dbPath(), favorites), 0);
    {
        BoxAnswers answers({true, true});
        w->Btn_Restaurar_Backup->click();
        ASSERT_EQ(answers.texts.size(), 2);
        EXPECT_EQ(answers.texts.at(1), QStringLiteral("Backup restaurado de: ") + file);
    }
    EXPECT_EQ(CountOf(book->dbPath(), favorites), 1);
    EXPECT_EQ(CountOf(book->dbPath(),
                      QStringLiteral("SELECT COUNT(*) AS V FROM QLX_TB_FAV_ASSUNTO F JOIN "
                                     "QLX_TB_ASSUNTO A ON A.ASS_CODIGO = F.ASS_CODIGO WHERE "
                                     "A.ASS_DESCRICAO = 'Fé d''alma'")),
              1);
    EXPECT_EQ(w->st.v_hab_marca_texto, QStringLiteral("1"));
    // Both restores asked were counted: the file's count, then the restore just made.
    EXPECT_EQ(CountOf(book->dbPath(), restores), 1);
}

TEST_F(MainWindowTest, AnOlderBookFilesDataComesOverAtStartAndTheFileGoes)
{
    create();
    // An older book file of the program's earliest shape: marks without their key and kind.
    const QString old = book->dbDir() + QStringLiteral("/qlx.db");
    {
        Database db;
        db.SetPath(old);
        db.SetOpenMode(Database::OpenMode::CreateIfMissing);
        db.Open();
        db.Exec(QStringLiteral(
            "CREATE TABLE QLX_TB_ASSUNTO (ASS_CODIGO INTEGER PRIMARY KEY, ASS_DESCRICAO TEXT);"
            "CREATE TABLE QLX_TB_FAVORITOS (NUM_CODIGO INTEGER);"
            "CREATE TABLE QLX_TB_MARCADOR_TEXTO (NUM_CODIGO INTEGER);"
            "CREATE TABLE QLX_TB_FAV_ASSUNTO (NUM_CODIGO INTEGER, ASS_CODIGO INTEGER);"
            "CREATE TABLE QLX_TB_MARCADOR_ASSUNTO (NUM_CODIGO INTEGER, ASS_CODIGO INTEGER);"
            "CREATE TABLE QLX_TB_CONF (CNF_CODIGO INTEGER PRIMARY KEY, CNF_Q INTEGER);"
            "INSERT INTO QLX_TB_ASSUNTO VALUES (4, 'Oração');"
            "INSERT INTO QLX_TB_FAVORITOS VALUES (27); INSERT INTO QLX_TB_FAVORITOS VALUES (28);"
            "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (27, 4);"
            "INSERT INTO QLX_TB_CONF VALUES (3, 41);"));
        db.Close();
    }
    start();
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(CountOf(book->dbPath(), QStringLiteral("SELECT COUNT(*) AS V FROM "
                                                     "QLX_TB_FAVORITOS WHERE NUM_CODIGO IN "
                                                     "(27, 28)")),
              2);
    // The older file's count of starts, and this start.
    EXPECT_EQ(CountOf(book->dbPath(), QStringLiteral("SELECT CNF_Q AS V FROM QLX_TB_CONF "
                                                     "WHERE CNF_CODIGO = 3")),
              42);
    // The window starts as always.
    EXPECT_FALSE(w->st.v_html_indice_geral.isEmpty());
}

TEST_F(MainWindowTest, ThePartnerSitesAreCountedAndOpenWhenTheirAddressIsSet)
{
    create(TempBook::Small,
           "partner_site_1_name=Um\npartner_site_1_address=https://um.exemplo.org/\n"
           "partner_site_2_name=Dois\npartner_site_2_address=javascript:alert(1)\n");
    start();
    auto count = [&](const char* column) {
        return CountOf(book->dbPath(),
                       QStringLiteral("SELECT %1 AS V FROM QLX_TB_CONF WHERE CNF_CODIGO = 3")
                           .arg(QLatin1String(column)));
    };
    EXPECT_EQ(count("CNF_Q"), 1);

    w->Btn_Site_Merov->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://um.exemplo.org/"))});
    EXPECT_EQ(count("CNF_ACESSO_QWB"), 1);
    // An address that is no web address is never opened.
    {
        BoxAnswers answers({true});
        w->Btn_Site_Tarsen->click();
        EXPECT_EQ(answers.texts,
                  QStringList{QStringLiteral("O endereço deste site não é um endereço da web "
                                             "(http ou https) e não será aberto.")});
    }
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(count("CNF_ACESSO_QWA"), 1);
}

// A site's name is the publisher's text, shown as it is written, never read as markup; a site
// without an address is not offered on this platform.
TEST_F(MainWindowTest, APartnerSiteNameIsShownAsTextAndASiteWithoutAnAddressIsNotOffered)
{
    const QString name = QStringLiteral("<b>x</b><img src=x>");
    create(TempBook::Small, "partner_site_1_name=<b>x</b><img src=x>\n");
    start();
    int shown = 0;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (!l->text().contains(name))
            continue;
        ++shown;
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
    }
    EXPECT_GT(shown, 0);
    BoxAnswers answers({true});
    w->Btn_Site_Merov->click();
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral(
                                 "Nesta versão este recurso não está disponível para Linux!")});
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace

TEST_F(MainWindowTest, TheKeysOfTheMainWindow)
{
    open();
    closer.stop();
    // Ctrl+F opens the search on its tips, F1 with the tips unfolded.
    for (auto [key, mods, tips] : {std::tuple{Qt::Key_F, Qt::ControlModifier, false},
                                   std::tuple{Qt::Key_F1, Qt::NoModifier, true}}) {
        QString page;
        bool shown = false;
        fidario::test::WhileModalOpen<TFrmDetalhe>(
            *w,
            [&] {
                QTest::keyClick(w->Btn_Fav, key, mods);
                WaitFor([&] { return shown; }, 3000);
            },
            [](TFrmDetalhe&) { return true; },
            [&](TFrmDetalhe& s) {
                shown = true;
                EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("PESQ"));
                page = s.StoredPage();
            });
        ASSERT_TRUE(shown) << key;
        EXPECT_EQ(page, ApplyTextSize(tips ? w->st.v_inicio_pesq_vendo_dica : w->st.v_inicio_pesq,
                                      w->st.v_tam_letra_web_str))
            << key;
        ASSERT_TRUE(WaitFor([&] { return !w->Navigator().GuardUp(); }, 3000));
    }

    // Ctrl+1 to Ctrl+4 are the tabs.
    for (auto [key, kind] : {std::pair{Qt::Key_2, "G"}, std::pair{Qt::Key_3, "A"},
                             std::pair{Qt::Key_4, "L"}, std::pair{Qt::Key_1, "I"}}) {
        QTest::keyClick(w->Btn_Pesq, key, Qt::ControlModifier);
        EXPECT_EQ(w->st.v_ind_tela_ini, QLatin1String(kind));
    }

    // The size, from the window as from "A+" and "A-".
    QTest::keyClick(w->Btn_Pesq, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(w->Btn_Pesq, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("1.2"));
    EXPECT_TRUE(view->scripts.contains(QStringLiteral("mais_letra(\"id_div_ind\",\"1.2\")")));
    QTest::keyClick(w->Btn_Pesq, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("1"));
    EXPECT_EQ(w->st.v_tam_letra, 0);

    // Page Down from a button scrolls the index.
    QTest::keyClick(w->Btn_Pesq, Qt::Key_PageDown);
    EXPECT_EQ(view->scripts.last(),
              QStringLiteral("window.scrollBy(0, Math.round(window.innerHeight * 0.9))"));

    // Backspace goes back: here it closes the side menu.
    w->Btn_Menu_Princ->click();
    ASSERT_TRUE(w->SideMenuShown());
    QTest::keyClick(w->Btn_Pesq, Qt::Key_Backspace);
    EXPECT_TRUE(WaitFor([&] { return !w->SideMenuShown(); }, 2000));

    // The buttons and the side menu name their keys.
    EXPECT_EQ(w->Btn_Pesq->toolTip(), QStringLiteral("Pesquisar (Ctrl+F)"));
    EXPECT_EQ(w->Btn_Tit_Ind_Lit->toolTip(), QStringLiteral("Índice Litúrgico (Ctrl+4)"));
    EXPECT_EQ(w->Button2->toolTip(), QStringLiteral("Aumentar o tamanho da letra (Ctrl++)"));
    EXPECT_EQ(w->Btn_Sair->toolTip(), QStringLiteral("Sair (Ctrl+Q)"));
    QStringList hints;
    for (QLabel* l : w->MultiView1->findChildren<QLabel*>())
        if (l->property("role").toString() == QLatin1String("keyhint"))
            hints << l->text();
    EXPECT_TRUE(hints.contains(QStringLiteral("Ctrl+-  Ctrl++"))) << hints.join('|').toStdString();
    EXPECT_TRUE(hints.contains(QStringLiteral("Ctrl+Shift+N"))) << hints.join('|').toStdString();
    // "Atalhos do teclado" lists every key.
    QString listed;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                listed = box->text();
                box->accept();
            }
    });
    w->findChild<QPushButton*>(QStringLiteral("Btn_Atalhos"))->click();
    for (const char* keys : {"Ctrl+F", "F1", "Ctrl+0", "Alt+Left", "Backspace", "Ctrl+1", "Ctrl+4",
                             "Ctrl+D", "Ctrl+M", "Ctrl+Shift+N", "Ctrl+Q", "Page Down"})
        EXPECT_TRUE(listed.contains(QLatin1String(keys))) << keys << " " << listed.toStdString();

    // Ctrl+Q ends the program.
    QTest::keyClick(w->Btn_Pesq, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return !w->isVisible(); }, 2000));
}

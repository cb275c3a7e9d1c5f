// What a reader meets with a screen reader or with the keyboard alone, on the main window and on
// every screen over it: a name on every control and a sentence on every icon button, pictures
// and lines that Tab passes by, Tab going top to bottom and left to right, and a ring on the
// control that has the focus.

#include "annotations/UFrameAssunto.h"
#include "annotations/UFrmAssuntoFav.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "online/UFrmContato.h"
#include "screens/UFrmDetalhe.h"
#include "screens/detail_overlay.h"
#include "support/accessibility_walk.h"
#include "support/fake_html_view.h"
#include "support/fakes.h"
#include "support/screen_window.h"
#include "support/temp_book.h"
#include "support/wait.h"
#include "widgets/fit_label.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace fidario;
using fidario::test::Decoration;
using fidario::test::ExecSql;
using fidario::test::FakeClock;
using fidario::test::FakeHtmlView;
using fidario::test::InSight;
using fidario::test::Named;
using fidario::test::Names;
using fidario::test::RecordingNotifier;
using fidario::test::TabReaches;
using fidario::test::TabStops;
using fidario::test::TempBook;
using fidario::test::TopToBottomLeftToRight;
using fidario::test::Unspoken;
using fidario::test::WaitFor;

namespace
{

// "1.1 O homem é «capaz» de Deus" (paragraph 27 of the small book), as the engine reports it.
const QString kEntryLink = QStringLiteral("http://0000100001000010000000000000000000000000.qlx/");
// The prologue, paragraphs 1 to 3; paragraph 2 cites note 1 of chapter (0,0,0).
const QString kPrologueLink =
    QStringLiteral("http://0000000000000000000000000000000000000000.qlx/");
const QString kNoteLink = QStringLiteral("http://00000000000000100002.vnt/");
// The star of paragraph 3: the subject list of a paragraph that is no favorite yet.
const QString kStarLink = QStringLiteral("http://3.ifa/");

// No slide or fade of `window` is still running.
bool Settled(QWidget& window)
{
    for (const QAbstractAnimation* a : window.findChildren<QAbstractAnimation*>())
        if (a->state() == QAbstractAnimation::Running)
            return false;
    return true;
}

// The relative luminance and contrast ratio of WCAG 2.
double Luminance(const QColor& c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The widgets shown on `window`, and where each is: to see that the focus moved none.
QList<std::pair<QWidget*, QRect>> Places(QWidget& window)
{
    QList<std::pair<QWidget*, QRect>> out;
    for (QWidget* x : window.findChildren<QWidget*>())
        if (x->window() == &window && x->isVisible())
            out.push_back({x, QRect(x->mapTo(&window, QPoint(0, 0)), x->size())});
    return out;
}

// `control` as the window draws it, with `margin` pixels of its surroundings.
QImage Around(QWidget* control, int margin)
{
    QWidget* window = control->window();
    const QRect area(control->mapTo(window, QPoint(-margin, -margin)),
                     control->size() + QSize(2 * margin, 2 * margin));
    return window->grab(area).toImage();
}

// The window of `control` is the active one, so that its focus is the keyboard's.
bool Active(QWidget* control)
{
    QWidget* window = control->window();
    window->activateWindow();
    return WaitFor([&] { return window->isActiveWindow(); }, 2000);
}

// With the focus, `control` wears a ring of 2 px along its edge, in a colour that stands out
// 3:1 from the ground round it and that it does not wear without the focus; nothing on the
// window moves for it.
::testing::AssertionResult WearsARing(QWidget* control)
{
    const std::string name = Named(control).toStdString();
    QWidget* window = control->window();
    if (!Active(control))
        return ::testing::AssertionFailure() << "the window of " << name << " is not active";
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QCoreApplication::processEvents();
    constexpr int kMargin = 3;
    // Drawn once first, so that whatever a first drawing lays out is in place.
    Around(control, kMargin);
    const auto before = Places(*window);
    const QImage off = Around(control, kMargin);
    control->setFocus(Qt::TabFocusReason);
    if (!WaitFor([&] { return control->hasFocus(); }, 2000))
        return ::testing::AssertionFailure() << name << " takes no focus";
    QCoreApplication::processEvents();
    const QImage on = Around(control, kMargin);
    const auto after = Places(*window);
    if (after != before) {
        std::string moved;
        for (const auto& place : after)
            if (!before.contains(place))
                moved += " " + Named(place.first).toStdString();
        return ::testing::AssertionFailure()
               << "the focus on " << name << " moved the layout:" << moved;
    }
    // Half-way along the top edge: the ring's two rows, and the ground just above it.
    const int x = kMargin + control->width() / 2;
    const QColor ring = on.pixelColor(x, kMargin);
    const QColor inner = on.pixelColor(x, kMargin + 1);
    const QColor ground = on.pixelColor(x, kMargin - 2);
    if (ring == off.pixelColor(x, kMargin))
        return ::testing::AssertionFailure() << name << " looks the same with the focus";
    if (inner != ring)
        return ::testing::AssertionFailure()
               << "the ring of " << name << " is not 2 px: " << ring.name().toStdString()
               << " then " << inner.name().toStdString();
    if (Contrast(ring, ground) < 3.0)
        return ::testing::AssertionFailure()
               << "the ring of " << name << " (" << ring.name().toStdString() << ") on "
               << ground.name().toStdString() << " stands out only " << Contrast(ring, ground)
               << ":1";
    return ::testing::AssertionSuccess();
}

class AccessibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        book = std::make_unique<TempBook>();
        ASSERT_TRUE(book->ok());
        // Subjects, so that the subject list of a paragraph has rows with their checks.
        ExecSql(book->dbPath(),
                QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração'), (2, 'Caridade')"));
        w = fidario::test::StartOnFakeViews(*book, clock, notifier);
        index()->finishLoad();
        ASSERT_TRUE(WaitFor([&] { return !w->st.v_html_indice_geral.isEmpty(); }, 3000));
    }

    FakeHtmlView* index() const { return static_cast<FakeHtmlView*>(w->WB_Indice); }
    static FakeHtmlView* fake(HtmlView* v) { return static_cast<FakeHtmlView*>(v); }

    // A way of putting a screen before the reader: it calls `check` with the window the screen
    // shows in, once the screen is ready and at rest. False when the screen never came.
    using Check = std::function<void(QWidget&)>;
    using Show = std::function<bool(AccessibilityTest&, const Check&)>;
    struct ScreenCase {
        const char* name;
        Show show;
    };

    // The main window as `arrange` leaves it; `undo` puts it back.
    static ScreenCase MainWindow(const char* name,
                                 std::function<void(TFrmPrincipal&)> arrange = nullptr,
                                 std::function<void(TFrmPrincipal&)> undo = nullptr)
    {
        return {name, [=](AccessibilityTest& t, const Check& check) {
                    TFrmPrincipal& w = *t.w;
                    if (arrange)
                        arrange(w);
                    const bool ready = WaitFor([&] { return Settled(w); }, 3000);
                    if (ready)
                        check(w);
                    if (undo)
                        undo(w);
                    WaitFor([&] { return Settled(w); }, 3000);
                    return ready;
                }};
    }

    // A screen of class Screen opened by `open`, once `ready` holds and `arrange` has run.
    template <class Screen>
    static ScreenCase Over(const char* name, std::function<void(AccessibilityTest&)> open,
                           std::function<bool(Screen&)> ready,
                           std::function<void(AccessibilityTest&, Screen&)> arrange = nullptr)
    {
        return {name, [=](AccessibilityTest& t, const Check& check) {
                    bool checked = false;
                    const bool opened = fidario::test::WhileModalOpen<Screen>(
                        *t.w, [&] { open(t); }, ready,
                        [&](Screen& s) {
                            if (arrange)
                                arrange(t, s);
                            if (!WaitFor([&] { return Settled(s); }, 3000))
                                return;
                            QCoreApplication::processEvents();
                            check(s);
                            checked = true;
                        });
                    // The index takes links again only once the screen's return guard is done.
                    WaitFor([&] { return t.w->st.v_Volta_Pra_Princ == QLatin1String("OK"); }, 3000);
                    return opened && checked;
                }};
    }

    static ScreenCase Case(const char* name)
    {
        for (const ScreenCase& c : Screens())
            if (qstrcmp(c.name, name) == 0)
                return c;
        ADD_FAILURE() << "no screen " << name;
        return {name, [](AccessibilityTest&, const Check&) { return false; }};
    }

    static bool PageIn(TFrmDetalhe& s) { return !fake(s.WB_Cons)->pages.isEmpty(); }

    // The main window with its side menu open or closed, on the analytic and liturgical
    // indexes with their filter, and every kind of screen that opens over it.
    static std::vector<ScreenCase> Screens()
    {
        return {
            MainWindow("janela principal"),
            MainWindow(
                "janela principal com o menu lateral",
                [](TFrmPrincipal& w) {
                    w.Btn_Menu_Princ->click();
                    WaitFor([&] { return w.SideMenuShown() && !w.Pnl_WB->isVisible(); }, 3000);
                },
                [](TFrmPrincipal& w) {
                    w.Btn_Menu_Princ->click();
                    WaitFor([&] { return !w.MultiView1->isVisible(); }, 3000);
                }),
            MainWindow(
                "janela principal com os índices escondidos",
                [](TFrmPrincipal& w) { w.Btn_ShowHide_Pnl_Ind->click(); },
                [](TFrmPrincipal& w) { w.Btn_Sair->click(); }),
            MainWindow(
                "índice analítico com o filtro",
                [](TFrmPrincipal& w) { w.Btn_Tit_Ind_Analitico->click(); },
                [](TFrmPrincipal& w) { w.Btn_Tit_Ind->click(); }),
            MainWindow(
                "índice litúrgico com o filtro",
                [](TFrmPrincipal& w) { w.Btn_Tit_Ind_Lit->click(); },
                [](TFrmPrincipal& w) { w.Btn_Tit_Ind->click(); }),
            Over<TFrmDetalhe>(
                "leitura de uma entrada do índice",
                [](AccessibilityTest& t) { t.index()->followLink(kEntryLink); }, PageIn),
            Over<TFrmDetalhe>(
                "leitura com a barra de título escondida",
                [](AccessibilityTest& t) { t.index()->followLink(kEntryLink); }, PageIn,
                [](AccessibilityTest&, TFrmDetalhe& s) { s.Btn_ShowHide_Pnl_Ind->click(); }),
            Over<TFrmDetalhe>(
                "pesquisa", [](AccessibilityTest& t) { t.w->Btn_Pesq->click(); }, PageIn),
            Over<TFrmDetalhe>(
                "pesquisa com o menu de opções",
                [](AccessibilityTest& t) { t.w->Btn_Pesq->click(); }, PageIn,
                [](AccessibilityTest&, TFrmDetalhe& s) { s.Btn_Menu->click(); }),
            Over<TFrmDetalhe>(
                "favoritos", [](AccessibilityTest& t) { t.w->Btn_Fav->click(); }, PageIn),
            Over<TFrmDetalhe>(
                "favoritos com o menu de opções",
                [](AccessibilityTest& t) { t.w->Btn_Fav->click(); }, PageIn,
                [](AccessibilityTest&, TFrmDetalhe& s) { s.Btn_Menu->click(); }),
            Over<TFrmDetalhe>(
                "leituras marcadas", [](AccessibilityTest& t) { t.w->Btn_Marc_Texto->click(); },
                PageIn),
            Over<TFrmDetalhe>(
                "compartilhar o programa",
                [](AccessibilityTest& t) {
                    t.w->FormOpen(ScreenClass::TFrmDetalhe, QString(), QStringLiteral("COMP"),
                                  QString(), QString(), QString(), QString(), QString());
                },
                [](TFrmDetalhe& s) { return s.Rct_Lst_Assunto_Base->isVisible(); }),
            Over<TFrmDetalhe>(
                "nota sobre a página",
                [](AccessibilityTest& t) { t.index()->followLink(kPrologueLink); }, PageIn,
                [](AccessibilityTest&, TFrmDetalhe& s) {
                    fake(s.WB_Cons)->followLink(kNoteLink);
                    EXPECT_TRUE(s.Rct_Lst_Assunto_Base->isVisible());
                }),
            Over<TFrmDetalhe>(
                "lista de assuntos de um número",
                [](AccessibilityTest& t) { t.index()->followLink(kPrologueLink); }, PageIn,
                [](AccessibilityTest&, TFrmDetalhe& s) {
                    fake(s.WB_Cons)->followLink(kStarLink);
                    EXPECT_TRUE(s.Lst_Assunto->isVisible());
                    EXPECT_EQ(s.SubjectRows().size(), 2);
                }),
            Over<TFrmAssuntoFav>(
                "cadastro de assuntos", [](AccessibilityTest& t) { t.w->SpeedButton1->click(); },
                [](TFrmAssuntoFav& s) { return s.StG_Assunto->rowCount() > 0; }),
            Over<TFrmAssuntoFav>(
                "cadastro de assuntos com o formulário",
                [](AccessibilityTest& t) { t.w->SpeedButton1->click(); },
                [](TFrmAssuntoFav& s) { return s.StG_Assunto->rowCount() > 0; },
                [](AccessibilityTest&, TFrmAssuntoFav& s) { s.Btn_Novo->click(); }),
            Over<TFrmAssuntoFav>(
                "cadastro de assuntos com o menu",
                [](AccessibilityTest& t) { t.w->SpeedButton1->click(); },
                [](TFrmAssuntoFav& s) { return s.StG_Assunto->rowCount() > 0; },
                [](AccessibilityTest&, TFrmAssuntoFav& s) { s.Btn_Menu->click(); }),
            Over<TFrmContato>(
                "contato", [](AccessibilityTest& t) { t.w->Btn_Contato->click(); },
                [](TFrmContato&) { return true; }),
            Over<TFrmContato>(
                "contato com o menu", [](AccessibilityTest& t) { t.w->Btn_Contato->click(); },
                [](TFrmContato&) { return true; },
                [](AccessibilityTest&, TFrmContato& s) { s.Btn_Menu_Cont->click(); }),
        };
    }

    std::unique_ptr<TempBook> book;
    FakeClock clock;
    RecordingNotifier notifier;
    std::unique_ptr<TFrmPrincipal> w;
};

TEST_F(AccessibilityTest, EveryControlHasANameAndEveryIconButtonSaysWhatItDoes)
{
    for (const ScreenCase& c : Screens()) {
        SCOPED_TRACE(c.name);
        int controls = 0;
        EXPECT_TRUE(c.show(*this, [&](QWidget& window) {
            // The fake page views have no widget for the walk: their names are asked of them.
            QList<HtmlView*> views;
            if (auto* main = qobject_cast<TFrmPrincipal*>(&window))
                views << main->WB_Indice;
            if (auto* reading = qobject_cast<TFrmDetalhe*>(&window))
                views << reading->WB_Cons << reading->WB_Nota;
            for (HtmlView* view : views)
                EXPECT_FALSE(fake(view)->spokenName.trimmed().isEmpty())
                    << "page view " << view->objectName().toStdString();
            const QStringList faults = Unspoken(window);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
            for (QWidget* x : window.findChildren<QWidget*>())
                if (x->window() == &window && TabReaches(x))
                    ++controls;
        })) << "the screen did not come";
        // The walk saw the screen's controls, not an empty window.
        EXPECT_GE(controls, 3);
    }
}

TEST_F(AccessibilityTest, TabGoesTopToBottomAndLeftToRight)
{
    for (const ScreenCase& c : Screens()) {
        SCOPED_TRACE(c.name);
        QList<QWidget*> stops;
        EXPECT_TRUE(c.show(*this, [&](QWidget& window) {
            stops = TabStops(window);
            EXPECT_TRUE(TopToBottomLeftToRight(stops));
        })) << "the screen did not come";
        EXPECT_FALSE(stops.isEmpty());
    }
}

// The filter is named by what its label says it filters by, which changes with the index.
TEST_F(AccessibilityTest, TheFilterIsNamedAsItsLabelReads)
{
    const struct {
        QPushButton* tab;
        const char* name;
    } cases[] = {
        {w->Btn_Tit_Ind_Analitico, "Filtrar pela inicial"},
        {w->Btn_Tit_Ind_Lit, "Filtrar pelo ano"},
        {w->Btn_Tit_Ind_Analitico, "Filtrar pela inicial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.tab->click();
        EXPECT_EQ(w->Cmb_Filtro_Letra->accessibleName(), QString::fromUtf8(c.name));
        EXPECT_TRUE(w->Lbl_Filtro->text().startsWith(QString::fromUtf8(c.name)));
    }
}

// One control of each kind, where it sits: on the dark header, on the light toolbar, on a tab,
// in the side menu, in the filter, in the forms and in the subject list.
TEST_F(AccessibilityTest, TheFocusedControlWearsARingAndMovesNothing)
{
    const struct {
        const char* screen;
        QStringList controls;
    } cases[] = {
        {"janela principal",
         {QStringLiteral("Btn_Sair"), QStringLiteral("Btn_Pesq"),
          QStringLiteral("Btn_Tit_Ind_Geral")}},
        {"janela principal com o menu lateral",
         {QStringLiteral("Button2"), QStringLiteral("Btn_Contato"), QStringLiteral("Switch1")}},
        {"índice analítico com o filtro", {QStringLiteral("Cmb_Filtro_Letra")}},
        {"leitura de uma entrada do índice",
         {QStringLiteral("Btn_Voltar"), QStringLiteral("Btn_Mais")}},
        {"contato",
         {QStringLiteral("edt_nome"), QStringLiteral("memo_msg"), QStringLiteral("btn_enviar")}},
        {"lista de assuntos de um número",
         {QStringLiteral("SpBtn_Fechar"), QStringLiteral("Btn_Novo_Assunto"),
          QStringLiteral("Image1")}},
        {"cadastro de assuntos", {QStringLiteral("StG_Assunto")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_TRUE(Case(c.screen).show(*this, [&](QWidget& window) {
            for (const QString& name : c.controls) {
                QWidget* control = window.findChild<QWidget*>(name);
                if (!control || control->window() != &window) {
                    ADD_FAILURE() << "no " << name.toStdString();
                    continue;
                }
                EXPECT_TRUE(WearsARing(control));
            }
        })) << "the screen did not come";
    }
}

// The overlay covers its screen: Tab and Shift+Tab go round its own controls and never reach
// the ones under it.
TEST_F(AccessibilityTest, TabStaysInTheOverlayWhileItCoversTheScreen)
{
    EXPECT_TRUE(Case("lista de assuntos de um número").show(*this, [&](QWidget& window) {
        auto& s = static_cast<TFrmDetalhe&>(window);
        ASSERT_TRUE(Active(s.SpBtn_Fechar));
        s.SpBtn_Fechar->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(WaitFor([&] { return s.SpBtn_Fechar->hasFocus(); }, 2000));
        // What the reader sees, in reading order, from the closing button.
        QList<QWidget*> round = TabStops(window);
        ASSERT_TRUE(round.contains(s.SpBtn_Fechar)) << Names(round);
        ASSERT_GE(round.size(), 4) << Names(round);
        while (round.first() != s.SpBtn_Fechar)
            round.move(0, round.size() - 1);
        for (const bool forward : {true, false}) {
            SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
            QList<QWidget*> visited;
            for (qsizetype i = 0; i < round.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(),
                                forward ? Qt::Key_Tab : Qt::Key_Backtab);
                visited << QApplication::focusWidget();
            }
            QList<QWidget*> expected = round.mid(1) << round.first();
            if (!forward) {
                expected = round.mid(1);
                std::reverse(expected.begin(), expected.end());
                expected << round.first();
            }
            EXPECT_EQ(visited, expected)
                << "went " << Names(visited) << "; expected " << Names(expected);
        }
    }));
}

} // namespace

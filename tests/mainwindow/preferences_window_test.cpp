#include "mainwindow/UFrmPrincipal.h"
#include "pages/index_pages.h"
#include "pages/page_frame.h"
#include "screens/UFrmDetalhe.h"
#include "support/config_home.h"
#include "support/fake_html_view.h"
#include "support/fakes.h"
#include "support/screen_window.h"
#include "support/temp_book.h"
#include "support/wait.h"
#include "widgets/fit_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace fidario;
using fidario::test::ConfigHome;
using fidario::test::FakeClock;
using fidario::test::FakeHtmlView;
using fidario::test::RecordingNotifier;
using fidario::test::TempBook;
using fidario::test::WaitFor;

namespace
{

// Windows made one after another on one book, each reading the preferences the one before
// left. The tests' main gives every test an empty configuration folder (XDG_CONFIG_HOME).
class WindowPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(book.ok()); }

    // A new window, in place of the one before: made, not yet started.
    void make()
    {
        w.reset();
        index = nullptr;
        MainWindowDeps deps;
        deps.workingDir = book.workDir();
        deps.clock = &clock;
        deps.viewFactory = [this](QWidget*) {
            auto v = std::make_unique<FakeHtmlView>();
            if (!index)
                index = v.get();
            return v;
        };
        w = std::make_unique<TFrmPrincipal>(deps);
        w->SetNotifier(&notifier);
    }
    // Starts it, playing the engine's part: the first page loads, and what start-up leaves for
    // then is built.
    void start()
    {
        w->StartUp();
        w->show();
        QCoreApplication::processEvents();
        index->finishLoad();
        ASSERT_TRUE(WaitFor([&] { return !w->st.v_html_indice_geral.isEmpty(); }, 3000));
    }
    void reopen()
    {
        make();
        start();
    }
    // Chooses filter item `at` as the reader does, and waits for its page.
    void chooseFilter(int at)
    {
        FakeHtmlView* view = onView();
        const qsizetype loads = view->pages.size();
        w->Cmb_Filtro_Letra->setCurrentIndex(at);
        w->Cmb_Filtro_Letra->hidePopup();
        ASSERT_TRUE(WaitFor([&] { return view->pages.size() > loads; }));
    }
    // The index view on view: each tab has a view of its own.
    FakeHtmlView* onView() const { return static_cast<FakeHtmlView*>(w->WB_Indice); }
    QString preferencesFile() const
    {
        return ConfigHome() + QStringLiteral("/fidario/preferencias.ini");
    }
    QStringList notices() const
    {
        QStringList out;
        for (const auto& s : notifier.shown)
            out << s.body;
        return out;
    }

    TempBook book{TempBook::Small};
    FakeClock clock;
    RecordingNotifier notifier;
    std::unique_ptr<TFrmPrincipal> w;
    FakeHtmlView* index = nullptr; // the brief index's view, the window's first
};

TEST_F(WindowPreferencesTest, TheNextStartFindsTheTextSizeSwitchesWindowAndIndexAsLeft)
{
    ASSERT_TRUE(ConfigHome().startsWith(QDir::tempPath())) << "never the user's ~/.config";
    reopen();
    EXPECT_TRUE(w->isMaximized()) << "the first start";
    const int title = w->Lbl_Titulo->NominalPixelSize();
    for (int i = 0; i < 3; ++i)
        w->Button2->click(); // A+
    ASSERT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("1.3"));
    // Contextual search off, from the search screen's menu.
    ASSERT_TRUE(fidario::test::WhileModalOpen<TFrmDetalhe>(
        *w, [&] { w->Btn_Pesq->click(); }, [](TFrmDetalhe&) { return true; },
        [](TFrmDetalhe& s) { s.Switch2->click(); }));
    ASSERT_FALSE(w->st.v_pesq_cntx);
    w->Btn_Tit_Ind_Geral->click();
    const QRect placed(40, 30, 500, 520);
    w->showNormal();
    w->setGeometry(placed);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->geometry(), placed);
    w->close();
    ASSERT_TRUE(QFile::exists(preferencesFile()));

    make();
    // Before anything is loaded: the state, the labels and the window.
    EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("1.3"));
    EXPECT_EQ(w->st.v_tam_letra, 3);
    EXPECT_EQ(w->Lbl_Titulo->NominalPixelSize(), title + 3);
    start();
    EXPECT_EQ(w->geometry(), placed);
    EXPECT_FALSE(w->isMaximized());
    // The first page and the general index that follows it, at the remembered size.
    EXPECT_TRUE(index->pages.first().contains(QStringLiteral("font-size: 1.3em;")));
    EXPECT_EQ(w->st.v_ind_tela_ini, QStringLiteral("G"));
    EXPECT_EQ(w->Rct_Ind_Geral->property("look").toString(), QStringLiteral("cab_claro"));
    EXPECT_EQ(onView()->lastPage(),
              ApplyTextSize(w->st.v_html_indice_geral, QStringLiteral("1.3")));
    EXPECT_TRUE(onView()->lastPage().contains(QStringLiteral("font-size: 1.3em;")));
    EXPECT_FALSE(w->st.v_pesq_cntx);
    EXPECT_TRUE(w->st.v_realcar);
    // A reading screen opens at that size, with the switches as left.
    const auto content = [](TFrmDetalhe& s) { return static_cast<FakeHtmlView*>(s.WB_Cons); };
    ASSERT_TRUE(fidario::test::WhileModalOpen<TFrmDetalhe>(
        *w, [&] { w->Btn_Pesq->click(); },
        [&](TFrmDetalhe& s) { return !content(s)->pages.isEmpty(); },
        [&](TFrmDetalhe& s) {
            EXPECT_TRUE(content(s)->lastPage().contains(QStringLiteral("font-size: 1.3em;")));
            EXPECT_FALSE(s.Switch2->isChecked());
            EXPECT_TRUE(s.Switch1->isChecked());
        }));
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(WindowPreferencesTest, AWindowComesBackOnAScreenThereIs)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(screen.width(), 600);
    ASSERT_GE(screen.height(), 560);
    QRect centred(0, 0, 420, 500);
    centred.moveCenter(screen.center());
    const struct {
        const char* name;
        QByteArray window;
        QRect expected;
        bool maximized;
    } cases[] = {
        {"where it was", "x=20\ny=40\nwidth=420\nheight=500\nmaximized=false\n",
         QRect(20, 40, 420, 500), false},
        {"past the screen's edge", "x=-50\ny=40\nwidth=420\nheight=500\nmaximized=false\n",
         QRect(0, 40, 420, 500), false},
        {"its screen gone", "x=5000\ny=40\nwidth=420\nheight=500\nmaximized=false\n", centred,
         false},
        {"maximised", "x=20\ny=40\nwidth=420\nheight=500\nmaximized=true\n", QRect(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own: QSettings reads a file once per process while it looks unchanged.
        QTemporaryDir home;
        fidario::test::SetConfigHome(home.path());
        ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/fidario")));
        QFile f(preferencesFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[window]\n" + c.window);
        f.close();
        reopen();
        EXPECT_EQ(w->isMaximized(), c.maximized);
        if (c.maximized) {
            // Maximised again at the next start, with the size to come back to kept.
            w->close();
            QSettings file(preferencesFile(), QSettings::IniFormat);
            const Preferences left = ReadPreferences(file, nullptr);
            EXPECT_TRUE(left.maximized);
            EXPECT_EQ(left.windowGeometry, std::optional(QRect(20, 40, 420, 500)));
            continue;
        }
        // On the screen, at its size; where it was, or as near as a window's frame lets it.
        const QRect g = w->geometry();
        EXPECT_TRUE(screen.contains(g)) << g.x() << "," << g.y();
        EXPECT_EQ(g.size(), c.expected.size());
        EXPECT_LE((g.topLeft() - c.expected.topLeft()).manhattanLength(), 4)
            << g.x() << "," << g.y();
    }
}

TEST_F(WindowPreferencesTest, ADamagedFileGivesTheDefaultsAndOneLineOnStandardError)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", QByteArray("\x00\xff\xfe\x7f garbage \x01\x02\n[[\n", 19)},
        {"wrong types",
         "[text]\nsize_steps=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n[search]\ncontextual=maybe\n"
         "highlight=1, 2\n[window]\nx=left\ny=10\nwidth=@Rect(0 0 500 500)\nheight=500\n"
         "[index]\nkind=7\n"},
        {"out of range",
         "[text]\nsize_steps=99\n[window]\nx=10\ny=10\nwidth=0\nheight=999999\n[index]\n"
         "kind=Q\nanalytic_letter=Ç\nliturgical_year=E\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        fidario::test::SetConfigHome(home.path());
        ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/fidario")));
        QFile f(preferencesFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();

        ::testing::internal::CaptureStderr();
        reopen();
        const QString err = QString::fromStdString(::testing::internal::GetCapturedStderr());
        QStringList ours;
        for (const QString& line : err.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("fidario: ")))
                ours << line;
        ASSERT_EQ(ours.size(), 1) << err.toStdString();
        EXPECT_TRUE(ours.first().contains(preferencesFile())) << err.toStdString();

        EXPECT_EQ(w->st.v_tam_letra_web_str, QStringLiteral("1"));
        EXPECT_TRUE(w->st.v_pesq_cntx);
        EXPECT_TRUE(w->st.v_realcar);
        EXPECT_EQ(w->st.v_ind_tela_ini, QStringLiteral("I"));
        EXPECT_TRUE(w->isMaximized());
        EXPECT_TRUE(onView()->lastPage().contains(QStringLiteral("id=\"id_div_ind\"")));
        // On exit the file is written whole again.
        w->close();
        QString warning;
        QSettings again(preferencesFile(), QSettings::IniFormat);
        ReadPreferences(again, &warning);
        EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
    }
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(WindowPreferencesTest, TheLiturgicalYearFollowsTheDateUnlessTheReaderChoseOne)
{
    // The years of the Sunday readings in June: 2025 C, 2026 A, 2027 B, 2029 A.
    const auto june = [](int year) { return QDateTime(QDate(year, 6, 1), QTime(12, 0)); };
    const auto shown = [&] { return w->Cmb_Filtro_Letra->currentText(); };
    clock.now = june(2025);
    reopen();
    w->Btn_Tit_Ind_Lit->click();
    EXPECT_EQ(shown(), QStringLiteral("Ano C"));
    w->close();

    // Not chosen: a year later the index is of that year.
    clock.now = june(2026);
    reopen();
    ASSERT_EQ(w->st.v_ind_tela_ini, QStringLiteral("L"));
    EXPECT_EQ(shown(), QStringLiteral("Ano A"));
    EXPECT_EQ(onView()->lastPage(),
              ApplyTextSize(w->st.v_html_indice_liturgico, QStringLiteral("1")));

    // Chosen by hand: kept whatever the date, and its index shown.
    chooseFilter(2); // "Ano C"
    w->close();
    clock.now = june(2027);
    reopen();
    ASSERT_EQ(w->st.v_ano_lit_atual, QStringLiteral("2"));
    EXPECT_EQ(shown(), QStringLiteral("Ano C"));
    EXPECT_EQ(
        onView()->lastPage(),
        ApplyTextSize(Indice_Liturgico(w->cnx(), w->st, QStringLiteral("3")), QStringLiteral("1")));

    // Choosing the year of today's date gives the index back to the date.
    chooseFilter(1); // "Ano B", 2027's
    w->close();
    clock.now = june(2029);
    reopen();
    EXPECT_EQ(shown(), QStringLiteral("Ano A"));
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

TEST_F(WindowPreferencesTest, TheAnalyticFilterIsKeptWithItsIndex)
{
    reopen();
    w->Btn_Tit_Ind_Analitico->click();
    chooseFilter(2); // "Letra B"
    // Kept while another index is on view, too.
    w->Btn_Tit_Ind->click();
    w->close();

    reopen();
    EXPECT_EQ(w->st.v_ind_tela_ini, QStringLiteral("I"));
    w->Btn_Tit_Ind_Analitico->click();
    EXPECT_EQ(w->Cmb_Filtro_Letra->currentText(), QStringLiteral("Letra B"));
    EXPECT_EQ(
        onView()->lastPage(),
        ApplyTextSize(Indice_Analitico(w->cnx(), w->st, QStringLiteral("B")), QStringLiteral("1")));
    EXPECT_TRUE(onView()->lastPage().contains(QStringLiteral("Baptismo")));
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
}

} // namespace

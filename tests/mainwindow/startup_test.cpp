// The main window's start on the book as it finds it: sound, damaged, incomplete or held by
// another program; the switches read before a page can be opened; the website that does not
// answer; the start's access reported through the window's HTTP port.
#include "annotations/annotation_store.h"
#include "app/http_client.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "screens/UFrmDetalhe.h"
#include "support/book_lock.h"
#include "support/fake_html_view.h"
#include "support/fakes.h"
#include "support/gap_meter.h"
#include "support/qt_print.h"
#include "support/temp_book.h"
#include "support/wait.h"
#include "widgets/notice_overlay.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace fidario;
using fidario::test::BookLock;
using fidario::test::FakeClock;
using fidario::test::FakeHtmlView;
using fidario::test::GapMeter;
using fidario::test::QueryValue;
using fidario::test::RecordingHttp;
using fidario::test::TempBook;
using fidario::test::WaitFor;

namespace
{

const QString kEntryLink = QStringLiteral("http://0000100001000010000000000000000000000000.qlx/");

class WindowStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        book = std::make_unique<TempBook>();
        ASSERT_TRUE(book->ok());
    }

    // The window on the book, every view a fake, notices inside the window. `ini`, when
    // given, is written as the working folder's fidario.ini first.
    void create(const QByteArray& ini = {})
    {
        if (!ini.isEmpty()) {
            QFile file(book->workDir() + QStringLiteral("/fidario.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        MainWindowDeps deps;
        deps.workingDir = book->workDir();
        deps.clock = &clock;
        deps.http = httpPort;
        deps.viewFactory = [this](QWidget*) {
            auto v = std::make_unique<FakeHtmlView>();
            if (!index)
                index = v.get();
            return v;
        };
        w = std::make_unique<TFrmPrincipal>(deps);
    }

    void startAndSettle()
    {
        w->StartUp();
        w->show();
        QCoreApplication::processEvents();
        if (index->pages.isEmpty())
            return;
        index->finishLoad();
        WaitFor([&] { return !w->st.v_html_indice_geral.isEmpty(); }, 3000);
    }

    QStringList notices() const
    {
        auto* o = w->findChild<NoticeOverlay*>();
        return o ? o->texts() : QStringList();
    }
    bool says(const QString& part) const
    {
        const QStringList all = notices();
        return std::any_of(all.begin(), all.end(),
                           [&](const QString& t) { return t.contains(part); });
    }
    QString config(const char* column) const
    {
        return QueryValue(book->dbPath(),
                          QStringLiteral("SELECT %1 AS V FROM QLX_TB_CONF WHERE CNF_CODIGO = 3")
                              .arg(QLatin1String(column)));
    }
    // Every file of the book's folder with its digest: the book and any journal beside it.
    QMap<QString, QString> folder() const { return fidario::test::FolderDigests(book->dbDir()); }
    QString addFavorite(int number)
    {
        return InsereFav(w->cnx(), w->st, QString(), QString::number(number), QStringLiteral("FAV"),
                         QString());
    }

    std::unique_ptr<TempBook> book;
    FakeClock clock;
    FakeHtmlView* index = nullptr;
    HttpClient http;             // the program's own
    RecordingHttp recordingHttp; // for a test that follows the requests
    HttpPort* httpPort = &http;  // what the window gets
    std::unique_ptr<TFrmPrincipal> w;
};

// A damaged or incomplete book is told, with where the book must be, and only read: a favorite
// cannot be added, no start is counted, and the book's folder is left byte for byte as it was.
TEST_F(WindowStart, ADamagedOrIncompleteBookIsToldAndOnlyRead)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> prepare;
        QString said;
    };
    const QList<Case> cases = {
        {"pages overwritten in the middle",
         [](const QString& path) { ASSERT_TRUE(fidario::test::DamageMiddlePages(path)); },
         QStringLiteral("está danificado")},
        {"no configuration table",
         [](const QString& path) {
             fidario::test::ExecSql(path, QStringLiteral("DROP TABLE QLX_TB_CONF"));
         },
         QStringLiteral("não tem a tabela QLX_TB_CONF")},
        {"a switch column gone",
         [](const QString& path) {
             fidario::test::ExecSql(
                 path, QStringLiteral("ALTER TABLE QLX_TB_CONF DROP COLUMN CNF_HAB_MRC_SIT"));
         },
         QStringLiteral("não tem a coluna CNF_HAB_MRC_SIT da tabela QLX_TB_CONF")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.reset();
        index = nullptr;
        SetUp();
        c.prepare(book->dbPath());
        const auto before = folder();
        create();
        startAndSettle();

        ASSERT_TRUE(says(c.said)) << notices().join(QLatin1Char('|')).toStdString();
        const QString problem = w->BookProblem();
        EXPECT_TRUE(problem.contains(c.said)) << problem.toStdString();
        EXPECT_TRUE(problem.contains(
            QStringLiteral("O livro foi aberto apenas para leitura: nada será gravado nele.")));
        EXPECT_TRUE(problem.endsWith(QStringLiteral("O arquivo do livro deve estar em ") +
                                     QDir::toNativeSeparators(book->dbPath()) + '.'));
        EXPECT_FALSE(w->WaitingForBook());
        // The window starts all the same: the brief index is on view.
        EXPECT_EQ(index->pages.size(), 1);

        const QString added = addFavorite(27);
        EXPECT_TRUE(added.startsWith(QStringLiteral("Não foi possível"))) << added.toStdString();
        // Whatever the switches' timer and the window's close do, they write nothing either.
        WaitFor([&] { return !w->Tmr_Entra_Princ.isActive(); }, 3000);
        w->close();
        EXPECT_EQ(folder(), before);
    }
}

// Another program holds the book: the window shows at once, says the book is in use and stays
// free while it looks again every few hundred milliseconds; once the book is let go the start
// goes on as on any start, writing included.
TEST_F(WindowStart, ABookInUseIsWaitedForWithoutHoldingTheWindow)
{
    for (const BookLock::Kind kind : {BookLock::Exclusive, BookLock::Immediate}) {
        SCOPED_TRACE(kind == BookLock::Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
        w.reset();
        index = nullptr;
        SetUp();
        create();
        auto lock = std::make_unique<BookLock>(book->dbPath(), kind);
        QSignalSpy looks(&w->Tmr_Espera_Livro, &QTimer::timeout);
        GapMeter meter;
        w->StartUp();
        w->show();

        EXPECT_TRUE(w->WaitingForBook());
        EXPECT_TRUE(says(QStringLiteral("está em uso por outro programa")))
            << notices().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(WaitFor([&] { return w->findChild<NoticeOverlay*>()->isVisible(); }));
        EXPECT_TRUE(w->BookProblem().isEmpty());
        EXPECT_TRUE(index->pages.isEmpty());
        // Nothing that reads the book can be reached meanwhile; the exit button can.
        EXPECT_FALSE(w->TabControl_Princ->isEnabled());
        EXPECT_TRUE(w->Btn_Sair->isEnabled());

        ASSERT_TRUE(WaitFor([&] { return looks.size() >= 4; }, 5000));
        EXPECT_LT(meter.maxGap, 400);
        EXPECT_TRUE(w->WaitingForBook());
        EXPECT_TRUE(index->pages.isEmpty());
        EXPECT_EQ(w->Tmr_Espera_Livro.interval(), TFrmPrincipal::kBookRetryMs);

        lock->Release();
        ASSERT_TRUE(WaitFor([&] { return index->pages.size() == 1; }, 2000));
        EXPECT_FALSE(w->WaitingForBook());
        EXPECT_FALSE(says(QStringLiteral("em uso"))) << notices().join('|').toStdString();
        EXPECT_TRUE(w->TabControl_Princ->isEnabled());
        EXPECT_TRUE(w->BookProblem().isEmpty());
        index->finishLoad();
        ASSERT_TRUE(WaitFor([&] { return !w->st.v_html_indice_geral.isEmpty(); }, 3000));

        // Read and write, as on any start: counted once, and a favorite is stored.
        EXPECT_EQ(config("CNF_Q"), QStringLiteral("1"));
        EXPECT_EQ(addFavorite(27), QStringLiteral("Ok"));
        EXPECT_EQ(QueryValue(book->dbPath(), QStringLiteral("SELECT COUNT(*) AS V FROM "
                                                            "QLX_TB_FAVORITOS WHERE NUM_CODIGO "
                                                            "= 27")),
                  QStringLiteral("1"));
        EXPECT_FALSE(w->Tmr_Espera_Livro.isActive());
    }
}

// A wait that goes on is told as such, the notice staying, and the book is looked at less often.
TEST_F(WindowStart, ALongWaitIsToldAndTheBookLookedAtLessOften)
{
    create();
    BookLock lock(book->dbPath(), BookLock::Exclusive);
    QSignalSpy looks(&w->Tmr_Espera_Livro, &QTimer::timeout);
    w->StartUp();
    w->show();
    ASSERT_TRUE(WaitFor([&] { return !looks.isEmpty(); }));
    const QString first = notices().join('|');

    clock.now = clock.now.addMSecs(TFrmPrincipal::kBookPatienceMs + 1000);
    ASSERT_TRUE(WaitFor([&] { return says(QStringLiteral("continua em uso")); }, 2000));
    EXPECT_EQ(notices(),
              QStringList{QStringLiteral("O livro (") + QDir::toNativeSeparators(book->dbPath()) +
                          QStringLiteral(") continua em uso por outro programa. "
                                         "Feche esse programa: a abertura continua "
                                         "assim que o livro ficar livre.")})
        << "first: " << first.toStdString();
    EXPECT_EQ(w->Tmr_Espera_Livro.interval(), TFrmPrincipal::kBookSlowRetryMs);
    EXPECT_TRUE(w->Tmr_Espera_Livro.isActive());

    lock.Release();
    ASSERT_TRUE(
        WaitFor([&] { return index->pages.size() == 1; }, TFrmPrincipal::kBookSlowRetryMs + 1000));
    EXPECT_TRUE(notices().isEmpty()) << notices().join('|').toStdString();
    index->finishLoad();
    ASSERT_TRUE(WaitFor([&] { return !w->st.v_html_indice_geral.isEmpty(); }, 3000));
    EXPECT_EQ(config("CNF_Q"), QStringLiteral("1"));
}

// Each start with the book in place is counted once: after its first page is on screen, or
// when the window closes before that.
TEST_F(WindowStart, AStartIsCountedOnceWhenItsFirstPageShowsOrItCloses)
{
    for (const bool pageShown : {true, false}) {
        SCOPED_TRACE(pageShown ? "first page shown" : "closed before");
        w.reset();
        index = nullptr;
        SetUp();
        create();
        w->StartUp();
        w->show();
        if (pageShown) {
            index->finishLoad();
            ASSERT_TRUE(WaitFor([&] { return !w->st.v_html_indice_geral.isEmpty(); }, 3000));
        }
        w->close();
        EXPECT_EQ(config("CNF_Q"), QStringLiteral("1"));
        // What start-up leaves for later comes by itself, and counts nothing again.
        ASSERT_TRUE(WaitFor([&] { return !w->st.v_html_indice_geral.isEmpty(); }, 3000));
        EXPECT_EQ(config("CNF_Q"), QStringLiteral("1"));
    }
}

// The switches decide the icons of a page: they are read before the first page can be opened,
// not a second later, so an entry opened at once offers the marks and subjects as stored.
TEST_F(WindowStart, TheSwitchesAreReadBeforeAPageCanBeOpened)
{
    const struct {
        const char* stored; // text marks, subjects
        bool icons;
    } rows[] = {{"1", true}, {"0", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        w.reset();
        index = nullptr;
        SetUp();
        fidario::test::ExecSql(book->dbPath(),
                               QStringLiteral("UPDATE QLX_TB_CONF SET CNF_HAB_MRC_SIT = %1, "
                                              "CNF_HAB_ASS_SIT = %1 WHERE CNF_CODIGO = 3")
                                   .arg(QLatin1String(row.stored)));
        create();
        QStringList atFirstLoad;
        index->onLoad = [&] {
            if (atFirstLoad.isEmpty())
                atFirstLoad << w->st.v_hab_marca_texto + w->st.v_hab_cad_assunto;
        };
        startAndSettle();
        const QString both = QString::fromLatin1(row.stored).repeated(2);
        EXPECT_EQ(atFirstLoad, QStringList{both});
        EXPECT_EQ(w->Switch1->isChecked(), row.icons);
        EXPECT_EQ(w->Switch3->isChecked(), row.icons);
        // The switches' timer has not run yet.
        ASSERT_TRUE(w->Tmr_Entra_Princ.isActive());

        QString page;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* screen = qobject_cast<TFrmDetalhe*>(w->Navigator().fActiveForm.data());
            if (!screen || !screen->isVisible())
                return;
            page = static_cast<FakeHtmlView*>(screen->WB_Cons)->lastPage();
            if (!page.isEmpty())
                screen->Action_FechaOracao->trigger();
        });
        poll.start();
        index->followLink(kEntryLink);
        ASSERT_TRUE(WaitFor([&] { return !page.isEmpty() && !w->Navigator().fActiveForm; }));
        // A paragraph's icon, not the page's script that names them all.
        const auto icon = [&page](const char* id) {
            return page.contains(QRegularExpression(QStringLiteral("id=\"\\d+") +
                                                    QLatin1String(id) + QLatin1Char('"')));
        };
        EXPECT_EQ(icon("_link_imt"), row.icons);
        EXPECT_EQ(icon("_link_ifa"), row.icons);
        EXPECT_TRUE(icon("_link_ifv"));
    }
}

// A website that does not answer is said briefly, in Portuguese, naming the site; the notice
// is no failure and goes by itself.
TEST_F(WindowStart, AnUnreachableWebsiteIsSaidBrieflyInPortuguese)
{
    create("web_service_address=http://127.0.0.1:1\nwebsite_address=http://127.0.0.1:1/\n");
    auto* overlay = w->findChild<NoticeOverlay*>();
    ASSERT_NE(overlay, nullptr);
    overlay->SetDisplayTime(300);
    startAndSettle();
    const QString said = QStringLiteral("Aviso [P78]: sem ligação ao site http://127.0.0.1:1/.");
    ASSERT_TRUE(WaitFor([&] { return notices().contains(said); }, 8000))
        << notices().join('|').toStdString();
    EXPECT_EQ(notices(), QStringList{said});
    EXPECT_EQ(overlay->findChild<QToolButton*>(QStringLiteral("Btn_Fechar_Aviso")), nullptr);
    EXPECT_TRUE(WaitFor([&] { return notices().isEmpty(); }, 3000));
}

// The start's access goes to the publisher's service through the window's HTTP port, to the
// addresses of the settings; a window without one still counts it.
TEST_F(WindowStart, TheStartsAccessIsReportedThroughTheHttpPortOrOnlyCounted)
{
    const QByteArray ini = "web_service_address=http://servico.test:8080/\n"
                           "website_address=https://exemplo.test\n";
    recordingHttp.answer = [](const QString& request) {
        HttpResult r;
        r.ok = true;
        r.status = 200;
        if (request.endsWith(QLatin1String("=VERSAO")))
            r.body = "2.0.3";
        return r;
    };
    httpPort = &recordingHttp;
    create(ini);
    startAndSettle();
    ASSERT_TRUE(WaitFor([&] { return recordingHttp.requests.size() == 3; }))
        << recordingHttp.requests.join('|').toStdString();
    const QString service = QStringLiteral("http://servico.test:8080/servlet/vt_vt_reg_acesso");
    EXPECT_EQ(
        recordingHttp.requests,
        (QStringList{QStringLiteral("HEAD https://exemplo.test"),
                     QStringLiteral("POST ") + service + QStringLiteral("?p_acao=RAA p_acao=RAA"),
                     QStringLiteral("POST ") + service +
                         QStringLiteral("?p_acao=VERSAO p_acao=VERSAO")}));
    EXPECT_EQ(config("CNF_Q"), QStringLiteral("1"));
    EXPECT_TRUE(notices().isEmpty()) << notices().join('|').toStdString();

    w.reset();
    index = nullptr;
    httpPort = nullptr;
    create(ini);
    startAndSettle();
    EXPECT_TRUE(WaitFor([&] { return config("CNF_Q") == QStringLiteral("2"); }));
    EXPECT_TRUE(notices().isEmpty()) << notices().join('|').toStdString();
}

} // namespace

#include "app/dbus_notifier.h"
#include "app/http_client.h"
#include "app/mail_sender.h"
#include "app/webengine_html_view.h"
#include "core/book_location.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "pages/page_icons.h"
#include "screens/UFrmDetalhe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <memory>

#include <cstdio>
#include <cstring>

using namespace fidario;

namespace
{

void PrintHelp(const QString& bookArgument)
{
    const BookPlaces places = BookPlaces::OfThisProcess(bookArgument, QDir::currentPath());
    std::printf(
        "Uso: fidario [--book CAMINHO]\n"
        "Abre o Fidario, leitor do livro com os seus índices, a pesquisa, os favoritos e as "
        "leituras marcadas.\n\n"
        "Opções:\n"
        "  --book CAMINHO  o arquivo do livro a abrir\n"
        "  --help          mostra esta ajuda e sai\n"
        "  --version       mostra a versão e sai\n\n"
        "O livro é procurado nestes lugares, nesta ordem; vale o primeiro que existir:\n%s\n"
        "As preferências do leitor ficam em %s/fidario/.\n",
        BookSearchOrderText(places).toLocal8Bit().constData(),
        ConfigHome().toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    // "--exit-after-start": quit as soon as the brief index has loaded (smoke tests and the
    // start-up benchmark); the status is 1 when the book has a problem (said on stderr).
    bool exitAfterStart = false;
    // "--open-entry KEY": once the brief index has loaded, click the entry with that key, and
    // quit when its page has loaded in the reading screen, saying how long it took (the
    // reading benchmark).
    QString openEntry;
    IconSource iconSource = kViewIconSource;
    // "--book PATH": the book's file, before the other places it is looked for.
    QString bookArgument;
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            help = true;
        else if (std::strcmp(argv[i], "--version") == 0)
            version = true;
        else if (std::strcmp(argv[i], "--exit-after-start") == 0)
            exitAfterStart = true;
        else if (std::strcmp(argv[i], "--open-entry") == 0 && i + 1 < argc)
            openEntry = QString::fromLatin1(argv[++i]);
        else if (std::strcmp(argv[i], "--icons-served") == 0)
            iconSource = IconSource::PageScheme;
        else if (std::strcmp(argv[i], "--icons-data") == 0)
            iconSource = IconSource::DataAddress;
        else if (std::strcmp(argv[i], "--book") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fputs("fidario: --book precisa do caminho do arquivo do livro\n", stderr);
                return 2;
            }
            bookArgument = QString::fromLocal8Bit(argv[++i]);
        }
    }
    // Answered before any window or book: a terminal without a display may ask.
    if (help) {
        PrintHelp(bookArgument);
        return 0;
    }
    if (version) {
        std::printf("fidario %s\n", FIDARIO_VERSION);
        return 0;
    }
    // The views serve the pages' action icons under the page scheme; "--icons-data" writes them
    // into the pages as data: addresses instead (the reading benchmark compares the two).
    SetActionIconSource(iconSource);

    // No bus is started for a desktop that names none; the notices then go into the window.
    const bool sessionBus = SessionBusNamed();

    WebEngineHtmlView::RegisterScheme();
    QApplication app(argc, argv);
    // The web engine describes its set-up on every start; warnings still come through. Rules
    // given in QT_LOGGING_RULES take precedence.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QApplication::setApplicationName(QStringLiteral("Fidario"));
    QApplication::setOrganizationName(QStringLiteral("Fidario"));

    // The network: the registration and version check, the contact mail. They outlive the
    // window; going, they abandon what is still on its way.
    HttpClient http;
    MailSender mail;

    MainWindowDeps deps;
    deps.http = &http;
    deps.mail = &mail;
    deps.workingDir = QDir::currentPath();
    const BookPlaces places = BookPlaces::OfThisProcess(bookArgument, deps.workingDir);
    deps.bookPath = FindBook(places);
    for (const BookPlace& p : BookCandidates(places))
        deps.bookSearched << QDir::toNativeSeparators(p.path);
    // The next screen's view is prepared ahead (about 100 ms of a screen's opening).
    WarmViewPool views;
    deps.viewFactory = [&views](QWidget* parent) -> std::unique_ptr<HtmlView> {
        return views.Take(parent);
    };

    QPointer<TFrmPrincipal> window;
    std::unique_ptr<DbusNotifier> notifier;
    if (sessionBus)
        notifier =
            std::make_unique<DbusNotifier>([&window](const QString& title, const QString& body) {
                if (window)
                    window->ShowInWindowNotice(title, body);
            });
    auto w = std::make_unique<TFrmPrincipal>(deps);
    window = w.get();
    w->SetNotifier(notifier.get());
    w->StartUp();

    if (exitAfterStart) {
        // A start on a book that is missing, damaged or incomplete is no start: what the
        // window says goes to stderr, and the status says it failed.
        QObject::connect(w.get(), &TFrmPrincipal::indexPageLoaded, &app, [&w] {
            const QString problem = w->BookProblem();
            if (problem.isEmpty()) {
                std::puts("fidario: brief index loaded");
                std::fflush(stdout);
            } else {
                std::fprintf(stderr, "fidario: %s\n", problem.toUtf8().constData());
                std::fflush(stderr);
            }
            QTimer::singleShot(0, qApp,
                               [ok = problem.isEmpty()] { QApplication::exit(ok ? 0 : 1); });
        });
        QTimer::singleShot(60000, &app, [&w] {
            std::fputs("fidario: the brief index did not load within 60 s", stderr);
            if (w->WaitingForBook())
                std::fputs(": the book is in use by another program", stderr);
            std::fputs("\n", stderr);
            QApplication::exit(1);
        });
    }

    if (!openEntry.isEmpty()) {
        // Keys are digits with the level markers; anything else cannot be clicked.
        for (QChar c : std::as_const(openEntry))
            if (!c.isLetterOrNumber() || c.unicode() > 127) {
                std::fputs("fidario: --open-entry needs an entry key\n", stderr);
                return 2;
            }
        auto clicked = std::make_shared<QElapsedTimer>();
        auto followed = std::make_shared<QElapsedTimer>();
        auto once = std::make_shared<bool>(false);
        // The click comes once start-up is wholly done (the switches read, the general index
        // built), as a reader's would.
        auto ready = std::make_shared<QTimer>();
        ready->setInterval(50);
        QObject::connect(ready.get(), &QTimer::timeout, &app, [&w, openEntry, clicked, ready] {
            if (w->Tmr_Entra_Princ.isActive() || w->st.v_html_indice_geral.isEmpty())
                return;
            ready->stop();
            clicked->start();
            w->WB_Indice->runScript(QStringLiteral("document.querySelector('a[href=\"http://") +
                                    openEntry + QStringLiteral(".qlx\"]').click()"));
        });
        QObject::connect(w.get(), &TFrmPrincipal::indexPageLoaded, &app, [ready, once] {
            if (*once)
                return;
            *once = true;
            ready->start();
        });
        QObject::connect(w.get(), &TFrmPrincipal::indexEntryFollowed, &app,
                         [followed] { followed->start(); });
        // Loaded, then laid out: the time to the page's layout is read in the page itself, by
        // a script that needs the layout done.
        QObject::connect(w.get(), &TFrmPrincipal::detailPageLoaded, &app, [&w, clicked, followed] {
            const double loadedClick = static_cast<double>(clicked->nsecsElapsed()) / 1e6;
            const double loadedLink = static_cast<double>(followed->nsecsElapsed()) / 1e6;
            const long long bytes = w->st.v_html_det_ultima_cons.toUtf8().size();
            auto* screen = qobject_cast<TFrmDetalhe*>(w->Navigator().fActiveForm.data());
            auto* view = screen ? qobject_cast<WebEngineHtmlView*>(screen->WB_Cons) : nullptr;
            auto report = [=](double laidOut) {
                std::printf("fidario: entry page loaded: %.1f ms from the click, %.1f ms from the "
                            "link followed, laid out %.1f ms from the click, page of %lld "
                            "bytes\n",
                            loadedClick, loadedLink, laidOut, bytes);
                std::fflush(stdout);
                QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
            };
            if (!view) {
                report(-1);
                return;
            }
            view->evaluateScript(QStringLiteral("document.body.offsetHeight"),
                                 [report, clicked](const QVariant&) {
                                     report(static_cast<double>(clicked->nsecsElapsed()) / 1e6);
                                 });
        });
        QTimer::singleShot(120000, &app, [] {
            std::fputs("fidario: the entry did not open within 120 s\n", stderr);
            QApplication::exit(1);
        });
    }

    w->show();
    const int rc = QApplication::exec();
    window = nullptr;
    w.reset();
    notifier.reset();
    return rc;
}

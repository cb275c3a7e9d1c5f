#include "app/dbus_notifier.h"
#include "app/webengine_html_view.h"
#include "core/UFrmPrincipal.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace fidario;

int main(int argc, char** argv)
{
    // "--exit-after-start": quit as soon as the brief index has loaded (smoke tests and the
    // start-up benchmark).
    bool exitAfterStart = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--exit-after-start") == 0)
            exitAfterStart = true;

    // No bus is started for a desktop that names none; the notices then go into the window.
    const bool sessionBus = SessionBusNamed();

    WebEngineHtmlView::RegisterScheme();
    QApplication app(argc, argv);
    // The web engine describes its set-up on every start; warnings still come through. Rules
    // given in QT_LOGGING_RULES take precedence.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QApplication::setApplicationName(QStringLiteral("Fidario"));
    QApplication::setOrganizationName(QStringLiteral("Fidario"));

    MainWindowDeps deps;
    deps.viewFactory = [](QWidget* parent) -> std::unique_ptr<HtmlView> {
        return std::make_unique<WebEngineHtmlView>(parent);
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
        QObject::connect(w.get(), &TFrmPrincipal::indexPageLoaded, &app, [] {
            std::puts("fidario: brief index loaded");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
        });
        QTimer::singleShot(60000, &app, [] {
            std::fputs("fidario: the brief index did not load within 60 s\n", stderr);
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

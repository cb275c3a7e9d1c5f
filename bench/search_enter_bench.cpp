// A search typed in the reading screen: the real main window with the real web engine,
// offscreen, on the full demo book. The search screen is opened, then a text is searched again
// and again; each time is taken from Enter in the search box to the results page loaded whole
// in the view.
//
// Usage: search_enter_bench [--runs N] [--icons-served] [TEXT...]   (5 runs of "Deus" and "de" by
// default)

#include "app/webengine_html_view.h"
#include "bench_book.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "pages/page_icons.h"
#include "real_window.h"
#include "screens/UFrmDetalhe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <vector>

using namespace fidario;

int main(int argc, char** argv)
{
    bench::UseOffscreenEngine();
    WebEngineHtmlView::RegisterScheme();
    QApplication app(argc, argv);

    int runs = 5;
    QStringList texts;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--icons-served"))
            SetActionIconSource(IconSource::PageScheme);
        else if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
        else
            texts << args.at(i);
    }
    if (texts.isEmpty())
        texts = {QStringLiteral("Deus"), QStringLiteral("de")};

    bench::RealWindow real;
    if (!real.Start("search_enter_bench"))
        return 1;
    TFrmPrincipal& w = *real.window;

    std::vector<std::vector<double>> ms(texts.size());
    std::vector<std::vector<double>> whole(texts.size());
    std::vector<int> entries(texts.size());
    bool failed = false;
    bool ran = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* screen = qobject_cast<TFrmDetalhe*>(w.Navigator().fActiveForm.data());
        if (ran || !screen || !screen->isVisible())
            return;
        ran = true;
        poll.stop();
        int pageLoads = 0;
        QObject::connect(screen->WB_Cons, &HtmlView::loadFinished, [&] { ++pageLoads; });
        // The tips page first.
        bench::WaitFor([&] { return pageLoads > 0; }, 30000);
        for (int t = 0; t < texts.size() && !failed; ++t) {
            // One run more than counted: the first warms the engine up for this size.
            for (int i = 0; i <= runs; ++i) {
                screen->Edt_Pesq->setText(texts.at(t));
                const int before = pageLoads;
                QElapsedTimer timer;
                timer.start();
                Q_EMIT screen->Edt_Pesq->returnPressed();
                if (!bench::WaitFor([&] { return pageLoads > before; }, 60000)) {
                    failed = true;
                    break;
                }
                const double loaded = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                // A script runs after the parts still coming: its answer means all are in.
                auto* view = qobject_cast<WebEngineHtmlView*>(screen->WB_Cons);
                int count = -1;
                view->evaluateScript(QStringLiteral("document.querySelectorAll("
                                                    "'#id_div_pesq label[id^=\"id_num\"]').length"),
                                     [&](const QVariant& v) { count = v.toInt(); });
                if (!bench::WaitFor([&] { return count >= 0; }, 60000)) {
                    failed = true;
                    break;
                }
                if (i > 0) {
                    ms[t].push_back(loaded);
                    whole[t].push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
                    entries[t] = count;
                }
            }
        }
        screen->Btn_Voltar->click();
    });
    poll.start();
    w.Btn_Pesq->click();
    if (!bench::WaitFor([&] { return ran && !w.Navigator().fActiveForm; }, 600000) || failed) {
        std::fprintf(stderr, "search_enter_bench: a search did not load\n");
        return 1;
    }
    for (int t = 0; t < texts.size(); ++t)
        std::printf("search \"%s\": median %.0f ms from Enter to the page loaded, %.0f ms to "
                    "all %d entries in the page (%zu runs)\n",
                    texts.at(t).toUtf8().constData(), bench::Median(ms[t]), bench::Median(whole[t]),
                    entries[t], ms[t].size());
    return 0;
}

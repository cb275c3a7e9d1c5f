// Switching the index tabs in the real main window with the real web engine, offscreen, on the
// full demo book: from the click on a tab to its page loaded in the index view (each tab keeps
// its page in a view of its own, so this is the view shown), and to the page laid out in it (the
// answer of a script that reads the layout). Each round clicks the general, analytic,
// liturgical and brief tabs in turn; the clicks begin once every tab's view holds its page.
//
// Usage: tab_switch_bench [--rounds N]   (10 rounds by default)

#include "app/webengine_html_view.h"
#include "bench_book.h"
#include "core/html_view.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/index_pane.h"
#include "real_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace fidario;

int main(int argc, char** argv)
{
    fidario::bench::UseOffscreenEngine();
    WebEngineHtmlView::RegisterScheme();
    QApplication app(argc, argv);

    int rounds = 10;
    const QStringList args = QCoreApplication::arguments();
    const int at = static_cast<int>(args.indexOf(QStringLiteral("--rounds")));
    if (at > 0 && at + 1 < args.size())
        rounds = std::max(1, args.at(at + 1).toInt());

    bench::RealWindow real;
    if (!real.Start("tab_switch_bench", [&] { return real.window->Index().IndexViewsReady(); }))
        return 1;
    TFrmPrincipal& w = *real.window;
    int& loads = real.indexLoads;

    struct Tab {
        const char* name;
        QPushButton* button;
        std::vector<double> ms;
        std::vector<double> laidOut;
    };
    std::vector<Tab> tabs{{"Índice Geral", w.Btn_Tit_Ind_Geral, {}, {}},
                          {"Índice Analítico", w.Btn_Tit_Ind_Analitico, {}, {}},
                          {"Índice Litúrgico", w.Btn_Tit_Ind_Lit, {}, {}},
                          {"Índice Breve", w.Btn_Tit_Ind, {}, {}}};
    for (int r = 0; r <= rounds; ++r) {
        for (Tab& t : tabs) {
            const int before = loads;
            QElapsedTimer clock;
            clock.start();
            t.button->click();
            if (!bench::WaitFor([&] { return loads > before; }, 30000)) {
                std::fprintf(stderr, "tab_switch_bench: %s did not load\n", t.name);
                return 1;
            }
            const double in = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            bool answered = false;
            w.WB_Indice->evaluateScript(QStringLiteral("document.body.offsetHeight"),
                                        [&](const QVariant&) { answered = true; });
            if (!bench::WaitFor([&] { return answered; }, 30000)) {
                std::fprintf(stderr, "tab_switch_bench: %s did not lay out\n", t.name);
                return 1;
            }
            // The first round warms the engine up and is not counted.
            if (r > 0) {
                t.ms.push_back(in);
                t.laidOut.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
        }
    }
    for (const Tab& t : tabs)
        std::printf(
            "%-18s median %6.1f ms from the click to the page loaded, %6.1f ms to it laid out "
            "(%d clicks), page of %lld bytes\n",
            t.name, bench::Median(t.ms), bench::Median(t.laidOut), rounds,
            static_cast<long long>(w.Index()
                                       .StoredIndexPage(QString(QLatin1Char("GALI"[&t - &tabs[0]])))
                                       .toUtf8()
                                       .size()));
    return 0;
}

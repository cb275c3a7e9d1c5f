// Switching the index tabs in the real main window with the real web engine, offscreen, on the
// full demo book: from the click on a tab to its page loaded in the index view. Each round
// clicks the general, analytic, liturgical and brief tabs in turn.
//
// Usage: tab_switch_bench [--rounds N]   (10 rounds by default)

#include "app/webengine_html_view.h"
#include "bench_book.h"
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
    if (!real.Start("tab_switch_bench",
                    [&] { return !real.window->st.v_html_indice_liturgico.isEmpty(); }))
        return 1;
    TFrmPrincipal& w = *real.window;
    int& loads = real.indexLoads;

    struct Tab {
        const char* name;
        QPushButton* button;
        std::vector<double> ms;
    };
    std::vector<Tab> tabs{{"Índice Geral", w.Btn_Tit_Ind_Geral, {}},
                          {"Índice Analítico", w.Btn_Tit_Ind_Analitico, {}},
                          {"Índice Litúrgico", w.Btn_Tit_Ind_Lit, {}},
                          {"Índice Breve", w.Btn_Tit_Ind, {}}};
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
            // The first round warms the engine up and is not counted.
            if (r > 0)
                t.ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
    }
    for (const Tab& t : tabs)
        std::printf(
            "%-18s median %6.1f ms from the click to the page loaded (%d clicks), page of "
            "%lld bytes\n",
            t.name, bench::Median(t.ms), rounds,
            static_cast<long long>(
                w.Index().StoredIndexPage(QString(QLatin1Char("GALI"[&t - &tabs[0]]))).toUtf8().size()));
    return 0;
}

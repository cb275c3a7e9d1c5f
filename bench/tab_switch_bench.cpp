// Switching the index tabs in the real main window with the real web engine, offscreen, on the
// full demo book: from the click on a tab to its page loaded in the index view. Each round
// clicks the general, analytic, liturgical and brief tabs in turn.
//
// Usage: tab_switch_bench [--rounds N]   (10 rounds by default)

#include "app/webengine_html_view.h"
#include "bench_book.h"
#include "core/UFrmPrincipal.h"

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

    const QString dir = bench::FullBookWorkDir();
    if (dir.isEmpty()) {
        std::fprintf(stderr, "tab_switch_bench: no demo book\n");
        return 1;
    }
    MainWindowDeps deps;
    deps.workingDir = dir;
    deps.viewFactory = [](QWidget* parent) -> std::unique_ptr<HtmlView> {
        return std::make_unique<WebEngineHtmlView>(parent);
    };
    TFrmPrincipal w(deps);
    int loads = 0;
    QObject::connect(&w, &TFrmPrincipal::indexPageLoaded, [&] { ++loads; });
    w.StartUp();
    w.show();
    if (!bench::WaitFor([&] { return loads > 0 && !w.st.v_html_indice_liturgico.isEmpty(); },
                        60000)) {
        std::fprintf(stderr, "tab_switch_bench: the window did not start\n");
        return 1;
    }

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
                w.StoredIndexPage(QString(QLatin1Char("GALI"[&t - &tabs[0]]))).toUtf8().size()));
    return 0;
}

// A paragraph's star in the reading screen: the real main window with the real web engine,
// offscreen, on the full demo book. An entry is opened, then the star of its first paragraph is
// clicked again and again (adding and removing the favorite in turn); each time is taken from
// the click in the page to the icon turned, read in the page itself.
//
// Usage: star_click_bench [--clicks N]   (10 clicks by default)

#include "app/webengine_html_view.h"
#include "bench_book.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "pages/page_icons.h"
#include "real_window.h"
#include "screens/UFrmDetalhe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QToolButton>
#include <QVariant>

#include <cstdio>
#include <vector>

using namespace fidario;

using fidario::bench::Evaluate;

int main(int argc, char** argv)
{
    bench::UseOffscreenEngine();
    WebEngineHtmlView::RegisterScheme();
    QApplication app(argc, argv);
    // The icons reach the page as they do in the program's views.
    SetActionIconSource(kViewIconSource);

    int clicks = 10;
    const QStringList args = QCoreApplication::arguments();
    const int at = static_cast<int>(args.indexOf(QStringLiteral("--clicks")));
    if (at > 0 && at + 1 < args.size())
        clicks = std::max(1, args.at(at + 1).toInt());

    bench::RealWindow real;
    if (!real.Start("star_click_bench"))
        return 1;
    TFrmPrincipal& w = *real.window;

    std::vector<double> ms;
    int failed = 0;
    const auto open = [&] {
        w.WB_Indice->runScript(
            QStringLiteral("document.querySelector('a[href=\"http://"
                           "0000100001000010000000000000000000000000.qlx\"]').click()"));
    };
    const bool closed = bench::InReadingScreen(
        w, open,
        [&](TFrmDetalhe& screen) {
            auto* content = screen.WB_Cons;
            QString href;
            bench::WaitFor(
                [&] {
                    href = Evaluate(*content, QStringLiteral(
                                                  "(document.querySelector('a[href$=\".ifv\"]') || "
                                                  "{getAttribute: () => ''}).getAttribute('href')"))
                               .toString();
                    return !href.isEmpty();
                },
                30000);
            const int number = href.mid(7).section(QLatin1Char('.'), 0, 0).toInt();
            const QString shown =
                QStringLiteral("document.getElementById('%1_link_rfv').style.display").arg(number);
            for (int i = 0; i <= clicks; ++i) {
                const bool adding = i % 2 == 0;
                const QString link =
                    QStringLiteral("document.getElementById('%1_link_%2')"
                                   ".querySelector('a').click()")
                        .arg(number)
                        .arg(adding ? QStringLiteral("ifv") : QStringLiteral("rfv"));
                const QString expected = adding ? QStringLiteral("block") : QStringLiteral("none");
                QElapsedTimer t;
                t.start();
                content->runScript(link);
                if (!bench::WaitFor(
                        [&] { return Evaluate(*content, shown).toString() == expected; }, 10000)) {
                    ++failed;
                    break;
                }
                // The first click warms the engine up and is not counted.
                if (i > 0)
                    ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            }
            screen.Btn_Voltar->click();
        },
        120000);
    if (!closed || failed) {
        std::fprintf(stderr, "star_click_bench: the star did not turn\n");
        return 1;
    }
    std::printf("star: median %.1f ms from the click to the icon turned (%zu clicks)\n",
                bench::Median(ms), ms.size());
    return 0;
}

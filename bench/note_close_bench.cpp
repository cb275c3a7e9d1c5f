// A footnote closed on the largest entry: the real main window with the real web engine,
// offscreen, on the full demo book. "1. A profissão da Fé" (1,040 paragraphs) is opened, the
// page scrolled to a paragraph deep in it that cites a note, the note opened from the page and
// closed with the overlay's close button. Each run is taken from that click to the paragraph in
// view again in the content view (its number label inside the view, read in the page, with the
// view shown). Each run also says whether the page stayed (a mark put in the page before the
// note opened is still there) and how far it scrolled (window.scrollY after, less before).
//
// Usage: note_close_bench [--runs N]   (7 runs by default, after one that is not counted)

#include "app/webengine_html_view.h"
#include "bench_book.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "real_window.h"
#include "screens/UFrmDetalhe.h"
#include "screens/detail_overlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QToolButton>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace fidario;
using fidario::bench::Evaluate;

namespace
{

const QString kLargestEntry = QStringLiteral("0000100000000000000000000000000000000000");

bool Shown(HtmlView* view)
{
    return view->widget() && view->widget()->isVisible();
}

struct Run {
    double ms = -1;
    double frame = -1; // the view's next frame but one drawn, on a page kept
    bool kept = false; // the page's own mark survived
    double scrolled = 0;
};

} // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenEngine();
    WebEngineHtmlView::RegisterScheme();
    QApplication app(argc, argv);

    int runs = 7;
    const QStringList args = QCoreApplication::arguments();
    const int at = static_cast<int>(args.indexOf(QStringLiteral("--runs")));
    if (at > 0 && at + 1 < args.size())
        runs = std::max(1, args.at(at + 1).toInt());

    bench::RealWindow real;
    if (!real.Start("note_close_bench"))
        return 1;
    TFrmPrincipal& w = *real.window;

    std::vector<Run> done;
    QString failure;
    int number = 0, paragraphs = 0;
    const auto open = [&] {
        w.WB_Indice->runScript(
            QStringLiteral("document.querySelector('a[href=\"http://%1.qlx\"]').click()")
                .arg(kLargestEntry));
    };
    const bool closed = bench::InReadingScreen(
        w, open,
        [&](TFrmDetalhe& entry) {
            TFrmDetalhe* screen = &entry;
            HtmlView* content = screen->WB_Cons;
            HtmlView* note = screen->WB_Nota;
            const QString labels =
                QStringLiteral("document.querySelectorAll('label[id^=\"id_num\"]').length");
            // The page in, shown, and the screen's timers run.
            const auto settled = [&] {
                return Shown(screen->WB_Cons) && !screen->Tmr_Entrada.isActive() &&
                       !screen->Tmr_Posiciona_Num.isActive() && !screen->IsPositioning() &&
                       Evaluate(*content, labels).toInt() >= 1000;
            };
            if (!bench::WaitFor(settled, 60000)) {
                failure = QStringLiteral("the entry's page never came in");
                screen->Btn_Voltar->click();
                return;
            }
            paragraphs = Evaluate(*content, labels).toInt();
            // A note cited three quarters down the page; its paragraph is the five digits before
            // the link's code.
            const QStringList notes =
                Evaluate(*content, QStringLiteral("Array.from(document.querySelectorAll('a[href$="
                                                  "\".vnt\"]'), a => a.getAttribute('href'))"))
                    .toStringList();
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("(\\d{5})\\.vnt$"))
                    .match(notes.value(static_cast<int>(notes.size() * 3 / 4)));
            if (!m.hasMatch()) {
                failure = QStringLiteral("no note link on the page");
                screen->Btn_Voltar->click();
                return;
            }
            const QString href = notes.at(static_cast<int>(notes.size() * 3 / 4));
            number = m.captured(1).toInt();
            const QString label = QStringLiteral("document.getElementById('id_num%1')").arg(number);
            const QString inView =
                QStringLiteral(
                    "(function(){var l=%1;if(!l)return false;"
                    "var r=l.getBoundingClientRect();return r.top>=0&&r.top<innerHeight;})()")
                    .arg(label);
            for (int i = 0; i <= runs; ++i) {
                if (!bench::WaitFor(settled, 60000)) {
                    failure = QStringLiteral("the page did not settle");
                    break;
                }
                // The paragraph a little below the top of the view, and a mark in the page.
                const double before =
                    Evaluate(*content, QStringLiteral("(function(){%1.scrollIntoView(true);"
                                                      "window.scrollBy(0,-120);window.benchMark=%2;"
                                                      "return window.scrollY;})()")
                                           .arg(label)
                                           .arg(i + 1))
                        .toDouble();
                Evaluate(
                    *content,
                    QStringLiteral("document.querySelector('a[href=\"%1\"]').click()").arg(href));
                const bool opened = bench::WaitFor(
                    [&] {
                        return screen->Rct_Lst_Assunto_Base->isVisible() &&
                               !Evaluate(*note, QStringLiteral("(document.getElementById("
                                                               "'id_div_nota')||{innerText:''})"
                                                               ".innerText"))
                                    .toString()
                                    .trimmed()
                                    .isEmpty();
                    },
                    20000);
                if (!opened) {
                    failure = QStringLiteral("the note did not open");
                    break;
                }
                QElapsedTimer t;
                t.start();
                screen->SpBtn_Fechar->click();
                // A page shown draws frames again: two frames later it has drawn the paragraph.
                content->runScript(QStringLiteral(
                    "window.benchFrame = false; requestAnimationFrame(function () {"
                    " requestAnimationFrame(function () { window.benchFrame = true; }); });"));
                const bool back = bench::WaitFor(
                    [&] { return Shown(screen->WB_Cons) && Evaluate(*content, inView).toBool(); },
                    30000);
                Run r;
                r.ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
                if (!back) {
                    failure = QStringLiteral("the paragraph did not come back into view");
                    break;
                }
                const QVariantList after =
                    Evaluate(*content,
                             QStringLiteral("[window.benchMark===%1, window.scrollY]").arg(i + 1))
                        .toList();
                r.kept = after.value(0).toBool();
                r.scrolled = after.value(1).toDouble() - before;
                if (r.kept && bench::WaitFor(
                                  [&] {
                                      return Evaluate(*content,
                                                      QStringLiteral("window.benchFrame === true"))
                                          .toBool();
                                  },
                                  5000))
                    r.frame = static_cast<double>(t.nsecsElapsed()) / 1e6;
                // The first run warms the engine up and is not counted.
                if (i > 0)
                    done.push_back(r);
            }
            screen->Btn_Voltar->click();
        },
        600000);
    if (!closed || !failure.isEmpty() || done.empty()) {
        std::fprintf(stderr, "note_close_bench: %s\n",
                     failure.isEmpty() ? "the entry did not open" : qPrintable(failure));
        return 1;
    }
    std::vector<double> ms, frames;
    for (size_t i = 0; i < done.size(); ++i) {
        ms.push_back(done[i].ms);
        if (done[i].frame >= 0)
            frames.push_back(done[i].frame);
        std::printf("run %zu: %7.1f ms from the close click to paragraph %d in view; page %s, "
                    "scrolled %+.0f px",
                    i + 1, done[i].ms, number, done[i].kept ? "kept" : "reloaded",
                    done[i].scrolled);
        if (done[i].frame >= 0)
            std::printf("; two frames drawn at %.1f ms", done[i].frame);
        std::printf("\n");
    }
    std::printf("note closed on the largest entry (%d paragraphs), paragraph %d: median %.1f ms "
                "(%zu runs; lowest %.1f, highest %.1f)\n",
                paragraphs, number, bench::Median(ms), ms.size(),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
    if (!frames.empty())
        std::printf(
            "  the page kept: two frames drawn after the click, median %.1f ms (%zu runs)\n",
            bench::Median(frames), frames.size());
    return 0;
}

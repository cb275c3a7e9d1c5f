// A marked reading continued from the marked-readings list: the real main window with the real
// web engine, offscreen, on the full demo book, a mark on the last paragraph of the longest
// chapter. Each run follows the list's continue link and takes, from the link:
//   - the continued-reading page loaded in its view;
//   - the entry timer fired (a fixed wait of the screen, reported apart);
//   - the reading marker in the visible part of the view.
//
// Usage: continue_reading_bench [--runs N] [--icons-data]   (5 runs by default; the action
// icons served under the page scheme as the program does, or written as data: addresses)

#include "app/webengine_html_view.h"
#include "bench_book.h"
#include "core/database.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "pages/page_icons.h"
#include "real_window.h"
#include "screens/UFrmDetalhe.h"
#include "screens/continued_reading.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace fidario;

namespace
{

void Exec(const QString& dbPath, const QString& sql)
{
    Database db;
    db.SetPath(dbPath);
    db.Open();
    db.Exec(sql);
    db.Close();
}

} // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenEngine();
    WebEngineHtmlView::RegisterScheme();
    QApplication app(argc, argv);
    int runs = 5;
    IconSource source = kViewIconSource;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--icons-data"))
            source = IconSource::DataAddress;
    }
    SetActionIconSource(source);

    bench::RealWindow real;
    if (!real.Start("continue_reading_bench"))
        return 1;
    TFrmPrincipal& w = *real.window;
    w.st.v_hab_marca_texto = QStringLiteral("1");

    // The longest chapter and its last paragraph, marked from the general index.
    const QString dbPath = w.st.v_const_bd;
    const bench::LongestChapter chapter = bench::FindLongestChapter(dbPath);
    const QString& key = chapter.key;
    const QString number = QStringLiteral("%1").arg(chapter.last, 5, 10, QLatin1Char('0'));
    const int paragraphs = chapter.paragraphs;
    Exec(dbPath, QStringLiteral("DELETE FROM QLX_TB_MARCADOR_TEXTO"));
    Exec(dbPath, QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (%1, '%2', 'G')")
                     .arg(number.toInt())
                     .arg(key + number));
    const QString link =
        QStringLiteral("http://G") + number + key + number + QStringLiteral(".clm/");

    std::vector<double> loaded, timer, inView;
    bool failed = false, done = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* list = qobject_cast<TFrmDetalhe*>(w.Navigator().fActiveForm.data());
        if (done || !list || !list->isVisible())
            return;
        done = true;
        poll.stop();
        for (int i = 0; i <= runs && !failed; ++i) {
            bench::WaitFor([&] { return w.st.v_Volta_Pra_Cont_Leit_Mrc == QLatin1String("OK"); },
                           10000);
            QElapsedTimer clock;
            double load = -1, fired = -1, seen = -1;
            QTimer watch;
            watch.setInterval(5);
            QPointer<TFrmDetalhe> screen;
            bool asked = false;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* c =
                    qobject_cast<TFrmDetalhe_Cont_Leit_MTC*>(w.Navigator().fActiveForm.data());
                if (!c)
                    return;
                if (!screen) {
                    screen = c;
                    QObject::connect(c->WB_Cons, &HtmlView::loadFinished,
                                     [&] { load = clock.nsecsElapsed() / 1e6; });
                }
                if (fired < 0 && !c->Tmr_Entrada.isActive())
                    fired = clock.nsecsElapsed() / 1e6;
                if (fired < 0 || load < 0 || asked)
                    return;
                asked = true;
                static_cast<WebEngineHtmlView*>(c->WB_Cons)
                    ->evaluateScript(QStringLiteral("(function(){var e=document.getElementById("
                                                    "'id_marca_da_leitura');if(!e)return false;var "
                                                    "r=e.getBoundingClientRect();return r.top>=0&&"
                                                    "r.bottom<=innerHeight;})()"),
                                     [&](const QVariant& v) {
                                         asked = false;
                                         if (v.toBool() && seen < 0) {
                                             seen = clock.nsecsElapsed() / 1e6;
                                             watch.stop();
                                             screen->Btn_Voltar->click();
                                         }
                                     });
                if (clock.elapsed() > 30000) {
                    failed = true;
                    watch.stop();
                    screen->Btn_Voltar->click();
                }
            });
            watch.start();
            clock.start();
            list->WB_ConsNavigationRequested(link);
            watch.stop();
            if (seen < 0) {
                failed = true;
                break;
            }
            if (i > 0) {
                loaded.push_back(load);
                timer.push_back(fired);
                inView.push_back(seen);
            }
        }
        list->Btn_Voltar->click();
    });
    poll.start();
    w.Btn_Marc_Texto->click();
    bench::WaitFor([&] { return done && !w.Navigator().fActiveForm; }, 600000);
    Exec(dbPath, QStringLiteral("DELETE FROM QLX_TB_MARCADOR_TEXTO"));
    if (failed || inView.empty()) {
        std::fprintf(stderr, "continue_reading_bench: the marker never came into view\n");
        return 1;
    }
    // The screen's own work: its page coming in, and the scroll once the entry timer has
    // fired. The page loads while the timer runs, so the timer is reported apart.
    std::vector<double> work;
    for (size_t i = 0; i < inView.size(); ++i)
        work.push_back(loaded[i] + (inView[i] - std::max(timer[i], loaded[i])));
    auto range = [](const std::vector<double>& v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()),
                              *std::max_element(v.begin(), v.end()));
    };
    std::printf("continued reading of paragraph %d, the last of a chapter of %d paragraphs "
                "(median of %zu runs, from the continue link; lowest and highest):\n",
                number.toInt(), paragraphs, inView.size());
    auto line = [&](const char* what, const std::vector<double>& v) {
        const auto [low, high] = range(v);
        std::printf("  %-34s %6.0f ms  (%.0f-%.0f)\n", what, bench::Median(v), low, high);
    };
    line("page loaded in its view", loaded);
    line("entry timer fired (fixed wait)", timer);
    line("marker in view", inView);
    line("work, the fixed wait excluded", work);
    return 0;
}

#pragma once

// The search screen of the real window, for the benchmarks that type a search into it: the
// screen is opened from the main window's magnifier and `work` runs once its tips page is in;
// Enter is then timed to the results page loaded and to every entry of the list in the page.
// Needs fidario_platform.

#include "app/webengine_html_view.h"
#include "bench_book.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "real_window.h"
#include "screens/UFrmDetalhe.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

namespace fidario::bench
{

struct SearchScreen {
    TFrmDetalhe* screen = nullptr;
    int pageLoads = 0; // pages loaded in the screen's view so far

    WebEngineHtmlView* View() const { return qobject_cast<WebEngineHtmlView*>(screen->WB_Cons); }
};

struct EnterTimes {
    double loadedMs = 0; // Enter to the results page loaded (its first entries)
    double allMs = 0;    // Enter to every entry of the list in the page
    int entries = 0;
};

// Types `text` and presses Enter; nothing when the page did not come within a minute.
inline std::optional<EnterTimes> TimeEnter(SearchScreen& s, const QString& text)
{
    s.screen->Edt_Pesq->setText(text);
    const int before = s.pageLoads;
    QElapsedTimer timer;
    timer.start();
    Q_EMIT s.screen->Edt_Pesq->returnPressed();
    if (!WaitFor([&] { return s.pageLoads > before; }, 60000))
        return std::nullopt;
    EnterTimes t;
    t.loadedMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // A script runs after the parts still coming: its answer means all are in.
    int count = -1;
    s.View()->evaluateScript(QStringLiteral("document.querySelectorAll("
                                            "'#id_div_pesq label[id^=\"id_num\"]').length"),
                             [&](const QVariant& v) { count = v.toInt(); });
    if (!WaitFor([&] { return count >= 0; }, 60000))
        return std::nullopt;
    t.allMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    t.entries = count;
    return t;
}

// Opens the search screen of the started window, runs `work` in it, closes it; false when the
// screen did not open or close within ten minutes.
inline bool InSearchScreen(RealWindow& real, const std::function<void(SearchScreen&)>& work)
{
    TFrmPrincipal& w = *real.window;
    SearchScreen s;
    bool ran = false;
    QTimer poll;
    poll.setInterval(20);
    // The screen is modal: it is found from a timer while its exec() runs.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* screen = qobject_cast<TFrmDetalhe*>(w.Navigator().fActiveForm.data());
        if (ran || !screen || !screen->isVisible())
            return;
        ran = true;
        poll.stop();
        s.screen = screen;
        QObject::connect(screen->WB_Cons, &HtmlView::loadFinished, [&] { ++s.pageLoads; });
        // The tips page first.
        WaitFor([&] { return s.pageLoads > 0; }, 30000);
        work(s);
        screen->Btn_Voltar->click();
    });
    poll.start();
    w.Btn_Pesq->click();
    return WaitFor([&] { return ran && !w.Navigator().fActiveForm; }, 600000);
}

} // namespace fidario::bench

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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace fidario::bench
{

struct SearchScreen {
    TFrmDetalhe* screen = nullptr;
    int pageLoads = 0; // pages loaded in the screen's view so far

    WebEngineHtmlView* View() const { return qobject_cast<WebEngineHtmlView*>(screen->WB_Cons); }
};

struct EnterTimes {
    double paintedMs = -1; // Enter to the first results painted in the view (-1: not known)
    double loadedMs = 0;   // Enter to the results page loaded (its first entries)
    double allMs = 0;      // Enter to every entry of the list in the page, laid out
    int entries = 0;
    // With clicks sent while the rest comes in: how long each waited in the page before it
    // was answered (its handler against its time stamp), in ms.
    std::vector<double> clickWaitsMs;
};

// Clicks into the page's left margin (no link there), every 50 ms while the rest of a long list
// comes in, to see how long the page keeps a reader waiting. The page writes down the wait of
// each click, by a script the engine puts into every document of the view before the page's
// own.
inline void WatchClickWaits(SearchScreen& s)
{
    auto* view = qobject_cast<QWebEngineView*>(s.View()->widget());
    QWebEngineScriptCollection& scripts = view->page()->scripts();
    if (!scripts.find(QStringLiteral("fidario-bench-clicks")).isEmpty())
        return;
    QWebEngineScript script;
    script.setName(QStringLiteral("fidario-bench-clicks"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setSourceCode(QStringLiteral(
        "window.fidarioClickWaits = [];"
        "addEventListener('mousedown', function (e) {"
        "  window.fidarioClickWaits.push(performance.now() - e.timeStamp); }, true);"));
    scripts.insert(script);
}

inline void ClickTheMargin(SearchScreen& s)
{
    auto* view = qobject_cast<QWebEngineView*>(s.View()->widget());
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    const QPointF at(3, target->height() / 2);
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// How long a search waits for the engine to be done with the page before: about the time a
// reader takes before searching again.
inline constexpr int kSettleMs = 1500;

// Types `text` and presses Enter; nothing when the page did not come within a minute. With
// `clicks` (WatchClickWaits called before), the page is clicked while the rest comes in.
inline std::optional<EnterTimes> TimeEnter(SearchScreen& s, const QString& text,
                                           bool clicks = false)
{
    WaitFor([] { return false; }, kSettleMs);
    s.screen->Edt_Pesq->setText(text);
    const int before = s.pageLoads;
    QElapsedTimer timer;
    timer.start();
    const double enterEpochMs = std::chrono::duration<double, std::milli>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    Q_EMIT s.screen->Edt_Pesq->returnPressed();
    if (!WaitFor([&] { return s.pageLoads > before; }, 60000))
        return std::nullopt;
    EnterTimes t;
    t.loadedMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // A script runs after the parts still coming: its answer means all are in. Layout is
    // forced, as the engine floor forces it, so all are laid out too. The page's first paint
    // is read on the same clock as Enter (the wall clock, which the engine's time origin is
    // taken from).
    QVariantList answer;
    QTimer clicker;
    clicker.setInterval(50);
    QObject::connect(&clicker, &QTimer::timeout, [&] { ClickTheMargin(s); });
    if (clicks)
        clicker.start();
    s.View()->evaluateScript(
        QStringLiteral("(function () {"
                       "  const height = document.body.offsetHeight;"
                       "  const paint = performance.getEntriesByName('first-contentful-paint')[0];"
                       "  return [document.querySelectorAll("
                       "    '#id_div_pesq label[id^=\"id_num\"]').length,"
                       "    paint ? performance.timeOrigin + paint.startTime : -1, height];"
                       "})()"),
        [&](const QVariant& v) { answer = v.toList(); });
    if (!WaitFor([&] { return !answer.isEmpty(); }, 60000) || answer.size() != 3)
        return std::nullopt;
    t.allMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    clicker.stop();
    t.entries = answer.at(0).toInt();
    if (clicks) {
        QVariantList waits;
        bool read = false;
        s.View()->evaluateScript(QStringLiteral("window.fidarioClickWaits || []"),
                                 [&](const QVariant& v) {
                                     waits = v.toList();
                                     read = true;
                                 });
        if (!WaitFor([&] { return read; }, 10000))
            return std::nullopt;
        for (const QVariant& w : waits)
            t.clickWaitsMs.push_back(w.toDouble());
    }
    const double paintEpochMs = answer.at(1).toDouble();
    if (paintEpochMs > 0)
        t.paintedMs = paintEpochMs - enterEpochMs;
    return t;
}

// Opens the search screen of the started window, runs `work` in it, closes it; false when the
// screen did not open or close within ten minutes.
inline bool InSearchScreen(RealWindow& real, const std::function<void(SearchScreen&)>& work)
{
    TFrmPrincipal& w = *real.window;
    SearchScreen s;
    return InReadingScreen(
        w, [&] { w.Btn_Pesq->click(); },
        [&](TFrmDetalhe& screen) {
            s.screen = &screen;
            QObject::connect(screen.WB_Cons, &HtmlView::loadFinished, [&] { ++s.pageLoads; });
            // The tips page first.
            WaitFor([&] { return s.pageLoads > 0; }, 30000);
            work(s);
            screen.Btn_Voltar->click();
        },
        600000);
}

} // namespace fidario::bench

#pragma once

// The real main window for the benchmarks that click through it: real web-engine views, the
// full demo book, offscreen. Needs fidario_platform.

#include "app/webengine_html_view.h"
#include "bench_book.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "screens/UFrmDetalhe.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fidario::bench
{

struct RealWindow {
    std::unique_ptr<TFrmPrincipal> window;
    std::vector<WebEngineHtmlView*> views; // every view made, the index view first
    int indexLoads = 0;                    // index pages loaded so far
    WarmViewPool pool;
    // The reader's preferences of this run: a benchmark starts as at the first start, and
    // never reads or writes the user's ~/.config.
    QTemporaryDir configHome;

    // Builds and shows the window; returns once its first index page is in and `ready` holds
    // (by default: the start-up timer has run). On failure says so under `name` and returns
    // false.
    bool Start(const char* name, const std::function<bool()>& ready = {})
    {
        const QString dir = FullBookWorkDir();
        if (dir.isEmpty()) {
            std::fprintf(stderr, "%s: no demo book\n", name);
            return false;
        }
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configHome.path());
        MainWindowDeps deps;
        deps.workingDir = dir;
        deps.viewFactory = [this](QWidget* parent) -> std::unique_ptr<HtmlView> {
            // As the program makes them: the next screen's view prepared ahead.
            std::unique_ptr<HtmlView> v = pool.Take(parent);
            views.push_back(static_cast<WebEngineHtmlView*>(v.get()));
            return v;
        };
        window = std::make_unique<TFrmPrincipal>(deps);
        QObject::connect(window.get(), &TFrmPrincipal::indexPageLoaded, [this] { ++indexLoads; });
        window->StartUp();
        window->show();
        const auto started = [&] {
            return indexLoads > 0 && (ready ? ready() : !window->Tmr_Entra_Princ.isActive());
        };
        if (!WaitFor(started, 60000)) {
            std::fprintf(stderr, "%s: the window did not start\n", name);
            return false;
        }
        return true;
    }
};

// The answer of `script` run in the page of `view`; an empty (invalid) one after `ms` without.
inline QVariant Evaluate(HtmlView& view, const QString& script, int ms = 10000)
{
    std::optional<QVariant> result;
    view.evaluateScript(script, [&](const QVariant& v) { result = v; });
    WaitFor([&] { return result.has_value(); }, ms);
    return result.value_or(QVariant());
}

// Runs `open`, then `work` in the reading screen it brings up over the window once that screen
// shows; `work` closes it. False when the screen did not open and close again within `ms`.
inline bool InReadingScreen(TFrmPrincipal& w, const std::function<void()>& open,
                            const std::function<void(TFrmDetalhe&)>& work, int ms)
{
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
        work(*screen);
    });
    poll.start();
    open();
    return WaitFor([&] { return ran && !w.Navigator().fActiveForm; }, ms);
}

} // namespace fidario::bench

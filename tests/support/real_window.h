#pragma once

// The main window with real web-engine views, and the ways tests drive its modal screens.

#include "app/webengine_html_view.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "screens/UFrmDetalhe.h"
#include "support/fakes.h"
#include "support/temp_book.h"
#include "support/wait.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace fidario::test::real
{

inline QVariant evaluate(WebEngineHtmlView& view, const QString& script)
{
    QVariant result;
    bool done = false;
    view.evaluateScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    WaitFor([&] { return done; });
    return result;
}

// Runs `open`, which opens a screen of class `Screen` modally, and `body` once that screen
// shows and `ready` holds for it (it is polled from inside the screen's own event loop); `body`
// closes the screen. True when the screen opened and has closed again.
template <class Screen>
bool WhileOpen(TFrmPrincipal& w, const std::function<void()>& open,
               const std::function<bool(Screen*)>& ready, const std::function<void(Screen*)>& body)
{
    QTimer poll;
    poll.setInterval(20);
    bool ran = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* screen = qobject_cast<Screen*>(w.Navigator().fActiveForm.data());
        if (ran || !screen || !screen->isVisible() || !ready(screen))
            return;
        ran = true;
        poll.stop();
        body(screen);
    });
    poll.start();
    open();
    return WaitFor([&] { return ran && !w.Navigator().fActiveForm; }, 60000);
}

// The reading screen, as soon as it shows.
inline bool WhileScreenOpen(TFrmPrincipal& w, const std::function<void()>& open,
                     const std::function<void(TFrmDetalhe*)>& body)
{
    return WhileOpen<TFrmDetalhe>(
        w, open, [](TFrmDetalhe*) { return true; }, body);
}

// The main window with real web-engine views on the full demo book; `views` holds every view
// made, the index view first.
struct RealWindow {
    explicit RealWindow(TempBook::Size size = TempBook::Full) : book(size)
    {
        MainWindowDeps deps;
        deps.workingDir = book.workDir();
        // As the program makes them: the next screen's view prepared ahead.
        deps.viewFactory = [this](QWidget* parent) -> std::unique_ptr<HtmlView> {
            std::unique_ptr<HtmlView> v = pool.Take(parent);
            views.push_back(static_cast<WebEngineHtmlView*>(v.get()));
            return v;
        };
        window = std::make_unique<TFrmPrincipal>(deps);
        window->SetNotifier(&notifier);
    }
    // Shows the window and waits for its first index page and its start-up timer.
    bool StartAndSettle()
    {
        QSignalSpy loaded(window.get(), &TFrmPrincipal::indexPageLoaded);
        window->StartUp();
        window->show();
        return WaitFor([&] { return loaded.size() >= 1 && !window->Tmr_Entra_Princ.isActive(); },
                       30000);
    }

    TempBook book;
    WarmViewPool pool;
    std::vector<WebEngineHtmlView*> views;
    RecordingNotifier notifier;
    std::unique_ptr<TFrmPrincipal> window;
};

// A screen of class `Screen` opened over the one on top by `open`; `body` closes it. True when
// it opened and has gone again.
template <class Screen>
bool WhileNestedOpen(TFrmPrincipal& w, const std::function<void()>& open,
                     const std::function<void(Screen*)>& body)
{
    QTimer poll;
    poll.setInterval(20);
    bool ran = false;
    QPointer<Screen> seen;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* screen = qobject_cast<Screen*>(w.Navigator().fActiveForm.data());
        if (ran || !screen || !screen->isVisible())
            return;
        ran = true;
        seen = screen;
        poll.stop();
        body(screen);
    });
    poll.start();
    open();
    return WaitFor([&] { return ran && !seen; }, 60000);
}

} // namespace fidario::test::real

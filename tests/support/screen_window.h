#pragma once

#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "support/fake_html_view.h"
#include "support/fakes.h"
#include "support/temp_book.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace fidario::test
{

// The main window on `book`, every page view a fake, started and shown. `adjust` may change
// what the window is made with (its ports, say) before it is made.
inline std::unique_ptr<TFrmPrincipal>
StartOnFakeViews(const TempBook& book, FakeClock& clock, RecordingNotifier& notifier,
                 const std::function<void(MainWindowDeps&)>& adjust = {})
{
    MainWindowDeps deps;
    deps.workingDir = book.workDir();
    deps.clock = &clock;
    deps.viewFactory = [](QWidget*) { return std::make_unique<FakeHtmlView>(); };
    if (adjust)
        adjust(deps);
    auto w = std::make_unique<TFrmPrincipal>(deps);
    w->SetNotifier(&notifier);
    w->StartUp();
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// Runs `open`, which opens a screen of class Screen modally over the one on top, and `body`
// once that screen shows and `ready` holds for it (polled from inside the screen's own event
// loop, since the opening lets events run before the screen exists); closes the screen
// afterwards if `body` left it open. False when no such screen opened.
template <class Screen>
bool WhileModalOpen(TFrmPrincipal& w, const std::function<void()>& open,
                    const std::function<bool(Screen&)>& ready,
                    const std::function<void(Screen&)>& body)
{
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* s = qobject_cast<Screen*>(w.Navigator().fActiveForm.data());
        if (ran || !s || !s->isVisible() || !ready(*s))
            return;
        ran = true;
        poll.stop();
        const QPointer<Screen> shown = s;
        body(*s);
        if (shown && shown->isVisible())
            shown->Action_FechaOracao->trigger();
    });
    poll.start();
    open();
    return ran;
}

} // namespace fidario::test

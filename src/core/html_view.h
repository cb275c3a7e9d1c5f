#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

namespace fidario
{

// An embedded HTML view as the screens use it. Pages are whole HTML strings built by the
// program; links inside them are commands to the program, reported through
// navigationRequested and never followed by the view itself.
class HtmlView : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~HtmlView() override = default;

    // The widget to put in a layout (null for views without one, as in tests).
    virtual QWidget* widget() = 0;

    // Replaces the current page; loadFinished follows.
    virtual void loadHtml(const QString& html) = 0;
    // Runs one call of a function the page defines. No result is read; errors are ignored.
    virtual void runScript(const QString& script) = 0;
    // Runs a script in the page and hands its result to `done`, later (an invalid QVariant
    // when it failed). `done` is not called once the view is gone.
    virtual void evaluateScript(const QString& script,
                                std::function<void(const QVariant&)> done) = 0;
    // Abandons a navigation in progress; the current page stays.
    virtual void stop() = 0;
    // The address the view last tried to open.
    virtual QString currentAddress() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setVisible(bool visible) = 0;
    // Night reading on or off: the page shown follows at once, without reloading, and every
    // page loaded from now on carries it from the start.
    virtual void setNightReading(bool night) = 0;
    virtual bool nightReading() const = 0;
    // What screen readers call the page ("Texto", "Nota"): the name of the widget and of
    // whatever inside it takes the keyboard focus. Views without a widget ignore it.
    virtual void setSpokenName(const QString& name) = 0;

Q_SIGNALS:
    // A link the user followed, in the form the engine reports it. Delivered queued, outside
    // the engine's own callback, so a handler may open a modal screen.
    void navigationRequested(const QString& address);
    void loadFinished();
    void loadFailed();
};

// Screens get their views from a factory so tests can hand out fakes.
using HtmlViewFactory = std::function<std::unique_ptr<HtmlView>(QWidget* parent)>;

} // namespace fidario

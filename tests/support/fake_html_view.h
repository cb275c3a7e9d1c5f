#pragma once

#include "core/html_view.h"

#include <QStringList>

#include <functional>

namespace fidario::test
{

// An HtmlView without an engine: records what the program does to it and lets a test play
// the engine's part (follow a link, finish or fail a load). Signals are emitted at once.
class FakeHtmlView : public HtmlView
{
    Q_OBJECT
public:
    using HtmlView::HtmlView;

    QWidget* widget() override { return nullptr; }
    void loadHtml(const QString& html) override;
    void runScript(const QString& script) override;
    void stop() override;
    // Recorded as a script; `answer` gives the result (none: an invalid one), handed over
    // queued, as the engine does.
    void evaluateScript(const QString& script,
                        std::function<void(const QVariant&)> done) override;
    QString currentAddress() const override { return address; }
    void setEnabled(bool on) override { enabled = on; }
    bool isEnabled() const override { return enabled; }
    void setVisible(bool on) override { visible = on; }
    void setNightReading(bool on) override
    {
        night = on;
        nightCalls << on;
    }
    bool nightReading() const override { return night; }
    void setSpokenName(const QString& name) override { spokenName = name; }

    // The engine's part.
    void followLink(const QString& linkAddress);
    void finishLoad() { Q_EMIT loadFinished(); }
    void failLoad() { Q_EMIT loadFailed(); }

    QString lastPage() const { return pages.isEmpty() ? QString() : pages.last(); }

    QStringList pages;   // every page loaded, in order
    QStringList scripts; // every script run, in order
    QStringList calls;   // "load", "script", "stop" in the order they came
    int stops = 0;
    bool enabled = true;
    bool visible = true;
    bool night = false;
    QList<bool> nightCalls; // every setNightReading, in order
    QString address;        // what currentAddress reports; a followed link sets it
    QString spokenName;

    // The result of an evaluated script.
    std::function<QVariant(const QString& script)> answer;

    // Run inside loadHtml and stop, before they are recorded; a test may throw from them.
    std::function<void()> onLoad;
    std::function<void()> onStop;
};

} // namespace fidario::test

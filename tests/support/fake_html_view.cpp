/*
 * Stands in for a web engine by noting each load, script and stop in lists a test reads back;
 * nothing is rendered or run.
 */
#include "support/fake_html_view.h"

#include <QPointer>
#include <QTimer>

namespace fidario::test
{

void FakeHtmlView::loadHtml(const QString& html)
{
    // If the hook throws, the lists and the address stay as they were.
    if (onLoad)
        onLoad();
    pages << html;
    calls << QStringLiteral("load");
    address = QStringLiteral("about:blank");
}

void FakeHtmlView::runScript(const QString& script)
{
    scripts << script;
    calls << QStringLiteral("script");
}

void FakeHtmlView::evaluateScript(const QString& script,
                                  std::function<void(const QVariant&)> done)
{
    scripts << script;
    calls << QStringLiteral("evaluate");
    // The result is fixed here, at the call; only `done` waits for the event loop, and it is
    // dropped if the view dies first.
    const QVariant result = answer ? answer(script) : QVariant();
    const QPointer<FakeHtmlView> self(this);
    QTimer::singleShot(0, this, [self, result, done = std::move(done)] {
        if (self && done)
            done(result);
    });
}

void FakeHtmlView::stop()
{
    if (onStop)
        onStop();
    ++stops;
    calls << QStringLiteral("stop");
}

void FakeHtmlView::followLink(const QString& linkAddress)
{
    // Set before the signal, so a directly connected slot already reads the new address.
    address = linkAddress;
    Q_EMIT navigationRequested(linkAddress);
}

} // namespace fidario::test

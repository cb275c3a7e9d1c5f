#include "support/fake_html_view.h"

namespace fidario::test
{

void FakeHtmlView::loadHtml(const QString& html)
{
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

void FakeHtmlView::stop()
{
    if (onStop)
        onStop();
    ++stops;
    calls << QStringLiteral("stop");
}

void FakeHtmlView::followLink(const QString& linkAddress)
{
    address = linkAddress;
    Q_EMIT navigationRequested(linkAddress);
}

} // namespace fidario::test

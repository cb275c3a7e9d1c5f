#include "app/webengine_html_view.h"

#include "pages/page_frame.h"
#include "pages/page_icons.h"
#include "pages/page_parts.h"
#include "pages/reader_look.h"

#include <QColor>

#include <QBuffer>
#include <QEvent>
#include <QHash>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fidario
{

namespace
{

const QByteArray kScheme = QByteArrayLiteral("fidario");

// How long after the engine has taken in a page its document is asked whether it is complete,
// when the engine has not reported the load; then how often, and how many times, it is asked
// again while it is not.
constexpr int kUnreportedLoadMs = 250;
constexpr int kConfirmAgainMs = 25;
constexpr int kConfirmTries = 2400; // a minute

// Serves the pages of every view from memory. Each view publishes its current page under a
// fresh address and withdraws it when the next one comes, so a page is never served stale.
class PageServer : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    static void Publish(const QUrl& url, QByteArray utf8) { Pages().insert(url, std::move(utf8)); }
    static void Withdraw(const QUrl& url) { Pages().remove(url); }

    // One handler per profile; the views share it.
    static void InstallOn(QWebEngineProfile* profile)
    {
        if (!profile->urlSchemeHandler(kScheme))
            profile->installUrlSchemeHandler(kScheme, new PageServer(profile));
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        // The action icons of the pages: "fidario:icone/NAME.png", which the engine resolves
        // against the page's own address ("fidario://pagina/icone/NAME.png").
        const QString path = job->requestUrl().path();
        if (path.endsWith(QLatin1String(".png")) && (path.startsWith(QLatin1String("icone/")) ||
                                                     path.startsWith(QLatin1String("/icone/")))) {
            const QString file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
            const QByteArray png = ActionIconPng(file.chopped(4));
            if (png.isEmpty()) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            auto* buffer = new QBuffer(job);
            buffer->setData(png);
            buffer->open(QIODevice::ReadOnly);
            job->reply(QByteArrayLiteral("image/png"), buffer);
            return;
        }
        const auto it = Pages().constFind(job->requestUrl().adjusted(QUrl::RemoveFragment));
        if (it == Pages().constEnd()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(*it);
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
    }

private:
    static QHash<QUrl, QByteArray>& Pages()
    {
        static QHash<QUrl, QByteArray> pages;
        return pages;
    }
};

bool IsFollowedLink(QWebEnginePage::NavigationType type, bool isMainFrame)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return true;
    case QWebEnginePage::NavigationTypeFormSubmitted:
    case QWebEnginePage::NavigationTypeRedirect:
    case QWebEnginePage::NavigationTypeOther:
        // A page script that sets the location counts as a followed link.
        return isMainFrame;
    case QWebEnginePage::NavigationTypeTyped:       // the program's own loads
    case QWebEnginePage::NavigationTypeReload:      // would bring back the page as first built
    case QWebEnginePage::NavigationTypeBackForward: // earlier pages are gone
        return false;
    }
    return false;
}

// What shows behind a page before it is painted, so a load never flashes a light ground at
// night nor a dark one by day.
QColor PageGround(bool night)
{
    return night ? QColor(0x1E, 0x1A, 0x16) : QColor(0xF5, 0xEC, 0xD7);
}

bool IsBlank(const QUrl& url)
{
    return url.scheme() == QLatin1String("about");
}

QStringList& MoreImageSources()
{
    static QStringList sources;
    return sources;
}

// The page with its security policy as the first thing of its head, so it rules over every
// script and picture the page holds.
QString WithSecurityPolicy(const QString& html)
{
    const QString meta = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"") +
                         ContentSecurityPolicy(MoreImageSources()) + QStringLiteral("\">");
    const qsizetype head =
        QStringView(html).left(1024).indexOf(QLatin1String("<head>"), 0, Qt::CaseInsensitive);
    if (head < 0)
        return meta + html;
    QString out;
    out.reserve(html.size() + meta.size());
    out += QStringView(html).left(head + 6);
    out += meta;
    out += QStringView(html).mid(head + 6);
    return out;
}

} // namespace

// Takes links the page asks to open in a new window (target="_blank", middle click): reports
// the first one to the view and goes away without loading anything.
class WebEngineHtmlView::LinkCatcher : public QWebEnginePage
{
public:
    LinkCatcher(QWebEngineProfile* profile, WebEngineHtmlView* owner, QObject* parent)
        : QWebEnginePage(profile, parent), m_owner(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override
    {
        if (IsBlank(url))
            return false;
        if (type == NavigationTypeLinkClicked && url.scheme() != QLatin1String(kScheme) && m_owner)
            m_owner->reportLink(url);
        deleteLater();
        return false;
    }

private:
    QPointer<WebEngineHtmlView> m_owner;
};

// Decides every navigation of the view: only the page the program is loading gets through.
class WebEngineHtmlView::Page : public QWebEnginePage
{
public:
    Page(QWebEngineProfile* profile, WebEngineHtmlView* owner, QObject* parent)
        : QWebEnginePage(profile, parent), m_owner(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (url.scheme() == QLatin1String(kScheme)) {
            return isMainFrame && type != NavigationTypeReload &&
                   type != NavigationTypeBackForward && m_owner->isPendingPage(url);
        }
        if (IsFollowedLink(type, isMainFrame) && !IsBlank(url))
            m_owner->reportLink(url);
        return false;
    }

    QWebEnginePage* createWindow(WebWindowType) override
    {
        return new LinkCatcher(profile(), m_owner, this);
    }

    // The program runs page functions that may not exist on the page on view (the text-size
    // calls for the other index blocks); their errors are expected and not logged.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override
    {
    }

private:
    WebEngineHtmlView* m_owner;
};

void WebEngineHtmlView::RegisterScheme()
{
    if (!QWebEngineUrlScheme::schemeByName(kScheme).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(kScheme);
    // Every page under one host, "fidario://pagina/N": the engine then keeps the pages in one
    // renderer instead of starting another for each page, which cost over 100 ms a page.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Not a local scheme: the engine then treats the pages as it treats a web site's, which
    // reach no file of the reader's; their pictures come from their own host.
    scheme.setFlags({});
    QWebEngineUrlScheme::registerScheme(scheme);
}

void WebEngineHtmlView::AllowImagesFrom(const QString& scheme)
{
    MoreImageSources() << scheme + QLatin1Char(':');
}

WebEngineHtmlView::WebEngineHtmlView(QWidget* parent) : HtmlView(nullptr)
{
    if (QWebEngineUrlScheme::schemeByName(kScheme).name().isEmpty())
        qWarning("WebEngineHtmlView: RegisterScheme() was not called before the QApplication");

    // The default profile keeps nothing on disk, and the pages need nothing kept.
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    PageServer::InstallOn(profile);

    m_view = new QWebEngineView(parent);
    m_page = new Page(profile, this, m_view);
    // Even a script that got into a page reaches neither the reader's files nor the network.
    QWebEngineSettings* settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    m_view->setPage(m_page);
    // The pages are the program's own: no reload, back or source view from a context menu,
    // and the parchment colour behind them so a load never flashes white.
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_page->setBackgroundColor(PageGround(m_night));
    // The engine draws the page in a widget of its own, made (and made again) as pages come
    // in; that widget is what takes the focus, so it gets the view's spoken name.
    m_view->installEventFilter(this);

    connect(m_page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                // Cancelled links end in a stopped load of their own address, and a page
                // replaced before it came in ends under its old address: neither is ours.
                if (!m_loading || info.url().adjusted(QUrl::RemoveFragment) != m_pageUrl)
                    return;
                if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                    return;
                if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
                    // It may be the end of the page this one replaced: the document decides.
                    confirmLoaded();
                    return;
                }
                endLoad(false);
            });

    // A page loaded just as the one before it finishes can come in without any report of its
    // load: once the engine has taken it in, its document is asked after a while.
    m_unreported = new QTimer(this);
    m_unreported->setSingleShot(true);
    m_unreported->setInterval(kUnreportedLoadMs);
    connect(m_unreported, &QTimer::timeout, this, &WebEngineHtmlView::confirmLoaded);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (m_loading && url.adjusted(QUrl::RemoveFragment) == m_pageUrl) {
            m_unreported->start();
            // The first part has been served: the engine takes it in meanwhile.
            makeRestScripts();
        }
    });
}

void WebEngineHtmlView::confirmLoaded()
{
    if (!m_loading || !m_page || m_confirming == m_pageUrl)
        return;
    m_confirming = m_pageUrl;
    const QUrl url = m_pageUrl;
    const QPointer<WebEngineHtmlView> self(this);
    m_page->runJavaScript(
        QStringLiteral("[location.href, document.readyState]"), [self, url](const QVariant& v) {
            if (!self || self->m_confirming != url)
                return;
            self->m_confirming.clear();
            if (!self->m_loading || url != self->m_pageUrl)
                return;
            const QVariantList state = v.toList();
            const bool complete =
                state.size() == 2 &&
                QUrl(state.at(0).toString()).adjusted(QUrl::RemoveFragment) == url &&
                state.at(1).toString() == QLatin1String("complete");
            if (complete) {
                self->endLoad(true);
                return;
            }
            // Still the page before, or still coming in: asked again shortly, for as long as
            // the engine could take to load a page.
            if (++self->m_confirmTries < kConfirmTries)
                QTimer::singleShot(kConfirmAgainMs, self.data(), [self] {
                    if (self)
                        self->confirmLoaded();
                });
        });
}

void WebEngineHtmlView::endLoad(bool ok)
{
    m_loading = false;
    m_unreported->stop();
    const QUrl url = m_pageUrl;
    // Queued: no nested event loop may run inside the engine's callback.
    QMetaObject::invokeMethod(
        this,
        [this, url, ok] {
            if (url != m_pageUrl)
                return; // a newer page is on its way
            if (!ok) {
                m_rest.clear();
                m_parts = PageParts();
                Q_EMIT loadFailed();
                return;
            }
            // The rest of a long page goes in first, so the scripts the screens run from now
            // on find the whole page.
            sendRest();
            // Night reading turned on or off while this page was on its way.
            if (m_pageNight != m_night && m_page) {
                m_pageNight = m_night;
                m_page->runJavaScript(NightReadingScript(m_night));
            }
            Q_EMIT loadFinished();
        },
        Qt::QueuedConnection);
}

WebEngineHtmlView::~WebEngineHtmlView()
{
    if (!m_pageUrl.isEmpty())
        PageServer::Withdraw(m_pageUrl);
    delete m_view.data();
}

QWidget* WebEngineHtmlView::widget()
{
    return m_view;
}

void WebEngineHtmlView::setSpokenName(const QString& name)
{
    m_spokenName = name;
    if (m_view)
        m_view->setAccessibleName(name);
    nameFocusProxy();
}

void WebEngineHtmlView::nameFocusProxy()
{
    if (!m_view || m_spokenName.isEmpty())
        return;
    if (QWidget* proxy = m_view->focusProxy())
        proxy->setAccessibleName(m_spokenName);
}

bool WebEngineHtmlView::eventFilter(QObject* watched, QEvent* event)
{
    // Once polished the new widget is whole and set as the view's focus proxy.
    if (watched == m_view && event->type() == QEvent::ChildPolished)
        nameFocusProxy();
    return HtmlView::eventFilter(watched, event);
}

void WebEngineHtmlView::loadHtml(const QString& html)
{
    static quint64 counter = 0;
    if (!m_page)
        return;
    const QUrl previous = m_pageUrl;
    m_pageUrl = QUrl(QStringLiteral("%1://pagina/%2").arg(QLatin1String(kScheme)).arg(++counter));
    m_pageNight = m_night;
    // Split first: the look and the policy go into the head, which is in the first part, and
    // the others are then taken from the page as it came, not from a copy.
    PageParts parts = SplitLongPage(html);
    PageServer::Publish(m_pageUrl,
                        WithSecurityPolicy(WithReaderLook(parts.first, m_night)).toUtf8());
    parts.first.clear();
    if (!previous.isEmpty())
        PageServer::Withdraw(previous);
    m_address = m_pageUrl.toString();
    m_loading = true;
    m_confirmTries = 0;
    m_unreported->stop();
    m_page->load(m_pageUrl);
    m_rest.clear();
    m_parts = std::move(parts);
}

void WebEngineHtmlView::makeRestScripts()
{
    const QString address = m_pageUrl.toString(QUrl::FullyEncoded);
    for (qsizetype i = 0; i < m_parts.restCount(); ++i)
        m_rest << AppendPartScript(address, m_parts.container, m_parts.restPart(i));
    m_parts = PageParts();
}

void WebEngineHtmlView::sendRest()
{
    makeRestScripts();
    // Each part is a task of its own in the page, so the reader can scroll between them.
    if (m_page) {
        for (const QString& script : std::as_const(m_rest))
            m_page->runJavaScript(script);
    }
    const bool sent = !m_rest.isEmpty();
    m_rest.clear();
#if defined(__GLIBC__)
    // The parts' scripts of a long list were megabytes, now with the engine: the allocator
    // gives them back instead of keeping them for the program.
    if (sent)
        malloc_trim(0);
#else
    Q_UNUSED(sent);
#endif
}

void WebEngineHtmlView::runScript(const QString& script)
{
    if (m_page)
        m_page->runJavaScript(script);
}

void WebEngineHtmlView::stop()
{
    // Links are cancelled as they are reported, so the only navigation the engine can have
    // in progress is a page the program asked for; stopping that one would leave the view
    // without the page and without a loadFinished, so it is allowed to complete.
    if (m_page && !m_loading)
        m_page->triggerAction(QWebEnginePage::Stop);
}

QString WebEngineHtmlView::currentAddress() const
{
    return m_address;
}

void WebEngineHtmlView::setEnabled(bool enabled)
{
    if (m_view)
        m_view->setEnabled(enabled);
}

bool WebEngineHtmlView::isEnabled() const
{
    return m_view && m_view->isEnabled();
}

void WebEngineHtmlView::setVisible(bool visible)
{
    if (m_view)
        m_view->setVisible(visible);
}

void WebEngineHtmlView::setNightReading(bool night)
{
    if (night == m_night)
        return;
    m_night = night;
    if (!m_page)
        return;
    m_page->setBackgroundColor(PageGround(night));
    m_page->runJavaScript(NightReadingScript(night));
    // A page still coming in was built before; it is set again once in (endLoad).
    if (!m_loading)
        m_pageNight = night;
}

void WebEngineHtmlView::evaluateScript(const QString& script,
                                       std::function<void(const QVariant&)> done)
{
    if (!m_page)
        return;
    const QPointer<WebEngineHtmlView> self(this);
    m_page->runJavaScript(script, [self, done = std::move(done)](const QVariant& result) {
        if (self && done)
            done(result);
    });
}

void WebEngineHtmlView::reportLink(const QUrl& url)
{
    // The address as the engine serialises it: host in lower case, percent-encoded.
    const QString address = url.toString(QUrl::FullyEncoded);
    m_address = address;
    // Queued: the handler may open a modal screen, and no nested event loop may run inside
    // the engine's callback.
    QMetaObject::invokeMethod(
        this, [this, address] { Q_EMIT navigationRequested(address); }, Qt::QueuedConnection);
}

bool WebEngineHtmlView::isPendingPage(const QUrl& url) const
{
    return m_loading && url.adjusted(QUrl::RemoveFragment) == m_pageUrl;
}

WarmViewPool::WarmViewPool(int prepareAfterMs) : m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(prepareAfterMs);
    connect(m_timer, &QTimer::timeout, this, &WarmViewPool::Prepare);
    m_timer->start();
}

WarmViewPool::~WarmViewPool() = default;

std::unique_ptr<HtmlView> WarmViewPool::Take(QWidget* parent)
{
    m_timer->start();
    // One still setting up would report its blank page to the screen as that screen's.
    if (!HasPrepared())
        return std::make_unique<WebEngineHtmlView>(parent);
    QObject::disconnect(m_ready);
    m_prepared = false;
    std::unique_ptr<WebEngineHtmlView> view = std::move(m_spare);
    // Moved into its place, it shows with its parent, as a new child does.
    if (QWidget* w = view->widget())
        w->setParent(parent);
    return view;
}

void WarmViewPool::Prepare()
{
    if (m_spare)
        return;
    m_spare = std::make_unique<WebEngineHtmlView>(nullptr);
    m_ready = connect(m_spare.get(), &HtmlView::loadFinished, this, [this] { m_prepared = true; });
    m_spare->loadHtml(QStringLiteral("<html><body></body></html>"));
}

} // namespace fidario

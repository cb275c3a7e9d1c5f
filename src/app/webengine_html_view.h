#pragma once

#include "core/html_view.h"

#include "pages/page_parts.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QTimer;
class QVariant;
class QWebEngineView;

namespace fidario
{

// The program's HTML view: a Chromium view that shows pages handed over as strings and
// reports every link the user follows instead of following it.
//
// Pages are served from memory under a scheme of our own, each load under a fresh address,
// because the engine's setHtml gives up on pages above about 2 MB. The view never leaves the
// program's pages: every other navigation is cancelled and, when it is a followed link,
// reported through navigationRequested. A long list page is loaded in parts
// (pages/page_parts.h): loadFinished comes when its first entries are in, and the rest is in
// before any script run from then on. The engine's failed load that follows a cancelled
// navigation is not passed on. All three signals are delivered queued.
//
// The engine's own load reports are not trusted alone: a page loaded just as the one before it
// finishes can be reported under the other page's address, or not at all. loadFinished comes
// when the page's own document says it is complete.
class WebEngineHtmlView : public HtmlView
{
    Q_OBJECT
public:
    // Registers the scheme the pages are served under. Must run before the QApplication is
    // created (the engine reads its schemes once, at start).
    static void RegisterScheme();

    // Pictures of these schemes are let into the pages as well (tests that serve a picture
    // slowly); the program's pages need none.
    static void AllowImagesFrom(const QString& scheme);

    explicit WebEngineHtmlView(QWidget* parent = nullptr);
    ~WebEngineHtmlView() override;

    QWidget* widget() override;
    void loadHtml(const QString& html) override;
    void runScript(const QString& script) override;
    void stop() override;
    QString currentAddress() const override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    void setVisible(bool visible) override;
    void setNightReading(bool night) override;
    bool nightReading() const override { return m_night; }
    void setSpokenName(const QString& name) override;

    void evaluateScript(const QString& script,
                        std::function<void(const QVariant&)> done) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Page;
    class LinkCatcher;

    // Names the widget the engine draws the page in, which takes the view's focus.
    void nameFocusProxy();

    void reportLink(const QUrl& url);
    bool isPendingPage(const QUrl& url) const;
    void makeRestScripts();
    void sendRest();
    void confirmLoaded();
    void endLoad(bool ok);

    QPointer<QWebEngineView> m_view;
    QPointer<Page> m_page;
    QUrl m_pageUrl;         // address of the page last handed to loadHtml
    bool m_loading = false; // that page has not finished loading yet
    QString m_address;      // what currentAddress reports
    // The page whose document is being asked whether it is in, and how often it was asked.
    QUrl m_confirming;
    int m_confirmTries = 0;
    // Started when the engine has taken in the page, in case it never reports the load.
    QTimer* m_unreported = nullptr;
    // A long page comes in parts (pages/page_parts.h): the parts after the first, appended
    // once it has loaded by scripts made while the engine takes the first part in (the first
    // part is served from this thread, so it is not held up by their making).
    PageParts m_parts;
    QStringList m_rest;
    bool m_night = false;     // what pages are given from now on
    bool m_pageNight = false; // what the page last handed to loadHtml was given
    QString m_spokenName;
};

// Keeps one view made ahead of need, its engine page already set up by a blank page, and
// hands it to the next screen that asks for a view: a screen opened from a link then does not
// wait for a new view's set-up. The next one is prepared a while after each view is handed out,
// when the screen has its page.
class WarmViewPool : public QObject
{
public:
    explicit WarmViewPool(int prepareAfterMs = 1000);
    ~WarmViewPool() override;

    // A view in `parent`: the prepared one when there is one, else a new one. Either way the
    // next one is prepared after the delay.
    std::unique_ptr<HtmlView> Take(QWidget* parent);
    // Whether a view is ready: made, and its blank page in.
    bool HasPrepared() const { return m_spare && m_prepared; }

private:
    void Prepare();

    std::unique_ptr<WebEngineHtmlView> m_spare;
    bool m_prepared = false;
    QMetaObject::Connection m_ready;
    QTimer* m_timer = nullptr;
};

} // namespace fidario

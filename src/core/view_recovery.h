#pragma once

#include "core/html_view.h"

#include <QString>

#include <functional>

namespace fidario
{

// What a view does when its loads go wrong. The first failed load after a reset hands the
// view's current address, when it is a link, to the view's own link handler, so a link whose
// request never came through is still acted on; every failed load is counted; and a finished load
// after more than one failure puts the view's last page back.
//
// The re-dispatch flag and the failure count can live in the caller's own fields (the main
// window keeps those of its index view in the shared state), or in the object itself.
// Screens call OnLoadFailed and OnLoadFinished from their handlers of the view's signals.
class ViewRecovery
{
public:
    using LinkHandler = std::function<void(const QString& address)>;
    // The page to put back: the view's cached page with the current text size put in.
    using PageSource = std::function<QString()>;
    using ErrorSink = std::function<void(const QString& message)>;

    // Flag and count kept in the caller's fields, which must outlive this object.
    ViewRecovery(HtmlView& view, bool& redispatched, int& failures, LinkHandler handler,
                 PageSource lastPage);
    // Flag and count kept here.
    ViewRecovery(HtmlView& view, LinkHandler handler, PageSource lastPage);

    ViewRecovery(const ViewRecovery&) = delete;
    ViewRecovery& operator=(const ViewRecovery&) = delete;

    // Where an error of the link handler goes; without one it is dropped. A failed load whose
    // re-dispatch raised an error is not counted.
    void setErrorSink(ErrorSink sink) { m_errorSink = std::move(sink); }

    void OnLoadFailed();
    // Returns whether the last page was put back. Errors are dropped.
    bool OnLoadFinished();

    bool redispatched() const { return *m_redispatched; }
    int failures() const { return *m_failures; }

private:
    HtmlView& m_view;
    bool m_ownFlag = false;
    int m_ownCount = 0;
    bool* m_redispatched;
    int* m_failures;
    LinkHandler m_handler;
    PageSource m_lastPage;
    ErrorSink m_errorSink;
};

} // namespace fidario

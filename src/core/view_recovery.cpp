#include "core/view_recovery.h"

#include <exception>

namespace fidario
{

namespace
{

bool IsLink(const QString& address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

ViewRecovery::ViewRecovery(HtmlView& view, bool& redispatched, int& failures, LinkHandler handler,
                           PageSource lastPage)
    : m_view(view), m_redispatched(&redispatched), m_failures(&failures),
      m_handler(std::move(handler)), m_lastPage(std::move(lastPage))
{
}

ViewRecovery::ViewRecovery(HtmlView& view, LinkHandler handler, PageSource lastPage)
    : ViewRecovery(view, m_ownFlag, m_ownCount, std::move(handler), std::move(lastPage))
{
}

void ViewRecovery::OnLoadFailed()
{
    QString error;
    try {
        if (!*m_redispatched) {
            // Set before the handler runs: a failure raised inside it is not re-dispatched.
            *m_redispatched = true;
            m_view.stop();
            // After a failed load of one of the program's own pages the address is that
            // page's, which is no link: only followed links go to the handler.
            const QString address = m_view.currentAddress();
            if (m_handler && IsLink(address))
                m_handler(address);
        }
        ++*m_failures;
        return;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        // Nothing to tell beyond the place's own prefix.
    }
    if (m_errorSink) {
        try {
            m_errorSink(error);
        } catch (...) {
        }
    }
}

bool ViewRecovery::OnLoadFinished()
{
    if (*m_failures <= 1)
        return false;
    try {
        m_view.stop();
        const QString page = m_lastPage ? m_lastPage() : QString();
        m_view.loadHtml(page);
        *m_failures = 0;
        *m_redispatched = false;
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace fidario

/*
 * Runs registrations as chains of asynchronous HTTP requests, one chain at a time. Register queues
 * a code; StartNext takes the oldest and sends the first request, and each reply handler either
 * sends the next request or calls Finish. m_running stays set from StartNext until Finish, which
 * emits Finished and starts the next waiting code. The reply callbacks go through Step, so an
 * exception in a handler ends its chain instead of leaving the queue stuck. CountAndRegister puts
 * the local count in front of this.
 */
#include "online/access_registry.h"

#include "core/ports.h"
#include "core/settings.h"
#include "online/access_counter.h"

#include <QPointer>
#include <QUrl>

namespace fidario
{

namespace
{

const QString kField = QStringLiteral("p_acao");
const QString kVersionCode = QStringLiteral("VERSAO");
constexpr int kToastMs = 5000;

QString WithoutTrailingSlash(QString address)
{
    address = address.trimmed();
    // ServicePath begins with a slash, so an address ending in "host:8080/" must lose its own to
    // avoid a double one.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

} // namespace

AccessRegistry::AccessRegistry(const Settings& settings, HttpPort& http, Notices& notices,
                               QObject* parent)
    : AccessRegistry(settings.Value(QStringLiteral("web_service_address")),
                     settings.Value(QStringLiteral("website_address")), http, notices, parent)
{
}

AccessRegistry::AccessRegistry(const QString& webServiceAddress, const QString& websiteAddress,
                               HttpPort& http, Notices& notices, QObject* parent)
    : QObject(parent), m_service(WithoutTrailingSlash(webServiceAddress)),
      m_website(websiteAddress.trimmed()), m_http(http), m_notices(notices)
{
}

AccessRegistry::~AccessRegistry() = default;

bool AccessRegistry::Register(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    if (c.isEmpty() || m_service.isEmpty() || m_website.isEmpty())
        return false;
    m_waiting << c;
    // A running chain, even one waiting on its message box, leaves the code queued; Finish picks
    // it up later.
    if (!m_running)
        StartNext();
    return true;
}

QString AccessRegistry::RequestAddress(const QString& code) const
{
    // Encoding keeps a code such as "A&B" one query value, as "A%26B".
    return m_service + ServicePath + QStringLiteral("?p_acao=") +
           QString::fromLatin1(QUrl::toPercentEncoding(code));
}

QString AccessRegistry::NewVersionMessage(const QString& websiteAddress)
{
    return QStringLiteral("Uma nova versão está disponível para download! Acesso o site ") +
           websiteAddress +
           QStringLiteral(" para baixar a atualização. Disponível também no Google Play para "
                          "Android.");
}

QString AccessRegistry::NoConnectionMessage(const QString& websiteAddress)
{
    return QStringLiteral("Aviso [P78]: sem ligação ao site ") + websiteAddress.trimmed() +
           QLatin1Char('.');
}

// Runs one step of the chain; whatever it throws, the chain ends and the next may start.
template <class F> void AccessRegistry::Step(F&& f)
{
    try {
        f();
    } catch (...) {
        Finish();
    }
}

void AccessRegistry::StartNext()
{
    if (m_running || m_waiting.isEmpty())
        return;
    m_running = true;
    m_current = m_waiting.takeFirst();
    m_http.Head(m_website, this,
                [this](const HttpResult& r) { Step([&] { OnWebsiteAnswered(r); }); });
}

void AccessRegistry::OnWebsiteAnswered(const HttpResult& result)
{
    if (!result.ok) {
        // No connection is common and harmless: said briefly, in the reader's words, and the
        // transport's own message is kept out of it.
        m_notices.Toast(NoConnectionMessage(m_website), kToastMs);
        Finish();
        return;
    }
    // A 404 ends the chain without a notice; a 302 still counts as connected.
    if (result.status >= 400) {
        Finish();
        return;
    }
    // The code goes out twice, in the query and in the form field.
    m_http.PostForm(RequestAddress(m_current), kField, m_current, this,
                    [this](const HttpResult&) { Step([&] { OnRegistered(); }); });
}

void AccessRegistry::OnRegistered()
{
    m_http.PostForm(RequestAddress(kVersionCode), kField, kVersionCode, this,
                    [this](const HttpResult& r) { Step([&] { OnVersionAnswered(r); }); });
}

void AccessRegistry::OnVersionAnswered(const HttpResult& result)
{
    // No answer, or an error status, shows nothing. A reply cut off at the size cap is still a
    // reply, and no installed version reads like that.
    if (result.ok && result.status < 400 &&
        QString::fromUtf8(result.body).trimmed() != InstalledVersion) {
        const QPointer<AccessRegistry> self(this);
        const QString message = NewVersionMessage(m_website);
        m_notices.Toast(message, kToastMs);
        // Modal: the registry may be gone when the reader closes the box.
        m_notices.MessageBox(message);
        if (!self)
            return;
    }
    Finish();
}

void AccessRegistry::Finish()
{
    if (!m_running)
        return;
    // Cleared before the signal, so a slot that calls Register can start a chain itself; StartNext
    // below then sees m_running set and returns.
    m_running = false;
    const QString code = m_current;
    m_current.clear();
    // A slot may delete the registry, so this is checked before StartNext touches a member.
    const QPointer<AccessRegistry> self(this);
    Q_EMIT Finished(code);
    if (self)
        StartNext();
}

QString CountAndRegister(Connections& cnx, AccessRegistry* registry, const QString& code)
{
    const QString counted = CountAccess(cnx, code);
    // Compares against CountAccess's exact wording: change the text in one place only and a
    // missing row no longer registers.
    const bool registers =
        counted.isEmpty() || counted == QStringLiteral("Nenhum registro processado!");
    if (registers && registry)
        registry->Register(code);
    return counted;
}

} // namespace fidario

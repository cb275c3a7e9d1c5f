#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace fidario
{

class Connections;
class HttpPort;
class Notices;
class Settings;
struct HttpResult;

// The network half of counting an access: tells the publisher's web service which access code
// was used, then asks it for the current version and tells the user when a new one is out.
//
// The requests go through the HTTP port, off the interface thread. A registration is a chain of
// three requests: HEAD on the website (status below 400: connected; no answer shows
// NoConnectionMessage briefly), then, when connected, the registration POST (its outcome ignored)
// and the version POST. Registrations run one after the other, in the order they were asked for.
class AccessRegistry : public QObject
{
    Q_OBJECT
public:
    static inline const QString InstalledVersion = QStringLiteral("2.0.3");
    static inline const QString ServicePath = QStringLiteral("/servlet/vt_vt_reg_acesso");

    // The addresses come from the settings "web_service_address" (the registration and version
    // service, e.g. http://host:8080) and "website_address" (the connectivity test). `http`
    // must outlive the registry.
    AccessRegistry(const Settings& settings, HttpPort& http, Notices& notices,
                   QObject* parent = nullptr);
    AccessRegistry(const QString& webServiceAddress, const QString& websiteAddress, HttpPort& http,
                   Notices& notices, QObject* parent = nullptr);
    // Abandons the running chain and the waiting ones at once; nothing is shown afterwards (an
    // outcome still on its way is dropped by the port).
    ~AccessRegistry() override;

    // Queues the registration of an access code (trimmed, upper-cased). Returns false, and
    // does nothing, when an address is unset or the code is empty.
    bool Register(const QString& code);

    // Whether a chain is running or waiting.
    bool IsBusy() const { return m_running || !m_waiting.isEmpty(); }

    // The service address of a request for `code` ("VERSAO" for the version).
    QString RequestAddress(const QString& code) const;
    // The text shown, as a notice and in a message box, when another version is announced.
    static QString NewVersionMessage(const QString& websiteAddress);
    // The short notice of a website that did not answer (no connection, no such host, ...).
    // Not a failure: it goes by itself.
    static QString NoConnectionMessage(const QString& websiteAddress);

Q_SIGNALS:
    // A chain queued by Register has ended, whichever way.
    void Finished(const QString& code);

private:
    void StartNext();
    void OnWebsiteAnswered(const HttpResult& result);
    void OnRegistered();
    void OnVersionAnswered(const HttpResult& result);
    void Finish();
    template <class F> void Step(F&& f);

    QString m_service;
    QString m_website;
    HttpPort& m_http;
    Notices& m_notices;
    QStringList m_waiting;
    QString m_current;
    bool m_running = false;
};

// RegistraAcesso's work: counts the access (CountAccess), then queues its registration unless
// the counting found no code, no database or a code it does not know. A missing configuration
// row still registers; without a registry the access is only counted. Returns CountAccess's
// text.
QString CountAndRegister(Connections& cnx, AccessRegistry* registry, const QString& code);

} // namespace fidario

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

namespace fidario
{

class Settings;

// The submission port of the publisher's mail server.
constexpr int kMailPort = 587;

// The mail account the contact form sends through. The password comes from the environment
// only (FIDARIO_MAIL_PASSWORD); everything else from the publisher's settings.
struct MailConfig {
    QString host;
    QString user;
    QString password;
    QString sender;
    QString recipient;
    QString caFile; // a certificate file to trust instead of the system's (FIDARIO_MAIL_CA_FILE)
    int connectTimeoutMs = 10000;
    int timeoutMs = 30000;

    // Reads mail_host, mail_user, mail_sender and mail_recipient from `settings`, and the
    // password and the certificate file from the environment.
    static MailConfig FromSettings(const Settings& settings);
    // Every part set, and none that could break a command or a header line.
    bool Complete() const;
};

// What became of one send.
struct MailOutcome {
    bool configured = true;
    bool sent = false;
    QString error; // libcurl's description when not sent
};

// The contact form's mail text: "Nome: …", "E-Mail: …", "Assunto: App QLX", "Mensagem: …",
// joined by carriage returns. Name and address are trimmed; the message's lines are joined with
// line breaks, trimmed and HTML-escaped.
QString ContactBody(const QString& name, const QString& email, const QStringList& messageLines);

// What the form shows once a send is over.
QString ContactOutcomeText(const MailOutcome& outcome);

// The whole message as it goes on the wire: headers written by the program (subject fixed),
// the body split into lines at CR, LF or CRLF and sent as UTF-8 in base64.
QByteArray ComposeMail(const MailConfig& config, const QString& body, const QDateTime& date);

// Sends one plain-text mail by SMTP with STARTTLS and login, on a worker thread; the outcome
// comes back as a queued call on this object's thread. Destroying the sender aborts a send
// under way and returns within a second.
class MailSender : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const MailOutcome&)>;

    explicit MailSender(QObject* parent = nullptr);
    ~MailSender() override;

    // Starts sending `body` to the configured recipient through `config.host`:`port`. Returns
    // false, doing nothing, while an earlier send is under way. An incomplete configuration
    // sends nothing and reports `configured` false.
    bool Send(const MailConfig& config, int port, const QString& body, Done done);
    bool Busy() const { return m_busy; }

private:
    void Run(MailConfig config, int port, QByteArray message);
    void Finish(const MailOutcome& outcome);

    std::thread m_thread;
    std::atomic<bool> m_abort{false};
    bool m_busy = false;
    Done m_done;
};

} // namespace fidario

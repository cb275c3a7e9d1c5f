#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class QObject;

namespace fidario
{

class Settings;

// What the logic needs from the outside world. The screens and the executable implement these;
// tests use recording fakes. Nothing here may pull in widgets.

// Short notices and modal messages shown to the user.
class Notices
{
public:
    virtual ~Notices() = default;
    // A short notice. The duration is accepted for the callers' sake and has no effect.
    virtual void Toast(const QString& pMsg, int pDuration) = 0;
    // A modal message box with an OK button.
    virtual void MessageBox(const QString& text) = 0;
    // A modal Yes/No question; true for Yes.
    virtual bool Question(const QString& text) = 0;
};

// The desktop's notification service: present a notification by name, withdraw it by name.
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;
    virtual void Present(const QString& name, const QString& title, const QString& body,
                         bool sound) = 0;
    virtual void Withdraw(const QString& name) = 0;
};

// Time: the current local time.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
};

// The screens the program opens over the main window.
enum class ScreenClass {
    None, // build a page only
    TFrmDetalhe,
    TFrmDetalhe_Pesq,
    TFrmDetalhe_Leit_Int,
    TFrmDetalhe_Cont_Leit_MTC,
    TFrmAssuntoFav,
    TFrmContato,
};

// Opens a screen modally over the main window; returns when that screen has closed.
// `p_assunto` is the screen type ("I", "G", "CLM", "PESQ", …), `p_fecha_frm_atual` the
// close-current argument (the opening is recorded as origin when it is not empty).
class ScreenOpener
{
public:
    virtual ~ScreenOpener() = default;
    virtual void FormOpen(ScreenClass aForm, const QString& p_html, const QString& p_assunto,
                          const QString& p_tit, const QString& p_pesq,
                          const QString& p_fecha_frm_atual, const QString& p_numero_cont_leit_mrc,
                          const QString& p_numero_cont_leit_int) = 0;
};

// The outcome of one HTTP request. `ok` means a reply arrived (whatever its status); otherwise
// `error` says why none did (refused, name not resolved, certificate, time-out, bad address, ...).
struct HttpResult {
    bool ok = false;
    long status = 0;
    QByteArray body;        // cut off at the client's cap
    bool truncated = false; // the reply was longer than the cap and was cut off
    QString error;
};

// The requests the publisher's web services need. Requests run one after the other, off the
// interface thread, and each gives up after the client's time-out (5 s). The outcome comes
// back later, never from inside the call, as a queued call on the interface thread, and only
// while `context` is alive.
class HttpPort
{
public:
    using Callback = std::function<void(const HttpResult&)>;

    virtual ~HttpPort() = default;
    // HEAD on `url`; the outcome carries the status.
    virtual void Head(const QString& url, QObject* context, Callback done) = 0;
    // POST of a multipart form holding one text field, with the header
    // "Content-Encoding: multipart/form-data"; the outcome carries the status and the body.
    virtual void PostForm(const QString& url, const QString& field, const QString& value,
                          QObject* context, Callback done) = 0;
};

// The submission port of the publisher's mail server.
constexpr int kSmtpSubmissionPort = 587;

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
    QString error; // the transport's description when not sent
};

// Sends one plain-text mail by SMTP with STARTTLS and login, off the interface thread, within
// the account's time-outs.
class MailPort
{
public:
    using Done = std::function<void(const MailOutcome&)>;

    virtual ~MailPort() = default;
    // Starts sending `body` to the account's recipient through `config.host`:`port`. Returns
    // false, doing nothing, while an earlier send is under way. An incomplete account sends
    // nothing and reports `configured` false. The outcome comes back later, never from inside
    // the call, as a queued call on the interface thread, and only while `context` is alive;
    // when `context` goes first, the send is abandoned at once.
    virtual bool Send(const MailConfig& config, int port, const QString& body, QObject* context,
                      Done done) = 0;
};

// The real clock.
class SystemClock final : public Clock
{
public:
    QDateTime Now() const override;
};

} // namespace fidario

#pragma once

#include "core/ports.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <thread>

namespace fidario
{

// The whole message as it goes on the wire: headers written by the program (subject fixed),
// the body split into lines at CR, LF or CRLF and sent as UTF-8 in base64.
QByteArray ComposeMail(const MailConfig& config, const QString& body, const QDateTime& date);

// The mail port by libcurl: one plain-text mail at a time by SMTP with STARTTLS and login, on a
// worker thread; the outcome comes back as a queued call on this object's thread, a failure
// with libcurl's description. When the send's context goes, or the sender itself, a send under
// way is aborted within a second.
class MailSender final : public QObject, public MailPort
{
    Q_OBJECT
public:
    explicit MailSender(QObject* parent = nullptr);
    ~MailSender() override;

    bool Send(const MailConfig& config, int port, const QString& body, QObject* context,
              Done done) override;
    bool Busy() const { return m_busy; }

private:
    void Run(MailConfig config, int port, QByteArray message, quint64 serial);
    void Finish(quint64 serial, const MailOutcome& outcome);
    // Stops the worker, if any, and waits for it.
    void StopWorker();
    // The send's context went: the send is aborted and its outcome forgotten.
    void Abandon();

    std::thread m_thread;
    std::atomic<bool> m_abort{false};
    bool m_busy = false;
    quint64 m_serial = 0; // of the send under way; an outcome of an earlier one is stale
    QPointer<QObject> m_context;
    QMetaObject::Connection m_contextGone;
    Done m_done;
};

} // namespace fidario

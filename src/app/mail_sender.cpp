/*
 * Builds a plain-text mail and delivers it through libcurl on a worker thread, one at a time. A
 * send is accepted on the owner's thread, which composes the message and starts the worker; the
 * worker drives the transfer and posts the outcome back to the owner's event loop, where the
 * stored callback is called. The two threads share the atomic abort flag, while the busy flag,
 * serial, context and callback are touched on the owner's side alone. The serial ties a posted
 * outcome to its send, so a late one is dropped.
 */
#include "app/mail_sender.h"

#include "app/curl_library.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <QUuid>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace fidario
{

namespace
{

const QString kSubject = QStringLiteral("App QLX");

// The message handed to libcurl piece by piece.
struct Upload {
    // Bytes from 0 up to offset have gone to libcurl; offset never passes data.size().
    QByteArray data;
    qsizetype offset = 0;
};

// Copies the smaller of libcurl's room and what is left, then moves the offset on. With 100 bytes
// left and room for 64, the calls return 64, 36 and then 0, which tells libcurl the message has
// ended.
size_t ReadBody(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype n = qMin(room, up->data.size() - up->offset);
    if (n <= 0)
        return 0;
    memcpy(buffer, up->data.constData() + up->offset, static_cast<size_t>(n));
    up->offset += n;
    return static_cast<size_t>(n);
}

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. The flag is
// atomic because the owner's thread sets it while the worker reads it here.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// The connection's socket, so that an abort can cut it: libcurl would otherwise say goodbye
// to a silent server and wait for its answer.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    // A failed socket() gives -1, which is CURL_SOCKET_BAD here, so the record then reads as "no
    // socket" and libcurl sees the failure.
    const curl_socket_t s = socket(address->family, address->socktype, address->protocol);
    *static_cast<curl_socket_t*>(user) = s;
    return s;
}

int CloseSocket(void* user, curl_socket_t s)
{
    auto* open = static_cast<curl_socket_t*>(user);
    // libcurl may open another socket before closing an earlier one; the record is cleared only
    // when it still names the socket being closed.
    if (*open == s)
        *open = CURL_SOCKET_BAD;
    return close(s);
}

} // namespace

QByteArray ComposeMail(const MailConfig& config, const QString& body, const QDateTime& date)
{
    // CRLF stands first in the pattern so that it counts as one break: "a\r\nb\rc" becomes three
    // lines, not four. Empty lines are kept.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QByteArray text = body.split(lineBreak).join(QStringLiteral("\r\n")).toUtf8();

    // The part after the last '@' becomes the right side of the Message-ID. section() returns the
    // whole text when there is no '@', hence the separate contains() test; "ana@" gives an empty
    // domain and also takes the fallback.
    QString domain = config.sender.section(QLatin1Char('@'), -1);
    if (!config.sender.contains(QLatin1Char('@')) || domain.isEmpty())
        domain = QStringLiteral("fidario.invalid");
    const QByteArray crlf("\r\n");
    QByteArray out;
    out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + crlf;
    out += "From: <" + config.sender.toUtf8() + '>' + crlf;
    out += "To: <" + config.recipient.toUtf8() + '>' + crlf;
    out += "Subject: " + kSubject.toLatin1() + crlf;
    out += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' +
           domain.toUtf8() + '>' + crlf;
    out += "MIME-Version: 1.0" + crlf;
    out += "Content-Type: text/plain; charset=UTF-8" + crlf;
    out += "Content-Transfer-Encoding: base64" + crlf;
    out += crlf;
    // Base64 is cut into lines of 76 characters, the MIME limit. A text of 60 bytes encodes to 80
    // characters and goes out as lines of 76 and 4; an empty text adds no line.
    const QByteArray encoded = text.toBase64();
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + crlf;
    return out;
}

MailSender::MailSender(QObject* parent) : QObject(parent) {}

MailSender::~MailSender()
{
    StopWorker();
}

void MailSender::StopWorker()
{
    // The flag goes up before the join; the other way round, the join would last until the
    // transfer ended by itself.
    m_abort = true;
    if (m_thread.joinable())
        m_thread.join();
}

// Returns false, leaving the callback unused, while a send is under way. True means accepted: even
// an incomplete configuration is reported later through the event loop, never from inside this
// call. With a null context the mail is still sent, but Finish drops the outcome.
bool MailSender::Send(const MailConfig& config, int port, const QString& body, QObject* context,
                      Done done)
{
    if (m_busy)
        return false;
    // The worker of the last send has posted its outcome and is ending, if it has not ended.
    if (m_thread.joinable())
        m_thread.join();
    const quint64 serial = ++m_serial;
    m_busy = true;
    m_done = std::move(done);
    m_context = context;
    if (context)
        m_contextGone = connect(context, &QObject::destroyed, this, [this] { Abandon(); });
    if (!config.Complete()) {
        MailOutcome outcome;
        outcome.configured = false;
        QMetaObject::invokeMethod(
            this, [this, serial, outcome] { Finish(serial, outcome); }, Qt::QueuedConnection);
        return true;
    }
    // Cleared only after the join above, so no earlier worker can see its abort withdrawn.
    m_abort = false;
    QByteArray message = ComposeMail(config, body, QDateTime::currentDateTime());
    m_thread = std::thread(&MailSender::Run, this, config, port, std::move(message), serial);
    return true;
}

void MailSender::Abandon()
{
    if (!m_busy)
        return;
    // The worker is stopped first, so it can post nothing more; raising the serial then voids an
    // outcome already queued. If send 1 is abandoned the serial becomes 2 and the next send takes
    // 3, so a late Finish(1) does nothing.
    StopWorker();
    ++m_serial;
    m_busy = false;
    disconnect(m_contextGone);
    m_context = nullptr;
    m_done = nullptr;
}

void MailSender::Finish(quint64 serial, const MailOutcome& outcome)
{
    if (!m_busy || serial != m_serial)
        return;
    // Posting the outcome is the worker's last step, so this wait is short.
    if (m_thread.joinable())
        m_thread.join();
    m_busy = false;
    // Left connected, the end of this context could later abort a send made for another one.
    disconnect(m_contextGone);
    const QPointer<QObject> context = m_context;
    m_context = nullptr;
    // The state is emptied before the callback runs, so the callback may start the next send
    // without its new context and callback being wiped here.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (!context || !done)
        return;
    try {
        done(outcome);
    } catch (...) {
        // The outcome's handler owns its failures; none may reach the event loop.
    }
}

void MailSender::Run(MailConfig config, int port, QByteArray message, quint64 serial)
{
    MailOutcome outcome;
    const CurlLibrary* lib = Curl();
    // libcurl writes these until the handles are cleaned up at the end (it closes the cached
    // connection then), so they live as long as the handles do.
    char errors[CURL_ERROR_SIZE] = {0};
    curl_socket_t socketInUse = CURL_SOCKET_BAD;
    Upload upload{std::move(message), 0};
    CURL* curl = lib ? lib->easy_init() : nullptr;
    CURLM* multi = lib ? lib->multi_init() : nullptr;
    if (!curl || !multi) {
        outcome.error = lib ? QStringLiteral("libcurl não iniciou") : CurlProblem();
    } else {
        const QByteArray url = "smtp://" + config.host.toUtf8() + ':' + QByteArray::number(port);
        const QByteArray user = config.user.toUtf8();
        const QByteArray password = config.password.toUtf8();
        const QByteArray from = '<' + config.sender.toUtf8() + '>';
        const QByteArray to = '<' + config.recipient.toUtf8() + '>';
        const QByteArray ca = config.caFile.toLocal8Bit();
        curl_slist* rcpt = lib->slist_append(nullptr, to.constData());

        lib->easy_setopt(curl, CURLOPT_URL, url.constData());
        // The transfer fails if the server does not offer TLS, so the login never goes out in the
        // clear.
        lib->easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!ca.isEmpty())
            lib->easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
        lib->easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        lib->easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        lib->easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        lib->easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        lib->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        lib->easy_setopt(curl, CURLOPT_READFUNCTION, &ReadBody);
        lib->easy_setopt(curl, CURLOPT_READDATA, &upload);
        // Taken from the same array that ReadBody serves, so the announced size and the bytes sent
        // agree.
        lib->easy_setopt(curl, CURLOPT_INFILESIZE_LARGE,
                         static_cast<curl_off_t>(upload.data.size()));
        lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(config.connectTimeoutMs));
        lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(config.timeoutMs));
        lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // libcurl calls the progress function only with NOPROGRESS set to 0.
        lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
        lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &m_abort);
        lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
        lib->easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
        lib->easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &socketInUse);
        lib->easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &CloseSocket);
        lib->easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &socketInUse);

        // Driven here rather than by curl_easy_perform so that an abort is seen between two
        // short waits even while the server is silent.
        lib->multi_add_handle(multi, curl);
        CURLcode rc = CURLE_OK;
        bool done = false;
        while (!done) {
            if (m_abort) {
                rc = CURLE_ABORTED_BY_CALLBACK;
                // With the socket shut down, the cleanup below cannot wait on the server's reply.
                // The descriptor itself is still closed by CloseSocket.
                if (socketInUse != CURL_SOCKET_BAD)
                    shutdown(socketInUse, SHUT_RDWR);
                break;
            }
            int running = 0;
            const CURLMcode mrc = lib->multi_perform(multi, &running);
            if (mrc != CURLM_OK) {
                rc = CURLE_FAILED_INIT;
                break;
            }
            int queued = 0;
            while (CURLMsg* msg = lib->multi_info_read(multi, &queued)) {
                if (msg->msg == CURLMSG_DONE) {
                    rc = msg->data.result;
                    done = true;
                }
            }
            // No transfer is running and none reported its end: without this exit the loop would
            // poll for ever.
            if (!done && running == 0) {
                rc = CURLE_FAILED_INIT;
                break;
            }
            if (!done)
                lib->multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        lib->multi_remove_handle(multi, curl);
        // libcurl does not copy the recipient list, so it is freed only once the transfer is over.
        lib->slist_free_all(rcpt);

        outcome.sent = rc == CURLE_OK;
        // The error buffer holds the detailed message when libcurl wrote one; otherwise the
        // general text for the code is used.
        if (!outcome.sent)
            outcome.error = QString::fromUtf8(errors[0] ? errors : lib->easy_strerror(rc));
    }
    if (multi)
        lib->multi_cleanup(multi);
    if (curl)
        lib->easy_cleanup(curl);
    if (m_abort)
        return; // abandoned, or the sender is going away: nobody waits for the outcome
    QMetaObject::invokeMethod(
        this, [this, serial, outcome] { Finish(serial, outcome); }, Qt::QueuedConnection);
}

} // namespace fidario

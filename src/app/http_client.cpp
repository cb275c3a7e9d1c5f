#include "app/http_client.h"

#include "app/curl_library.h"

#include <QMetaObject>

#include <cstring>
#include <mutex>

namespace fidario
{

namespace
{

struct BodySink {
    QByteArray* body;
    bool* truncated;
};

// Keeps at most MaxBodyBytes of the reply; past that the transfer is aborted, so a huge reply
// is never held in memory.
size_t WriteBody(char* data, size_t size, size_t count, void* user) noexcept
{
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    try {
        const qsizetype room = HttpClient::MaxBodyBytes - sink->body->size();
        if (static_cast<qsizetype>(n) > room) {
            sink->body->append(data, room);
            *sink->truncated = true;
            return 0;
        }
        sink->body->append(data, static_cast<qsizetype>(n));
        return n;
    } catch (...) {
        return 0;
    }
}

int CheckStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept
{
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

} // namespace

HttpClient::HttpClient() : m_receiver(std::make_unique<QObject>()) {}

HttpClient::~HttpClient()
{
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        dropped.swap(m_queue);
    }
    m_wake.notify_all();
    // A handle was only made with the library open.
    if (m_multi)
        Curl()->multi_wakeup(static_cast<CURLM*>(m_multi));
    if (m_worker.joinable())
        m_worker.join();
    if (m_multi)
        Curl()->multi_cleanup(static_cast<CURLM*>(m_multi));
    // Outcomes posted but not yet delivered go with the receiver.
    m_receiver.reset();
}

void HttpClient::Head(const QString& url, QObject* context, Callback done)
{
    Job job;
    job.head = true;
    job.url = url.toUtf8();
    job.context = context;
    job.done = std::move(done);
    Enqueue(std::move(job));
}

void HttpClient::PostForm(const QString& url, const QString& field, const QString& value,
                          QObject* context, Callback done)
{
    Job job;
    job.url = url.toUtf8();
    job.field = field.toUtf8();
    job.value = value.toUtf8();
    job.context = context;
    job.done = std::move(done);
    Enqueue(std::move(job));
}

void HttpClient::Enqueue(Job job)
{
    if (!m_worker.joinable()) {
        // Started with the first request: a program that never asks pays nothing for it, not
        // even the opening of the library.
        if (const CurlLibrary* lib = Curl())
            m_multi = lib->multi_init();
        m_worker = std::thread([this] { Run(); });
    }
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void HttpClient::Run()
{
    for (;;) {
        try {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_stop)
                    return;
                job = std::move(m_queue.front());
                m_queue.pop_front();
            }
            HttpResult result = Perform(job);
            if (m_stop)
                return;
            QMetaObject::invokeMethod(
                m_receiver.get(),
                [context = job.context, done = std::move(job.done), result = std::move(result)] {
                    if (!context || !done)
                        return;
                    try {
                        done(result);
                    } catch (...) {
                        // The outcome's handler owns its failures; none may reach the loop.
                    }
                },
                Qt::QueuedConnection);
        } catch (...) {
            // Out of memory while queueing: this request's outcome is lost, the next may run.
        }
    }
}

HttpResult HttpClient::Perform(const Job& job)
{
    HttpResult result;
    const CurlLibrary* lib = Curl();
    CURLM* multi = static_cast<CURLM*>(m_multi);
    CURL* easy = lib && multi ? lib->easy_init() : nullptr;
    if (!easy) {
        result.error = QStringLiteral("Não foi possível iniciar o cliente HTTP");
        if (const QString why = CurlProblem(); !why.isEmpty())
            result.error += QStringLiteral(": ") + why;
        return result;
    }

    char errbuf[CURL_ERROR_SIZE] = {};
    BodySink sink{&result.body, &result.truncated};
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;

    lib->easy_setopt(easy, CURLOPT_URL, job.url.constData());
    lib->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, TimeoutMs);
    lib->easy_setopt(easy, CURLOPT_TIMEOUT_MS, TimeoutMs);
    lib->easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
    lib->easy_setopt(easy, CURLOPT_USERAGENT, "Fidario/2.0.3");
    lib->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    lib->easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    lib->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CheckStop);
    lib->easy_setopt(easy, CURLOPT_XFERINFODATA, &m_stop);
    // An abandoned name look-up must not hold up the client's destruction.
    lib->easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    if (job.head) {
        lib->easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        mime = lib->mime_init(easy);
        curl_mimepart* part = lib->mime_addpart(mime);
        lib->mime_name(part, job.field.constData());
        lib->mime_data(part, job.value.constData(), static_cast<size_t>(job.value.size()));
        lib->easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        headers = lib->slist_append(headers, "Content-Encoding: multipart/form-data");
        // No "Expect: 100-continue" round trip: the form is a few bytes.
        headers = lib->slist_append(headers, "Expect:");
        lib->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    }

    // The multi interface lets the destructor wake the wait at once instead of at the next
    // progress call.
    CURLcode code = CURLE_OK;
    bool finished = false;
    lib->multi_add_handle(multi, easy);
    while (!finished) {
        int running = 0;
        if (lib->multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* msg = lib->multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                code = msg->data.result;
                finished = true;
            }
        }
        if (finished)
            break;
        if (m_stop) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        lib->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    long status = 0;
    lib->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    lib->multi_remove_handle(multi, easy);

    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && result.truncated)) {
        result.ok = true;
        result.status = status;
    } else {
        result.error = QString::fromUtf8(errbuf[0] ? errbuf : lib->easy_strerror(code));
    }

    lib->easy_cleanup(easy);
    lib->mime_free(mime);
    lib->slist_free_all(headers);
    return result;
}

} // namespace fidario

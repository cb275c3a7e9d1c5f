#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace fidario
{

// The outcome of one request. `ok` means an HTTP reply arrived (whatever its status); otherwise
// `error` holds libcurl's message (refused, name not resolved, certificate, time-out, bad
// address, ...).
struct HttpResult {
    bool ok = false;
    long status = 0;
    QByteArray body;        // at most HttpClient::MaxBodyBytes
    bool truncated = false; // the reply was longer than the cap and was cut off
    QString error;
};

// A small HTTP client for the publisher's services: requests queue up and run one after the
// other on a worker thread the client owns, so the interface thread never waits on the network.
// Each outcome comes back as a queued call on the thread that created the client, and only while
// the request's context object is alive. Destroying the client aborts the running request,
// drops the queued ones and returns promptly.
class HttpClient
{
public:
    static constexpr long TimeoutMs = 5000;              // connect, and the whole request
    static constexpr qsizetype MaxBodyBytes = 64 * 1024; // longer replies are cut off here

    using Callback = std::function<void(const HttpResult&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // HEAD on `url`; the outcome carries the status.
    void Head(const QString& url, QObject* context, Callback done);
    // POST of a multipart form holding one text field, with the header
    // "Content-Encoding: multipart/form-data"; the outcome carries the status and the body.
    void PostForm(const QString& url, const QString& field, const QString& value, QObject* context,
                  Callback done);

private:
    struct Job {
        bool head = false;
        QByteArray url;
        QByteArray field;
        QByteArray value;
        QPointer<QObject> context;
        Callback done;
    };

    void Enqueue(Job job);
    void Run();
    HttpResult Perform(const Job& job);

    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    void* m_multi = nullptr; // CURLM*, kept out of this header
    // Lives on the creating thread; outcomes are posted to it, so none is delivered after the
    // client is gone.
    std::unique_ptr<QObject> m_receiver;
    std::thread m_worker;
};

} // namespace fidario

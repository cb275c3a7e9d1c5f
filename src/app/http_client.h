#pragma once

#include "core/ports.h"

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

// The HTTP port by libcurl: requests queue up and run one after the other on a worker thread
// the client owns (started with the first request), so the interface thread never waits on the
// network. Each outcome comes back as a queued call on the thread that created the client, and
// only while the request's context object is alive; a failure carries libcurl's message.
// Destroying the client aborts the running request, drops the queued ones and returns promptly.
class HttpClient final : public HttpPort
{
public:
    static constexpr long TimeoutMs = 5000;              // connect, and the whole request
    static constexpr qsizetype MaxBodyBytes = 64 * 1024; // longer replies are cut off here

    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Head(const QString& url, QObject* context, Callback done) override;
    void PostForm(const QString& url, const QString& field, const QString& value, QObject* context,
                  Callback done) override;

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

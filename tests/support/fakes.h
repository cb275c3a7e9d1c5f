#pragma once

#include "core/ports.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <functional>
#include <utility>

namespace fidario::test
{

// Records every notice, message and question; answers questions with `answer`.
class RecordingNotices : public Notices
{
public:
    void Toast(const QString& pMsg, int) override { toasts << pMsg; }
    void MessageBox(const QString& text) override { messages << text; }
    bool Question(const QString& text) override
    {
        questions << text;
        return answer;
    }
    QStringList toasts;
    QStringList messages;
    QStringList questions;
    bool answer = true;
};

// A clock that stands still until a test moves it.
class FakeClock : public Clock
{
public:
    QDateTime Now() const override { return now; }
    QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(10, 30, 0));
};

// Records presented and withdrawn desktop notifications.
class RecordingNotifier : public DesktopNotifier
{
public:
    struct Shown {
        QString name, title, body;
        bool sound;
    };
    void Present(const QString& name, const QString& title, const QString& body,
                 bool sound) override
    {
        shown.push_back({name, title, body, sound});
    }
    void Withdraw(const QString& name) override { withdrawn << name; }
    QList<Shown> shown;
    QStringList withdrawn;
};

// Records every request ("HEAD url", "POST url field=value") and answers it as `answer` says
// (by default a 200 with no body): later, by a queued call, and only while its context lives,
// as the real client does.
class RecordingHttp : public HttpPort
{
public:
    void Head(const QString& url, QObject* context, Callback done) override
    {
        Take(QStringLiteral("HEAD ") + url, context, std::move(done));
    }
    void PostForm(const QString& url, const QString& field, const QString& value, QObject* context,
                  Callback done) override
    {
        Take(QStringLiteral("POST ") + url + QLatin1Char(' ') + field + QLatin1Char('=') + value,
             context, std::move(done));
    }
    QStringList requests;
    std::function<HttpResult(const QString& request)> answer = [](const QString&) {
        HttpResult r;
        r.ok = true;
        r.status = 200;
        return r;
    };

private:
    void Take(const QString& request, QObject* context, Callback done)
    {
        requests << request;
        if (!context)
            return;
        QMetaObject::invokeMethod(
            context, [done = std::move(done), result = answer(request)] { done(result); },
            Qt::QueuedConnection);
    }
};

} // namespace fidario::test

#pragma once

#include "core/ports.h"

#include <QStringList>

#include <functional>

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

} // namespace fidario::test

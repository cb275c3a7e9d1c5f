#pragma once

#include "core/ports.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDBusPendingCallWatcher;

namespace fidario
{

// Desktop notifications through the freedesktop service org.freedesktop.Notifications on the
// session bus. Every call is asynchronous, so a slow or hung service never freezes the window.
// A notice with the name of an earlier one replaces it; a notice is withdrawn by its name.
// When no service answers (no bus, nobody owns the service, the call fails or times out) the
// notice goes to the fallback instead, so the user always sees it.
class DbusNotifier : public QObject, public DesktopNotifier
{
    Q_OBJECT
public:
    // Shows a notice in the window when the desktop cannot.
    using Fallback = std::function<void(const QString& title, const QString& body)>;

    struct Options {
        QString service = QStringLiteral("org.freedesktop.Notifications");
        // Where the ids of shown notifications are kept, so that the next run can still
        // withdraw them (the reminder left at shutdown). Empty: kept in memory only.
        QString stateFile;
        int callTimeoutMs = 3000;
    };

    // The session bus, with the ids kept in DefaultStateFile().
    explicit DbusNotifier(Fallback fallback, QObject* parent = nullptr);
    DbusNotifier(const QDBusConnection& bus, Fallback fallback, Options options,
                 QObject* parent = nullptr);
    // Waits (within the call time-out) for calls still on their way, so that a notice
    // presented while the program closes reaches the desktop and its id is kept.
    ~DbusNotifier() override;

    // A file in the user's runtime folder, which lives as long as the login session.
    static QString DefaultStateFile();

    void Present(const QString& name, const QString& title, const QString& body,
                 bool sound) override;
    void Withdraw(const QString& name) override;

    // The service's id of the notification shown under `name`; 0 when none is known.
    uint NotificationId(const QString& name) const;
    bool HasPendingCalls() const { return !m_calls.isEmpty(); }

Q_SIGNALS:
    // The service has shown the notice `name` under `id`.
    void Presented(const QString& name, uint id);
    // The notice went to the fallback.
    void FellBack(const QString& name);

private:
    struct Notice {
        QString title, body;
        bool sound = false;
    };
    // What is known about one name: the shown notification and what waits for a reply.
    struct Slot {
        uint id = 0;
        QString owner; // unique bus name of the service that gave the id
        bool inFlight = false;
        bool withdrawQueued = false;
        std::optional<Notice> presentQueued;
    };
    struct Call {
        QDBusPendingCallWatcher* watcher;
        bool notify;
        QString name;
        Notice notice;
        uint replaces;
    };

    QString ServiceOwner() const;
    void SendNotify(const QString& name, const Notice& notice, const QString& owner);
    void SendClose(const QString& name, Slot& slot);
    void Finished(QDBusPendingCallWatcher* watcher);
    void Handle(const Call& call);
    void RunQueued(const QString& name);
    void ShowFallback(const QString& name, const Notice& notice);
    void Forget(const QString& name);
    void Load();
    void Save() const;

    QDBusConnection m_bus;
    Fallback m_fallback;
    Options m_options;
    QHash<QString, Slot> m_slots;
    QList<Call> m_calls;
    bool m_closing = false;
};

// Whether the environment names a session bus. When it names none, asking Qt for the session
// bus would make D-Bus start a daemon of its own (autolaunch) that outlives the program; so an
// address where no bus is gets named instead, and nothing starts. Call it before the
// QApplication exists; without a bus the notices go straight into the window.
bool SessionBusNamed();

} // namespace fidario

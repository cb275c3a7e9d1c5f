/*
 * Shows, replaces and withdraws desktop notifications over the session bus, one per name. Each
 * name has a slot with the notification's id, the bus owner that issued it, whether a Notify call
 * is under way, and what is queued behind that call. Present and Withdraw act at once or queue; a
 * reply arrives through the event loop in Finished, goes to Handle, and RunQueued then carries out
 * what waited. When the service is absent or a call fails, the notice goes to the fallback
 * function. Ids are kept in a state file, so a later run can still replace or withdraw them.
 */
#include "app/dbus_notifier.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariantMap>

#include <limits>

namespace fidario
{

namespace
{

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("Fidario");

} // namespace

DbusNotifier::DbusNotifier(Fallback fallback, QObject* parent)
    : DbusNotifier(QDBusConnection::sessionBus(), std::move(fallback),
                   Options{.stateFile = DefaultStateFile()}, parent)
{
}

// The bus, service name, time-out and state file all come from the caller here. Loading the saved
// ids at once lets the first Present or Withdraw reach a notice of an earlier run.
DbusNotifier::DbusNotifier(const QDBusConnection& bus, Fallback fallback, Options options,
                           QObject* parent)
    : QObject(parent), m_bus(bus), m_fallback(std::move(fallback)), m_options(std::move(options))
{
    Load();
}

DbusNotifier::~DbusNotifier()
{
    // No event loop may run any more: wait for each reply in turn. Each wait ends at the
    // latest with the call's time-out; a reply may send what was queued behind it.
    m_closing = true;
    // Each call is taken out of the list before Handle runs, because Handle may append a retry or
    // a queued call, which this loop then waits for as well. The watcher is disconnected so that
    // Finished does not act on a call dealt with here.
    while (!m_calls.isEmpty()) {
        const Call call = m_calls.takeFirst();
        call.watcher->waitForFinished();
        call.watcher->disconnect(this);
        Handle(call);
        delete call.watcher;
    }
}

QString DbusNotifier::DefaultStateFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/fidario-notifications.json");
}

// 0 means that no id is known: the name is unused, or its first Notify has not been answered yet.
uint DbusNotifier::NotificationId(const QString& name) const
{
    const auto it = m_slots.constFind(name);
    return it == m_slots.constEnd() ? 0 : it->id;
}

// The owner is the unique bus name of the connection behind the service, which changes when the
// service restarts. Ids are therefore valid only together with the owner that issued them. An
// empty result means that nobody owns the service or that it could not be asked.
QString DbusNotifier::ServiceOwner() const
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return {};
    const QDBusReply<QString> owner = m_bus.interface()->serviceOwner(m_options.service);
    return owner.isValid() ? owner.value() : QString();
}

void DbusNotifier::Present(const QString& name, const QString& title, const QString& body,
                           bool sound)
{
    const Notice notice{title, body, sound};
    // Asking the bus never starts a service, and answers in a few milliseconds.
    bool registered = false;
    if (m_bus.isConnected() && m_bus.interface()) {
        const QDBusReply<bool> reply = m_bus.interface()->isServiceRegistered(m_options.service);
        registered = reply.isValid() && reply.value();
    }
    if (!registered) {
        ShowFallback(name, notice);
        return;
    }
    // The slot is created only once the service is known to be there, so a notice that goes
    // straight to the fallback adds none.
    Slot& slot = m_slots[name];
    if (slot.inFlight) {
        // The earlier notice's id is not known yet; this one replaces it once it is.
        slot.presentQueued = notice;
        return;
    }
    // The owner matters only for checking an id that could be replaced; without one the extra
    // question to the bus is spared.
    SendNotify(name, notice, slot.id != 0 ? ServiceOwner() : QString());
}

void DbusNotifier::Withdraw(const QString& name)
{
    const auto it = m_slots.find(name);
    if (it == m_slots.end())
        return;
    // The queued notice is older than this withdrawal, so it is dropped. A Present that comes
    // afterwards is queued again: with A under way, then Withdraw, then Present B, A is closed
    // once its id arrives and B is sent after it.
    if (it->inFlight) {
        it->presentQueued.reset();
        it->withdrawQueued = true;
        return;
    }
    // An id from a service that has since gone away belongs to nobody, or to someone else.
    if (it->id != 0 && ServiceOwner() == it->owner)
        SendClose(name, *it);
    Forget(name);
}

void DbusNotifier::SendNotify(const QString& name, const Notice& notice, const QString& owner)
{
    Slot& slot = m_slots[name];
    // With id 12 and the same owner, the new notice takes the place of 12. After a service restart
    // the owners differ and 0 asks for a new notice, since 12 could now belong to another program.
    const uint replaces = slot.id != 0 && slot.owner == owner ? slot.id : 0u;
    QVariantMap hints;
    if (!notice.sound)
        hints.insert(QStringLiteral("suppress-sound"), true);
    QDBusMessage message = QDBusMessage::createMethodCall(m_options.service, kPath, kInterface,
                                                          QStringLiteral("Notify"));
    // Order and types form the D-Bus signature of Notify, so `replaces` must stay a uint and the
    // time-out an int. The icon and the action list are empty, and -1 leaves the display time to
    // the service.
    message << kAppName << replaces << QString() << notice.title << notice.body << QStringList()
            << hints << int(-1);
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(message, m_options.callTimeoutMs), this);
    slot.inFlight = true;
    m_calls.append(Call{watcher, true, name, notice, replaces});
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DbusNotifier::Finished);
}

// Gives up the id without waiting for the reply: the slot is cleared and saved at once, so the
// same id is not closed or replaced a second time. The id must go into the message before it is
// cleared.
void DbusNotifier::SendClose(const QString& name, Slot& slot)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_options.service, kPath, kInterface,
                                                          QStringLiteral("CloseNotification"));
    message << slot.id;
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(message, m_options.callTimeoutMs), this);
    m_calls.append(Call{watcher, false, name, {}, slot.id});
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DbusNotifier::Finished);
    slot.id = 0;
    slot.owner.clear();
    Save();
}

void DbusNotifier::Finished(QDBusPendingCallWatcher* watcher)
{
    for (qsizetype i = 0; i < m_calls.size(); ++i) {
        if (m_calls[i].watcher == watcher) {
            // Copied and removed before Handle runs, since Handle can append to m_calls.
            const Call call = m_calls.takeAt(i);
            Handle(call);
            break;
        }
    }
    // Deleted later because this runs inside the watcher's own signal.
    watcher->deleteLater();
}

// Takes the result of a Notify call: on success the slot gets its id and owner, on failure it
// loses them, and the notice is retried, dropped or handed to the fallback. Whatever was queued
// runs last, except after a retry, when it waits for the second reply.
void DbusNotifier::Handle(const Call& call)
{
    if (!call.notify)
        return; // a withdrawal that failed leaves nothing to do
    Slot& slot = m_slots[call.name];
    slot.inFlight = false;
    const QDBusMessage reply = call.watcher->reply();
    const QVariantList args = reply.arguments();
    if (reply.type() == QDBusMessage::ReplyMessage && args.size() == 1 &&
        args.first().canConvert<uint>()) {
        slot.id = args.first().toUInt();
        slot.owner = reply.service();
        Save();
        Q_EMIT Presented(call.name, slot.id);
    } else {
        slot.id = 0;
        slot.owner.clear();
        Save();
        const QDBusError::ErrorType error = QDBusError(reply).type();
        // After a time-out the service may still act on the first call, so only a real error
        // answer leads to a retry.
        const bool answered = error != QDBusError::NoReply && error != QDBusError::Timeout;
        if (slot.withdrawQueued) {
            // Withdrawn before it could be shown: nothing to show in its place.
        } else if (call.replaces != 0 && answered) {
            // The notice it should replace may be gone; try once more as a new notice.
            SendNotify(call.name, call.notice, QString());
            return;
        } else {
            ShowFallback(call.name, call.notice);
        }
    }
    RunQueued(call.name);
}

// The withdrawal runs before the queued notice. In the other order the new notice would replace
// the old one and then be closed itself.
void DbusNotifier::RunQueued(const QString& name)
{
    const auto it = m_slots.find(name);
    if (it == m_slots.end() || it->inFlight)
        return;
    if (it->withdrawQueued) {
        it->withdrawQueued = false;
        if (it->id != 0)
            SendClose(name, *it);
    }
    if (it->presentQueued) {
        // Copied first, because the reset destroys the queued notice that Present still needs.
        const Notice next = *it->presentQueued;
        it->presentQueued.reset();
        Present(name, next.title, next.body, next.sound);
        return;
    }
    if (it->id == 0)
        m_slots.erase(it);
}

void DbusNotifier::ShowFallback(const QString& name, const Notice& notice)
{
    if (m_closing)
        return; // the window that would show it is going away
    // The signal goes out even when no fallback function was given.
    Q_EMIT FellBack(name);
    if (!m_fallback)
        return;
    try {
        m_fallback(notice.title, notice.body);
    } catch (...) {
        // Nowhere left to show it.
    }
}

// A slot with a call under way stays, because the reply still needs its queue. The file is
// rewritten only if an id was dropped; after SendClose the slot has none left and is saved
// already.
void DbusNotifier::Forget(const QString& name)
{
    const auto it = m_slots.find(name);
    if (it == m_slots.end() || it->inFlight)
        return;
    const bool hadId = it->id != 0;
    m_slots.erase(it);
    if (hadId)
        Save();
}

void DbusNotifier::Load()
{
    if (m_options.stateFile.isEmpty())
        return;
    QFile file(m_options.stateFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    // A missing or broken file gives an empty object and so no slots. Entries need an owner and an
    // id from 1 to the largest uint, because 0 stands for no notice and a larger number would be
    // cut by the cast.
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const qint64 id = entry.value(QStringLiteral("id")).toInteger();
        const QString owner = entry.value(QStringLiteral("owner")).toString();
        if (id > 0 && id <= std::numeric_limits<uint>::max() && !owner.isEmpty())
            m_slots.insert(it.key(), Slot{static_cast<uint>(id), owner, false, false, {}});
    }
}

// Rewrites the whole file from the slots that have an id; queued and unanswered notices are not
// kept. QSaveFile replaces the old file only at commit, so an interrupted write leaves the earlier
// contents.
void DbusNotifier::Save() const
{
    if (m_options.stateFile.isEmpty())
        return;
    QJsonObject saved;
    for (auto it = m_slots.constBegin(); it != m_slots.constEnd(); ++it) {
        if (it->id != 0)
            saved.insert(it.key(), QJsonObject{{QStringLiteral("id"), qint64(it->id)},
                                               {QStringLiteral("owner"), it->owner}});
    }
    QDir().mkpath(QFileInfo(m_options.stateFile).absolutePath());
    QSaveFile file(m_options.stateFile);
    if (!file.open(QIODevice::WriteOnly))
        return; // the ids only help withdraw notices of an earlier run
    file.write(QJsonDocument(saved).toJson(QJsonDocument::Compact));
    file.commit();
}

// Must run before the first use of the session bus, because the address is read when connecting.
// Without one the D-Bus library may try to start a bus itself; the path set here does not exist,
// so connecting fails and notices go to the fallback. The variable is filled in then, so a later
// call returns true.
bool SessionBusNamed()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/fidario-no-session-bus");
    return false;
}

} // namespace fidario

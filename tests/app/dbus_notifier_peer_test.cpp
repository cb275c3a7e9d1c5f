// Runs on a private session bus with a real notification daemon (tests/app/notify/
// run_with_bus.sh), which records every call to the service in the file named by
// FIDARIO_NOTIFY_LOG. A second, in-process service plays a broken, slow or hung daemon.

#include "app/dbus_notifier.h"
#include "online/notifications.h"
#include "support/fakes.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace fidario
{
namespace
{

using fidario::test::WaitFor;

// One method call as dbus-monitor wrote it: the member and its top-level arguments
// ("string \"Aviso\"", "uint32 3", ...).
struct MonitoredCall {
    // The bus name the call was sent to, which separates the daemon's calls from others in the
    // log.
    QString destination;
    QString member;
    QStringList args;
};

// Reads the whole log anew on each call, because the monitor keeps writing to it while the tests
// run. A file that is not there yet gives an empty list, so a WaitFor around it simply tries
// again.
QList<MonitoredCall> MonitoredCalls()
{
    QFile file(qEnvironmentVariable("FIDARIO_NOTIFY_LOG"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<MonitoredCall> calls;
    bool inCall = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // A line without indentation starts a new message. Replies and signals switch inCall off,
        // so their arguments are not added to the call before them.
        if (!line.startsWith(QLatin1Char(' '))) {
            inCall = line.startsWith(QStringLiteral("method call "));
            if (inCall)
                calls.append({line.section(QStringLiteral("destination="), 1).section(' ', 0, 0),
                              line.section(QStringLiteral("member="), 1).trimmed(),
                              {}});
        } else if (inCall && line.size() > 3 && line.startsWith(QStringLiteral("   ")) &&
                   line[3] != QLatin1Char(' ') && line[3] != QLatin1Char(']') &&
                   line[3] != QLatin1Char(')')) {
            // Top-level arguments are indented by exactly three blanks. Contents of an array have
            // more and its closing bracket is skipped, so an array counts once, by its opening
            // line. That keeps positions equal to the arguments of Notify: 0 application, 1
            // replaced id, 3 title, 4 body.
            calls.last().args << line.trimmed();
        }
    }
    return calls;
}

// The calls to the daemon's `member` whose argument `index` is `arg`.
QList<MonitoredCall> CallsWith(const QString& member, int index, const QString& arg)
{
    // A call whose arguments are not all written yet gives an empty text for the missing position,
    // so it does not match and is found on a later try.
    QList<MonitoredCall> found;
    for (const MonitoredCall& call : MonitoredCalls()) {
        if (call.destination == QLatin1String("org.freedesktop.Notifications") &&
            call.member == member && call.args.value(index) == arg)
            found << call;
    }
    return found;
}

// Writes a value as the monitor does. Quotes or line breaks inside it are not handled, so the
// tests use plain texts.
QString Str(const QString& s)
{
    return QStringLiteral("string \"%1\"").arg(s);
}

QString U32(uint id)
{
    return QStringLiteral("uint32 %1").arg(id);
}

// Each test gets its own directory and state file, so no ids come over from another test.
// Notifiers made within one test share the file, and that is how the tests play one run of the
// program after another.
class WithDaemon : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("FIDARIO_NOTIFY_LOG"))
            GTEST_SKIP() << "needs tests/app/notify/run_with_bus.sh";
        ASSERT_TRUE(dir.isValid());
        options.stateFile = dir.filePath(QStringLiteral("ids.json"));
    }
    // The function keeps a pointer to the fixture, which outlives the notifiers created in the
    // test bodies. What falls back is recorded as "title|body".
    DbusNotifier::Fallback Fallback()
    {
        return
            [this](const QString& title, const QString& body) { fellBack << title + '|' + body; };
    }
    QTemporaryDir dir;
    DbusNotifier::Options options;
    QStringList fellBack;
};

TEST_F(WithDaemon, ANoticeReachesTheDaemonIsReplacedByNameAndWithdrawn)
{
    DbusNotifier notifier(QDBusConnection::sessionBus(), Fallback(), options);
    const QString body = QStringLiteral("Favorito incluído: 2336");
    Notifica_Windows(notifier, body, false);
    // Present does not wait for the daemon, so the id stays 0 until the reply has been handled by
    // the event loop.
    ASSERT_TRUE(WaitFor([&] { return notifier.NotificationId(kNomeAviso) != 0; }));
    const uint id = notifier.NotificationId(kNomeAviso);

    // The reply reaching the notifier does not mean the monitor has written the call down, so the
    // log is waited for separately.
    ASSERT_TRUE(WaitFor([&] { return !CallsWith("Notify", 4, Str(body)).isEmpty(); }));
    const MonitoredCall notify = CallsWith("Notify", 4, Str(body)).first();
    EXPECT_EQ(notify.args.value(0), Str("Fidario"));
    // A replaced id of 0 asks the daemon for a new notification.
    EXPECT_EQ(notify.args.value(1), U32(0));
    EXPECT_EQ(notify.args.value(3), Str("Aviso"));

    // The same name replaces the earlier notice by its id.
    const QString second = QStringLiteral("Favorito excluído: 2336");
    Notifica_Windows(notifier, second, false);
    ASSERT_TRUE(WaitFor([&] { return !CallsWith("Notify", 4, Str(second)).isEmpty(); }));
    EXPECT_EQ(CallsWith("Notify", 4, Str(second)).first().args.value(1), U32(id));
    // Withdraw needs the id from this second reply, so nothing may still be on its way.
    ASSERT_TRUE(WaitFor([&] { return !notifier.HasPendingCalls(); }));

    // Kept before the withdrawal, which forgets the id at once, while the close request must still
    // carry it.
    const uint shown = notifier.NotificationId(kNomeAviso);
    notifier.Withdraw(kNomeAviso);
    EXPECT_EQ(notifier.NotificationId(kNomeAviso), 0u);
    EXPECT_TRUE(WaitFor([&] { return !CallsWith("CloseNotification", 0, U32(shown)).isEmpty(); }));
    EXPECT_TRUE(fellBack.isEmpty());
}

TEST_F(WithDaemon, TheShutdownReminderCanBeWithdrawnByTheNextRun)
{
    uint id = 0;
    {
        // Presented while the program closes: no event loop runs after it.
        DbusNotifier closing(QDBusConnection::sessionBus(), Fallback(), options);
        // The id is caught by the signal because the notifier no longer exists after the block. No
        // event loop runs in the block, so the reply has to be waited for within the notifier, at
        // the latest when it is destroyed.
        QObject::connect(&closing, &DbusNotifier::Presented,
                         [&](const QString&, uint given) { id = given; });
        test::RecordingNotices notices;
        NotificaLeiturasMarcadas(closing, notices);
    }
    ASSERT_NE(id, 0u);
    const QString body = Str("Continuar leitura: Existem leituras marcadas!");
    ASSERT_TRUE(WaitFor([&] { return !CallsWith("Notify", 4, body).isEmpty(); }));
    EXPECT_EQ(CallsWith("Notify", 4, body).first().args.value(3), Str("Aviso - Marcador de Texto"));

    DbusNotifier next(QDBusConnection::sessionBus(), Fallback(), options);
    // This notifier has presented nothing itself: the id can have come from the shared state file
    // alone.
    EXPECT_EQ(next.NotificationId(kNomeLeiturasMarcadas), id);
    next.Withdraw(kNomeLeiturasMarcadas);
    EXPECT_TRUE(WaitFor([&] { return !CallsWith("CloseNotification", 0, U32(id)).isEmpty(); }));

    // Once withdrawn, a third run has nothing left to withdraw.
    DbusNotifier third(QDBusConnection::sessionBus(), Fallback(), options);
    // Withdrawing must remove the id from the file too, or each later run would try to close it
    // again.
    EXPECT_EQ(third.NotificationId(kNomeLeiturasMarcadas), 0u);
}

// A notification service in this process, on its own connection, that answers as told.
class FakeService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Answer gives out ids; Fail refuses each notice; FailReplacing refuses those that name an
    // earlier id; Hold sends no reply until Release is called.
    enum class Mode { Answer, Fail, FailReplacing, Hold };
    static constexpr const char* kName = "org.fidario.FakeNotifications";

    FakeService() { Start(); }
    ~FakeService() override { Stop(); }

    // Gives up the service and takes it again on a new connection, as a restarted daemon.
    void Restart()
    {
        // A new connection gets a new unique name on the bus, so the service visibly changes its
        // owner. The longer connection name makes Qt open a fresh connection and not hand back the
        // old one.
        Stop();
        connection += QLatin1Char('+');
        Start();
    }

    // Answers the held calls, giving ids from `id` on.
    void Release(uint id)
    {
        // The calls are answered in the order they came, each with the next id: with 9 and two
        // held calls, 9 and 10.
        for (const QDBusMessage& call : std::as_const(held))
            bus.send(call.createReply(QVariant::fromValue(id++)));
        held.clear();
    }

    QString connection = QStringLiteral("fidario-fake-service");
    QDBusConnection bus{QString()};
    bool registered = false;
    Mode mode = Mode::Answer;
    QList<uint> notifyReplaces; // replaces_id of each Notify received
    QList<uint> closed;
    QList<QDBusMessage> held;
    // The first answered notice gets 40 and the next 41. Refused and held calls do not use up an
    // id.
    uint nextId = 40;

public Q_SLOTS:
    // Qt finds the slot by its name and parameter types, which have to agree with the Notify call
    // of the notification interface even where the values are not used.
    uint Notify(const QString&, uint replaces, const QString&, const QString&, const QString&,
                const QStringList&, const QVariantMap&, int)
    {
        // Recorded before the mode is looked at, so refused and held calls are counted as well.
        notifyReplaces << replaces;
        if (mode == Mode::Fail || (mode == Mode::FailReplacing && replaces != 0)) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("no such notification"));
            // The value is not sent: the error reply above has already taken the place of the
            // normal one.
            return 0;
        }
        if (mode == Mode::Hold) {
            // Stops Qt from sending the returned 0 as the answer. The message is copied at once,
            // since it is available just while the call is being handled.
            setDelayedReply(true);
            held << message();
            return 0;
        }
        return nextId++;
    }
    void CloseNotification(uint id) { closed << id; }

private:
    void Start()
    {
        bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection);
        // The object comes before the name, so whoever finds the service under its name also finds
        // the object. If the first step fails, the name is not taken and registered stays false.
        registered = bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                        QDBusConnection::ExportAllSlots) &&
                     bus.registerService(QString::fromLatin1(kName));
    }
    void Stop()
    {
        // The reverse of Start: the name goes first, so that callers stop arriving before the
        // object is gone.
        bus.unregisterService(QString::fromLatin1(kName));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(connection);
    }
};

class WithFakeService : public WithDaemon
{
protected:
    void SetUp() override
    {
        WithDaemon::SetUp();
        // A skip in the base class ends that function alone, so it has to be asked for here.
        // Otherwise the service would be started without the private bus.
        if (IsSkipped())
            return;
        service.emplace();
        ASSERT_TRUE(service->registered);
        options.service = QString::fromLatin1(FakeService::kName);
        // Short enough to make the tests of a hung service quick, and the figure their time limits
        // are based on.
        options.callTimeoutMs = 400;
    }
    std::optional<FakeService> service; // on the test's bus only
};

TEST_F(WithFakeService, ANoticeTheServiceRefusesShowsInTheWindow)
{
    service->mode = FakeService::Mode::Fail;
    DbusNotifier notifier(QDBusConnection::sessionBus(), Fallback(), options);
    notifier.Present(QStringLiteral("n"), QStringLiteral("Aviso"), QStringLiteral("recusado"),
                     false);
    // No event loop has run since Present, so the refusal cannot have been handled yet.
    EXPECT_TRUE(fellBack.isEmpty()); // only once the refusal arrives
    ASSERT_TRUE(WaitFor([&] { return !fellBack.isEmpty(); }));
    EXPECT_EQ(fellBack, QStringList{QStringLiteral("Aviso|recusado")});
}

TEST_F(WithFakeService, AHungServiceFallsBackAfterTheTimeOut)
{
    service->mode = FakeService::Mode::Hold;
    DbusNotifier notifier(QDBusConnection::sessionBus(), Fallback(), options);
    QElapsedTimer clock;
    clock.start();
    notifier.Present(QStringLiteral("n"), QStringLiteral("Aviso"), QStringLiteral("lento"), false);
    // The caller does not wait for the service: the call is still on its way.
    EXPECT_TRUE(notifier.HasPendingCalls());
    EXPECT_TRUE(fellBack.isEmpty());
    ASSERT_TRUE(WaitFor([&] { return !fellBack.isEmpty(); }, 5000));
    // 50 ms less than the time-out, as timers may fire slightly early.
    EXPECT_GE(clock.elapsed(), 350); // not before the call's time-out of 400 ms
    EXPECT_EQ(fellBack, QStringList{QStringLiteral("Aviso|lento")});
}

TEST_F(WithFakeService, ClosingWithAHungServiceEndsWithinTheTimeOut)
{
    service->mode = FakeService::Mode::Hold;
    QElapsedTimer clock;
    {
        DbusNotifier notifier(QDBusConnection::sessionBus(), Fallback(), options);
        notifier.Present(kNomeLeiturasMarcadas, QStringLiteral("Aviso"), QStringLiteral("x"),
                         false);
        // The service must already hold the call, so that what is measured is the wait for its
        // answer and not the delivery.
        ASSERT_TRUE(WaitFor([&] { return !service->held.isEmpty(); }));
        // Started as the last step of the block, so the clock covers little more than the
        // notifier's destruction.
        clock.start();
    }
    // Within the call's own time-out (400 ms), far from the bus's default of 25 s.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(fellBack.isEmpty()); // the window is going away: nothing shown there
}

TEST_F(WithFakeService, AWithdrawBeforeTheReplyWaitsForTheId)
{
    service->mode = FakeService::Mode::Hold;
    DbusNotifier notifier(QDBusConnection::sessionBus(), Fallback(), options);
    const QString name = NomeLembreteLeitura(QString(), QStringLiteral("123"));
    notifier.Present(name, QStringLiteral("t"), QStringLiteral("a"), false);
    ASSERT_TRUE(WaitFor([&] { return service->held.size() == 1; }));
    // The id is not known yet, so there is nothing to close by. The wish has to be remembered
    // until Release delivers 77, and then one close for 77 goes out.
    notifier.Withdraw(name);
    service->Release(77);
    ASSERT_TRUE(WaitFor([&] { return !service->closed.isEmpty(); }));
    EXPECT_EQ(service->closed, QList<uint>{77});
    // An id that arrives for a withdrawn notice is used for the closing and not kept.
    EXPECT_EQ(notifier.NotificationId(name), 0u);
    EXPECT_TRUE(fellBack.isEmpty());
}

TEST_F(WithFakeService, NoticesInARowReplaceOneAnother)
{
    service->mode = FakeService::Mode::Hold;
    DbusNotifier notifier(QDBusConnection::sessionBus(), Fallback(), options);
    notifier.Present(kNomeAviso, QStringLiteral("Aviso"), QStringLiteral("1"), false);
    notifier.Present(kNomeAviso, QStringLiteral("Aviso"), QStringLiteral("2"), false);
    notifier.Present(kNomeAviso, QStringLiteral("Aviso"), QStringLiteral("3"), false);
    // One call has reached the service although three notices were given: the others wait for the
    // first reply, since its id is needed to replace it.
    ASSERT_TRUE(WaitFor([&] { return service->held.size() == 1; }));
    // Set before the release, because the reply makes the notifier send the waiting notice, which
    // would otherwise be held in turn.
    service->mode = FakeService::Mode::Answer;
    service->Release(9);
    // The notice in between never shows; the last one replaces the first.
    ASSERT_TRUE(WaitFor([&] { return !notifier.HasPendingCalls(); }));
    // Two calls for three notices: "1" as a new one, then "3" in place of id 9. The text "2" was
    // overtaken while it waited.
    EXPECT_EQ(service->notifyReplaces, (QList<uint>{0, 9}));
    EXPECT_TRUE(fellBack.isEmpty());
}

TEST_F(WithFakeService, AnIdTheServiceNoLongerKnowsIsNotReplaced)
{
    DbusNotifier notifier(QDBusConnection::sessionBus(), Fallback(), options);
    notifier.Present(kNomeAviso, QStringLiteral("Aviso"), QStringLiteral("1"), false);
    ASSERT_TRUE(WaitFor([&] { return !notifier.HasPendingCalls(); }));
    service->mode = FakeService::Mode::FailReplacing;
    notifier.Present(kNomeAviso, QStringLiteral("Aviso"), QStringLiteral("2"), false);
    ASSERT_TRUE(WaitFor([&] { return !notifier.HasPendingCalls(); }));
    // The first notice gets 40. The second tries to replace 40, is refused, and is sent again as a
    // new one with 0. The refusal used no id, so the new one is 41.
    EXPECT_EQ(service->notifyReplaces, (QList<uint>{0, 40, 0}));
    EXPECT_EQ(notifier.NotificationId(kNomeAviso), 41u);
    // The refusal was made good by the second try, so the reader must not see the notice in the
    // window too.
    EXPECT_TRUE(fellBack.isEmpty());
}

TEST_F(WithFakeService, IdsOfAServiceThatWentAwayAreNotUsed)
{
    {
        DbusNotifier first(QDBusConnection::sessionBus(), Fallback(), options);
        first.Present(kNomeLeiturasMarcadas, QStringLiteral("t"), QStringLiteral("b"), false);
        ASSERT_TRUE(WaitFor([&] { return !first.HasPendingCalls(); }));
    }
    // The service restarts under another owner: the old id means nothing to it.
    service->Restart();
    ASSERT_TRUE(service->registered);
    DbusNotifier next(QDBusConnection::sessionBus(), Fallback(), options);
    // The id is still read from the file; what must not happen is that it is sent to the new
    // owner.
    ASSERT_NE(next.NotificationId(kNomeLeiturasMarcadas), 0u);
    next.Withdraw(kNomeLeiturasMarcadas);
    // A notice answered after the withdrawal shows that no close went out before it.
    next.Present(kNomeAviso, QStringLiteral("Aviso"), QStringLiteral("depois"), false);
    ASSERT_TRUE(WaitFor([&] { return !next.HasPendingCalls(); }));
    // Messages from one connection arrive in the order sent, so a close would have been recorded
    // before the notice that has just been answered.
    EXPECT_TRUE(service->closed.isEmpty());
    EXPECT_EQ(service->notifyReplaces, (QList<uint>{0, 0}));
}

TEST_F(WithFakeService, NobodyOwningTheServiceShowsTheNoticeInTheWindowAtOnce)
{
    options.service = QStringLiteral("org.fidario.Nobody");
    DbusNotifier notifier(QDBusConnection::sessionBus(), Fallback(), options);
    notifier.Present(kNomeAviso, QStringLiteral("Aviso"), QStringLiteral("sem serviço"), false);
    // Checked without waiting: with no owner for the name, Present itself has to call the fallback
    // before it returns.
    EXPECT_EQ(fellBack, QStringList{QStringLiteral("Aviso|sem serviço")});
    EXPECT_FALSE(notifier.HasPendingCalls());
}

} // namespace
} // namespace fidario

int main(int argc, char** argv)
{
    // Qt's bus connections and the event loop behind WaitFor need an application object, and it
    // must exist before the first test runs, so the program has its own main.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "dbus_notifier_peer_test.moc"

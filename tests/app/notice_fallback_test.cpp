#include "app/dbus_notifier.h"
#include "support/wait.h"
#include "online/notice_overlay.h"
#include "online/notifications.h"
#include "support/fakes.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QGraphicsOpacityEffect>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace fidario
{
namespace
{

using fidario::test::WaitFor;

void Pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A connection to a bus that does not exist, as on a desktop without a session bus.
QDBusConnection NoBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/fidario-bus"),
                                         QStringLiteral("fidario-no-bus"));
}

class NoticeFallback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.setGeometry(100, 80, 900, 700);
        host.show();
        overlay = new NoticeOverlay(&host);
    }
    QWidget host;
    NoticeOverlay* overlay = nullptr;
};

TEST_F(NoticeFallback, WithoutABusTheNoticeShowsInTheWindow)
{
    ASSERT_FALSE(NoBus().isConnected());
    DbusNotifier notifier(NoBus(), overlay->Fallback(), {});
    int fellBack = 0;
    QObject::connect(&notifier, &DbusNotifier::FellBack, [&] { ++fellBack; });

    Notifica_Windows(notifier, QStringLiteral("Favorito incluído!"), false);
    EXPECT_EQ(fellBack, 1);
    EXPECT_FALSE(notifier.HasPendingCalls());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->text(), QStringLiteral("Favorito incluído!"));

    // Bottom centre of the window, inside it.
    const QRect area(host.mapToGlobal(QPoint(0, 0)), host.size());
    const QRect box = overlay->geometry();
    EXPECT_TRUE(area.contains(box)) << box.x() << "," << box.y();
    EXPECT_NEAR(box.center().x(), area.center().x(), 2);
    EXPECT_GT(box.top(), area.center().y());

    // A reading reminder shows its body as well; a second notice replaces the first.
    test::RecordingNotices notices;
    Notifica(notifier, notices, kModuloMarcador, QStringLiteral("123"), QStringLiteral("123"),
             QStringLiteral(" (sem assunto)"), false);
    EXPECT_EQ(overlay->text(), QStringLiteral("Continuar leitura: Número 123 (sem assunto)"));
    EXPECT_TRUE(notices.toasts.isEmpty());
    EXPECT_EQ(fellBack, 2);

    // Withdrawing what was never shown on the desktop is harmless.
    notifier.Withdraw(kNomeAviso);
    EXPECT_FALSE(notifier.HasPendingCalls());
}

TEST_F(NoticeFallback, TheSessionBusMissingLeadsToTheWindowToo)
{
    // The program's own constructor, on a desktop whose session bus cannot be reached.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/fidario-session-bus");
    ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());

    DbusNotifier notifier(overlay->Fallback());
    Notifica_Windows(notifier, QStringLiteral("Marcador excluído"), false);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->text(), QStringLiteral("Marcador excluído"));
}

TEST_F(NoticeFallback, ANoticeGoesAwayAfterItsTimeAndANewOneRestartsIt)
{
    overlay->SetDisplayTime(600);
    overlay->ShowNotice(QStringLiteral("primeiro"));
    Pump(400);
    overlay->ShowNotice(QStringLiteral("segundo"));
    // Past the first notice's time the second one is still fully shown.
    const auto opacity = [&] {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(overlay->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    const auto fading = [&] { return !overlay->isVisible() || opacity() < 1.0; };
    EXPECT_FALSE(WaitFor(fading, 300));
    EXPECT_EQ(overlay->text(), QStringLiteral("segundo"));
    EXPECT_TRUE(WaitFor([&] { return !overlay->isVisible(); }, 3000));
    EXPECT_EQ(opacity(), 1.0); // ready for the next notice
}

TEST_F(NoticeFallback, ShowsOverTheModalScreenOnTop)
{
    QDialog screen(&host);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.setGeometry(400, 300, 500, 400);
    screen.show();
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));

    overlay->ShowNotice(QStringLiteral("Marcador incluído"));
    const QRect area(screen.mapToGlobal(QPoint(0, 0)), screen.size());
    EXPECT_TRUE(area.contains(overlay->geometry()));
    EXPECT_NEAR(overlay->geometry().center().x(), area.center().x(), 2);
}

TEST_F(NoticeFallback, AFallbackOutlivingTheOverlayDoesNothing)
{
    auto fallback = overlay->Fallback();
    delete overlay;
    overlay = nullptr;
    EXPECT_NO_FATAL_FAILURE(fallback(QStringLiteral("Aviso"), QStringLiteral("tarde")));
}

} // namespace
} // namespace fidario

#include "app/dbus_notifier.h"
#include "widgets/notice_overlay.h"
#include "online/notifications.h"
#include "support/fakes.h"
#include "support/wait.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace fidario
{
namespace
{

using fidario::test::WaitFor;

// A connection to a bus that does not exist, as on a desktop without a session bus.
QDBusConnection NoBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/fidario-bus"),
                                         QStringLiteral("fidario-no-bus"));
}

// The notice box lies inside `window`, in its lower half, centred.
::testing::AssertionResult InsideNearTheBottom(const NoticeOverlay* overlay, const QWidget* window)
{
    if (overlay->parentWidget() != window)
        return ::testing::AssertionFailure() << "drawn in another window";
    const QRect box = overlay->geometry();
    if (!window->rect().contains(box))
        return ::testing::AssertionFailure() << box.x() << "," << box.y() << " " << box.width()
                                             << "x" << box.height() << " outside the window";
    if (box.top() <= window->height() / 2 || std::abs(box.center().x() - window->width() / 2) > 2)
        return ::testing::AssertionFailure() << "not centred near the bottom";
    return ::testing::AssertionSuccess();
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
    EXPECT_TRUE(InsideNearTheBottom(overlay, &host));

    // A reading reminder shows its body as well, below the earlier notice.
    test::RecordingNotices notices;
    Notifica(notifier, notices, kModuloMarcador, QStringLiteral("123"), QStringLiteral("123"),
             QStringLiteral(" (sem assunto)"), false);
    EXPECT_EQ(overlay->text(), QStringLiteral("Continuar leitura: Número 123 (sem assunto)"));
    EXPECT_EQ(overlay->texts().size(), 2);
    EXPECT_TRUE(notices.toasts.isEmpty());
    EXPECT_EQ(fellBack, 2);

    // Withdrawing what was never shown on the desktop is harmless.
    notifier.Withdraw(kNomeAviso);
    EXPECT_FALSE(notifier.HasPendingCalls());
}

TEST(SessionBus, NoneIsStartedWhenTheDesktopNamesNone)
{
    const QByteArray before = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/some-bus");
    EXPECT_TRUE(SessionBusNamed());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("unix:path=/run/some-bus"));

    // Without an address D-Bus would autolaunch a daemon; a dead address starts nothing.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(SessionBusNamed());
    const QByteArray named = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_TRUE(named.startsWith("unix:path=/nonexistent/")) << named.constData();
    EXPECT_FALSE(QDBusConnection::connectToBus(QString::fromLatin1(named), QStringLiteral("probe"))
                     .isConnected());
    qputenv("DBUS_SESSION_BUS_ADDRESS", before);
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

TEST_F(NoticeFallback, OrdinaryNoticesGoAwayByThemselvesFailuresStay)
{
    overlay->SetDisplayTime(300);
    overlay->ShowNotice(QStringLiteral("Não foi possível conectar ao banco de dados: x"));
    overlay->ShowNotice(QStringLiteral("primeiro"));
    overlay->ShowNotice(QStringLiteral("segundo"));
    overlay->ShowNotice(QStringLiteral("primeiro")); // the same text again is not stacked twice
    EXPECT_EQ(overlay->texts(),
              (QStringList{QStringLiteral("Não foi possível conectar ao banco de dados: x"),
                           QStringLiteral("segundo"), QStringLiteral("primeiro")}));
    ASSERT_TRUE(WaitFor([&] { return overlay->texts().size() == 1; }, 3000));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(InsideNearTheBottom(overlay, &host));

    // Clicking the failure closes it.
    QWidget* box = overlay->findChild<QLabel*>(QStringLiteral("Lbl_Aviso"))->parentWidget();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(WaitFor([&] { return !overlay->isVisible(); }, 3000));
    EXPECT_TRUE(overlay->texts().isEmpty());

    // Never more than a handful at once: the oldest go first.
    for (int i = 0; i < NoticeOverlay::MaxNotices + 2; ++i)
        overlay->ShowNotice(QStringLiteral("Erro[%1]: x").arg(i));
    EXPECT_EQ(overlay->texts().size(), NoticeOverlay::MaxNotices);
    EXPECT_EQ(overlay->text(), QStringLiteral("Erro[%1]: x").arg(NoticeOverlay::MaxNotices + 1));
}

// A notice given again while the window is shown (its earlier box replaced by a new one) is
// still drawn whole, and so are the others.
TEST_F(NoticeFallback, ANoticeRepeatedOnAShownWindowStaysWhole)
{
    overlay->ShowNotice(QStringLiteral("Erro[1]: o primeiro aviso"));
    overlay->ShowNotice(QStringLiteral("Erro[2]: o segundo aviso"));
    overlay->ShowNotice(QStringLiteral("Erro[1]: o primeiro aviso"));
    const auto laidOut = [&] {
        for (QLabel* l : overlay->findChildren<QLabel*>(QStringLiteral("Lbl_Aviso")))
            if (l->isVisibleTo(overlay) && l->height() == 0)
                return false;
        return true;
    };
    ASSERT_TRUE(WaitFor(laidOut));
    const QList<QLabel*> labels = overlay->findChildren<QLabel*>(QStringLiteral("Lbl_Aviso"));
    int shown = 0;
    for (QLabel* l : labels) {
        if (!l->isVisibleTo(overlay))
            continue; // the replaced box, on its way out
        ++shown;
        const QRect r(l->mapTo(overlay, QPoint(0, 0)), l->size());
        EXPECT_TRUE(overlay->rect().contains(r)) << l->text().toStdString();
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
    }
    EXPECT_EQ(shown, 2);
}

TEST_F(NoticeFallback, ANoticeForAHiddenWindowWaitsAndIsTimedFromItsShowing)
{
    QWidget later;
    later.setGeometry(50, 50, 600, 500);
    auto* waiting = new NoticeOverlay(&later);
    waiting->SetDisplayTime(200);
    waiting->ShowNotice(QStringLiteral("Bem-vindo"));
    EXPECT_TRUE(waiting->IsWaitingForWindow());
    EXPECT_FALSE(WaitFor([&] { return waiting->texts().isEmpty(); }, 500));

    later.show();
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_TRUE(InsideNearTheBottom(waiting, &later));
    EXPECT_TRUE(WaitFor([&] { return !waiting->isVisible(); }, 3000));
}

TEST_F(NoticeFallback, ShowsOverTheModalScreenOnTopAndComesBackWhenItCloses)
{
    QDialog screen(&host);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.setGeometry(400, 300, 500, 400);
    screen.show();
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));

    overlay->ShowNotice(QStringLiteral("Erro [45]: Marcador"));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(InsideNearTheBottom(overlay, &screen));

    // The failure is still there, now in the main window, after the screen closes.
    screen.hide();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(InsideNearTheBottom(overlay, &host));
    EXPECT_EQ(overlay->text(), QStringLiteral("Erro [45]: Marcador"));
}

TEST_F(NoticeFallback, AMessageBoxOnTopLeavesTheNoticeToTheScreenUnderIt)
{
    QDialog screen(&host);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.setGeometry(400, 300, 500, 400);
    screen.show();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Fidario"),
                    QStringLiteral("Uma nova versão está disponível para download!"),
                    QMessageBox::Ok, &screen);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == &box; }));

    // The box is too small for a notice of several lines: the screen under it takes it.
    overlay->ShowNotice(QStringLiteral("Uma nova versão está disponível para download! Acesso o "
                                       "site https://exemplo.org para baixar a atualização."));
    EXPECT_TRUE(InsideNearTheBottom(overlay, &screen));
}

TEST_F(NoticeFallback, FindsAModalScreenMissingFromTheListOfModalWindows)
{
    // A modal screen that is not on the list of modal windows (as happens on X11 to a reading
    // screen with its web view).
    QDialog screen(&host);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.winId();
    screen.windowHandle()->setModality(Qt::NonModal);
    screen.setGeometry(400, 300, 500, 400);
    screen.show();
    ASSERT_TRUE(WaitFor([&] { return screen.isVisible(); }));
    ASSERT_EQ(QGuiApplication::modalWindow(), nullptr);

    overlay->ShowNotice(QStringLiteral("\"Número 2\" incluído em Favoritos"));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(InsideNearTheBottom(overlay, &screen));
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

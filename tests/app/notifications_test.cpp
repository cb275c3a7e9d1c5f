#include "online/notifications.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fidario
{
namespace
{

using test::RecordingNotices;
using test::RecordingNotifier;

// A notification service that refuses every notice.
class BrokenNotifier : public DesktopNotifier
{
public:
    void Present(const QString&, const QString&, const QString&, bool) override
    {
        // Counted before the throw, so a refused notice still registers as an attempt and a retry
        // would show up as 2.
        ++attempts;
        throw std::runtime_error("serviço indisponível");
    }
    void Withdraw(const QString&) override {}
    int attempts = 0;
};

TEST(NotificaWindows, PresentsEveryShortNoticeUnderOneNameWithoutSound)
{
    RecordingNotifier notifier;
    Notifica_Windows(notifier, QStringLiteral("Favorito incluído!"), false);
    Notifica_Windows(notifier, QStringLiteral("Erro[P13]: disco cheio"), true);

    // An ASSERT, because the loop below indexes both entries and must not run on a shorter list.
    ASSERT_EQ(notifier.shown.size(), 2);
    const QStringList bodies{QStringLiteral("Favorito incluído!"),
                             QStringLiteral("Erro[P13]: disco cheio")};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(notifier.shown[i].name, QStringLiteral("APP_QLX_-3333"));
        EXPECT_EQ(notifier.shown[i].title, QStringLiteral("Aviso"));
        EXPECT_EQ(notifier.shown[i].body, bodies[i]);
        // Holds for the second notice too, although it was sent with the last argument true.
        EXPECT_FALSE(notifier.shown[i].sound);
    }
}

TEST(NotificaWindows, DropsAFailureWithoutRetrying)
{
    BrokenNotifier notifier;
    // The exception must stop inside the call: with no second recorder passed in, the failure is
    // simply dropped.
    EXPECT_NO_THROW(Notifica_Windows(notifier, QStringLiteral("Aviso qualquer"), false));
    EXPECT_EQ(notifier.attempts, 1);
}

TEST(Notifica, NamesAndWordsReadingReminders)
{
    const QString key40 = QStringLiteral("0000100002000030000000000000000000000000");
    // The expected name is "APP_QLX_", the trimmed url, the number padded to four digits, "_" and
    // the trimmed mod. So url "123" with num "123" gives 1230123, while a five-digit 00042 keeps
    // its length.
    struct Case {
        QString mod, num, url, msg;
        QString name, body;
    };
    const Case cases[] = {
        // Marked readings exist: "-3333" is neither padded nor read as a paragraph.
        {"AC_QLX_MCT", "-3333", "", "", "APP_QLX_-3333_AC_QLX_MCT",
         "Continuar leitura: Existem leituras marcadas!"},
        // The search screen's reminder passes the decimal number as the key text.
        {"AC_QLX_MCT", "123", "123", " (sem assunto)", "APP_QLX_1230123_AC_QLX_MCT",
         "Continuar leitura: Número 123 (sem assunto)"},
        // Parts are trimmed; the number is padded after trimming and written back in decimal.
        {" AC_QLX_MCT ", " 7 ", " " + key40 + " ", "", "APP_QLX_" + key40 + "0007_AC_QLX_MCT",
         "Continuar leitura: Número 7"},
        {"AC_QLX_MCT", "00042", "", "!", "APP_QLX_00042_AC_QLX_MCT",
         "Continuar leitura: Número 42!"},
        {"AC_QLX_MCT", "2865", "PAZ%AMOR", "", "APP_QLX_PAZ%AMOR2865_AC_QLX_MCT",
         "Continuar leitura: Número 2865"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Fresh recorders for each case, so the count of one and the empty toasts speak of this
        // call alone.
        RecordingNotifier notifier;
        RecordingNotices notices;
        Notifica(notifier, notices, c.mod, c.num, c.url, c.msg, true);
        ASSERT_EQ(notifier.shown.size(), 1);
        EXPECT_EQ(notifier.shown[0].name, c.name);
        EXPECT_EQ(notifier.shown[0].title, QStringLiteral("Aviso - Marcador de Texto"));
        EXPECT_EQ(notifier.shown[0].body, c.body);
        EXPECT_FALSE(notifier.shown[0].sound);
        EXPECT_TRUE(notices.toasts.isEmpty());
    }
}

TEST(Notifica, ReportsFailuresAsShortNotices)
{
    {
        RecordingNotifier notifier;
        RecordingNotices notices;
        // The number fails to parse before anything is presented, so the notifier stays empty and
        // the error goes to the toasts.
        Notifica(notifier, notices, QStringLiteral("AC_QLX_MCT"), QStringLiteral("12a"), QString(),
                 QString(), false);
        EXPECT_TRUE(notifier.shown.isEmpty());
        EXPECT_EQ(notices.toasts,
                  QStringList{QStringLiteral("Erro[P5]: '12a' não é um valor inteiro válido")});
    }
    {
        BrokenNotifier notifier;
        RecordingNotices notices;
        // Here the number is valid and the notifier itself throws; the exception's text follows
        // the same Erro[P5] prefix.
        Notifica(notifier, notices, QStringLiteral("AC_QLX_MCT"), QStringLiteral("10"), QString(),
                 QString(), false);
        EXPECT_EQ(notices.toasts, QStringList{QStringLiteral("Erro[P5]: serviço indisponível")});
    }
}

TEST(NomeLembreteLeitura, MatchesTheNameOfTheReminderItWithdraws)
{
    const QString markKey = QStringLiteral("0000100002000030000000000000000000000000000123");
    // The key already ends in 123, yet the padded number is still appended, giving ...1230123.
    EXPECT_EQ(NomeLembreteLeitura(markKey, QStringLiteral("123")),
              "APP_QLX_" + markKey + "0123_AC_QLX_MCT");
    // Removing a subject from a mark withdraws without a key text.
    EXPECT_EQ(NomeLembreteLeitura(QString(), QStringLiteral(" 5")),
              QStringLiteral("APP_QLX_0005_AC_QLX_MCT"));

    RecordingNotifier notifier;
    RecordingNotices notices;
    Notifica(notifier, notices, QStringLiteral("AC_QLX_MCT"), QStringLiteral("123"), markKey,
             QString(), false);
    ASSERT_EQ(notifier.shown.size(), 1);
    // Compares with the name really presented, so a change to the naming in just one of the two
    // functions fails here.
    EXPECT_EQ(notifier.shown[0].name, NomeLembreteLeitura(markKey, QStringLiteral("123")));
}

TEST(NotificaLeiturasMarcadas, PresentsTheShutdownReminder)
{
    RecordingNotifier notifier;
    RecordingNotices notices;
    NotificaLeiturasMarcadas(notifier, notices);
    ASSERT_EQ(notifier.shown.size(), 1);
    // The same name as the "-3333" case of the table above; the module suffix keeps it apart from
    // the short notices' APP_QLX_-3333.
    EXPECT_EQ(notifier.shown[0].name, QStringLiteral("APP_QLX_-3333_AC_QLX_MCT"));
    EXPECT_EQ(notifier.shown[0].body,
              QStringLiteral("Continuar leitura: Existem leituras marcadas!"));
}

} // namespace
} // namespace fidario

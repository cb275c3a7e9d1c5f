// The contact mail against a real mail server on loopback (tests/online/smtp_peer.py): what
// arrives, what is refused, and what is never sent.

#include "app/mail_sender.h"
#include "core/settings.h"
#include "online/contact_mail.h"
#include "smtp_peer.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace fidario;
using fidario::test::kPassword;
using fidario::test::kUser;
using fidario::test::SmtpPeer;
using fidario::test::WaitFor;

namespace
{

// The outcome comes back through the event loop, so the tests need one.
void EnsureApp()
{
    static int argc = 1;
    static char name[] = "mail_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

QStringList HeaderNames(const QJsonObject& mail)
{
    QStringList names;
    for (const QJsonValue& h : mail.value(QStringLiteral("headers")).toArray())
        names << h.toArray().at(0).toString();
    return names;
}

QString Header(const QJsonObject& mail, const QString& name)
{
    for (const QJsonValue& h : mail.value(QStringLiteral("headers")).toArray())
        if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return h.toArray().at(1).toString();
    return QString();
}

class MailTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureApp();
        s_dir = new QTemporaryDir;
        const int rc = fidario::test::MakeCertificate(s_dir->path());
        ASSERT_EQ(rc, 0) << "openssl could not make the test certificate";
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(QFile::exists(Dir() + QStringLiteral("/cert.pem"))); }

    static QString Dir() { return s_dir->path(); }

    static MailConfig Config()
    {
        MailConfig c;
        c.host = QStringLiteral("localhost");
        c.user = kUser;
        c.password = kPassword;
        c.sender = kUser;
        c.recipient = QStringLiteral("caixa@editora.test");
        c.caFile = Dir() + QStringLiteral("/cert.pem");
        c.connectTimeoutMs = 5000;
        c.timeoutMs = 10000;
        return c;
    }

    // Sends and waits for the outcome; none when it never came.
    static std::optional<MailOutcome> SendAndWait(const MailConfig& config, int port,
                                                  const QString& body)
    {
        MailSender sender;
        QObject context;
        std::optional<MailOutcome> outcome;
        EXPECT_TRUE(
            sender.Send(config, port, body, &context, [&](const MailOutcome& o) { outcome = o; }));
        WaitFor([&] { return outcome.has_value(); }, 15000);
        return outcome;
    }

    static inline QTemporaryDir* s_dir = nullptr;
};

} // namespace

TEST(ContactText, BodyAndOutcomeTexts)
{
    // The four parts, name and address trimmed, the message trimmed and escaped with its own
    // line breaks kept.
    EXPECT_EQ(ContactBody(QStringLiteral("  Ana "), QStringLiteral(" x "),
                          {QStringLiteral("  "), QStringLiteral("Tom & \"Jerry\" <b>"),
                           QStringLiteral(" fim  ")}),
              QStringLiteral("Nome: Ana\rE-Mail: x\rAssunto: App QLX\r"
                             "Mensagem: Tom &amp; &quot;Jerry&quot; &lt;b&gt;\n fim"));

    MailOutcome notConfigured;
    notConfigured.configured = false;
    MailOutcome sent;
    sent.sent = true;
    MailOutcome failed;
    failed.error = QStringLiteral("Login denied");
    EXPECT_EQ(ContactOutcomeText(notConfigured),
              QStringLiteral("O envio de mensagens não está configurado nesta instalação."));
    EXPECT_EQ(
        ContactOutcomeText(sent),
        QStringLiteral("Mensagem enviada com sucesso! Sua mensagem será lida em até 24 horas."));
    EXPECT_EQ(ContactOutcomeText(failed),
              QStringLiteral("Não foi possível conectar a internet! Verifique a rede Wifi ou a "
                             "Rede de Dados Móveis, e tente novamente. (Login denied)"));
}

TEST(ContactText, TheBodyIsSplitIntoLinesAtEveryKindOfBreak)
{
    MailConfig c;
    c.sender = QStringLiteral("a@b.test");
    c.recipient = QStringLiteral("c@d.test");
    const QByteArray mail =
        ComposeMail(c, QStringLiteral("um\r\ndois\rtrês\nquatro\n\ncinco"), QDateTime());
    const qsizetype split = mail.indexOf("\r\n\r\n");
    ASSERT_GT(split, 0);
    QByteArray encoded = mail.mid(split + 4);
    for (const QByteArray& line : encoded.split('\n'))
        EXPECT_LE(line.size(), 77) << "a body line longer than the mail format allows";
    encoded.replace("\r\n", "");
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(encoded)),
              QStringLiteral("um\r\ndois\r\ntrês\r\nquatro\r\n\r\ncinco"));
}

TEST_F(MailTest, DeliversTheTextIntactWithTheProgramsHeaders)
{
    SmtpPeer peer(Dir());
    ASSERT_GT(peer.port, 0);
    const QString longLine = QString(300, QLatin1Char('x'));
    const QString body = ContactBody(QStringLiteral("João – ação"), QStringLiteral("x"),
                                     {QStringLiteral("Olá <b>mundo</b>"), longLine});
    const std::optional<MailOutcome> outcome = SendAndWait(Config(), peer.port, body);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->sent) << outcome->error.toStdString();

    const QList<QJsonObject> got = peer.Received();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject& mail = got.first();
    EXPECT_EQ(mail.value(QStringLiteral("mail_from")).toString(), kUser);
    EXPECT_EQ(mail.value(QStringLiteral("rcpt_tos")).toArray(),
              QJsonArray{QStringLiteral("caixa@editora.test")});
    EXPECT_EQ(mail.value(QStringLiteral("body")).toString(),
              QStringLiteral("Nome: João – ação\r\nE-Mail: x\r\nAssunto: App QLX\r\n"
                             "Mensagem: Olá &lt;b&gt;mundo&lt;/b&gt;\r\n") +
                  longLine);
    EXPECT_EQ(HeaderNames(mail),
              (QStringList{QStringLiteral("Date"), QStringLiteral("From"), QStringLiteral("To"),
                           QStringLiteral("Subject"), QStringLiteral("Message-ID"),
                           QStringLiteral("MIME-Version"), QStringLiteral("Content-Type"),
                           QStringLiteral("Content-Transfer-Encoding")}));
    EXPECT_EQ(Header(mail, QStringLiteral("Subject")), QStringLiteral("App QLX"));
    EXPECT_EQ(Header(mail, QStringLiteral("From")), QStringLiteral("<suporte@editora.test>"));
    EXPECT_EQ(Header(mail, QStringLiteral("To")), QStringLiteral("<caixa@editora.test>"));
    EXPECT_EQ(Header(mail, QStringLiteral("Content-Type")),
              QStringLiteral("text/plain; charset=UTF-8"));
    EXPECT_TRUE(
        Header(mail, QStringLiteral("Message-ID")).endsWith(QStringLiteral("@editora.test>")));
    EXPECT_TRUE(
        QDateTime::fromString(Header(mail, QStringLiteral("Date")), Qt::RFC2822Date).isValid());
}

TEST_F(MailTest, TypedLineBreaksStayInTheBody)
{
    SmtpPeer peer(Dir());
    ASSERT_GT(peer.port, 0);
    const QString body =
        ContactBody(QStringLiteral("Ana\r\nBcc: intruso@fora.test"),
                    QStringLiteral("a@b.test\nSubject: outro"), {QStringLiteral("oi")});
    const std::optional<MailOutcome> outcome = SendAndWait(Config(), peer.port, body);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->sent) << outcome->error.toStdString();
    const QList<QJsonObject> got = peer.Received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_FALSE(HeaderNames(got.first()).contains(QStringLiteral("Bcc"), Qt::CaseInsensitive));
    EXPECT_EQ(HeaderNames(got.first()).count(QStringLiteral("Subject")), 1);
    EXPECT_EQ(Header(got.first(), QStringLiteral("Subject")), QStringLiteral("App QLX"));
    EXPECT_EQ(got.first().value(QStringLiteral("rcpt_tos")).toArray().size(), 1);
    EXPECT_EQ(got.first().value(QStringLiteral("body")).toString(),
              QStringLiteral("Nome: Ana\r\nBcc: intruso@fora.test\r\nE-Mail: a@b.test\r\n"
                             "Subject: outro\r\nAssunto: App QLX\r\nMensagem: oi"));
}

TEST_F(MailTest, RefusedConnectionsSendNothing)
{
    struct Case {
        const char* what;
        QStringList peerArgs;
        std::function<void(MailConfig&)> change;
    };
    const QList<Case> cases{
        {"wrong password", {}, [](MailConfig& c) { c.password = QStringLiteral("errada"); }},
        {"untrusted certificate", {}, [](MailConfig& c) { c.caFile.clear(); }},
        {"no STARTTLS offered", {QStringLiteral("--no-starttls")}, [](MailConfig&) {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        SmtpPeer peer(Dir(), tc.peerArgs);
        ASSERT_GT(peer.port, 0);
        MailConfig config = Config();
        tc.change(config);
        const std::optional<MailOutcome> outcome = SendAndWait(
            config, peer.port,
            ContactBody(QStringLiteral("Ana"), QStringLiteral("a@b.test"), {QStringLiteral("oi")}));
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->configured);
        EXPECT_FALSE(outcome->sent);
        EXPECT_FALSE(outcome->error.isEmpty());
        EXPECT_FALSE(outcome->error.contains(config.password));
        EXPECT_TRUE(peer.Received().isEmpty());
    }
}

TEST_F(MailTest, AnIncompleteAccountSendsNothing)
{
    SmtpPeer peer(Dir());
    ASSERT_GT(peer.port, 0);
    const QList<std::pair<const char*, std::function<void(MailConfig&)>>> cases{
        {"no host", [](MailConfig& c) { c.host.clear(); }},
        {"no user", [](MailConfig& c) { c.user.clear(); }},
        {"no password", [](MailConfig& c) { c.password.clear(); }},
        {"no sender", [](MailConfig& c) { c.sender.clear(); }},
        {"no recipient", [](MailConfig& c) { c.recipient.clear(); }},
        {"a sender that breaks the line",
         [](MailConfig& c) { c.sender += QStringLiteral("\r\nBcc: x@y.test"); }},
        {"a host with a path", [](MailConfig& c) { c.host += QStringLiteral("/x"); }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        MailConfig config = Config();
        change(config);
        const std::optional<MailOutcome> outcome =
            SendAndWait(config, peer.port, QStringLiteral("Nome: Ana"));
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->configured);
        EXPECT_FALSE(outcome->sent);
    }
    EXPECT_TRUE(peer.Received().isEmpty());
}

TEST_F(MailTest, TheAccountComesFromTheSettingsAndThePasswordFromTheEnvironment)
{
    QTemporaryDir work;
    QFile ini(work.filePath(QStringLiteral("fidario.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("mail_host=smtp.editora.test\nmail_user=suporte@editora.test\n"
              "mail_sender=suporte@editora.test\nmail_recipient=caixa@editora.test\n"
              "mail_password=do-arquivo\n");
    ini.close();
    const QByteArray oldPassword = qgetenv("FIDARIO_MAIL_PASSWORD");
    const QByteArray oldCa = qgetenv("FIDARIO_MAIL_CA_FILE");
    qunsetenv("FIDARIO_MAIL_PASSWORD");
    qunsetenv("FIDARIO_MAIL_CA_FILE");

    const Settings settings(work.path());
    MailConfig c = MailConfig::FromSettings(settings);
    EXPECT_EQ(c.host, QStringLiteral("smtp.editora.test"));
    EXPECT_EQ(c.user, QStringLiteral("suporte@editora.test"));
    EXPECT_EQ(c.sender, QStringLiteral("suporte@editora.test"));
    EXPECT_EQ(c.recipient, QStringLiteral("caixa@editora.test"));
    // A password in the file is not taken.
    EXPECT_TRUE(c.password.isEmpty());
    EXPECT_FALSE(c.Complete());

    qputenv("FIDARIO_MAIL_PASSWORD", "segredo");
    qputenv("FIDARIO_MAIL_CA_FILE", "/tmp/ca.pem");
    c = MailConfig::FromSettings(settings);
    EXPECT_EQ(c.password, QStringLiteral("segredo"));
    EXPECT_EQ(c.caFile, QStringLiteral("/tmp/ca.pem"));
    EXPECT_TRUE(c.Complete());

    for (const auto& [name, old] : {std::pair{"FIDARIO_MAIL_PASSWORD", oldPassword},
                                    std::pair{"FIDARIO_MAIL_CA_FILE", oldCa}}) {
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
    }
}

TEST_F(MailTest, OneSendAtATimeAndDestroyingTheSenderDoesNotWait)
{
    // A server that greets nobody: the send stays under way.
    SmtpPeer peer(Dir(), {QStringLiteral("--silent")});
    ASSERT_GT(peer.port, 0);
    auto sender = std::make_unique<MailSender>();
    QObject context;
    bool called = false;
    ASSERT_TRUE(sender->Send(Config(), peer.port, QStringLiteral("Nome: Ana"), &context,
                             [&](const MailOutcome&) { called = true; }));
    EXPECT_TRUE(sender->Busy());
    EXPECT_FALSE(sender->Send(Config(), peer.port, QStringLiteral("Nome: Bia"), &context,
                              [&](const MailOutcome&) { called = true; }));
    // Under way: connected and waiting for the greeting.
    EXPECT_TRUE(WaitFor([&] { return peer.Connections() > 0; }));
    QElapsedTimer t;
    t.start();
    sender.reset();
    EXPECT_LT(t.elapsed(), 1000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST_F(MailTest, WhenItsContextGoesTheSendIsAbandonedAndTheSenderIsFreeAgain)
{
    SmtpPeer silent(Dir(), {QStringLiteral("--silent")});
    SmtpPeer peer(Dir());
    ASSERT_GT(silent.port, 0);
    ASSERT_GT(peer.port, 0);
    MailSender sender;
    int abandonedCalls = 0;

    // A send under way: its context goes, the send stops at once and nothing is told.
    auto context = std::make_unique<QObject>();
    ASSERT_TRUE(sender.Send(Config(), silent.port, QStringLiteral("Nome: Ana"), context.get(),
                            [&](const MailOutcome&) { ++abandonedCalls; }));
    ASSERT_TRUE(WaitFor([&] { return silent.Connections() > 0; }));
    QElapsedTimer t;
    t.start();
    context.reset();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(sender.Busy());

    // An outcome already on its way when its context goes is not taken for the next send's.
    MailConfig incomplete = Config();
    incomplete.password.clear();
    context = std::make_unique<QObject>();
    ASSERT_TRUE(sender.Send(incomplete, peer.port, QStringLiteral("Nome: Bia"), context.get(),
                            [&](const MailOutcome&) { ++abandonedCalls; }));
    context.reset();

    QObject next;
    std::optional<MailOutcome> outcome;
    ASSERT_TRUE(sender.Send(Config(), peer.port, QStringLiteral("Nome: Caio"), &next,
                            [&](const MailOutcome& o) { outcome = o; }));
    ASSERT_TRUE(WaitFor([&] { return outcome.has_value(); }, 15000));
    EXPECT_TRUE(outcome->configured);
    EXPECT_TRUE(outcome->sent) << outcome->error.toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(abandonedCalls, 0);
    ASSERT_EQ(peer.Received().size(), 1);
    EXPECT_EQ(peer.Received().first().value(QStringLiteral("body")).toString(),
              QStringLiteral("Nome: Caio"));
}

// The contact form as the reader meets it from the side menu: its checks, the mail going out
// while the form stays usable, the outcome, and the way back.

#include "app/mail_sender.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "online/UFrmContato.h"
#include "smtp_peer.h"
#include "support/fake_html_view.h"
#include "support/fakes.h"
#include "support/screen_window.h"
#include "support/temp_book.h"
#include "support/wait.h"
#include "widgets/fit_label.h"
#include "widgets/ui_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace fidario;
using fidario::test::FakeClock;
using fidario::test::FakeHtmlView;
using fidario::test::RecordingNotifier;
using fidario::test::SmtpPeer;
using fidario::test::TempBook;
using fidario::test::WaitFor;

namespace
{

// Compared whole with the box text, and typed out here rather than taken from the form, so a
// change of the program's wording shows up as a failing test.
const QString kSent =
    QStringLiteral("Mensagem enviada com sucesso! Sua mensagem será lida em até 24 horas.");
const QString kNotConfigured =
    QStringLiteral("O envio de mensagens não está configurado nesta instalação.");
// Only the opening of the failure box. What follows it varies, so the test that uses it checks the
// start of the text and its closing bracket and leaves the rest open.
const QString kNoNetwork = QStringLiteral("Não foi possível conectar a internet!");

// SetUp clears these for each test and TearDown puts them back, so an account set up on the
// machine running the tests does not reach the form. A variable added to ConfigureMail belongs in
// this list too, or its value would leak into the tests that follow.
const char* const kMailVariables[] = {"FIDARIO_MAIL_HOST",     "FIDARIO_MAIL_USER",
                                      "FIDARIO_MAIL_SENDER",   "FIDARIO_MAIL_RECIPIENT",
                                      "FIDARIO_MAIL_PASSWORD", "FIDARIO_MAIL_CA_FILE"};

class ContactScreenTest : public ::testing::Test
{
protected:
    // The variables are cleared before the window is started, so a test begins without a mail
    // account unless it calls ConfigureMail. If the book fails its check, the test body is skipped
    // but TearDown still runs, with w still null.
    void SetUp() override
    {
        for (const char* name : kMailVariables) {
            saved.push_back({name, qgetenv(name)});
            qunsetenv(name);
        }
        book = std::make_unique<TempBook>();
        ASSERT_TRUE(book->ok());
        // The window gets a pointer to the fixture's own mail sender, not one of its own, so
        // `mail` has to outlive `w`.
        w = fidario::test::StartOnFakeViews(*book, clock, notifier,
                                            [this](MainWindowDeps& deps) { deps.mail = &mail; });

        // Every message box is answered, and what it said is kept with the send button's
        // caption at that moment.
        boxWatch.setInterval(10);
        // A message box that runs its own event loop holds up the code that opened it, but timers
        // still fire inside that loop. The watch therefore answers the box from within, and the
        // click that led to it can return.
        QObject::connect(&boxWatch, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    boxes << box->text();
                    // An empty caption is added when no contact form is active, which keeps both
                    // lists the same length: captions[i] belongs to boxes[i].
                    captions << (screen() ? screen()->btn_enviar->text() : QString());
                    box->accept();
                }
        });
        boxWatch.start();
    }

    void TearDown() override
    {
        // The handler of the watch reaches through w by way of screen(), so the watch is stopped
        // before the window is destroyed.
        boxWatch.stop();
        w.reset();
        for (const auto& [name, value] : saved) {
            // A null value means the variable did not exist before the test, so it is removed
            // again. Writing it back would leave it set but empty, which is a different state.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    // The account of a local server, trusted through its own certificate.
    void ConfigureMail(const QString& certDir)
    {
        // The port is not among the variables: each test that needs a server writes the peer's
        // port into the open form's v_mail_port. The CA file is the certificate MakeCertificate
        // left in the same folder the peer is started with.
        qputenv("FIDARIO_MAIL_HOST", "localhost");
        qputenv("FIDARIO_MAIL_USER", fidario::test::kUser.toUtf8());
        qputenv("FIDARIO_MAIL_SENDER", fidario::test::kUser.toUtf8());
        qputenv("FIDARIO_MAIL_RECIPIENT", "caixa@editora.test");
        qputenv("FIDARIO_MAIL_PASSWORD", fidario::test::kPassword.toUtf8());
        qputenv("FIDARIO_MAIL_CA_FILE", (certDir + QStringLiteral("/cert.pem")).toUtf8());
    }

    // Null when no form is active or the active one is of another type. It needs a live w.
    TFrmContato* screen() const
    {
        return qobject_cast<TFrmContato*>(w->Navigator().fActiveForm.data());
    }

    // Opens the form from the side menu and runs `body` once it is on screen; closes the form
    // afterwards if `body` left it open.
    void WhileOpen(const std::function<void(TFrmContato&)>& body)
    {
        // A failed ASSERT inside `body` leaves only that lambda: the form is still closed and the
        // lines after WhileOpen still run. Results needed afterwards are therefore kept in
        // variables of the test.
        EXPECT_TRUE(fidario::test::WhileModalOpen<TFrmContato>(
            *w, [this] { w->Btn_Contato->click(); }, [](TFrmContato&) { return true; }, body))
            << "no contact form opened";
    }

    static void Fill(TFrmContato& s, const QString& name, const QString& mail,
                     const QString& message)
    {
        s.edt_nome->setText(name);
        s.edt_mail->setText(mail);
        s.memo_msg->setPlainText(message);
    }

    std::unique_ptr<TempBook> book;
    FakeClock clock;
    RecordingNotifier notifier;
    MailSender mail; // the program's own, as main() hands it in
    // Declared after the book, clock, notifier and mail sender it was started with, so it would be
    // destroyed before them even without the reset in TearDown.
    std::unique_ptr<TFrmPrincipal> w;
    QTimer boxWatch;
    // Grows for the whole test, across several openings of the form. A test that runs several
    // cases clears it and captions between them.
    QStringList boxes;
    QStringList captions;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

} // namespace

TEST_F(ContactScreenTest, OpensFromTheSideMenuAndGivesTheExitButtonItsLookBack)
{
    // The header collapsed: the exit button shows the arrow.
    w->Btn_ShowHide_Pnl_Ind->click();
    // Starting from a look other than the form's own btn_sair is what lets the check after closing
    // tell a restored look from one that was not touched.
    ASSERT_EQ(w->Btn_Sair->property("look").toString(), QStringLiteral("btn_desce"));
    // Stays false if the body does not run to its end, so the check after WhileOpen also catches
    // an early exit.
    bool closed = false;
    WhileOpen([&](TFrmContato& s) {
        EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("CONT"));
        EXPECT_TRUE(w->st.v_exec_proc);
        EXPECT_FALSE(w->SideMenuShown());
        EXPECT_EQ(s.Lbl_Tit_Cont->text(), QStringLiteral("Contato"));
        EXPECT_EQ(w->Btn_Sair->property("look").toString(), QStringLiteral("btn_sair"));
        EXPECT_TRUE(s.Pnl_Email_Cont->isHidden());
        EXPECT_FALSE(s.MenuShown());
        EXPECT_EQ(s.btn_enviar->text(), QStringLiteral("Enviar"));

        // Everything the reader can press or type in is named for a screen reader.
        for (QAbstractButton* b : s.findChildren<QAbstractButton*>())
            EXPECT_FALSE(b->accessibleName().trimmed().isEmpty()) << b->objectName().toStdString();
        EXPECT_EQ(s.edt_nome->accessibleName(), QStringLiteral("Nome"));
        EXPECT_EQ(s.edt_mail->accessibleName(), QStringLiteral("E-mail"));
        EXPECT_EQ(s.memo_msg->accessibleName(), QStringLiteral("Mensagem"));

        // Return passes to the next field; the address is kept in lower case.
        EXPECT_EQ(s.focusWidget(), s.edt_nome);
        QTest::keyClicks(s.edt_nome, QStringLiteral("Ana"));
        QTest::keyClick(s.edt_nome, Qt::Key_Return);
        EXPECT_EQ(s.focusWidget(), s.edt_mail);
        // Typed in mixed case key by key, so the change to lower case is seen while the reader
        // types and not only on sending.
        QTest::keyClicks(s.edt_mail, QStringLiteral("Ana@Exemplo.TEST"));
        EXPECT_EQ(s.edt_mail->text(), QStringLiteral("ana@exemplo.test"));
        QTest::keyClick(s.edt_mail, Qt::Key_Return);
        EXPECT_EQ(s.focusWidget(), s.memo_msg);
        // The message is still empty here, so a Return that pressed the send button would have
        // brought up a box.
        EXPECT_TRUE(boxes.isEmpty()) << "Return must not send";

        // The text-size menu: the pages' step and the form's own, both ways.
        s.Btn_Menu_Cont->click();
        EXPECT_TRUE(s.MenuShown());
        // Both sizes are compared with these starting values, so the test does not depend on the
        // theme's actual font sizes.
        const int title = fontSize(s.Lbl_Tit_Cont);
        const int field = fontSize(s.memo_msg);
        const QString pages = w->st.v_tam_letra_web_str;
        s.Button2->click();
        EXPECT_NE(w->st.v_tam_letra_web_str, pages);
        EXPECT_EQ(fontSize(s.Lbl_Tit_Cont), title + 1);
        EXPECT_EQ(fontSize(s.memo_msg), field + 1);
        s.Button1->click();
        EXPECT_EQ(w->st.v_tam_letra_web_str, pages);
        EXPECT_EQ(fontSize(s.Lbl_Tit_Cont), title);
        EXPECT_EQ(fontSize(s.memo_msg), field);
        // Down past the pages' smallest size: the form steps only while the pages do.
        int steps = 0;
        // Counts only the presses that moved the pages' size. If the pages stop after 3 presses,
        // steps is 3 and the title must be 3 smaller, although the button was pressed 40 times.
        for (int i = 0; i < 40; ++i) {
            const QString before = w->st.v_tam_letra_web_str;
            s.Button1->click();
            steps += w->st.v_tam_letra_web_str != before ? 1 : 0;
        }
        // If all 40 presses had moved the pages, the smallest size would not have been reached and
        // the next check would prove nothing about stopping there.
        ASSERT_LT(steps, 40) << "the pages have no smallest size";
        EXPECT_EQ(fontSize(s.Lbl_Tit_Cont), title - steps);
        s.Btn_Menu_Cont->click();
        EXPECT_FALSE(s.MenuShown());

        // Escape is the way back.
        QTest::keyClick(s.edt_nome, Qt::Key_Escape);
        // Read inside the body, while the reference to the form is still good to use.
        closed = !s.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(w->Btn_Sair->property("look").toString(), QStringLiteral("btn_desce"));
    EXPECT_TRUE(w->st.v_frm_Tp.isEmpty());
    EXPECT_EQ(w->Navigator().fActiveForm, nullptr);
    EXPECT_FALSE(w->st.v_exec_proc);
}

TEST_F(ContactScreenTest, ChecksTheFieldsInOrderAndPutsTheFocusWhereTheFaultIs)
{
    // No mail account here: a form that passed the checks would say so instead.
    struct Case {
        QString name, mail, message, box;
        // Looks the field up when the case runs, because the form does not exist yet when the
        // table is built. Null stands for a case that passes the checks and expects no particular
        // focus.
        std::function<QWidget*(TFrmContato&)> field;
    };
    // Each row mends one field and leaves the later ones blank, which proves the order. In the
    // first row all three are blank and only the name is reported; in the second the name is good
    // and the address is reported before the message.
    const QList<Case> cases{
        {QStringLiteral("   "), QString(), QString(), QStringLiteral("Nome inválido!"),
         [](TFrmContato& f) -> QWidget* { return f.edt_nome; }},
        {QStringLiteral("Ana"), QStringLiteral("  "), QString(), QStringLiteral("E-mail inválido!"),
         [](TFrmContato& f) -> QWidget* { return f.edt_mail; }},
        {QStringLiteral("Ana"), QStringLiteral("x"), QStringLiteral(" \n \t"),
         QStringLiteral("Mensagem inválida!"),
         [](TFrmContato& f) -> QWidget* { return f.memo_msg; }},
        // Only emptiness is checked: "x" is an address as far as the form goes.
        {QStringLiteral("Ana"), QStringLiteral("x"), QStringLiteral("oi"), kNotConfigured, nullptr},
    };
    WhileOpen([&](TFrmContato& s) {
        for (const Case& tc : cases) {
            SCOPED_TRACE(tc.box.toStdString());
            boxes.clear();
            captions.clear();
            Fill(s, tc.name, tc.mail, tc.message);
            // The focus is put back on the name for each case, so for the address and message rows
            // it has to be moved by the form and cannot be left over from the row before.
            s.edt_nome->setFocus();
            s.btn_enviar->click();
            ASSERT_TRUE(WaitFor([&] { return !boxes.isEmpty(); }));
            // The box is recorded while it is still open, so the caption may come back a little
            // later. Waiting for it also keeps the next case from pressing the button during this
            // one.
            EXPECT_TRUE(WaitFor([&] { return s.btn_enviar->text() == QStringLiteral("Enviar"); }));
            EXPECT_EQ(boxes, QStringList{tc.box});
            if (tc.field) {
                // A form stopped by its own checks must not have shown "Enviando..." at all by the
                // time the box appears.
                EXPECT_EQ(captions.value(0), QStringLiteral("Enviar"));
                EXPECT_EQ(s.focusWidget(), tc.field(s));
            }
            // The checks ignore blanks around a text but must not trim the field itself: "   " is
            // still there after the box.
            EXPECT_EQ(s.edt_nome->text(), tc.name);
            EXPECT_EQ(s.memo_msg->toPlainText(), tc.message);
        }
    });
}

TEST_F(ContactScreenTest, SendsTheMailThroughTheServerAndKeepsTheFields)
{
    QTemporaryDir dir;
    // The certificate has to exist before the peer starts, since the peer is given the same
    // folder. Zero is success.
    ASSERT_EQ(fidario::test::MakeCertificate(dir.path()), 0);
    SmtpPeer peer(dir.path());
    ASSERT_GT(peer.port, 0);
    ConfigureMail(dir.path());
    WhileOpen([&](TFrmContato& s) {
        s.v_mail_port = peer.port;
        // Chosen to touch each change made on the way: blanks around the name, letters outside
        // ASCII, capitals in the address, markup characters, and line breaks inside and at the end
        // of the message.
        Fill(s, QStringLiteral(" João – ação "), QStringLiteral("Ana@Exemplo.test"),
             QStringLiteral("Olá <b>mundo</b> & \"todos\"\nsegunda linha\n"));
        s.btn_enviar->click();
        // Checked straight after the click, before the test waits for anything, so the caption has
        // to change during the click itself.
        EXPECT_EQ(s.btn_enviar->text(), QStringLiteral("Enviando..."));
        ASSERT_TRUE(WaitFor([&] { return !boxes.isEmpty(); }, 15000));
        EXPECT_EQ(boxes, QStringList{kSent});
        // The outcome is shown while the caption still says "Enviando..."; it goes back to
        // "Enviar" after that.
        EXPECT_EQ(captions.value(0), QStringLiteral("Enviando..."));
        EXPECT_TRUE(WaitFor([&] { return s.btn_enviar->text() == QStringLiteral("Enviar"); }));
        EXPECT_EQ(s.edt_nome->text(), QStringLiteral(" João – ação "));
        EXPECT_EQ(s.edt_mail->text(), QStringLiteral("ana@exemplo.test"));
    });
    const QList<QJsonObject> got = peer.Received();
    ASSERT_EQ(got.size(), 1);
    // The name and address arrive trimmed and in lower case, while the form keeps " João – ação "
    // as typed. <b> becomes &lt;b&gt;, the inner line break becomes \r\n, and the break at the end
    // of the message is gone.
    EXPECT_EQ(got.first().value(QStringLiteral("body")).toString(),
              QStringLiteral("Nome: João – ação\r\nE-Mail: ana@exemplo.test\r\n"
                             "Assunto: App QLX\r\nMensagem: Olá &lt;b&gt;mundo&lt;/b&gt; &amp; "
                             "&quot;todos&quot;\r\nsegunda linha"));
}

// The peer is held by pointer so that the test can end it while the form is still waiting for it.
TEST_F(ContactScreenTest, WhileTheMailIsOnItsWayTheFormAnswersAndSendsOnce)
{
    QTemporaryDir dir;
    ASSERT_EQ(fidario::test::MakeCertificate(dir.path()), 0);
    // A server that takes the connection and never greets: the mail stays on its way.
    auto peer = std::make_unique<SmtpPeer>(dir.path(), QStringList{QStringLiteral("--silent")});
    ASSERT_GT(peer->port, 0);
    ConfigureMail(dir.path());
    WhileOpen([&](TFrmContato& s) {
        s.v_mail_port = peer->port;
        Fill(s, QStringLiteral("Ana"), QStringLiteral("ana@exemplo.test"), QStringLiteral("oi"));
        s.btn_enviar->click();
        EXPECT_EQ(s.btn_enviar->text(), QStringLiteral("Enviando..."));
        // From here on the mail is known to be under way, so what follows is tested during sending
        // and not before it.
        ASSERT_TRUE(WaitFor([&] { return peer->Connections() == 1; }));
        // The form takes typing meanwhile, and a second press is not a second mail.
        s.memo_msg->moveCursor(QTextCursor::End);
        // setPlainText leaves the cursor at the start, so without the move to the end the text
        // would read " maisoi".
        QTest::keyClicks(s.memo_msg, QStringLiteral(" mais"));
        EXPECT_EQ(s.memo_msg->toPlainText(), QStringLiteral("oi mais"));
        s.btn_enviar->click();
        EXPECT_TRUE(s.Sending());
        EXPECT_EQ(s.btn_enviar->text(), QStringLiteral("Enviando..."));
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(peer->Connections(), 1);

        // The server goes away: the failure is told, the caption comes back, the texts stay.
        peer.reset();
        ASSERT_TRUE(WaitFor([&] { return !boxes.isEmpty(); }, 15000));
        EXPECT_TRUE(boxes.value(0).startsWith(kNoNetwork)) << boxes.value(0).toStdString();
        EXPECT_TRUE(boxes.value(0).endsWith(QLatin1Char(')')));
        EXPECT_TRUE(WaitFor([&] { return s.btn_enviar->text() == QStringLiteral("Enviar"); }));
        EXPECT_FALSE(s.Sending());
        EXPECT_EQ(s.edt_nome->text(), QStringLiteral("Ana"));
        EXPECT_EQ(s.edt_mail->text(), QStringLiteral("ana@exemplo.test"));
        EXPECT_EQ(s.memo_msg->toPlainText(), QStringLiteral("oi mais"));
    });
    // Counted after the form has closed: two presses and one lost server make one box, not two.
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(ContactScreenTest, ClosingTheFormAbandonsTheMailOnItsWay)
{
    QTemporaryDir dir;
    ASSERT_EQ(fidario::test::MakeCertificate(dir.path()), 0);
    SmtpPeer silent(dir.path(), {QStringLiteral("--silent")});
    // Both peers use the one certificate folder, so a single mail configuration fits either of
    // them and only the port decides which one a form talks to.
    SmtpPeer peer(dir.path());
    ASSERT_GT(silent.port, 0);
    ASSERT_GT(peer.port, 0);
    ConfigureMail(dir.path());
    WhileOpen([&](TFrmContato& s) {
        s.v_mail_port = silent.port;
        Fill(s, QStringLiteral("Ana"), QStringLiteral("ana@exemplo.test"), QStringLiteral("oi"));
        s.btn_enviar->click();
        // The body ends as soon as the silent server has the connection, so WhileOpen closes the
        // form in the middle of sending.
        ASSERT_TRUE(WaitFor([&] { return silent.Connections() == 1; }));
    });
    // Opened again, the form sends at once: the closed form's mail no longer holds the way.
    WhileOpen([&](TFrmContato& s) {
        s.v_mail_port = peer.port;
        Fill(s, QStringLiteral("Bia"), QStringLiteral("bia@exemplo.test"), QStringLiteral("olá"));
        s.btn_enviar->click();
        ASSERT_TRUE(WaitFor([&] { return !boxes.isEmpty(); }, 15000));
    });
    // The list is not cleared between the two openings, so a single entry also shows that the
    // abandoned mail reported no outcome.
    EXPECT_EQ(boxes, QStringList{kSent});
    EXPECT_EQ(peer.Received().size(), 1);
}

TEST_F(ContactScreenTest, AProgramWithoutMailSaysSoAndSendsNothing)
{
    QTemporaryDir dir;
    ASSERT_EQ(fidario::test::MakeCertificate(dir.path()), 0);
    SmtpPeer peer(dir.path());
    ASSERT_GT(peer.port, 0);
    // The account is complete; the window was given no way to send.
    ConfigureMail(dir.path());
    // The old window is destroyed first. Assigning straight away would build the second one while
    // the first still had the same book open.
    w.reset();
    // Started without the function that fills in deps.mail, which is the only difference from the
    // window SetUp makes.
    w = fidario::test::StartOnFakeViews(*book, clock, notifier);
    WhileOpen([&](TFrmContato& s) {
        s.v_mail_port = peer.port;
        Fill(s, QStringLiteral("Ana"), QStringLiteral("ana@exemplo.test"), QStringLiteral("oi"));
        s.btn_enviar->click();
        ASSERT_TRUE(WaitFor([&] { return !boxes.isEmpty(); }));
        EXPECT_TRUE(WaitFor([&] { return s.btn_enviar->text() == QStringLiteral("Enviar"); }));
        EXPECT_FALSE(s.Sending());
    });
    EXPECT_EQ(boxes, QStringList{kNotConfigured});
    // The server was running and its port was set, so an empty list means the form did not send,
    // not that it could not connect.
    EXPECT_TRUE(peer.Received().isEmpty());
}

// On a wide screen the fields keep a form's width, centred; on a window of the design's width
// they take the whole width, as before.
TEST_F(ContactScreenTest, TheFieldsKeepAFormsWidthOnAWideScreen)
{
    WhileOpen([&](TFrmContato& s) {
        struct Size {
            int width;
            bool wide;
        };
        for (const Size& size : {Size{1280, true}, Size{400, false}}) {
            // A maximised window does not simply take a new size, so it is made a normal one
            // before the resize.
            s.setWindowState(Qt::WindowNoState);
            s.resize(size.width, 800);
            ASSERT_TRUE(WaitFor([&] { return s.width() == size.width; }));
            // Layouts are redone when a posted LayoutRequest arrives. Delivering those events now
            // makes the positions below belong to the new size.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (QWidget* field :
                 {static_cast<QWidget*>(s.edt_nome), static_cast<QWidget*>(s.memo_msg)}) {
                // A widget's own position is relative to its parent, so it is mapped to the form
                // before it is compared with the form's width.
                const QRect at(field->mapTo(&s, QPoint(0, 0)), field->size());
                SCOPED_TRACE(size.width);
                if (size.wide) {
                    EXPECT_LE(at.width(), kMaxFormWidth);
                    EXPECT_GT(at.width(), kMaxFormWidth - 60);
                    // QRect::right() is left + width - 1, hence the extra 1. In a 1280 wide form,
                    // a field 600 wide at 340 has right() 939, and 1280 - 939 - 1 gives the same
                    // 340 on the other side.
                    EXPECT_NEAR(at.left(), s.width() - at.right() - 1, 24) << "centred";
                } else {
                    EXPECT_GT(at.width(), size.width - 60) << "the whole width";
                }
            }
        }
    });
}

/*
 * Shows the contact form, checks that name, address and message are not blank, and hands them to
 * the mail port as one text. The outcome arrives later: btn_enviarClick sets m_sending and
 * MailDone clears it, so one mail at most is under way. On opening, the form adopts the host's
 * text size and may expand its exit button, which FormClose collapses again. The back button, the
 * window's close button and CloseScreen all end in Voltar and FormClose, while Escape asks the
 * host to go back.
 */
#include "online/UFrmContato.h"

#include "online/contact_mail.h"
#include "widgets/fit_label.h"
#include "widgets/screen_host.h"
#include "widgets/ui_helpers.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace fidario
{

namespace
{

const QString kEnviar = QStringLiteral("Enviar");
const QString kEnviando = QStringLiteral("Enviando...");
constexpr int kMenuHeight = 61;
constexpr int kTitleHeight = 50;

QLabel* label(const QString& name, const QString& text, int size)
{
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setWordWrap(true);
    setFontSize(l, size);
    return l;
}

} // namespace

// The host is kept by reference and has to outlive the form. The mail port may be null, and
// btn_enviarClick then reports an outcome without sending.
TFrmContato::TFrmContato(ScreenHost& host, MailPort* mail, QWidget* parent)
    : QDialog(parent), m_host(host), m_mail(mail)
{
    QWidget* central = SetUpScreen(*this, QStringLiteral("FrmContato"), host.StyleSheet());
    resize(412, 860);
    auto* col = new QVBoxLayout(central);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    const AppHeader header = BuildAppHeader();
    Btn_Sair = header.exit;
    Lbl_Titulo = header.title;
    connect(Btn_Sair, &QToolButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro[P41]: "), [this] { m_host.ExitOrRestore(); }); });
    col->addWidget(header.panel);
    col->addWidget(BuildTitleBar());
    col->addWidget(BuildMenu());
    col->addWidget(BuildContent(), 1);
    // The three build methods have filled m_sized by now. This title comes with the common header,
    // so it has to be added here, or StepFonts would leave it at its first size.
    m_sized.prepend(Lbl_Titulo);

    Action_FechaOracao = new QAction(QStringLiteral("Voltar"), this);
    Action_FechaOracao->setObjectName(QStringLiteral("Action_FechaOracao"));
    connect(Action_FechaOracao, &QAction::triggered, this, [this] { Voltar(); });
    // Button and CloseScreen trigger the same action, so both close the form in the same way. The
    // button exists only since BuildTitleBar ran above.
    connect(Btn_Voltar, &QToolButton::clicked, Action_FechaOracao, &QAction::trigger);

    m_menu = SlidingPanel(Pnl_Menu, kMenuHeight, this);

    guarded(QStringLiteral("Erro [15]: "), [this] {
        // Moves the controls from their built sizes to the reader's, so m_sized has to be complete
        // first. With v_tam_letra at 2 this passes a step of 2, where a press on the larger button
        // passes 1.
        StepFonts(m_host.State().v_tam_letra);
        m_menu.Shut();
        Pnl_Menu->setContentsMargins(0, 0, 0, 0);
        Pnl_Email_Cont->setVisible(false);
        v_memo_msg_focus = false;
        // A collapsed exit button is expanded while the form is open, and the flag tells FormClose
        // to collapse it again. One that was already expanded is left alone at both ends.
        if (m_host.ExitButtonCollapsed()) {
            m_host.SetExitButtonCollapsed(false);
            v_volta_botao_sair = true;
        } else {
            v_volta_botao_sair = false;
        }
    });
}

TFrmContato::~TFrmContato() = default;

// ---------------------------------------------------------------------------------------------
// Controls

QWidget* TFrmContato::BuildTitleBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("Pnl_Cab_Menu_Princ"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(kTitleHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    Btn_Voltar = backButton();
    Lbl_Tit_Cont = new FitLabel(QStringLiteral("Contato"));
    Lbl_Tit_Cont->setObjectName(QStringLiteral("Lbl_Tit_Cont"));
    Lbl_Tit_Cont->setAlignment(Qt::AlignCenter);
    setFontSize(Lbl_Tit_Cont, 18);
    m_sized << Lbl_Tit_Cont;
    Btn_Menu_Cont = iconButton(QStringLiteral("Btn_Menu_Cont"), QStringLiteral("menu"),
                               QStringLiteral("Opções"),
                               QStringLiteral("Abre ou fecha a opção do tamanho da letra"), 30);
    connect(Btn_Menu_Cont, &QToolButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro [5]: "), [this] { SlideMenu(!MenuShown()); }); });
    row->addWidget(Btn_Voltar);
    row->addWidget(Lbl_Tit_Cont, 1);
    row->addWidget(Btn_Menu_Cont);
    return bar;
}

QFrame* TFrmContato::BuildMenu()
{
    const TextSizeMenu menu = BuildTextSizeMenu();
    Pnl_Menu = menu.panel;
    Lbl_Tam_Letra = menu.label;
    Button1 = menu.smaller;
    Button2 = menu.larger;
    m_sized << Lbl_Tam_Letra;
    connect(Button1, &QPushButton::clicked, this, &TFrmContato::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmContato::Button2Click);
    return Pnl_Menu;
}

QWidget* TFrmContato::BuildContent()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("VertScrollBox_Cont"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only what holds the controls: Tab goes to them, and the area brings each into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { "
                                         "background: transparent; }"));
    auto* page = new QWidget;
    scroll->setWidget(page);
    // The fields keep a sensible width on a wide window, centred.
    auto* column = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(CentredColumn(column, kMaxFormWidth));
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(6);

    Lbl_Cab_Cont =
        label(QStringLiteral("Lbl_Cab_Cont"), QStringLiteral("Envie-nos suas sugestões!"), 18);
    Lbl_Cab_Cont->setAlignment(Qt::AlignCenter);
    v->addWidget(Lbl_Cab_Cont);

    Lbl_Nome = label(QStringLiteral("Lbl_Nome"), QStringLiteral("Nome:"), 16);
    edt_nome = new QLineEdit;
    edt_nome->setObjectName(QStringLiteral("edt_nome"));
    edt_nome->setAccessibleName(QStringLiteral("Nome"));
    Lbl_Nome->setBuddy(edt_nome);

    Lbl_Email = label(QStringLiteral("Lbl_Email"), QStringLiteral("E-mail:"), 16);
    edt_mail = new QLineEdit;
    edt_mail->setObjectName(QStringLiteral("edt_mail"));
    edt_mail->setAccessibleName(QStringLiteral("E-mail"));
    edt_mail->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhPreferLowercase);
    Lbl_Email->setBuddy(edt_mail);
    // The address is kept in lower case, however it is typed or pasted.
    connect(edt_mail, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString lower = text.toLower();
        // The setText below emits textChanged once more, and this return ends that second round.
        // Typing A after jo gives joA, which is replaced by joa, and joa then equals its own lower
        // case.
        if (lower == text)
            return;
        // setText moves the cursor to the end, which would disturb typing in the middle of the
        // address, so the place is saved and put back. The limit holds it inside the text should
        // lower-casing change the length.
        const int cursor = edt_mail->cursorPosition();
        edt_mail->setText(lower);
        edt_mail->setCursorPosition(qMin(cursor, static_cast<int>(lower.size())));
    });

    Lbl_Mensagem = label(QStringLiteral("Lbl_Mensagem"), QStringLiteral("Mensagem:"), 16);
    memo_msg = new QPlainTextEdit;
    memo_msg->setObjectName(QStringLiteral("memo_msg"));
    memo_msg->setAccessibleName(QStringLiteral("Mensagem"));
    memo_msg->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_msg->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab goes on to the next control instead of putting a tab character into the message.
    memo_msg->setTabChangesFocus(true);
    memo_msg->setMinimumHeight(160);
    // Lets eventFilter keep v_memo_msg_focus up to date.
    memo_msg->installEventFilter(this);
    Lbl_Mensagem->setBuddy(memo_msg);

    // Return passes on to the next field.
    connect(edt_nome, &QLineEdit::returnPressed, this, [this] { edt_mail->setFocus(); });
    connect(edt_mail, &QLineEdit::returnPressed, this, [this] { memo_msg->setFocus(); });

    btn_enviar = menuButton(QStringLiteral("btn_enviar"), kEnviar,
                            QStringLiteral("Enviar a mensagem"), false);
    // A push button inside a QDialog is an auto-default one unless told otherwise, and Return in a
    // field could then press it.
    btn_enviar->setAutoDefault(false);
    connect(btn_enviar, &QPushButton::clicked, this, &TFrmContato::btn_enviarClick);

    Pnl_Email_Cont = new QWidget;
    Pnl_Email_Cont->setObjectName(QStringLiteral("Pnl_Email_Cont"));
    auto* mailRow = new QHBoxLayout(Pnl_Email_Cont);
    mailRow->setContentsMargins(0, 8, 0, 0);
    auto* envelope = new QLabel;
    setSvgPixmap(envelope, QStringLiteral("contato"), QSize(28, 28));
    const QString address = m_host.Setting(QStringLiteral("mail_recipient"));
    Btn_Email_Cont =
        menuButton(QStringLiteral("Btn_Email_Cont"), QStringLiteral("  Enviar e-mail: ") + address,
                   QStringLiteral("Enviar e-mail"), false);
    mailRow->addWidget(envelope);
    mailRow->addWidget(Btn_Email_Cont, 1);

    setFontSize(edt_nome, 16);
    setFontSize(edt_mail, 16);
    setFontSize(memo_msg, 16);
    setFontSize(btn_enviar, 16);
    setFontSize(Btn_Email_Cont, 14);

    // The order of this list is the order on the page, and the returnPressed connections above
    // follow it.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Lbl_Nome, edt_nome, Lbl_Email, edt_mail, Lbl_Mensagem,
                                         memo_msg, btn_enviar, Pnl_Email_Cont})
        v->addWidget(w);
    v->addStretch(1);
    // Each of these has been given its starting size, from which StepFonts moves it. A control
    // missing here would keep that size whatever the reader chose.
    m_sized << Lbl_Cab_Cont << Lbl_Nome << edt_nome << Lbl_Email << edt_mail << Lbl_Mensagem
            << memo_msg << btn_enviar << Btn_Email_Cont;
    return scroll;
}

// ---------------------------------------------------------------------------------------------
// Sending

void TFrmContato::btn_enviarClick()
{
    // One mail at a time: a press while one is on its way is not a new message.
    if (m_sending)
        return;
    // Becomes true only when an outcome is to come. After a refused field or a send that did not
    // start it is still false, and the end of the method puts the button back.
    bool started = false;
    guarded(QStringLiteral("Erro [4]: "), [&] {
        btn_enviar->setText(kEnviando);
        // Text and focus are put right before the message, so the reader finds the cursor in the
        // field concerned afterwards.
        auto refuse = [this](QWidget* field, const QString& text) {
            btn_enviar->setText(kEnviar);
            field->setFocus();
            m_host.notices().MessageBox(text);
        };
        // The fields are checked in page order and the first blank one ends the attempt, so only
        // one message appears. A name of three spaces trims to nothing and is refused like an
        // empty one.
        if (edt_nome->text().trimmed().isEmpty())
            return refuse(edt_nome, QStringLiteral("Nome inválido!"));
        if (edt_mail->text().trimmed().isEmpty())
            return refuse(edt_mail, QStringLiteral("E-mail inválido!"));
        if (memo_msg->toPlainText().trimmed().isEmpty())
            return refuse(memo_msg, QStringLiteral("Mensagem inválida!"));

        // The split keeps blank lines: a first line, an empty one and a third give three entries,
        // so the paragraphs of the message survive.
        const QString body = ContactBody(edt_nome->text(), edt_mail->text(),
                                         memo_msg->toPlainText().split(QLatin1Char('\n')));
        // Set before Send, so an outcome that came back during the call would still leave the flag
        // cleared at the end.
        m_sending = true;
        if (!m_mail) {
            // No way to send mail in this program: told like a missing account.
            MailOutcome outcome;
            outcome.configured = false;
            // Queued, so MailDone runs after this click has been dealt with, as with an outcome
            // that arrives later. With the form as context the call is dropped if the form has
            // gone by then.
            QMetaObject::invokeMethod(
                this, [this, outcome] { MailDone(outcome); }, Qt::QueuedConnection);
            started = true;
            return;
        }
        const MailConfig config = MailConfig::FromSettings(m_host.settings());
        started = m_mail->Send(config, v_mail_port, body, this,
                               [this](const MailOutcome& outcome) { MailDone(outcome); });
    });
    // No outcome is awaited in this case, so the flag and the caption are put back here. Otherwise
    // the next press would be ignored as if a mail were under way.
    if (!started) {
        m_sending = false;
        btn_enviar->setText(kEnviar);
    }
}

void TFrmContato::MailDone(const MailOutcome& outcome)
{
    guarded(QStringLiteral("Erro [4]: "),
            [&] { m_host.notices().MessageBox(ContactOutcomeText(outcome)); });
    // Stands outside guarded, so a failure while telling the outcome does not leave the form
    // ignoring later presses. The fields keep their text, which lets an unsent message be tried
    // again.
    m_sending = false;
    btn_enviar->setText(kEnviar);
}

// ---------------------------------------------------------------------------------------------
// Text size

bool TFrmContato::MenuShown() const
{
    return m_menu.Shown();
}

void TFrmContato::SlideMenu(bool open)
{
    // Open, the menu keeps a margin of one above it.
    if (open != m_menu.Shown())
        Pnl_Menu->setContentsMargins(0, open ? 1 : 0, 0, 0);
    m_menu.Slide(open);
}

void TFrmContato::StepFonts(int step)
{
    // The step is signed: 1 enlarges, -1 reduces, and the opening passes the whole stored
    // difference at once. kMinFontSize goes along as the lower limit.
    StepFontSizes(m_sized, step, kMinFontSize);
}

void TFrmContato::LetraMaior()
{
    guarded(QStringLiteral("Erro [8]: "), [this] { StepFonts(1); });
}

void TFrmContato::LetraMenor()
{
    guarded(QStringLiteral("Erro [9]: "), [this] { StepFonts(-1); });
}

void TFrmContato::Button1Click()
{
    // The pages' size goes first; the form's own steps only while the pages' does.
    guarded(QStringLiteral("Erro [6]: "), [this] {
        if (m_host.StepTextSize(false))
            LetraMenor();
    });
}

void TFrmContato::Button2Click()
{
    guarded(QStringLiteral("Erro [7]: "), [this] {
        // As in Button1Click, a step the host refuses leaves the form as it is, so the form and
        // the pages do not drift apart.
        if (m_host.StepTextSize(true))
            LetraMaior();
    });
}

// ---------------------------------------------------------------------------------------------
// Keys, focus and closing

bool TFrmContato::eventFilter(QObject* watched, QEvent* event)
{
    // The field is only watched here: its focus events are noted and then passed on like the rest.
    if (watched == memo_msg) {
        if (event->type() == QEvent::FocusIn)
            v_memo_msg_focus = true;
        else if (event->type() == QEvent::FocusOut)
            v_memo_msg_focus = false;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmContato::keyPressEvent(QKeyEvent* event)
{
    // Escape is the back key. Return in a field is the field's own; it never presses a button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // Not left to QDialog, whose own handling of Escape calls reject and would close the form
        // past the host's Back.
        event->accept();
        m_host.Back();
        return;
    }
    // A line edit passes Return on to its parent after emitting returnPressed, so the key does
    // arrive here. Accepting it keeps QDialog from looking for a default button to press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmContato::reject()
{
    // The window's close button, like "Voltar".
    Voltar();
}

void TFrmContato::Voltar()
{
    guarded(QStringLiteral("Erro [3]: "), [this] { FormClose(); });
}

void TFrmContato::FormClose()
{
    // Closing can be asked for more than once; the flag keeps the host's state from being put back
    // a second time.
    if (m_closing)
        return;
    m_closing = true;
    guarded(QStringLiteral("Erro [14]: "), [this] {
        // Undoes what the constructor did to the exit button, and only if it did.
        if (v_volta_botao_sair)
            m_host.SetExitButtonCollapsed(true);
        m_host.State().v_exec_proc = false;
        m_host.State().v_frm_Tp.clear();
        // Done before the dialog ends, so the host no longer has the form as its active screen
        // when the modal opening returns.
        m_host.SetActiveScreen(nullptr);
    });
    // Calls the base class's done and not reject, which is overridden to come back here through
    // Voltar. It stands outside guarded, so the form closes even if putting back the host's state
    // failed.
    QDialog::done(QDialog::Rejected);
}

void TFrmContato::TakeFocus()
{
    // Back over the form, the reader goes on where the focus was.
    if (!focusWidget() || !focusWidget()->isVisible())
        edt_nome->setFocus();
}

void TFrmContato::CloseScreen()
{
    Action_FechaOracao->trigger();
}

void TFrmContato::guarded(const QString& prefix, const std::function<void()>& action)
{
    m_host.guarded(prefix, action);
}

} // namespace fidario

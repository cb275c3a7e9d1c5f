#pragma once

#include "core/ports.h"
#include "widgets/screen_host.h"
#include "widgets/ui_helpers.h"

#include <QDialog>
#include <QList>

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPropertyAnimation;
class QPushButton;
class QToolButton;

namespace fidario
{

class FitLabel;
class ScreenHost;

// The contact form: name, e-mail address and a message, sent to the publisher as a mail
// through the publisher's mail server, by the mail port it is given. The mail goes out off the
// interface thread; the form stays usable meanwhile and tells the outcome in a message box.
// Opened modally by the main window's FormOpen and freed when it closes, which abandons a send
// still under way.
class TFrmContato : public QDialog, public Screen
{
    Q_OBJECT
public:
    // `mail` sends the form's mail and must outlive the form; without one the form says mail is
    // not configured.
    TFrmContato(ScreenHost& host, MailPort* mail, QWidget* parent = nullptr);
    ~TFrmContato() override;

    void BackKey() override { CloseScreen(); }
    void CloseScreen() override;
    // The keyboard's part: "A+" and "A-", and the focus on the form's first field.
    bool StepTextSizeKey(bool larger) override
    {
        larger ? Button2Click() : Button1Click();
        return true;
    }
    void TakeFocus() override;

    void btn_enviarClick();
    void Button1Click(); // "A-"
    void Button2Click(); // "A+"
    void LetraMaior();
    void LetraMenor();
    // Whether the text-size menu is open (or opening).
    bool MenuShown() const;
    // Whether a mail is on its way.
    bool Sending() const { return m_sending; }

    bool v_volta_botao_sair = false;
    bool v_memo_msg_focus = false;
    // The mail server's port; tests point it at a local server.
    int v_mail_port = kSmtpSubmissionPort;

    QAction* Action_FechaOracao = nullptr;
    QToolButton* Btn_Sair = nullptr;
    FitLabel* Lbl_Titulo = nullptr;
    QToolButton* Btn_Voltar = nullptr;
    FitLabel* Lbl_Tit_Cont = nullptr;
    QToolButton* Btn_Menu_Cont = nullptr;
    QFrame* Pnl_Menu = nullptr;
    QLabel* Lbl_Tam_Letra = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Lbl_Cab_Cont = nullptr;
    QLabel* Lbl_Nome = nullptr;
    QLineEdit* edt_nome = nullptr;
    QLabel* Lbl_Email = nullptr;
    QLineEdit* edt_mail = nullptr;
    QLabel* Lbl_Mensagem = nullptr;
    QPlainTextEdit* memo_msg = nullptr;
    QPushButton* btn_enviar = nullptr;
    QWidget* Pnl_Email_Cont = nullptr; // the envelope row, hidden on this platform
    QPushButton* Btn_Email_Cont = nullptr;

    // The smallest text size "A-" leaves a control with.
    static constexpr int kMinFontSize = 8;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public Q_SLOTS:
    void reject() override;

private:
    QWidget* BuildTitleBar();
    QFrame* BuildMenu();
    QWidget* BuildContent();
    void SlideMenu(bool open);
    void StepFonts(int step);
    void MailDone(const MailOutcome& outcome);
    void Voltar();
    void FormClose();
    void guarded(const QString& prefix, const std::function<void()>& action);

    ScreenHost& m_host;
    MailPort* m_mail; // null: mail is not configured
    bool m_sending = false;
    bool m_closing = false;
    SlidingPanel m_menu;
    QList<QWidget*> m_sized; // every control whose size follows the text size
};

} // namespace fidario

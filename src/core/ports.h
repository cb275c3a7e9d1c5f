#pragma once

#include <QDateTime>
#include <QString>

namespace fidario
{

// What the logic needs from the outside world. The screens and the executable implement these;
// tests use recording fakes. Nothing here may pull in widgets.

// Short notices and modal messages shown to the user.
class Notices
{
public:
    virtual ~Notices() = default;
    // A short notice. The duration is accepted for the callers' sake and has no effect.
    virtual void Toast(const QString& pMsg, int pDuration) = 0;
    // A modal message box with an OK button.
    virtual void MessageBox(const QString& text) = 0;
    // A modal Yes/No question; true for Yes.
    virtual bool Question(const QString& text) = 0;
};

// The desktop's notification service: present a notification by name, withdraw it by name.
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;
    virtual void Present(const QString& name, const QString& title, const QString& body,
                         bool sound) = 0;
    virtual void Withdraw(const QString& name) = 0;
};

// Time: the current local time.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
};

// The screens the program opens over the main window.
enum class ScreenClass {
    None, // build a page only
    TFrmDetalhe,
    TFrmDetalhe_Pesq,
    TFrmDetalhe_Leit_Int,
    TFrmDetalhe_Cont_Leit_MTC,
    TFrmAssuntoFav,
    TFrmContato,
};

// Opens a screen modally over the main window; returns when that screen has closed.
// `p_assunto` is the screen type ("I", "G", "CLM", "PESQ", …), `p_fecha_frm_atual` the
// close-current argument (the opening is recorded as origin when it is not empty).
class ScreenOpener
{
public:
    virtual ~ScreenOpener() = default;
    virtual void FormOpen(ScreenClass aForm, const QString& p_html, const QString& p_assunto,
                          const QString& p_tit, const QString& p_pesq,
                          const QString& p_fecha_frm_atual, const QString& p_numero_cont_leit_mrc,
                          const QString& p_numero_cont_leit_int) = 0;
};

// The real clock.
class SystemClock final : public Clock
{
public:
    QDateTime Now() const override;
};

} // namespace fidario

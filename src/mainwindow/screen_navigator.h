#pragma once

#include "core/ports.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QWindow;

namespace fidario
{

class TFrmDetalhe;
class TFrmPrincipal;

// Opens the screens over the main window and keeps track of them: which is on top, the
// reading screen over the index, the marked search, the readings read on; the return guards
// that keep a closing screen's last click from being taken as a new command; the end of a
// reading chain.
class ScreenNavigator
{
public:
    explicit ScreenNavigator(TFrmPrincipal& window);

    // How long a return guard stays up after a screen closed.
    static constexpr int kReturnGuardMs = 500;

    // Opens a screen modally, maximised over the window; returns when it has closed.
    void FormOpen(ScreenClass aForm, const QString& p_html, const QString& p_assunto,
                  const QString& p_tit, const QString& p_pesq, const QString& p_fecha_frm_atual,
                  const QString& p_numero_cont_leit_mrc, const QString& p_numero_cont_leit_int);

    // A reading screen over the index has closed: the index takes over, its links held back
    // for a moment, or the reading chain under way ends.
    void ClosedToIndex();
    // A screen over `under` has closed; `holdLinks` holds its links back for a moment.
    void ClosedTo(QWidget* under, bool holdLinks);

    // The return guards open again after a screen has closed; the links held back meanwhile
    // are carried out.
    void Tmr_Volta_Pra_PrincTimer();
    void Tmr_Volta_Pra_DetalheTimer();
    // See ScreenHost::HoldsLink and AfterReturnGuards.
    bool HoldsLink(QWidget* screen, std::function<void()> follow);
    void AfterReturnGuards(std::function<void()> action);
    // Whether a return guard is up.
    bool GuardUp() const;
    // The links and actions waiting for the guards to lift.
    int HeldCount() const { return static_cast<int>(m_held.size()); }

    // The next search screen opens with its tips unfolded.
    bool openSearchWithTips = false;

    // The screen on top, or the window when none is: the one the keyboard works on.
    QWidget* Top() const;
    // Ends a reading chain whose integral reading was still counted as under way.
    void Timer_Fim_Cont_LeitTimer();

    // The screen open over the main window, if any, and the bookkeeping of the screens opened.
    QPointer<QWidget> fActiveForm;
    QPointer<QWidget> fActiveForm_ant;
    QPointer<QWidget> fActiveForm_origem;
    QPointer<QWidget> fActiveForm_det;
    QPointer<QWidget> fActiveForm_det_pesq;
    QPointer<QWidget> fActiveForm_det_leit_int;
    QPointer<QWidget> fActiveForm_cont_leit;

private:
    // Makes a screen with `make`. Should that fail, `reset` puts back what the opening had
    // changed, the error is told ("Erro [1]") and no screen is returned.
    template <typename Make>
    auto Create(const Make& make, const std::function<void()>& reset) -> decltype(make());
    // Shows a reading screen over the main window, filling it, until it closes.
    void ShowModally(TFrmDetalhe& screen);
    // Back on the index with no screen over it: the pages kept for the screens are dropped.
    void ReleaseScreenPages();
    // The subject screen, opened over whichever screen is on top; back to it afterwards.
    void OpenSubjectScreen(const QString& p_fecha_frm_atual);
    // The contact form, over the main window, until it closes.
    void OpenContactScreen(const QString& title);

    // Raised when a screen closed to `under`: the view there drops links for a moment.
    void RaiseGuard(QWidget* under);
    void LiftGuards();
    // Keeps the screen on top the active window: a screen under it that takes the focus
    // (its entry timer running late, say) would otherwise receive keys it cannot answer,
    // being blocked by the screen over it.
    void KeepTopActive(QWindow* focused);
    // The top screen takes the keyboard once it is the active window again.
    void FocusTop(QWidget* top, int tries = 0);
    static constexpr int kActivateAgainMs = 50;
    static constexpr int kActivateTries = 20;

    TFrmPrincipal& m_w;
    // The screen (or the window) a screen last closed to, whose view drops links while the
    // guard is up; none while no guard was raised by a close.
    QPointer<QWidget> m_guarded;
    struct Held {
        QPointer<QObject> owner;
        std::function<void()> follow;
    };
    std::vector<Held> m_held;
};

} // namespace fidario

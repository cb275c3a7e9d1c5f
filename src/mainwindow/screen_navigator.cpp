// Opening screens over the main window and the guards that keep a closing screen's last click
// from being taken as a new command.

#include "mainwindow/screen_navigator.h"
#include "annotations/UFrmAssuntoFav.h"
#include "annotations/favorites_page.h"

#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/index_pane.h"
#include "online/UFrmContato.h"
#include "pages/page_frame.h"
#include "screens/UFrmDetalhe.h"
#include "screens/continued_reading.h"
#include "screens/integral_reading.h"
#include "screens/list_screen.h"
#include "screens/search_screen.h"
#include "screens/share_screen.h"
#include "search/search.h"
#include "widgets/fit_label.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <exception>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fidario
{

ScreenNavigator::ScreenNavigator(TFrmPrincipal& window) : m_w(window)
{
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &m_w,
                     [this](QWindow* focused) { KeepTopActive(focused); });
}

template <typename Make>
auto ScreenNavigator::Create(const Make& make, const std::function<void()>& reset)
    -> decltype(make())
{
    try {
        return make();
    } catch (const std::exception& e) {
        reset();
        m_w.Toast(QStringLiteral("Erro [1]: ") + QString::fromUtf8(e.what()), 3);
        return nullptr;
    }
}

namespace
{

// The screen types the detail screen shows in this version.
bool DetailTypeAvailable(const QString& type)
{
    static const QStringList types{QStringLiteral("I"),    QStringLiteral("G"),
                                   QStringLiteral("A"),    QStringLiteral("L"),
                                   QStringLiteral("PESQ"), QStringLiteral("FAV"),
                                   QStringLiteral("MCT"),  QStringLiteral("COMP")};
    return types.contains(type);
}

QString WithoutLeadingZeros(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok && n >= 0 ? QString::number(n) : text;
}

} // namespace

// The contact form, over the main window, until it closes.
void ScreenNavigator::OpenContactScreen(const QString& title)
{
    m_w.st.v_exec_proc = true;
    m_w.st.v_frm_Tp = QStringLiteral("CONT");
    const std::unique_ptr<TFrmContato> screen =
        Create([this] { return std::make_unique<TFrmContato>(m_w, m_w.Mail(), &m_w); },
               [this] {
                   m_w.st.v_exec_proc = false;
                   m_w.st.v_frm_Tp.clear();
               });
    if (!screen)
        return;
    fActiveForm = screen.get();
    if (!title.isEmpty())
        screen->Lbl_Tit_Cont->setText(title);
    m_w.st.v_frm_tp_ant = m_w.st.v_frm_Tp;
    fActiveForm_ant = screen.get();
    screen->edt_nome->setFocus();
    screen->setGeometry(m_w.geometry());
    screen->setWindowState(screen->windowState() | Qt::WindowMaximized);
    FocusTop(screen.get());
    screen->exec();
    // However the form went, the main window is on top again.
    if (m_w.st.v_frm_Tp == QLatin1String("CONT")) {
        m_w.st.v_frm_Tp.clear();
        m_w.st.v_exec_proc = false;
    }
    fActiveForm = nullptr;
    FocusTop(&m_w);
}

void ScreenNavigator::FormOpen(ScreenClass aForm, const QString& p_html, const QString& p_assunto,
                               const QString& p_tit, const QString& p_pesq,
                               const QString& p_fecha_frm_atual,
                               const QString& p_numero_cont_leit_mrc,
                               const QString& p_numero_cont_leit_int)
{
    m_w.guarded(QStringLiteral("Erro [P8]: "), [&] {
        if (aForm == ScreenClass::TFrmAssuntoFav && p_assunto == QLatin1String("ASS")) {
            OpenSubjectScreen(p_fecha_frm_atual);
            return;
        }
        if (aForm == ScreenClass::TFrmContato && p_assunto == QLatin1String("CONT")) {
            OpenContactScreen(p_tit);
            return;
        }
        // A screen of a later version is refused before anything changes: it may be asked
        // for from a screen that stays open.
        const bool searchDetail = aForm == ScreenClass::TFrmDetalhe_Pesq;
        const bool continued = aForm == ScreenClass::TFrmDetalhe_Cont_Leit_MTC;
        const bool integral = aForm == ScreenClass::TFrmDetalhe_Leit_Int;
        if (!(aForm == ScreenClass::TFrmDetalhe && DetailTypeAvailable(p_assunto)) &&
            !(searchDetail && p_assunto == QLatin1String("PESQ")) &&
            !(continued && p_assunto == QLatin1String("CLM")) &&
            !(integral && (p_assunto == QLatin1String("T") || p_assunto == QLatin1String("S")))) {
            m_w.Toast(QStringLiteral("Esta tela ainda não está disponível nesta versão."), 3);
            return;
        }
        try {
            m_w.st.v_exec_proc = true;
            m_w.st.v_frm_Tp = p_assunto;

            std::unique_ptr<TFrmDetalhe> screen = Create(
                [&] {
                    std::unique_ptr<TFrmDetalhe> screen;
                    // Over the screen on top: the marked-readings list for a marked search or a
                    // continued reading, the reading screen an integral reading is opened from.
                    QWidget* top = fActiveForm ? fActiveForm.data() : static_cast<QWidget*>(&m_w);
                    if (searchDetail)
                        screen = std::make_unique<TFrmDetalhe_Pesq>(m_w, top);
                    else if (continued)
                        screen = std::make_unique<TFrmDetalhe_Cont_Leit_MTC>(m_w, top);
                    else if (integral)
                        screen = std::make_unique<TFrmDetalhe_Leit_Int>(m_w, top);
                    else if (p_assunto == QLatin1String("PESQ"))
                        screen = std::make_unique<SearchScreen>(m_w, &m_w);
                    else if (p_assunto == QLatin1String("FAV") || p_assunto == QLatin1String("MCT"))
                        screen = std::make_unique<ListScreen>(m_w, &m_w);
                    else if (p_assunto == QLatin1String("COMP"))
                        screen = std::make_unique<ShareScreen>(m_w, &m_w);
                    else
                        screen = std::make_unique<TFrmDetalhe>(m_w, &m_w);
                    // Before it is the screen on top: an integral reading takes the one under it.
                    screen->Created();
                    return screen;
                },
                [this] { m_w.st.v_exec_proc = false; });
            if (!screen)
                return;
            fActiveForm = screen.get();
            if (!p_fecha_frm_atual.isEmpty()) {
                fActiveForm_origem = screen.get();
                m_w.st.v_frm_Tp_origem = p_assunto;
            }

            if (continued || integral) {
                // The page was built and kept by the content builder; the screen took its
                // numbers from the main window when it was made.
                (continued ? fActiveForm_cont_leit : fActiveForm_det_leit_int) = screen.get();
                screen->Lbl_Titulo_Det->clear();
                screen->SetUpForType(p_assunto);
                m_w.st.v_frm_tp_ant = p_assunto;
                fActiveForm_ant = screen.get();
                ShowModally(*screen);
                screen.reset();
                return;
            }
            if (searchDetail)
                fActiveForm_det_pesq = screen.get();
            else
                fActiveForm_det = screen.get();
            screen->Lbl_Titulo_Det->setText(p_tit);
            screen->v_numero_cont_leit_mrc = p_numero_cont_leit_mrc;
            screen->v_numero_cont_leit_int = p_numero_cont_leit_int;
            screen->SetUpForType(p_assunto);
            if (!p_pesq.isEmpty() && p_pesq != QLatin1String("-3333")) {
                const QString text = WithoutLeadingZeros(p_pesq);
                screen->Edt_Pesq->setText(p_assunto == QLatin1String("PESQ")
                                              ? text
                                              : QStringLiteral("Pesquisa de Leitura Marcada: ") +
                                                    text);
            } else if (p_pesq == QLatin1String("-3333")) {
                screen->Edt_Pesq->setText(QStringLiteral("Pesquisando Leituras Marcadas"));
            }
            if (TFrmDetalhe::IsIndexType(p_assunto)) {
                // The screen loads the kept page once it is shown at its full size: a page of
                // megabytes is laid out once, not once more when the window grows.
                if (!p_html.trimmed().isEmpty()) {
                    m_w.st.v_html_det_ultima_cons = p_html;
                } else {
                    // Built only: the screen that shows it is this one.
                    const QString page = Consulta_Indice(
                        m_w.Pages(), p_pesq, ScreenClass::None, p_assunto, p_numero_cont_leit_mrc,
                        m_w.st.v_numero_cont_leit_int, true, false, QString());
                    m_w.st.v_html_det_ultima_cons = page;
                }
            } else if (p_assunto == QLatin1String("PESQ")) {
                // The tips first; a search text given is searched at once.
                if (p_pesq.isEmpty())
                    screen->StoredPage() = ApplyTextSize(std::exchange(openSearchWithTips, false)
                                                             ? m_w.st.v_inicio_pesq_vendo_dica
                                                             : m_w.st.v_inicio_pesq,
                                                         m_w.st.v_tam_letra_web_str);
                else if (p_pesq != QLatin1String("-3333"))
                    screen->StoredPage() =
                        Pesquisa(m_w.Pages(), p_pesq, false, p_numero_cont_leit_mrc,
                                 m_w.st.v_numero_cont_leit_int,
                                 searchDetail ? aForm : ScreenClass::TFrmDetalhe);
            } else if (p_assunto == QLatin1String("FAV") || p_assunto == QLatin1String("MCT")) {
                m_w.st.v_html_det_ultima_cons =
                    Favoritos(m_w.Pages(), p_pesq, !p_pesq.isEmpty(), 0, p_assunto,
                              p_numero_cont_leit_mrc, m_w.st.v_numero_cont_leit_int,
                              ScreenClass::TFrmDetalhe, QString(), screen.get());
                // The reminder that marked readings exist has been answered.
                if (p_assunto == QLatin1String("MCT") && m_w.m_notifier)
                    m_w.m_notifier->Withdraw(QStringLiteral("APP_QLX_-3333_AC_QLX_MCT"));
            }
            m_w.st.v_frm_tp_ant = p_assunto;
            fActiveForm_ant = screen.get();

            ShowModally(*screen);
            // The screen has closed; it goes now, after its own handlers have returned.
            screen.reset();
            if (!fActiveForm && !m_w.st.v_exec_cont_leit)
                ReleaseScreenPages();
        } catch (...) {
            m_w.st.v_exec_proc = false;
            throw;
        }
    });
}

void ScreenNavigator::ReleaseScreenPages()
{
    // Every screen opens with a page of its own, so none of these is read again; a long
    // search's is tens of megabytes.
    for (QString* kept :
         {&m_w.st.v_html_det_ultima_cons, &m_w.st.v_html_det_pesq_ultima_cons,
          &m_w.st.v_html_det_leit_int_ultima_cons, &m_w.st.v_html_det_cont_leit_ultima_cons,
          &m_w.st.v_html_tela_ind_ultima_cons})
        *kept = QString();
#if defined(__GLIBC__)
    // The allocator keeps what a large page freed for the program's next one; back on the
    // index there is none coming, so the memory goes back to the system.
    malloc_trim(0);
#endif
}

void ScreenNavigator::ShowModally(TFrmDetalhe& screen)
{
    FocusTop(&screen);
    screen.Panel_cabecalho->setVisible(true);
    // Over the main window, filling it: maximised where a window manager does that.
    screen.setGeometry(m_w.geometry());
    screen.setWindowState(screen.windowState() | Qt::WindowMaximized);
    screen.exec();
}

void ScreenNavigator::Timer_Fim_Cont_LeitTimer()
{
    // A reading screen closed while an integral reading it opened was still counted as under
    // way: the chain ends here, and the main window's page is built again for its request.
    try {
        m_w.Timer_Fim_Cont_Leit.stop();
        m_w.Pnl_WB->setVisible(false);
        m_w.st.v_exec_cont_leit = false;
        m_w.st.v_url_cont_leit.clear();
        m_w.st.v_ind_cont_leit.clear();
        static const QStringList back{QStringLiteral("L"), QStringLiteral("A"), QStringLiteral("F"),
                                      QStringLiteral("M"), QStringLiteral("P")};
        if (back.contains(m_w.st.v_fecha_frm_atual_cont_leit))
            m_w.st.v_ind = m_w.st.v_fecha_frm_atual_cont_leit;
        Consulta_Indice(m_w.Pages(), QString(), ScreenClass::None, m_w.st.v_ind_tela_ini,
                        m_w.st.v_numero_cont_leit_mrc, m_w.st.v_numero_cont_leit_int, true, true,
                        QString());
        m_w.st.v_fecha_frm_atual_cont_leit.clear();
        // The index comes back, as after any reading screen.
        m_w.Rct_Fundo_Padrao->setVisible(false);
        m_w.Pnl_WB->setVisible(true);
    } catch (const std::exception& e) {
        m_w.st.v_url_cont_leit.clear();
        m_w.Toast(QStringLiteral("Erro[P19]: ") + QString::fromUtf8(e.what()), 3);
    } catch (...) {
        m_w.st.v_url_cont_leit.clear();
        m_w.Toast(QStringLiteral("Erro[P19]: "), 3);
    }
}

void ScreenNavigator::OpenSubjectScreen(const QString& p_fecha_frm_atual)
{
    // The screen it is opened over: a reading screen ("Novo Assunto" of a subject list), or
    // none (the side menu).
    const QPointer<QWidget> under = fActiveForm;
    const QString underType = m_w.st.v_frm_Tp;
    m_w.st.v_exec_proc = true;
    m_w.st.v_frm_Tp = QStringLiteral("ASS");
    std::unique_ptr<TFrmAssuntoFav> screen = Create(
        [&] {
            return std::make_unique<TFrmAssuntoFav>(
                m_w, !under.isNull(), under ? under.data() : static_cast<QWidget*>(&m_w));
        },
        [&] {
            m_w.st.v_exec_proc = false;
            m_w.st.v_frm_Tp = underType;
        });
    if (!screen)
        return;
    fActiveForm = screen.get();
    if (!p_fecha_frm_atual.isEmpty()) {
        fActiveForm_origem = screen.get();
        m_w.st.v_frm_Tp_origem = m_w.st.v_frm_Tp;
        screen->Lbl_Var_Num_Lista_Ass->clear();
    } else {
        // The paragraph whose subject list asked for the screen.
        static const QStringList withList{
            QStringLiteral("PESQ"), QStringLiteral("FAV"), QStringLiteral("I"),
            QStringLiteral("G"),    QStringLiteral("L"),   QStringLiteral("T"),
            QStringLiteral("S"),    QStringLiteral("A"),   QStringLiteral("MCT")};
        if (fActiveForm_ant && withList.contains(m_w.st.v_frm_tp_ant))
            if (auto* number =
                    fActiveForm_ant->findChild<QLabel*>(QStringLiteral("Lbl_Var_Num_Lista_Ass")))
                m_w.st.v_Num_Lista_Ass = number->text();
        screen->Lbl_Var_Num_Lista_Ass->setText(m_w.st.v_Num_Lista_Ass);
    }
    m_w.st.v_frm_tp_ant = m_w.st.v_frm_Tp;
    fActiveForm_ant = screen.get();
    screen->setGeometry(m_w.geometry());
    screen->setWindowState(screen->windowState() | Qt::WindowMaximized);
    FocusTop(screen.get());
    screen->exec();
    screen.reset();
    // Back to the screen it was opened over, or to the main window.
    m_w.st.v_frm_Tp = under ? underType : QString();
    fActiveForm = under;
    FocusTop(under ? under.data() : &m_w);
    // The screen under it is still open: its opening still runs.
    if (under)
        m_w.st.v_exec_proc = true;
    if (!under)
        m_w.Pnl_WB->setVisible(true);
}

void ScreenNavigator::Tmr_Volta_Pra_PrincTimer()
{
    m_w.guarded(QStringLiteral("Erro [VLT_PRC]: "), [this] {
        m_w.Tmr_Volta_Pra_Princ.stop();
        m_w.st.v_Volta_Pra_Princ = QStringLiteral("OK");
        m_w.st.v_Volta_Pra_Det = QStringLiteral("OK");
        m_w.st.v_Volta_Pra_Cont_Leit_Mrc = QStringLiteral("OK");
        m_w.st.v_exec_proc = false;
        LiftGuards();
    });
}

void ScreenNavigator::Tmr_Volta_Pra_DetalheTimer()
{
    m_w.guarded(QStringLiteral("Erro [VLT_DET]: "), [this] {
        m_w.Tmr_Volta_Pra_Detalhe.stop();
        m_w.st.v_Volta_Pra_Princ = QStringLiteral("OK");
        m_w.st.v_Volta_Pra_Det = QStringLiteral("OK");
        m_w.st.v_Volta_Pra_Cont_Leit_Mrc = QStringLiteral("OK");
        LiftGuards();
    });
}

bool ScreenNavigator::GuardUp() const
{
    return m_w.st.v_Volta_Pra_Princ != QLatin1String("OK") ||
           m_w.st.v_Volta_Pra_Det != QLatin1String("OK");
}

bool ScreenNavigator::HoldsLink(QWidget* screen, std::function<void()> follow)
{
    if (!GuardUp())
        return false;
    // The view under the closing click is the one the screen closed to. A guard set without a
    // close (none recorded) keeps to its own kind of view: the index's guard to the index,
    // the reading screen's guard to the reading screens.
    const bool underTheClick =
        m_guarded ? screen == m_guarded.data()
                  : (screen == &m_w ? m_w.st.v_Volta_Pra_Princ != QLatin1String("OK")
                                    : m_w.st.v_Volta_Pra_Det != QLatin1String("OK"));
    if (underTheClick)
        return true; // the closing click itself, or one just after it: dropped
    m_held.push_back(Held{screen, std::move(follow)});
    return true;
}

void ScreenNavigator::AfterReturnGuards(std::function<void()> action)
{
    if (!GuardUp()) {
        action();
        return;
    }
    m_held.push_back(Held{&m_w, std::move(action)});
}

void ScreenNavigator::RaiseGuard(QWidget* under)
{
    m_guarded = under;
}

void ScreenNavigator::LiftGuards()
{
    m_guarded = nullptr;
    // Each in its own turn of the event loop, in the order they came: a link may open a
    // screen modally.
    for (Held& held : std::exchange(m_held, {}))
        if (held.owner)
            QTimer::singleShot(0, held.owner.data(), std::move(held.follow));
}

QWidget* ScreenNavigator::Top() const
{
    return fActiveForm ? fActiveForm.data() : static_cast<QWidget*>(&m_w);
}

void ScreenNavigator::KeepTopActive(QWindow* focused)
{
    QWidget* top = Top();
    if (!focused || !top->isVisible() || focused == top->windowHandle())
        return;
    const QWidget* ours[] = {&m_w,
                             fActiveForm_det,
                             fActiveForm_det_pesq,
                             fActiveForm_ant,
                             fActiveForm_det_leit_int,
                             fActiveForm_cont_leit,
                             fActiveForm_origem};
    for (const QWidget* w : ours) {
        if (w && w != top && w->windowHandle() == focused) {
            const QPointer<QWidget> keep(top);
            QTimer::singleShot(0, &m_w, [this, keep] {
                if (keep && keep == Top() && keep->isVisible() && !keep->isActiveWindow())
                    keep->activateWindow();
            });
            return;
        }
    }
}

void ScreenNavigator::FocusTop(QWidget* top, int tries)
{
    const QPointer<QWidget> screen(top);
    // Once the closing screen has gone from view, or the new one is in it. The desktop may take
    // a moment to give a window shown just now the focus: asked again until it has it.
    QTimer::singleShot(tries == 0 ? 0 : kActivateAgainMs, &m_w, [this, screen, tries] {
        if (!screen || screen != Top() || !screen->isVisible())
            return;
        if (!screen->isActiveWindow()) {
            screen->activateWindow();
            if (tries < kActivateTries) {
                FocusTop(screen, tries + 1);
                return;
            }
        }
        if (auto* s = dynamic_cast<Screen*>(screen.data()))
            s->TakeFocus();
        else
            m_w.TakeFocus();
    });
}

void ScreenNavigator::ClosedToIndex()
{
    m_w.SetExitButtonCollapsed(!m_w.IndexHeaderShown());
    m_w.Btn_Sair->setVisible(true);
    if (m_w.st.v_exec_cont_leit)
        m_w.Timer_Fim_Cont_Leit.start();
    else
        m_w.ShowIndexPane();
    fActiveForm = nullptr;
    RaiseGuard(&m_w);
    m_w.Tmr_Volta_Pra_Princ.start();
    FocusTop(&m_w);
}

void ScreenNavigator::ClosedTo(QWidget* under, bool holdLinks)
{
    fActiveForm = under;
    if (holdLinks) {
        RaiseGuard(under);
        m_w.Tmr_Volta_Pra_Detalhe.start();
    }
    FocusTop(under);
}

} // namespace fidario

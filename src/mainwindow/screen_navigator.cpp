// Opening screens over the main window and the guards that keep a closing screen's last click
// from being taken as a new command.

#include "annotations/UFrmAssuntoFav.h"
#include "annotations/favorites_page.h"
#include "mainwindow/UFrmPrincipal.h"
#include "online/UFrmContato.h"
#include "pages/page_frame.h"
#include "screens/UFrmDetalhe.h"
#include "search/search.h"
#include "widgets/fit_label.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <exception>

namespace fidario
{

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

// The contact form, over the main window, until it closes.
void OpenContactScreen(TFrmPrincipal& main, const QString& title)
{
    main.st.v_exec_proc = true;
    main.st.v_frm_Tp = QStringLiteral("CONT");
    std::unique_ptr<TFrmContato> screen;
    try {
        screen = std::make_unique<TFrmContato>(main, main.Mail(), &main);
    } catch (const std::exception& e) {
        main.st.v_exec_proc = false;
        main.st.v_frm_Tp.clear();
        main.Toast(QStringLiteral("Erro [1]: ") + QString::fromUtf8(e.what()), 3);
        return;
    }
    main.fActiveForm = screen.get();
    if (!title.isEmpty())
        screen->Lbl_Tit_Cont->setText(title);
    main.st.v_frm_tp_ant = main.st.v_frm_Tp;
    main.fActiveForm_ant = screen.get();
    screen->edt_nome->setFocus();
    screen->setGeometry(main.geometry());
    screen->setWindowState(screen->windowState() | Qt::WindowMaximized);
    screen->exec();
    screen.reset();
    // However the form went, the main window is on top again.
    if (main.st.v_frm_Tp == QLatin1String("CONT")) {
        main.st.v_frm_Tp.clear();
        main.st.v_exec_proc = false;
    }
    main.fActiveForm = nullptr;
}

} // namespace

void TFrmPrincipal::FormOpen(ScreenClass aForm, const QString& p_html, const QString& p_assunto,
                             const QString& p_tit, const QString& p_pesq,
                             const QString& p_fecha_frm_atual,
                             const QString& p_numero_cont_leit_mrc,
                             const QString& p_numero_cont_leit_int)
{
    guarded(QStringLiteral("Erro [P8]: "), [&] {
        if (aForm == ScreenClass::TFrmAssuntoFav && p_assunto == QLatin1String("ASS")) {
            OpenSubjectScreen(p_fecha_frm_atual);
            return;
        }
        if (aForm == ScreenClass::TFrmContato && p_assunto == QLatin1String("CONT")) {
            OpenContactScreen(*this, p_tit);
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
            Toast(QStringLiteral("Esta tela ainda não está disponível nesta versão."), 3);
            return;
        }
        try {
            st.v_exec_proc = true;
            st.v_frm_Tp = p_assunto;

            std::unique_ptr<TFrmDetalhe> screen;
            try {
                // Over the screen on top: the marked-readings list for a marked search or a
                // continued reading, the reading screen an integral reading is opened from.
                QWidget* top = fActiveForm ? fActiveForm.data() : static_cast<QWidget*>(this);
                if (searchDetail)
                    screen = std::make_unique<TFrmDetalhe_Pesq>(*this, top);
                else if (continued)
                    screen = std::make_unique<TFrmDetalhe_Cont_Leit_MTC>(*this, top);
                else if (integral)
                    screen = std::make_unique<TFrmDetalhe_Leit_Int>(*this, top);
                else
                    screen = std::make_unique<TFrmDetalhe>(*this, this);
            } catch (const std::exception& e) {
                st.v_exec_proc = false;
                Toast(QStringLiteral("Erro [1]: ") + QString::fromUtf8(e.what()), 3);
                return;
            }
            fActiveForm = screen.get();
            if (!p_fecha_frm_atual.isEmpty()) {
                fActiveForm_origem = screen.get();
                st.v_frm_Tp_origem = p_assunto;
            }

            if (continued || integral) {
                // The page was built and kept by the content builder; the screen took its
                // numbers from the main window when it was made.
                (continued ? fActiveForm_cont_leit : fActiveForm_det_leit_int) = screen.get();
                screen->Lbl_Titulo_Det->clear();
                screen->SetUpForType(p_assunto);
                st.v_frm_tp_ant = p_assunto;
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
                    st.v_html_det_ultima_cons = p_html;
                } else {
                    // Built only: the screen that shows it is this one.
                    const QString page = Consulta_Indice(
                        Pages(), p_pesq, ScreenClass::None, p_assunto, p_numero_cont_leit_mrc,
                        st.v_numero_cont_leit_int, true, false, QString());
                    st.v_html_det_ultima_cons = page;
                }
            } else if (p_assunto == QLatin1String("PESQ")) {
                // The tips first; a search text given is searched at once.
                if (p_pesq.isEmpty())
                    screen->StoredPage() = ApplyTextSize(st.v_inicio_pesq, st.v_tam_letra_web_str);
                else if (p_pesq != QLatin1String("-3333"))
                    screen->StoredPage() = Pesquisa(
                        Pages(), p_pesq, false, p_numero_cont_leit_mrc, st.v_numero_cont_leit_int,
                        searchDetail ? aForm : ScreenClass::TFrmDetalhe);
            } else if (p_assunto == QLatin1String("FAV") || p_assunto == QLatin1String("MCT")) {
                st.v_html_det_ultima_cons = Favoritos(
                    Pages(), p_pesq, !p_pesq.isEmpty(), 0, p_assunto, p_numero_cont_leit_mrc,
                    st.v_numero_cont_leit_int, ScreenClass::TFrmDetalhe, QString(), screen.get());
                // The reminder that marked readings exist has been answered.
                if (p_assunto == QLatin1String("MCT") && m_notifier)
                    m_notifier->Withdraw(QStringLiteral("APP_QLX_-3333_AC_QLX_MCT"));
            }
            st.v_frm_tp_ant = p_assunto;
            fActiveForm_ant = screen.get();

            ShowModally(*screen);
            // The screen has closed; it goes now, after its own handlers have returned.
            screen.reset();
        } catch (...) {
            st.v_exec_proc = false;
            throw;
        }
    });
}

void TFrmPrincipal::ShowModally(TFrmDetalhe& screen)
{
    screen.Panel_cabecalho->setVisible(true);
    // Over the main window, filling it: maximised where a window manager does that.
    screen.setGeometry(geometry());
    screen.setWindowState(screen.windowState() | Qt::WindowMaximized);
    screen.exec();
}

void TFrmPrincipal::Timer_Fim_Cont_LeitTimer()
{
    // A reading screen closed while an integral reading it opened was still counted as under
    // way: the chain ends here, and the main window's page is built again for its request.
    try {
        Timer_Fim_Cont_Leit.stop();
        Pnl_WB->setVisible(false);
        st.v_exec_cont_leit = false;
        st.v_url_cont_leit.clear();
        st.v_ind_cont_leit.clear();
        static const QStringList back{QStringLiteral("L"), QStringLiteral("A"), QStringLiteral("F"),
                                      QStringLiteral("M"), QStringLiteral("P")};
        if (back.contains(st.v_fecha_frm_atual_cont_leit))
            st.v_ind = st.v_fecha_frm_atual_cont_leit;
        Consulta_Indice(Pages(), QString(), ScreenClass::None, st.v_ind_tela_ini,
                        st.v_numero_cont_leit_mrc, st.v_numero_cont_leit_int, true, true,
                        QString());
        st.v_fecha_frm_atual_cont_leit.clear();
        // The index comes back, as after any reading screen.
        Rct_Fundo_Padrao->setVisible(false);
        Pnl_WB->setVisible(true);
    } catch (const std::exception& e) {
        st.v_url_cont_leit.clear();
        Toast(QStringLiteral("Erro[P19]: ") + QString::fromUtf8(e.what()), 3);
    } catch (...) {
        st.v_url_cont_leit.clear();
        Toast(QStringLiteral("Erro[P19]: "), 3);
    }
}

void TFrmPrincipal::OpenSubjectScreen(const QString& p_fecha_frm_atual)
{
    // The screen it is opened over: a reading screen ("Novo Assunto" of a subject list), or
    // none (the side menu).
    const QPointer<QWidget> under = fActiveForm;
    const QString underType = st.v_frm_Tp;
    st.v_exec_proc = true;
    st.v_frm_Tp = QStringLiteral("ASS");
    std::unique_ptr<TFrmAssuntoFav> screen;
    try {
        screen =
            std::make_unique<TFrmAssuntoFav>(*this, !under.isNull(), under ? under.data() : this);
    } catch (const std::exception& e) {
        st.v_exec_proc = false;
        st.v_frm_Tp = underType;
        Toast(QStringLiteral("Erro [1]: ") + QString::fromUtf8(e.what()), 3);
        return;
    }
    fActiveForm = screen.get();
    if (!p_fecha_frm_atual.isEmpty()) {
        fActiveForm_origem = screen.get();
        st.v_frm_Tp_origem = st.v_frm_Tp;
        screen->Lbl_Var_Num_Lista_Ass->clear();
    } else {
        // The paragraph whose subject list asked for the screen.
        static const QStringList withList{
            QStringLiteral("PESQ"), QStringLiteral("FAV"), QStringLiteral("I"),
            QStringLiteral("G"),    QStringLiteral("L"),   QStringLiteral("T"),
            QStringLiteral("S"),    QStringLiteral("A"),   QStringLiteral("MCT")};
        if (fActiveForm_ant && withList.contains(st.v_frm_tp_ant))
            if (auto* number =
                    fActiveForm_ant->findChild<QLabel*>(QStringLiteral("Lbl_Var_Num_Lista_Ass")))
                st.v_Num_Lista_Ass = number->text();
        screen->Lbl_Var_Num_Lista_Ass->setText(st.v_Num_Lista_Ass);
    }
    st.v_frm_tp_ant = st.v_frm_Tp;
    fActiveForm_ant = screen.get();
    screen->setGeometry(geometry());
    screen->setWindowState(screen->windowState() | Qt::WindowMaximized);
    screen->exec();
    screen.reset();
    // Back to the screen it was opened over, or to the main window.
    st.v_frm_Tp = under ? underType : QString();
    fActiveForm = under;
    // The screen under it is still open: its opening still runs.
    if (under)
        st.v_exec_proc = true;
    if (!under)
        Pnl_WB->setVisible(true);
}

void TFrmPrincipal::Tmr_Volta_Pra_PrincTimer()
{
    guarded(QStringLiteral("Erro [VLT_PRC]: "), [this] {
        Tmr_Volta_Pra_Princ.stop();
        st.v_Volta_Pra_Princ = QStringLiteral("OK");
        st.v_Volta_Pra_Det = QStringLiteral("OK");
        st.v_Volta_Pra_Cont_Leit_Mrc = QStringLiteral("OK");
        st.v_exec_proc = false;
    });
}

void TFrmPrincipal::Tmr_Volta_Pra_DetalheTimer()
{
    guarded(QStringLiteral("Erro [VLT_DET]: "), [this] {
        Tmr_Volta_Pra_Detalhe.stop();
        st.v_Volta_Pra_Princ = QStringLiteral("OK");
        st.v_Volta_Pra_Det = QStringLiteral("OK");
        st.v_Volta_Pra_Cont_Leit_Mrc = QStringLiteral("OK");
    });
}

} // namespace fidario

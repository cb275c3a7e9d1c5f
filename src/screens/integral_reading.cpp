#include "screens/integral_reading.h"

#include "pages/page_frame.h"
#include "widgets/screen_host.h"

namespace fidario
{

TFrmDetalhe_Leit_Int::TFrmDetalhe_Leit_Int(ScreenHost& host, QWidget* parent)
    : TFrmDetalhe(host, parent,
                  Kind{"FrmDetalhe_Leit_Int", 777, 555, 777, /*readingScreen=*/true,
                       /*positionsAtOnce=*/true})
{
}

QString& TFrmDetalhe_Leit_Int::StoredPage()
{
    return st.v_html_det_leit_int_ultima_cons;
}

void TFrmDetalhe_Leit_Int::OnceCreated()
{
    v_num_pos_wb = v_numero_cont_leit_int;
    v_numero_cont_leit_int = st.v_numero_cont_leit_int;
    v_numero_cont_leit_mrc = st.v_numero_cont_leit_mrc;
    v_Ultimo_Num_Leit_Marcada.clear();
    // Opened over the screen on top, which gets its page rebuilt when this one closes.
    m_opener = qobject_cast<TFrmDetalhe*>(m_host.ActiveScreen());
    // The main window reads as an integral reading while this screen is open.
    v_ind_aux = st.v_ind;
    st.v_ind = QStringLiteral("T");
    Tmr_Entrada.start();
}

void TFrmDetalhe_Leit_Int::Entered()
{
    if (QWidget* w = WB_Cons->widget())
        w->setFocus();
    if (!v_numero_cont_leit_int.isEmpty())
        RunScrollScript(QStringLiteral("pos_marca_leitura()"));
}

void TFrmDetalhe_Leit_Int::Refresh(bool, bool p_html_pronto)
{
    if (p_html_pronto) {
        LoadContent(StoredPage());
        return;
    }
    // The chapter is rebuilt only after its overlay closed.
    if (!std::exchange(st.v_fecha_nt, false))
        return;
    RebuildReading(st.v_url_det_leit_int_ultima_cons);
}

void TFrmDetalhe_Leit_Int::HoldLinksUnder()
{
    // The screen it was opened from ignores links until its return guard is back.
    st.v_Volta_Pra_Det = QStringLiteral("PEND");
}

void TFrmDetalhe_Leit_Int::Closing()
{
    st.v_ind = v_ind_aux;
    st.v_exec_proc = false;
    st.v_exec_cont_leit = false;
    // The screen it was opened from; were that gone, the one the screen types name.
    TFrmDetalhe* under = m_opener.data();
    if (!under) {
        QWidget* named = st.v_ind != QLatin1String("M") || st.v_frm_Tp != QLatin1String("T")
                             ? m_host.ReadingScreen()
                         : m_host.ContinuedReadingScreen() ? m_host.ContinuedReadingScreen()
                                                           : m_host.SearchDetailScreen();
        under = qobject_cast<TFrmDetalhe*>(named);
    }
    // The screen it returns to is on top before its page is built again.
    m_host.SetActiveScreen(under);
    if (under)
        under->RebuildAfterIntegralReading(v_numero_cont_leit_mrc, v_numero_cont_leit_int);
    m_host.ClosedTo(under, true);
}

void TFrmDetalhe_Leit_Int::TextSizeStepped(const QString& size)
{
    // The pages kept behind the chapter come back at the new size too.
    for (QString* kept : {&st.v_html_det_ultima_cons, &st.v_html_tela_ind_ultima_cons})
        *kept = WithBlockSize(ApplyTextSize(*kept, size), QStringLiteral("id_div_pesq"), size);
}

} // namespace fidario

#include "screens/continued_reading.h"

#include "pages/content_page.h"
#include "widgets/screen_host.h"

namespace fidario
{

// The reading screens never refresh on a timer.
TFrmDetalhe_Cont_Leit_MTC::TFrmDetalhe_Cont_Leit_MTC(ScreenHost& host, QWidget* parent)
    : TFrmDetalhe(host, parent,
                  Kind{"FrmDetalhe_Cont_Leit_MTC", 777, 777, 555, /*readingScreen=*/true,
                       /*positionsAtOnce=*/true, "Erro [MCT-1]: "})
{
}

QString& TFrmDetalhe_Cont_Leit_MTC::StoredPage()
{
    return st.v_html_det_cont_leit_ultima_cons;
}

void TFrmDetalhe_Cont_Leit_MTC::OnceCreated()
{
    v_numero_cont_leit_mrc = st.v_numero_cont_leit_mrc;
    v_num_pos_wb = v_numero_cont_leit_mrc;
    // The marked paragraph shows the icons of a marked one: moving the mark turns them.
    bool ok = false;
    const int marked = v_numero_cont_leit_mrc.toInt(&ok);
    st.v_Ultimo_Num_Leit_Marcada = ok ? QString::number(marked) : QString();
    Tmr_Entrada.start();
    // No second continued reading opens until this one has closed and settled.
    st.v_Volta_Pra_Cont_Leit_Mrc = QStringLiteral("PEND");
}

void TFrmDetalhe_Cont_Leit_MTC::Entered()
{
    if (QWidget* w = WB_Cons->widget())
        w->setFocus();
    // It also goes to its paragraph by number, in case the marker is not on the page (a mark
    // whose place changed).
    Tmr_Posiciona_Num.start();
    if (!v_numero_cont_leit_mrc.isEmpty())
        RunScrollScript(QStringLiteral("pos_marca_leitura()"));
}

void TFrmDetalhe_Cont_Leit_MTC::Refresh(bool, bool p_html_pronto)
{
    if (p_html_pronto)
        LoadContent(StoredPage());
    else
        RebuildReading(st.v_url_det_cont_leit_ultima_cons);
}

void TFrmDetalhe_Cont_Leit_MTC::Closing()
{
    // Back to the marked-readings list, which rebuilds its page once this screen is gone.
    st.v_exec_proc = false;
    st.v_frm_Tp = QStringLiteral("MCT");
    st.v_fecha_frm_atual_cont_leit = QStringLiteral("M");
    m_host.ClosedTo(m_host.ReadingScreen(), true);
}

std::optional<QString> TFrmDetalhe_Cont_Leit_MTC::PageAfterIntegralReading(const QString& mrc,
                                                                           const QString& integral)
{
    // The continued reading, under the kind it was opened with.
    st.v_frm_Tp = QStringLiteral("CLM");
    st.v_ind_cont_leit = st.v_tp_ind_orig;
    return fidario::Consulta_Indice(m_host.Pages(), st.v_url_det_cont_leit_ultima_cons,
                                    ScreenClass::None, st.v_tp_ind_orig, mrc, integral, false,
                                    false, QString());
}

} // namespace fidario

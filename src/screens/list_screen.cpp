#include "screens/list_screen.h"

#include "annotations/favorites_page.h"
#include "widgets/screen_host.h"

#include <QComboBox>

namespace fidario
{

ListScreen::ListScreen(ScreenHost& host, QWidget* parent) : TFrmDetalhe(host, parent, kOverIndex) {}

void ListScreen::Search(const QString& text)
{
    if (SearchTextAccepted(text))
        FilterList(text);
}

void ListScreen::SearchCleared(bool)
{
    // No text: the whole list again.
    ExecPesqTodos();
}

void ListScreen::Refresh(bool, bool p_html_pronto)
{
    if (p_html_pronto) {
        LoadContent(st.v_html_det_ultima_cons);
        return;
    }
    const bool favorites = st.v_ind == QLatin1String("F");
    const QString page = Favoritos(m_host.Pages(), st.v_url_det_ultima_cons, false, -1,
                                   favorites ? QStringLiteral("FAV") : QStringLiteral("MCT"),
                                   favorites ? v_numero_cont_leit_mrc : st.v_numero_cont_leit_mrc,
                                   v_numero_cont_leit_int, ScreenClass::None, QString(), this);
    if (!page.isEmpty())
        LoadContent(page);
}

void ListScreen::RefillSubjectFilter()
{
    // The subject filter offers the subjects in use: a subject made, attached or detached
    // meanwhile shows or goes, and the chosen one stays chosen.
    if (st.v_hab_cad_assunto != QLatin1String("1"))
        return;
    // Only a subject chosen to filter by is kept; the first entry is no filter.
    const QVariant chosen =
        Cmb_Assunto->currentIndex() > 0 ? Cmb_Assunto->currentData() : QVariant();
    LoadAssuntoNow(st.v_frm_Tp);
    if (st.v_load_Assunto < 0 && chosen.isValid()) {
        const int at = Cmb_Assunto->findData(chosen);
        const QSignalBlocker quiet(Cmb_Assunto);
        Cmb_Assunto->setCurrentIndex(at >= 0 ? at : 0);
    }
}

std::optional<QString> ListScreen::PageAfterIntegralReading(const QString& mrc,
                                                            const QString& integral)
{
    const QString list =
        st.v_ind == QLatin1String("F") ? QStringLiteral("FAV") : QStringLiteral("MCT");
    st.v_frm_Tp = list;
    const QString page = Favoritos(m_host.Pages(), st.v_url_det_ultima_cons, false, -1, list, mrc,
                                   integral, ScreenClass::None, QString(), this);
    if (!page.isEmpty())
        st.v_html_det_ultima_cons = page;
    return page;
}

} // namespace fidario

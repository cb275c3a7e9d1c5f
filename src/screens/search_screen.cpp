#include "screens/search_screen.h"

#include "pages/link_protocol.h"
#include "pages/page_frame.h"
#include "search/search.h"
#include "widgets/fit_label.h"
#include "widgets/screen_host.h"

#include <QLineEdit>

namespace fidario
{

SearchScreen::SearchScreen(ScreenHost& host, QWidget* parent)
    : SearchScreen(host, parent, kOverIndex)
{
}

SearchScreen::SearchScreen(ScreenHost& host, QWidget* parent, const Kind& kind)
    : TFrmDetalhe(host, parent, kind)
{
}

void SearchScreen::Search(const QString& text)
{
    if (!SearchTextAccepted(text))
        return;
    ShowResult(Pesquisa(m_host.Pages(), text, false, v_numero_cont_leit_mrc, v_numero_cont_leit_int,
                        ScreenClass::None));
}

void SearchScreen::FocusOnEntry()
{
    // The box, until a search has been made from it.
    if (!st.v_pesq_realizada)
        Edt_Pesq->setFocus();
    else
        TFrmDetalhe::FocusOnEntry();
}

bool SearchScreen::ShowSearchTips()
{
    const QString unfolded = ApplyTextSize(st.v_inicio_pesq_vendo_dica, st.v_tam_letra_web_str);
    if (StoredPage().contains(QLatin1String("id=\"id_hab_dica\""))) {
        // The tips page on view: unfolded where it is, without loading it again.
        WB_Cons->runScript(QStringLiteral(
            "(function () { var d = document.getElementById(\"id_hab_dica\");"
            " if (d && d.style.display == \"none\") hab_dica(); window.scrollTo(0, 0); })()"));
        StoredPage() = unfolded;
        return true;
    }
    StoredPage() = unfolded;
    LoadContent(unfolded);
    return true;
}

QString SearchScreen::MarkScrollScript() const
{
    // Search pages put "Último lido:" under a marker of its own.
    return !v_numero_cont_leit_int.isEmpty() ? QStringLiteral("pos_marca_leitura_ult()")
                                             : QStringLiteral("pos_marca_leitura()");
}

void SearchScreen::Refresh(bool, bool p_html_pronto)
{
    if (p_html_pronto)
        LoadContent(st.v_html_det_ultima_cons);
    else
        ExecPesq();
}

std::optional<QString> SearchScreen::PageAfterIntegralReading(const QString& mrc,
                                                              const QString& integral)
{
    st.v_frm_Tp = QStringLiteral("PESQ");
    const QString page =
        Pesquisa(m_host.Pages(), st.v_url_det_ultima_cons, false, mrc, integral, ScreenClass::None);
    if (!page.isEmpty())
        st.v_html_det_ultima_cons = page;
    return page;
}

// ---------------------------------------------------------------------------------------------
// The marked search

// The search detail screen answers sooner: it reruns its search after every change.
TFrmDetalhe_Pesq::TFrmDetalhe_Pesq(ScreenHost& host, QWidget* parent)
    : SearchScreen(host, parent,
                   Kind{"FrmDetalhe_Pesq", 1000, 555, 555, false, /*positionsAtOnce=*/true})
{
}

QString& TFrmDetalhe_Pesq::StoredPage()
{
    return st.v_html_det_pesq_ultima_cons;
}

void TFrmDetalhe_Pesq::FocusOnEntry()
{
    Edt_Pesq->setFocus();
}

void TFrmDetalhe_Pesq::Refresh(bool, bool p_html_pronto)
{
    if (p_html_pronto)
        LoadContent(StoredPage());
    else
        guarded(QStringLiteral("Erro [34]: "), [this] { ExecPesq(); });
}

void TFrmDetalhe_Pesq::Closing()
{
    // Back to the marked-readings list it was opened from, which is still open.
    st.v_exec_fav_na_load_ass = false;
    st.v_frm_Tp = QStringLiteral("MCT");
    m_host.ClosedTo(m_host.ReadingScreen(), false);
}

void TFrmDetalhe_Pesq::Search(const QString& text)
{
    ShowResult(Pesquisa(m_host.Pages(), text, false, v_numero_cont_leit_mrc, v_numero_cont_leit_int,
                        ScreenClass::TFrmDetalhe_Pesq));
}

std::optional<LinkCode> TFrmDetalhe_Pesq::ContentLinkCode(const QString& tail) const
{
    // The search's own mark goes as its marked readings go.
    const std::optional<LinkCode> code = SearchScreen::ContentLinkCode(tail);
    return code == LinkCode::rmt ? std::optional(LinkCode::rmm) : code;
}

std::optional<MarkedReadingLinkFields>
TFrmDetalhe_Pesq::DecodeMarkedReading(const QString& address) const
{
    // Every mark of this screen is the search's own.
    if (const std::optional<MarkLinkFields> own = decodeMarkLink(address, u"P"))
        return MarkedReadingLinkFields{QStringLiteral("P"), own->number, own->markKey, false};
    return std::nullopt;
}

void TFrmDetalhe_Pesq::ShowAnnotationChange(const std::function<void()>&)
{
    // The page shows a change by running its search again.
    RefreshSearchSoon();
}

std::optional<QString> TFrmDetalhe_Pesq::PageAfterIntegralReading(const QString& mrc,
                                                                  const QString& integral)
{
    st.v_frm_Tp = QStringLiteral("PESQ");
    return Pesquisa(m_host.Pages(), st.v_url_det_pesq_ultima_cons, false, mrc, integral,
                    ScreenClass::TFrmDetalhe_Pesq);
}

} // namespace fidario

#pragma once

#include "core/ports.h"
#include "pages/content_page.h"

#include <QList>
#include <QString>

#include <optional>

namespace fidario
{

class Connections;
class Notices;
struct SharedState;

// What the page of favorites and marked readings needs of the screen that shows it, when that
// screen is the active detail screen: the position of its subject filter and its subject list.
// The detail screen implements it; pages built for any other screen pass none.
class FavoritesScreen
{
public:
    virtual ~FavoritesScreen() = default;
    // The position of the subject filter (`Cmb_Assunto`); -1 when the list is empty.
    virtual int AssuntoIndex() const = 0;
    // Fills the subject list now (Load_Assunto with `p_assunto`).
    virtual void LoadAssuntoNow(const QString& p_assunto) = 0;
    // Starts `Tmr_LoadAssunto` (2000 ms, one shot), which stops itself and fills the subject
    // list with Load_Assunto("MCT").
    virtual void StartTmrLoadAssunto() = 0;
};

// The failure text of a page that could not be built; the engine's message follows it.
inline const QString kFalhaFavoritos =
    QStringLiteral("Não foi possível realizar a pesquisa (Favoritos). Erro: ");

// Builds the page that lists the reader's favorites (`p_assunto` "FAV"), marked readings
// ("MCT", each under the header of its reading, with a link that continues it and one that
// deletes it) or marked readings laid out as favorites ("CLM").
//
// `p_texto` filters the list: a paragraph number when `p_pesq_num` is set, else text that the
// paragraph's plain text must contain (terms joined by "%" in that order, "_" any one
// character, a to z in any case, an accented capital finds its lower-case letter); empty or
// "-3333" lists everything. Every typed value reaches the database bound, never as SQL text.
// In "FAV" and "MCT", when `p_tela_det` is given, the origin kind `v_tp_ind_orig` is not "T"
// and its subject filter stands on a position above 0, only entries whose subject (0 for none)
// is the value `v_array_ass_filtro` holds at that position are listed.
//
// `p_numero_cont_leit_mrc` ("MCT") and `p_numero_cont_leit_int` ("FAV", "CLM") put the label
// "Último lido:" on that number, when the continuous reading was closed from this list
// (`v_fecha_frm_atual_cont_leit` "M" or "F") and, when `p_ind` is not empty, on rows of that
// kind only. `p_frm` only tells where the text and the page are remembered:
// `v_url_det_pesq_ultima_cons` / `v_html_det_pesq_ultima_cons` for TFrmDetalhe_Pesq, else
// `v_url_det_ultima_cons` / `v_html_det_ultima_cons` (a text that begins with "<html>" goes to
// the page field). With `p_load_assunto` 0 or more, subjects on and a detail screen, the
// screen's subject list is filled again: at once, or in "MCT" through its 2-second timer.
//
// Returns the page with the text size put in; "Não foi possível conectar o banco de dados!"
// when the database cannot be opened; kFalhaFavoritos + the message on any other failure
// (also shown in a message box, and remembered as the page). Any other mode shows the notice
// "Formulário inválido!" and returns an empty page. Never throws.
QString Favoritos(PageContext ctx, const QString& p_texto, bool p_pesq_num, int p_load_assunto,
                  const QString& p_assunto, const QString& p_numero_cont_leit_mrc,
                  const QString& p_numero_cont_leit_int, ScreenClass p_frm, const QString& p_ind,
                  FavoritesScreen* p_tela_det = nullptr);

// One entry of the subject filter: the text shown and the subject code it selects (-1 every
// entry, 0 entries without subject).
struct SubjectFilterEntry {
    QString label;
    int value = 0;
    bool operator==(const SubjectFilterEntry& other) const = default;
};

// The subject filter as the screen is to show it.
struct SubjectFilterList {
    QList<SubjectFilterEntry> entries; // in list order
    int position = 0;                  // the entry to select
    // Rebuild the page after the list is shown (queued): Favoritos with the trimmed search
    // text, no number search, p_load_assunto -1 and the mode `v_frm_Tp`.
    bool rebuildPage = false;
};

// The data of the subject filter: "Todos" (-1), "Sem Assunto" (0), then the subjects in order
// of description; only "Sem Assunto" when there is none. `p_assunto` "FAV" takes the subjects
// of at least one favorite, "MCT" those of at least one marked reading, anything else every
// subject. Sets `v_array_ass_filtro` to the values, one per entry. A pending request of the
// subject screens (`v_load_Assunto` 0 or more with `v_exec_fav_na_load_ass`) is taken here:
// the request is cleared, its position chosen (0 when the list is shorter) and, with three
// entries or more, the page is to be rebuilt. Descriptions are returned as stored: the list
// shows them as plain text.
//
// Nothing (and the notice "Não foi possível conectar o banco de dados!") when the database
// cannot be opened; a database error throws DbError.
std::optional<SubjectFilterList> Load_Assunto(Connections& cnx, SharedState& state,
                                              Notices& notices, const QString& p_assunto);

} // namespace fidario

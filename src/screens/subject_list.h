#pragma once

#include <QString>

namespace fidario
{

class TFrmDetalhe;
struct SharedState;

// The subject list of a paragraph, shown in a reading screen's overlay: the subjects read
// from the store with the ones attached ticked, and its three buttons ("Novo Assunto", the
// removal of the favorite or mark, "Sem Assunto").
class SubjectList
{
public:
    explicit SubjectList(TFrmDetalhe& screen);

    // Opens the subjects of paragraph `p_num` in the overlay, for its favorite (`p_tp` "FAV")
    // or its text mark ("MCT", URL `p_url`, kind `p_ind`), under the title `p_titulo`.
    // Nothing happens while a list is open.
    void ListaAssunto(const QString& p_num, const QString& p_url, const QString& p_titulo,
                      const QString& p_tp, const QString& p_ind);
    // Opens the list again for the same paragraph, with the subjects as they are now.
    void AtuaListaAssunto();
    // Whether any subject of the open list is attached.
    bool Verifica_SeTem_Assunto_Marcado();
    // The three buttons.
    void Btn_Novo_AssuntoClick();
    void Btn_ApagarClick();
    void Btn_Sem_AssuntoClick();
    // Whether the reader changed anything in the list since it opened for its paragraph (a
    // subject attached or detached, the favorite or mark made, left without subjects or
    // removed); reading the list again keeps it.
    bool Changed() const { return m_changed; }

private:
    // A row's change taken by the database; `entryStored`: the favorite or mark is stored now.
    void RowChanged(bool entryStored);
    // The paragraph's icons on the page turned to say whether its favorite or mark (the kind
    // of the list) is stored, as the star and mark links turn them.
    void ShowEntry(const QString& n, bool stored);

    TFrmDetalhe& s;
    SharedState& st;
    bool m_changed = false;
    // Whether the paragraph has the list's favorite or mark: the icons show it.
    bool m_entryStored = false;
};

} // namespace fidario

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

private:
    TFrmDetalhe& s;
    SharedState& st;
};

} // namespace fidario

#pragma once

#include <QString>

class QObject;

namespace fidario
{

class Connections;
class DesktopNotifier;
class Notices;
struct SharedState;

// The reader's favorites and text marks (marked readings). Each operation opens the
// connection, runs its statements with every value bound, closes the datasets whatever happens
// and returns "Ok" or the Portuguese message the caller shows. None of them throws.
//
// A text mark belongs to one reading: its kind letter and its URL, the upper-cased mark key
// (reading key + number in five digits) or, for a search ("P"), the search text. The kinds
// "I", "G", "T" and "S" share one mark per reading key; every other kind has its own marks.

// The paragraph number to bind, from its text with or without leading zeros. Anything but a
// decimal integer throws std::invalid_argument before it comes near a statement.
int Numero(const QString& p_numero);

// Adds a favorite (p_tp_fav "FAV") or sets a text mark ("MCT"), replacing the mark of the same
// reading in one transaction: when the new mark cannot be stored the old one stays. An empty
// p_ind means the index kind of the start screen (v_ind_tela_ini). Results: "Ok",
// "Fomrulário inválido!", "Nenhum registro processado!", the "já está marcado para leitura!" or
// "já está incluído em \"Favoritos\"!" message on a uniqueness violation, "Não foi possível
// realizar a inclusão. Erro: " + the message, or "Não foi possível conectar o banco de dados!".
QString InsereFav(Connections& cnx, SharedState& state, const QString& p_url,
                  const QString& p_numero_mrc, const QString& p_tp_fav, const QString& p_ind);

// Removes a favorite ("FAV") or the text mark with exactly this URL, number and kind, then
// withdraws that mark's reading reminder through `notifier` (when there is one). "Ok" whether
// or not a row went; "Não foi possível apagar registro. Erro: " + the message on failure.
QString RetiraFav(Connections& cnx, SharedState& state, DesktopNotifier* notifier,
                  const QString& p_url, const QString& p_numero_mrc, const QString& p_tp_fav,
                  const QString& p_ind);

// Removes every subject link of one favorite ("FAV") or text mark (any other type, by number
// and URL); the favorite or mark itself stays. "Ok", or "Não foi possível apagar registro.
// Erro: " + the message.
QString RetiraFavAssunto(Connections& cnx, SharedState& state, const QString& p_url,
                         const QString& p_numero_mrc, const QString& p_tp_fav);

// Empty text when text marks exist, else "Nenhum registro encontrado!" or "Não foi possível
// consultar textos marcador para leitura. Erro: " + the message. When marks exist, p_param "N"
// leaves the desktop reminder that marked readings exist (through `notifier`, when there is
// one), "M" and "T" show the notice "Existem leituras marcadas!".
QString VerificaMarcaTexto(Connections& cnx, SharedState& state, Notices& notices,
                           DesktopNotifier* notifier, const QString& p_param);

// Shows the "Retirar de Favoritos" button of the subject list on the active screen
// (`fActiveForm`), once the entry exists. A failure shows "Erro [P66]: " + the message.
void Habilita_Op_RetiraFav(QObject* fActiveForm, Notices& notices);

} // namespace fidario

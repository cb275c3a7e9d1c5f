#pragma once

#include <QString>

namespace fidario
{

class Connections;
struct SharedState;

// Reads the text-marks and subjects switches of the configuration row into
// `v_hab_marca_texto` and `v_hab_cad_assunto`. Returns "Ok", or the message to show:
// "Nenhum registro processado!" (no row; nothing changes), "Não foi possível conectar o banco
// de dados!", or "Não foi possível realizar consulta. Erro: " + the engine's message.
QString GetHabilita_MarcaTexto_Assunto(Connections& cnx, SharedState& state);

// Stores one switch in the configuration row: text marks when `p_cod` is "1", subjects
// otherwise; `p_vlr` is "1" (on) or "0" (off). Returns "Ok", or the message to show:
// "Não foi possível conectar o banco de dados!" or "Não foi possível realizar a procedimento.
// Erro: " + the engine's message.
QString Atualiza_Hab_CadAssunto_MarcaTexto(Connections& cnx, const QString& p_cod,
                                           const QString& p_vlr);

} // namespace fidario

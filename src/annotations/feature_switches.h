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

} // namespace fidario

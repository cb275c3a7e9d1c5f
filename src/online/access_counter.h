#pragma once

#include <QString>

namespace fidario
{

class Connections;

// The counter column of the configuration row an access code raises ("RAA" -> "CNF_Q"), or
// an empty text for a code the program does not know. The code is trimmed and upper-cased.
QString CounterOfAccessCode(const QString& p_ac);

// Counts an access: raises the code's counter in the configuration row and stamps its date.
// Returns an empty text when the counter was raised, otherwise what went wrong:
// "Parâmetro não informado!", "Não foi possível conectar o banco de dados!", "Nenhum registro
// processado!" (no configuration row), "Erro: Falha de índice \"único\"!" or "Não foi possível
// realizar a atualização. Erro: " + the engine's message (an unknown code among them). The
// connection is closed afterwards in every case.
QString CountAccess(Connections& cnx, const QString& p_ac);

} // namespace fidario

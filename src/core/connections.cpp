/*
 * Opens and closes the connection to the current book file and, for the carry-over, a second one
 * to the previous version's file. Paths are read from the shared state at each opening, so they
 * must be set there first. Opening failures come back as false instead of an exception.
 */
#include "core/connections.h"

#include "core/ports.h"
#include "core/shared_state.h"

namespace fidario
{

// Each query keeps a pointer to its database, so the databases are declared before the queries and
// outlive them. The clock and the state must outlive this object.
Connections::Connections(SharedState& state, Notices& notices, Clock& clock)
    : FDCnx(&clock), FDCons(FDCnx), FDCons_Aux(FDCnx), FDCnx_Vrs_Ant(&clock),
      FDCons_Vrs_Ant(FDCnx_Vrs_Ant), m_state(state), m_notices(notices)
{
}

bool Connections::AbreConexao()
{
    // Also drops rows still held by FDCons from an earlier operation.
    Fecha_Dados(QStringLiteral("AbreConexao"));
    try {
        FDCnx.SetPath(m_state.v_const_bd);
        FDCnx.Open();
        return true;
    } catch (const std::exception& e) {
        m_notices.Toast(QStringLiteral("Não foi possível conectar ao banco de dados: ") +
                            QString::fromUtf8(e.what()),
                        5000);
        return false;
    }
}

void Connections::Fecha_Dados(const QString& /*p_evento*/)
{
    // A close never waits: a handle with a statement still alive is closed by the engine once
    // that statement is finalized.
    try {
        FDCons.Close();
        FDCnx.Close();
    } catch (const std::exception& e) {
        // CloseOnExit calls this from its destructor, where an escaping exception would end the
        // program, so even a failing notice is swallowed.
        try {
            m_notices.Toast(QStringLiteral("Não foi possível fechar conexão. Erro: [C1]") +
                                QString::fromUtf8(e.what()),
                            5000);
        } catch (...) {
        }
    }
}

bool Connections::AbreConexao_Vrs_Ant_Vrs_Atual()
{
    Fecha_Dados_Vrs_Ant_Vrs_Atual();
    try {
        FDCnx.SetPath(m_state.v_const_bd);
        FDCnx.Open();
    } catch (const std::exception&) {
        // Fails without a notice, so false alone does not mean the user has been told.
        return false;
    }
    // The previous version's file is only read, then deleted: it is never written.
    try {
        FDCnx_Vrs_Ant.SetPath(m_state.v_const_bd_vrs_ant);
        // Open() reads path and mode when it runs, so both must be set before it.
        FDCnx_Vrs_Ant.SetOpenMode(Database::OpenMode::ReadOnly);
        FDCnx_Vrs_Ant.Open();
        return true;
    } catch (const std::exception& e) {
        try {
            m_notices.Toast(QStringLiteral("Não foi possível conectar ao banco de dados para "
                                           "backup da versão anterior: ") +
                                QString::fromUtf8(e.what()),
                            5000);
        } catch (...) {
        }
        // The current file's connection is still open here; Fecha_Dados_Vrs_Ant_Vrs_Atual closes
        // both.
        return false;
    }
}

void Connections::Fecha_Dados_Vrs_Ant_Vrs_Atual()
{
    try {
        FDCons.Close();
        FDCnx.Close();
        FDCons_Vrs_Ant.Close();
        FDCnx_Vrs_Ant.Close();
    } catch (const std::exception& e) {
        m_notices.Toast(QStringLiteral("Não foi possível fechar conexão. Erro[C2]: ") +
                            QString::fromUtf8(e.what()),
                        5000);
    }
}

} // namespace fidario

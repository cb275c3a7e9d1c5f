#pragma once

#include "core/database.h"

#include <QString>

namespace fidario
{

class Clock;
class Notices;
struct SharedState;

// The main window's connections and query objects, and the operations that open and close
// them. Every database operation opens the connection (closing it first), runs its statement
// on FDCons and closes query and connection in a final step (see CloseOnExit).
class Connections
{
public:
    Connections(SharedState& state, Notices& notices, Clock& clock);

    bool AbreConexao();
    void Fecha_Dados(const QString& p_evento);
    // Opens the current file and, read-only, the previous version's file; false on any
    // failure, with a notice when the previous version's file is the one that fails.
    bool AbreConexao_Vrs_Ant_Vrs_Atual();
    void Fecha_Dados_Vrs_Ant_Vrs_Atual();

    Database FDCnx;
    Query FDCons;
    Query FDCons_Aux;
    Database FDCnx_Vrs_Ant;
    Query FDCons_Vrs_Ant;

private:
    SharedState& m_state;
    Notices& m_notices;
};

// Closes query and connection when an operation leaves, however it leaves.
class CloseOnExit
{
public:
    CloseOnExit(Connections& cnx, QString evento) : m_cnx(cnx), m_evento(std::move(evento)) {}
    ~CloseOnExit() { m_cnx.Fecha_Dados(m_evento); }
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
    Connections& m_cnx;
    QString m_evento;
};

} // namespace fidario

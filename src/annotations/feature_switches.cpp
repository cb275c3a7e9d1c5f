#include "annotations/feature_switches.h"

#include "core/config_row.h"
#include "core/connections.h"
#include "core/shared_state.h"

namespace fidario
{

QString GetHabilita_MarcaTexto_Assunto(Connections& cnx, SharedState& state)
{
    CloseOnExit close(cnx, QStringLiteral("GetHabilita_MarcaTexto_Assunto"));
    try {
        if (!cnx.AbreConexao())
            return QStringLiteral("Não foi possível conectar o banco de dados!");
        Query& q = cnx.FDCons;
        q.Close();
        q.SetSql(QStringLiteral("SELECT CNF_HAB_MRC_SIT, CNF_HAB_ASS_SIT FROM QLX_TB_CONF "
                                "WHERE CNF_CODIGO = :codigo"));
        q.Bind(QStringLiteral(":codigo"), config_row::Row);
        q.Open();
        if (q.RecordCount() == 0)
            return QStringLiteral("Nenhum registro processado!");
        // Both values are read before either is stored, so a failed read changes nothing.
        const QString marks = q.FieldAsString(QStringLiteral("CNF_HAB_MRC_SIT"));
        const QString subjects = q.FieldAsString(QStringLiteral("CNF_HAB_ASS_SIT"));
        state.v_hab_marca_texto = marks;
        state.v_hab_cad_assunto = subjects;
        // The window sets its side-menu switches from these values with the guard down, so
        // their handlers do not store them back; afterwards the guard is up again.
        state.v_ajusta_Switch = true;
        return QStringLiteral("Ok");
    } catch (const std::exception& e) {
        return QStringLiteral("Não foi possível realizar consulta. Erro: ") +
               QString::fromUtf8(e.what());
    }
}

QString Atualiza_Hab_CadAssunto_MarcaTexto(Connections& cnx, const QString& p_cod,
                                           const QString& p_vlr)
{
    CloseOnExit close(cnx, QStringLiteral("Atualiza_Hab_CadAssunto_MarcaTexto"));
    try {
        if (!cnx.AbreConexao())
            return QStringLiteral("Não foi possível conectar o banco de dados!");
        Query& q = cnx.FDCons;
        q.Close();
        // Column names cannot be bound: the statement is one of two fixed texts.
        q.SetSql(p_cod == QLatin1String("1")
                     ? QStringLiteral("UPDATE QLX_TB_CONF SET CNF_HAB_MRC_SIT = :valor "
                                      "WHERE CNF_CODIGO = :codigo")
                     : QStringLiteral("UPDATE QLX_TB_CONF SET CNF_HAB_ASS_SIT = :valor "
                                      "WHERE CNF_CODIGO = :codigo"));
        q.Bind(QStringLiteral(":valor"), p_vlr);
        q.Bind(QStringLiteral(":codigo"), config_row::Row);
        q.ExecSql();
        return QStringLiteral("Ok");
    } catch (const std::exception& e) {
        return QStringLiteral("Não foi possível realizar a procedimento. Erro: ") +
               QString::fromUtf8(e.what());
    }
}

} // namespace fidario

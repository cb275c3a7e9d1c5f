/*
 * Maps an access code to a counter column through a fixed table and raises that column in the
 * configuration row. CountAccess rejects an empty code before it opens the connection, then does
 * the lookup and the update inside one try block, so an unknown code and a failed update leave
 * through the same handler. An empty return text means success.
 */
#include "online/access_counter.h"

#include "core/config_row.h"
#include "core/connections.h"

#include <array>
#include <utility>

namespace fidario
{

namespace
{

// In the order the codes are looked up.
constexpr std::array<std::pair<const char*, const char*>, 17> kCodes{{
    {"RAA", "CNF_Q"},
    {"CWA", "CNF_COMP_WA"},
    {"CMAIL", "CNF_COMP_MAIL"},
    {"CTWI", "CNF_COMP_TWI"},
    {"CFB", "CNF_COMP_FB"},
    {"CIG", "CNF_COMP_IG"},
    {"CSMS", "CNF_COMP_SMS"},
    {"QWA", "CNF_ACESSO_QWA"},
    {"QWB", "CNF_ACESSO_QWB"},
    {"CBK", "CNF_CRIA_BKP"},
    {"RBK", "CNF_REST_BKP"},
    {"CAIG", "CNF_COMP_APP_IG"},
    {"CAFB", "CNF_COMP_APP_FB"},
    {"CATW", "CNF_COMP_APP_TWI"},
    {"CAMA", "CNF_COMP_APP_MAIL"},
    {"CAWA", "CNF_COMP_APP_WA"},
    {"CASMS", "CNF_COMP_APP_SMS"},
}};

} // namespace

QString CounterOfAccessCode(const QString& p_ac)
{
    const QString code = p_ac.trimmed().toUpper();
    for (const auto& [name, column] : kCodes) {
        // Whole codes are compared after the clean-up, so " cwa " finds CNF_COMP_WA while "CW"
        // finds nothing.
        if (code == QLatin1String(name))
            return QString::fromLatin1(column);
    }
    return QString();
}

QString CountAccess(Connections& cnx, const QString& p_ac)
{
    if (p_ac.trimmed().isEmpty())
        return QStringLiteral("Parâmetro não informado!");
    if (!cnx.AbreConexao())
        return QStringLiteral("Não foi possível conectar o banco de dados!");
    // Declared outside the try block, so it also covers the returns made in the handler.
    CloseOnExit done(cnx, QStringLiteral("RegistraAcesso"));
    try {
        const QString counter = CounterOfAccessCode(p_ac);
        if (counter.isEmpty())
            throw DbError("no statement for the access code");
        if (config_row::RaiseCounter(cnx.FDCons, counter) == 0)
            return QStringLiteral("Nenhum registro processado!");
        return QString();
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        // The match is case-sensitive and looks at the error text alone.
        if (message.contains(QLatin1String("UNIQUE")))
            return QStringLiteral("Erro: Falha de índice \"único\"!");
        return QStringLiteral("Não foi possível realizar a atualização. Erro: ") + message;
    }
}

} // namespace fidario

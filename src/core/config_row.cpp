/*
 * Holds the list of usage counters in QLX_TB_CONF and raises one of them together with its date.
 * RaiseCounter accepts only names from that list, derives the date column from the name, and runs
 * one UPDATE on the caller's query, whose connection must already be open.
 */
#include "core/config_row.h"

#include "core/database.h"

namespace fidario::config_row
{

const QStringList& CounterColumns()
{
    static const QStringList columns = {
        QStringLiteral("CNF_Q"),
        QStringLiteral("CNF_COMP_WA"),
        QStringLiteral("CNF_COMP_MAIL"),
        QStringLiteral("CNF_COMP_TWI"),
        QStringLiteral("CNF_COMP_FB"),
        QStringLiteral("CNF_COMP_IG"),
        QStringLiteral("CNF_COMP_SMS"),
        QStringLiteral("CNF_COMP_APP_WA"),
        QStringLiteral("CNF_COMP_APP_MAIL"),
        QStringLiteral("CNF_COMP_APP_TWI"),
        QStringLiteral("CNF_COMP_APP_FB"),
        QStringLiteral("CNF_COMP_APP_IG"),
        QStringLiteral("CNF_COMP_APP_SMS"),
        QStringLiteral("CNF_ACESSO_QWA"),
        QStringLiteral("CNF_ACESSO_QWB"),
        QStringLiteral("CNF_CRIA_BKP"),
        QStringLiteral("CNF_REST_BKP"),
    };
    return columns;
}

QString DateColumnOf(const QString& counterColumn)
{
    // Drops the first four characters, so "CNF_COMP_WA" gives "CNF_DT_ULT_ALT_COMP_WA".
    return QStringLiteral("CNF_DT_ULT_ALT_") + counterColumn.mid(4);
}

int RaiseCounter(Query& query, const QString& counterColumn)
{
    // The name is pasted into the SQL text below, so nothing outside the fixed list may get past
    // this point.
    if (!CounterColumns().contains(counterColumn))
        throw DbError(QString(QStringLiteral("unknown counter: ") + counterColumn).toStdString());
    const QString date = DateColumnOf(counterColumn);
    query.Close();
    // Count and date change in one statement, so neither can be saved without the other.
    query.SetSql(QStringLiteral("UPDATE QLX_TB_CONF SET ") + counterColumn +
                 QStringLiteral(" = (SELECT ") + counterColumn +
                 QStringLiteral(" FROM QLX_TB_CONF WHERE CNF_CODIGO = 3)+1, ") + date +
                 QStringLiteral(" = NOW() WHERE CNF_CODIGO = 3"));
    return query.ExecSql();
}

} // namespace fidario::config_row

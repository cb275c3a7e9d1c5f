/*
 * Links the reader's subjects to a paragraph's favorites or text marks, and lists which subjects
 * are linked. A type code chooses between two pairs of tables: marks are told apart by paragraph
 * number and URL, favorites by number alone. The functions share one query object, cnx.FDCons, so
 * each closes it before setting new SQL, and none may be called while rows are still being read
 * from it. Verifica_Se_Ja_Tem_URL_Desse_Numero turns exceptions into notices, while the other two
 * let database exceptions reach the caller.
 */
#include "annotations/subject_links.h"

#include "annotations/annotation_store.h"
#include "core/connections.h"
#include "core/ports.h"
#include "core/shared_state.h"
#include "core/stored_values.h"
#include "online/notifications.h"
#include "core/text_normalisation.h"

#include <exception>

namespace fidario
{

namespace
{

// The comparison is exact: "MCT" means a text mark, and any other value, "mct" or an empty one
// included, is handled as a favorite.
bool IsMark(const QString& p_tp)
{
    return p_tp == QLatin1String("MCT");
}

} // namespace

std::optional<SubjectChoices> AssuntosDoNumero(Connections& cnx, const QString& p_tp,
                                               const QString& p_num, const QString& p_url)
{
    CloseOnExit close(cnx, QStringLiteral("ListaAssunto"));
    if (!cnx.AbreConexao())
        return std::nullopt;
    const bool mark = IsMark(p_tp);
    const int numero = Numero(p_num);
    // A mark is the paragraph's record of this one reading.
    const QString sameUrl = mark ? QStringLiteral(" AND UPPER(MCT_URL) = :url") : QString();
    // Table names cannot be bound as parameters, so they are joined in from these fixed literals;
    // the number and the URL go in through Bind.
    const QString records =
        mark ? QStringLiteral("QLX_TB_MARCADOR_TEXTO") : QStringLiteral("QLX_TB_FAVORITOS");
    const QString links =
        mark ? QStringLiteral("QLX_TB_MARCADOR_ASSUNTO") : QStringLiteral("QLX_TB_FAV_ASSUNTO");
    // Serves both statements below. :url is bound for marks only, because only then has sameUrl
    // put that parameter into the SQL.
    auto bindAll = [&](Query& q) {
        q.Bind(QStringLiteral(":num"), numero);
        if (mark)
            q.Bind(QStringLiteral(":url"), UpperAscii(p_url.trimmed()));
    };

    SubjectChoices out;
    Query& q = cnx.FDCons;
    q.Close();
    // MAX gives one value even without matching rows, NULL, which COALESCE turns into a marker: -1
    // for no record, 0 for no link. With subject 5 linked and subject 2 not, ASS_NUM is 5 and 0,
    // so the descending sort puts 5 first; unlinked subjects tie at 0 and follow by description.
    q.SetSql(QStringLiteral("SELECT A.ASS_CODIGO, A.ASS_DESCRICAO, "
                            "COALESCE((SELECT MAX(R.NUM_CODIGO) FROM ") +
             records + QStringLiteral(" R WHERE R.NUM_CODIGO = :num") + sameUrl +
             QStringLiteral("), -1) AS TEM_FAV, "
                            "COALESCE((SELECT MAX(L.ASS_CODIGO) FROM ") +
             links +
             QStringLiteral(" L WHERE L.NUM_CODIGO = :num AND L.ASS_CODIGO = A.ASS_CODIGO") +
             sameUrl +
             QStringLiteral("), 0) AS ASS_NUM FROM QLX_TB_ASSUNTO A "
                            "ORDER BY ASS_NUM DESC, A.ASS_DESCRICAO"));
    bindAll(q);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        SubjectChoice c;
        c.code = static_cast<int>(q.FieldAsInteger(QStringLiteral("ASS_CODIGO")));
        c.description = q.FieldAsString(QStringLiteral("ASS_DESCRICAO"));
        // The marker for no record is -1, so the test is >= 0 and a paragraph number of 0 would
        // still count as found.
        c.entryExists = q.FieldAsInteger(QStringLiteral("TEM_FAV")) >= 0;
        c.attached = q.FieldAsInteger(QStringLiteral("ASS_NUM")) != 0;
        out.subjects << c;
    }
    q.Close();
    // TEM_FAV arrives only with a subject row, so the first statement says nothing about the
    // paragraph when there are no subjects. This count does not depend on them, and COUNT returns
    // one row even when it is 0.
    q.SetSql(QStringLiteral("SELECT COUNT(*) AS QTD FROM ") + records +
             QStringLiteral(" WHERE NUM_CODIGO = :num") + sameUrl);
    bindAll(q);
    q.Open();
    out.entries = static_cast<int>(q.FieldAsInteger(QStringLiteral("QTD")));
    return out;
}

bool Verifica_Se_Ja_Tem_URL_Desse_Numero(Connections& cnx, Notices& notices, const QString& p_url,
                                         const QString& p_numero_mrc, const QString& p_ind)
{
    CloseOnExit close(cnx, QStringLiteral("Verifica_Se_Ja_Tem_URL_Desse_Numero"));
    try {
        if (!cnx.AbreConexao()) {
            notices.Toast(QStringLiteral("Não foi possível conectar o banco de dados!"), 3000);
            return false;
        }
        Query& q = cnx.FDCons;
        q.Close();
        // The kind is part of the match: a mark with the same number and URL but another MCT_IND
        // gives false.
        q.SetSql(QStringLiteral("SELECT NUM_CODIGO FROM QLX_TB_MARCADOR_TEXTO "
                                "WHERE UPPER(MCT_URL) = :url AND NUM_CODIGO = :num "
                                "AND MCT_IND = :ind"));
        q.Bind(QStringLiteral(":url"), UpperAscii(p_url));
        q.Bind(QStringLiteral(":num"), Numero(p_numero_mrc));
        q.Bind(QStringLiteral(":ind"), p_ind);
        q.Open();
        return q.RecordCount() > 0;
    } catch (const std::exception& e) {
        notices.Toast(QStringLiteral("Erro (Verifica Assunto): ") + QString::fromUtf8(e.what()),
                      3000);
    } catch (...) {
        notices.Toast(QStringLiteral("Erro (Verifica Assunto): erro desconhecido"), 3000);
    }
    // Reached from both handlers, so a failed lookup gives the same answer as a mark that does not
    // exist; only the notice tells them apart.
    return false;
}

// Picks one of four statements from the action and the type, then binds the two parameters they
// share. The success message is built before the statement runs and is replaced when no row was
// affected.
QString AtualizaAssunto(Connections& cnx, SharedState& state, Notices& notices,
                        DesktopNotifier* notifier, const SubjectRowData& row, const QString& p_tp,
                        const QString& p_acao, const QString& p_ind)
{
    CloseOnExit close(cnx, QStringLiteral("AtualizaAssunto"));
    if (!cnx.AbreConexao()) {
        const QString message = QStringLiteral("Erro: Não foi possível abrir o banco de dados!");
        notices.Toast(message, 3000);
        return message;
    }
    const int numero = Numero(row.number);
    const int codigo = Numero(row.code);
    const QString n = QString::number(numero);
    // The insert stores this trimmed, upper-cased form, and the delete compares the same form with
    // UPPER(MCT_URL).
    const QString url = UpperAscii(row.url.trimmed());
    const QString description = row.description.trimmed();
    const bool mark = IsMark(p_tp);
    const bool attach = p_acao == QLatin1String("I");

    Query& q = cnx.FDCons;
    q.Close();
    QString message;
    if (attach && mark) {
        const QString kind = p_ind.trimmed().isEmpty() ? state.v_ind_tela_ini : p_ind.trimmed();
        // Checked before any SQL is set, so a refused mark leaves the table untouched.
        if (!StoredMarkProblem(numero, url, kind).isEmpty()) {
            const QString invalid = QStringLiteral(
                "Não foi possível ligar o assunto: o endereço da leitura é inválido.");
            notices.Toast(invalid, 3000);
            return invalid;
        }
        q.SetSql(QStringLiteral("INSERT INTO QLX_TB_MARCADOR_ASSUNTO "
                                "(NUM_CODIGO, ASS_CODIGO, MCT_URL, MCT_IND) "
                                "VALUES (:num, :ass, :url, :ind)"));
        q.Bind(QStringLiteral(":url"), url);
        q.Bind(QStringLiteral(":ind"), kind);
        message = QStringLiteral("Leitura Marcada para o \"Número ") + n +
                  QStringLiteral("\" com o Assunto \"") + description + QLatin1Char('"');
    } else if (attach) {
        q.SetSql(QStringLiteral("INSERT INTO QLX_TB_FAV_ASSUNTO (NUM_CODIGO, ASS_CODIGO) "
                                "VALUES (:num, :ass)"));
        message = QStringLiteral("Incluído Assunto \"") + description +
                  QStringLiteral("\" para o \"Número ") + n + QLatin1Char('"');
    } else if (mark) {
        // MCT_IND is not compared, so the link is removed whichever kind it was stored with.
        q.SetSql(QStringLiteral("DELETE FROM QLX_TB_MARCADOR_ASSUNTO WHERE NUM_CODIGO = :num "
                                "AND ASS_CODIGO = :ass AND UPPER(MCT_URL) = :url"));
        q.Bind(QStringLiteral(":url"), url);
        message = QStringLiteral("Excluído Assunto \"") + description +
                  QStringLiteral("\" para a Leitura Marcada do \"Número ") + n + QLatin1Char('"');
    } else {
        q.SetSql(QStringLiteral("DELETE FROM QLX_TB_FAV_ASSUNTO WHERE NUM_CODIGO = :num "
                                "AND ASS_CODIGO = :ass"));
        message = QStringLiteral("Excluído Assunto \"") + description +
                  QStringLiteral("\" para o \"Número ") + n + QLatin1Char('"');
    }
    q.Bind(QStringLiteral(":num"), numero);
    q.Bind(QStringLiteral(":ass"), codigo);
    // For a detach, zero rows means that the link was not there. The reminder is withdrawn only
    // after a row was really deleted, and notifier may be null.
    if (q.ExecSql() == 0) {
        message = QStringLiteral("Erro: Nenhum registro processado!");
    } else if (!attach && mark && notifier) {
        try {
            notifier->Withdraw(NomeLembreteLeitura(QString(), row.number));
        } catch (...) {
            // The link is gone; a reminder left behind only leads to the reading.
        }
    }
    q.Close();
    notices.Toast(message, 3000);
    return message;
}

} // namespace fidario

/*
 * Lists, creates, renames and deletes the reader's subjects in QLX_TB_ASSUNTO. Saving and deleting
 * first look up the code or the description and then run the write on the same query object,
 * cnx.FDCons; the lookup helpers leave that query open, so a Close comes before the next SetSql.
 * Both return their outcome, caught exceptions included, as a text to show, while ListaAssuntos
 * lets a database exception through.
 */
#include "annotations/subject_store.h"

#include "core/connections.h"
#include "core/database.h"
#include "core/shared_state.h"

#include <exception>

namespace fidario
{

namespace
{

const QString kSemBanco = QStringLiteral("Não foi possível abrir o banco de dados!");

// The subject code to bind; a code that is not a number matches no subject.
qint64 Codigo(const QString& text)
{
    // Text such as "abc" sets ok to false and gives -1, while the codes handed out by SalvaAssunto
    // start at 1.
    bool ok = false;
    const qint64 code = text.trimmed().toLongLong(&ok);
    return ok ? code : -1;
}

// Whether some subject already reads `description`, letters compared without their case
// (accented ones too).
bool JaExiste(Query& q, const QString& description)
{
    q.Close();
    q.SetSql(QStringLiteral("SELECT ASS_DESCRICAO FROM QLX_TB_ASSUNTO"));
    q.Open();
    // The folding is done here and not in SQL, so descriptions are read one by one until one
    // matches: "FÉ" and "fé" are equal. Only the stored side is trimmed, so `description` must
    // arrive trimmed already.
    const QString wanted = description.toCaseFolded();
    for (; !q.Eof(); q.Next())
        if (q.FieldAsString(QStringLiteral("ASS_DESCRICAO")).trimmed().toCaseFolded() == wanted)
            return true;
    return false;
}

bool Existe(Query& q, qint64 code)
{
    q.Close();
    q.SetSql(QStringLiteral("SELECT ASS_CODIGO FROM QLX_TB_ASSUNTO WHERE ASS_CODIGO = :cod"));
    q.Bind(QStringLiteral(":cod"), code);
    q.Open();
    return q.RecordCount() > 0;
}

QString Duplicado(const QString& description)
{
    return QStringLiteral("Já existe um assunto \"") + description +
           QStringLiteral("\" cadastrado!");
}

} // namespace

std::optional<QList<Subject>> ListaAssuntos(Connections& cnx)
{
    CloseOnExit close(cnx, QStringLiteral("AtualizaGrid"));
    if (!cnx.AbreConexao())
        return std::nullopt;
    Query& q = cnx.FDCons;
    q.Close();
    q.SetSql(QStringLiteral(
        "SELECT ASS_CODIGO, ASS_DESCRICAO FROM QLX_TB_ASSUNTO ORDER BY ASS_DESCRICAO"));
    q.Open();
    QList<Subject> out;
    for (; !q.Eof(); q.Next())
        out << Subject{q.FieldAsString(QStringLiteral("ASS_CODIGO")),
                       q.FieldAsString(QStringLiteral("ASS_DESCRICAO"))};
    return out;
}

// A non-blank p_cod_alt selects the rename, a blank one the insert. A duplicate description is the
// one outcome that sets keepForm; the other messages, errors included, leave it false.
SubjectSaveResult SalvaAssunto(Connections& cnx, const QString& p_cod_alt,
                               const QString& p_desc_alt, const QString& p_descricao)
{
    CloseOnExit close(cnx, QStringLiteral("Salvar"));
    const QString description = p_descricao.trimmed();
    try {
        if (!cnx.AbreConexao())
            return {kSemBanco};
        Query& q = cnx.FDCons;
        if (!p_cod_alt.trimmed().isEmpty()) {
            const qint64 code = Codigo(p_cod_alt);
            if (!Existe(q, code))
                return {QStringLiteral("Registro não localizado para alteração!")};
            // An unchanged description skips the search, which would otherwise find the subject
            // itself and refuse the save.
            if (description != p_desc_alt && JaExiste(q, description))
                return {Duplicado(description), true};
            q.Close();
            q.SetSql(QStringLiteral(
                "UPDATE QLX_TB_ASSUNTO SET ASS_DESCRICAO = :desc WHERE ASS_CODIGO = :cod"));
            q.Bind(QStringLiteral(":desc"), description);
            q.Bind(QStringLiteral(":cod"), code);
            q.ExecSql();
            return {QStringLiteral("Assunto alterado!")};
        }
        if (JaExiste(q, description))
            return {Duplicado(description), true};
        q.Close();
        // The code is computed inside the INSERT itself. On an empty table MAX is NULL, so
        // COALESCE gives 0 and the first code is 1; with 7 as the highest code the next is 8.
        // Deleting the highest subject therefore frees its code for the next one created.
        q.SetSql(QStringLiteral("INSERT INTO QLX_TB_ASSUNTO (ASS_CODIGO, ASS_DESCRICAO) "
                                "SELECT COALESCE(MAX(ASS_CODIGO), 0) + 1, :desc "
                                "FROM QLX_TB_ASSUNTO"));
        q.Bind(QStringLiteral(":desc"), description);
        q.ExecSql();
        return {QStringLiteral("Assunto incluído!")};
    } catch (const DbError& e) {
        return {QStringLiteral("Erro ao gravar registro: ") + e.message()};
    } catch (const std::exception& e) {
        return {QStringLiteral("Erro (Salvar): ") + QString::fromUtf8(e.what())};
    }
}

QString ExcluiAssunto(Connections& cnx, SharedState& state, const QString& p_cod_alt)
{
    CloseOnExit close(cnx, QStringLiteral("Excluir"));
    try {
        if (!cnx.AbreConexao())
            return kSemBanco;
        Query& q = cnx.FDCons;
        const qint64 code = Codigo(p_cod_alt);
        // A DELETE that matches no row raises no error, so without this lookup an unknown code
        // would be reported as deleted.
        if (!Existe(q, code))
            return QStringLiteral("Registro não localizado para exclusão!");
        q.Close();
        q.SetSql(QStringLiteral("DELETE FROM QLX_TB_ASSUNTO WHERE ASS_CODIGO = :cod"));
        q.Bind(QStringLiteral(":cod"), code);
        q.ExecSql();
        // Set only after the DELETE has run without throwing, so a refused deletion leaves the
        // flag as it was.
        state.v_exec_fav_na_load_ass = true;
        return QStringLiteral("Assunto excluído!");
    } catch (const DbError& e) {
        // Subject links refer to their subject: the database refuses to orphan them.
        if (e.message().contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive))
            return QStringLiteral("Este Assunto não pode ser excluído porque está sendo "
                                  "utilizado!");
        return QStringLiteral("Erro ao excluir registro: ") + e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("Erro (Excluir): ") + QString::fromUtf8(e.what());
    }
}

} // namespace fidario

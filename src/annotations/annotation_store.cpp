/*
 * Adds, removes and checks favorites and text marks, and the subject links attached to them, in
 * the SQLite tables behind a shared connection. Each database operation arms a guard, opens the
 * connection, turns the paragraph text into a number and runs its statements on the one query
 * object `FDCons`, closing whatever that query held first. InsereFav validates its input and then
 * hands over to one of two helpers, which let exceptions escape so that it alone turns them into
 * messages. The last function uses no database: it finds a button in the active screen's object
 * tree and makes it visible.
 */
#include "annotations/annotation_store.h"

#include "core/connections.h"
#include "core/ports.h"
#include "core/shared_state.h"
#include "core/stored_values.h"
#include "online/notifications.h"
#include "core/text_normalisation.h"

#include <QObject>
#include <QVariant>

#include <exception>
#include <stdexcept>

namespace fidario
{

namespace
{

const QString kSemConexao = QStringLiteral("Não foi possível conectar o banco de dados!");
// The two texts ending in "Erro: " are prefixes, completed with the exception's message; the
// others are returned as they stand.
const QString kErroInclusao = QStringLiteral("Não foi possível realizar a inclusão. Erro: ");
const QString kErroExclusao = QStringLiteral("Não foi possível apagar registro. Erro: ");
const QString kNenhumProcessado = QStringLiteral("Nenhum registro processado!");
const QString kNumeroInvalido =
    QStringLiteral("Não foi possível realizar a inclusão: o número do parágrafo é inválido.");
const QString kLeituraInvalida =
    QStringLiteral("Não foi possível marcar a leitura: o endereço da leitura é inválido.");

// The kind letters a new mark replaces: the whole general-text family for "I", "G", "T" and
// "S", else the kind alone (bound four times, so the statement is the same either way).
QStringList KindCondition(const QString& kind)
{
    // "G" yields I, G, T, S, so setting it also replaces an "I" mark of the same reading; "P"
    // yields P four times. Both lists need four entries because InsereMarca reads indexes 0 to 3.
    static const QStringList family = {QStringLiteral("I"), QStringLiteral("G"),
                                       QStringLiteral("T"), QStringLiteral("S")};
    if (family.contains(kind))
        return family;
    return {kind, kind, kind, kind};
}

// SQLite words this failure as "UNIQUE constraint failed: ...". The test is case-sensitive and
// reads only the text, so it depends on the database's message arriving unaltered inside the
// exception.
bool IsUniqueViolation(const QString& message)
{
    return message.contains(QLatin1String("UNIQUE"));
}

// Undoes an open transaction after a failure. SQLite may already have rolled it back, and the
// failure being reported matters more than this one.
void Desfaz(Database& db) noexcept
{
    // Callers run this while handling another failure. Since the function is noexcept, an
    // exception leaving it would end the program, so a failed ROLLBACK is swallowed here.
    try {
        db.Exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
    }
}

// Adds the favorite unless it is there already.
QString InsereFavorito(Query& q, int numero)
{
    q.SetSql(QStringLiteral("SELECT NUM_CODIGO FROM QLX_TB_FAVORITOS WHERE NUM_CODIGO = :num"));
    q.Bind(QStringLiteral(":num"), numero);
    q.Open();
    // A favorite that is already stored counts as success, so adding it twice gives "Ok" both
    // times and inserts one row.
    if (q.RecordCount() > 0)
        return QStringLiteral("Ok");
    q.Close();
    q.SetSql(QStringLiteral("INSERT INTO QLX_TB_FAVORITOS (NUM_CODIGO) VALUES (:num)"));
    q.Bind(QStringLiteral(":num"), numero);
    return q.ExecSql() == 1 ? QStringLiteral("Ok") : kNenhumProcessado;
}

// Replaces the mark of the reading by the new one. Deletion and insertion are one transaction:
// a mark that cannot be stored leaves the reader's old place as it was.
QString InsereMarca(Connections& cnx, const QString& p_url, int numero, const QString& kind)
{
    Query& q = cnx.FDCons;
    // The statements below compare this with UPPER(MCT_URL). SQLite's built-in UPPER changes only
    // ASCII letters, so both sides must fold alike: turning "ã" into "Ã" here would stop accented
    // search texts from matching.
    const QString url = UpperAscii(p_url);
    const QStringList kinds = KindCondition(kind);

    QString sameReading;
    QVariant readingValue;
    // In SQL a comparison with NULL is never true, so marks without an address need their own
    // condition. It has no placeholder, and `readingValue` stays invalid to say so.
    if (p_url.isEmpty()) {
        sameReading = QStringLiteral("(MCT_URL IS NULL OR MCT_URL = '')");
    } else if (kind == QLatin1String("P")) {
        // A search text carries no number at its end, so it is compared whole.
        sameReading = QStringLiteral("UPPER(MCT_URL) = :leitura");
        readingValue = url;
    } else {
        // The reading key: the URL less its five-digit number.
        sameReading = QStringLiteral("UPPER(SUBSTR(MCT_URL, 1, LENGTH(MCT_URL) - 5)) = :leitura");
        // For example "ABC00012" gives "ABC", which also matches a stored "ABC00345": the old
        // place in that reading is replaced although its number differs. The size test keeps a
        // short address from asking for a negative length.
        readingValue = url.size() > 5 ? url.left(url.size() - 5) : QString(QLatin1String(""));
    }

    // BEGIN stays outside the try: if it fails, this function has opened nothing, and no ROLLBACK
    // should run.
    cnx.FDCnx.Exec(QStringLiteral("BEGIN"));
    try {
        q.Close();
        // The appended condition is one of the fixed texts above; the reader's values enter only
        // through Bind.
        q.SetSql(QStringLiteral("DELETE FROM QLX_TB_MARCADOR_TEXTO "
                                "WHERE MCT_IND IN (:k1, :k2, :k3, :k4) AND ") +
                 sameReading);
        for (int i = 0; i < 4; ++i)
            q.Bind(QStringLiteral(":k%1").arg(i + 1), kinds.at(i));
        if (readingValue.isValid())
            q.Bind(QStringLiteral(":leitura"), readingValue);
        // The number of deleted rows is not checked, because the first mark of a reading has
        // nothing to replace.
        q.ExecSql();

        q.SetSql(QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO (NUM_CODIGO, MCT_URL, MCT_IND) "
                                "VALUES (:num, :url, :ind)"));
        q.Bind(QStringLiteral(":num"), numero);
        q.Bind(QStringLiteral(":url"), p_url.isEmpty() ? QVariant() : QVariant(url));
        q.Bind(QStringLiteral(":ind"), kind);
        // This path returns without an exception, so the catch below would not undo the deletion;
        // the rollback has to be made here.
        if (q.ExecSql() != 1) {
            Desfaz(cnx.FDCnx);
            return kNenhumProcessado;
        }
        cnx.FDCnx.Exec(QStringLiteral("COMMIT"));
    } catch (...) {
        Desfaz(cnx.FDCnx);
        // Rethrown so that InsereFav can tell a uniqueness violation from other errors.
        throw;
    }
    return QStringLiteral("Ok");
}

} // namespace

int Numero(const QString& p_numero)
{
    // "00012" gives 12 and " 7 " gives 7; empty text, "12a" or a value beyond the range of int
    // fails. The message quotes the text untrimmed, as UTF-8, which the callers decode with
    // fromUtf8.
    bool ok = false;
    const int numero = p_numero.trimmed().toInt(&ok, 10);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(p_numero).toStdString());
    return numero;
}

QString InsereFav(Connections& cnx, SharedState& state, const QString& p_url,
                  const QString& p_numero_mrc, const QString& p_tp_fav, const QString& p_ind)
{
    // Declared before the try, the guard outlives both the body and the handlers, so it covers
    // every return below.
    CloseOnExit close(cnx, QStringLiteral("InsereFav"));
    try {
        if (!cnx.AbreConexao())
            return kSemConexao;
        // Only marks use the kind; for a favorite the value is computed and ignored.
        const QString kind = p_ind.trimmed().isEmpty() ? state.v_ind_tela_ini : p_ind.trimmed();
        const bool favorito = p_tp_fav == QLatin1String("FAV");
        if (!favorito && p_tp_fav != QLatin1String("MCT"))
            return QStringLiteral("Fomrulário inválido!");
        // Text that is not a number throws here and comes back as the inclusion error followed by
        // Numero's message.
        const int numero = Numero(p_numero_mrc);
        // What is stored comes back into pages and links: a number that names no paragraph,
        // a kind of reading that does not exist or an address of another shape never is.
        if (!StoredParagraphNumber(numero))
            return kNumeroInvalido;
        // The address is checked in upper case, the form InsereMarca stores. An empty answer means
        // that no problem was found.
        if (!favorito && !StoredMarkProblem(numero, UpperAscii(p_url), kind).isEmpty())
            return kLeituraInvalida;
        cnx.FDCons.Close();
        if (favorito)
            return InsereFavorito(cnx.FDCons, numero);
        return InsereMarca(cnx, p_url, numero, kind);
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        if (IsUniqueViolation(message)) {
            // The message repeats the caller's own text, so "00012" keeps its zeros instead of
            // showing 12.
            if (p_tp_fav == QLatin1String("MCT"))
                return QStringLiteral("O \"Número ") + p_numero_mrc +
                       QStringLiteral("\" já está marcado para leitura!");
            return QStringLiteral("O \"Número ") + p_numero_mrc +
                   QStringLiteral("\" já está incluído em \"Favoritos\"!");
        }
        return kErroInclusao + message;
    } catch (...) {
        return kErroInclusao + QStringLiteral("erro desconhecido");
    }
}

QString RetiraFav(Connections& cnx, SharedState& /*state*/, DesktopNotifier* notifier,
                  const QString& p_url, const QString& p_numero_mrc, const QString& p_tp_fav,
                  const QString& p_ind)
{
    CloseOnExit close(cnx, QStringLiteral("RetiraFav"));
    try {
        if (!cnx.AbreConexao())
            return kSemConexao;
        const int numero = Numero(p_numero_mrc);
        Query& q = cnx.FDCons;
        q.Close();
        // Any type other than "FAV" is handled as a text mark; unlike InsereFav, no type is
        // refused.
        if (p_tp_fav == QLatin1String("FAV")) {
            q.SetSql(QStringLiteral("DELETE FROM QLX_TB_FAVORITOS WHERE NUM_CODIGO = :num"));
            q.Bind(QStringLiteral(":num"), numero);
            q.ExecSql();
            return QStringLiteral("Ok");
        }
        // A mark goes only with its whole URL (number included) and its exact kind.
        if (p_url.isEmpty()) {
            q.SetSql(QStringLiteral("DELETE FROM QLX_TB_MARCADOR_TEXTO WHERE NUM_CODIGO = :num "
                                    "AND MCT_IND = :ind AND (MCT_URL IS NULL OR MCT_URL = '')"));
        } else {
            q.SetSql(QStringLiteral("DELETE FROM QLX_TB_MARCADOR_TEXTO WHERE NUM_CODIGO = :num "
                                    "AND MCT_IND = :ind AND UPPER(MCT_URL) = :url"));
            // Only this statement has a :url placeholder; :num and :ind are in both and are bound
            // after the branch.
            q.Bind(QStringLiteral(":url"), UpperAscii(p_url));
        }
        q.Bind(QStringLiteral(":num"), numero);
        // The kind is bound exactly as received, with no trimming, no default from the state and
        // no widening to the general-text family.
        q.Bind(QStringLiteral(":ind"), p_ind);
        q.ExecSql();
        // Runs only after the deletion succeeded, so a failed deletion leaves the reminder in
        // place. The inner try keeps a notifier failure from being reported as a failed deletion.
        if (notifier) {
            try {
                notifier->Withdraw(NomeLembreteLeitura(p_url, p_numero_mrc));
            } catch (...) {
                // The mark is gone; a reminder left behind only leads to an empty reading.
            }
        }
        return QStringLiteral("Ok");
    } catch (const std::exception& e) {
        return kErroExclusao + QString::fromUtf8(e.what());
    } catch (...) {
        return kErroExclusao + QStringLiteral("erro desconhecido");
    }
}

QString RetiraFavAssunto(Connections& cnx, SharedState& /*state*/, const QString& p_url,
                         const QString& p_numero_mrc, const QString& p_tp_fav)
{
    CloseOnExit close(cnx, QStringLiteral("RetiraFavAssunto"));
    try {
        if (!cnx.AbreConexao())
            return kSemConexao;
        const int numero = Numero(p_numero_mrc);
        Query& q = cnx.FDCons;
        q.Close();
        // No kind takes part in these conditions: marks of different kinds with the same number
        // and address lose their links together.
        if (p_tp_fav == QLatin1String("FAV")) {
            q.SetSql(QStringLiteral("DELETE FROM QLX_TB_FAV_ASSUNTO WHERE NUM_CODIGO = :num"));
        } else if (p_url.isEmpty()) {
            // Links of a mark without URL, stored with the mark's own empty URL.
            q.SetSql(QStringLiteral("DELETE FROM QLX_TB_MARCADOR_ASSUNTO WHERE NUM_CODIGO = :num "
                                    "AND (MCT_URL IS NULL OR MCT_URL = '')"));
        } else {
            q.SetSql(QStringLiteral("DELETE FROM QLX_TB_MARCADOR_ASSUNTO WHERE NUM_CODIGO = :num "
                                    "AND UPPER(MCT_URL) = :url"));
            q.Bind(QStringLiteral(":url"), UpperAscii(p_url));
        }
        q.Bind(QStringLiteral(":num"), numero);
        q.ExecSql();
        return QStringLiteral("Ok");
    } catch (const std::exception& e) {
        return kErroExclusao + QString::fromUtf8(e.what());
    } catch (...) {
        return kErroExclusao + QStringLiteral("erro desconhecido");
    }
}

QString VerificaMarcaTexto(Connections& cnx, SharedState& /*state*/, Notices& notices,
                           DesktopNotifier* notifier, const QString& p_param)
{
    const QString kErroConsulta =
        QStringLiteral("Não foi possível consultar textos marcador para leitura. Erro: ");
    CloseOnExit close(cnx, QStringLiteral("VerificaMarcaTexto"));
    try {
        if (!cnx.AbreConexao())
            return kSemConexao;
        Query& q = cnx.FDCons;
        q.Close();
        // Only existence matters, so one constant row is enough and the table is not counted.
        q.SetSql(QStringLiteral("SELECT 1 AS EXISTE FROM QLX_TB_MARCADOR_TEXTO LIMIT 1"));
        q.Open();
        if (q.RecordCount() == 0)
            return QStringLiteral("Nenhum registro encontrado!");
        // Other values of `p_param` show nothing, yet still return the empty text. An exception
        // from the reminder or the notice is reported with the query's error prefix.
        if (p_param == QLatin1String("N")) {
            if (notifier)
                NotificaLeiturasMarcadas(*notifier, notices);
        } else if (p_param == QLatin1String("M") || p_param == QLatin1String("T")) {
            notices.Toast(QStringLiteral("Existem leituras marcadas!"), 3000);
        }
        return QString();
    } catch (const std::exception& e) {
        return kErroConsulta + QString::fromUtf8(e.what());
    } catch (...) {
        return kErroConsulta + QStringLiteral("erro desconhecido");
    }
}

void Habilita_Op_RetiraFav(QObject* fActiveForm, Notices& notices)
{
    try {
        if (!fActiveForm)
            throw std::runtime_error("nenhuma tela ativa");
        // findChild searches all descendants by object name, so these names must match the ones
        // the screen assigns; renaming a widget there ends in the error notice.
        QObject* grid = fActiveForm->findChild<QObject*>(QStringLiteral("GridPanelLayout14"));
        if (!grid)
            throw std::runtime_error("GridPanelLayout14 não encontrado");
        // The three buttons share the row equally as soon as all three are shown.
        QObject* remove = grid->findChild<QObject*>(QStringLiteral("Rectangle3"));
        // Btn_Apagar is tried only when the grid holds no Rectangle3.
        if (!remove)
            remove = grid->findChild<QObject*>(QStringLiteral("Btn_Apagar"));
        if (!remove)
            throw std::runtime_error("Rectangle3 não encontrado");
        // setProperty returns true only for a property the class declares, so an object without
        // "visible" ends in the error notice instead of passing silently.
        if (!remove->setProperty("visible", true))
            throw std::runtime_error("Rectangle3 não pode ser mostrado");
    } catch (const std::exception& e) {
        notices.Toast(QStringLiteral("Erro [P66]: ") + QString::fromUtf8(e.what()), 3000);
    } catch (...) {
        notices.Toast(QStringLiteral("Erro [P66]: erro desconhecido"), 3000);
    }
}

} // namespace fidario

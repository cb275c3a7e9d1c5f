#include "core/carry_over.h"

#include "core/config_row.h"
#include "core/connections.h"
#include "core/database.h"
#include "core/ports.h"
#include "core/shared_state.h"
#include "core/stored_values.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

#include <sqlite3.h>

namespace fidario
{

namespace
{

const QString kOk = QStringLiteral("Ok");

// The file names of earlier versions, oldest first. One is carried over per start.
const char* const kOlderFiles[] = {"qlx.db", "qlx_1010.db", "qlx_1100.db", "qlx_1101.db"};

// A user table copied row by row into the table of the same name.
struct TableStep {
    struct Column {
        QString name;
        bool optional; // copied only when the old table has it
    };
    QString table;
    QString name; // as the messages call it
    QList<Column> columns;
    // A row of the current file with these values is the row being copied: it is skipped.
    // A key column that is not copied must be NULL.
    QStringList key;
};

const QList<TableStep>& tableSteps()
{
    static const QList<TableStep> steps = {
        {QStringLiteral("QLX_TB_ASSUNTO"),
         QStringLiteral("ASSUNTO"),
         {{QStringLiteral("ASS_CODIGO"), false}, {QStringLiteral("ASS_DESCRICAO"), false}},
         // A code the current file already has keeps its own description.
         {QStringLiteral("ASS_CODIGO")}},
        {QStringLiteral("QLX_TB_FAVORITOS"),
         QStringLiteral("FAVORITOS"),
         {{QStringLiteral("NUM_CODIGO"), false}},
         {QStringLiteral("NUM_CODIGO")}},
        {QStringLiteral("QLX_TB_MARCADOR_TEXTO"),
         QStringLiteral("MARCADOR_TEXTO"),
         {{QStringLiteral("NUM_CODIGO"), false},
          {QStringLiteral("MCT_URL"), true},
          {QStringLiteral("MCT_IND"), true}},
         {QStringLiteral("NUM_CODIGO"), QStringLiteral("MCT_URL"), QStringLiteral("MCT_IND")}},
        {QStringLiteral("QLX_TB_FAV_ASSUNTO"),
         QStringLiteral("FAVORITOS/ASSUNTO"),
         {{QStringLiteral("NUM_CODIGO"), false}, {QStringLiteral("ASS_CODIGO"), false}},
         {QStringLiteral("NUM_CODIGO"), QStringLiteral("ASS_CODIGO")}},
        // MCT_IND of a mark's subject link is not carried over.
        {QStringLiteral("QLX_TB_MARCADOR_ASSUNTO"),
         QStringLiteral("MARCA TEXTO/ASSUNTO"),
         {{QStringLiteral("NUM_CODIGO"), false},
          {QStringLiteral("ASS_CODIGO"), false},
          {QStringLiteral("MCT_URL"), true}},
         {QStringLiteral("NUM_CODIGO"), QStringLiteral("ASS_CODIGO"), QStringLiteral("MCT_URL"),
          QStringLiteral("MCT_IND")}},
    };
    return steps;
}

const QString kConfigurationName = QStringLiteral("CONFIGURAÇÃO");

enum class Kind { Text, Integer, DateTime };

struct ConfColumn {
    QString name;
    Kind kind;
};

// The configuration columns carried over, each when the old table has it. The feature switches
// of files older than 1100 meant something else and stay behind.
QList<ConfColumn> configurationColumns(bool withSwitches)
{
    QList<ConfColumn> cols = {{QStringLiteral("CNF_TIPO"), Kind::Text},
                              {QStringLiteral("CNF_INSTAL"), Kind::Integer}};
    for (const QString& c : config_row::CounterColumns())
        cols.append({c, Kind::Integer});
    for (const QString& c : config_row::CounterColumns())
        cols.append({config_row::DateColumnOf(c), Kind::DateTime});
    if (withSwitches) {
        cols.append({QStringLiteral("CNF_HAB_MRC_SIT"), Kind::Integer});
        cols.append({QStringLiteral("CNF_HAB_ASS_SIT"), Kind::Integer});
        cols.append({QStringLiteral("CNF_DT_ULT_ALT_HAB_ASS"), Kind::DateTime});
        cols.append({QStringLiteral("CNF_DT_ULT_ALT_HAB_MRC"), Kind::DateTime});
    }
    return cols;
}

// "qlx_" + four digits above 1010 + ".db": a file from the versions that had the switches.
bool carriesSwitches(const QString& fileName)
{
    static const QRegularExpression re(QStringLiteral("^qlx_(\\d{4})\\.db$"));
    const QRegularExpressionMatch m = re.match(fileName);
    return m.hasMatch() && m.captured(1).toInt() > 1010;
}

QVariant confValue(const Query& old, const ConfColumn& c)
{
    const QVariant raw = old.Field(c.name);
    switch (c.kind) {
    case Kind::Integer:
        return QVariant(old.FieldAsInteger(c.name)); // NULL counts as 0, as the program reads it
    case Kind::DateTime: {
        if (raw.isNull())
            return QVariant();
        // Written back in the current file's form; a value that is no date stays as it was.
        const QDateTime d = old.FieldAsDateTime(c.name);
        return d.isValid() ? QVariant(d) : raw;
    }
    case Kind::Text:
        break;
    }
    return raw.isNull() ? QVariant() : QVariant(raw.toString());
}

// Why an older file's row cannot come over, or an empty text. A row the program would never
// store (a number that is no number, an unknown kind of reading, an address of no reading)
// stops its step as a failing row does: the older file stays for the reader to see to, and
// nothing of it reaches a page.
QString rowProblem(const QString& table, const Query& old)
{
    const auto field = [&old](const char* name) {
        const QString column = QLatin1String(name);
        return old.HasField(column) ? old.Field(column) : QVariant();
    };
    const auto number = [&] {
        return StoredParagraphNumber(field("NUM_CODIGO"))
                   ? QString()
                   : QStringLiteral("o número de parágrafo \"%1\" não é válido")
                         .arg(field("NUM_CODIGO").toString());
    };
    const auto subject = [&] {
        return StoredSubjectCode(field("ASS_CODIGO"))
                   ? QString()
                   : QStringLiteral("o código de assunto \"%1\" não é válido")
                         .arg(field("ASS_CODIGO").toString());
    };
    if (table == QLatin1String("QLX_TB_ASSUNTO"))
        return subject();
    if (table == QLatin1String("QLX_TB_FAVORITOS"))
        return number();
    if (table == QLatin1String("QLX_TB_MARCADOR_TEXTO"))
        return StoredMarkProblem(field("NUM_CODIGO"), field("MCT_URL"), field("MCT_IND"));
    if (table == QLatin1String("QLX_TB_FAV_ASSUNTO")) {
        const QString p = number();
        return p.isEmpty() ? subject() : p;
    }
    if (table == QLatin1String("QLX_TB_MARCADOR_ASSUNTO")) {
        const QString p = StoredMarkProblem(field("NUM_CODIGO"), field("MCT_URL"), QVariant());
        return p.isEmpty() ? subject() : p;
    }
    return QString();
}

// One step's rows go in one transaction: a start cannot wait for tens of thousands of
// separate commits. Rows posted before a failing row are kept: leaving without Commit()
// commits them, and only a commit the engine refuses is rolled back.
class StepTransaction
{
public:
    explicit StepTransaction(Database& db) : m_db(db) { m_db.Exec(QStringLiteral("BEGIN")); }
    ~StepTransaction()
    {
        if (!active())
            return;
        try {
            m_db.Exec(QStringLiteral("COMMIT"));
        } catch (...) {
            rollBack();
        }
    }
    StepTransaction(const StepTransaction&) = delete;
    StepTransaction& operator=(const StepTransaction&) = delete;

    void Commit()
    {
        try {
            m_db.Exec(QStringLiteral("COMMIT"));
        } catch (...) {
            rollBack();
            throw;
        }
    }

private:
    // The engine may have ended the transaction itself after a grave error.
    bool active() const { return m_db.Handle() && !sqlite3_get_autocommit(m_db.Handle()); }
    void rollBack() noexcept
    {
        if (!active())
            return;
        try {
            m_db.Exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }

    Database& m_db;
};

// Message boxes and notices are shown and the carry-over goes on whatever they do.
void showMessage(Notices& notices, const QString& text)
{
    try {
        notices.MessageBox(text);
    } catch (...) {
    }
}

void showToast(Notices& notices, const QString& text)
{
    try {
        notices.Toast(text, 5000);
    } catch (...) {
    }
}

QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

class CarryOver
{
public:
    CarryOver(Connections& cnx, Notices& notices) : m_cnx(cnx), m_notices(notices) {}

    // Runs every step; returns "Ok" or the last step's failure message.
    QString CopyAll(const QString& oldFileName)
    {
        for (const TableStep& step : tableSteps())
            runStep(step.name, [&] { copyTable(step); });
        runStep(kConfigurationName, [&] { copyConfiguration(carriesSwitches(oldFileName)); });
        return m_result;
    }

private:
    template <class F> void runStep(const QString& name, F&& copy)
    {
        try {
            copy();
        } catch (const std::exception& e) {
            m_result = QStringLiteral("Erro ao atualizar ") + name +
                       QStringLiteral(" da versão anterior para nova versão (") + errorText(e) +
                       QStringLiteral(").");
            showMessage(m_notices, m_result);
        }
    }

    // Opens "SELECT * FROM <table>" on the old file; every row is read.
    Query& readOld(const QString& table)
    {
        Query& old = m_cnx.FDCons_Vrs_Ant;
        old.SetUnlimitedRows(true);
        old.SetSql(QStringLiteral("SELECT * FROM ") + table);
        old.Open();
        return old;
    }

    void copyTable(const TableStep& step)
    {
        Query& old = readOld(step.table);
        if (old.RecordCount() == 0)
            return;

        QStringList copied;
        for (const TableStep::Column& c : step.columns)
            if (!c.optional || old.HasField(c.name))
                copied << c.name;
        QStringList params;
        for (int i = 1; i <= copied.size(); ++i)
            params << QStringLiteral("?%1").arg(i);
        QStringList present;
        for (const QString& k : step.key) {
            const qsizetype i = copied.indexOf(k);
            present << k + QStringLiteral(" IS ") +
                           (i >= 0 ? params.at(i) : QStringLiteral("NULL"));
        }
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE NOT EXISTS "
                           "(SELECT 1 FROM %1 WHERE %4)")
                .arg(step.table, copied.join(QStringLiteral(", ")),
                     params.join(QStringLiteral(", ")), present.join(QStringLiteral(" AND ")));

        Query& cur = m_cnx.FDCons;
        StepTransaction tx(m_cnx.FDCnx);
        for (old.First(); !old.Eof(); old.Next()) {
            if (const QString problem = rowProblem(step.table, old); !problem.isEmpty())
                throw std::runtime_error(problem.toStdString());
            cur.SetSql(sql);
            for (int i = 0; i < copied.size(); ++i)
                cur.Bind(i + 1, old.Field(copied.at(i)));
            cur.ExecSql();
        }
        tx.Commit();
    }

    // Rows above 2 update the row with the same code, or are added when there is none.
    void copyConfiguration(bool withSwitches)
    {
        Query& old = readOld(QStringLiteral("QLX_TB_CONF"));
        if (old.RecordCount() == 0)
            return;

        QList<ConfColumn> cols;
        for (const ConfColumn& c : configurationColumns(withSwitches))
            if (old.HasField(c.name))
                cols << c;
        QStringList sets, names = {QStringLiteral("CNF_CODIGO")}, params = {QStringLiteral("?1")};
        for (int i = 0; i < cols.size(); ++i) {
            const QString p = QStringLiteral("?%1").arg(i + 2);
            sets << cols.at(i).name + QStringLiteral(" = ") + p;
            names << cols.at(i).name;
            params << p;
        }
        const QString update = QStringLiteral("UPDATE QLX_TB_CONF SET %1 WHERE CNF_CODIGO = ?1")
                                   .arg(sets.join(QStringLiteral(", ")));
        const QString insert =
            QStringLiteral("INSERT INTO QLX_TB_CONF (%1) VALUES (%2)")
                .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));

        Query& cur = m_cnx.FDCons;
        StepTransaction tx(m_cnx.FDCnx);
        for (old.First(); !old.Eof(); old.Next()) {
            const qint64 code = old.FieldAsInteger(QStringLiteral("CNF_CODIGO"));
            if (code <= 2)
                continue; // the publisher's rows belong to the new file
            cur.SetSql(
                QStringLiteral("SELECT COUNT(*) AS N FROM QLX_TB_CONF WHERE CNF_CODIGO = ?1"));
            cur.Bind(1, code);
            cur.Open();
            const bool exists = cur.FieldAsInteger(QStringLiteral("N")) > 0;
            if (exists && cols.isEmpty())
                continue;
            cur.SetSql(exists ? update : insert);
            cur.Bind(1, code);
            for (int i = 0; i < cols.size(); ++i)
                cur.Bind(i + 2, confValue(old, cols.at(i)));
            cur.ExecSql();
        }
        tx.Commit();
    }

    Connections& m_cnx;
    Notices& m_notices;
    QString m_result = kOk;
};

QString carryOver(Connections& cnx, SharedState& st, Notices& notices)
{
    // The book as found at start; by default db/qlx_2000.db.
    if (st.v_const_bd.isEmpty())
        st.v_const_bd = st.v_caminho_db + QStringLiteral("/qlx_2000.db");
    st.v_const_bd_vrs_ant.clear();

    QString oldName;
    for (const char* name : kOlderFiles) {
        if (QFileInfo::exists(st.v_caminho_db + QLatin1Char('/') + QLatin1String(name))) {
            oldName = QLatin1String(name);
            break;
        }
    }
    if (oldName.isEmpty())
        return kOk;
    st.v_const_bd_vrs_ant = st.v_caminho_db + QLatin1Char('/') + oldName;

    if (!cnx.AbreConexao_Vrs_Ant_Vrs_Atual()) {
        const QString msg =
            QStringLiteral("Não foi possível abrir banco de dados para backup da versão anterior.");
        showMessage(notices, msg);
        return msg;
    }

    const QString result = CarryOver(cnx, notices).CopyAll(oldName);
    if (result != kOk) {
        showToast(notices, QStringLiteral("Falha: ") + result);
        return result; // the old file stays for the next start
    }
    cnx.Fecha_Dados_Vrs_Ant_Vrs_Atual();
    QFile old(st.v_const_bd_vrs_ant);
    if (!old.remove())
        throw std::runtime_error(old.errorString().toStdString());
    return result;
}

} // namespace

QString Verifica_Atualizacao_DB(Connections& cnx, SharedState& st, Notices& notices)
{
    QString result;
    try {
        result = carryOver(cnx, st, notices);
    } catch (const std::exception& e) {
        result = QStringLiteral("Erro ao atualizar dados da versão anterior para nova versão (") +
                 errorText(e) + QStringLiteral(").");
        showMessage(notices, result);
    } catch (...) {
        result = QStringLiteral(
            "Erro ao atualizar dados da versão anterior para nova versão (erro desconhecido).");
        showMessage(notices, result);
    }
    try {
        cnx.Fecha_Dados_Vrs_Ant_Vrs_Atual();
    } catch (...) {
    }
    st.v_const_bd_vrs_ant.clear();
    return result;
}

} // namespace fidario

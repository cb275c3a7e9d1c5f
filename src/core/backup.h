#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

namespace fidario
{

class Connections;
class Database;
class Query;
struct SharedState;

// The backup of the user's data (subjects, favorites, reading marks, their subject links and
// the configuration rows) as one line of SQL text in <database folder>/bkp_qlx.qlx, and its
// restore. The restore never runs the file as SQL: it parses the statements the writer makes
// and writes their values with bound parameters.

inline constexpr const char* kBackupFileName = "bkp_qlx.qlx";

// The largest backup file the restore reads; a real one with tens of thousands of rows is
// well under a megabyte.
inline constexpr qint64 kBackupMaxBytes = 32 * 1024 * 1024;

// The backup script of the user's data, exactly as the file holds it: UTF-8 bytes, one line,
// ending in "\r\n". Reads every row (no cap). Throws DbError when a table cannot be read.
QByteArray BackupScript(Query& query); // query on an open connection

// Writes the script as <folder>/bkp_qlx.qlx through a temporary file renamed over the old one,
// so a failed write keeps the last good backup. Returns "Backup criado em: " + path or
// "Erro [57] ao criar backup: " + error text.
QString CriaArquivo(const QString& folder, const QByteArray& script);

// The writer: opens the connection, builds the script, hands it to CriaArquivo and closes
// with the operation name "Backup". Returns the outcome text; never throws.
QString Backup(Connections& cnx, const SharedState& st);

// The rows a backup file holds, as values ready to bind (qint64, double, QString or null;
// date-times as "YYYY-MM-DD HH:MM:SS" text).
struct BackupContent {
    QVector<QVariantList> subjects;      // ASS_CODIGO, ASS_DESCRICAO
    QVector<QVariantList> favorites;     // NUM_CODIGO
    QVector<QVariantList> marks;         // NUM_CODIGO, MCT_URL, MCT_IND
    QVector<QVariantList> favoriteLinks; // NUM_CODIGO, ASS_CODIGO
    QVector<QVariantList> markLinks;     // MCT_IND, MCT_URL, NUM_CODIGO, ASS_CODIGO
    QVariantList userConfiguration;      // the restored columns of row 3, RestoredConfColumns()
};

// The columns of the configuration row a restore sets: the counters with their dates and the
// two switches with theirs. Type, installation and version stay the installed program's.
const QStringList& RestoredConfColumns();

// Reads a backup file's bytes. Returns the content, or nothing with `reason` saying, in
// Portuguese, what is wrong with the file.
std::optional<BackupContent> ParseBackup(const QByteArray& bytes, QString& reason);

// Replaces the user's rows with `content` in one transaction on an open connection; on any
// failure the transaction is rolled back and DbError is thrown.
void ApplyBackup(Database& db, Query& query, const BackupContent& content);

struct RestoreOutcome {
    bool ok = false;
    QString message;
};

// Reads <st.v_caminho_db>/bkp_qlx.qlx and replaces the user's data with the file's. Refuses a
// file that is not a backup as the writer makes it, changing nothing. Never throws.
RestoreOutcome RestoreBackup(Connections& cnx, const SharedState& st);

} // namespace fidario

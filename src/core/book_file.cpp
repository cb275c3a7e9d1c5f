#include "core/book_file.h"

#include "core/config_row.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace fidario
{

namespace
{

using Outcome = BookCheck::Outcome;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString Where(const QString& path)
{
    return QStringLiteral(" O arquivo do livro deve estar em ") + Native(path) + QLatin1Char('.');
}

const QString kReadOnly =
    QStringLiteral(" O livro foi aberto apenas para leitura: nada será gravado nele.");

// A connection of the check, closed however the check leaves. It never waits for a lock: a
// busy book is told at once and looked at again later.
struct Handle {
    sqlite3* db = nullptr;
    int Open(const QString& path, int flags)
    {
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
        if (db) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, 0);
        }
        return rc;
    }
    QString Error(int rc) const
    {
        return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    ~Handle() { sqlite3_close_v2(db); }
};

// Runs `sql`, with `arg` bound to ?1 unless it is null, and puts the first column of every
// row into `rows`. Returns the engine's (extended) result code, its message in `error`.
int Rows(const Handle& h, const char* sql, const QString& arg, QStringList& rows, QString& error)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h.db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK && !arg.isNull()) {
        const QByteArray a = arg.toUtf8();
        rc = sqlite3_bind_text(st, 1, a.constData(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
    }
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    else
        error = h.Error(rc);
    sqlite3_finalize(st);
    return rc;
}

BookCheck Damaged(const QString& path, const QString& detail)
{
    return {Outcome::Damaged, QStringLiteral("O arquivo ") + Native(path) +
                                  QStringLiteral(" está danificado (") + detail +
                                  QStringLiteral(").") + kReadOnly + Where(path)};
}

// What a failed read of the book means: a lock is waited for, never called damage.
BookCheck Failed(const QString& path, int rc, const QString& error)
{
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Outcome::Locked, BookLockedMessage(path, false)};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Damaged(path, error);
    default:
        return {Outcome::Unreadable, QStringLiteral("O arquivo ") + Native(path) +
                                         QStringLiteral(" não pode ser lido (") + error +
                                         QStringLiteral(").") + Where(path)};
    }
}

// "a, b e c", at most `shown` of them and how many more.
QString Listed(const QStringList& items)
{
    constexpr int shown = 4;
    QStringList head = items.mid(0, shown);
    if (items.size() > shown)
        head << QStringLiteral("mais %1").arg(items.size() - shown);
    if (head.size() == 1)
        return head.first();
    const QString last = head.takeLast();
    return head.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

// The first finding of the engine's quick check, without the heading of the database.
QString FirstFinding(const QStringList& rows)
{
    for (const QString& r : rows) {
        const QString line = r.simplified();
        if (!line.isEmpty() && !line.startsWith(QLatin1String("***")))
            return line.left(200);
    }
    return rows.join(QLatin1Char(' ')).simplified().left(200);
}

struct ReadResult {
    BookCheck check;
    bool rollBackFirst = false; // a journal left half-way keeps read-only connections out
};

// Everything that can be seen through a read-only connection.
ReadResult ReadCheck(const QString& path)
{
    Handle h;
    int rc = h.Open(path, SQLITE_OPEN_READONLY);
    QString error;
    QStringList rows;
    // The pages are read one by one, not through a memory map: a map would be quicker (7 ms
    // against 19 on the full book), but a file another program cuts short while it is read
    // would end the program instead of failing the check.
    if (rc == SQLITE_OK)
        rc = Rows(h,
                  "SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'view') AND "
                  "UPPER(name) = 'QLX_VW_DADOS'",
                  QString(), rows, error);
    if (rc == SQLITE_READONLY_ROLLBACK)
        return {{}, true};
    if (rc != SQLITE_OK)
        return {Failed(path, rc, error)};
    if (rows.value(0) == QLatin1String("0"))
        return {{Outcome::NoBook, QStringLiteral("O arquivo ") + Native(path) +
                                      QStringLiteral(" não contém o livro.") + Where(path)}};

    rows.clear();
    rc = Rows(h, "PRAGMA quick_check", QString(), rows, error);
    if (rc != SQLITE_OK)
        return {Failed(path, rc, error)};
    if (rows != QStringList{QStringLiteral("ok")})
        return {Damaged(path, FirstFinding(rows))};

    QStringList missing;
    for (const BookTable& t : BookCatalogue()) {
        const QString what =
            (t.isView() ? QStringLiteral("a vista ") : QStringLiteral("a tabela ")) + t.name;
        QStringList columns;
        rc = Rows(h, "SELECT UPPER(name) FROM pragma_table_info(?1)", t.name, columns, error);
        if (rc != SQLITE_OK) {
            // A view over a table that is gone cannot be read; a lock or damage is said as such.
            const int primary = rc & 0xff;
            if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_CORRUPT ||
                primary == SQLITE_NOTADB)
                return {Failed(path, rc, error)};
            missing << what + QStringLiteral(" (") + error + QLatin1Char(')');
            continue;
        }
        if (columns.isEmpty()) {
            missing << what;
            continue;
        }
        for (const QString& c : t.columns)
            if (!columns.contains(c))
                missing << QStringLiteral("a coluna ") + c +
                               (t.isView() ? QStringLiteral(" da vista ")
                                           : QStringLiteral(" da tabela ")) +
                               t.name;
    }
    if (!missing.isEmpty())
        return {{Outcome::Incomplete, QStringLiteral("O arquivo ") + Native(path) +
                                          QStringLiteral(" não tem ") + Listed(missing) +
                                          QStringLiteral(", de que o programa precisa.") +
                                          kReadOnly + Where(path)}};
    return {};
}

// A connection that may write rolls a journal left half-way back as it first reads.
BookCheck RollBackJournal(const QString& path)
{
    Handle h;
    QString error;
    QStringList rows;
    int rc = h.Open(path, SQLITE_OPEN_READWRITE);
    if (rc == SQLITE_OK)
        rc = Rows(h, "SELECT COUNT(*) FROM sqlite_master", QString(), rows, error);
    else
        error = h.Error(rc);
    return rc == SQLITE_OK ? BookCheck{} : Failed(path, rc, error);
}

// Whether the start's writes would get in: another program inside a write transaction keeps
// them out without keeping readers out. The transaction writes nothing and goes at once.
BookCheck WriteProbe(const QString& path)
{
    Handle h;
    int rc = h.Open(path, SQLITE_OPEN_READWRITE);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_exec(h.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return {};
    }
    const QString error = h.Error(rc);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return {Outcome::Locked, BookLockedMessage(path, false)};
    return {Outcome::WriteProtected, QStringLiteral("O arquivo ") + Native(path) +
                                         QStringLiteral(" não pode ser alterado (") + error +
                                         QStringLiteral(").") + kReadOnly + Where(path)};
}

} // namespace

const QList<BookTable>& BookCatalogue()
{
    static const QList<BookTable> tables = [] {
        auto names = [](std::initializer_list<const char*> list) {
            QStringList out;
            for (const char* n : list)
                out << QString::fromLatin1(n);
            return out;
        };
        // The paragraph view carries every level of a paragraph's place: code, heading, text.
        QStringList paragraphs = names(
            {"NUM_CODIGO", "NUM_DESCRICAO", "NUM_DESC_TEXTO", "NUM_INTRODUCAO", "NUM_RESUMINDO"});
        for (const char* level : {"PAR", "SEC", "CAP", "ART", "PRG", "TOP", "TIT"})
            for (const char* part : {"_CODIGO", "_DESCRICAO", "_DESC_TEXTO"})
                paragraphs << QString::fromLatin1(level) + QString::fromLatin1(part);
        // The configuration row: what the backup, the carry-over, the counters and the
        // switches read and write.
        QStringList conf =
            names({"CNF_CODIGO", "CNF_TIPO", "CNF_INSTAL", "CNF_VERSAO", "CNF_DT_ULT_ALT_VERSAO"});
        for (const QString& counter : config_row::CounterColumns())
            conf << counter << config_row::DateColumnOf(counter);
        conf << names({"CNF_HAB_MRC_SIT", "CNF_HAB_ASS_SIT", "CNF_DT_ULT_ALT_HAB_MRC",
                       "CNF_DT_ULT_ALT_HAB_ASS"});
        return QList<BookTable>{
            {QStringLiteral("QLX_VW_DADOS"), paragraphs},
            {QStringLiteral("QLX_TB_NUMERO"),
             names({"NUM_CODIGO", "NUM_DESCRICAO", "NUM_DESC_TEXTO", "PAR_CODIGO", "SEC_CODIGO",
                    "CAP_CODIGO", "ART_CODIGO", "PRG_CODIGO", "TOP_CODIGO"})},
            {QStringLiteral("QLX_TB_NOTAS"),
             names({"PAR_CODIGO", "SEC_CODIGO", "CAP_CODIGO", "NOT_CODIGO", "NOT_DESCRICAO",
                    "NOT_DESC_TEXTO"})},
            {QStringLiteral("QLX_TB_TEMA"), names({"TEM_CODIGO", "TEM_DESCRICAO"})},
            {QStringLiteral("QLX_TB_SUBTEMA"),
             names({"TEM_CODIGO", "STE_CODIGO", "STE_DESCRICAO", "STE_CODIGO_PAI"})},
            {QStringLiteral("QLX_TB_SUBTEMA_NUMERO"),
             names({"TEM_CODIGO", "STE_CODIGO", "NUM_CODIGO"})},
            {QStringLiteral("QLX_VW_TEMA_SUBTEMA"),
             names({"TEM_CODIGO", "STE_CODIGO", "TEM_DESCRICAO", "STE_DESCRICAO"})},
            {QStringLiteral("QLX_VW_IND_LITURGICO"),
             names({"ANO_CODIGO", "ANO_DESCRICAO", "TMP_CODIGO", "TMP_DESCRICAO", "DIA_CODIGO",
                    "DIA_DESCRICAO", "NUM_CODIGO"})},
            {QStringLiteral("QLX_TB_FAVORITOS"), names({"NUM_CODIGO"})},
            {QStringLiteral("QLX_TB_MARCADOR_TEXTO"), names({"NUM_CODIGO", "MCT_URL", "MCT_IND"})},
            {QStringLiteral("QLX_TB_ASSUNTO"), names({"ASS_CODIGO", "ASS_DESCRICAO"})},
            {QStringLiteral("QLX_TB_FAV_ASSUNTO"), names({"NUM_CODIGO", "ASS_CODIGO"})},
            {QStringLiteral("QLX_TB_MARCADOR_ASSUNTO"),
             names({"NUM_CODIGO", "ASS_CODIGO", "MCT_URL", "MCT_IND"})},
            {QStringLiteral("QLX_TB_CONF"), conf},
        };
    }();
    return tables;
}

QString BookLockedMessage(const QString& path, bool longWait)
{
    if (longWait)
        return QStringLiteral("O livro (") + Native(path) +
               QStringLiteral(") continua em uso por outro programa. Feche esse programa: a "
                              "abertura continua assim que o livro ficar livre.");
    return QStringLiteral("O livro (") + Native(path) +
           QStringLiteral(") está em uso por outro programa. À espera de que fique livre...");
}

BookCheck CheckBookFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {Outcome::Missing, QStringLiteral("O livro não foi encontrado.") + Where(path)};
    if (!info.isFile())
        return {Outcome::Missing,
                QStringLiteral("O livro não foi encontrado: no lugar do arquivo há uma pasta.") +
                    Where(path)};

    ReadResult read = ReadCheck(path);
    if (read.rollBackFirst) {
        if (const BookCheck rolled = RollBackJournal(path); !rolled.ok())
            return rolled;
        read = ReadCheck(path);
        if (read.rollBackFirst)
            return Failed(path, SQLITE_READONLY_ROLLBACK,
                          QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY_ROLLBACK)));
    }
    if (!read.check.ok())
        return read.check;
    return WriteProbe(path);
}

} // namespace fidario

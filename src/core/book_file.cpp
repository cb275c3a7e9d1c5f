#include "core/book_file.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace fidario
{

namespace
{

QString Where(const QString& path)
{
    return QStringLiteral(" O arquivo do livro deve estar em ") + QDir::toNativeSeparators(path) +
           QLatin1Char('.');
}

} // namespace

std::optional<QString> BookFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("O livro não foi encontrado.") + Where(path);
    if (!info.isFile())
        return QStringLiteral("O livro não foi encontrado: no lugar do arquivo há uma pasta.") +
               Where(path);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    int found = 0;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db,
                                "SELECT COUNT(*) FROM sqlite_master WHERE UPPER(name) = "
                                "'QLX_VW_DADOS' AND type IN ('view', 'table')",
                                -1, &st, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            found = sqlite3_column_int(st, 0);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
    }
    const QString error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    sqlite3_close_v2(db);

    if (rc != SQLITE_OK)
        return QStringLiteral("O arquivo ") + QDir::toNativeSeparators(path) +
               QStringLiteral(" está danificado ou não contém o livro (") + error +
               QStringLiteral(").") + Where(path);
    if (found == 0)
        return QStringLiteral("O arquivo ") + QDir::toNativeSeparators(path) +
               QStringLiteral(" não contém o livro.") + Where(path);
    return std::nullopt;
}

} // namespace fidario

#include "core/book_file.h"

#include "core/database.h"

#include <QDir>
#include <QFileInfo>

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

    QString error;
    qint64 found = 0;
    try {
        Database db;
        db.SetPath(path);
        db.SetOpenMode(Database::OpenMode::ReadOnly);
        db.Open();
        Query q(db);
        q.SetSql(QStringLiteral("SELECT COUNT(*) AS N FROM sqlite_master WHERE UPPER(name) = "
                                "'QLX_VW_DADOS' AND type IN ('view', 'table')"));
        q.Open();
        found = q.FieldAsInteger(QStringLiteral("N"));
    } catch (const DbError& e) {
        error = e.message();
    }

    if (!error.isEmpty())
        return QStringLiteral("O arquivo ") + QDir::toNativeSeparators(path) +
               QStringLiteral(" está danificado ou não contém o livro (") + error +
               QStringLiteral(").") + Where(path);
    if (found == 0)
        return QStringLiteral("O arquivo ") + QDir::toNativeSeparators(path) +
               QStringLiteral(" não contém o livro.") + Where(path);
    return std::nullopt;
}

} // namespace fidario

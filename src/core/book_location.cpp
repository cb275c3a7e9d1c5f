/*
 * Settles which book file and which ini file to use by listing absolute candidate paths in order
 * of precedence and taking the first that is a regular file. A BookPlaces value gathers the inputs
 * once, and BookCandidates turns it into the ordered list that both FindBook and
 * BookSearchOrderText walk, so the printed order matches the search. Nothing is cached: each call
 * looks at the disk again, and its answer can change as files come and go.
 */
#include "core/book_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace fidario
{

namespace
{

const QString kBookInFolder = QStringLiteral("db/qlx_2000.db");

// An environment variable naming a folder, or `fallback` under the home folder when unset,
// empty or relative (as the XDG base directories say).
QString XdgFolder(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallback;
}

// `base` counts only for a relative `path`; an absolute one is kept. "../b.db" with base
// "/home/u/app" gives "/home/u/b.db".
QString Absolute(const QString& path, const QString& base)
{
    return QDir::cleanPath(QDir(base).absoluteFilePath(path));
}

} // namespace

BookPlaces BookPlaces::OfThisProcess(const QString& commandLine, const QString& workingDir)
{
    BookPlaces p;
    p.commandLine = commandLine;
    p.environment = qEnvironmentVariable("FIDARIO_BOOK");
    p.workingDir = workingDir;
    p.dataHome = XdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    return p;
}

QList<BookPlace> BookCandidates(const BookPlaces& places)
{
    QList<BookPlace> out;
    if (!places.commandLine.isEmpty())
        out.append({QStringLiteral("--book"), Absolute(places.commandLine, places.workingDir)});
    if (!places.environment.isEmpty())
        out.append(
            {QStringLiteral("FIDARIO_BOOK"), Absolute(places.environment, places.workingDir)});
    if (!places.workingDir.isEmpty())
        out.append(
            {QStringLiteral("pasta de trabalho"), Absolute(kBookInFolder, places.workingDir)});
    if (!places.dataHome.isEmpty())
        out.append({QStringLiteral("dados do usuário"),
                    Absolute(QStringLiteral("fidario/") + kBookInFolder, places.dataHome)});
    return out;
}

QString FindBook(const BookPlaces& places)
{
    for (const BookPlace& p : BookCandidates(places))
        if (QFileInfo(p.path).isFile())
            return p.path;
    // This path need not exist, so a caller still has to check the file.
    return Absolute(kBookInFolder, places.workingDir);
}

QString BookSearchOrderText(const BookPlaces& places)
{
    const QString chosen = FindBook(places);
    QString text;
    int n = 0;
    for (const BookPlace& p : BookCandidates(places)) {
        // The two-argument arg() fills both places in one pass, so a "%3" inside a path is left as
        // it is.
        text +=
            QStringLiteral("  %1. %2 (%3)").arg(++n).arg(QDir::toNativeSeparators(p.path), p.what);
        // Two places that resolve to the same path are both marked.
        if (p.path == chosen)
            text += QFileInfo(p.path).isFile() ? QStringLiteral("  <- em uso")
                                               : QStringLiteral("  <- em uso (não existe)");
        text += QLatin1Char('\n');
    }
    return text;
}

QString FindSettingsFile(const QString& bookPath, const QString& configHome)
{
    const QFileInfo book(bookPath);
    const QDir folder = book.absoluteDir();
    QStringList candidates{folder.filePath(QStringLiteral("fidario.ini"))};
    // A book in a db/ folder, as in a checkout: the ini sits beside that folder.
    const bool inDbFolder = folder.dirName() == QLatin1String("db");
    if (inDbFolder)
        candidates << QFileInfo(folder.absolutePath()).absolutePath() +
                          QStringLiteral("/fidario.ini");
    if (!configHome.isEmpty())
        candidates << QDir(configHome).filePath(QStringLiteral("fidario/fidario.ini"));
    for (const QString& c : std::as_const(candidates))
        if (QFileInfo(c).isFile())
            return QDir::cleanPath(c);
    // Index 1 relies on the parent folder being appended before the configuration folder. For
    // "/app/db/x.db" it is "/app/fidario.ini"; for "/data/x.db" index 0 gives "/data/fidario.ini".
    return QDir::cleanPath(candidates.at(inDbFolder ? 1 : 0));
}

QString ConfigHome()
{
    return XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

} // namespace fidario

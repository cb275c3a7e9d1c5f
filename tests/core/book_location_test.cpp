/*
 * Checks which path is chosen for the book and for fidario.ini when several candidates, or none,
 * exist on disk. The tests lay out empty files in temporary folders, hand the candidate places to
 * FindBook or FindSettingsFile and compare the path that comes back. BookPlaces carries the places
 * as plain values, so a test can describe an environment without changing the real one.
 */
#include "core/book_location.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fidario;

namespace
{

// Creates an empty file, or empties one that is there. The folder is made first because QFile does
// not create parent folders, and a false result lets the caller's assertion stop the test.
bool Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

// The first place whose file exists is the book; with none, the working folder's place.
TEST(BookLocation, TheFirstPlaceThatExistsWins)
{
    // This folder only gives the paths their shape. The files themselves are made in a fresh
    // folder for each row.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString given = root.filePath(QStringLiteral("given/livro.db"));
    const QString fromEnv = root.filePath(QStringLiteral("env/livro.db"));
    const QString work = root.filePath(QStringLiteral("work"));
    const QString inWork = work + QStringLiteral("/db/qlx_2000.db");
    const QString data = root.filePath(QStringLiteral("data"));
    const QString inData = data + QStringLiteral("/fidario/db/qlx_2000.db");

    // Each row drops at least the highest-ranked file of the row before it, so the next place in
    // the order has to win.
    const struct {
        const char* what;
        QStringList existing;
        QString expected;
    } rows[] = {
        {"all four", {given, fromEnv, inWork, inData}, given},
        {"no --book file", {fromEnv, inWork, inData}, fromEnv},
        {"the working folder and the data folder", {inWork, inData}, inWork},
        {"only the data folder, as an installed program", {inData}, inData},
        {"none: the working folder's place", {}, inWork},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir clean; // each row in fresh folders
        ASSERT_TRUE(clean.isValid());
        // Moves a path from root into this row's folder: root/env/livro.db becomes
        // clean/env/livro.db.
        auto moved = [&](const QString& p) {
            return clean.filePath(QDir(root.path()).relativeFilePath(p));
        };
        for (const QString& p : row.existing)
            ASSERT_TRUE(Touch(moved(p)));
        BookPlaces places;
        places.commandLine = moved(given);
        places.environment = moved(fromEnv);
        // The first two places are full file paths, but these two are folders. FindBook appends
        // db/qlx_2000.db to the working folder and fidario/db/qlx_2000.db to the data folder.
        places.workingDir = moved(work);
        places.dataHome = moved(data);
        EXPECT_EQ(FindBook(places), moved(row.expected));
    }
}

// A relative --book or FIDARIO_BOOK is read from the working folder; the help text numbers the
// places and marks the one in use.
TEST(BookLocation, RelativePathsAndTheOrderText)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(Touch(work.filePath(QStringLiteral("meu/livro.db"))));
    BookPlaces places;
    places.commandLine = QStringLiteral("meu/livro.db");
    places.workingDir = work.path();
    places.dataHome = work.filePath(QStringLiteral("dados"));
    EXPECT_EQ(FindBook(places), work.filePath(QStringLiteral("meu/livro.db")));
    const QStringList lines =
        BookSearchOrderText(places).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The environment place is left empty, and three lines are expected, not four.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("1. ") + work.filePath(QStringLiteral("meu"))));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("<- em uso")));
    EXPECT_FALSE(lines[1].contains(QStringLiteral("em uso")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("dados/fidario/db/qlx_2000.db")));
}

// The publisher's fidario.ini: beside the book, beside its db/ folder, then in the user's
// configuration folder.
TEST(BookLocation, TheSettingsFileIsLookedForBesideTheBookFirst)
{
    // The book named in a row is never created, so the result follows from its path and from which
    // fidario.ini files exist.
    const struct {
        const char* what;
        QStringList existing; // relative to the root
        const char* book;
        const char* expected;
    } rows[] = {
        {"beside the book",
         {"livros/fidario.ini", "config/fidario/fidario.ini"},
         "livros/livro.db",
         "livros/fidario.ini"},
        {"beside its db folder, as in a checkout",
         {"work/fidario.ini"},
         "work/db/qlx_2000.db",
         "work/fidario.ini"},
        {"in the configuration folder",
         {"config/fidario/fidario.ini"},
         "work/db/qlx_2000.db",
         "config/fidario/fidario.ini"},
        {"none, a book in db/: beside that folder", {}, "work/db/qlx_2000.db", "work/fidario.ini"},
        {"none, another folder: beside the book", {}, "livros/livro.db", "livros/fidario.ini"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        for (const QString& p : row.existing)
            ASSERT_TRUE(Touch(root.filePath(p)));
        // The configuration folder is passed without the program's own subfolder; the result must
        // add fidario/fidario.ini to it.
        EXPECT_EQ(FindSettingsFile(root.filePath(QString::fromLatin1(row.book)),
                                   root.filePath(QStringLiteral("config"))),
                  root.filePath(QString::fromLatin1(row.expected)));
    }
}

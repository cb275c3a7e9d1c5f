// demo-book: writes a demo database of the book for development, tests and benchmarks.
//
//   demo-book [--small] [--seed N] OUTPUT.db
//
// The file is written to OUTPUT.db.tmp and renamed over OUTPUT.db when complete, so a failed
// run never leaves a half-written book in place of a good one.

#include "book.h"
#include "writer.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

namespace
{

constexpr quint64 kDefaultSeed = 2000;

void usage()
{
    std::fprintf(stderr, "usage: demo-book [--small] [--seed N] OUTPUT.db\n");
}

void removeQuietly(const std::filesystem::path& p)
{
    std::error_code ec;
    std::filesystem::remove(p, ec);
}

} // namespace

int main(int argc, char** argv)
{
    bool small = false;
    quint64 seed = kDefaultSeed;
    QString output;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--small")) {
            small = true;
        } else if (arg == QLatin1String("--seed")) {
            bool ok = false;
            if (i + 1 < argc)
                seed = QString::fromLocal8Bit(argv[++i]).toULongLong(&ok);
            if (!ok) {
                std::fprintf(stderr, "demo-book: --seed needs a non-negative number\n");
                return 2;
            }
        } else if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            usage();
            return 0;
        } else if (arg.startsWith(QLatin1Char('-')) || !output.isEmpty()) {
            usage();
            return 2;
        } else {
            output = arg;
        }
    }
    if (output.isEmpty()) {
        usage();
        return 2;
    }

    const std::filesystem::path target(output.toStdString());
    std::filesystem::path tmp = target;
    tmp += ".tmp";
    std::filesystem::path journal = tmp;
    journal += "-journal";
    removeQuietly(tmp);
    removeQuietly(journal);

    try {
        const fidario::demo::Book book =
            small ? fidario::demo::BuildSmallBook() : fidario::demo::BuildFullBook(seed);
        fidario::demo::Db db(QString::fromStdString(tmp.string()));
        // auto_vacuum only takes effect when set before the first table is created.
        db.Exec(QStringLiteral("PRAGMA auto_vacuum = 1"));
        db.Exec(QStringLiteral("BEGIN"));
        fidario::demo::CreateSchema(db);
        fidario::demo::WriteBook(db, book);
        db.Exec(QStringLiteral("COMMIT"));
        db.Close();
        std::filesystem::rename(tmp, target);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demo-book: %s\n", e.what());
        removeQuietly(tmp);
        removeQuietly(journal);
        return 1;
    }
    return 0;
}

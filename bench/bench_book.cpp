/*
 * Provides the benchmarks with a generated demo book and with the position of its largest chapter.
 * The generator runs as a child process, writing into a static temporary folder that lasts until
 * the program ends. The path is remembered only after a normal exit with code 0 within five
 * minutes, so later calls return at once, while a call after a failure starts the generator again.
 * The chapter search opens the given book file by itself and needs no earlier call.
 */
#include "bench_book.h"

#include "core/database.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace fidario::bench
{

QString FullBookWorkDir()
{
    static QTemporaryDir dir;
    static QString ready;
    if (!ready.isEmpty() || !dir.isValid())
        return ready;
    QDir(dir.path()).mkpath(QStringLiteral("db"));
    QProcess p;
    p.start(QStringLiteral(FIDARIO_DEMO_BOOK_EXE),
            {dir.path() + QStringLiteral("/db/qlx_2000.db")});
    if (p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        ready = dir.path();
    return ready;
}

LongestChapter FindLongestChapter(const QString& dbPath)
{
    Database db;
    db.SetPath(dbPath);
    db.Open();
    Query q(db);
    q.SetSql(QStringLiteral("SELECT PAR_CODIGO AS P, SEC_CODIGO AS S, CAP_CODIGO AS C, "
                            "COUNT(*) AS N, MIN(NUM_CODIGO) AS F, MAX(NUM_CODIGO) AS L "
                            "FROM QLX_VW_DADOS GROUP BY 1, 2, 3 ORDER BY N DESC LIMIT 1"));
    q.Open();
    auto five = [&](const char* f) {
        return QStringLiteral("%1").arg(q.FieldAsInteger(QLatin1String(f)), 5, 10,
                                        QLatin1Char('0'));
    };
    // Three padded fields and 25 zeros make 40 characters: part 3, section 2, chapter 1 gives
    // 000030000200001 followed by the zeros.
    const LongestChapter c{five("P") + five("S") + five("C") + QString(25, QLatin1Char('0')),
                           static_cast<int>(q.FieldAsInteger(QStringLiteral("F"))),
                           static_cast<int>(q.FieldAsInteger(QStringLiteral("L"))),
                           static_cast<int>(q.FieldAsInteger(QStringLiteral("N")))};
    q.Close();
    db.Close();
    return c;
}

} // namespace fidario::bench

// The carry-over at start: an older book file holding 500 subjects, 10,000 favorites,
// 10,000 marks and 20,000 subject links, copied into a copy of the full demo book. Each run
// gets fresh files; prints every run and the median. Usage: carry_over_bench [--runs N]

#include "bench_book.h"
#include "core/carry_over.h"
#include "core/database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace fidario;

namespace
{

// Also the divisor that spreads the links: 1 + number % 500 stays within 1 to 500, the subjects
// that WriteOldFile inserts.
constexpr int kSubjects = 500;
constexpr int kFavorites = 10000;
// Up to 99999 each mark gets its own first address field; beyond that the five digits repeat, as
// 100001 is cut to 00001.
constexpr int kMarks = 10000;

// An older file of the last version's shape: the book itself, with the user's data in it.
bool WriteOldFile(const QString& book, const QString& path)
{
    // QFile::copy does not overwrite, so this returns false while a file still stands at path. The
    // second pass in main relies on the first one having removed the old file.
    if (!QFile::copy(book, path))
        return false;
    Database db;
    db.SetPath(path);
    db.Open();
    // Each arg() fills the lowest place marker left, in all its occurrences: first %1 with the
    // subjects, then %2, then %3. The space after the SQL remainder sign is needed, since "%2865"
    // written together would be taken for marker %28. Paragraph numbers repeat after 2865 marks
    // (marks 1 and 2866 both get number 2), but the mark's own number at the head of the address
    // keeps the rows distinct. The links are selected from the rows just inserted, so they must
    // come after them.
    db.Exec(QStringLiteral(
                "BEGIN;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO QLX_TB_ASSUNTO SELECT i, 'Assunto ' || i FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                "INSERT INTO QLX_TB_FAVORITOS SELECT i FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %3) "
                "INSERT INTO QLX_TB_MARCADOR_TEXTO SELECT 1 + i % 2865, "
                "  substr('00000' || i, -5) || '00000000000000000000000000000000000' || "
                "  substr('00000' || (1 + i % 2865), -5), 'G' FROM n;"
                "INSERT INTO QLX_TB_FAV_ASSUNTO SELECT NUM_CODIGO, 1 + NUM_CODIGO % %1 "
                "  FROM QLX_TB_FAVORITOS;"
                "INSERT INTO QLX_TB_MARCADOR_ASSUNTO SELECT NUM_CODIGO, 1 + NUM_CODIGO % %1, "
                "  MCT_URL, MCT_IND FROM QLX_TB_MARCADOR_TEXTO;"
                "UPDATE QLX_TB_CONF SET CNF_Q = 1234 WHERE CNF_CODIGO = 3;"
                "COMMIT;")
                .arg(kSubjects)
                .arg(kFavorites)
                .arg(kMarks));
    db.Close();
    return true;
}

// Builds one line of text in a single row, for the reader to compare; main does not test it. The
// sum of the two link tables needs its brackets because || binds tighter than + in SQLite. A
// missing configuration row 3 would make the whole text NULL, as || with NULL gives NULL.
QString Counts(const QString& path)
{
    Database db;
    db.SetPath(path);
    db.SetOpenMode(Database::OpenMode::ReadOnly);
    db.Open();
    Query q(db);
    q.SetSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM QLX_TB_ASSUNTO) || ' subjects, ' || "
                            "(SELECT COUNT(*) FROM QLX_TB_FAVORITOS) || ' favorites, ' || "
                            "(SELECT COUNT(*) FROM QLX_TB_MARCADOR_TEXTO) || ' marks, ' || "
                            "((SELECT COUNT(*) FROM QLX_TB_FAV_ASSUNTO) + (SELECT COUNT(*) FROM "
                            "QLX_TB_MARCADOR_ASSUNTO)) || ' links, CNF_Q ' || "
                            "(SELECT CNF_Q FROM QLX_TB_CONF WHERE CNF_CODIGO = 3) AS T"));
    q.Open();
    return q.FieldAsString(QStringLiteral("T"));
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    // A last argument with no value after it is ignored, and a value that is not a number counts
    // as 1 run.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));

    const QString full = bench::FullBookWorkDir();
    if (full.isEmpty()) {
        std::printf("no demo book\n");
        return 0;
    }
    const QString book = full + QStringLiteral("/db/qlx_2000.db");

    // First: a fresh carry-over. Again: the same old file once more over what it already
    // brought, as after a failed start (every row is found and skipped).
    std::vector<double> first, again;
    // The folder is new in each run but shared by the two passes within it, so only the second
    // pass meets rows already carried over.
    for (int r = 0; r < runs; ++r) {
        QTemporaryDir dir;
        const QString db = dir.path() + QStringLiteral("/db");
        const QString old = db + QStringLiteral("/qlx_1101.db");
        if (!dir.isValid() || !QDir().mkpath(db) ||
            !QFile::copy(book, db + QStringLiteral("/qlx_2000.db")) || !WriteOldFile(book, old)) {
            std::printf("could not write the files\n");
            return 0;
        }
        for (std::vector<double>* figures : {&first, &again}) {
            if (figures == &again && !WriteOldFile(book, old)) {
                std::printf("could not write the old file again\n");
                return 0;
            }
            // State, notices and connections are made anew for each pass, as at a program start,
            // and before the timer starts. Only the folder is set here; Counts later reads the
            // path that v_const_bd holds after the carry-over.
            SharedState st;
            st.v_caminho_db = db;
            bench::CountingNotices notices;
            SystemClock clock;
            Connections cnx(st, notices, clock);
            QElapsedTimer t;
            t.start();
            const QString result = Verifica_Atualizacao_DB(cnx, st, notices);
            const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
            // Success means both the answer "Ok" and the old file gone. It only marks the printed
            // line: the time enters the median either way, so look for NOT OK before using the
            // medians.
            const bool ok = result == QStringLiteral("Ok") && !QFile::exists(old);
            figures->push_back(ms);
            std::printf("run %d %-5s %8.1f ms  %s%s\n", r + 1,
                        figures == &first ? "first" : "again", ms,
                        qPrintable(Counts(st.v_const_bd)),
                        ok ? "" : qPrintable(QStringLiteral("  NOT OK: ") + result));
        }
    }
    std::printf("median first %.1f ms, again %.1f ms (%d runs; target 2000 ms)\n",
                bench::Median(first), bench::Median(again), runs);
    return 0;
}

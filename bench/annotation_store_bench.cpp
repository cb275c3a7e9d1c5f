// Setting a reading mark on the full demo book with 1,000 marks stored: the mark of the same
// reading is replaced (deletion and insertion in one transaction, committed to the file).

#include "annotations/annotation_store.h"
#include "bench_book.h"
#include "core/database.h"
#include "pages/link_protocol.h"

#include <benchmark/benchmark.h>

using namespace fidario;

namespace
{

constexpr int kStoredMarks = 1000;

// A general-index reading key per mark: part, section and chapter vary, the rest is "00000".
QString ReadingKey(int i)
{
    return GeneralKey::chapter(1 + i % 4, 1 + (i / 4) % 10, 1 + i / 40).format();
}

// Stores the 1,000 marks (general-text kinds, one reading each) and nothing else.
bool StoreMarks(const QString& path)
{
    try {
        Database db;
        db.SetPath(path);
        db.Open();
        db.Exec(QStringLiteral("BEGIN; DELETE FROM QLX_TB_MARCADOR_TEXTO;"));
        Query q(db);
        static const char* kinds[] = {"I", "G", "T", "S"};
        for (int i = 0; i < kStoredMarks; ++i) {
            const int number = 1 + (i * 7) % 2865;
            q.SetSql(QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO (NUM_CODIGO, MCT_URL, "
                                    "MCT_IND) VALUES (:num, :url, :ind)"));
            q.Bind(QStringLiteral(":num"), number);
            q.Bind(QStringLiteral(":url"), QString(ReadingKey(i) + padNumber(number)));
            q.Bind(QStringLiteral(":ind"), QLatin1String(kinds[i % 4]));
            q.ExecSql();
        }
        db.Exec(QStringLiteral("COMMIT"));
        q.Close();
        db.Close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The marks stored: a replacement keeps it at 1,000.
double CountMarks(const QString& path)
{
    try {
        Database db;
        db.SetPath(path);
        db.Open();
        Query q(db);
        q.SetSql(QStringLiteral("SELECT COUNT(*) AS N FROM QLX_TB_MARCADOR_TEXTO"));
        q.Open();
        const double n = static_cast<double>(q.FieldAsInteger(QStringLiteral("N")));
        q.Close();
        db.Close();
        return n;
    } catch (const std::exception&) {
        return -1;
    }
}

void BM_InsereFav_ReplaceMark(benchmark::State& s)
{
    bench::BookDatabase f;
    if (!f.ok || !StoreMarks(f.state.v_const_bd)) {
        s.SkipWithError("no demo book");
        return;
    }
    // The reading of stored mark 500, set alternately at two numbers.
    const QString key = ReadingKey(500);
    const QString numbers[] = {QStringLiteral("1200"), QStringLiteral("1201")};
    int turn = 0;
    QString result;
    for (auto _ : s) {
        const QString& n = numbers[turn++ % 2];
        result = InsereFav(f.cnx, f.state, key + padNumber(n.toInt()), n, QStringLiteral("MCT"),
                           QStringLiteral("G"));
        benchmark::DoNotOptimize(result);
        if (result != QLatin1String("Ok")) {
            s.SkipWithError("the store reported an error");
            break;
        }
    }
    if (f.notices.count)
        s.SkipWithError("the database reported an error");
    s.counters["marks"] = CountMarks(f.state.v_const_bd);
}
BENCHMARK(BM_InsereFav_ReplaceMark)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

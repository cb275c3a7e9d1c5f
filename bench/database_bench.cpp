// Opening and closing the book's database, and one full read of the paragraph view.

#include "bench_book.h"
#include "core/connections.h"
#include "core/ports.h"
#include "core/shared_state.h"

#include <benchmark/benchmark.h>

using namespace fidario;

namespace
{

using Fixture = bench::BookDatabase;

void BM_OpenAndClose(benchmark::State& s)
{
    Fixture f;
    if (!f.ok) {
        s.SkipWithError("no demo book");
        return;
    }
    for (auto _ : s) {
        benchmark::DoNotOptimize(f.cnx.AbreConexao());
        f.cnx.Fecha_Dados(QStringLiteral("bench"));
    }
    if (f.notices.count)
        s.SkipWithError("the database reported an error");
}
BENCHMARK(BM_OpenAndClose)->Unit(benchmark::kMicrosecond);

void BM_ReadWholeParagraphView(benchmark::State& s)
{
    Fixture f;
    if (!f.ok) {
        s.SkipWithError("no demo book");
        return;
    }
    qint64 rows = 0;
    for (auto _ : s) {
        if (!f.cnx.AbreConexao())
            break;
        CloseOnExit done(f.cnx, QStringLiteral("bench"));
        f.cnx.FDCons.SetSql(QStringLiteral("SELECT * FROM QLX_VW_DADOS"));
        f.cnx.FDCons.Open();
        rows = 0;
        for (f.cnx.FDCons.First(); !f.cnx.FDCons.Eof(); f.cnx.FDCons.Next()) {
            benchmark::DoNotOptimize(f.cnx.FDCons.FieldAsString(QStringLiteral("NUM_DESCRICAO")));
            ++rows;
        }
    }
    s.counters["rows"] = static_cast<double>(rows);
    if (f.notices.count)
        s.SkipWithError("the database reported an error");
}
BENCHMARK(BM_ReadWholeParagraphView)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

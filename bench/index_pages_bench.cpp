// Building the index pages on the full demo book, as at start-up and from the filters.

#include "bench_book.h"
#include "core/connections.h"
#include "core/ports.h"
#include "core/shared_state.h"
#include "pages/index_pages.h"
#include "pages/page_frame.h"

#include <benchmark/benchmark.h>

using namespace fidario;

namespace
{

using Fixture = bench::BookDatabase;

void BM_Indice(benchmark::State& s)
{
    SharedState state;
    for (auto _ : s)
        benchmark::DoNotOptimize(Indice(state));
}
BENCHMARK(BM_Indice)->Unit(benchmark::kMicrosecond);

// Builds a page again and again with `build`; reports its size. A page that carries a failure
// is no figure.
template <class Build> void PageBenchmark(benchmark::State& s, Build build)
{
    Fixture f;
    if (!f.ok) {
        s.SkipWithError("no demo book");
        return;
    }
    qsizetype size = 0;
    for (auto _ : s) {
        const QString page = build(f);
        size = page.size();
        benchmark::DoNotOptimize(page);
    }
    s.counters["page_chars"] = static_cast<double>(size);
    if (f.notices.count || size < 10000)
        s.SkipWithError("the database reported an error");
}

void BM_Indice_Geral(benchmark::State& s)
{
    PageBenchmark(s, [](Fixture& f) { return Indice_Geral(f.cnx, f.state); });
}
BENCHMARK(BM_Indice_Geral)->Unit(benchmark::kMillisecond);

// Every theme, as built at start-up.
void BM_Indice_Analitico(benchmark::State& s)
{
    PageBenchmark(s, [](Fixture& f) { return Indice_Analitico(f.cnx, f.state, QString()); });
}
BENCHMARK(BM_Indice_Analitico)->Unit(benchmark::kMillisecond);

// One year of the cycle, as built at start-up and by the year filter.
void BM_Indice_Liturgico(benchmark::State& s)
{
    PageBenchmark(s,
                  [](Fixture& f) { return Indice_Liturgico(f.cnx, f.state, QStringLiteral("2")); });
}
BENCHMARK(BM_Indice_Liturgico)->Unit(benchmark::kMillisecond);

// The copy with the size put in, made at every load of the stored page.
void BM_ApplyTextSize_Geral(benchmark::State& s)
{
    Fixture f;
    if (!f.ok) {
        s.SkipWithError("no demo book");
        return;
    }
    const QString page = Indice_Geral(f.cnx, f.state);
    for (auto _ : s)
        benchmark::DoNotOptimize(ApplyTextSize(page, QStringLiteral("1.3")));
}
BENCHMARK(BM_ApplyTextSize_Geral)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

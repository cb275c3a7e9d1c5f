// Opening and closing the book's database, one full read of the paragraph view, and the look
// the start takes at the book: the engine's quick check alone, and the whole check (quick
// check, the tables, views and columns the program uses, the write-lock probe).

#include "bench_book.h"
#include "core/book_file.h"
#include "core/connections.h"
#include "core/ports.h"
#include "core/shared_state.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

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

// The engine's quick check as a start runs it: a fresh read-only connection each time (the
// pages come from the system's file cache, never from the connection's own), the pages read
// one by one (argument 0, as the start's check does) or through the file's memory map (1).
void BM_QuickCheck(benchmark::State& s)
{
    Fixture f;
    if (!f.ok) {
        s.SkipWithError("no demo book");
        return;
    }
    const QByteArray path = f.state.v_const_bd.toUtf8();
    const bool mapped = s.range(0) == 1;
    bool sound = true;
    int pages = 0;
    for (auto _ : s) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        if (mapped)
            sqlite3_exec(db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
        sound = sqlite3_step(st) == SQLITE_ROW &&
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            pages = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    s.counters["pages"] = pages;
    if (!sound)
        s.SkipWithError("the quick check did not answer ok");
}
BENCHMARK(BM_QuickCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StartBookCheck(benchmark::State& s)
{
    Fixture f;
    if (!f.ok) {
        s.SkipWithError("no demo book");
        return;
    }
    bool ok = true;
    for (auto _ : s)
        ok = CheckBookFile(f.state.v_const_bd).ok();
    if (!ok)
        s.SkipWithError("the demo book did not pass the check");
}
BENCHMARK(BM_StartBookCheck)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

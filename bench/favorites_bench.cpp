// The favorites page with 500 favorites stored on a copy of the full demo book: every entry
// with its paragraph, footnote links and action bar.

#include "annotations/favorites_page.h"
#include "bench_book.h"
#include "core/database.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace fidario;

namespace
{

// Both the number of rows stored and the number of entries the finished page must show, so one
// constant drives the two. Up to 2864 the paragraph numbers derived from it stay distinct.
constexpr int kFavorites = 500;

// Stores the favorites, spread over the whole book, and a subject on every tenth of them.
bool StoreFavorites(const QString& path)
{
    try {
        Database db;
        db.SetPath(path);
        db.Open();
        // One transaction spans all the inserts below, so the 550 rows are not committed one by
        // one. Old favorites and their subject links go first, since the entry count is later
        // compared exactly.
        db.Exec(QStringLiteral("BEGIN; DELETE FROM QLX_TB_FAV_ASSUNTO; DELETE FROM "
                               "QLX_TB_FAVORITOS; INSERT INTO QLX_TB_ASSUNTO (ASS_CODIGO, "
                               "ASS_DESCRICAO) VALUES (1, 'Oração');"));
        Query q(db);
        for (int i = 0; i < kFavorites; ++i) {
            // Integer division spreads the numbers in steps of 5 or 6 without repeats: i = 0 gives
            // 1, i = 1 gives 6, i = 499 gives 2859.
            const int number = 1 + (i * 2864) / kFavorites;
            q.SetSql(QStringLiteral("INSERT INTO QLX_TB_FAVORITOS (NUM_CODIGO) VALUES (:num)"));
            q.Bind(QStringLiteral(":num"), number);
            q.ExecSql();
            if (i % 10 == 0) {
                q.SetSql(QStringLiteral(
                    "INSERT INTO QLX_TB_FAV_ASSUNTO (NUM_CODIGO, ASS_CODIGO) VALUES (:num, 1)"));
                q.Bind(QStringLiteral(":num"), number);
                q.ExecSql();
            }
        }
        db.Exec(QStringLiteral("COMMIT"));
        q.Close();
        db.Close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Argument: both switches on (1) or off (0).
void BM_Favoritos_500(benchmark::State& s)
{
    bench::BookDatabase f;
    QTemporaryDir copy;
    const QString path = copy.path() + QStringLiteral("/qlx_2000.db");
    // The order matters: each test relies on the ones before it, and the favorites are written
    // only once the copy exists, so the demo book itself is not changed.
    if (!f.ok || !copy.isValid() || !QFile::copy(f.state.v_const_bd, path) ||
        !StoreFavorites(path)) {
        s.SkipWithError("no demo book");
        return;
    }
    // From here the state names the copy, which holds the stored favorites.
    f.state.v_const_bd = path;
    f.state.v_hab_marca_texto = f.state.v_hab_cad_assunto =
        s.range(0) == 1 ? QStringLiteral("1") : QStringLiteral("0");
    const PageContext ctx{f.cnx, f.state, f.notices, nullptr};
    QString page;
    for (auto _ : s) {
        page = Favoritos(ctx, QString(), false, -1, QStringLiteral("FAV"), QString(), QString(),
                         ScreenClass::None, QString());
        benchmark::DoNotOptimize(page);
    }
    // Counted after the loop, on the last page built, so it adds nothing to the measured time.
    const auto entries = page.count(QStringLiteral("id=\"id_div_visivel_fav_"));
    s.counters["entries"] = static_cast<double>(entries);
    s.counters["page_bytes"] = static_cast<double>(page.toUtf8().size());
    if (f.notices.count || entries != kFavorites)
        s.SkipWithError("the page is not the list of 500 favorites");
}
BENCHMARK(BM_Favoritos_500)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

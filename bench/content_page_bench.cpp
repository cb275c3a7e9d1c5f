// The content page and the note page on the full demo book: the largest selection (a whole
// part), an entry of the brief index, the integral reading of the longest chapter, and one
// footnote.

#include "bench_book.h"
#include "core/connections.h"
#include "core/ports.h"
#include "core/shared_state.h"
#include "pages/content_page.h"
#include "pages/notes.h"

#include <benchmark/benchmark.h>

using namespace fidario;

namespace
{

using Fixture = bench::BookDatabase;

// The third part with every other field "00000": the largest page an index link can ask for.
const QString kWholePart = QStringLiteral("0000300000000000000000000000000000000000");
// "1. A profissão da Fé" of the brief index.
const QString kBriefEntry = QStringLiteral("0000100000000000000000000000000000000000");

void contentPage(benchmark::State& s, const QString& key, const char* kind, bool switchesOn)
{
    Fixture f;
    if (!f.ok) {
        s.SkipWithError("no demo book");
        return;
    }
    f.state.v_hab_marca_texto = f.state.v_hab_cad_assunto =
        switchesOn ? QStringLiteral("1") : QStringLiteral("0");
    const PageContext ctx{f.cnx, f.state, f.notices, nullptr};
    QString page;
    for (auto _ : s) {
        page = Consulta_Indice(ctx, key, ScreenClass::None, QLatin1String(kind), QString(),
                               QString(), false, false, QString());
        benchmark::DoNotOptimize(page);
    }
    s.counters["page_bytes"] = static_cast<double>(page.toUtf8().size());
    s.counters["paragraphs"] = static_cast<double>(page.count(QStringLiteral("id=\"id_num")));
    if (f.notices.count || !page.contains(QStringLiteral("id=\"id_num")))
        s.SkipWithError("the database reported an error");
}

// Argument: both switches on (1, every icon of the bar) or off (0).
void BM_Consulta_Indice_WholePart(benchmark::State& s)
{
    contentPage(s, kWholePart, "G", s.range(0) == 1);
}
BENCHMARK(BM_Consulta_Indice_WholePart)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Consulta_Indice_BriefEntry(benchmark::State& s)
{
    contentPage(s, kBriefEntry, "I", true);
}
BENCHMARK(BM_Consulta_Indice_BriefEntry)->Unit(benchmark::kMillisecond);

// The integral-reading page of the longest chapter, "Continuar daqui:" on its middle paragraph.
void BM_IntegralReading_LongestChapter(benchmark::State& s)
{
    Fixture f;
    if (!f.ok) {
        s.SkipWithError("no demo book");
        return;
    }
    f.state.v_hab_marca_texto = f.state.v_hab_cad_assunto = QStringLiteral("1");
    f.state.v_ind_cont_leit = QStringLiteral("T");
    const bench::LongestChapter chapter = bench::FindLongestChapter(f.state.v_const_bd);
    // Where an integral reading of it continues.
    const QString middle =
        QStringLiteral("%1").arg(chapter.first + chapter.paragraphs / 2, 5, 10, QLatin1Char('0'));
    const PageContext ctx{f.cnx, f.state, f.notices, nullptr};
    QString page;
    for (auto _ : s) {
        page = Consulta_Indice(ctx, chapter.key, ScreenClass::None, QStringLiteral("T"), QString(),
                               middle, false, false, QString());
        benchmark::DoNotOptimize(page);
    }
    s.counters["page_bytes"] = static_cast<double>(page.toUtf8().size());
    s.counters["paragraphs"] = static_cast<double>(page.count(QStringLiteral("id=\"id_num")));
    if (f.notices.count || !page.contains(QStringLiteral("Continuar daqui:")))
        s.SkipWithError("the page has no reading marker");
}
BENCHMARK(BM_IntegralReading_LongestChapter)->Unit(benchmark::kMillisecond);

void BM_ShowNota(benchmark::State& s)
{
    Fixture f;
    if (!f.ok) {
        s.SkipWithError("no demo book");
        return;
    }
    QString page;
    for (auto _ : s) {
        page = ShowNota(f.cnx, f.state, QStringLiteral("0003"), QStringLiteral("0001"),
                        QStringLiteral("0001"), QStringLiteral("001"));
        benchmark::DoNotOptimize(page);
    }
    s.counters["page_bytes"] = static_cast<double>(page.toUtf8().size());
    if (f.notices.count || page.contains(QStringLiteral("Nenhum registro encontrado!")) ||
        !page.startsWith(QStringLiteral("<html>")))
        s.SkipWithError("no note page");
}
BENCHMARK(BM_ShowNota)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

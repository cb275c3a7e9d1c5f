// A search typed in the reading screen: the real main window with the real web engine,
// offscreen, on the full demo book. The search screen is opened, then a text is searched again
// and again; each time is taken from Enter in the search box to the results page loaded in the
// view and to every entry of the list in it. The action icons reach the page both ways in turn,
// run after run, so the two are compared under the same load of the machine: as data: addresses
// written into every action bar, and as the page scheme's shared addresses served from memory.
//
// Usage: search_enter_bench [--runs N] [--icons-data | --icons-served] [--clicks] [TEXT...]
//   (5 runs of each source for "Deus" and "de" by default; one flag keeps one source; with
//   --clicks the page is clicked every 50 ms while the rest of the list comes in, and the waits
//   of those clicks are printed)

#include "bench_book.h"
#include "pages/page_icons.h"
#include "real_window.h"
#include "search_screen.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace fidario;

namespace
{

struct Figures {
    std::vector<double> painted, loaded, all, clickWaits;
    int entries = 0;
};

const char* SourceName(IconSource source)
{
    return source == IconSource::PageScheme ? "shared addresses (page scheme)" : "data: addresses";
}

} // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenEngine();
    WebEngineHtmlView::RegisterScheme();
    QApplication app(argc, argv);

    int runs = 5;
    bool clicks = false;
    QStringList texts;
    std::vector<IconSource> sources{IconSource::DataAddress, IconSource::PageScheme};
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--icons-served"))
            sources = {IconSource::PageScheme};
        else if (args.at(i) == QLatin1String("--icons-data"))
            sources = {IconSource::DataAddress};
        else if (args.at(i) == QLatin1String("--clicks"))
            clicks = true;
        else if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
        else
            texts << args.at(i);
    }
    if (texts.isEmpty())
        texts = {QStringLiteral("Deus"), QStringLiteral("de")};

    bench::RealWindow real;
    if (!real.Start("search_enter_bench"))
        return 1;

    // [text][source]
    std::vector<std::vector<Figures>> figures(texts.size(), std::vector<Figures>(sources.size()));
    bool failed = false;
    const bool closed = bench::InSearchScreen(real, [&](bench::SearchScreen& s) {
        if (clicks)
            bench::WatchClickWaits(s);
        for (int t = 0; t < texts.size() && !failed; ++t) {
            // One round more than counted: the first warms the engine up for this size.
            for (int i = 0; i <= runs && !failed; ++i) {
                for (size_t k = 0; k < sources.size(); ++k) {
                    SetActionIconSource(sources[k]);
                    const auto times = bench::TimeEnter(s, texts.at(t), clicks);
                    if (!times) {
                        failed = true;
                        break;
                    }
                    if (i > 0) {
                        figures[t][k].loaded.push_back(times->loadedMs);
                        if (times->paintedMs >= 0)
                            figures[t][k].painted.push_back(times->paintedMs);
                        figures[t][k].all.push_back(times->allMs);
                        figures[t][k].entries = times->entries;
                        figures[t][k].clickWaits.insert(figures[t][k].clickWaits.end(),
                                                        times->clickWaitsMs.begin(),
                                                        times->clickWaitsMs.end());
                    }
                }
            }
        }
    });
    if (!closed || failed) {
        std::fprintf(stderr, "search_enter_bench: a search did not load\n");
        return 1;
    }
    for (int t = 0; t < texts.size(); ++t) {
        for (size_t k = 0; k < sources.size(); ++k) {
            const Figures& f = figures[t][k];
            std::printf("search \"%s\", icons as %s: median %.0f ms from Enter to the first "
                        "results painted, %.0f ms to the page loaded, %.0f ms to all %d entries "
                        "in the page and laid out (%zu runs)\n",
                        texts.at(t).toUtf8().constData(), SourceName(sources[k]),
                        f.painted.empty() ? -1.0 : bench::Median(f.painted),
                        bench::Median(f.loaded), bench::Median(f.all), f.entries, f.all.size());
        }
        for (size_t k = 0; k < sources.size() && clicks; ++k) {
            std::vector<double> waits = figures[t][k].clickWaits;
            if (waits.empty())
                continue;
            std::sort(waits.begin(), waits.end());
            std::printf("search \"%s\", icons as %s: %zu clicks while the list came in waited "
                        "%.0f ms at the median, %.0f ms at the 95th percentile, %.0f ms at the "
                        "longest\n",
                        texts.at(t).toUtf8().constData(), SourceName(sources[k]), waits.size(),
                        bench::Median(waits), waits.at(waits.size() * 95 / 100), waits.back());
        }
        if (sources.size() == 2)
            std::printf("search \"%s\": shared addresses / data: addresses, to all entries: "
                        "%.2f\n",
                        texts.at(t).toUtf8().constData(),
                        bench::Median(figures[t][1].all) / bench::Median(figures[t][0].all));
    }
    return 0;
}

// Where the time of a long search page goes: the engine's own floor for the page against the
// program's Enter to every entry in the page. The floor is the results page of the search
// built in this process, with the look every shown page gets, written whole into a shown view
// of its own (of the program's kind, over a blank page of the page scheme, so the icons at the
// shared addresses come in as they do in the program) with document.open(), write() and
// close(), its layout then forced (document.body.offsetHeight), timed inside the page with
// performance.now(). It is taken with the action icons as data: addresses (the page
// fidario-export prints), with them at the shared addresses the program's views take them from
// (the page the program shows, against which the program's own time is put), with the action
// bars' pictures taken out, and with the entries' paragraphs and action bars skipped by layout
// while off screen (content-visibility: auto, a style the program does not give its pages).
// Each run takes the floors and the program's times in turn, so the ratios hold under the same
// load of the machine. Real engine, offscreen, full demo book.
//
// Usage: search_floor_bench [--runs N] [TEXT]   (5 runs of "de" by default)

#include "bench_book.h"
#include "pages/content_page.h"
#include "pages/page_icons.h"
#include "pages/reader_look.h"
#include "real_window.h"
#include "search/search.h"
#include "search_screen.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <optional>
#include <vector>

using namespace fidario;

namespace
{

// The page as a JavaScript string literal.
QString JsString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A page of megabytes as a literal takes the engine a while to read.
QVariant Evaluate(HtmlView& view, const QString& script)
{
    return bench::Evaluate(view, script, 120000);
}

// The time the engine takes to parse and lay out `page`, measured in the page, in ms; and the
// entries of the list it then holds.
struct Floor {
    double ms = -1;
    int entries = 0;
};
std::optional<Floor> TimeFloor(HtmlView& view, const QString& pageLiteral)
{
    if (!Evaluate(view,
                  QStringLiteral("window.fidarioFloor = ") + pageLiteral + QStringLiteral("; 0"))
             .isValid())
        return std::nullopt;
    const auto v =
        Evaluate(view, QStringLiteral("(function () {"
                                      "  const html = window.fidarioFloor;"
                                      "  const t0 = performance.now();"
                                      "  document.open(); document.write(html); document.close();"
                                      "  const height = document.body.offsetHeight;"
                                      "  const ms = performance.now() - t0;"
                                      "  return [ms, height, document.querySelectorAll("
                                      "    '#id_div_pesq label[id^=\"id_num\"]').length];"
                                      "})()"));
    const QVariantList list = v.toList();
    if (list.size() != 3 || list.at(1).toInt() <= 0)
        return std::nullopt;
    return Floor{list.at(0).toDouble(), list.at(2).toInt()};
}

const char* SourceName(IconSource source)
{
    return source == IconSource::PageScheme ? "shared addresses" : "data: addresses";
}

} // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenEngine();
    WebEngineHtmlView::RegisterScheme();
    QApplication app(argc, argv);

    int runs = 5;
    QString text = QStringLiteral("de");
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
        else
            text = args.at(i);
    }

    bench::RealWindow real;
    if (!real.Start("search_floor_bench"))
        return 1;
    TFrmPrincipal& w = *real.window;

    // The page as the export prints it, built on a copy of the window's state so the search
    // remembers nothing in the window.
    SharedState st = w.st;
    const IconSource programSource = ActionIconSource();
    const auto build = [&](IconSource source) {
        SetActionIconSource(source);
        return WithReaderLook(Pesquisa(PageContext{w.cnx(), st, w.notices(), nullptr}, text, false,
                                       QString(), QString(), ScreenClass::None),
                              false);
    };
    // The page the program shows, its icons at shared addresses.
    const QString shown = build(IconSource::PageScheme);
    const QString page = build(IconSource::DataAddress);
    QString bare = page;
    for (int i = 0; i < kActionIconCount; ++i)
        bare.remove(ActionBarImg(static_cast<ActionIcon>(i)));
    SetActionIconSource(programSource);
    // Heights near the entries' own at the design's width: a paragraph of a few lines, one bar.
    QString skipped = page;
    skipped.replace(QStringLiteral("</head>"),
                    QStringLiteral("<style>#id_div_pesq > p { content-visibility: auto; "
                                   "contain-intrinsic-size: auto 160px; } #id_div_pesq > table "
                                   "{ content-visibility: auto; contain-intrinsic-size: auto "
                                   "31px; }</style></head>"));
    const QString withIcons = JsString(page);
    const QString sameAsShown = JsString(shown);
    const QString offScreenSkipped = JsString(skipped);
    const QString withoutIcons = JsString(bare);
    std::printf("search \"%s\": page %.2f MB with the icons as data: addresses, %.2f MB without "
                "the action bars' pictures\n",
                text.toUtf8().constData(), static_cast<double>(page.toUtf8().size()) / 1e6,
                static_cast<double>(bare.toUtf8().size()) / 1e6);

    const std::vector<IconSource> sources{IconSource::DataAddress, IconSource::PageScheme};
    std::vector<double> floorMs, shownMs, bareMs, skippedMs;
    std::vector<std::vector<double>> programMs(sources.size());
    int floorEntries = 0;
    int programEntries = 0;
    bool failed = false;
    const bool closed = bench::InSearchScreen(real, [&](bench::SearchScreen& s) {
        // A view of the program's own kind, its blank page under the page scheme: the page
        // written into it gets its icons from the shared addresses as the program's pages do
        // (a page of another origin would get none of them) and has the same policy.
        WebEngineHtmlView floor(nullptr);
        floor.widget()->resize(s.screen->size());
        floor.widget()->show();
        bool blank = false;
        QObject::connect(&floor, &HtmlView::loadFinished, [&] { blank = true; });
        floor.loadHtml(QStringLiteral("<!DOCTYPE html><html><head></head><body></body></html>"));
        if (!bench::WaitFor([&] { return blank; }, 30000)) {
            failed = true;
            return;
        }
        // One round more than counted: the first warms the engine up for this size.
        for (int i = 0; i <= runs && !failed; ++i) {
            const auto full = TimeFloor(floor, withIcons);
            const auto same = TimeFloor(floor, sameAsShown);
            if (i == 0 && same) {
                // The icons at the shared addresses are there in the floor as in the program.
                bench::WaitFor(
                    [&] {
                        return Evaluate(floor, QStringLiteral(
                                                   "[...document.images].every(i => i.complete)"))
                            .toBool();
                    },
                    10000);
                const QVariant icons = Evaluate(
                    floor, QStringLiteral("[...document.images].filter(i => i.naturalWidth > 0)"
                                          ".length + ' of ' + document.images.length"));
                std::printf("icons drawn in the floor of the page as shown: %s\n",
                            icons.isValid() ? icons.toString().toUtf8().constData() : "?");
            }
            const auto none = TimeFloor(floor, withoutIcons);
            const auto skip = TimeFloor(floor, offScreenSkipped);
            if (!full || !same || !none || !skip) {
                failed = true;
                break;
            }
            std::vector<double> program;
            for (IconSource source : sources) {
                SetActionIconSource(source);
                const auto times = bench::TimeEnter(s, text);
                if (!times) {
                    failed = true;
                    break;
                }
                program.push_back(times->allMs);
                programEntries = times->entries;
            }
            SetActionIconSource(programSource);
            if (i > 0 && !failed) {
                floorMs.push_back(full->ms);
                shownMs.push_back(same->ms);
                bareMs.push_back(none->ms);
                skippedMs.push_back(skip->ms);
                floorEntries = full->entries;
                for (size_t k = 0; k < sources.size(); ++k)
                    programMs[k].push_back(program[k]);
            }
        }
    });
    if (!closed || failed) {
        std::fprintf(stderr, "search_floor_bench: a page did not load\n");
        return 1;
    }
    const double floor = bench::Median(floorMs);
    const double floorBare = bench::Median(bareMs);
    std::printf("engine floor (document.write + layout, timed in the page), median of %zu "
                "runs:\n",
                floorMs.size());
    std::printf("  with the icons as data: addresses  %7.0f ms   (%d entries)\n", floor,
                floorEntries);
    const double floorShown = bench::Median(shownMs);
    std::printf("  the page as the program shows it    %7.0f ms   (%.2f of the floor; the icons "
                "at shared addresses)\n",
                floorShown, floorShown / floor);
    std::printf("  without the action bars' pictures  %7.0f ms   (%.2f of the floor)\n", floorBare,
                floorBare / floor);
    const double floorSkipped = bench::Median(skippedMs);
    std::printf("  entries content-visibility: auto   %7.0f ms   (%.2f of the floor)\n",
                floorSkipped, floorSkipped / floor);
    for (size_t k = 0; k < sources.size(); ++k) {
        const double ms = bench::Median(programMs[k]);
        const double same = sources[k] == IconSource::PageScheme ? floorShown : floor;
        std::printf("program, Enter to all %d entries laid out, icons as %-16s %7.0f ms   (%.2f x "
                    "the floor of the same page, %.2f x the floor without pictures)\n",
                    programEntries, SourceName(sources[k]), ms, ms / same, ms / floorBare);
    }
    return 0;
}

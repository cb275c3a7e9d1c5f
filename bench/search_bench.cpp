// The search on the full demo book: the results page of a frequent word in contextual mode
// with highlighting (as at start-up), the one query it runs, and the page's size; then the
// same for a two-letter text that most paragraphs contain. The page is built with its action
// icons as data: addresses (as fidario-export writes it) and as the page scheme's shared
// addresses. Prints one line per figure.
//
// search_bench [RUNS]   (default 15 runs per figure; the median is printed)

#include "annotations/feature_switches.h"
#include "bench_book.h"
#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/page_icons.h"
#include "search/search.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace fidario;

namespace
{

bool measure(bench::BookDatabase& f, const QString& text, int runs)
{
    // The action bars the program shows: the switches of the book's configuration row.
    if (GetHabilita_MarcaTexto_Assunto(f.cnx, f.state) != QLatin1String("Ok"))
        return false;
    f.state.v_pesq_cntx = true;
    f.state.v_realcar = true;
    QString page;
    const auto build = [&](IconSource source) {
        SetActionIconSource(source);
        const double ms = bench::MedianMs(runs, [&] {
            page = Pesquisa(PageContext{f.cnx, f.state, f.notices, nullptr}, text, false, QString(),
                            QString(), ScreenClass::None);
        });
        SetActionIconSource(IconSource::DataAddress);
        return ms;
    };
    const double servedMs = build(IconSource::PageScheme);
    const qsizetype servedBytes = page.toUtf8().size();
    const double pageMs = build(IconSource::DataAddress);

    int rows = 0;
    const double queryMs = bench::MedianMs(runs, [&] {
        if (!f.cnx.AbreConexao())
            return;
        CloseOnExit close(f.cnx, QStringLiteral("search_bench"));
        Query& q = f.cnx.FDCons;
        PrepareSearchQuery(q, text, false, true);
        q.Open();
        rows = q.RecordCount();
    });

    static const QRegularExpression count(QStringLiteral("Resultados encontrados: (\\d+)"));
    const QString found = count.match(page).captured(1);
    if (f.notices.count || found.isEmpty()) {
        std::printf("search \"%s\": FAILED: %s\n", text.toUtf8().constData(),
                    page.left(200).toUtf8().constData());
        return false;
    }
    const QByteArray utf8 = page.toUtf8();
    std::printf("search \"%s\" (contextual, highlighted; marks %s, subjects %s), median of %d "
                "runs:\n",
                qPrintable(text), qPrintable(f.state.v_hab_marca_texto),
                qPrintable(f.state.v_hab_cad_assunto), runs);
    std::printf("  page build (Pesquisa)  %8.1f ms   (icons as data: addresses)\n", pageMs);
    std::printf("  page build (Pesquisa)  %8.1f ms   (icons as shared addresses)\n", servedMs);
    std::printf("  query alone            %8.1f ms   (%d rows)\n", queryMs, rows);
    std::printf("  page size              %8.2f MB   (%lld bytes, %s paragraphs listed)\n",
                static_cast<double>(utf8.size()) / 1e6, static_cast<long long>(utf8.size()),
                qPrintable(found));
    std::printf("  page size, shared      %8.2f MB   (%lld bytes, %.2f MB less: icons as "
                "shared addresses)\n",
                static_cast<double>(servedBytes) / 1e6, static_cast<long long>(servedBytes),
                static_cast<double>(utf8.size() - servedBytes) / 1e6);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    bench::BookDatabase f;
    if (!f.ok) {
        std::printf("no demo book\n");
        return 1;
    }
    bool ok = measure(f, QStringLiteral("Deus"), runs);
    // A two-letter text found in most paragraphs: the longest page a search makes.
    ok = measure(f, QStringLiteral("de"), runs) && ok;
    return ok ? 0 : 1;
}

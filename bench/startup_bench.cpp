// Start-up: from process start to the brief index loaded in the index view, against a bare
// web engine window that loads a one-line page. The two programs are started in turn, pair
// after pair, so the machine's ups and downs fall on both alike; each time is taken from the
// process start to the line the program prints when its page has loaded.
//
// Usage: startup_bench [--pairs N]   (15 pairs by default)

#include "bench_book.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

// Milliseconds from the start of `exe` to its "loaded" line; -1 when it failed.
double TimeToFirstPage(const QString& exe, const QStringList& args, const QString& workDir)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(exe, args);
    double loadedAt = -1;
    QByteArray out;
    while (loadedAt < 0 && p.waitForReadyRead(60000)) {
        out += p.readAllStandardOutput();
        if (out.contains("loaded"))
            loadedAt = static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    return loadedAt;
}

} // namespace

using fidario::bench::Median;

int main(int argc, char** argv)
{
    // The programs under test need a platform and, as root, the web engine without sandbox.
    fidario::bench::UseOffscreenEngine();
    QCoreApplication app(argc, argv);

    int pairs = 15;
    const QStringList args = QCoreApplication::arguments();
    const int at = static_cast<int>(args.indexOf(QStringLiteral("--pairs")));
    if (at > 0 && at + 1 < args.size())
        pairs = std::max(1, args.at(at + 1).toInt());

    const QString dir = fidario::bench::FullBookWorkDir();
    if (dir.isEmpty()) {
        std::fprintf(stderr, "startup_bench: no demo book\n");
        return 1;
    }
    const QString bare = QStringLiteral(BARE_WEBENGINE_EXE);
    const QString fidario = QStringLiteral(FIDARIO_EXE);

    // One unmeasured run of each fills the file cache.
    TimeToFirstPage(bare, {}, QCoreApplication::applicationDirPath());
    TimeToFirstPage(fidario, {QStringLiteral("--exit-after-start")}, dir);

    std::vector<double> bareMs, fidarioMs, ratios;
    std::printf("pair  bare_webengine  fidario  ratio\n");
    for (int i = 0; i < pairs; ++i) {
        // Alternate which goes first, so neither always runs right after the other.
        double b = 0, f = 0;
        if (i % 2 == 0) {
            b = TimeToFirstPage(bare, {}, QCoreApplication::applicationDirPath());
            f = TimeToFirstPage(fidario, {QStringLiteral("--exit-after-start")}, dir);
        } else {
            f = TimeToFirstPage(fidario, {QStringLiteral("--exit-after-start")}, dir);
            b = TimeToFirstPage(bare, {}, QCoreApplication::applicationDirPath());
        }
        if (b <= 0 || f <= 0) {
            std::fprintf(stderr, "startup_bench: a program did not finish cleanly\n");
            return 1;
        }
        bareMs.push_back(b);
        fidarioMs.push_back(f);
        ratios.push_back(f / b);
        std::printf("%4d  %11.0f ms  %4.0f ms  %5.2f\n", i + 1, b, f, f / b);
        std::fflush(stdout);
    }
    const double mb = Median(bareMs), mf = Median(fidarioMs);
    std::printf("median  bare_webengine %.0f ms, fidario %.0f ms: %.2fx (median of the pairs' "
                "ratios %.2fx)\n",
                mb, mf, mf / mb, Median(ratios));
    return 0;
}

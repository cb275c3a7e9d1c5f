// Start-up: from process start to the brief index loaded in the index view, against a bare
// web engine window that loads a one-line page, and against the same bare window loading the
// brief index's own page (as fidario-export prints it), which parts the engine's work for
// that page from the program's own. With "--busy MS" a fourth program is timed: the bare
// window with the brief index, its thread first working MS milliseconds before its view is
// made, as a program's own controls and start would. The programs are started in turn,
// round after round, so the machine's ups and downs fall on all alike; each time is taken
// from the process start to the line the program prints when its page has loaded.
//
// Usage: startup_bench [--pairs N] [--busy MS]   (15 rounds by default)

#include "bench_book.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

int IntOption(const QStringList& args, const char* name, int fallback)
{
    const int at = static_cast<int>(args.indexOf(QLatin1String(name)));
    return at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

// The brief index page into `file`, as the export prints it; false when it could not.
bool ExportBriefIndex(const QString& workDir, const QString& file)
{
    QProcess p;
    p.setStandardOutputFile(file);
    p.start(QStringLiteral(FIDARIO_EXPORT_EXE),
            {QStringLiteral("--book"), workDir + QStringLiteral("/db/qlx_2000.db"),
             QStringLiteral("index"), QStringLiteral("I")});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit &&
           p.exitCode() == 0;
}

struct Contender {
    const char* name;
    QString exe;
    QStringList args;
    QString workDir;
    std::vector<double> ms;
};

// Where each program stands in the list of those timed.
enum : std::size_t { kBare, kBareBrief, kFidario, kBareBriefBusy };

} // namespace

using fidario::bench::Median;

int main(int argc, char** argv)
{
    // The programs under test need a platform and, as root, the web engine without sandbox.
    fidario::bench::UseOffscreenEngine();
    QCoreApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    const int rounds = std::max(1, IntOption(args, "--pairs", 15));
    const int busyMs = std::max(0, IntOption(args, "--busy", 0));

    const QString dir = fidario::bench::FullBookWorkDir();
    QTemporaryDir scratch;
    const QString brief = scratch.filePath(QStringLiteral("brief-index.html"));
    if (dir.isEmpty() || !scratch.isValid() || !ExportBriefIndex(dir, brief)) {
        std::fprintf(stderr, "startup_bench: no demo book or no brief index page\n");
        return 1;
    }
    const QString bare = QStringLiteral(BARE_WEBENGINE_EXE);
    const QString here = QCoreApplication::applicationDirPath();
    std::vector<Contender> all{
        {"bare_webengine", bare, {}, here, {}},
        {"bare, brief index", bare, {QStringLiteral("--page"), brief}, here, {}},
        {"fidario", QStringLiteral(FIDARIO_EXE), {QStringLiteral("--exit-after-start")}, dir, {}},
    };
    if (busyMs > 0)
        all.push_back({"bare, brief, busy", bare,
                       {QStringLiteral("--page"), brief, QStringLiteral("--busy"),
                        QString::number(busyMs)},
                       here,
                       {}});

    // One unmeasured run of each fills the file cache.
    for (const Contender& c : all)
        TimeToFirstPage(c.exe, c.args, c.workDir);

    std::printf("round");
    for (const Contender& c : all)
        std::printf("  %s", c.name);
    std::printf("\n");
    std::vector<double> ratios;
    for (int i = 0; i < rounds; ++i) {
        // Each round starts with another of them, so none always runs right after another.
        for (std::size_t k = 0; k < all.size(); ++k) {
            Contender& c = all[(k + static_cast<std::size_t>(i)) % all.size()];
            const double ms = TimeToFirstPage(c.exe, c.args, c.workDir);
            if (ms <= 0) {
                std::fprintf(stderr, "startup_bench: %s did not finish cleanly\n", c.name);
                return 1;
            }
            c.ms.push_back(ms);
        }
        ratios.push_back(all[kFidario].ms.back() / all[kBare].ms.back());
        std::printf("%5d", i + 1);
        for (const Contender& c : all)
            std::printf("  %*.0f ms", static_cast<int>(std::strlen(c.name)) - 3, c.ms.back());
        std::printf("\n");
        std::fflush(stdout);
    }
    const double mb = Median(all[kBare].ms), mp = Median(all[kBareBrief].ms),
                 mf = Median(all[kFidario].ms);
    std::printf("median  bare_webengine %.0f ms, fidario %.0f ms: %.2fx (median of the rounds' "
                "ratios %.2fx)\n",
                mb, mf, mf / mb, Median(ratios));
    std::printf("        bare window with the brief index's page %.0f ms (%.2fx the bare): "
                "fidario %.2fx that\n",
                mp, mp / mb, mf / mp);
    if (busyMs > 0) {
        const double mbusy = Median(all[kBareBriefBusy].ms);
        std::printf("        the same with %d ms of work before its view %.0f ms: +%.0f ms\n",
                    busyMs, mbusy, mbusy - mp);
    }
    return 0;
}

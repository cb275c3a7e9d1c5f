// Start-up: from process start to the brief index loaded in the index view, against a bare
// web engine window that loads a one-line page. Both are whole processes started the same
// way, so the figures compare directly.

#include "bench_book.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace
{

void runProcess(benchmark::State& s, const QString& exe, const QStringList& args,
                const QString& workDir)
{
    for (auto _ : s) {
        QProcess p;
        p.setWorkingDirectory(workDir);
        p.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer t;
        t.start();
        p.start(exe, args);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            s.SkipWithError("the program did not finish cleanly");
            return;
        }
        s.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
    }
}

void BM_BareWebEngine(benchmark::State& s)
{
    runProcess(s, QStringLiteral(BARE_WEBENGINE_EXE), {}, QCoreApplication::applicationDirPath());
}
BENCHMARK(BM_BareWebEngine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FidarioToBriefIndex(benchmark::State& s)
{
    const QString dir = fidario::bench::FullBookWorkDir();
    if (dir.isEmpty()) {
        s.SkipWithError("no demo book");
        return;
    }
    runProcess(s, QStringLiteral(FIDARIO_EXE), {QStringLiteral("--exit-after-start")}, dir);
}
BENCHMARK(BM_FidarioToBriefIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // The programs under test need a platform and, as root, the web engine without sandbox.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

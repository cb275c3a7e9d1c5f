// Opening an entry to read: the real program on the full demo book clicks an entry of the
// brief index in its index view and reports when the entry's page has loaded in the reading
// screen (fidario --open-entry KEY). Two times are taken inside the program: from the click
// to the page loaded, and from the link reported by the view to the page loaded.
//
// Usage: reading_bench [--runs N] [KEY ...]   (5 runs of each key by default; without keys,
// the largest entry of the brief index and an entry of about 50 paragraphs)

#include "bench_book.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

struct Run {
    double fromClick = -1;
    double fromLink = -1;
    long long bytes = 0;
};

Run OpenEntry(const QString& key, const QString& workDir)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(FIDARIO_EXE), {QStringLiteral("--open-entry"), key});
    Run run;
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return run;
    static const QRegularExpression line(QStringLiteral(
        "entry page loaded: ([0-9.]+) ms from the click, ([0-9.]+) ms from the link followed, "
        "page of ([0-9]+) bytes"));
    const auto m = line.match(QString::fromUtf8(p.readAllStandardOutput()));
    if (m.hasMatch()) {
        run.fromClick = m.captured(1).toDouble();
        run.fromLink = m.captured(2).toDouble();
        run.bytes = m.captured(3).toLongLong();
    }
    return run;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? -1 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication app(argc, argv);

    int runs = 5;
    QStringList keys;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
        else
            keys << args.at(i);
    }
    if (keys.isEmpty())
        keys = {QStringLiteral(LARGEST_ENTRY_KEY), QStringLiteral(MEDIUM_ENTRY_KEY)};

    const QString dir = fidario::bench::FullBookWorkDir();
    if (dir.isEmpty()) {
        std::fprintf(stderr, "reading_bench: no demo book\n");
        return 1;
    }
    OpenEntry(keys.first(), dir); // fills the file cache

    for (const QString& key : std::as_const(keys)) {
        std::vector<double> click, link;
        long long bytes = 0;
        for (int i = 0; i < runs; ++i) {
            const Run r = OpenEntry(key, dir);
            if (r.fromClick < 0) {
                std::fprintf(stderr, "reading_bench: the entry %s did not open\n",
                             key.toLatin1().constData());
                return 1;
            }
            click.push_back(r.fromClick);
            link.push_back(r.fromLink);
            bytes = r.bytes;
            std::printf("%s  run %d: %7.1f ms from the click, %7.1f ms from the link\n",
                        key.toLatin1().constData(), i + 1, r.fromClick, r.fromLink);
            std::fflush(stdout);
        }
        std::printf("%s  median: %.1f ms from the click, %.1f ms from the link; page of %lld "
                    "bytes\n",
                    key.toLatin1().constData(), Median(click), Median(link), bytes);
    }
    return 0;
}

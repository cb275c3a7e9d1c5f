// Opening an entry to read: the real program on the full demo book clicks an entry of the
// brief index in its index view and reports when the entry's page has loaded in the reading
// screen (fidario --open-entry KEY). Two times are taken inside the program: from the click
// to the page loaded, and from the link reported by the view to the page loaded. Each entry is
// opened with the action icons written into the page as data: addresses (fidario --icons-data)
// and served under the program's page scheme, as the program does (--icons-served).
//
// Usage: reading_bench [--runs N] [KEY ...]   (5 runs of each key by default; without keys,
// the largest entry of the brief index and one of 43 paragraphs)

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

Run OpenEntry(const QString& key, const QString& workDir, bool iconsServed)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    QStringList args{QStringLiteral("--open-entry"), key};
    args << (iconsServed ? QStringLiteral("--icons-served") : QStringLiteral("--icons-data"));
    p.start(QStringLiteral(FIDARIO_EXE), args);
    Run run;
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return run;
    static const QRegularExpression line(QStringLiteral(
        "entry page loaded: ([0-9.]+) ms from the click, ([0-9.]+) ms from the link followed, "
        "laid out [-0-9.]+ ms from the click, page of ([0-9]+) bytes"));
    const auto m = line.match(QString::fromUtf8(p.readAllStandardOutput()));
    if (m.hasMatch()) {
        run.fromClick = m.captured(1).toDouble();
        run.fromLink = m.captured(2).toDouble();
        run.bytes = m.captured(3).toLongLong();
    }
    return run;
}

} // namespace

using fidario::bench::Median;

int main(int argc, char** argv)
{
    fidario::bench::UseOffscreenEngine();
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
    OpenEntry(keys.first(), dir, false); // fills the file cache

    // Each key with the action icons written into the page as data: addresses and served under
    // the page scheme (as the program runs).
    for (const QString& key : std::as_const(keys))
        for (const bool served : {false, true}) {
            const char* how = served ? "icons served" : "icons as data";
            std::vector<double> click, link;
            long long bytes = 0;
            for (int i = 0; i < runs; ++i) {
                const Run r = OpenEntry(key, dir, served);
                if (r.fromClick < 0) {
                    std::fprintf(stderr, "reading_bench: the entry %s did not open\n",
                                 key.toLatin1().constData());
                    return 1;
                }
                click.push_back(r.fromClick);
                link.push_back(r.fromLink);
                bytes = r.bytes;
                std::printf("%s  %s  run %d: %7.1f ms from the click, %7.1f ms from the link\n",
                            key.toLatin1().constData(), how, i + 1, r.fromClick, r.fromLink);
                std::fflush(stdout);
            }
            std::printf("%s  %s  median: %.1f ms from the click, %.1f ms from the link; page of "
                        "%lld bytes\n",
                        key.toLatin1().constData(), how, Median(click), Median(link), bytes);
        }
    return 0;
}

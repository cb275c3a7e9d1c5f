// The memory the real program holds on the full demo book: the proportional set size (PSS) of
// this process and of every web-engine process under it, read from /proc/PID/smaps_rollup. The
// main window with the real web engine, offscreen, is read at rest on the brief index (every
// index tab's view holding its page), with the search results of a frequent text shown in the
// reading screen, and after that screen has closed again. Each reading is taken once the figure
// has settled (three readings half a second apart within 1 MB of each other, or after ten
// seconds). PSS shares the libraries out among every process that maps them, other programs on
// the machine included, so the private part (mapped by no other process) is printed beside it:
// it does not move with the machine.
//
// Usage: memory_bench [--icons-data] [TEXT]   ("de" by default: 2,838 results; the action
// icons served under the page scheme, as the program has them, unless --icons-data)

#include "app/webengine_html_view.h"
#include "bench_book.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/index_pane.h"
#include "mainwindow/screen_navigator.h"
#include "pages/page_icons.h"
#include "real_window.h"
#include "screens/UFrmDetalhe.h"
#include "search_screen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <unistd.h>

using namespace fidario;

namespace
{

// The parent pid of `pid` from /proc/PID/stat (the fields after the name's last ')').
qint64 ParentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

// This process and everything started under it, children of children included (the engine's
// zygote starts the renderers).
std::vector<qint64> ProcessTree()
{
    std::vector<qint64> all;
    std::vector<std::pair<qint64, qint64>> parents;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (ok)
            parents.emplace_back(pid, ParentOf(pid));
    }
    all.push_back(getpid());
    for (size_t i = 0; i < all.size(); ++i)
        for (const auto& [pid, parent] : parents)
            if (parent == all[i])
                all.push_back(pid);
    return all;
}

// PSS and the private part (what no other process shares) of one process in kB; zeros when it
// is gone.
struct Sizes {
    long long pssKb = 0;
    long long privateKb = 0;
};

Sizes SizesOf(qint64 pid)
{
    Sizes sizes;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return sizes;
    const auto kb = [](const QByteArray& line) {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    };
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            sizes.pssKb = kb(line);
        else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            sizes.privateKb += kb(line);
    }
    return sizes;
}

struct Reading {
    double totalMb = 0;
    double privateMb = 0;
    double ownMb = 0;     // this process alone
    double largestMb = 0; // the largest of the web engine's processes
    int processes = 0;
};

Reading Read()
{
    Reading r;
    const std::vector<qint64> tree = ProcessTree();
    for (qint64 pid : tree) {
        const Sizes sizes = SizesOf(pid);
        r.totalMb += static_cast<double>(sizes.pssKb) / 1024.0;
        r.privateMb += static_cast<double>(sizes.privateKb) / 1024.0;
        if (pid == getpid())
            r.ownMb = static_cast<double>(sizes.pssKb) / 1024.0;
        else
            r.largestMb = std::max(r.largestMb, static_cast<double>(sizes.pssKb) / 1024.0);
    }
    r.processes = static_cast<int>(tree.size());
    return r;
}

// Reads until three readings in a row lie within 1 MB, for at most ten seconds.
Reading Settled()
{
    std::vector<Reading> seen;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        bench::WaitFor([] { return false; }, 500);
        seen.push_back(Read());
        const size_t n = seen.size();
        if (n >= 3 && std::abs(seen[n - 1].totalMb - seen[n - 2].totalMb) < 1 &&
            std::abs(seen[n - 1].totalMb - seen[n - 3].totalMb) < 1)
            break;
    }
    return seen.back();
}

void Print(const char* what, const Reading& r)
{
    std::printf("%-28s PSS %6.1f MB in %d processes (the program's own %5.1f MB, the largest "
                "engine process %5.1f MB), private %6.1f MB\n",
                what, r.totalMb, r.processes, r.ownMb, r.largestMb, r.privateMb);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenEngine();
    WebEngineHtmlView::RegisterScheme();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QString text = QStringLiteral("de");
    SetActionIconSource(kViewIconSource);
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--icons-data"))
            SetActionIconSource(IconSource::DataAddress);
        else
            text = args.at(i);
    }

    bench::RealWindow real;
    // At rest: every index tab's view holds its page.
    if (!real.Start("memory_bench", [&] { return real.window->Index().IndexViewsReady(); }))
        return 1;

    const Reading rest = Settled();
    Print("at rest on the brief index", rest);

    Reading shown, closed;
    bool failed = true;
    const bool ran = bench::InSearchScreen(real, [&](bench::SearchScreen& s) {
        const std::optional<bench::EnterTimes> t = bench::TimeEnter(s, text);
        if (!t)
            return;
        failed = false;
        shown = Settled();
        char what[64];
        std::snprintf(what, sizeof what, "search \"%s\" shown (%d)", text.toUtf8().constData(),
                      t->entries);
        Print(what, shown);
    });
    if (!ran || failed) {
        std::fprintf(stderr, "memory_bench: the search did not load\n");
        return 1;
    }
    closed = Settled();
    Print("after the search closed", closed);
    std::printf("results shown: PSS %.0f MB (target at most 350); after closing PSS %+.1f%%, "
                "private %+.1f%% of the resting figures (target within 10%%)\n",
                shown.totalMb, 100.0 * (closed.totalMb - rest.totalMb) / rest.totalMb,
                100.0 * (closed.privateMb - rest.privateMb) / rest.privateMb);
    return 0;
}

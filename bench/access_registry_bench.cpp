// Counting an access, and what registering it costs the interface thread.
//
// 1. The counter alone on a copy of the full demo book with no service configured (the network
//    half does nothing): median of RUNS counts (target 2 ms).
// 2. With a local peer (tests/online/http_peer.py), answering, and never answering either the
//    connectivity test or the version request: the longest gap between the ticks of a 1 ms
//    timer while a registration runs, i.e. the longest time the interface thread was held
//    (target 20 ms). The never-answering cases last the 5 s time-out each.
//
// access_registry_bench [RUNS]   (default 200 counts, 20 answered registrations)

#include "app/http_client.h"
#include "bench_book.h"
#include "online/access_counter.h"
#include "online/access_registry.h"
#include "support/python_peer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace fidario;

namespace
{

// The test peer, next to the tests; found from this file's place in the source tree.
class Peer
{
public:
    explicit Peer(const QStringList& rules)
        : m_peer(QStringLiteral("tests/online/http_peer.py"), QStringList{m_dir.path()} + rules)
    {
        port = m_peer.port;
    }
    QString url(const QString& path = {}) const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(port) + path;
    }
    int port = 0;

private:
    QTemporaryDir m_dir;
    fidario::test::PythonPeer m_peer;
};

struct Held {
    qint64 maxGapMs = -1; // longest gap between timer ticks once the call has returned
    double callMs = -1;   // the CountAndRegister call itself
    qint64 chainMs = -1;  // until the chain ended
    int notices = 0;
};

// Counts and registers one access while a 1 ms timer ticks; waits for the chain's end.
Held Measure(bench::BookDatabase& book, AccessRegistry& registry, int waitMs)
{
    Held held;
    bool ended = false;
    auto c = QObject::connect(&registry, &AccessRegistry::Finished, [&] { ended = true; });
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QElapsedTimer gap;
    qint64 maxGap = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] { maxGap = std::max(maxGap, gap.restart()); });
    const int noticesBefore = book.notices.count;
    gap.start();
    timer.start(1);
    QElapsedTimer t;
    t.start();
    CountAndRegister(book.cnx, &registry, QStringLiteral("RAA"));
    held.callMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    // From here on only the network half runs; the count's own time is callMs.
    maxGap = 0;
    gap.restart();
    if (bench::WaitFor([&] { return ended; }, waitMs)) {
        held.chainMs = t.elapsed();
        maxGap = std::max(maxGap, gap.elapsed());
        held.maxGapMs = maxGap;
    }
    held.notices = book.notices.count - noticesBefore;
    QObject::disconnect(c);
    return held;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;

    // A copy of the full book, so the counts do not touch the shared one.
    QTemporaryDir work;
    const QString full = bench::FullBookWorkDir();
    bench::BookDatabase book;
    const QString copy = work.path() + QStringLiteral("/db/qlx_2000.db");
    if (full.isEmpty() || !QDir().mkpath(work.path() + QStringLiteral("/db")) ||
        !QFile::copy(full + QStringLiteral("/db/qlx_2000.db"), copy)) {
        std::printf("no demo book\n");
        return 0;
    }
    book.state.v_const_bd = copy;

    HttpClient offHttp;
    AccessRegistry off(QString(), QString(), offHttp, book.notices);
    std::printf("CountAccess alone, no service (median of %d):      %7.3f ms  (target 2 ms)\n",
                runs, bench::MedianMs(runs, [&] { CountAccess(book.cnx, QStringLiteral("RAA")); }));
    std::printf(
        "CountAndRegister, no service (median of %d):       %7.3f ms\n", runs,
        bench::MedianMs(runs, [&] { CountAndRegister(book.cnx, &off, QStringLiteral("RAA")); }));

    auto report = [](const char* what, const std::vector<Held>& all) {
        std::vector<double> gaps, calls, chains;
        int notices = 0;
        for (const Held& h : all) {
            if (h.maxGapMs < 0) {
                std::printf("%-44s  chain did not end\n", what);
                return;
            }
            gaps.push_back(static_cast<double>(h.maxGapMs));
            calls.push_back(h.callMs);
            chains.push_back(static_cast<double>(h.chainMs));
            notices += h.notices;
        }
        std::printf(
            "%-44s  longest hold after the call %4.0f ms (median over runs %4.0f, target 20 ms); "
            "the call (count + queueing) %6.3f ms; chain %5.0f ms; %d runs, %d notices\n",
            what, *std::max_element(gaps.begin(), gaps.end()), bench::Median(gaps),
            bench::Median(calls), bench::Median(chains), static_cast<int>(all.size()), notices);
    };

    {
        Peer peer({QStringLiteral("VERSAO=body:2.0.3")});
        HttpClient http;
        AccessRegistry registry(peer.url(), peer.url(QStringLiteral("/site")), http, book.notices);
        Measure(book, registry, 8000); // warms the client and the peer
        std::vector<Held> all;
        for (int i = 0; i < std::max(1, runs / 10); ++i)
            all.push_back(Measure(book, registry, 8000));
        report("Peer answering (3 requests):", all);
    }
    for (const auto& [rule, what] :
         {std::pair{"HEAD=hang", "Website never answering (5 s time-out):"},
          std::pair{"VERSAO=hang", "Version never answering (5 s time-out):"}}) {
        Peer peer({QString::fromLatin1(rule)});
        HttpClient http;
        AccessRegistry registry(peer.url(), peer.url(QStringLiteral("/site")), http, book.notices);
        report(what, {Measure(book, registry, 9000)});
    }
    return 0;
}

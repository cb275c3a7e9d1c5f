#pragma once

#include "core/connections.h"
#include "core/ports.h"
#include "core/shared_state.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <vector>

namespace fidario::bench
{

// A working folder holding db/qlx_2000.db with the full demo book, written once per run by the
// demo-book generator. Empty when the generator failed.
QString FullBookWorkDir();

// The web engine's settings for a run without a display, as root: offscreen, no GPU, no
// sandbox. Values already set are kept. Call before the application object exists.
inline void UseOffscreenEngine()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Runs the event loop until `done` holds or `ms` milliseconds pass; returns whether it holds.
template <class Pred> bool WaitFor(Pred done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The median of some timings (-1 for none).
inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? -1 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median time of `runs` calls of `run`, in milliseconds, after one call that warms the
// page cache and the statics.
inline double MedianMs(int runs, const std::function<void()>& run)
{
    std::vector<double> ms;
    run();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return Median(ms);
}

// Counts the notices instead of showing them: a benchmark whose database reported anything
// is not a figure.
class CountingNotices : public Notices
{
public:
    void Toast(const QString&, int) override { ++count; }
    void MessageBox(const QString&) override { ++count; }
    bool Question(const QString&) override { return false; }
    int count = 0;
};

// The chapter of the book with the most paragraphs: its general entry key (part, section,
// chapter, then five "00000" fields), its first and last paragraph numbers and its size.
struct LongestChapter {
    QString key;
    int first = 0;
    int last = 0;
    int paragraphs = 0;
};
LongestChapter FindLongestChapter(const QString& dbPath);

// The main window's connections on the full demo book.
struct BookDatabase {
    SharedState state;
    CountingNotices notices;
    SystemClock clock;
    Connections cnx{state, notices, clock};
    bool ok = false;
    BookDatabase()
    {
        const QString dir = FullBookWorkDir();
        state.v_const_bd = dir + QStringLiteral("/db/qlx_2000.db");
        ok = !dir.isEmpty();
    }
};

} // namespace fidario::bench

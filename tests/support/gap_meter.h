#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace fidario::test
{

// Records the longest gap between the ticks of a 10 ms timer: how long the thread was held.
struct GapMeter {
    GapMeter()
    {
        clock.start();
        QObject::connect(&timer, &QTimer::timeout, [this] {
            maxGap = std::max(maxGap, clock.restart());
            ++ticks;
        });
        timer.start(10);
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 maxGap = 0;
    int ticks = 0;
};

} // namespace fidario::test

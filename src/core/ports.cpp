#include "core/ports.h"

#include <QThread>

namespace fidario
{

QDateTime SystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::SleepMs(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace fidario

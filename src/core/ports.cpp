#include "core/ports.h"

namespace fidario
{

QDateTime SystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

} // namespace fidario

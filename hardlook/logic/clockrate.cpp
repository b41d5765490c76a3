#include "clockrate.h"

namespace hardlook {

std::optional<double> measureClockRate(ClockSource &clock)
{
    if (!clock.hasCycleCounter())
        return std::nullopt;

    // Start right at a tick change, so the span is a whole number of ticks.
    const quint32 previous = clock.tickCount();
    quint32 start = previous;
    while (start == previous)
        start = clock.tickCount();
    const quint64 c1 = clock.cycleCount();

    // Elapsed time as an unsigned difference, so a tick count wrapping past 2^32 during the
    // second does not cut the measurement short.
    quint32 now = start;
    while (quint32(now - start) < 1000u)
        now = clock.tickCount();
    const quint64 c2 = clock.cycleCount();

    // Divide by the span actually measured: a coarse tick may overshoot the second.
    const quint32 elapsedMs = now - start;
    return double(c2 - c1) / (double(elapsedMs) * 1000.0);
}

} // namespace hardlook

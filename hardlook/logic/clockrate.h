#pragma once
#include "systemqueries.h"

#include <optional>

namespace hardlook {

// Measures the processor's clock rate in MHz: counts processor cycles over about one second of
// the tick count, starting on a fresh tick. Blocks (spinning) for that second. Empty when the
// computer has no usable cycle counter.
std::optional<double> measureClockRate(ClockSource &clock);

} // namespace hardlook

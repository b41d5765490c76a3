#include "randomgenerator.h"

#include <chrono>

quint32 RandomGenerator::counterSeed()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return quint32(quint64(ticks) & 0xffffffffu);
}

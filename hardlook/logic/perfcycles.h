#pragma once
#include <QtGlobal>

namespace hardlook {

// The processor cycles this thread has run, from the kernel's performance counters: the cycle
// counter of processors without a time-stamp counter readable by programs. Not available on
// every system (no hardware counters in a virtual machine, or forbidden by the administrator).
class PerfCycleCounter
{
public:
    PerfCycleCounter();
    ~PerfCycleCounter();
    PerfCycleCounter(const PerfCycleCounter &) = delete;
    PerfCycleCounter &operator=(const PerfCycleCounter &) = delete;

    bool isAvailable() const { return m_fd >= 0; }
    quint64 read() const;

private:
    int m_fd = -1;
};

} // namespace hardlook

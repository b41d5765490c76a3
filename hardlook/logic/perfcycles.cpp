#include "perfcycles.h"

#include <cstring>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace hardlook {

PerfCycleCounter::PerfCycleCounter()
{
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_CPU_CYCLES;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    m_fd = int(syscall(SYS_perf_event_open, &attr, 0 /* this thread */, -1 /* any cpu */,
                       -1 /* no group */, PERF_FLAG_FD_CLOEXEC));
    // A counter that cannot be read is no counter.
    if (m_fd >= 0) {
        quint64 value = 0;
        if (::read(m_fd, &value, sizeof value) != ssize_t(sizeof value)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
}

PerfCycleCounter::~PerfCycleCounter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

quint64 PerfCycleCounter::read() const
{
    quint64 value = 0;
    if (m_fd < 0 || ::read(m_fd, &value, sizeof value) != ssize_t(sizeof value))
        return 0;
    return value;
}

} // namespace hardlook

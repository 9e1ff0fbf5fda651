// CPU usage from the differences of exec's idle and dispatch counts between two calls. Both
// counters start at 0, so the first call measures from system start.
#include "core/cpu.h"

#include <sys/resource.h>
#include <time.h>

#include <atomic>

#include "exec/execbase.h"

namespace {

std::atomic<ULONG> last_idle{0};
std::atomic<ULONG> last_dispatch{0};

template <typename Exec>
concept HasTaskCounts = requires(Exec exec) {
    exec.IdleCount;
    exec.DispCount;
};

// Without exec's counts, the host process stands in: its processor time is the dispatch count
// and the rest of the time since it started the idle count, both in milliseconds.
void host_counts(ULONG* idle, ULONG* dispatch) {
    static const UQUAD start = [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (UQUAD)now.tv_sec * 1000 + (UQUAD)now.tv_nsec / 1000000;
    }();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    UQUAD wall = (UQUAD)now.tv_sec * 1000 + (UQUAD)now.tv_nsec / 1000000 - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    UQUAD busy = (UQUAD)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                 (UQUAD)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    *dispatch = (ULONG)busy;
    *idle = (ULONG)(wall > busy ? wall - busy : 0);
}

template <typename Exec>
void read_counts(const Exec* exec, ULONG* idle, ULONG* dispatch) {
    if constexpr (HasTaskCounts<Exec>) {
        if (exec) {
            *idle = exec->IdleCount;
            *dispatch = exec->DispCount;
            return;
        }
    }
    host_counts(idle, dispatch);
}

}  // namespace

ULONG cpu_usage_from_counts(ULONG idle_count, ULONG dispatch_count) {
    ULONG idle = idle_count - last_idle.exchange(idle_count);
    ULONG dispatch = dispatch_count - last_dispatch.exchange(dispatch_count);
    if (idle == 0) return 100;
    if (dispatch == 0) return 0;
    // 64 bits: a long interval's dispatch count times 100 does not fit in 32.
    return (ULONG)((UQUAD)dispatch * 100 / ((UQUAD)dispatch + idle));
}

ULONG GetCPUUsage() {
    ULONG idle = 0, dispatch = 0;
    read_counts(SysBase, &idle, &dispatch);
    return cpu_usage_from_counts(idle, dispatch);
}

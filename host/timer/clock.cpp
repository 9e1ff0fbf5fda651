// The one clock: an uptime that never goes back, and a system time kept as a distance from it.
// In real mode the uptime follows the host's steady clock and a thread replies requests as they
// fall due; in virtual mode the uptime moves only when advanced, and the advancing thread
// replies every request that fell due, in order of their times.
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "exec/exec.h"
#include "timer_queue.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Seconds from 1 January 1970 to 1 January 1978.
constexpr QUAD kEpochShift = 2922LL * 86400LL;
constexpr UQUAD kMillion = 1000000;
// The virtual uptime starts here, so that nothing can mistake it for "not set".
constexpr UQUAD kVirtualUptimeStart = 3600 * kMillion;

using Queue = std::multimap<UQUAD, timerequest*>;

struct ClockState {
    std::mutex lock;
    std::condition_variable wake;
    bool is_virtual = false;
    bool calibrated = false;
    UQUAD virtual_uptime = kVirtualUptimeStart;
    // Real mode: uptime = real_base + (steady now - real_start).
    UQUAD real_base = 0;
    SteadyClock::time_point real_start;
    QUAD system_offset = 0;  // system time = uptime + system_offset
    Queue queue;             // equal deadlines keep their order of arrival
    std::unordered_map<timerequest*, Queue::iterator> queued;
    std::thread thread;
    bool stopping = false;

    ~ClockState() { stop_thread(); }

    void stop_thread() {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
        std::lock_guard<std::mutex> guard(lock);
        stopping = false;
    }
};

ClockState& state() {
    static ClockState clock_state;
    return clock_state;
}

UQUAD host_local_micros_since_1978() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    time_t secs = now.tv_sec;
    localtime_r(&secs, &local);
    QUAD seconds = (QUAD)now.tv_sec + local.tm_gmtoff - kEpochShift;
    if (seconds < 0) seconds = 0;
    return (UQUAD)seconds * kMillion + (UQUAD)(now.tv_nsec / 1000);
}

// Callers hold the lock.
UQUAD uptime_locked(ClockState& s) {
    if (s.is_virtual) return s.virtual_uptime;
    auto now = SteadyClock::now();
    if (!s.calibrated) {
        s.real_start = now;
        s.real_base = kVirtualUptimeStart;
        s.system_offset = (QUAD)host_local_micros_since_1978() - (QUAD)s.real_base;
        s.calibrated = true;
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - s.real_start).count();
    return s.real_base + (UQUAD)elapsed;
}

SteadyClock::time_point steady_point_of(const ClockState& s, UQUAD uptime) {
    UQUAD from_base = uptime > s.real_base ? uptime - s.real_base : 0;
    return s.real_start + std::chrono::microseconds(from_base);
}

void complete(timerequest* request) {
    request->tr_node.io_Error = 0;
    ReplyMsg(&request->tr_node.io_Message);
}

// Takes the earliest request due at `limit`, or NULL. Caller holds the lock.
timerequest* take_due_locked(ClockState& s, UQUAD limit, UQUAD* when) {
    if (s.queue.empty()) return nullptr;
    auto first = s.queue.begin();
    if (first->first > limit) return nullptr;
    timerequest* request = first->second;
    *when = first->first;
    s.queued.erase(request);
    s.queue.erase(first);
    return request;
}

void real_time_loop() {
    ClockState& s = state();
    std::unique_lock<std::mutex> guard(s.lock);
    while (!s.stopping) {
        if (s.is_virtual || s.queue.empty()) {
            s.wake.wait(guard);
            continue;
        }
        UQUAD now = uptime_locked(s);
        UQUAD when = 0;
        if (timerequest* due = take_due_locked(s, now, &when)) {
            guard.unlock();
            complete(due);
            guard.lock();
            continue;
        }
        s.wake.wait_until(guard, steady_point_of(s, s.queue.begin()->first));
    }
}

void ensure_thread_locked(ClockState& s) {
    if (!s.thread.joinable()) s.thread = std::thread(real_time_loop);
}

}  // namespace

bool timer_queue_add(timerequest* request, UQUAD deadline) {
    ClockState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (deadline <= uptime_locked(s)) return false;
        s.queued[request] = s.queue.emplace(deadline, request);
        ensure_thread_locked(s);
    }
    s.wake.notify_all();
    return true;
}

bool timer_queue_remove(timerequest* request) {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = s.queued.find(request);
    if (found == s.queued.end()) return false;
    s.queue.erase(found->second);
    s.queued.erase(found);
    return true;
}

void timer_queue_shutdown() {
    ClockState& s = state();
    s.stop_thread();
    // Requests still waiting belong to callers of a device that is gone: forget them.
    std::lock_guard<std::mutex> guard(s.lock);
    s.queue.clear();
    s.queued.clear();
}

QUAD timer_clock_system_offset() {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    uptime_locked(s);
    return s.system_offset;
}

void timer_clock_set_system_time(UQUAD systemMicros) {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.system_offset = (QUAD)systemMicros - (QUAD)uptime_locked(s);
}

UQUAD host_clock_uptime_micros() {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return uptime_locked(s);
}

UQUAD host_clock_now_micros() {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    QUAD system = (QUAD)uptime_locked(s) + s.system_offset;
    return system > 0 ? (UQUAD)system : 0;
}

void host_clock_now(TimeVal* dest) {
    if (!dest) return;
    UQUAD now = host_clock_now_micros();
    dest->tv_secs = (ULONG)(now / kMillion);
    dest->tv_micro = (ULONG)(now % kMillion);
}

void host_clock_datestamp(LONG* days, LONG* minutes, LONG* ticks) {
    UQUAD now = host_clock_now_micros();
    UQUAD seconds = now / kMillion;
    if (days) *days = (LONG)(seconds / 86400);
    if (minutes) *minutes = (LONG)((seconds % 86400) / 60);
    if (ticks) *ticks = (LONG)((seconds % 60) * 50 + (now % kMillion) / 20000);
}

void host_clock_set_virtual(UQUAD systemMicros) {
    ClockState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        UQUAD old_now = uptime_locked(s);
        // Waiting requests keep what is left of their delays.
        Queue rebased;
        for (auto& [deadline, request] : s.queue) {
            UQUAD left = deadline > old_now ? deadline - old_now : 0;
            rebased.emplace(kVirtualUptimeStart + left, request);
        }
        s.queue.swap(rebased);
        s.queued.clear();
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it) s.queued[it->second] = it;
        s.is_virtual = true;
        s.virtual_uptime = kVirtualUptimeStart;
        s.system_offset = (QUAD)systemMicros - (QUAD)kVirtualUptimeStart;
    }
    s.wake.notify_all();
}

void host_clock_set_real() {
    ClockState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.is_virtual) return;
        s.is_virtual = false;
        s.real_base = s.virtual_uptime;  // the uptime goes on from where the virtual clock stood
        s.real_start = SteadyClock::now();
        s.calibrated = true;
        s.system_offset = (QUAD)host_local_micros_since_1978() - (QUAD)s.real_base;
    }
    s.wake.notify_all();
}

bool host_clock_is_virtual() {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.is_virtual;
}

void host_clock_advance(UQUAD micros) {
    ClockState& s = state();
    std::unique_lock<std::mutex> guard(s.lock);
    if (!s.is_virtual) return;
    UQUAD target = s.virtual_uptime + micros;
    UQUAD when = 0;
    while (timerequest* due = take_due_locked(s, target, &when)) {
        // Whoever wakes on the reply sees the clock at the request's own time.
        if (when > s.virtual_uptime) s.virtual_uptime = when;
        guard.unlock();
        complete(due);
        guard.lock();
    }
    if (target > s.virtual_uptime) s.virtual_uptime = target;
}

size_t host_clock_pending() {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.queue.size();
}

void host_clock_delay(UQUAD micros) {
    if (micros == 0) return;
    MsgPort* port = CreateMsgPort();
    if (!port) return;
    timerequest request{};
    request.tr_node.io_Message.mn_ReplyPort = port;
    request.tr_node.io_Message.mn_Length = sizeof(request);
    if (OpenDevice("timer.device", UNIT_MICROHZ, &request.tr_node, 0) == 0) {
        request.tr_node.io_Command = TR_ADDREQUEST;
        request.tr_time.tv_secs = (ULONG)(micros / kMillion);
        request.tr_time.tv_micro = (ULONG)(micros % kMillion);
        DoIO(&request.tr_node);
        CloseDevice(&request.tr_node);
    }
    DeleteMsgPort(port);
}

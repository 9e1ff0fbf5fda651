// Forbid/Permit: one process-wide recursive lock. Wait hands it over completely while the task
// sleeps and takes it back with the same depth; a task that ends under Forbid releases it.
#include "exec_private.h"

namespace exec_private {

pthread_mutex_t forbidMutex = PTHREAD_MUTEX_INITIALIZER;
std::atomic<std::thread::id> forbidOwner{};
int forbidNest = 0;

namespace {
thread_local std::vector<HostTask*> t_pendingWakes;

void deliverWakes() {
    if (t_pendingWakes.empty()) return;
    std::vector<HostTask*> wakes;
    wakes.swap(t_pendingWakes);
    for (HostTask* host : wakes) {
        pthread_cond_signal(&host->wake);
        host->pins.fetch_sub(1, std::memory_order_release);
    }
}
}  // namespace

void wakeTask(HostTask* host) {
    host->pins.fetch_add(1, std::memory_order_relaxed);
    t_pendingWakes.push_back(host);
}

void sleepOnForbid(HostTask* host) {
    // Wake-ups this thread owes others go out now: nobody else could deliver them.
    for (HostTask* other : t_pendingWakes) {
        pthread_cond_signal(&other->wake);
        other->pins.fetch_sub(1, std::memory_order_release);
    }
    t_pendingWakes.clear();
    pthread_cond_wait(&host->wake, &forbidMutex);
}

void destroyHostTask(HostTask* host) {
    // A wake-up this very thread still owes the record goes nowhere now.
    auto& mine = t_pendingWakes;
    for (auto it = mine.begin(); it != mine.end();)
        if (*it == host) {
            host->pins.fetch_sub(1, std::memory_order_release);
            it = mine.erase(it);
        } else {
            ++it;
        }
    while (host->pins.load(std::memory_order_acquire) > 0) std::this_thread::yield();
    delete host;
}

bool holdsForbid() { return forbidOwner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

int dropForbidForWait() {
    int nest = forbidNest;
    forbidNest = 0;
    forbidOwner.store(std::thread::id(), std::memory_order_relaxed);
    return nest;
}

void retakeForbidAfterWait(int nest) {
    forbidOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    forbidNest = nest;
}

void releaseForbidAtExit() {
    if (!holdsForbid()) return;
    forbidNest = 0;
    forbidOwner.store(std::thread::id(), std::memory_order_relaxed);
    pthread_mutex_unlock(&forbidMutex);
    deliverWakes();
}

}  // namespace exec_private

using namespace exec_private;

void Forbid() {
    if (holdsForbid()) {
        ++forbidNest;
        return;
    }
    pthread_mutex_lock(&forbidMutex);
    forbidOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    forbidNest = 1;
}

void Permit() {
    if (!holdsForbid()) return;  // a Permit without a Forbid is ignored
    if (--forbidNest > 0) return;
    forbidOwner.store(std::thread::id(), std::memory_order_relaxed);
    pthread_mutex_unlock(&forbidMutex);
    deliverWakes();
}

// Forbid/Permit: one process-wide recursive lock. Wait hands it over completely while the task
// sleeps and takes it back with the same depth; a task that ends under Forbid releases it.
#include "exec_private.h"

namespace exec_private {

pthread_mutex_t forbidMutex = PTHREAD_MUTEX_INITIALIZER;
std::atomic<std::thread::id> forbidOwner{};
int forbidNest = 0;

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
}

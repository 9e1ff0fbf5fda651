// A hold of a semaphore for one scope: exclusive or shared, given back on every way out of it.
// A NULL semaphore is no hold, for a lock that is taken only in some modes.
#pragma once

#ifdef __cplusplus
#include "exec/exec.h"

class SemaphoreHold {
public:
    enum Kind { Exclusive, Shared };

    explicit SemaphoreHold(SignalSemaphore* semaphore, Kind kind = Exclusive) : semaphore_(semaphore) {
        if (!semaphore_) return;
        if (kind == Shared)
            ObtainSemaphoreShared(semaphore_);
        else
            ObtainSemaphore(semaphore_);
    }
    ~SemaphoreHold() { release(); }
    SemaphoreHold(const SemaphoreHold&) = delete;
    SemaphoreHold& operator=(const SemaphoreHold&) = delete;

    // Gives the semaphore back before the scope ends; later calls do nothing.
    void release() {
        if (semaphore_) ReleaseSemaphore(semaphore_);
        semaphore_ = nullptr;
    }

private:
    SignalSemaphore* semaphore_;
};

#endif  // __cplusplus

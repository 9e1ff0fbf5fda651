// Locked lists.
#pragma once
#include "exec/lists.h"
#include "exec/semaphores.h"

// A list with its own semaphore: taken shared to read, exclusive to change.
struct ListLock {
    List list;
    SignalSemaphore lock;
};

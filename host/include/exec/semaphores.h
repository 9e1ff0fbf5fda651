#pragma once
#include "exec/ports.h"

// A waiter's request, queued on ss_WaitQueue while it blocks.
typedef struct SemaphoreRequest SemaphoreRequest;
struct SemaphoreRequest {
    MinNode sr_Link;
    Task* sr_Waiter;       // the waiting task; the low bit set marks a shared request
};

typedef struct SignalSemaphore SignalSemaphore;
struct SignalSemaphore {
    Node ss_Link;          // used only when the semaphore is added to the public list
    WORD ss_NestCount;     // total nesting (exclusive owner's nest, or number of shared holds)
    MinList ss_WaitQueue;
    SemaphoreRequest ss_MultipleLink;
    Task* ss_Owner;        // exclusive owner, or NULL while free or held shared only
    WORD ss_QueueCount;    // waiters minus one; -1 when nobody waits and it is free
};

// Argument of Procure/Vacate-style message obtains; kept for completeness of the record shapes.
typedef struct SemaphoreMessage SemaphoreMessage;
struct SemaphoreMessage {
    Message ssm_Message;
    SignalSemaphore* ssm_Semaphore;
};

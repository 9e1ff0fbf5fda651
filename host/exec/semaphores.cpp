// exec's signal semaphores: exclusive with nesting per owner, shared with nesting per holder,
// waiters queued in order on ss_WaitQueue. A released semaphore goes to the next exclusive waiter
// or to the run of shared waiters at the head of the queue. ss_QueueCount is the number of
// outstanding obtains (holds plus waiters) minus one.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "exec_private.h"

using namespace exec_private;

namespace {

constexpr IPTR kSharedMark = 1;

Task* waiterTask(const SemaphoreRequest* r) { return reinterpret_cast<Task*>(reinterpret_cast<IPTR>(r->sr_Waiter) & ~kSharedMark); }
bool isShared(const SemaphoreRequest* r) { return reinterpret_cast<IPTR>(r->sr_Waiter) & kSharedMark; }

int* sharedHoldOf(Task* task, SignalSemaphore* sem) {
    if (!task->tc_Host) return nullptr;
    for (auto& hold : task->tc_Host->sharedHolds)
        if (hold.first == sem) return &hold.second;
    return nullptr;
}

void addSharedHold(Task* task, SignalSemaphore* sem) {
    if (int* n = sharedHoldOf(task, sem)) {
        ++*n;
        return;
    }
    if (task->tc_Host) task->tc_Host->sharedHolds.emplace_back(sem, 1);
}

// Returns false when the task holds no shared nest on sem.
bool dropSharedHold(Task* task, SignalSemaphore* sem) {
    if (!task->tc_Host) return false;
    auto& holds = task->tc_Host->sharedHolds;
    auto it = std::find_if(holds.begin(), holds.end(), [&](auto& h) { return h.first == sem; });
    if (it == holds.end()) return false;
    if (--it->second == 0) holds.erase(it);
    return true;
}

bool queueEmpty(SignalSemaphore* sem) { return IsMinListEmpty(&sem->ss_WaitQueue); }

void grant(SemaphoreRequest* r) {
    Task* task = waiterTask(r);
    RemoveMin(&r->sr_Link);
    r->sr_Waiter = nullptr;  // tells the waiter it has it
    Signal(task, SIGF_SINGLE);
}

// The semaphore has just become free: hand it on.
void handOn(SignalSemaphore* sem) {
    if (queueEmpty(sem)) return;
    auto* first = reinterpret_cast<SemaphoreRequest*>(sem->ss_WaitQueue.mlh_Head);
    if (!isShared(first)) {
        sem->ss_Owner = waiterTask(first);
        sem->ss_NestCount = 1;
        grant(first);
        return;
    }
    while (!queueEmpty(sem)) {
        auto* r = reinterpret_cast<SemaphoreRequest*>(sem->ss_WaitQueue.mlh_Head);
        if (!isShared(r)) break;
        ++sem->ss_NestCount;
        addSharedHold(waiterTask(r), sem);
        grant(r);
    }
}

void releaseLocked(SignalSemaphore* sem, Task* me);

// The request lives on the waiter's stack. A waiter ended by RemTask unwinds out of Wait (still
// under Forbid): its request must leave the queue, or what it was just given goes back.
struct QueuedRequest {
    SignalSemaphore* sem;
    Task* me;
    SemaphoreRequest request{};
    bool done = false;
    ~QueuedRequest() {
        if (done) return;
        if (request.sr_Waiter) {
            RemoveMin(&request.sr_Link);
            --sem->ss_QueueCount;
        } else {
            releaseLocked(sem, me);
        }
    }
};

void waitInQueue(SignalSemaphore* sem, Task* me, bool shared) {
    QueuedRequest q{sem, me};
    q.request.sr_Waiter = reinterpret_cast<Task*>(reinterpret_cast<IPTR>(me) | (shared ? kSharedMark : 0));
    SetSignal(0, SIGF_SINGLE);
    AddTailMin(&sem->ss_WaitQueue, &q.request.sr_Link);
    while (q.request.sr_Waiter) Wait(SIGF_SINGLE);
    q.done = true;
}

}  // namespace

void InitSemaphore(SignalSemaphore* sem) {
    if (!sem) return;
    // The node's links and name are left alone: a private semaphore's link may carry data.
    sem->ss_Link.ln_Type = NT_SIGNALSEM;
    NewMinList(&sem->ss_WaitQueue);
    std::memset(&sem->ss_MultipleLink, 0, sizeof(sem->ss_MultipleLink));
    sem->ss_NestCount = 0;
    sem->ss_Owner = nullptr;
    sem->ss_QueueCount = -1;
}

void ObtainSemaphore(SignalSemaphore* sem) {
    if (!sem) return;
    Task* me = currentTask();
    Forbid();
    ++sem->ss_QueueCount;
    if (sem->ss_Owner == me) {
        ++sem->ss_NestCount;
    } else if (sem->ss_NestCount == 0 && queueEmpty(sem)) {
        sem->ss_Owner = me;
        sem->ss_NestCount = 1;
    } else {
        if (sharedHoldOf(me, sem))  // it waits for itself, as on the platform: say so
            std::fprintf(stderr, "exec: task \"%s\" waits for an exclusive hold of a semaphore it holds shared\n",
                         me->tc_Node.ln_Name ? me->tc_Node.ln_Name : "");
        waitInQueue(sem, me, false);
    }
    Permit();
}

void ObtainSemaphoreShared(SignalSemaphore* sem) {
    if (!sem) return;
    Task* me = currentTask();
    Forbid();
    ++sem->ss_QueueCount;
    if (sem->ss_Owner == me || sharedHoldOf(me, sem)) {
        // An exclusive owner just nests; a shared holder nests without queueing behind writers.
        ++sem->ss_NestCount;
        if (sem->ss_Owner != me) addSharedHold(me, sem);
    } else if (!sem->ss_Owner && queueEmpty(sem)) {
        ++sem->ss_NestCount;
        addSharedHold(me, sem);
    } else {
        waitInQueue(sem, me, true);
    }
    Permit();
}

ULONG AttemptSemaphore(SignalSemaphore* sem) {
    if (!sem) return FALSE;
    Task* me = currentTask();
    Forbid();
    bool got = false;
    if (sem->ss_Owner == me) {
        ++sem->ss_NestCount;
        got = true;
    } else if (sem->ss_NestCount == 0 && queueEmpty(sem)) {
        sem->ss_Owner = me;
        sem->ss_NestCount = 1;
        got = true;
    }
    if (got) ++sem->ss_QueueCount;
    Permit();
    return got ? TRUE : FALSE;
}

ULONG AttemptSemaphoreShared(SignalSemaphore* sem) {
    if (!sem) return FALSE;
    Task* me = currentTask();
    Forbid();
    bool got = false;
    if (sem->ss_Owner == me) {
        ++sem->ss_NestCount;
        got = true;
    } else if (sharedHoldOf(me, sem) || (!sem->ss_Owner && queueEmpty(sem))) {
        ++sem->ss_NestCount;
        addSharedHold(me, sem);
        got = true;
    }
    if (got) ++sem->ss_QueueCount;
    Permit();
    return got ? TRUE : FALSE;
}

void ReleaseSemaphore(SignalSemaphore* sem) {
    if (!sem) return;
    Task* me = currentTask();
    Forbid();
    releaseLocked(sem, me);
    Permit();
}

namespace {
void releaseLocked(SignalSemaphore* sem, Task* me) {
    bool held = false;
    if (sem->ss_Owner == me) {
        held = true;
    } else if (!sem->ss_Owner && sem->ss_NestCount > 0) {
        // A shared release; one obtained on another task is accepted as exec always has.
        dropSharedHold(me, sem);
        held = true;
    }
    if (held && sem->ss_NestCount > 0) {
        --sem->ss_QueueCount;
        if (--sem->ss_NestCount == 0) {
            sem->ss_Owner = nullptr;
            handOn(sem);
        }
    }
}
}  // namespace

void AddSemaphore(SignalSemaphore* sem) {
    if (!sem) return;
    InitSemaphore(sem);
    if (!execUp()) return;
    Forbid();
    if (SysBase) Enqueue(&SysBase->SemaphoreList, &sem->ss_Link);
    Permit();
}

void RemSemaphore(SignalSemaphore* sem) {
    if (!sem) return;
    Forbid();
    Remove(&sem->ss_Link);
    Permit();
}

SignalSemaphore* FindSemaphore(CONST_STRPTR name) {
    if (!SysBase || !name) return nullptr;
    Forbid();
    auto* sem = SysBase ? reinterpret_cast<SignalSemaphore*>(FindName(&SysBase->SemaphoreList, name)) : nullptr;
    Permit();
    return sem;
}

// Signals: a 32-bit mask per task. Signal wakes the task through its condition variable, which
// waits on the Forbid mutex, so Wait gives up Forbid exactly while it sleeps.
#include "exec_private.h"

using namespace exec_private;

BYTE AllocSignal(BYTE signalNum) {
    Task* me = currentTask();
    Forbid();
    BYTE got = -1;
    if (signalNum < 0) {
        for (int bit = 31; bit >= 0; --bit)
            if (!(me->tc_SigAlloc & (1u << bit))) {
                got = static_cast<BYTE>(bit);
                break;
            }
    } else if (signalNum < 32 && !(me->tc_SigAlloc & (1u << signalNum))) {
        got = signalNum;
    }
    if (got >= 0) {
        ULONG mask = 1u << got;
        me->tc_SigAlloc |= mask;
        me->tc_SigRecvd &= ~mask;
    }
    Permit();
    return got;
}

void FreeSignal(BYTE signalNum) {
    if (signalNum < 0 || signalNum > 31) return;
    Task* me = currentTask();
    Forbid();
    me->tc_SigAlloc &= ~(1u << signalNum);
    Permit();
}

ULONG SetSignal(ULONG newSignals, ULONG signalMask) {
    Task* me = currentTask();
    Forbid();
    ULONG old = me->tc_SigRecvd;
    me->tc_SigRecvd = (old & ~signalMask) | (newSignals & signalMask);
    Permit();
    return old;
}

ULONG SetExcept(ULONG newSignals, ULONG signalMask) {
    Task* me = currentTask();
    Forbid();
    ULONG old = me->tc_SigExcept;
    me->tc_SigExcept = (old & ~signalMask) | (newSignals & signalMask);
    Permit();
    return old;
}

void Signal(Task* task, ULONG signals) {
    if (!task) return;
    Forbid();
    task->tc_SigRecvd |= signals;
    if ((task->tc_SigWait & signals) && task->tc_Host) wakeTask(task->tc_Host);
    Permit();
}

namespace {

// Threads are scheduled by the host, so the lists' order means nothing here; moving a task
// stays O(1) however many tasks there are.
void moveTask(Task* task, List* to) {
    if (task->tc_State == TS_REMOVED) return;
    Remove(&task->tc_Node);
    AddTail(to, &task->tc_Node);
}

}  // namespace

ULONG Wait(ULONG signalSet) {
    Task* me = currentTask();
    if (!signalSet) return 0;  // nothing could ever wake it
    bool hadForbid = holdsForbid();
    if (!hadForbid) Forbid();
    HostTask* host = me->tc_Host;
    ULONG got = 0;
    while (!(got = me->tc_SigRecvd & signalSet)) {
        if (host->removeRequested && host->startedByExec) break;
        me->tc_SigWait = signalSet;
        bool listed = SysBase && me->tc_State != TS_REMOVED;
        if (listed) {
            moveTask(me, &SysBase->TaskWait);
            me->tc_State = TS_WAIT;
        }
        int nest = dropForbidForWait();
        sleepOnForbid(host);
        retakeForbidAfterWait(nest);
        if (listed && SysBase && me->tc_State == TS_WAIT) {
            me->tc_State = TS_RUN;
            moveTask(me, &SysBase->TaskReady);
        }
    }
    me->tc_SigWait = 0;
    me->tc_SigRecvd &= ~got;
    bool ending = !got;
    if (!hadForbid) Permit();
    if (ending) throw TaskEnded{};
    return got;
}

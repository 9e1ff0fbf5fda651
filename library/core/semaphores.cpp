// List locks and the library's semaphore function.
#include <cstring>

#include "exec/exec.h"
#include "libraries/zarn5/lists.h"

namespace {

// Shared locking arrived with exec 39; older versions take the exclusive way round.
bool old_exec() { return SysBase && SysBase->LibNode.lib_Version <= 38; }

LONG attempt(SignalSemaphore* sem, bool exclusive) {
    if (exclusive) return AttemptSemaphore(sem) ? TRUE : FALSE;
    if (AttemptSemaphoreShared(sem)) return TRUE;
    if (old_exec()) return AttemptSemaphore(sem) ? TRUE : FALSE;
    return FALSE;
}

void obtain_shared(SignalSemaphore* sem) {
    if (!old_exec()) {
        ObtainSemaphoreShared(sem);
        return;
    }
    // Never wait for a shared hold while an exclusive attempt could succeed.
    if (AttemptSemaphoreShared(sem)) return;
    if (AttemptSemaphore(sem)) return;
    ObtainSemaphoreShared(sem);
}

}  // namespace

// Makes the list empty and initialises its semaphore.
// ll: the list; name: a name for the semaphore, or NULL.
extern "C" void L_InitListLock(ListLock* ll, char* name) {
    if (!ll) return;
    NewList(&ll->list);
    InitSemaphore(&ll->lock);
    ll->lock.ss_Link.ln_Name = name;
}

// Tests the list for nodes.
// list: the list.
// Returns TRUE when it has no node; FALSE for NULL.
extern "C" BOOL L_IsListLockEmpty(ListLock* ll) {
    if (!ll) return FALSE;
    ObtainSemaphoreShared(&ll->lock);
    BOOL empty = IsListEmpty(&ll->list) ? TRUE : FALSE;
    ReleaseSemaphore(&ll->lock);
    return empty;
}

// Obtains sem in the mode the flags give: exclusive or shared, waiting or only trying.
// sem: the semaphore; exclusive: SEMF_EXCLUSIVE (else shared), with SEMF_ATTEMPT to only try;
// name: not used.
// Returns 1 when obtained by a blocking call; TRUE or FALSE in attempt mode; FALSE for a NULL sem.
extern "C" LONG L_GetSemaphore(SignalSemaphore* sem, LONG mode, char* /*name*/) {
    if (!sem) return FALSE;
    bool exclusive = (mode & SEMF_EXCLUSIVE) != 0;
    if (mode & SEMF_ATTEMPT) return attempt(sem, exclusive);
    if (exclusive)
        ObtainSemaphore(sem);
    else
        obtain_shared(sem);
    return 1;
}

// Releases one hold of the semaphore.
// sem: the semaphore.
extern "C" void L_FreeSemaphore(SignalSemaphore* sem) {
    if (sem) ReleaseSemaphore(sem);
}

// Does nothing.
// sem: not used.
extern "C" void L_ShowSemaphore(SignalSemaphore*) {}

// The requester back-fill hook that configuration and progress windows paint their background
// with. Users hold the lock shared for as long as they use the hook (a configuration window
// from opening to closing); setting or clearing the hook takes it exclusive, so clearing waits
// until every such window has closed. A task that still holds the hook must not clear it:
// exec's semaphores do not turn a shared hold into an exclusive one.
#include "core/libdata.h"
#include "libraries/zarn5/entries.h"

// Stores the hook and the screen variable it serves; the first hook set stays until it is cleared
// with NULL.
// hook: the hook, or NULL to clear it; screen: a variable naming the screen it serves, or NULL.
extern "C" void L_SetReqBackFill(Hook* hook, Screen** screen) {
    LibData* data = zarn_libdata();
    if (!data) return;
    ObtainSemaphore(&data->backfill_lock);
    // The first setter keeps the hook; decided under the lock, so two first setters cannot both win.
    if (!hook || !data->backfill) {
        data->backfill_screen = hook ? screen : nullptr;
        data->backfill = hook;
    }
    ReleaseSemaphore(&data->backfill_lock);
}

// Takes the back-fill lock shared and returns the hook when it serves screen.
// screen: the screen, or NULL for any.
// Returns the hook with the lock held, or NULL (and no lock).
extern "C" Hook* L_LockReqBackFill(Screen* screen) {
    LibData* data = zarn_libdata();
    if (!data) return nullptr;
    ObtainSemaphoreShared(&data->backfill_lock);
    Hook* hook = data->backfill;
    // The stored screen is read through the installer's variable, so it may have changed.
    if (hook && (!screen || !data->backfill_screen || *data->backfill_screen == screen)) return hook;
    ReleaseSemaphore(&data->backfill_lock);
    return nullptr;
}

// Pairs each successful LockReqBackFill().
extern "C" void L_UnlockReqBackFill() {
    LibData* data = zarn_libdata();
    if (data) ReleaseSemaphore(&data->backfill_lock);
}

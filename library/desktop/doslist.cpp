// The DOS-list snapshot as far as the launcher needs it: the lock discipline of a scan. The
// snapshot's entries and the disk-change notifications come with the device-list facility.
#include "desktop/doslist.h"

#include "dos/dos.h"
#include "dos/dosextens.h"

namespace {
constexpr ULONG kScanFlags = LDF_READ | LDF_DEVICES | LDF_VOLUMES;
}

BOOL doslist_get(LibData* data, int mode) {
    if (!data) return FALSE;
    if (mode == DOSLIST_RESCAN) {
        DosList* list = AttemptLockDosList(kScanFlags);
        if (!list || (IPTR)list == 1) return FALSE;
    } else {
        LockDosList(kScanFlags);
    }
    ObtainSemaphore(&data->dos_lock);
    ReleaseSemaphore(&data->dos_lock);
    UnLockDosList(kScanFlags);
    return TRUE;
}

void doslist_free(LibData* data) {
    if (!data) return;
    ObtainSemaphore(&data->dos_lock);
    NewMinList(&data->dos_list);
    ReleaseSemaphore(&data->dos_lock);
}

// The library's snapshot of the DOS list's devices and volumes, the disk-change notifications a
// refresh sends, and copies of the list for callers.
//
// Lock order: dos_lock, then the DOS list. While the DOS list is held the scan finds a volume's
// drive in the DOS list it already holds, never through the device cache, whose semaphore is
// taken before the DOS list by everyone else; the cache is used only after the DOS list is given
// back.
#include "desktop/doslist.h"

#include <strings.h>

#include <cstring>

#include "core/conversions.h"
#include "core/format.h"
#include "dos/dos.h"
#include "dos/dosextens.h"
#include "exec/exec.h"
#include "exec/semaphore_hold.h"
#include "libraries/zarn5/doslist.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/lists.h"
#include "libraries/zarn5/notify.h"

namespace {
constexpr ULONG kScanFlags = LDF_READ | LDF_DEVICES | LDF_VOLUMES;
constexpr int kModeWait = 1;
constexpr int kModeNotify = 2;
constexpr size_t kNameMax = 256;

// Drives that may be the same hardware under another DOS device (read by index together).
const char* const device_check[] = {"trackdisk.device", "diskspare.device", "floppy.device",
                                    "mfm.device",       "mfm.device",       "diskspare.device"};
const char* const device_check_name[] = {"DF", "DS", "FS", "PC", "MC", "PS"};
constexpr int kDeviceChecks = sizeof(device_check) / sizeof(device_check[0]);

DosListEntry* first(List* list) { return (DosListEntry*)list->lh_Head; }
DosListEntry* next(DosListEntry* e) { return (DosListEntry*)e->dle_Node.ln_Succ; }
bool at_end(DosListEntry* e) { return e->dle_Node.ln_Succ == nullptr; }

DosListEntry* new_entry(APTR memory, const char* name, UBYTE type, BYTE mark) {
    size_t len = strlen(name);
    auto* e = (DosListEntry*)L_AllocMemH(memory, (ULONG)(sizeof(DosListEntry) + len + 1));
    if (!e) return nullptr;
    memset(e, 0, sizeof(*e));
    auto* stored = (char*)(e + 1);
    memcpy(stored, name, len + 1);
    e->dle_Node.ln_Name = stored;
    e->dle_Node.ln_Type = type;
    e->dle_Node.ln_Pri = mark;
    return e;
}

DosListEntry* find_entry(List* list, UBYTE type, const char* name) {
    for (DosListEntry* e = first(list); !at_end(e); e = next(e))
        if (e->dle_Node.ln_Type == type && strcmp(e->dle_Node.ln_Name, name) == 0) return e;
    return nullptr;
}

DosListEntry* find_named(List* list, const char* name) {
    for (DosListEntry* e = first(list); !at_end(e); e = next(e))
        if (strcmp(e->dle_Node.ln_Name, name) == 0) return e;
    return nullptr;
}

DosListEntry* find_volume_in(List* list, const char* drive, const struct DateStamp* date) {
    for (DosListEntry* e = first(list); !at_end(e); e = next(e))
        if (e->dle_Node.ln_Type == DLE_VOLUME && strcmp(e->dle_DeviceName, drive) == 0 &&
            CompareDates(&e->dle_DosList.dol_misc.dol_volume.dol_VolumeDate, date) == 0)
            return e;
    return nullptr;
}

bool is_bad_entry(const DosListEntry* e) {
    return strncmp(e->dle_Node.ln_Name, DLE_BAD_PREFIX, sizeof(DLE_BAD_PREFIX) - 1) == 0;
}

// The drive (with colon) whose handler is `port`, in the DOS list the caller holds.
void drive_of_port(DosList* head, MsgPort* port, char* drive, size_t size) {
    *drive = '\0';
    for (DosList* d = head; (d = NextDosEntry(d, LDF_DEVICES));)
        if (d->dol_Task == port) {
            L_BtoCStr(d->dol_Name, drive, (LONG)size - 1);
            strcat(drive, ":");
            return;
        }
}

void scan_devices(DosList* head, List* list, APTR memory) {
    char name[kNameMax];
    for (DosList* d = head; (d = NextDosEntry(d, LDF_DEVICES));) {
        if (!d->dol_Name || !d->dol_Task || !d->dol_misc.dol_handler.dol_Startup) continue;
        L_BtoCStr(d->dol_Name, name, sizeof(name));
        DosListEntry* e = find_entry(list, DLE_DEVICE, name);
        if (e) {
            e->dle_Node.ln_Pri = DLE_MARK_SEEN;
        } else {
            if (!(e = new_entry(memory, name, (UBYTE)d->dol_Type, DLE_MARK_NEW))) continue;
            L_GetDeviceUnit(d->dol_misc.dol_handler.dol_Startup, e->dle_DeviceName, &e->dle_DeviceUnit);
            AddHead(list, &e->dle_Node);
        }
        e->dle_DosList = *d;
    }
}

void scan_volumes(DosList* head, List* list, APTR memory) {
    char name[kNameMax];
    char drive[40];
    for (DosList* v = head; (v = NextDosEntry(v, LDF_VOLUMES));) {
        if (!v->dol_Name || !v->dol_Task) continue;
        drive_of_port(head, v->dol_Task, drive, sizeof(drive));
        L_BtoCStr(v->dol_Name, name, sizeof(name));
        DosListEntry* e = *drive ? find_volume_in(list, drive, &v->dol_misc.dol_volume.dol_VolumeDate)
                                 : find_entry(list, DLE_VOLUME, name);
        if (e) {
            e->dle_Node.ln_Pri = DLE_MARK_SEEN;
        } else {
            if (!(e = new_entry(memory, name, (UBYTE)v->dol_Type, DLE_MARK_NEW))) continue;
            strcpy(e->dle_DeviceName, drive);
            AddHead(list, &e->dle_Node);
        }
        e->dle_DosList = *v;
    }
}

bool drive_has_volume(List* list, MsgPort* port) {
    for (DosListEntry* e = first(list); !at_end(e); e = next(e))
        if (e->dle_Node.ln_Type == DLE_VOLUME && e->dle_DosList.dol_Task == port) return true;
    return false;
}

// Asks a drive without a volume what it holds; an unreadable disk gets (or keeps) its entry.
void check_bad_disk(List* list, APTR memory, const char* device) {
    char badname[kNameMax + 8];
    char dosname[kNameMax + 2];
    strcpy(badname, DLE_BAD_PREFIX);
    strcat(badname, device);
    DosListEntry* bad = find_named(list, badname);
    if (bad) bad->dle_Node.ln_Pri = DLE_MARK_GONE;
    strcpy(dosname, device);
    strcat(dosname, ":");
    DevProc* proc = GetDeviceProc(dosname, nullptr);
    if (!proc) return;
    InfoData info{};
    if (DoPkt1(proc->dvp_Port, ACTION_DISK_INFO, (SIPTR)MKBADDR(&info))) {
        if ((ULONG)info.id_DiskType == DISKTYPE_BAD) {
            if (bad) bad->dle_Node.ln_Pri = DLE_MARK_SEEN;
            else if ((bad = new_entry(memory, badname, DLE_VOLUME, DLE_MARK_NEW))) AddTail(list, &bad->dle_Node);
        } else if ((ULONG)info.id_DiskType == DISKTYPE_BUSY && bad) {
            bad->dle_Node.ln_Pri = DLE_MARK_SEEN;
        }
    }
    FreeDeviceProc(proc);
}

void check_bad_disks(List* list, APTR memory) {
    for (DosListEntry* e = first(list); !at_end(e); e = next(e))
        if (e->dle_Node.ln_Type == DLE_DEVICE && e->dle_Node.ln_Pri != DLE_MARK_GONE &&
            !drive_has_volume(list, e->dle_DosList.dol_Task))
            check_bad_disk(list, memory, e->dle_Node.ln_Name);
}

// FALSE when a twin drive of `drive` (the same unit of a device that drives the same hardware)
// can read its disk, so that an unreadable disk there need not be reported.
BOOL doslist_check_double(List* list, const char* drive) {
    DosListEntry* me = find_entry(list, DLE_DEVICE, drive);
    if (!me || !*me->dle_DeviceName) return TRUE;
    int index = 0;
    while (index < kDeviceChecks && strcasecmp(device_check[index], me->dle_DeviceName) != 0) ++index;
    if (index == kDeviceChecks) return TRUE;
    char name[40];
    for (DosListEntry* e = first(list); !at_end(e); e = next(e)) {
        if (e->dle_Node.ln_Type != DLE_DEVICE || !*e->dle_DeviceName || e->dle_DeviceUnit != me->dle_DeviceUnit)
            continue;
        for (int i = 0; i < kDeviceChecks; ++i) {
            if (i == index || strcasecmp(device_check[i], e->dle_DeviceName) != 0) continue;
            lsprintf(name, "%s%ld:", (IPTR)device_check_name[i], (IPTR)(LONG)me->dle_DeviceUnit);
            if (BPTR lock = Lock(name, SHARED_LOCK)) {
                UnLock(lock);
                return FALSE;
            }
        }
    }
    return TRUE;
}

// One change per drive survives: the one met last.
void record_change(Att_List* changes, const char* name, LONG code) {
    if (!changes) return;
    if (Node* old = FindName(&changes->list, name)) L_Att_RemNode((Att_Node*)old);
    L_Att_NewNode(changes, (char*)name, (IPTR)code, 0);
}

void note_bad_disk(List* list, Att_List* changes, DosListEntry* e) {
    const char* drive = e->dle_Node.ln_Name + sizeof(DLE_BAD_PREFIX) - 1;
    char name[kNameMax + 2];
    strcpy(name, drive);
    strcat(name, ":");
    if (e->dle_Node.ln_Pri == DLE_MARK_GONE) record_change(changes, name, DISKCHANGE_BAD_GONE);
    else if (doslist_check_double(list, drive)) record_change(changes, name, DISKCHANGE_BAD_APPEARED);
}

void note_volume(Att_List* changes, DosListEntry* e) {
    char name[kNameMax + 2];
    if (!L_DeviceFromHandler(e->dle_DosList.dol_Task, name)) {
        if (!*e->dle_Node.ln_Name) return;
        strcpy(name, e->dle_Node.ln_Name);
        strcat(name, ":");
    }
    record_change(changes, name, e->dle_Node.ln_Pri == DLE_MARK_NEW ? DISKCHANGE_APPEARED : DISKCHANGE_GONE);
}

// Collects the changes (with a list to put them in) and drops the entries the scan did not see.
void sweep(List* list, Att_List* changes) {
    for (DosListEntry* e = first(list); !at_end(e);) {
        DosListEntry* following = next(e);
        BYTE mark = e->dle_Node.ln_Pri;
        if (changes && e->dle_Node.ln_Type == DLE_VOLUME && mark != DLE_MARK_SEEN) {
            if (is_bad_entry(e)) note_bad_disk(list, changes, e);
            else note_volume(changes, e);
        }
        if (mark == DLE_MARK_GONE) {
            Remove(&e->dle_Node);
            L_FreeMemH(e);
        }
        e = following;
    }
}

void broadcast(Att_List* changes) {
    for (Node* n = changes->list.lh_Head; n->ln_Succ; n = n->ln_Succ)
        L_SendNotifyMsg(NTFY_DISKCHANGE, 0, (ULONG)((Att_Node*)n)->data, FALSE, n->ln_Name, nullptr);
}

BOOL doslist_get(LibData* data, List* list, APTR memory, int mode) {
    SemaphoreHold hold(&data->dos_lock);
    DosList* head = mode & kModeWait ? LockDosList(kScanFlags) : AttemptLockDosList(kScanFlags);
    if (!head || (IPTR)head == 1) return FALSE;
    for (DosListEntry* e = first(list); !at_end(e); e = next(e)) e->dle_Node.ln_Pri = DLE_MARK_GONE;
    scan_devices(head, list, memory);
    scan_volumes(head, list, memory);
    UnLockDosList(kScanFlags);
    check_bad_disks(list, memory);
    Att_List* changes = mode & kModeNotify ? L_Att_NewList(ATTLIST_POOLED) : nullptr;
    sweep(list, changes);
    if (changes) {
        broadcast(changes);
        L_Att_RemList(changes, 0);
    }
    return TRUE;
}

void doslist_free(List* list) {
    while (Node* n = RemHead(list)) L_FreeMemH(n);
}

void copy_snapshot(LibData* data, List* list, APTR memory) {
    ObtainSemaphore(&data->dos_lock);
    List* snapshot = (List*)&data->dos_list;
    for (DosListEntry* e = first(snapshot); !at_end(e); e = next(e)) {
        DosListEntry* copy = new_entry(memory, e->dle_Node.ln_Name, e->dle_Node.ln_Type, e->dle_Node.ln_Pri);
        if (!copy) continue;
        copy->dle_DosList = e->dle_DosList;
        memcpy(copy->dle_DeviceName, e->dle_DeviceName, sizeof(copy->dle_DeviceName));
        copy->dle_DeviceUnit = e->dle_DeviceUnit;
        AddTail(list, &copy->dle_Node);
    }
    ReleaseSemaphore(&data->dos_lock);
}
}  // namespace

BOOL doslist_get(LibData* data, int mode) {
    if (!data) return FALSE;
    return doslist_get(data, (List*)&data->dos_list, data->dos_list_memory, mode);
}

void doslist_free(LibData* data) {
    if (!data) return;
    ObtainSemaphore(&data->dos_lock);
    doslist_free((List*)&data->dos_list);
    ReleaseSemaphore(&data->dos_lock);
}

// Fills list with the devices and volumes of the DOS list, allocated from memory; when the DOS
// list is locked by somebody else, copies the library's snapshot instead.
// list: the list to fill; memory: the memory handle.
void L_GetDosListCopy(List* list, APTR memory) {
    if (!list) return;
    NewList(list);
    LibData* data = zarn_libdata();
    if (!data) return;
    if (!doslist_get(data, list, memory, 0)) copy_snapshot(data, list, memory);
}

// Frees every entry and leaves the list empty.
// list: the list.
void L_FreeDosListCopy(List* list) {
    if (list) doslist_free(list);
}

// Devices behind handlers: a cache from a handler's port to its DOS device entry, the device form
// of a lock's name, the disk test and the exec device and unit behind a DOS device.
//
// Lock order: the cache's semaphore, then the DOS list. The DOS-list snapshot takes its own lock
// before both and never calls in here while it holds the DOS list.
#include <cstring>

#include "core/conversions.h"
#include "core/libdata.h"
#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/filehandler.h"
#include "exec/exec.h"
#include "libraries/zarn5/doslist.h"
#include "libraries/zarn5/entries.h"

namespace devcache {

// One cached DOS device, from the general memory handle.
struct DeviceNode {
    Node node;             // ln_Name points at dol_Name
    ULONG flags;
    DosList* dos_ptr;
    MsgPort* dol_Port;
    char dol_Name[34];     // with colon
};

constexpr ULONG DNF_SEEN = 1;
constexpr LONG kNameChars = 30;  // what a caller's name buffer gets, at most

DeviceNode* find_port(List* list, MsgPort* port) {
    for (Node* n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (((DeviceNode*)n)->dol_Port == port) return (DeviceNode*)n;
    return nullptr;
}

DeviceNode* find_exact(List* list, const char* name) {
    for (Node* n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (strcmp(((DeviceNode*)n)->dol_Name, name) == 0) return (DeviceNode*)n;
    return nullptr;
}

DeviceNode* cache_entry(LibData* data, DosList* dl) {
    char name[34];
    L_BtoCStr(dl->dol_Name, name, 32);
    strcat(name, ":");
    List* list = &data->device_list.list;
    DeviceNode* node = find_exact(list, name);
    if (!node) {
        node = (DeviceNode*)L_AllocMemH(data->memory, sizeof(DeviceNode));
        if (!node) return nullptr;
        memset(node, 0, sizeof(*node));
        strcpy(node->dol_Name, name);
        node->node.ln_Name = node->dol_Name;
        AddTail(list, &node->node);
    }
    node->dos_ptr = dl;
    node->dol_Port = dl->dol_Task;
    node->flags |= DNF_SEEN;
    return node;
}

// Reads the DOS list's devices into the cache and drops those that have left it.
DeviceNode* rebuild(LibData* data, MsgPort* port) {
    List* list = &data->device_list.list;
    for (Node* n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) ((DeviceNode*)n)->flags &= ~DNF_SEEN;
    DeviceNode* found = nullptr;
    DosList* dl = LockDosList(LDF_DEVICES | LDF_READ);
    while ((dl = NextDosEntry(dl, LDF_DEVICES))) {
        if (!dl->dol_Task) continue;
        DeviceNode* node = cache_entry(data, dl);
        if (node && node->dol_Port == port) found = node;
    }
    UnLockDosList(LDF_DEVICES | LDF_READ);
    for (Node* n = list->lh_Head; n->ln_Succ;) {
        Node* next = n->ln_Succ;
        if (!(((DeviceNode*)n)->flags & DNF_SEEN)) {
            Remove(n);
            L_FreeMemH(n);
        }
        n = next;
    }
    return found;
}

}  // namespace devcache

// Finds the DOS device entry whose handler is port and copies its name with a colon.
// port: the handler's port; name: a buffer of at least 31 bytes for the name, or NULL (it gets an
// empty string when none is found).
// Returns the device's DOS list entry, or NULL.
DosList* L_DeviceFromHandler(MsgPort* port, char* name) {
    if (name) *name = '\0';
    LibData* data = zarn_libdata();
    if (!port || !data) return nullptr;
    ObtainSemaphore(&data->device_list.lock);
    devcache::DeviceNode* node = devcache::find_port(&data->device_list.list, port);
    if (!node) node = devcache::rebuild(data, port);
    DosList* result = nullptr;
    if (node) {
        if (name) stccpy(name, node->dol_Name, devcache::kNameChars + 1);
        result = node->dos_ptr;
    }
    ReleaseSemaphore(&data->device_list.lock);
    return result;
}

// As DeviceFromHandler() for the lock's handler.
// lock: the lock (0 gives NULL); name: a buffer of at least 31 bytes for the name, or NULL.
// Returns the device's DOS list entry, or NULL.
DosList* L_DeviceFromLock(BPTR lock, char* name) {
    if (name) *name = '\0';
    if (!lock) return nullptr;
    return L_DeviceFromHandler(((FileLock*)BADDR(lock))->fl_Task, name);
}

namespace {
constexpr LONG kPathMax = 1024;

// The path into the caller's buffer as NameFromLock gives it: only when it fits whole.
BOOL volume_form(const char* path, char* buffer, LONG len) {
    if ((LONG)strlen(path) >= len) return FALSE;
    strcpy(buffer, path);
    return TRUE;
}
}  // namespace

// Builds the lock's path with the device's name in place of the volume's when the device is known.
// lock: the lock; buffer: the buffer; len: its size.
// Returns TRUE when the buffer holds the full path.
//
// The name is read into a block of its own first, so that a device form shorter than the volume
// form is not lost to a buffer the volume form would not fit; the device form is cut to len - 1.
BOOL L_DevNameFromLockZarn(BPTR lock, char* buffer, LONG len) {
    if (buffer && len > 0) *buffer = '\0';
    if (!lock || !buffer || len < 1) return FALSE;
    char* path = (char*)AllocVec(kPathMax, MEMF_CLEAR);
    if (!path) return NameFromLock(lock, buffer, len) ? TRUE : FALSE;
    BOOL ok = NameFromLock(lock, path, kPathMax) ? TRUE : FALSE;
    if (ok) {
        char device[devcache::kNameChars + 2];
        const char* colon = strchr(path, ':');
        if (L_DeviceFromLock(lock, device) && colon) {
            LONG at = stccpy(buffer, device, len) - 1;  // stccpy counts the NUL
            stccpy(buffer + at, colon + 1, len - at);
        } else {
            ok = volume_form(path, buffer, len);
        }
    }
    FreeVec(path);
    return ok;
}

// Asks the handler for its disk information.
// port: the handler's port.
// Returns TRUE when it answers with a non-zero disk type.
BOOL L_IsDiskDevice(MsgPort* port) {
    if (!port) return FALSE;
    InfoData* info = (InfoData*)AllocVec(sizeof(InfoData), MEMF_CLEAR);
    if (!info) return FALSE;
    BOOL disk = DoPkt1(port, ACTION_DISK_INFO, (SIPTR)MKBADDR(info)) && info->id_DiskType != 0;
    FreeVec(info);
    return disk;
}

// Reads the device name and unit from a DOS device's start-up message.
// dol_Startup: the DOS list entry's start-up field; device: a buffer of 40 bytes for the exec
// device name; unit: receives the unit.
// Returns TRUE when the field is a valid start-up message and both were stored.
//
// The name is read within the BCPL length and cut to 39 characters; the platform's own strings
// carry a NUL after the text, which ends it as well.
BOOL L_GetDeviceUnit(BPTR dol_Startup, char* device, short* unit) {
    if (device) *device = '\0';
    if (unit) *unit = 0;
    auto* fssm = (FileSysStartupMsg*)BADDR(dol_Startup);
    if (!fssm || !TypeOfMem(fssm)) return FALSE;
    auto* bname = (const UBYTE*)BADDR(fssm->fssm_Device);
    if (!bname || !TypeOfMem(bname) || bname[0] == 0) return FALSE;
    if (fssm->fssm_Unit & 0xFF000000u) return FALSE;
    auto* env = (const DosEnvec*)BADDR(fssm->fssm_Environ);
    if (!env || !TypeOfMem(env) || env->de_TableSize >= 256) return FALSE;
    if (device) {
        const UBYTE* p = bname + 1;
        const UBYTE* end = p + bname[0];
        while (p < end && *p >= 1 && *p <= 31) ++p;
        size_t n = 0;
        while (p < end && *p && n < 39) device[n++] = (char)*p++;
        device[n] = '\0';
    }
    if (unit) *unit = (short)(fssm->fssm_Unit & 0xFFFF);
    return TRUE;
}

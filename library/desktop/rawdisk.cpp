// Raw access to the disk behind a DOS device: the device's start-up message names the exec
// device and unit, its environment gives the geometry and so the root block.
#include <cstring>

#include "core/conversions.h"
#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/filehandler.h"
#include "exec/exec.h"
#include "libraries/zarn5/doslist.h"
#include "libraries/zarn5/entries.h"

namespace {
constexpr LONG kNameChars = 30;

// The root block of the file system: in the middle of the partition.
ULONG root_block(const DosEnvec* de) {
    ULONG blocks = de->de_BlocksPerTrack * de->de_Surfaces * (de->de_HighCyl - de->de_LowCyl + 1);
    return (de->de_Reserved + blocks - 1) / 2;
}

// Finds the device and takes what the handle needs from its entry while the DOS list is held.
// A start-up field that is not a disk's start-up message (a plain handler's number, for one) is
// refused here rather than followed.
bool read_device_entry(DiskHandle* handle, MsgPort*& handler) {
    handler = nullptr;
    DosList* list = LockDosList(LDF_DEVICES | LDF_READ);
    DosList* dl = FindDosEntry(list, handle->dh_name, LDF_DEVICES);
    char device[40];
    short unit;
    if (dl && L_GetDeviceUnit(dl->dol_misc.dol_handler.dol_Startup, device, &unit)) {
        handle->dh_startup = (FileSysStartupMsg*)BADDR(dl->dol_misc.dol_handler.dol_Startup);
        handle->dh_geo = (DosEnvec*)BADDR(handle->dh_startup->fssm_Environ);
        L_BtoCStr(handle->dh_startup->fssm_Device, handle->dh_device, sizeof(handle->dh_device));
        handler = dl->dol_Task;
    }
    UnLockDosList(LDF_DEVICES | LDF_READ);
    return handle->dh_startup != nullptr;
}
}  // namespace

// Finds the exec device and unit behind a DOS device and opens it, with its geometry.
// disk: the DOS device name (a colon and what follows are ignored); port: the reply port, or NULL
// for one of the handle's own.
// Returns a DiskHandle (its dh_io request, block size and geometry), or NULL.
//
// The disk-information packet goes to the handler after the DOS list is given back: a handler
// may need the DOS list to answer.
DiskHandle* L_OpenDisk(char* disk, MsgPort* port) {
    if (!disk) return nullptr;
    auto* handle = (DiskHandle*)AllocVec(sizeof(DiskHandle), MEMF_CLEAR);
    if (!handle) return nullptr;
    stccpy(handle->dh_name, disk, kNameChars + 1);
    if (char* colon = strchr(handle->dh_name, ':')) *colon = '\0';
    MsgPort* handler = nullptr;
    if (!read_device_entry(handle, handler)) {
        FreeVec(handle);
        return nullptr;
    }
    strcat(handle->dh_name, ":");
    DosEnvec* de = handle->dh_geo;
    handle->dh_root = root_block(de);
    handle->dh_blocksize = de->de_SizeBlock * 4;
    if (handler)
        handle->dh_result = (ULONG)DoPkt1(handler, ACTION_DISK_INFO, (SIPTR)MKBADDR(&handle->dh_info));
    if (!port) {
        port = handle->dh_port = CreateMsgPort();
        if (!port) {
            FreeVec(handle);
            return nullptr;
        }
    }
    handle->dh_io = (IOExtTD*)CreateIORequest(port, sizeof(IOExtTD));
    if (!handle->dh_io) {
        if (handle->dh_port) DeleteMsgPort(handle->dh_port);
        FreeVec(handle);
        return nullptr;
    }
    FileSysStartupMsg* fssm = handle->dh_startup;
    if (OpenDevice(handle->dh_device, fssm->fssm_Unit, (IORequest*)handle->dh_io, fssm->fssm_Flags) != 0) {
        // Whatever the device left there, this request was never opened.
        handle->dh_io->iotd_Req.io_Device = nullptr;
        L_CloseDisk(handle);
        return nullptr;
    }
    return handle;
}

// Closes the device and frees the handle.
// handle: the handle (NULL is ignored).
void L_CloseDisk(DiskHandle* handle) {
    if (!handle) return;
    if (handle->dh_io) {
        if (handle->dh_io->iotd_Req.io_Device) CloseDevice((IORequest*)handle->dh_io);
        DeleteIORequest((IORequest*)handle->dh_io);
        if (handle->dh_port) DeleteMsgPort(handle->dh_port);
    }
    FreeVec(handle);
}

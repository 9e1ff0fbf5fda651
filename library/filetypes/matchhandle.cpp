// Making and freeing match handles: the object is locked and examined once; a file is opened
// through a small buffered file and its first bytes tell an IFF FORM or a loadable program.
#include "filetypes/matchhandle.h"

#include <strings.h>

#include <cstring>

#include "core/libdata.h"
#include "datatypes/datatypes.h"
#include "dos/dosextens.h"
#include "exec/bigendian.h"
#include "exec/exec.h"
#include "libraries/zarn5/bufferedfiles.h"
#include "libraries/zarn5/entries.h"

namespace {

constexpr ULONG kHunkHeader = 0x3F3;


bool begins_with_ram(const char* name) { return strncasecmp(name, "ram:", 4) == 0; }

ULONG disk_type_of(MatchHandle* handle) {
    ULONG type = (ULONG)handle->info.id_DiskType;
    if (type == DISKTYPE_KICK || type == DISKTYPE_NDOS || type == DISKTYPE_BAD) return type;
    if (begins_with_ram(handle->name)) return DISKTYPE_RAM;
    auto* volume = (DosList*)BADDR(handle->info.id_VolumeNode);
    ULONG recorded = volume ? (ULONG)volume->dol_misc.dol_volume.dol_DiskType : 0;
    return recorded ? recorded : type;
}

void examine_disk(MatchHandle* handle) {
    handle->flags |= MHF_DISK;
    if (!Info(handle->lock, &handle->info)) memset(&handle->info, 0, sizeof(handle->info));
    handle->disk_type = disk_type_of(handle);
}

bool open_file(MatchHandle* handle) {
    if (handle->fib.fib_Protection & FIBF_READ) return false;
    handle->file = L_OpenBuf(handle->name, MODE_OLDFILE, BUFFILE_SIZE_RECOGNITION);
    if (!handle->file) return false;
    UBYTE head[12];
    LONG got = L_ReadBuf(handle->file, (char*)head, sizeof(head));
    L_SeekBuf(handle->file, 0, OFFSET_BEGINNING);
    if (got == 12 && memcmp(head, "FORM", 4) == 0) handle->iff_form = get_be32(head + 8);
    if (got >= 4 && get_be32(head) == kHunkHeader) handle->flags |= MHF_EXECUTABLE;
    return true;
}

}  // namespace

// Locks and examines the object (a name ending in ':' also examines its disk) and opens a file for
// reading, so that file types can be matched against it.
// name: the object.
// Returns the handle, or NULL (no name, no memory, not found, no read permission).
MatchHandle* L_GetMatchHandle(char* name) {
    if (!name || !*name) return nullptr;
    auto* handle = (MatchHandle*)AllocVec(sizeof(MatchHandle), MEMF_CLEAR);
    if (!handle) return nullptr;
    handle->name = name;
    handle->lock = Lock(name, SHARED_LOCK);
    // Without examine data a file would pass for a directory (entry type 0).
    if (!handle->lock || !Examine(handle->lock, &handle->fib)) {
        L_FreeMatchHandle(handle);
        return nullptr;
    }
    if (name[strlen(name) - 1] == ':') examine_disk(handle);
    // A path too long for the key leaves the key empty: such objects are never cached.
    if (!NameFromLock(handle->lock, handle->fullname, sizeof(handle->fullname))) handle->fullname[0] = 0;
    if (handle->fib.fib_DirEntryType >= 0) return handle;
    if (!open_file(handle)) {
        L_FreeMatchHandle(handle);
        return nullptr;
    }
    return handle;
}

// Closes the file, unlocks the object and frees the handle.
// handle: the handle (NULL is ignored).
void L_FreeMatchHandle(MatchHandle* handle) {
    if (!handle) return;
    if (handle->file) L_CloseBuf(handle->file);
    if (handle->lock) UnLock(handle->lock);
    if (handle->datatype) ReleaseDataType(handle->datatype);
    FreeVec(handle);
}

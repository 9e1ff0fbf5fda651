// The DOS list, handler ports and packets. Each device of the mount table has a handler port;
// a packet sent to one is answered at once on the caller's task, as a handler would answer it.
// A packet for any other port travels as a StandardPacket and is waited for.
#include <strings.h>
#include <sys/statvfs.h>

#include <cstring>

#include "dosprivate.h"

using namespace hostdos;

namespace {
// Keeps callers' view of the DOS list, finds the handler port behind a name and carries packets to
// it. Walks start at a pseudo head returned by the lock calls and follow dol_Next, with this
// filter choosing entries by type. The list semaphore protects a walk across several calls, while
// dos_mutex is taken inside each call for the chain and the mount table. dos_GetDeviceProc goes
// from assign to volume to device to reach a port, and dos_DoPkt either runs handle_packet
// directly or exchanges messages with that port.
bool wanted(const DosList* dl, ULONG flags) {
    switch (dl->dol_Type) {
    case DLT_DEVICE: return flags & LDF_DEVICES;
    case DLT_VOLUME: return flags & LDF_VOLUMES;
    default: return flags & LDF_ASSIGNS;
    }
}

DosList* list_head() {
    // A pseudo entry whose dol_Next is the first real one, so NextDosEntry(LockDosList()) works.
    static DosList head;
    // Set anew at each lock because the first entry may have changed. The head is shared by all
    // callers, and both lock functions write it under dos_mutex.
    head.dol_Next = MKBADDR(dos_list_first());
    return &head;
}

// Block counts are 32-bit LONGs, so in 512-byte blocks anything from 1 TiB up is reported as the
// largest LONG.
LONG clamp(unsigned long long v) { return v > 0x7FFFFFFFull ? 0x7FFFFFFF : (LONG)v; }

// What a handler answers; res2 is its error.
SIPTR handle_packet(Mount* device, LONG action, SIPTR a1, SIPTR a2, SIPTR a3, SIPTR& res2) {
    // dos_DoPkt stores res2 as the caller's IoErr even when it is 0.
    res2 = 0;
    switch (action) {
    case ACTION_DISK_INFO:
        return do_disk_info(device, (InfoData*)BADDR(a1)) ? DOSTRUE : DOSFALSE;
    // The InfoData is the second argument here, the first being a lock. The lock is not consulted:
    // the answer describes the device that owns the port.
    case ACTION_INFO:
        return do_disk_info(device, (InfoData*)BADDR(a2)) ? DOSTRUE : DOSFALSE;
    case ACTION_IS_FILESYSTEM:
    case ACTION_FLUSH:
        return DOSTRUE;
    case ACTION_CURRENT_VOLUME:
        return device->volume ? (SIPTR)MKBADDR(device->volume->node) : 0;
    case ACTION_INHIBIT:
        // Any nonzero argument inhibits the drive and 0 releases it; do_disk_info reports ID_BUSY
        // in between.
        device->busy = a1 != 0;
        return DOSTRUE;
    case ACTION_FREE_LOCK:
        free_lock(lock_of((BPTR)a1));
        return DOSTRUE;
    case ACTION_LOCATE_OBJECT: {
        Place base;
        // The name is taken relative to the lock or, without one, to the root of the disk in the
        // drive.
        HostLock* l = lock_of((BPTR)a1);
        if (l) base = l->place;
        else if (device->volume) base.volume = device->volume;
        Resolved r;
        std::string name = bstr_text((BSTR)a2);
        if (LONG err = resolve_place_from(base, name.c_str(), r, true)) return res2 = err, 0;
        LONG e = 0;
        // Any mode other than EXCLUSIVE_LOCK gives a shared lock.
        BPTR lock = make_lock(r.place, a3 == EXCLUSIVE_LOCK ? EXCLUSIVE_LOCK : SHARED_LOCK, e);
        res2 = e;
        return (SIPTR)lock;
    }
    default:
        res2 = ERROR_ACTION_NOT_KNOWN;
        return DOSFALSE;
    }
}
}  // namespace

// The answers of the platform's file systems: an inhibited drive is busy whatever it holds; a
// drive's disk is missing, unreadable, of another kind, or a DOS disk in some state.
LONG hostdos::do_disk_info(Mount* device, InfoData* info) {
    if (!info) return fail(ERROR_REQUIRED_ARG_MISSING, DOSFALSE);
    // Clearing first means the early returns below leave the block counts and the volume node at
    // 0.
    memset(info, 0, sizeof(*info));
    info->id_DiskState = ID_VALIDATED;
    info->id_BytesPerBlock = 512;
    if (!device) {
        info->id_DiskType = (LONG)ID_NO_DISK_PRESENT;
        return DOSTRUE;
    }
    if (device->busy) {
        info->id_DiskType = (LONG)ID_BUSY;
        return DOSTRUE;
    }
    // Tested before the missing volume, so an unreadable or foreign disk is not reported as an
    // empty drive.
    if (device->unusable()) {
        info->id_DiskType = (LONG)(device->disk == HOST_DISK_UNREADABLE ? ID_UNREADABLE_DISK : ID_NOT_REALLY_DOS);
        return DOSTRUE;
    }
    if (!device->volume) {
        info->id_DiskType = (LONG)ID_NO_DISK_PRESENT;
        return DOSTRUE;
    }
    if (device->disk == HOST_DISK_WRITE_PROTECTED) info->id_DiskState = ID_WRITE_PROTECTED;
    if (device->disk == HOST_DISK_VALIDATING) info->id_DiskState = ID_VALIDATING;
    info->id_DiskType = (LONG)ID_DOS_DISK;
    info->id_VolumeNode = MKBADDR(device->volume->node);
    struct statvfs vfs;
    // If the host cannot tell the sizes, the call still succeeds with both counts 0.
    if (statvfs(device->volume->root.c_str(), &vfs) == 0) {
        // Converts the host's fragment size to 512-byte blocks: 1000 fragments of 4096 bytes are
        // 8000 blocks. With 250 available, 2000 are free and 6000 used. f_bavail leaves out space
        // reserved for the superuser, which therefore counts as used.
        unsigned long long total = (unsigned long long)vfs.f_blocks * vfs.f_frsize / 512;
        unsigned long long avail = (unsigned long long)vfs.f_bavail * vfs.f_frsize / 512;
        info->id_NumBlocks = clamp(total);
        info->id_NumBlocksUsed = clamp(total > avail ? total - avail : 0);
    }
    return DOSTRUE;
}

DosList* dos_LockDosList(ULONG flags) {
    // The semaphore comes before dos_mutex, so a task waiting here does not block the rest of dos.
    // It stays held after the return, until dos_UnLockDosList; the mutex does not.
    if (flags & LDF_WRITE) ObtainSemaphore(dos_list_semaphore());
    else ObtainSemaphoreShared(dos_list_semaphore());
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    return list_head();
}

void dos_UnLockDosList(ULONG) { ReleaseSemaphore(dos_list_semaphore()); }

DosList* dos_AttemptLockDosList(ULONG flags) {
    ULONG got = flags & LDF_WRITE ? AttemptSemaphore(dos_list_semaphore()) : AttemptSemaphoreShared(dos_list_semaphore());
    // Nothing was obtained, so the caller must not unlock.
    if (!got) return nullptr;
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    return list_head();
}

DosList* dos_NextDosEntry(DosList* dl, ULONG flags) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    if (!dl) return nullptr;
    // The search begins after dl, so passing the last result back in continues the walk.
    for (DosList* n = (DosList*)BADDR(dl->dol_Next); n; n = (DosList*)BADDR(n->dol_Next))
        if (wanted(n, flags)) return n;
    return nullptr;
}

DosList* dos_FindDosEntry(DosList* dl, CONST_STRPTR name, ULONG flags) {
    if (!dl || !name) return nullptr;
    std::string want = name;
    // One trailing colon is dropped, as list names have none: "SYS:" looks for "SYS".
    if (!want.empty() && want.back() == ':') want.pop_back();
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    for (DosList* n = (DosList*)BADDR(dl->dol_Next); n; n = (DosList*)BADDR(n->dol_Next))
        if (wanted(n, flags) && strcasecmp(bstr_text(n->dol_Name).c_str(), want.c_str()) == 0) return n;
    return nullptr;
}

DosList* dos_MakeDosEntry(CONST_STRPTR name, LONG type) {
    if (!name) return nullptr;
    size_t len = strlen(name);
    // The length of a BSTR is a single byte, so longer names are cut to 255 characters.
    if (len > 255) len = 255;
    // Entry and name share one block; the 2 extra bytes are the length byte and the NUL, which
    // MEMF_CLEAR provides. "DF0" is stored as 3, D, F, 0, NUL.
    auto* dl = (DosList*)AllocVec((ULONG)(sizeof(DosList) + len + 2), MEMF_PUBLIC | MEMF_CLEAR);
    if (!dl) return (DosList*)(IPTR)fail(ERROR_NO_FREE_STORE);
    auto* b = (UBYTE*)(dl + 1);
    b[0] = (UBYTE)len;
    memcpy(b + 1, name, len);
    dl->dol_Name = MKBADDR(b);
    dl->dol_Type = type;
    return dl;
}

void dos_FreeDosEntry(DosList* dl) {
    // Frees the name along with an entry from dos_MakeDosEntry. The entry must be off the list
    // first, since nothing here unlinks it.
    if (dl) FreeVec(dl);
}

LONG dos_AddDosEntry(DosList* dl) {
    if (!dl) return DOSFALSE;
    // Held over both the name check and the adding, so that no other task can add the same name in
    // between.
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    std::string name = bstr_text(dl->dol_Name);
    Mount* m = find_mount(name);
    // Two volumes may share a name; every other kind of entry is unique.
    if (m && !(dl->dol_Type == DLT_VOLUME && m->type == DLT_VOLUME)) return fail(ERROR_OBJECT_EXISTS, DOSFALSE);
    adopt_node(dl);
    return DOSTRUE;
}

LONG dos_RemDosEntry(DosList* dl) {
    if (!dl) return DOSFALSE;
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    // Takes the entry off the list without freeing it here; dos_FreeDosEntry is a separate step.
    forget_node(dl);
    return DOSTRUE;
}

LONG dos_IsFileSystem(CONST_STRPTR name) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    Resolved r;
    return resolve(name, r, true) == 0 ? DOSTRUE : DOSFALSE;
}

DevProc* dos_GetDeviceProc(CONST_STRPTR name, DevProc* previous) {
    if (previous) {
        // One directory per assign on this host: there is no next one.
        FreeVec(previous);
        return (DevProc*)(IPTR)fail(ERROR_NO_MORE_ENTRIES);
    }
    if (!name) return (DevProc*)(IPTR)fail(ERROR_REQUIRED_ARG_MISSING);
    auto* dp = (DevProc*)AllocVec(sizeof(DevProc), MEMF_PUBLIC | MEMF_CLEAR);
    if (!dp) return (DevProc*)(IPTR)fail(ERROR_NO_FREE_STORE);
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    const char* colon = strchr(name, ':');
    Mount* m = nullptr;
    // "Work:x" looks up "Work". A name without a colon, or starting with one, belongs to the
    // current directory's volume.
    if (colon && colon != name) {
        m = find_mount(std::string(name, colon - name));
        if (!m) {
            FreeVec(dp);
            return (DevProc*)(IPTR)fail(ERROR_DEVICE_NOT_MOUNTED);
        }
    } else {
        Place p = current_place();
        m = p.volume;
    }
    // Follows the chain towards a drive. For an assign, dvp_DevNode stays the assign's node while
    // the port comes from the drive holding its volume. dvp_Lock is the list entry's own lock, and
    // dos_FreeDeviceProc does not release it.
    if (m && m->type == DLT_DIRECTORY) {
        dp->dvp_Lock = m->node ? m->node->dol_Lock : 0;
        dp->dvp_Flags = DVPF_ASSIGN;
        dp->dvp_DevNode = m->node;
        m = m->target;
    }
    if (m && m->type == DLT_VOLUME) {
        if (!dp->dvp_DevNode) dp->dvp_DevNode = m->node;
        m = m->device;
    }
    // A volume that is in no drive ends here too, as it has no handler to talk to.
    if (!m || !m->port) {
        FreeVec(dp);
        return (DevProc*)(IPTR)fail(ERROR_DEVICE_NOT_MOUNTED);
    }
    dp->dvp_Port = m->port;
    if (!dp->dvp_DevNode) dp->dvp_DevNode = m->node;
    return dp;
}

void dos_FreeDeviceProc(DevProc* dp) {
    if (dp) FreeVec(dp);
}

MsgPort* dos_DeviceProc(CONST_STRPTR name) {
    DevProc* dp = dos_GetDeviceProc(name, nullptr);
    if (!dp) return nullptr;
    MsgPort* port = dp->dvp_Port;
    // Only the port is handed out, so the caller has nothing to free.
    FreeVec(dp);
    return port;
}

SIPTR dos_DoPkt(MsgPort* port, LONG action, SIPTR a1, SIPTR a2, SIPTR a3, SIPTR a4, SIPTR a5) {
    if (!port) return fail(ERROR_DEVICE_NOT_MOUNTED, DOSFALSE);
    {
        // The block ends before the wait below, so dos_mutex is not held while another task's
        // handler works.
        std::lock_guard<std::recursive_mutex> g(dos_mutex());
        if (Mount* device = mount_of_port(port)) {
            SIPTR res2 = 0;
            SIPTR res1 = handle_packet(device, action, a1, a2, a3, res2);
            set_error((LONG)res2);
            return res1;
        }
    }
    // Someone else's handler: send a packet and wait for it to come back.
    MsgPort* reply = CreateMsgPort();
    auto* sp = (StandardPacket*)AllocVec(sizeof(StandardPacket), MEMF_PUBLIC | MEMF_CLEAR);
    // Both allocations are checked together, and whichever succeeded is released.
    if (!reply || !sp) {
        if (sp) FreeVec(sp);
        if (reply) DeleteMsgPort(reply);
        return fail(ERROR_NO_FREE_STORE, DOSFALSE);
    }
    // Message and packet point at each other: a handler finds the packet through ln_Name and the
    // message to send back through dp_Link.
    sp->sp_Msg.mn_Node.ln_Name = (char*)&sp->sp_Pkt;
    sp->sp_Msg.mn_ReplyPort = reply;
    sp->sp_Msg.mn_Length = sizeof(StandardPacket);
    sp->sp_Pkt.dp_Link = &sp->sp_Msg;
    sp->sp_Pkt.dp_Port = reply;
    sp->sp_Pkt.dp_Type = action;
    sp->sp_Pkt.dp_Arg1 = a1;
    sp->sp_Pkt.dp_Arg2 = a2;
    sp->sp_Pkt.dp_Arg3 = a3;
    sp->sp_Pkt.dp_Arg4 = a4;
    sp->sp_Pkt.dp_Arg5 = a5;
    PutMsg(port, &sp->sp_Msg);
    WaitPort(reply);
    // WaitPort leaves the message on the port, so it has to be removed before the port is deleted.
    GetMsg(reply);
    // The results are read before the packet holding them is freed.
    SIPTR res1 = sp->sp_Pkt.dp_Res1;
    set_error((LONG)sp->sp_Pkt.dp_Res2);
    FreeVec(sp);
    DeleteMsgPort(reply);
    return res1;
}

// trackdisk.device: drives whose disks are host image files. Every request is done at once on
// the caller's task; reads and writes are bounded by the image's real size at the time of the
// request, so a shrunk or short image gives an error, never a read past its end.
#include "devices/trackdisk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/filehandler.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"

namespace {

// One unit of the device. A drive begins to exist with its first disk and still exists after an
// eject, then with fd at -1.
struct Drive {
    bool present = false;      // the drive exists
    int fd = -1;               // the disk's image, -1: no disk
    bool writeProtected = false;
    HostDiskShape shape;
    // Goes up when a disk is put in and when one is taken out, so a caller can compare two
    // TD_CHANGENUM answers to notice a swap.
    ULONG changes = 0;
    int opens = 0;
};

// A start-up message handed to a DOS device entry, with the blocks it points at.
struct GivenStartup {
    // Kept so that the entry can be looked up again at reset instead of holding a pointer into the
    // DOS list.
    std::string dosDevice;
    FileSysStartupMsg* fssm = nullptr;
    UBYTE* deviceName = nullptr;
    DosEnvec* environ = nullptr;
};

// Guards the drives and the start-up list. begin_io holds it for a whole command, so an eject or
// insert can't close the image in the middle of a transfer.
std::mutex g_mutex;
// A fixed array, because io_Unit of an open request points straight at its element.
Drive g_drives[HOST_BLOCKDEV_UNITS];
std::vector<GivenStartup> g_startups;

Drive* drive_of(IORequest* io) { return reinterpret_cast<Drive*>(io->io_Unit); }

// The caller holds g_mutex. Does nothing to an empty drive.
void close_disk(Drive& d) {
    if (d.fd >= 0) close(d.fd);
    d.fd = -1;
}

// Needs a drive that exists, not a disk: an ejected drive still opens, and its transfers then
// report TDERR_DiskChanged.
BYTE open_unit(Library*, IORequest* io, ULONG unit, ULONG) {
    std::lock_guard<std::mutex> g(g_mutex);
    if (unit >= HOST_BLOCKDEV_UNITS || !g_drives[unit].present) return TDERR_BadUnitNum;
    g_drives[unit].opens++;
    io->io_Unit = reinterpret_cast<Unit*>(&g_drives[unit]);
    return 0;
}

void close_unit(Library*, IORequest* io) {
    std::lock_guard<std::mutex> g(g_mutex);
    // A reset sets the count back to zero while requests may still be open, so the check keeps a
    // late close from taking it below zero.
    if (Drive* d = drive_of(io); d && d->opens > 0) d->opens--;
}

// The byte range of a transfer, checked against the sector size and the image's real size.
BYTE check_transfer(const Drive& d, const IOStdReq* req, off_t& size) {
    if (d.fd < 0) return TDERR_DiskChanged;
    // A transfer of zero bytes may come without a buffer.
    if (req->io_Length > 0 && !req->io_Data) return IOERR_BADADDRESS;
    ULONG sector = d.shape.sectorSize ? d.shape.sectorSize : 512;
    // Both ends must lie on sector borders: with 512-byte sectors, offset 1024 and length 700 are
    // refused because 700 % 512 is 188.
    if (req->io_Offset % sector || req->io_Length % sector) return IOERR_BADLENGTH;
    struct stat st;
    if (fstat(d.fd, &st) != 0) return TDERR_NotSpecified;
    size = st.st_size;
    // Widened before adding, so the sum isn't cut to a ULONG. In an image of 901120 bytes, offset
    // 900608 with length 512 ends exactly at the size and passes; one sector further fails.
    if ((off_t)req->io_Offset + (off_t)req->io_Length > size) return TDERR_SeekError;
    return 0;
}

BYTE do_transfer(Drive& d, IOStdReq* req, bool write) {
    off_t size = 0;
    if (BYTE err = check_transfer(d, req, size)) return err;
    // Tested after the range, so a bad range on a protected disk reports the range error.
    if (write && d.writeProtected) return TDERR_WriteProt;
    auto* bytes = static_cast<char*>(req->io_Data);
    ULONG done = 0;
    // pread and pwrite may move fewer bytes than asked, so the loop goes on from where they
    // stopped. They take the position as an argument, so requests share no file position.
    while (done < req->io_Length) {
        off_t at = (off_t)req->io_Offset + done;
        ssize_t n = write ? pwrite(d.fd, bytes + done, req->io_Length - done, at)
                          : pread(d.fd, bytes + done, req->io_Length - done, at);
        if (n <= 0) break;
        done += (ULONG)n;
    }
    // Set on failure too, telling the caller how much got through.
    req->io_Actual = done;
    return done == req->io_Length ? 0 : TDERR_NotSpecified;
}

BYTE do_geometry(const Drive& d, IOStdReq* req) {
    if (!req->io_Data || req->io_Length < sizeof(DriveGeometry)) return IOERR_BADLENGTH;
    DriveGeometry g{};
    g.dg_SectorSize = d.shape.sectorSize;
    g.dg_Heads = d.shape.heads;
    g.dg_TrackSectors = d.shape.trackSectors;
    g.dg_Cylinders = d.shape.cylinders;
    // With 2 heads and 11 sectors per track a cylinder has 22 sectors, and 80 cylinders make 1760
    // in total.
    g.dg_CylSectors = d.shape.heads * d.shape.trackSectors;
    g.dg_TotalSectors = g.dg_CylSectors * d.shape.cylinders;
    g.dg_BufMemType = MEMF_PUBLIC;
    g.dg_DeviceType = DG_DIRECT_ACCESS;
    g.dg_Flags = DGF_REMOVABLE;
    memcpy(req->io_Data, &g, sizeof(g));
    req->io_Actual = sizeof(g);
    return 0;
}

// Runs with g_mutex held. Queries answer through io_Actual, and the returned error goes into
// io_Error.
BYTE run_command(Drive& d, IOStdReq* req) {
    switch (req->io_Command) {
    case CMD_READ: return do_transfer(d, req, false);
    case CMD_WRITE:
    // Formatting stores the caller's data just as a write does.
    case TD_FORMAT: return do_transfer(d, req, true);
    // Accepted with nothing to do: writes go straight to the image, so no buffer here needs
    // flushing or clearing, and there is no motor or head to move.
    case CMD_UPDATE:
    case CMD_CLEAR:
    case CMD_RESET:
    case TD_MOTOR:
    case TD_SEEK: return 0;
    case TD_CHANGENUM: req->io_Actual = d.changes; return 0;
    // 0 means a disk is in, 1 means the drive is empty.
    case TD_CHANGESTATE: req->io_Actual = d.fd < 0 ? 1 : 0; return 0;
    case TD_PROTSTATUS:
        if (d.fd < 0) return TDERR_DiskChanged;
        req->io_Actual = d.writeProtected ? 1 : 0;
        return 0;
    case TD_GETDRIVETYPE: req->io_Actual = DRIVE3_5; return 0;
    case TD_GETNUMTRACKS: req->io_Actual = d.shape.cylinders * d.shape.heads; return 0;
    case TD_GETGEOMETRY: return do_geometry(d, req);
    default: return IOERR_NOCMD;
    }
}

// Clears io_Actual first, so commands without a result report 0. A request whose io_Unit is null
// gets IOERR_OPENFAIL.
void begin_io(Library*, IORequest* io) {
    auto* req = reinterpret_cast<IOStdReq*>(io);
    req->io_Actual = 0;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        Drive* d = drive_of(io);
        io->io_Error = d ? run_command(*d, req) : (BYTE)IOERR_OPENFAIL;
    }
    // The reply comes last and outside the lock: once replied, the request belongs to its sender
    // again, who may reuse it at once. A quick request gets no reply, as its result is already
    // there when this returns.
    if (!(io->io_Flags & IOF_QUICK)) ReplyMsg(&io->io_Message);
}

// There is never anything to abort, since begin_io finishes a request before it returns.
LONG abort_io(Library*, IORequest*) { return 0; }

}  // namespace

#define HOST_TABLE "blockdev/blockdev.def"
#define HOST_TABLE_IMPL(name) blockdev_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#define HOST_TABLE_FIRST_SLOT 6
#include "exec/host_table_gen.h"

namespace {
const HostLibraryDef g_def = {
    "trackdisk.device", 40, 1, (ULONG)sizeof(Device), true, host_table_functions, host_table_function_count,
    nullptr, nullptr, open_unit, close_unit, begin_io, abort_io,
};

// Also called when an allocation failed and some of the pointers are still null. The record is
// cleared so that it keeps no freed pointer.
void free_startup(GivenStartup& s) {
    FreeVec(s.environ);
    FreeVec(s.deviceName);
    FreeVec(s.fssm);
    s = GivenStartup{};
}

// Takes the message back from a DOS device entry that still carries it.
void withdraw_startup(const GivenStartup& s) {
    DosList* list = LockDosList(LDF_WRITE | LDF_DEVICES);
    // The entry is cleared only if it still carries this very message; a later
    // host_blockdev_set_startup for the same device may have put its own there.
    if (DosList* dl = FindDosEntry(list, s.dosDevice.c_str(), LDF_DEVICES);
        dl && dl->dol_misc.dol_handler.dol_Startup == MKBADDR(s.fssm))
        dl->dol_misc.dol_handler.dol_Startup = 0;
    UnLockDosList(LDF_WRITE | LDF_DEVICES);
}

}  // namespace

void host_blockdev_register() { host_define_library(&g_def); }

// Creates the drive if needed and replaces a disk already in it. The image is opened before
// anything changes, so a failed open leaves the old disk in place.
bool host_blockdev_insert(ULONG unit, CONST_STRPTR imagePath, const HostDiskShape& shape, bool writeProtected) {
    if (unit >= HOST_BLOCKDEV_UNITS || !imagePath || !shape.sectorSize) return false;
    int fd = open(imagePath, (writeProtected ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    std::lock_guard<std::mutex> g(g_mutex);
    Drive& d = g_drives[unit];
    close_disk(d);
    d.present = true;
    d.fd = fd;
    d.writeProtected = writeProtected;
    d.shape = shape;
    d.changes++;
    return true;
}

// False when the drive doesn't exist. An empty drive gives true without counting a change.
bool host_blockdev_eject(ULONG unit) {
    if (unit >= HOST_BLOCKDEV_UNITS) return false;
    std::lock_guard<std::mutex> g(g_mutex);
    Drive& d = g_drives[unit];
    if (!d.present) return false;
    // Has to come before close_disk, which sets fd to -1.
    if (d.fd >= 0) d.changes++;
    close_disk(d);
    return true;
}

// Builds the message with its device name and environment, then hangs it on an existing DOS device
// entry. The blocks stay owned by g_startups and are freed at host_blockdev_reset.
bool host_blockdev_set_startup(CONST_STRPTR dosDevice, CONST_STRPTR execDevice, ULONG unit, ULONG flags,
                               const HostDiskShape& shape, ULONG reserved, ULONG lowCyl, ULONG highCyl) {
    if (!dosDevice || !execDevice) return false;
    size_t len = strlen(execDevice);
    // The name is stored as a BCPL string, whose length must fit its first byte.
    if (len > 255) return false;
    GivenStartup s;
    s.dosDevice = dosDevice;
    s.fssm = (FileSysStartupMsg*)AllocVec(sizeof(FileSysStartupMsg), MEMF_PUBLIC | MEMF_CLEAR);
    // Room for the length byte and a closing zero: "trackdisk.device" has 16 characters and takes
    // 18 bytes, with 16 in byte 0 and the name in bytes 1 to 16.
    s.deviceName = (UBYTE*)AllocVec((ULONG)len + 2, MEMF_PUBLIC | MEMF_CLEAR);
    s.environ = (DosEnvec*)AllocVec(sizeof(DosEnvec), MEMF_PUBLIC | MEMF_CLEAR);
    if (!s.fssm || !s.deviceName || !s.environ) {
        free_startup(s);
        return false;
    }
    s.deviceName[0] = (UBYTE)len;
    memcpy(s.deviceName + 1, execDevice, len);
    DosEnvec* de = s.environ;
    de->de_TableSize = 16;
    // Counted in longwords, so a sector of 512 bytes gives 128.
    de->de_SizeBlock = shape.sectorSize / 4;
    de->de_Surfaces = shape.heads;
    de->de_SectorPerBlock = 1;
    de->de_BlocksPerTrack = shape.trackSectors;
    de->de_Reserved = reserved;
    de->de_LowCyl = lowCyl;
    de->de_HighCyl = highCyl;
    de->de_NumBuffers = 5;
    de->de_BufMemType = MEMF_PUBLIC;
    de->de_MaxTransfer = 0x7FFFFFFF;
    de->de_Mask = 0xFFFFFFFE;
    de->de_DosType = (LONG)ID_DOS_DISK;
    s.fssm->fssm_Unit = unit;
    s.fssm->fssm_Device = MKBADDR(s.deviceName);
    s.fssm->fssm_Environ = MKBADDR(s.environ);
    s.fssm->fssm_Flags = flags;

    // The entry is linked only now, when all three blocks are filled in, so whoever reads it finds
    // a complete message.
    DosList* list = LockDosList(LDF_WRITE | LDF_DEVICES);
    DosList* dl = FindDosEntry(list, dosDevice, LDF_DEVICES);
    if (dl) dl->dol_misc.dol_handler.dol_Startup = MKBADDR(s.fssm);
    UnLockDosList(LDF_WRITE | LDF_DEVICES);
    // Without such an entry nothing points at the blocks, so they can be freed right away.
    if (!dl) {
        free_startup(s);
        return false;
    }
    // Taken after the DOS list is unlocked, so the two locks are never held together here.
    std::lock_guard<std::mutex> g(g_mutex);
    g_startups.push_back(s);
    return true;
}

void host_blockdev_reset() {
    std::vector<GivenStartup> startups;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        // Moved out under the lock so that the DOS list can be handled below without holding
        // g_mutex.
        startups.swap(g_startups);
        for (Drive& d : g_drives) {
            // Closed before the drive is overwritten, or the descriptor would be lost.
            close_disk(d);
            d = Drive{};
        }
    }
    for (GivenStartup& s : startups) {
        // Withdrawn before it is freed, so the DOS entry is not left pointing at freed memory.
        withdraw_startup(s);
        free_startup(s);
    }
}

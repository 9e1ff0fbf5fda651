// clipboard.device: each unit's clip is a file in CLIPS: named after the unit number. A write
// collects bytes at io_Offset (the device moves io_Offset on) and CMD_UPDATE makes them the
// unit's clip; a read reads the committed clip at io_Offset until a read past its end finishes
// it. Every request is done at once on the caller's task.
#include "devices/clipboard.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "dos/dos.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"

namespace {
// Valid unit numbers are 0 to 255.
constexpr ULONG UNITS = 256;

// io_Unit points at this struct, so partial stays first: a caller that reads io_Unit as a
// ClipboardUnitPartial finds the unit number there.
struct ClipUnit {
    ClipboardUnitPartial partial;
    int opens = 0;
    LONG clipId = 0;          // the id of the clip being written or last committed
    std::string pending;      // bytes written since the last update
    bool writing = false;
};

// Guards the units, the id counter and the injected failure. It is released before a call into
// DOS, so a slow file doesn't hold up other units.
std::mutex g_mutex;
ClipUnit g_units[UNITS];
// Shared by the units and raised before use, so the first id is 1; 0 in a request asks for a new
// clip.
LONG g_nextId = 0;
int g_failCount = 0;
BYTE g_failError = 0;

std::string unit_file(ULONG unit) { return "CLIPS:" + std::to_string(unit); }

ClipUnit* unit_of(IORequest* io) {
    auto* u = reinterpret_cast<ClipUnit*>(io->io_Unit);
    return u;
}

// Uses up one of the failures set by host_clipboard_fail_requests and finishes the request with
// its error. False means the request should run normally.
bool take_failure(IOClipReq* req) {
    std::lock_guard<std::mutex> g(g_mutex);
    if (g_failCount <= 0) return false;
    g_failCount--;
    req->io_Error = g_failError;
    req->io_Actual = 0;
    return true;
}

BYTE open_unit(Library*, IORequest* io, ULONG unit, ULONG) {
    if (unit >= UNITS) return IOERR_OPENFAIL;
    std::lock_guard<std::mutex> g(g_mutex);
    ClipUnit& u = g_units[unit];
    u.partial.cu_UnitNum = unit;
    u.opens++;
    io->io_Unit = reinterpret_cast<Unit*>(&u);
    return 0;
}

void close_unit(Library*, IORequest* io) {
    std::lock_guard<std::mutex> g(g_mutex);
    if (ClipUnit* u = unit_of(io); u && u->opens > 0) u->opens--;
}

void do_write(ClipUnit& u, IOClipReq* req) {
    std::lock_guard<std::mutex> g(g_mutex);
    // A new clip begins when the request carries id 0 or when no write is under way; bytes not yet
    // committed by CMD_UPDATE are dropped.
    if (req->io_ClipID == 0 || !u.writing) {
        u.pending.clear();
        u.writing = true;
        u.clipId = ++g_nextId;
    }
    // Handed back so that the next write with the same request continues this clip.
    req->io_ClipID = u.clipId;
    if (req->io_Length > 0 && !req->io_Data) {
        req->io_Error = IOERR_BADADDRESS;
        return;
    }
    size_t at = req->io_Offset;
    // Offset and length are each limited to 64 MiB before they are added, which bounds the buffer.
    if (at > (1u << 26) || req->io_Length > (1u << 26)) {
        req->io_Error = IOERR_BADLENGTH;
        return;
    }
    // The buffer only grows, with gaps filled by zeros: 4 bytes at offset 10 of an empty clip make
    // 14 bytes, the first ten zero. A write to an earlier offset replaces bytes and keeps the
    // rest.
    if (u.pending.size() < at + req->io_Length) u.pending.resize(at + req->io_Length, '\0');
    if (req->io_Length) memcpy(u.pending.data() + at, req->io_Data, req->io_Length);
    req->io_Actual = req->io_Length;
    req->io_Offset += req->io_Length;
}

// Writing the clip goes through DOS; a failure there fails the update.
void do_update(ClipUnit& u, IOClipReq* req) {
    std::string bytes;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        // An update with no write before it succeeds and leaves the clip file alone.
        if (!u.writing) return;
        // Taken out under the lock, so a write arriving while the file is being saved starts a
        // clip of its own.
        bytes.swap(u.pending);
        u.writing = false;
        req->io_ClipID = u.clipId;
    }
    BPTR f = Open(unit_file(u.partial.cu_UnitNum).c_str(), MODE_NEWFILE);
    bool ok = f != 0;
    if (ok && !bytes.empty()) ok = Write(f, bytes.data(), (LONG)bytes.size()) == (LONG)bytes.size();
    // Close stands first so that it runs even after a failed write; its own failure fails the
    // update too.
    if (f) ok = Close(f) && ok;
    if (!ok) req->io_Error = IOERR_ABORTED;
}

void do_read(ClipUnit& u, IOClipReq* req) {
    {
        std::lock_guard<std::mutex> g(g_mutex);
        req->io_ClipID = u.clipId;
    }
    req->io_Actual = 0;
    if (req->io_Length > 0 && !req->io_Data) {
        req->io_Error = IOERR_BADADDRESS;
        return;
    }
    BPTR f = Open(unit_file(u.partial.cu_UnitNum).c_str(), MODE_OLDFILE);
    if (!f) return;  // no clip: nothing to read
    FileInfoBlock fib;
    LONG size = ExamineFH(f, &fib) ? fib.fib_Size : 0;
    // At or past the end the read gives io_Actual 0 and no error, which is how a reader learns
    // that the clip is finished.
    if ((LONG)req->io_Offset < size && req->io_Length > 0 && Seek(f, (LONG)req->io_Offset, OFFSET_BEGINNING) >= 0) {
        ULONG want = req->io_Length;
        // Cut to what is left: at offset 96 of a 100-byte clip, a request for 20 bytes reads 4.
        if (want > (ULONG)(size - (LONG)req->io_Offset)) want = (ULONG)(size - (LONG)req->io_Offset);
        LONG got = Read(f, req->io_Data, (LONG)want);
        if (got < 0) req->io_Error = IOERR_ABORTED;
        else req->io_Actual = (ULONG)got;
    }
    Close(f);
    req->io_Offset += req->io_Actual;
}

void begin_io(Library*, IORequest* io) {
    auto* req = reinterpret_cast<IOClipReq*>(io);
    io->io_Error = 0;
    ClipUnit* u = unit_of(io);
    // Injected failures hit just these three commands; id queries and resets neither fail nor use
    // one up.
    bool counted = io->io_Command == CMD_READ || io->io_Command == CMD_WRITE || io->io_Command == CMD_UPDATE;
    if (!u) {
        io->io_Error = IOERR_OPENFAIL;
    } else if (counted && take_failure(req)) {
        // injected failure
    } else {
        switch (io->io_Command) {
        case CMD_WRITE: do_write(*u, req); break;
        case CMD_UPDATE: do_update(*u, req); break;
        case CMD_READ: do_read(*u, req); break;
        case CMD_RESET:
        case CMD_CLEAR: break;
        case CBD_CURRENTREADID:
        case CBD_CURRENTWRITEID: {
            std::lock_guard<std::mutex> g(g_mutex);
            req->io_ClipID = u->clipId;
            break;
        }
        default: io->io_Error = IOERR_NOCMD; break;
        }
    }
    // Last, because after the reply the sender may reuse the request. A quick request is complete
    // on return and gets none.
    if (!(io->io_Flags & IOF_QUICK)) ReplyMsg(&io->io_Message);
}

// Requests are finished inside begin_io, so none is left to abort.
LONG abort_io(Library*, IORequest*) { return 0; }
}  // namespace

#define HOST_TABLE "clipboard/clipboard.def"
#define HOST_TABLE_IMPL(name) clipboard_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#define HOST_TABLE_FIRST_SLOT 6
#include "exec/host_table_gen.h"

namespace {
const HostLibraryDef g_def = {
    "clipboard.device", 50, 1, (ULONG)sizeof(Device), true, host_table_functions, host_table_function_count,
    nullptr, nullptr, open_unit, close_unit, begin_io, abort_io,
};
}  // namespace

void host_clipboard_register() { host_define_library(&g_def); }

// The next count reads, writes or updates on any unit fail with error. A new call replaces what
// was left of the last one, and a count of 0 turns it off.
void host_clipboard_fail_requests(int count, BYTE error) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_failCount = count;
    g_failError = error;
}

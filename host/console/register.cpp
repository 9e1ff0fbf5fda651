// console.device: only its library unit, for RawKeyConvert. Console windows are not part of
// this host.
#include "devices/keymap_us.h"
#include "exec/host.h"
#include "host/platform.h"

namespace {

BYTE open_unit(Library* base, IORequest* io, ULONG unit, ULONG) {
    // Other units are refused. For this one io_Device carries the library base back to the caller,
    // which needs it to call RawKeyConvert.
    if (unit != CONU_LIBRARY) return IOERR_OPENFAIL;
    io->io_Device = (Device*)base;
    io->io_Unit = nullptr;
    io->io_Error = 0;
    return 0;
}

void close_unit(Library*, IORequest*) {}

void begin_io(Library*, IORequest* io) {
    // Each command ends at once with an error. A quick caller reads it on return; otherwise the
    // message has to be replied, or the sender would wait for ever.
    io->io_Error = IOERR_NOCMD;
    if (!(io->io_Flags & IOF_QUICK)) ReplyMsg(&io->io_Message);
}

// begin_io leaves no request pending, so there is none to abort.
LONG abort_io(Library*, IORequest*) { return -1; }

}  // namespace

#define HOST_TABLE "console/console.def"
#define HOST_TABLE_IMPL(name) console_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
// A device has the four standard library vectors plus BeginIO and AbortIO ahead of its own
// functions, six in all.
#define HOST_TABLE_FIRST_SLOT 6
#include "exec/host_table_gen.h"

namespace {

const HostLibraryDef console_def = {"console.device", 50, 1, sizeof(Device), true,
                                    host_table_functions, host_table_function_count, nullptr, nullptr,
                                    open_unit, close_unit, begin_io, abort_io};

}  // namespace

void host_console_register() { host_define_library(&console_def); }

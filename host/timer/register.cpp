#include "exec/host.h"
#include "host/platform.h"

namespace {
BYTE open_unit(Library*, IORequest*, ULONG, ULONG) { return 0; }
void close_unit(Library*, IORequest*) {}
void begin_io(Library*, IORequest* io) { io->io_Error = IOERR_NOCMD; }
LONG abort_io(Library*, IORequest*) { return 0; }
const HostLibraryDef timer_def = {"timer.device", 50, 1, sizeof(Device), true, nullptr, 0, nullptr, nullptr,
                                  open_unit, close_unit, begin_io, abort_io};
}  // namespace

void host_timer_register() { host_define_library(&timer_def); }

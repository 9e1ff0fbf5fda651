// Devices and I/O requests. A request in progress carries NT_MESSAGE; the device replies it
// (NT_REPLYMSG) to the request's reply port, or leaves IOF_QUICK set when it finished at once.
#include "exec_private.h"

using namespace exec_private;

// Requests reach a device through its jump table: CallLVO gets a register record with the request
// in A1. Opening stores the device in io_Device, where the later device calls find their target,
// and closing clears it. DoIO and SendIO mark the request as in progress before BeginIO. CheckIO
// and WaitIO then judge by IOF_QUICK and the node type whether it has ended, and WaitIO also takes
// the reply off the port.
BYTE OpenDevice(CONST_STRPTR name, ULONG unit, IORequest* ioRequest, ULONG flags) {
    if (!ioRequest) return IOERR_OPENFAIL;
    if (!execUp()) return ioRequest->io_Error = IOERR_OPENFAIL;
    Forbid();
    Device* dev = nullptr;
    if (SysBase && name && !libraryAbsent(name) && !takeOpenFailure(name)) {
        dev = reinterpret_cast<Device*>(FindName(&SysBase->DeviceList, name));
        if (!dev) dev = reinterpret_cast<Device*>(FindName(&SysBase->DeviceList, baseName(name)));
        if (!dev)
            if (const HostLibraryDef* def = host_find_library_def(name); def && def->device)
                dev = reinterpret_cast<Device*>(createHostLibrary(def));
    }
    BYTE error = IOERR_OPENFAIL;
    if (dev) {
        ioRequest->io_Device = dev;
        // The open vector reports through io_Error, not through its return value, so an old error
        // must be cleared first.
        ioRequest->io_Error = 0;
        Regs68k regs{};
        regs.a[1] = reinterpret_cast<IPTR>(ioRequest);
        regs.d[0] = unit;
        regs.d[1] = flags;
        CallLVO(&dev->dd_Library, LVO_LIB_OPEN, regs);
        error = ioRequest->io_Error;
    }
    // After a failed open the null device makes CloseDevice, BeginIO and AbortIO return early.
    if (error) ioRequest->io_Device = nullptr;
    ioRequest->io_Error = error;
    Permit();
    return error;
}

void CloseDevice(IORequest* ioRequest) {
    if (!ioRequest || !ioRequest->io_Device) return;
    Forbid();
    Device* dev = ioRequest->io_Device;
    Regs68k regs{};
    regs.a[1] = reinterpret_cast<IPTR>(ioRequest);
    // A nonzero answer is the segment list of a device that has expunged itself, so its record
    // goes too. A host device answers 0 because it has already dropped its own.
    if (CallLVO(&dev->dd_Library, LVO_LIB_CLOSE, regs)) forgetLibrary(&dev->dd_Library);
    // A second CloseDevice of the same request does nothing.
    ioRequest->io_Device = nullptr;
    ioRequest->io_Unit = nullptr;
    Permit();
}

void AddDevice(Device* device) {
    if (!device) return;
    if (!execUp()) return;
    Forbid();
    device->dd_Library.lib_Node.ln_Type = NT_DEVICE;
    // Enqueue sorts by ln_Pri, so the owner must set the priority before adding the device.
    if (SysBase) Enqueue(&SysBase->DeviceList, &device->dd_Library.lib_Node);
    Permit();
}

// Zero does not tell whether the device is gone: a host device returns it both when deleted and
// when only marked for its last close.
LONG RemDevice(Device* device) {
    if (!device) return 0;
    Forbid();
    Regs68k regs{};
    BPTR seg = static_cast<BPTR>(CallLVO(&device->dd_Library, LVO_LIB_EXPUNGE, regs));
    if (seg) forgetLibrary(&device->dd_Library);
    Permit();
    return static_cast<LONG>(seg);
}

IORequest* CreateIORequest(MsgPort* port, ULONG size) {
    // mn_Length is 16 bits wide and is the size DeleteIORequest frees; 65536 would be stored as 0.
    if (!port || size < sizeof(IORequest) || size > 0xFFFF) return nullptr;
    auto* io = static_cast<IORequest*>(AllocMem(size, MEMF_PUBLIC | MEMF_CLEAR));
    if (!io) return nullptr;
    io->io_Message.mn_Node.ln_Type = NT_REPLYMSG;  // not in progress
    io->io_Message.mn_ReplyPort = port;
    io->io_Message.mn_Length = static_cast<UWORD>(size);
    return io;
}

void DeleteIORequest(IORequest* ioRequest) {
    if (!ioRequest) return;
    ioRequest->io_Message.mn_Node.ln_Type = 0xFF;
    FreeMem(ioRequest, ioRequest->io_Message.mn_Length);
}

// Flags and node type are left as the caller set them; DoIO and SendIO prepare them before calling
// this.
void BeginIO(IORequest* ioRequest) {
    if (!ioRequest || !ioRequest->io_Device) return;
    Regs68k regs{};
    regs.a[1] = reinterpret_cast<IPTR>(ioRequest);
    CallLVO(&ioRequest->io_Device->dd_Library, LVO_DEV_BEGINIO, regs);
}

BYTE DoIO(IORequest* ioRequest) {
    if (!ioRequest) return IOERR_NOCMD;
    if (!ioRequest->io_Device) return ioRequest->io_Error = IOERR_OPENFAIL;
    ioRequest->io_Flags = IOF_QUICK;
    // This must precede BeginIO. The reply may arrive before BeginIO returns, and marking the
    // request afterwards would overwrite NT_REPLYMSG and leave WaitIO waiting.
    ioRequest->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    BeginIO(ioRequest);
    // A device that will reply later clears IOF_QUICK; if the flag is still set, the request is
    // finished and no reply is coming.
    if (!(ioRequest->io_Flags & IOF_QUICK)) WaitIO(ioRequest);
    return ioRequest->io_Error;
}

void SendIO(IORequest* ioRequest) {
    if (!ioRequest) return;
    if (!ioRequest->io_Device) {
        ioRequest->io_Error = IOERR_OPENFAIL;
        return;
    }
    ioRequest->io_Flags = 0;
    ioRequest->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    BeginIO(ioRequest);
}

IORequest* CheckIO(IORequest* ioRequest) {
    if (!ioRequest) return nullptr;
    // A request finished at once is not replied and may still carry NT_MESSAGE, so the flag is
    // tested before the type.
    if (ioRequest->io_Flags & IOF_QUICK) return ioRequest;
    Forbid();
    // The reply stays on the port; WaitIO is what removes it.
    bool done = ioRequest->io_Message.mn_Node.ln_Type != NT_MESSAGE;
    Permit();
    return done ? ioRequest : nullptr;
}

BYTE WaitIO(IORequest* ioRequest) {
    if (!ioRequest) return IOERR_NOCMD;
    if (ioRequest->io_Flags & IOF_QUICK) return ioRequest->io_Error;
    MsgPort* port = ioRequest->io_Message.mn_ReplyPort;
    Forbid();
    // The port's signal may come from another message, so the type is tested again after each
    // wake-up. Testing under Forbid leaves no gap for a missed reply, since Wait gives up the lock
    // only as the task goes to sleep.
    while (ioRequest->io_Message.mn_Node.ln_Type == NT_MESSAGE) {
        if (!port) break;  // nowhere to be replied to: nothing can end the wait
        Wait(1u << port->mp_SigBit);
    }
    // Take the reply off the port, unless the caller has already taken it (a second Remove
    // would corrupt the port's list).
    if (port && ioRequest->io_Message.mn_Node.ln_Type == NT_REPLYMSG)
        for (Node* n = port->mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ)
            if (n == &ioRequest->io_Message.mn_Node) {
                Remove(n);
                break;
            }
    Permit();
    return ioRequest->io_Error;
}

// This only passes on the device's answer; the request's reply is still collected with WaitIO.
LONG AbortIO(IORequest* ioRequest) {
    if (!ioRequest || !ioRequest->io_Device) return IOERR_NOCMD;
    Regs68k regs{};
    regs.a[1] = reinterpret_cast<IPTR>(ioRequest);
    return static_cast<LONG>(CallLVO(&ioRequest->io_Device->dd_Library, LVO_DEV_ABORTIO, regs));
}

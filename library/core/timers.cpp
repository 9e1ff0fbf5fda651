// Timer handles. A request is "active" from its start until it has been collected from its
// port (CheckTimer) or aborted (StopTimer), so a restart never leaves a stale reply behind.
#include "core/libdata.h"
#include "exec/exec.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/timers.h"

// Opens one timer.device request on a reply port, ready for StartTimer().
// unit: the timer.device unit (UNIT_VBLANK, ...); port: the reply port, or NULL to give the handle
// a port of its own.
// Returns the handle, or NULL when the port or device could not be had (nothing is left behind).
TimerHandle* L_AllocTimer(ULONG unit, struct MsgPort* port) {
    auto* handle = (TimerHandle*)AllocVec(sizeof(TimerHandle), MEMF_CLEAR | MEMF_PUBLIC);
    if (!handle) return nullptr;
    if (!port) {
        handle->my_port = CreateMsgPort();
        if (!handle->my_port) {
            FreeVec(handle);
            return nullptr;
        }
        port = handle->my_port;
    }
    handle->port = port;
    IORequest* io = &handle->req.tr_node;
    io->io_Message.mn_ReplyPort = port;
    io->io_Message.mn_Length = sizeof(timerequest);
    if (OpenDevice("timer.device", unit, io, 0) != 0) {
        if (handle->my_port) DeleteMsgPort(handle->my_port);
        FreeVec(handle);
        return nullptr;
    }
    io->io_Message.mn_ReplyPort = port;
    io->io_Command = TR_ADDREQUEST;
    return handle;
}

// Aborts a running request and waits for it to come back, so that no reply stays on the port. Does
// nothing for an idle handle.
// handle: the handle (NULL is ignored).
void L_StopTimer(TimerHandle* handle) {
    if (!handle || !handle->active) return;
    IORequest* io = &handle->req.tr_node;
    AbortIO(io);
    WaitIO(io);  // the request is off the port, whether it was aborted or had completed
    io->io_Flags = 0;
    io->io_Command = TR_ADDREQUEST;
    handle->active = 0;
}

// Stops a running request and sends a new one for the given time; the reply arrives on the
// handle's port.
// handle: the handle (NULL is ignored); seconds: the delay's seconds; micros: the delay's
// microseconds.
void L_StartTimer(TimerHandle* handle, ULONG seconds, ULONG micros) {
    if (!handle) return;
    L_StopTimer(handle);
    handle->req.tr_time.tv_secs = seconds;
    handle->req.tr_time.tv_micro = micros;
    SendIO(&handle->req.tr_node);
    handle->active = 1;
}

// When the running request has completed, takes its reply off the port and makes the handle idle.
// handle: the handle.
// Returns TRUE when the request had completed; FALSE when it runs, for an idle handle or NULL.
BOOL L_CheckTimer(TimerHandle* handle) {
    if (!handle || !handle->active) return FALSE;
    if (!CheckIO(&handle->req.tr_node)) return FALSE;
    WaitIO(&handle->req.tr_node);
    handle->active = 0;
    return TRUE;
}

// Tells whether the handle has a request out.
// handle: the handle.
// Returns TRUE from StartTimer() until the request is collected or stopped; FALSE for NULL.
BOOL L_TimerActive(TimerHandle* handle) { return handle && handle->active ? TRUE : FALSE; }

// Stops a running request, closes the device, deletes the handle's own port and frees the handle.
// A port of the caller's stays.
// handle: the handle (NULL is ignored).
void L_FreeTimer(TimerHandle* handle) {
    if (!handle) return;
    L_StopTimer(handle);
    CloseDevice(&handle->req.tr_node);
    if (handle->my_port) DeleteMsgPort(handle->my_port);
    FreeVec(handle);
}

// Gives the timer.device base opened at the first open.
// Returns the device base.
struct Library* L_GetTimerBase() {
    LibData* data = zarn_libdata();
    return data ? data->TimerBase : nullptr;
}

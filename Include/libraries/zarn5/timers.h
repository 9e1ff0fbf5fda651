// Timer handles: one timer.device request with its reply port.
//
// Several handles may share one caller port. When the port's signal arrives, call CheckTimer
// on each handle; never take a timer's reply off the port with GetMsg yourself, or the handle
// can no longer collect it.
#pragma once
#include "devices/timer.h"

typedef struct TimerHandle TimerHandle;
struct TimerHandle {
    MsgPort* port;        // the port the request replies to: the caller's, or my_port
    timerequest req;      // TR_ADDREQUEST, replying to port
    MsgPort* my_port;     // the handle's own port when the caller gave none, else NULL
    WORD active;          // 1 from a start until the request is collected or aborted
};

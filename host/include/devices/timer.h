// timer.device and the one clock of the host platform.
//
// Every reader of time on this host (timer.device, dos's DateStamp and Delay, intuition's
// CurrentTime) reads the same clock. It runs in real time by default; the test kit can switch it
// to a virtual clock that only moves when advanced (testkit/clock.h).
#pragma once
#include "exec/io.h"

// Units.
ZARN_ENUM(ULONG) {
    UNIT_MICROHZ = 0,    // relative delay, microsecond resolution
    UNIT_VBLANK = 1,     // relative delay, counted in vertical blanks on the real machine
    UNIT_ECLOCK = 2,     // relative delay in E-clock ticks
    UNIT_WAITUNTIL = 3,  // until an absolute system time
    UNIT_WAITECLOCK = 4, // until an absolute E-clock value
};

// Commands.
ZARN_ENUM(UWORD) {
    TR_ADDREQUEST = CMD_NONSTD,      // 9: reply after the time in tr_time
    TR_GETSYSTIME = CMD_NONSTD + 1,  // 10: tr_time = the system time
    TR_SETSYSTIME = CMD_NONSTD + 2,  // 11: set the system time from tr_time
};

// Seconds and microseconds. Named TimeVal (not timeval) because the host C library owns
// `struct timeval`; the layout is the platform's: two unsigned 32-bit words.
typedef struct TimeVal TimeVal;
struct TimeVal {
    ULONG tv_secs;
    ULONG tv_micro;
};

// A 64-bit E-clock count as the platform splits it.
typedef struct EClockVal EClockVal;
struct EClockVal {
    ULONG ev_hi;
    ULONG ev_lo;
};

typedef struct timerequest timerequest;
struct timerequest {
    IORequest tr_node;
    TimeVal tr_time;     // for the E-clock units this holds an EClockVal
};
typedef timerequest TimeRequest;

// E-clock ticks per second.
ZARN_ENUM(ULONG) { HOST_ECLOCK_FREQ = 709379 };

ZARN_C_BEGIN

// timer.device's own functions (direct calls; nobody replaces them). The device's jump table
// carries the same functions for callers through the base.
void AddTime(TimeVal* dest, const TimeVal* source);
void SubTime(TimeVal* dest, const TimeVal* source);
LONG CmpTime(const TimeVal* dest, const TimeVal* source);  // 1: dest earlier, -1: dest later, 0: equal
ULONG ReadEClock(EClockVal* dest);                          // returns ticks per second
void GetSysTime(TimeVal* dest);

// Jump-table offsets of those functions.
#define HOST_TABLE "timer/timer.def"
#include "exec/host_offsets.h"

// The one clock, for the other host libraries.
// System time: microseconds since 1 January 1978, 00:00 (local time), as the platform counts.
UQUAD host_clock_now_micros(void);
void host_clock_now(TimeVal* dest);
// Days since 1 January 1978, minutes in the day and ticks (1/50 s) in the minute: DateStamp's form.
void host_clock_datestamp(LONG* days, LONG* minutes, LONG* ticks);
// A monotonic count of microseconds (never set back; the system time can be).
UQUAD host_clock_uptime_micros(void);
// Blocks the calling task for the given time on the one clock (in virtual mode until the clock
// has been advanced far enough). Waits with exec's Wait, so Forbid is released meanwhile.
void host_clock_delay(UQUAD micros);

// Host controls behind the test kit's clock (testkit/clock.h).
void host_clock_set_virtual(UQUAD systemMicros);  // switch to (or reset) the virtual clock
void host_clock_set_real(void);
bool host_clock_is_virtual(void);
void host_clock_advance(UQUAD micros);            // virtual mode: move on, reply what fell due
size_t host_clock_pending(void);                      // requests waiting in timer.device

ZARN_C_END

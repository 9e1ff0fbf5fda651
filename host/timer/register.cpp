// timer.device: requests wait in the clock's queue (clock.cpp) and are replied when due.
#include "exec/host.h"
#include "host/platform.h"
#include "timer_queue.h"

namespace {

// Carries out timer.device's commands and time arithmetic on top of the clock's queue. begin_io
// turns a TR_ADDREQUEST into an uptime with deadline_of and gives the request to timer_queue_add;
// the clock then replies it, unless abort_io or close_unit takes it back first. Requests already
// due, and the other commands, end at once in finish_now. The unit chosen at open decides how
// tr_time is read.
constexpr UQUAD kMillion = 1000000;
constexpr ULONG kUnitCount = UNIT_WAITECLOCK + 1;

// A unit's position in this array is its number, which unit_number recovers from the pointer.
Unit units[kUnitCount];

// A missing unit, or a pointer outside the array, counts as UNIT_MICROHZ.
ULONG unit_number(const IORequest* io) {
    if (!io->io_Unit) return UNIT_MICROHZ;
    ptrdiff_t n = io->io_Unit - units;
    return n >= 0 && n < (ptrdiff_t)kUnitCount ? (ULONG)n : UNIT_MICROHZ;
}

// Rounds up, so a wait never ends before its tick count. The product needs 128 bits, and the cap
// at half the range leaves room for deadline_of to add the current uptime without wrapping.
UQUAD eclock_to_micros(const TimeVal& time) {
    UQUAD ticks = ((UQUAD)time.tv_secs << 32) | time.tv_micro;  // ev_hi, ev_lo
    unsigned __int128 micros = ((unsigned __int128)ticks * kMillion + HOST_ECLOCK_FREQ - 1) / HOST_ECLOCK_FREQ;
    return micros > (unsigned __int128)UINT64_MAX / 2 ? UINT64_MAX / 2 : (UQUAD)micros;
}

UQUAD micros_of(const TimeVal& time) { return (UQUAD)time.tv_secs * kMillion + time.tv_micro; }

// The uptime at which a TR_ADDREQUEST falls due.
UQUAD deadline_of(timerequest* request) {
    UQUAD now = host_clock_uptime_micros();
    const TimeVal& time = request->tr_time;
    switch (unit_number(&request->tr_node)) {
        case UNIT_ECLOCK:
            return now + eclock_to_micros(time);
        case UNIT_WAITUNTIL: {
            // System time is uptime plus offset, so a target of 5000000 with an offset of 2000000
            // falls due at uptime 3000000. The deadline is fixed here: setting the system time
            // later does not move it.
            QUAD uptime = (QUAD)micros_of(time) - timer_clock_system_offset();
            return uptime > 0 ? (UQUAD)uptime : 0;
        }
        case UNIT_WAITECLOCK:
            return eclock_to_micros(time);
        default:
            return now + micros_of(time);
    }
}

// A request done at once: a quick one returns to DoIO without a reply.
void finish_now(IORequest* io, BYTE error) {
    io->io_Error = error;
    if (!(io->io_Flags & IOF_QUICK)) ReplyMsg(&io->io_Message);
}

BYTE open_unit(Library* base, IORequest* io, ULONG unit, ULONG) {
    // A refused unit leaves the request's fields unchanged.
    if (unit >= kUnitCount) return IOERR_OPENFAIL;
    io->io_Device = (Device*)base;
    io->io_Unit = &units[unit];
    io->io_Error = 0;
    return 0;
}

void close_unit(Library*, IORequest* io) {
    // Closing with a request still waiting is the caller's fault; the clock must not keep it.
    timer_queue_remove((timerequest*)io);
    io->io_Unit = nullptr;
}

void begin_io(Library*, IORequest* io) {
    auto* request = (timerequest*)io;
    switch (io->io_Command) {
        case TR_ADDREQUEST: {
            io->io_Error = 0;
            // ReplyMsg changes this type, so until then CheckIO sees the request as unfinished.
            io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
            UBYTE quick = io->io_Flags & IOF_QUICK;
            // The flag must be cleared before queueing, because the clock may reply the request as
            // soon as it is in the queue. A cleared flag tells DoIO to wait for that reply.
            io->io_Flags &= (UBYTE)~IOF_QUICK;
            if (timer_queue_add(request, deadline_of(request))) return;
            // The request was already due and never queued, so the caller's quick flag comes back
            // for finish_now to honour.
            io->io_Flags |= quick;
            finish_now(io, 0);
            return;
        }
        case TR_GETSYSTIME:
            host_clock_now(&request->tr_time);
            finish_now(io, 0);
            return;
        case TR_SETSYSTIME:
            timer_clock_set_system_time(micros_of(request->tr_time));
            finish_now(io, 0);
            return;
        default:
            finish_now(io, IOERR_NOCMD);
            return;
    }
}

LONG abort_io(Library*, IORequest* io) {
    // Whoever takes the request off the queue replies it. If the clock took it first, a reply here
    // would be a second one.
    if (!timer_queue_remove((timerequest*)io)) return -1;
    io->io_Error = IOERR_ABORTED;
    ReplyMsg(&io->io_Message);
    return 0;
}

void cleanup(Library*) { timer_queue_shutdown(); }

}  // namespace

#define HOST_TABLE "timer/timer.def"
#define HOST_TABLE_IMPL(name) timer_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#define HOST_TABLE_FIRST_SLOT 6
#include "exec/host_table_gen.h"

namespace {

const HostLibraryDef timer_def = {"timer.device", 50, 1, sizeof(Device), true,
                                  host_table_functions, host_table_function_count,
                                  nullptr, cleanup, open_unit, close_unit, begin_io, abort_io};

// Carries whole seconds out of tv_micro: 1 s and 2500000 becomes 3 s and 500000.
void normalise(TimeVal* time) {
    time->tv_secs += time->tv_micro / kMillion;
    time->tv_micro %= kMillion;
}

}  // namespace

// The source is const, so its carry is worked out in passing. Adding 0 s 600000 to 1 s 700000
// gives 1 s 1300000, which the last step turns into 2 s 300000.
void AddTime(TimeVal* dest, const TimeVal* source) {
    if (!dest || !source) return;
    normalise(dest);
    dest->tv_secs += source->tv_secs + source->tv_micro / kMillion;
    dest->tv_micro += source->tv_micro % kMillion;
    normalise(dest);
}

// A larger source gives zero, since the fields are unsigned and cannot hold a negative time.
void SubTime(TimeVal* dest, const TimeVal* source) {
    if (!dest || !source) return;
    normalise(dest);
    UQUAD a = micros_of(*dest);
    UQUAD b = micros_of(*source);
    UQUAD d = a > b ? a - b : 0;
    dest->tv_secs = (ULONG)(d / kMillion);
    dest->tv_micro = (ULONG)(d % kMillion);
}

// The sign is the reverse of strcmp's: 1 s against 2 s gives 1, as dest is the earlier.
LONG CmpTime(const TimeVal* dest, const TimeVal* source) {
    if (!dest || !source) return 0;
    UQUAD a = micros_of(*dest);
    UQUAD b = micros_of(*source);
    return a < b ? 1 : (a > b ? -1 : 0);
}

// Rounds down to whole ticks. A null dest is allowed when only the frequency is wanted.
ULONG ReadEClock(EClockVal* dest) {
    if (dest) {
        UQUAD ticks = (UQUAD)((unsigned __int128)host_clock_uptime_micros() * HOST_ECLOCK_FREQ / kMillion);
        dest->ev_hi = (ULONG)(ticks >> 32);
        dest->ev_lo = (ULONG)ticks;
    }
    return HOST_ECLOCK_FREQ;
}

void GetSysTime(TimeVal* dest) { host_clock_now(dest); }

void host_timer_register() { host_define_library(&timer_def); }

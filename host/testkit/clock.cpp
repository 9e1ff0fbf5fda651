/*
 * Passes the test kit's clock calls to the host clock, joining seconds and microseconds into one
 * microsecond count.
 */
#include "testkit/clock.h"

void testkit_clock_virtual(ULONG seconds, ULONG micros) {
    host_clock_set_virtual((UQUAD)seconds * 1000000u + micros);
}

void testkit_clock_real() { host_clock_set_real(); }

bool testkit_clock_is_virtual() { return host_clock_is_virtual(); }

void testkit_clock_advance(ULONG seconds, ULONG micros) {
    // Widening before the multiplication keeps long spans whole: 5000 seconds are 5,000,000,000
    // microseconds, more than 32 bits hold.
    host_clock_advance((UQUAD)seconds * 1000000u + micros);
}

void testkit_clock_advance_micros(UQUAD micros) { host_clock_advance(micros); }

TimeVal testkit_clock_now() {
    TimeVal now{};
    host_clock_now(&now);
    return now;
}

size_t testkit_clock_pending() { return host_clock_pending(); }

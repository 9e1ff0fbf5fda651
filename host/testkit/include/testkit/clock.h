// The test kit's control of the one clock (timer.device, DateStamp, Delay, CurrentTime).
#pragma once
#include "devices/timer.h"

// The virtual clock starts at this system time unless a test names another: 1 January 2026,
// 12:00, in seconds since 1 January 1978.
constexpr ULONG kTestClockStartSeconds = 17532u * 86400u + 12u * 3600u;

// Switches to the virtual clock, standing at the given system time. Requests already waiting
// keep what is left of their delays.
void testkit_clock_virtual(ULONG seconds = kTestClockStartSeconds, ULONG micros = 0);
// Back to real time; the uptime goes on from where the virtual clock stood.
void testkit_clock_real();
bool testkit_clock_is_virtual();
// Moves the virtual clock on; every request that falls due is replied, earliest first, before
// this returns.
void testkit_clock_advance(ULONG seconds, ULONG micros = 0);
void testkit_clock_advance_micros(UQUAD micros);
// The current system time, and the number of requests waiting in timer.device.
TimeVal testkit_clock_now();
size_t testkit_clock_pending();

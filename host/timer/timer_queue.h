// The clock's queue of waiting timer requests, shared by the clock and the device's vectors.
#pragma once
#include "devices/timer.h"

// Queues a request to complete when the clock's uptime reaches `deadline` (microseconds);
// returns false when the deadline has already passed (the caller completes it at once).
bool timer_queue_add(timerequest* request, UQUAD deadline);
// Takes a queued request out; false when it is not queued (done, or being replied right now).
bool timer_queue_remove(timerequest* request);
// Stops the real-time thread and forgets waiting requests (the device is going away).
void timer_queue_shutdown();
// The system time's distance from the uptime, in microseconds.
QUAD timer_clock_system_offset();
void timer_clock_set_system_time(UQUAD systemMicros);

// The display beat: there is no beam here, so a frame is 20 ms of the one clock (50 Hz), real
// or virtual, and the top of a frame is a whole multiple of that.
#include "devices/timer.h"
#include "gfx_private.h"

namespace {
constexpr UQUAD kFrameMicros = 20000;
}

void WaitTOF() {
    UQUAD now = host_clock_uptime_micros();
    host_clock_delay(kFrameMicros - now % kFrameMicros);
}

LONG VBeamPos() { return 0; }

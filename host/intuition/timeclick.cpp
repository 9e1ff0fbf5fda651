// CurrentTime and DoubleClick on the one clock.
#include "intuition_private.h"
#include "intuition/hostintuition.h"
#include "devices/timer.h"

namespace {
// Reads the clock, decides whether two click times lie within a shared interval, initially half a
// second, and answers host queries about screen and window state under the Intuition lock.
ULONG gClickSecs = 0;
ULONG gClickMicros = 500000;
}  // namespace

void CurrentTime(ULONG* seconds, ULONG* micros) {
    TimeVal now;
    host_clock_now(&now);
    if (seconds) *seconds = now.tv_secs;
    if (micros) *micros = now.tv_micro;
}

BOOL DoubleClick(ULONG sSeconds, ULONG sMicros, ULONG cSeconds, ULONG cMicros) {
    UQUAD first = (UQUAD)sSeconds * 1000000 + sMicros;
    UQUAD second = (UQUAD)cSeconds * 1000000 + cMicros;
    // A second click timed before the first never counts, and the unsigned subtraction below
    // cannot wrap.
    if (second < first) return FALSE;
    UQUAD interval = (UQUAD)gClickSecs * 1000000 + gClickMicros;
    return second - first <= interval ? TRUE : FALSE;
}

void host_set_double_click(ULONG seconds, ULONG micros) {
    // Whole seconds are carried over, so 1 s and 2500000 micros become 3 s and 500000.
    gClickSecs = seconds + micros / 1000000;
    gClickMicros = micros % 1000000;
}

ULONG host_intuition_beep_count(Screen* screen) {
    IntuitionLock lock;
    return intuition_screen_beeps(screen);
}

bool host_window_busy_pointer(Window* w) {
    IntuitionLock lock;
    // Validity is tested first, so an invalid window gives false without being looked up, and the
    // lock is held throughout.
    return intuition_window_valid(w) && host_window(w)->busyPointer;
}

bool host_window_pointer_delay(Window* w) {
    IntuitionLock lock;
    return intuition_window_valid(w) && host_window(w)->pointerDelay;
}

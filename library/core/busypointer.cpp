// The busy pointer of a window: the system's own from intuition 39 on, else a sprite of ours.
#include "core/libdata.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5/entries.h"
#include "utility/tagitem.h"

namespace {

constexpr UWORD kSystemPointerVersion = 39;

// The system busy pointer, shown after the system's delay.
const TagItem busytags[] = {
    {WA_BusyPointer, TRUE},
    {WA_PointerDelay, TRUE},
    {TAG_DONE, 0},
};

// A 16 x 16 two-plane sprite (an hourglass): the two control words, sixteen lines of two
// plane words, and the two closing words. Intuition keeps the pointer to it, so it is static.
UWORD busydata20[2 + 16 * 2 + 2] = {
    0x0000, 0x0000,
    0x7FFE, 0x0000,  0x7FFE, 0x3FFC,  0x3FFC, 0x1008,  0x1FF8, 0x0FF0,
    0x0FF0, 0x07E0,  0x07E0, 0x03C0,  0x03C0, 0x0180,  0x0180, 0x0000,
    0x0180, 0x0000,  0x03C0, 0x0180,  0x07E0, 0x0240,  0x0FF0, 0x0420,
    0x1FF8, 0x0990,  0x3FFC, 0x17E8,  0x7FFE, 0x3FFC,  0x7FFE, 0x0000,
    0x0000, 0x0000,
};

}  // namespace

// Gives the window the system's busy (wait) pointer.
// wind: the window (NULL is ignored).
extern "C" void L_SetBusyPointer(Window* wind) {
    if (!wind || !IntuitionBase) return;
    if (IntuitionBase->lib_Version >= kSystemPointerVersion)
        SetWindowPointerA(wind, busytags);
    else
        SetPointer(wind, busydata20, 16, 16, -6, 0);
}

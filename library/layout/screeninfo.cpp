// Whether a screen's pixels are at least twice as tall as wide.
#include "graphics/graphics.h"
#include "intuition/intuition.h"
#include "libraries/zarn5.h"

// Reads the display information of the screen's mode.
// screen: the screen.
// Returns bit 0 set when the pixels are at least twice as tall as wide; 0 for NULL or an unknown
// mode.
extern "C" ULONG L_ScreenInfo(Screen* screen) {
    if (!screen) return 0;
    ULONG mode = GetVPModeID(&screen->ViewPort);
    if (mode == INVALID_ID) return 0;
    DisplayInfo info{};
    if (!GetDisplayInfoData(nullptr, reinterpret_cast<UBYTE*>(&info), sizeof(info), DTAG_DISP, mode)) return 0;
    return info.Resolution.y >= 2 * info.Resolution.x ? 1 : 0;
}

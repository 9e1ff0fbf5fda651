// The pop-up and drag demo: a pop-up menu opened with the right button, a sub-menu opened by
// resting on its item and an item chosen by releasing over it; then a picture grabbed from the
// window and dragged across the screen. Each leaves a PNG screenshot beside the program.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "exec/exec.h"
#include "intuition/intuition_protos.h"
#include "intuition/screens.h"
#include "graphics/displayinfo.h"
#include "graphics/graphics.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/drag.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/popup.h"
#include "testkit/input.h"

#include "showcase.h"

namespace {

// Opens a screen and window of its own, runs a pop-up menu over them with simulated input, then
// moves a drag image across the same screen. The menu part leaves the building and driving of the
// menu to the showcase helpers and reads the outcome from the menu's items. Each part cleans up
// what it made before the next begins, and both take their screenshot while the menu or image is
// still visible.
std::string picture_path(const char* name) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string dir = n > 0 ? std::string(self, (size_t)n) : std::string("./zarn5_demo");
    return dir.substr(0, dir.rfind('/')) + "/" + name;
}

void menu_part(Screen* screen, Window* window) {
    PopUpHandle* menu = showcase_popup_menu();
    if (!menu) return;
    std::string picture = picture_path("popup_demo.png");
    bool saved = false;
    // The true argument makes the simulated user release over "Size" instead of away from the
    // menu; saved tells whether the screenshot was written.
    UWORD result = showcase_popup(screen, window, menu, picture, true, &saved);
    if (saved) std::printf("  screenshot: %s\n", picture.c_str());
    // Item 11 starts checkable but unchecked, so its flag shows whether the choice took effect. It
    // belongs to the menu and must be read before the handle is freed.
    PopUpItem* size = L_GetPopUpItem(&menu->ph_Menu, 11);
    std::printf("  pop-up menu chose id %u; \"Size\" is now %s\n", result,
                size && (size->flags & ZPIF_Checked) ? "checked" : "unchecked");
    L_PopUpFreeHandle(menu);
}

void drag_part(Screen* screen, Window* window) {
    DragInfo* drag = L_GetDragInfo(window, nullptr, 48, 24, GETDRAGF_OwnGels);
    if (!drag) return;
    L_GetDragImage(drag, 60, 30);
    // Seven positions, from x = 40, y = 73 to x = 220, y = 133, since y is 60 + x / 3.
    for (LONG x = 40; x <= 220; x += 30) L_ShowDragImage(drag, x, 60 + x / 3);
    std::string picture = picture_path("drag_demo.png");
    if (testkit_screenshot_screen(screen, picture)) std::printf("  screenshot: %s\n", picture.c_str());
    L_HideDragImage(drag);
    L_FreeDragInfo(drag);
    std::printf("  drag image shown across the screen and hidden again\n");
}

}  // namespace

void popup_demo() {
    std::printf("pop-up menu and drag image:\n");
    Screen* screen = OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 3, SA_DisplayID, HIRES_KEY,
                                    SA_Title, "Pop-up demo", TAG_DONE);
    if (!screen) return;
    // Asking for mouse button messages gives the window a UserPort, which showcase_popup empties
    // before the menu starts.
    Window* window = OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, 10, WA_Top, 14, WA_Width, 290,
                                    WA_Height, 170, WA_Title, "Files", WA_IDCMP, IDCMP_MOUSEBUTTONS,
                                    WA_Activate, TRUE, TAG_DONE);
    if (window) {
        testkit_activate(window);
        // One bar for each of the eight pens of a three-plane screen. Bars are 31 pixels wide at
        // steps of 34, the last from x = 248 to 278, inside the 290-pixel window.
        for (LONG i = 0; i < 8; ++i) {
            SetAPen(window->RPort, i);
            RectFill(window->RPort, 10 + i * 34, 20, 40 + i * 34, 150);
        }
        menu_part(screen, window);
        drag_part(screen, window);
        CloseWindow(window);
    }
    // Reached even when the window did not open, and after it has closed when it did, as a screen
    // cannot close with windows on it.
    CloseScreen(screen);
}

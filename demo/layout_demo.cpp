// A configuration window sized in font units, with the library's nine built-in images drawn in
// it, saved as a PNG beside the demo program.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/graphics.h"
#include "intuition/classusr.h"
#include "intuition/imageclass.h"
#include "intuition/intuition.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5.h"
#include "testkit/input.h"

namespace {

// Opens a window sized in characters plus pixels and draws each built-in image twice, flat and in
// 3D, before saving a screenshot next to the executable. The look is a flag of the library, not of
// an image, so the drawing code switches it for each row and puts the earlier setting back. The
// image kind is the shared index: it selects the image, its column, its printed number and its
// name.
std::string picture_path() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./zarn5_demo");
    return dir.substr(0, dir.rfind('/')) + "/layout_demo.png";
}

// Indexed by image kind, so the order must follow the kind values from 0 upwards.
const char* const kImageNames[IM_KIND_COUNT] = {"arrow up", "arrow down", "check mark", "drawer", "filled box",
                                                "bevel box", "iconify", "cross", "lock"};

// Text draws from the baseline, so adding TxBaseline lets callers give the top of the letters:
// with a baseline of 6, y = 20 moves the pen to 26.
void label(RastPort* rp, LONG x, LONG y, const char* text) {
    Move(rp, x, y + rp->TxBaseline);
    Text(rp, text, (ULONG)std::strlen(text));
}

// One row in the flat look, one in the 3D look (library flag LIBDF_3DLOOK), each image numbered
// above its column and each row named at its end.
void draw_images(Window* window, const DrawInfo* dri) {
    // Images are 20 pixels wide in cells of 28, which leaves a gap of 8 between columns. Starting
    // from the border sizes keeps the drawing clear of the window frame.
    const LONG cell = 28, left = window->BorderLeft + 8, top = window->BorderTop + 4;
    SetAPen(window->RPort, dri->dri_Pens[TEXTPEN]);
    for (LONG kind = 0; kind < IM_KIND_COUNT; ++kind) {
        // A single character is enough for nine kinds: kind 0 gives '1' and kind 8 gives '9'.
        const char digit[2] = {char('1' + kind), 0};
        label(window->RPort, left + kind * cell + 6, top, digit);
    }
    label(window->RPort, left + IM_KIND_COUNT * cell, top + 12, "flat");
    label(window->RPort, left + IM_KIND_COUNT * cell, top + 32, "3D");
    // Only the 3D bit is kept, and the same mask is used when it is restored, so the other library
    // flags are left as they were.
    ULONG old = L_GetLibraryFlags() & LIBDF_3DLOOK;
    for (LONG look = 0; look < 2; ++look) {
        L_SetLibraryFlags(look ? LIBDF_3DLOOK : 0, LIBDF_3DLOOK);
        for (LONG kind = 0; kind < IM_KIND_COUNT; ++kind) {
            // Each image is both made and drawn while the flag for its row is in force. One that
            // cannot be made leaves its cell blank and the rest keep their places.
            Object* image = NewObject(nullptr, ZARN_IMAGE_CLASS, ZIA_Type, kind, IA_Width, 20, IA_Height, 12, TAG_DONE);
            if (!image) continue;
            // Row 0 lies at top + 12 and row 1 at top + 32, level with the "flat" and "3D" labels.
            DrawImageState(window->RPort, reinterpret_cast<Image*>(image), left + kind * cell, top + 12 + look * 20,
                           IDS_NORMAL, dri);
            DisposeObject(image);
        }
    }
    L_SetLibraryFlags(old, LIBDF_3DLOOK);
}

}  // namespace

void layout_demo() {
    std::printf("Configuration window:\n");
    ConfigWindow dims = {{0, 0, 40, 6}, {0, 0, 8, 8}};
    char title[] = "Built-in images";
    NewConfigWindow definition = {nullptr, &dims, title, nullptr, nullptr, ZWF_NoActivate, nullptr};
    Window* window = L_OpenConfigWindow(&definition);
    if (!window) {
        std::printf("  the window did not open\n");
        return;
    }
    std::printf("  \"%s\" %dx%d, from 40x6 characters plus 8x8 pixels\n", title, window->Width, window->Height);
    DrawInfo* dri = GetScreenDrawInfo(window->WScreen);
    draw_images(window, dri);
    for (LONG kind = 0; kind < IM_KIND_COUNT; ++kind) std::printf("  image %ld: %s\n", (long)kind + 1, kImageNames[kind]);
    // The DrawInfo goes back to its screen while the window is still open, since the screen is
    // reached through window->WScreen.
    FreeScreenDrawInfo(window->WScreen, dri);
    std::string picture = picture_path();
    if (testkit_screenshot_window(window, picture)) std::printf("  screenshot: %s\n", picture.c_str());
    L_CloseConfigWindow(window);
}

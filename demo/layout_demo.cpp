// A configuration window sized in font units, with the library's nine built-in images drawn in
// it, saved as a PNG beside the demo program.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "intuition/classusr.h"
#include "intuition/imageclass.h"
#include "intuition/intuition.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5.h"
#include "testkit/input.h"

namespace {

std::string picture_path() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./zarn5_demo");
    return dir.substr(0, dir.rfind('/')) + "/layout_demo.png";
}

// One row in the flat look, one in the 3D look (library flag LIBDF_3DLOOK).
void draw_images(Window* window, const DrawInfo* dri) {
    const LONG cell = 28;
    ULONG old = L_GetLibraryFlags() & LIBDF_3DLOOK;
    for (LONG look = 0; look < 2; ++look) {
        L_SetLibraryFlags(look ? LIBDF_3DLOOK : 0, LIBDF_3DLOOK);
        for (LONG kind = 0; kind < IM_KIND_COUNT; ++kind) {
            Object* image = NewObject(nullptr, ZARN_IMAGE_CLASS, ZIA_Type, kind, IA_Width, 20, IA_Height, 12, TAG_DONE);
            if (!image) continue;
            DrawImageState(window->RPort, reinterpret_cast<Image*>(image), window->BorderLeft + 8 + kind * cell,
                           window->BorderTop + 8 + look * 20, IDS_NORMAL, dri);
            DisposeObject(image);
        }
    }
    L_SetLibraryFlags(old, LIBDF_3DLOOK);
}

}  // namespace

void layout_demo() {
    std::printf("Configuration window:\n");
    ConfigWindow dims = {{0, 0, 34, 4}, {0, 0, 8, 8}};
    char title[] = "Built-in images";
    NewConfigWindow definition = {nullptr, &dims, title, nullptr, nullptr, ZWF_NoActivate, nullptr};
    Window* window = L_OpenConfigWindow(&definition);
    if (!window) {
        std::printf("  the window did not open\n");
        return;
    }
    std::printf("  \"%s\" %dx%d, from 34x4 characters plus 8x8 pixels\n", title, window->Width, window->Height);
    DrawInfo* dri = GetScreenDrawInfo(window->WScreen);
    draw_images(window, dri);
    FreeScreenDrawInfo(window->WScreen, dri);
    std::string picture = picture_path();
    if (testkit_screenshot_window(window, picture)) std::printf("  screenshot: %s\n", picture.c_str());
    L_CloseConfigWindow(window);
}

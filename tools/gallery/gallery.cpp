// The gallery: a picture of each kind of window, gadget and image the library draws, in the flat
// and the 3D look, drawn by the library's own code on the host platform, and a page that shows
// them:  zarn5_gallery docs   writes docs/gallery/<kind>-<look>.png and docs/gallery.md.
// Adding a kind is one line in kKinds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/hostdos.h"
#include "exec/exec.h"
#include "host/platform.h"
#include "intuition/intuition_protos.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/install.h"
#include "testkit/input.h"

namespace {

// One kind: a window of `columns` x `rows` characters with one object of the layout's kind (or,
// for kind 0, the built-in images; ~0: none) `width` characters wide from row `top`, with its
// tags, and the words beside its picture.
struct Kind {
    const char* file;
    const char* title;
    ULONG gadgetKind;
    const char* label;
    WORD columns, rows, width, top;
    TagItem* tags;
    const char* words;
};

WORD pen_table[8] = {0, 1, 2, 3, 4, 5, 6, 7};
TagItem pen_tags[] = {{GTPA_NumColors, 8}, {GTPA_ColorTable, (IPTR)pen_table}, {TAG_DONE, 0}};

const Kind kKinds[] = {
    {"images", "Built-in images", 0, nullptr, 30, 3, 0, 0, nullptr, "The nine built-in images: arrows, check mark, drawer, boxes, iconify, cross, lock."},
    {"window", "Configuration window", ~0u, nullptr, 24, 3, 0, 0, nullptr, "An empty configuration window, sized in font units."},
    {"button", "Button", BUTTON_KIND, "_Button", 16, 1, 16, 0, nullptr, "A button with its key letter underlined."},
    {"checkbox", "Check box", CHECKBOX_KIND, "_Check", 16, 1, 3, 0, nullptr, "A check box with its label."},
    {"string", "String", STRING_KIND, nullptr, 20, 1, 20, 0, nullptr, "A text field."},
    {"integer", "Integer", INTEGER_KIND, nullptr, 12, 1, 12, 0, nullptr, "A number field."},
    {"number", "Number", NUMBER_KIND, nullptr, 12, 1, 12, 0, nullptr, "A number shown read-only."},
    {"text", "Text", TEXT_KIND, nullptr, 20, 1, 20, 0, nullptr, "A text shown read-only."},
    {"palette", "Palette", PALETTE_KIND, "_Colour", 16, 3, 16, 1, pen_tags, "A palette of the screen's pens."},
    {"listview", "List view", ZK_ListView, nullptr, 20, 5, 20, 0, nullptr, "The library's list view."},
    {"frame", "Frame", ZK_Frame, "Frame", 20, 4, 20, 1, nullptr, "A frame with its title."},
    {"glyph", "Glyph", ZK_Glyph, nullptr, 12, 1, 3, 0, nullptr, "A glyph gadget."},
};

void draw_images(Window* window) {
    DrawInfo* dri = GetScreenDrawInfo(window->WScreen);
    for (LONG kind = 0; kind < IM_KIND_COUNT; ++kind) {
        Object* image = NewObject(nullptr, ZARN_IMAGE_CLASS, ZIA_Type, kind, IA_Width, 20, IA_Height, 12, TAG_DONE);
        if (!image) continue;
        DrawImageState(window->RPort, reinterpret_cast<Image*>(image), window->BorderLeft + 8 + kind * 26,
                       window->BorderTop + 8, IDS_NORMAL, dri);
        DisposeObject(image);
    }
    FreeScreenDrawInfo(window->WScreen, dri);
}

// The window of one kind, drawn; NULL when it could not be made.
Window* draw_kind(const Kind& kind, ObjectList** objects, Att_List** items) {
    static ConfigWindow dims;
    dims = {{0, 0, kind.columns, kind.rows}, {0, 0, 16, 16}};
    static char title[64];
    std::snprintf(title, sizeof(title), "%s", kind.title);
    NewConfigWindow definition = {nullptr, &dims, title, nullptr, nullptr, ZWF_NoActivate, nullptr};
    Window* window = L_OpenConfigWindow(&definition);
    if (!window) return nullptr;
    if (kind.gadgetKind == 0) draw_images(window);
    if (kind.gadgetKind == 0 || kind.gadgetKind == ~0u) return window;
    ObjectDef defs[] = {
        {ZOT_Gadget, kind.gadgetKind, {0, kind.top, kind.width, (WORD)(kind.rows - kind.top)}, {4, 4, 0, 4},
         (IPTR)kind.label, kind.label ? ZOF_LiteralText : 0, 1, kind.tags},
        {ZOT_End, 0, {}, {}, 0, 0, 0, nullptr},
    };
    *objects = L_AddObjectList(window, defs);
    if (kind.gadgetKind == ZK_ListView && *objects) {
        *items = L_Att_NewList(0);
        for (const char* name : {"Documents", "Pictures", "Music", "Projects"}) L_Att_NewNode(*items, const_cast<char*>(name), 0, 0);
        L_SetGadgetChoices(*objects, 1, (IPTR)*items);
    }
    if (kind.gadgetKind == NUMBER_KIND && *objects) L_SetGadgetValue(*objects, 1, 42);
    if (kind.gadgetKind == TEXT_KIND && *objects) L_SetGadgetValue(*objects, 1, (IPTR) "read-only text");
    testkit_input_idle();
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s docs-folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path docs = argv[1], pictures = docs / "gallery";
    std::filesystem::create_directories(pictures);
    host_platform_start();
    const std::string tree = (std::filesystem::temp_directory_path() / ("zarn5-gallery-" + std::to_string(getpid()))).string();
    mkdir(tree.c_str(), 0755);
    if (!host_dos_mount_standard(tree.c_str(), false)) return 1;
    zarn5_install();
    Library* zarn = OpenLibrary(ZARN5_NAME, ZARN5_VERSION);
    if (!zarn) return 1;
    testkit_auto_ticks(false);

    std::ofstream page(docs / "gallery.md");
    page << "# Gallery\n\nWhat the library draws, in the flat look and the 3D look (library flag `LIBDF_3DLOOK`),\n"
            "drawn by the library's own code on the host platform. `./build.sh gallery` makes this page and its\n"
            "pictures again (tools/gallery/gallery.cpp; adding a kind is one line there).\n\n"
            "| Kind | Flat | 3D |\n|---|---|---|\n";
    int failed = 0;
    const ULONG old = L_GetLibraryFlags() & LIBDF_3DLOOK;
    for (const Kind& kind : kKinds) {
        page << "| **" << kind.title << "**<br>" << kind.words << " |";
        for (int look = 0; look < 2; ++look) {
            L_SetLibraryFlags(look ? LIBDF_3DLOOK : 0, LIBDF_3DLOOK);
            ObjectList* objects = nullptr;
            Att_List* items = nullptr;
            Window* window = draw_kind(kind, &objects, &items);
            const std::string file = std::string(kind.file) + (look ? "-3d" : "-flat") + ".png";
            if (window && testkit_screenshot_window(window, (pictures / file).string())) {
                page << " ![" << kind.title << "](gallery/" << file << ") |";
            } else {
                page << " (not drawn) |";
                ++failed;
            }
            if (window) L_CloseConfigWindow(window);
            L_Att_RemList(items, 0);
        }
        page << "\n";
    }
    L_SetLibraryFlags(old, LIBDF_3DLOOK);
    CloseLibrary(zarn);
    host_dos_unmount_all();
    host_platform_stop();
    std::filesystem::remove_all(tree);
    return failed ? 1 : 0;
}

// The gallery: a picture of each kind of window, gadget, image, requester and menu the library
// draws, in the flat and the 3D look, drawn by the library's own code on the host platform, and a page that shows
// them:  zarn5_gallery docs   writes docs/gallery/<kind>-<look>.png and docs/gallery.md.
// Adding a kind is one line in kKinds (with a drawing function where the layout does not make it).
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "dos/hostdos.h"
#include "exec/exec.h"
#include "host/platform.h"
#include "intuition/hostintuition.h"
#include "intuition/intuition_protos.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "graphics/displayinfo.h"
#include "libraries/zarn5/install.h"
#include "libraries/zarn5/popup.h"
#include "libraries/zarn5/progress.h"
#include "libraries/zarn5/requesters.h"
#include "testkit/clock.h"
#include "testkit/input.h"
#include "testkit/screenshot.h"

#include "showcase.h"

namespace {

// One kind: a window of `columns` x `rows` characters with one object of the layout's kind (or,
// for kind 0, the built-in images; ~0: none) `width` characters wide from row `top`, with its
// tags, and the words beside its picture. A kind with a `picture` function draws itself: it shows
// its object, saves the picture to the path and ends the object, true when the picture was saved.
struct Kind {
    const char* file;
    const char* title;
    ULONG gadgetKind;
    const char* label;
    WORD columns, rows, width, top;
    TagItem* tags;
    const char* words;
    bool (*picture)(const std::string& path) = nullptr;
};

char* text(const char* s) { return const_cast<char*>(s); }

// A requester asked on a task of its own, pictured while it waits and then ended by a key.
template <typename Ask>
bool picture_requester(const char* title, const std::string& path, Ask ask, UWORD end_key) {
    std::thread asker(ask);
    Window* window = showcase_wait_for_window(title);
    const bool saved = window && testkit_screenshot_window(window, path);
    if (window) {
        testkit_activate(window);
        testkit_key(end_key);
    }
    asker.join();
    return saved;
}

constexpr UWORD kEscape = 0x45;

bool picture_simple_requester(const std::string& path) {
    return picture_requester("Question", path, [] {
        L_SimpleRequest(nullptr, text("Question"), text("Save|Skip|Cancel"),
                        text("The file has changed.\nSave it before leaving?"), nullptr, nullptr, 0, 0);
    }, kEscape);
}

bool picture_list_requester(const std::string& path) {
    Att_List* list = L_Att_NewList(0);
    if (!list) return false;
    for (const char* name : {"Documents", "Pictures", "Music", "Projects"}) L_Att_NewNode(list, text(name), 0, 0);
    const bool saved = picture_requester("Pick one", path, [list] {
        L_SelectionList(list, nullptr, nullptr, text("Pick one"), 1, 0, nullptr, text("OK"), text("Cancel"), nullptr,
                        nullptr);
    }, kEscape);
    L_Att_RemList(list, 0);
    return saved;
}

bool picture_progress_window(const std::string& path) {
    TagItem tags[] = {{ZPW_Title, (IPTR) "Copying"},
                      {ZPW_Flags, ZPWF_FileName | ZPWF_FileSize | ZPWF_Info | ZPWF_Abort},
                      {ZPW_FileName, (IPTR) "Pictures/harbour.iff"},
                      {ZPW_FileSize, 40000},
                      {ZPW_Info, (IPTR) "Copying to Backup:"},
                      {TAG_END, 0}};
    ProgressWindow* progress = L_OpenProgressWindow(tags);
    if (!progress) return false;
    TagItem done[] = {{ZPW_FileDone, 25000}, {TAG_END, 0}};
    L_SetProgressWindow(progress, done);
    testkit_input_idle();
    const bool saved = progress->pw_Window && testkit_screenshot_window(progress->pw_Window, path);
    L_CloseProgressWindow(progress);
    return saved;
}

bool picture_popup_menu(const std::string& path) {
    Screen* screen = OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 3, SA_DisplayID, HIRES_KEY,
                                    SA_Title, "Pop-up menu", TAG_DONE);
    if (!screen) return false;
    bool saved = false;
    Window* window = OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, 10, WA_Top, 14, WA_Width, 290,
                                    WA_Height, 170, WA_Title, "Files", WA_IDCMP, IDCMP_MOUSEBUTTONS,
                                    WA_Activate, TRUE, TAG_DONE);
    PopUpHandle* menu = showcase_popup_menu();
    if (window && menu) showcase_popup(screen, window, menu, path, false, &saved);
    L_PopUpFreeHandle(menu);
    if (window) CloseWindow(window);
    CloseScreen(screen);
    return saved;
}

// A window's menu strip built from a table by the library, as a caller builds it: command keys
// given and chosen, a separator, a radio group of sub-items, a disabled item, a toggled item.
constexpr ULONG kLit = ZMF_LiteralName;
constexpr ULONG key(char c) { return ZMF_KeyInFlags | ((ULONG)(UBYTE)c << 24); }
MenuData window_menus[] = {
    {NM_TITLE, 0, (IPTR) "Project", kLit},
    {NM_ITEM, 1, (IPTR) "Open...", kLit | key('O')},
    {NM_ITEM, 2, (IPTR) "Save", kLit | ZMF_AutoKey},
    {NM_ITEM, 0, ZMENU_BAR, 0},
    {NM_ITEM, 3, (IPTR) "Sort by", kLit},
    {NM_SUB, 10, (IPTR) "Name", kLit | ZMF_RadioItem | CHECKIT | CHECKED},
    {NM_SUB, 11, (IPTR) "Size", kLit | ZMF_RadioItem | CHECKIT},
    {NM_SUB, 12, (IPTR) "Date", kLit | ZMF_RadioItem | CHECKIT},
    {NM_ITEM, 4, (IPTR) "Print", kLit | NM_ITEMDISABLED},
    {NM_ITEM, 5, (IPTR) "Quit", kLit | key('Q')},
    {NM_TITLE, 0, (IPTR) "View", kLit},
    {NM_ITEM, 20, (IPTR) "Icons", kLit | CHECKIT | MENUTOGGLE | CHECKED},
    {NM_ITEM, 21, (IPTR) "Names", kLit},
    {NM_END, 0, 0, 0},
};

// The menus of a configuration window opened with the menu button on "Project", the pointer
// resting on "Sort by" and then on its sub-item "Size"; the screen's left part is pictured, then
// the button is let go where nothing is picked.
bool picture_window_menu(const std::string& path) {
    Screen* screen = OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 120, SA_Depth, 3, SA_DisplayID, HIRES_KEY,
                                    SA_Title, "Window menu", TAG_DONE);
    if (!screen) return false;
    static ConfigWindow dims = {{2, 2, 40, 6}, {0, 0, 16, 16}};
    static char title[] = "Files";
    NewConfigWindow definition = {screen, &dims, title, nullptr, nullptr, ZWF_ScreenParent, nullptr};
    Window* window = L_OpenConfigWindow(&definition);
    bool saved = false;
    if (window) {
        L_AddWindowMenus(window, window_menus);
        testkit_activate(window);
        LONG title_x, title_y, sort_x, sort_y, size_x, size_y;
        if (host_menu_position(window, FULLMENUNUM(0, 3, NOSUB), &sort_x, &sort_y, &title_x, &title_y) &&
            host_menu_position(window, FULLMENUNUM(0, 3, 1), &size_x, &size_y, nullptr, nullptr)) {
            testkit_right_press(title_x, title_y);
            testkit_mouse_move(sort_x, sort_y);
            testkit_mouse_move(size_x, size_y);
            saved = host_screenshot_rect(screen->RastPort.BitMap, screen->ViewPort.ColorMap, 0, 0, 320, 90,
                                         path.c_str());
            testkit_right_release(screen->Width - 1, screen->Height - 1);
        }
        L_CloseConfigWindow(window);
    }
    CloseScreen(screen);
    return saved;
}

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
    {"simplerequester", "Simple requester", ~0u, nullptr, 0, 0, 0, 0, nullptr, "A question with its answers as buttons.", picture_simple_requester},
    {"listrequester", "List requester", ~0u, nullptr, 0, 0, 0, 0, nullptr, "A list to pick one entry from.", picture_list_requester},
    {"progress", "Progress window", ~0u, nullptr, 0, 0, 0, 0, nullptr, "A progress window with its file, the part of it done, information and Abort.", picture_progress_window},
    {"popup", "Pop-up menu", ~0u, nullptr, 0, 0, 0, 0, nullptr, "A pop-up menu with a separator, an open sub-menu, check marks and a disabled item.", picture_popup_menu},
    {"windowmenu", "Window menu", ~0u, nullptr, 0, 0, 0, 0, nullptr, "A configuration window's menu strip, built from a table, held open on a sub-menu: command keys, a separator, check marks, a disabled item.", picture_window_menu},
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

// The window of one kind drawn by the layout, or the kind's own drawing; its picture saved to
// `path`, false when it could not be made.
bool picture_kind(const Kind& kind, const std::string& path);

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
        {ZOT_Gadget, (UBYTE)kind.gadgetKind, {0, kind.top, kind.width, (WORD)(kind.rows - kind.top)}, {4, 4, 0, 4},
         (IPTR)kind.label, kind.label ? (ULONG)ZOF_LiteralText : 0u, 1, kind.tags},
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

bool picture_kind(const Kind& kind, const std::string& path) {
    if (kind.picture) return kind.picture(path);
    ObjectList* objects = nullptr;
    Att_List* items = nullptr;
    Window* window = draw_kind(kind, &objects, &items);
    const bool saved = window && testkit_screenshot_window(window, path);
    if (window) L_CloseConfigWindow(window);
    L_Att_RemList(items, 0);
    return saved;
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
            "pictures again (tools/gallery/gallery.cpp; adding a kind is one line there). The look switch changes\n"
            "only the library's built-in title-bar image (the iconify glyph), so elsewhere the two columns match.\n\n"
            "| Kind | Flat | 3D |\n|---|---|---|\n";
    int failed = 0;
    const ULONG old = L_GetLibraryFlags() & LIBDF_3DLOOK;
    for (const Kind& kind : kKinds) {
        page << "| **" << kind.title << "**<br>" << kind.words << " |";
        for (int look = 0; look < 2; ++look) {
            L_SetLibraryFlags(look ? LIBDF_3DLOOK : 0, LIBDF_3DLOOK);
            const std::string file = std::string(kind.file) + (look ? "-3d" : "-flat") + ".png";
            if (picture_kind(kind, (pictures / file).string())) {
                page << " ![" << kind.title << "](gallery/" << file << ") |";
            } else {
                page << " (not drawn) |";
                ++failed;
            }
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

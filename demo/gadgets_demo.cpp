// A configuration window built from a definition table with every kind of the library's own
// gadget classes, operated by clicks and keys as a user would, its messages printed and its
// picture saved as a PNG beside the demo program.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "devices/inputevent.h"
#include "intuition/intuition_protos.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/lists.h"
#include "testkit/input.h"

namespace {

// Builds a window of gadgets from a static table, fills some of them, plays clicks and keys into
// it and reports the messages and final values. The ids tie the steps together: the table gives
// each gadget its id, and the demo later finds, sets and reads gadgets by that id through the
// object list. Input is queued first and reported afterwards, when the message port is drained.
// The list nodes stay owned by the demo and are freed after the window that shows them has closed.
enum : UWORD { ID_OK = 1, ID_CHECK, ID_NUMBER, ID_NAME, ID_COUNT, ID_INFO, ID_GROUP, ID_PEN, ID_LIST, ID_GLYPH };

WORD pen_table[8] = {0, 1, 2, 3, 4, 5, 6, 7};
// The check box names the integer field as its linked object by id, so the two entries have to
// keep matching ids if either is renumbered.
TagItem check_tags[] = {{ZOA_LinkedObject, ID_NUMBER}, {TAG_DONE, 0}};
TagItem pen_tags[] = {{GTPA_NumColors, 8}, {GTPA_ColorTable, (IPTR)pen_table}, {TAG_DONE, 0}};
TagItem list_tags[] = {{GTLV_ShowSelected, 0}, {TAG_DONE, 0}};

// The table is passed without a count, so the ZOT_End entry must stay last. An underscore in a
// label marks the key letter that operates the gadget, as in "_Colour" for c.
ObjectDef kObjects[] = {
    {ZOT_Gadget, BUTTON_KIND, {0, 0, 8, 1}, {4, 4, 0, 4}, (IPTR) "_OK", ZOF_LiteralText | ZOF_Default, ID_OK, nullptr},
    {ZOT_Gadget, CHECKBOX_KIND, {0, 1, 3, 1}, {4, 10, 0, 4}, (IPTR) "_Fixed", ZOF_LiteralText, ID_CHECK, check_tags},
    {ZOT_Gadget, INTEGER_KIND, {0, 2, 8, 1}, {4, 16, 0, 4}, 0, 0, ID_NUMBER, nullptr},
    {ZOT_Gadget, STRING_KIND, {9, 2, 10, 1}, {4, 16, 0, 4}, 0, 0, ID_NAME, nullptr},
    {ZOT_Gadget, NUMBER_KIND, {0, 3, 8, 1}, {4, 22, 0, 4}, 0, 0, ID_COUNT, nullptr},
    {ZOT_Gadget, TEXT_KIND, {9, 3, 10, 1}, {4, 22, 0, 4}, 0, 0, ID_INFO, nullptr},
    {ZOT_Gadget, ZK_Frame, {0, 5, 19, 3}, {4, 28, 0, 4}, (IPTR) "Frame", ZOF_LiteralText, ID_GROUP, nullptr},
    {ZOT_Gadget, PALETTE_KIND, {21, 1, 12, 2}, {4, 16, 0, 4}, (IPTR) "_Colour", ZOF_LiteralText, ID_PEN, pen_tags},
    {ZOT_Gadget, ZK_ListView, {21, 4, 14, 5}, {4, 28, 0, 4}, 0, ZOF_KeyControl, ID_LIST, list_tags},
    {ZOT_Gadget, ZK_Glyph, {0, 9, 3, 1}, {4, 38, 0, 4}, 0, 0, ID_GLYPH, nullptr},
    {ZOT_End, 0, {}, {}, 0, 0, 0, nullptr},
};

// readlink adds no terminating NUL, so the string is built from the returned length. If the link
// cannot be read, the fallback still holds a slash for rfind to cut at: "/opt/demo/zarn5_demo"
// gives "/opt/demo/gadgets_demo.png", and the fallback gives "./gadgets_demo.png".
std::string picture_path() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./zarn5_demo");
    return dir.substr(0, dir.rfind('/')) + "/gadgets_demo.png";
}

// dx and dy count from the gadget's top left corner; adding its edges turns them into window
// coordinates, so the clicks follow the gadget wherever the layout puts it.
void click(Window* window, Gadget* g, LONG dx, LONG dy) {
    testkit_click_window(window, g->LeftEdge + dx, g->TopEdge + dy);
}

// Waits for the input to be worked off before emptying the port, or late messages would be missed.
// IAddress is read as a gadget for the two gadget classes alone; other messages are replied to
// without being printed. The reply comes last because the message may not be touched after it.
void print_messages(Window* window) {
    testkit_input_idle();
    while (IntuiMessage* m = L_GetWindowMsg(window->UserPort)) {
        if (m->Class == IDCMP_GADGETUP || m->Class == IDCMP_GADGETDOWN)
            std::printf("  %s of gadget %u, code %u\n", m->Class == IDCMP_GADGETUP ? "GADGETUP" : "GADGETDOWN",
                        static_cast<Gadget*>(m->IAddress)->GadgetID, m->Code);
        L_ReplyWindowMsg(m);
    }
}

}  // namespace

void gadgets_demo() {
    std::printf("Library gadgets:\n");
    // The first box counts characters and the second adds pixels, so the inner size is 36 by 11
    // characters plus 8 by 48 pixels.
    ConfigWindow dims = {{0, 0, 36, 11}, {0, 0, 8, 48}};
    char title[] = "Library gadgets";
    NewConfigWindow definition = {nullptr, &dims, title, nullptr, nullptr, ZWF_KeyEquivalents, nullptr};
    Window* window = L_OpenConfigWindow(&definition);
    if (!window) {
        std::printf("  the window did not open\n");
        return;
    }
    ObjectList* objects = L_AddObjectList(window, kObjects);
    Att_List* items = L_Att_NewList(0);
    for (const char* name : {"Documents", "Pictures", "Music", "Projects", "Archive", "Trash"})
        L_Att_NewNode(items, const_cast<char*>(name), 0, 0);
    if (!objects || !items) {
        std::printf("  the gadgets could not be made\n");
        L_Att_RemList(items, 0);
        L_CloseConfigWindow(window);
        return;
    }
    testkit_auto_ticks(false);
    L_SetGadgetChoices(objects, ID_LIST, (IPTR)items);
    L_SetGadgetValue(objects, ID_COUNT, 6);
    L_SetGadgetValue(objects, ID_INFO, (IPTR) "six items");
    testkit_activate(window);
    // Drains whatever the set-up and activation caused, so that the next call reports just the
    // operations below.
    print_messages(window);

    std::printf("  clicks on OK, the check box, a palette cell and a list line; keys for a field\n");
    click(window, GADGET(L_GetObject(objects, ID_OK)), 10, 4);
    click(window, GADGET(L_GetObject(objects, ID_CHECK)), 5, 5);
    Gadget* pen = GADGET(L_GetObject(objects, ID_PEN));
    // Steps five eighths across the width less 8 pixels, then 6 pixels further, to land inside the
    // sixth of eight equal columns. With a width of 104 that is 6 + 5 * 96 / 8 = 66. Multiplying
    // before dividing keeps the rounding loss below one pixel.
    click(window, pen, 6 + 5 * (pen->Width - 8) / 8, 5);
    click(window, GADGET(L_GetObject(objects, ID_LIST)), 20, 12);
    testkit_key(0x4D);  // cursor down moves the list's selection
    // The click makes the text field active so that the typed letters go into it. Return then ends
    // the entry; without it the later "c" would be added to the name instead of reaching the
    // palette as its key.
    click(window, GADGET(L_GetObject(objects, ID_NAME)), 10, 4);
    testkit_type("Zarn");
    testkit_key(RAWKEY_RETURN);
    testkit_type("c");  // the palette's key letter
    print_messages(window);
    std::printf("  values: check box %lu, palette %lu, list %lu, name \"%s\"\n",
                static_cast<unsigned long>(L_GetGadgetValue(objects, ID_CHECK)),
                static_cast<unsigned long>(L_GetGadgetValue(objects, ID_PEN)),
                static_cast<unsigned long>(L_GetGadgetValue(objects, ID_LIST)),
                reinterpret_cast<const char*>(L_GetGadgetValue(objects, ID_NAME)));

    std::string picture = picture_path();
    if (testkit_screenshot_window(window, picture)) std::printf("  screenshot: %s\n", picture.c_str());
    // The window goes first because its list gadget still refers to the nodes of items.
    L_CloseConfigWindow(window);
    L_Att_RemList(items, 0);
}

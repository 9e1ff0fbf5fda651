// A configuration window built from a definition table with every kind of the library's own
// classes, driven by injected clicks and keys; and the title-bar button and gauge.
#include "classes/palette_class.h"
#include "devices/inputevent.h"
#include "layout_fixture.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5/classes.h"
#include "libraries/zarn5/lists.h"

#include <string>

namespace {

// Sends clicks and keys to a window holding the gadgets of kDefs and checks the results in three
// ways: the gadget messages, the values the library returns and the pixels drawn. messages()
// empties the window's port, so each expected list covers what happened since the previous call.
// The long test carries its state along, for example a pen chosen by click and then advanced by
// key, so its steps cannot change places. The title-bar test opens a plain Intuition window and
// handles the port itself.
enum : UWORD {
    // The test loops from ID_GO to ID_FILE, so the numbers must stay without gaps and a new ID
    // belongs between those two.
    ID_GO = 1, ID_LIMIT, ID_NUMBER, ID_NAME, ID_COUNT, ID_INFO, ID_GROUP, ID_PEN, ID_LIST, ID_GLYPH, ID_FONT, ID_DIR,
    ID_FILE
};

// Each pen number equals its index, so a message code and a gadget value can be compared with the
// cell number directly.
WORD pen_table[8] = {0, 1, 2, 3, 4, 5, 6, 7};
// Ties the check box to the integer field: while the box is checked, the field is disabled.
TagItem limit_tags[] = {{ZOA_LinkedObject, ID_NUMBER}, {TAG_DONE, 0}};
// Both limits share one long, 0 in the low word and 100 in the high word.
TagItem number_tags[] = {{ZOA_ChoiceRange, 0 | (100 << 16)}, {TAG_DONE, 0}};
TagItem pen_tags[] = {{GTPA_NumColors, 8}, {GTPA_ColorTable, (IPTR)pen_table}, {TAG_DONE, 0}};
TagItem list_tags[] = {{GTLV_ShowSelected, 0}, {TAG_DONE, 0}};

// The underscore in a label marks its key, so "_Limit" answers to l and "_Colour" to c. The list
// view has no label and gets its keys through ZOF_KeyControl.
ObjectDef kDefs[] = {
    {ZOT_Gadget, BUTTON_KIND, {0, 0, 8, 1}, {4, 4, 0, 4}, (IPTR) "_Go", ZOF_LiteralText, ID_GO, nullptr},
    {ZOT_Gadget, CHECKBOX_KIND, {0, 1, 3, 1}, {4, 10, 0, 4}, (IPTR) "_Limit", ZOF_LiteralText, ID_LIMIT, limit_tags},
    {ZOT_Gadget, INTEGER_KIND, {0, 2, 8, 1}, {4, 16, 0, 4}, 0, 0, ID_NUMBER, number_tags},
    {ZOT_Gadget, STRING_KIND, {9, 2, 10, 1}, {4, 16, 0, 4}, 0, 0, ID_NAME, nullptr},
    {ZOT_Gadget, NUMBER_KIND, {0, 3, 8, 1}, {4, 22, 0, 4}, 0, 0, ID_COUNT, nullptr},
    {ZOT_Gadget, TEXT_KIND, {9, 3, 10, 1}, {4, 22, 0, 4}, 0, 0, ID_INFO, nullptr},
    {ZOT_Gadget, ZK_Frame, {0, 5, 19, 3}, {4, 28, 0, 4}, (IPTR) "Group", ZOF_LiteralText, ID_GROUP, nullptr},
    {ZOT_Gadget, PALETTE_KIND, {21, 1, 12, 2}, {4, 16, 0, 4}, (IPTR) "_Colour", ZOF_LiteralText, ID_PEN, pen_tags},
    {ZOT_Gadget, ZK_ListView, {21, 4, 14, 5}, {4, 28, 0, 4}, 0, ZOF_KeyControl, ID_LIST, list_tags},
    {ZOT_Gadget, ZK_Glyph, {0, 9, 3, 1}, {4, 38, 0, 4}, 0, 0, ID_GLYPH, nullptr},
    {ZOT_Gadget, ZK_FontButton, {4, 9, 3, 1}, {4, 38, 0, 4}, 0, 0, ID_FONT, nullptr},
    {ZOT_Gadget, ZK_DirButton, {8, 9, 3, 1}, {4, 38, 0, 4}, 0, 0, ID_DIR, nullptr},
    {ZOT_Gadget, ZK_FileButton, {12, 9, 3, 1}, {4, 38, 0, 4}, 0, 0, ID_FILE, nullptr},
    {ZOT_End, 0, {}, {}, 0, 0, 0, nullptr},
};

// Holds copies of the message fields, because the message itself is replied to before the test
// looks at them.
struct Got {
    ULONG cls;
    UWORD code;
    UWORD id;
};

class LibraryGadgets : public LayoutWindows {
protected:
    void SetUp() override {
        LayoutWindows::SetUp();
        window = open(&dims, ZWF_KeyEquivalents);
        ASSERT_NE(window, nullptr);
        list = L_AddObjectList(window, kDefs);
        ASSERT_NE(list, nullptr);
        items = L_Att_NewList(0);
        for (const char* name : {"alpha", "beta", "gamma", "delta", "epsilon"}) L_Att_NewNode(items, (char*)name, 0, 0);
        L_SetGadgetChoices(list, ID_LIST, (IPTR)items);
        testkit_activate(window);
        // Throws away what opening and activating the window has queued, so the first check sees
        // just its own clicks.
        messages();
    }
    // The window goes first, because its list view was given these items as its choices.
    void TearDown() override {
        LayoutWindows::TearDown();
        L_Att_RemList(items, 0);
    }
    Gadget* gadget(UWORD id) { return GADGET(L_GetObject(list, id)); }
    // The middle of a gadget, in window coordinates.
    void click(UWORD id, LONG dx = -1, LONG dy = -1) {
        Gadget* g = gadget(id);
        // A negative dx or dy stands for the middle of the gadget; other values count from its top
        // left corner.
        testkit_click_window(window, g->LeftEdge + (dx < 0 ? g->Width / 2 : dx), g->TopEdge + (dy < 0 ? g->Height / 2 : dy));
    }
    // The gadget messages a caller of L_GetWindowMsg sees.
    std::vector<Got> messages() {
        testkit_input_idle();
        std::vector<Got> out;
        while (IntuiMessage* m = L_GetWindowMsg(window->UserPort)) {
            // IAddress is read as a gadget, so the class has to be tested first.
            if (m->Class == IDCMP_GADGETUP || m->Class == IDCMP_GADGETDOWN)
                out.push_back({m->Class, m->Code, static_cast<Gadget*>(m->IAddress)->GadgetID});
            // Messages of other classes are replied to as well, though they are not recorded.
            L_ReplyWindowMsg(m);
        }
        return out;
    }
    ConfigWindow dims{{0, 0, 36, 11}, {0, 0, 8, 48}};
    Window* window = nullptr;
    ObjectList* list = nullptr;
    Att_List* items = nullptr;
};

bool same(const std::vector<Got>& a, const std::vector<Got>& b) {
    // The sizes are compared first, so the loop can index both vectors by the length of one.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].cls != b[i].cls || a[i].code != b[i].code || a[i].id != b[i].id) return false;
    return true;
}

// Makes a text such as "(64,0,1)" from class, code and ID, so that a failed comparison shows what
// arrived.
std::string describe(const std::vector<Got>& v) {
    std::string s;
    for (const Got& g : v) s += "(" + std::to_string(g.cls) + "," + std::to_string(g.code) + "," + std::to_string(g.id) + ")";
    return s;
}

}  // namespace

TEST_F(LibraryGadgets, EveryKindTakesClicksAndKeys) {
    for (UWORD id = ID_GO; id <= ID_FILE; ++id) ASSERT_NE(gadget(id), nullptr) << id;
    EXPECT_EQ(L_GetObject(list, ID_LIST)->gl_info.gadget.components, 4u) << "the list view with its scroller and arrows";

    // Both clicks are made before the messages are read, so this checks their order too.
    click(ID_GO);
    click(ID_GLYPH);
    auto got = messages();
    EXPECT_TRUE(same(got, {{IDCMP_GADGETUP, 0, ID_GO}, {IDCMP_GADGETUP, 0, ID_GLYPH}})) << describe(got);

    // The check box disables the field it is linked to, by click and by its key.
    click(ID_LIMIT);
    got = messages();
    // The code is the new state of the box: 1 when the click checks it, 0 when the key clears it
    // again.
    EXPECT_TRUE(same(got, {{IDCMP_GADGETUP, 1, ID_LIMIT}})) << describe(got);
    EXPECT_TRUE(gadget(ID_NUMBER)->Flags & GFLG_DISABLED);
    testkit_type("l");
    got = messages();
    EXPECT_TRUE(same(got, {{IDCMP_GADGETUP, 0, ID_LIMIT}})) << describe(got);
    EXPECT_FALSE(gadget(ID_NUMBER)->Flags & GFLG_DISABLED);
    EXPECT_EQ(L_GetGadgetValue(list, ID_LIMIT), 0u);

    // Integer field: typed, ended with Return, kept in its range.
    click(ID_NUMBER);
    testkit_type("250");
    testkit_key(RAWKEY_RETURN);
    got = messages();
    // The click and the typing may bring messages of their own, so just the last one is compared.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().id, ID_NUMBER);
    // 250 lies above the upper limit of 100, so both the value and the text shown become 100.
    EXPECT_EQ(L_GetGadgetValue(list, ID_NUMBER), 100u);
    EXPECT_STREQ(static_cast<StringInfo*>(gadget(ID_NUMBER)->SpecialInfo)->Buffer, "100");
    L_SetGadgetValue(list, ID_NUMBER, 42);
    EXPECT_STREQ(static_cast<StringInfo*>(gadget(ID_NUMBER)->SpecialInfo)->Buffer, "42");
    click(ID_NAME);
    testkit_type("zarn");
    testkit_key(RAWKEY_RETURN);
    messages();
    EXPECT_STREQ(reinterpret_cast<const char*>(L_GetGadgetValue(list, ID_NAME)), "zarn");

    // Palette: a click on cell 3, then its key moves on.
    Gadget* pen = gadget(ID_PEN);
    // Reads the class's own instance data, because the place and size of the cells cannot be
    // worked out from the gadget's outline.
    const auto* grid = static_cast<PaletteData*>(INST_DATA(library_classes[CLASS_PALETTE_INDEX], pen));
    EXPECT_EQ(grid->pen_cols, 8) << "8 pens in a wide box: one row";
    // Cells count from 0, so this point is two pixels inside the fourth one.
    testkit_click_window(window, grid->box.Left + 3 * grid->pen_width + 2, grid->box.Top + 2);
    got = messages();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().cls, (ULONG)IDCMP_GADGETUP);
    EXPECT_EQ(got.back().code, 3);
    EXPECT_EQ(L_GetGadgetValue(list, ID_PEN), 3u);
    // The key moves from pen 3 to the next, 4, and is reported like a click.
    testkit_type("c");
    got = messages();
    EXPECT_TRUE(same(got, {{IDCMP_GADGETUP, 4, ID_PEN}})) << describe(got);
    EXPECT_EQ(L_GetGadgetValue(list, ID_PEN), 4u);

    // List view: a click on its third line, then the cursor keys it listens to.
    Gadget* lv = gadget(ID_LIST);
    IPTR lines = 0;
    GetAttr(ZLV_VisibleLines, reinterpret_cast<Object*>(lv), &lines);
    ASSERT_GE(lines, 3u);
    const LONG line_h = window->RPort->TxHeight;
    // The lines are centred and the spare height is split: a gadget 44 high with five lines of 8
    // leaves 4 pixels, so the first line starts 2 below the top.
    const LONG first = lv->TopEdge + (lv->Height - (LONG)lines * line_h) / 2;
    // Lines count from 0, so two line heights down is the third line, reported with code 2. The
    // extra 2 pixels keep the click off its upper edge.
    testkit_click_window(window, lv->LeftEdge + 20, first + 2 * line_h + 2);
    got = messages();
    EXPECT_TRUE(same(got, {{IDCMP_GADGETUP, 2, ID_LIST}})) << describe(got);
    testkit_key(0x4D);  // cursor down
    got = messages();
    EXPECT_TRUE(same(got, {{IDCMP_GADGETUP, 3, ID_LIST}})) << describe(got);
    EXPECT_EQ(L_GetGadgetValue(list, ID_LIST), 3u);

    // Views show what the program sets.
    L_SetGadgetValue(list, ID_COUNT, 7);
    L_SetGadgetValue(list, ID_INFO, (IPTR) "ready");
    testkit_input_idle();

    // The final picture: the selected line in the fill pen, the views' texts, the check box empty.
    const std::vector<ULONG> pixels = testkit_window_pixels(window);
    // The pixels come row by row, with the window's width as the length of a row.
    auto colour_at = [&](LONG x, LONG y) { return pixels[(size_t)(y * window->Width + x)]; };
    const ULONG fill = colour_at(lv->LeftEdge + lv->Width - 24, first + 3 * line_h + 1);
    const ULONG back = colour_at(lv->LeftEdge + lv->Width - 24, first + 4 * line_h + 1);
    EXPECT_NE(fill, back) << "the selected line stands out";
    // Counts the pixels that differ from the first one inside the gadget. The margins of 3 and 2
    // pixels leave the border out, so an empty field gives 0.
    auto inked = [&](Gadget* g) {
        int n = 0;
        for (LONG y = g->TopEdge + 2; y < g->TopEdge + g->Height - 2; ++y)
            for (LONG x = g->LeftEdge + 3; x < g->LeftEdge + g->Width - 3; ++x) n += colour_at(x, y) != colour_at(g->LeftEdge + 3, g->TopEdge + 2);
        return n;
    };
    EXPECT_GT(inked(gadget(ID_COUNT)), 10);
    EXPECT_GT(inked(gadget(ID_INFO)), 20);
    // The box was cleared by its key further up, so no mark may be left in it.
    EXPECT_EQ(inked(gadget(ID_LIMIT)), 0);
    if (const char* dir = std::getenv("ZARN_SCREENSHOT_DIR"))
        testkit_screenshot_window(window, std::string(dir) + "/library_gadgets.png");
}

TEST_F(LayoutWindows, TitleBarButtonAndGaugeDrawAndReport) {
    List objects;
    NewList(&objects);
    Gadget* button = L_CreateTitleGadget(screen, &objects, FALSE, 0, IM_ICONIFY, 40);
    Gadget* gauge = L_CreateTitleGadget(screen, &objects, FALSE, 0, 9, 41);
    ASSERT_TRUE(button && gauge);
    gauge->Width = 16;  // as wide as a border of 16 (this screen's are narrower)
    Window* w = OpenWindowTags(nullptr, WA_Left, 20, WA_Top, 20, WA_Width, 300, WA_Height, 120, WA_Title, (IPTR) "Gauge",
                               WA_DragBar, TRUE, WA_DepthGadget, TRUE, WA_Activate, TRUE, WA_IDCMP, IDCMP_GADGETUP,
                               TAG_DONE);
    ASSERT_NE(w, nullptr);
    // Each gadget must be added alone, so links between them are cut first.
    button->NextGadget = gauge->NextGadget = nullptr;
    AddGList(w, button, (ULONG)-1, 1, nullptr);
    AddGList(w, gauge, (ULONG)-1, 1, nullptr);
    L_FixTitleGadgets(w);
    // The gadgets were added to a window already open, so they have to be drawn explicitly, once
    // their order is settled.
    RefreshGList(w->FirstGadget, w, nullptr, -1);
    // An amount equal to the total fills the gauge completely.
    SetGadgetAttrs(gauge, w, nullptr, ZBA_GaugeTotal, 100, ZBA_GaugeAmount, 100, ZBA_GaugePen, 4, TAG_DONE);
    testkit_input_idle();
    // The full gauge's inside is in its pen; the empty one's in the surround.
    const LONG gx = gauge->LeftEdge + gauge->Width / 2;
    const LONG gy = gauge->TopEdge + w->Height + gauge->Height - 6;
    const std::vector<ULONG> full = testkit_window_pixels(w);
    // Nothing but the amount changes between the two pictures, so a different colour at the same
    // point must come from the filling.
    SetGadgetAttrs(gauge, w, nullptr, ZBA_GaugeAmount, 0, TAG_DONE);
    testkit_input_idle();
    const std::vector<ULONG> empty = testkit_window_pixels(w);
    EXPECT_NE(full[(size_t)(gy * w->Width + gx)], empty[(size_t)(gy * w->Width + gx)]);
    // The button left of the depth gadget reports a click.
    const LONG bx = w->Width - 1 + button->LeftEdge + button->Width / 2;
    // The button's left edge counts from the right side of the window, so bx was reached by adding
    // the width less one.
    testkit_click_window(w, bx, button->Height / 2);
    testkit_input_idle();
    bool reported = false;
    // This window was opened by Intuition directly, so its messages are fetched and returned with
    // the plain Exec calls.
    while (auto* m = reinterpret_cast<IntuiMessage*>(GetMsg(w->UserPort))) {
        reported |= m->Class == IDCMP_GADGETUP && m->IAddress == button;
        ReplyMsg(&m->ExecMessage);
    }
    EXPECT_TRUE(reported);
    // After L_FixTitleGadgets the button is the first gadget. It and the gauge belong to the
    // objects list, so they leave the window before it closes and are freed afterwards.
    RemoveGList(w, w->FirstGadget, 1);
    RemoveGList(w, gauge, 1);
    CloseWindow(w);
    L_BOOPSIFree(&objects);
}

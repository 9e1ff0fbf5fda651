// gadtools: each kind's chain, attributes and cooked messages; menus and bevel boxes.
#include "intuition/intuition_env.h"
#include "graphics/graphics.h"
#include "libraries/gadtools.h"

namespace {

// Runs GadTools gadgets, menus and bevel boxes on a test screen, feeds them simulated mouse and
// key input and compares what comes back. A test hangs its gadgets behind the context gadget held
// in last, passing the previous gadget to the next CreateGadget so that the whole chain stays
// reachable from glist. openWindow then attaches that chain and discards start-up messages, the
// testkit calls act on win, and cooked collects the translated replies. Attribute calls made
// before the window exists pass null for it. TearDown takes everything apart in reverse and also
// serves tests that open no window.
class GadToolsTest : public IntuitionTest {
protected:
    // The base class goes first because GetVisualInfo needs its screen. A failed ASSERT here keeps
    // the test body from running, so bodies can use vi and last without checking them.
    void SetUp() override {
        IntuitionTest::SetUp();
        vi = GetVisualInfo(screen, TAG_DONE);
        ASSERT_NE(vi, nullptr);
        last = CreateContext(&glist);
        ASSERT_NE(last, nullptr);
    }
    // The order matters: the gadgets leave the window before it closes, are freed once no window
    // refers to them, and the visual info goes after the gadgets made with it but before the base
    // class takes down the screen.
    void TearDown() override {
        if (win) {
            // The count of -1 removes everything from glist to the end of the window's list.
            RemoveGList(win, glist, -1);
            close(win);
        }
        FreeGadgets(glist);
        FreeVisualInfo(vi);
        IntuitionTest::TearDown();
    }
    // Fills a gadget description from its arguments. Fields not named here stay zero through the
    // value initialisation. The text is kept as a pointer, so it must live until CreateGadget has
    // used it, and vi must already be set.
    NewGadget ng(WORD l, WORD t, WORD w, WORD h, const char* text, UWORD id, ULONG flags = 0) {
        NewGadget n{};
        n.ng_LeftEdge = l;
        n.ng_TopEdge = t;
        n.ng_Width = w;
        n.ng_Height = h;
        n.ng_GadgetText = text;
        n.ng_GadgetID = id;
        n.ng_Flags = flags;
        n.ng_VisualInfo = vi;
        return n;
    }
    // Opens the window with the gadgets made so far.
    void openWindow() {
        // The gadgets go in through WA_Gadgets, so they must all be chained before this call. The
        // IDCMP classes cover releases, presses and drags, which the tests tell apart.
        win = open(WA_Left, 0, WA_Top, 0, WA_Width, 400, WA_Height, 300, WA_Activate, TRUE, WA_Gadgets, glist,
                   WA_IDCMP, IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_MOUSEMOVE, TAG_DONE);
        ASSERT_NE(win, nullptr);
        // GadTools needs this call once after a window opens with its gadgets, to finish drawing
        // them.
        GT_RefreshWindow(win, nullptr);
        // Waiting for the input to settle before draining keeps late messages from the opening out
        // of the first count a test makes.
        testkit_input_idle();
        drain();
    }
    // Empties the port through GadTools, which does its own handling of each message first and may
    // swallow one. A message is copied into a Msg1 before its reply, since it belongs to the
    // sender again afterwards. An empty port gives an empty vector.
    std::vector<Msg1> cooked() {
        std::vector<Msg1> out;
        while (IntuiMessage* im = GT_GetIMsg(win->UserPort)) {
            out.push_back({im->Class, im->Code, im->Qualifier, im->IAddress, im->IDCMPWindow});
            GT_ReplyIMsg(im);
        }
        return out;
    }
    void drain() { cooked(); }
    // Counts the links from the gadget after from up to and including to. A direct neighbour gives
    // 1, and 0 means that to does not follow from at all.
    size_t chainAfter(Gadget* from, Gadget* to) {
        size_t n = 0;
        for (Gadget* g = from->NextGadget; g; g = g->NextGadget) {
            ++n;
            if (g == to) return n;
        }
        return 0;
    }

    APTR vi = nullptr;
    // CreateContext stores the head of the list here; it is the pointer handed to the window and
    // later to FreeGadgets.
    Gadget* glist = nullptr;
    // Starts as the context gadget, which is the required predecessor of the first gadget a test
    // creates.
    Gadget* last = nullptr;
    // Stays null until openWindow succeeds, which is how TearDown knows whether there is a window
    // to close.
    Window* win = nullptr;
};

}  // namespace

TEST_F(GadToolsTest, ChainShapesOfTheKinds) {
    struct Case {
        ULONG kind;
        // The number of linked gadgets one CreateGadget call adds for the kind, such as 2 for a
        // slider's knob and frame.
        size_t parts;
    };
    const char* labels[] = {"One", "Two", "Three", nullptr};
    List items;
    NewList(&items);
    const Case cases[] = {{BUTTON_KIND, 1}, {CHECKBOX_KIND, 1}, {INTEGER_KIND, 2}, {LISTVIEW_KIND, 4},
                          {MX_KIND, 1},     {NUMBER_KIND, 1},   {CYCLE_KIND, 1},   {PALETTE_KIND, 1},
                          {SCROLLER_KIND, 3}, {SLIDER_KIND, 2}, {STRING_KIND, 2},  {TEXT_KIND, 1}};
    WORD y = 10;
    for (const Case& c : cases) {
        NewGadget n = ng(100, y, 120, 14, "Label", (UWORD)c.kind);
        // One tag list serves all the kinds, because a kind passes over tags that are not its own.
        Gadget* g = CreateGadget(c.kind, last, &n, GTMX_Labels, labels, GTCY_Labels, labels, GTLV_Labels, &items,
                                 GTSC_Arrows, 12, TAG_DONE);
        ASSERT_NE(g, nullptr) << c.kind;
        // CreateGadget returns the final part of what it added, so the distance from the old last
        // to g is the size of the new group. That final part also carries the caller's ID.
        EXPECT_EQ(chainAfter(last, g), c.parts) << c.kind;
        EXPECT_EQ(g->GadgetID, c.kind);
        last = g;
        y = (WORD)(y + 20);
    }
    EXPECT_EQ(CreateGadget(BUTTON_KIND, nullptr, nullptr, TAG_DONE), nullptr);  // a failed chain stays failed
    NewGadget bad = ng(0, 0, 10, 10, nullptr, 0);
    // An unknown kind gives null even with a valid predecessor and description.
    EXPECT_EQ(CreateGadget(99, last, &bad, TAG_DONE), nullptr);
}

TEST_F(GadToolsTest, SliderPartsAreTheInsetKnobWellAndTheFrame) {
    NewGadget n = ng(50, 40, 200, 14, nullptr, 3);
    Gadget* slider = CreateGadget(SLIDER_KIND, last, &n, GTSL_Min, 0, GTSL_Max, 10, GTSL_Level, 4, TAG_DONE);
    ASSERT_NE(slider, nullptr);
    // glist is the context gadget itself, so the slider's first part is the one after it.
    Gadget* knob = glist->NextGadget;
    EXPECT_EQ(knob->NextGadget, slider);
    // The knob's well is inset by 4 pixels at the sides and 2 above and below: 50 + 4 = 54, 40 + 2
    // = 42, 200 - 8 = 192 and 14 - 4 = 10. The frame keeps the full requested box.
    EXPECT_EQ(knob->LeftEdge, 54);
    EXPECT_EQ(knob->TopEdge, 42);
    EXPECT_EQ(knob->Width, 192);
    EXPECT_EQ(knob->Height, 10);
    EXPECT_EQ(slider->LeftEdge, 50);
    EXPECT_EQ(slider->Width, 200);
    IPTR level = 0;
    // The return value counts the attributes that were answered, here the one asked for.
    EXPECT_EQ(GT_GetGadgetAttrs(slider, nullptr, nullptr, GTSL_Level, &level, TAG_DONE), 1);
    EXPECT_EQ(level, 4u);
    GT_SetGadgetAttrs(slider, nullptr, nullptr, GTSL_Level, 99, TAG_DONE);  // kept inside the range
    GT_GetGadgetAttrs(slider, nullptr, nullptr, GTSL_Level, &level, TAG_DONE);
    EXPECT_EQ(level, 10u);
}

TEST_F(GadToolsTest, ButtonCheckboxAndCycleGiveCookedGadgetUp) {
    const char* labels[] = {"A", "B", "C", nullptr};
    NewGadget nb = ng(20, 20, 80, 14, "_Go", 1);
    Gadget* button = CreateGadget(BUTTON_KIND, last, &nb, GT_Underscore, '_', TAG_DONE);
    NewGadget nc = ng(20, 40, 26, 11, "Check", 2, PLACETEXT_RIGHT);
    Gadget* check = CreateGadget(CHECKBOX_KIND, button, &nc, GTCB_Checked, FALSE, TAG_DONE);
    NewGadget ny = ng(20, 60, 100, 14, "Cycle", 3, PLACETEXT_RIGHT);
    Gadget* cycle = CreateGadget(CYCLE_KIND, check, &ny, GTCY_Labels, labels, GTCY_Active, 2, TAG_DONE);
    ASSERT_TRUE(button && check && cycle);
    openWindow();
    testkit_click_window(win, 30, 25);
    // This click toggles the unchecked box, so its message carries the new state, 1, in the code.
    testkit_click_window(win, 25, 45);
    testkit_click_window(win, 30, 65);  // the third of three wraps round to the first
    auto msgs = cooked();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].cls, (ULONG)IDCMP_GADGETUP);
    EXPECT_EQ(msgs[0].iaddress, button);
    EXPECT_EQ(msgs[1].iaddress, check);
    EXPECT_EQ(msgs[1].code, 1);
    EXPECT_EQ(msgs[2].iaddress, cycle);
    EXPECT_EQ(msgs[2].code, 0);
    IPTR v = 0;
    GT_GetGadgetAttrs(check, win, nullptr, GTCB_Checked, &v, TAG_DONE);
    EXPECT_EQ(v, 1u);
}

TEST_F(GadToolsTest, MxGivesGadgetDownWithTheActiveChoice) {
    const char* labels[] = {"Red", "Green", "Blue", nullptr};
    NewGadget n = ng(30, 30, 17, 9, nullptr, 5);
    Gadget* mx = CreateGadget(MX_KIND, last, &n, GTMX_Labels, labels, GTMX_Spacing, 2, TAG_DONE);
    ASSERT_NE(mx, nullptr);
    openWindow();
    // The buttons repeat every 9 + 2 = 11 rows, so the third covers rows 52 to 60 and the click at
    // 55 falls inside it. Choices count from 0, which makes the expected code 2.
    testkit_click_window(win, 35, 30 + 2 * 11 + 3);  // the third button (9 high, 2 apart)
    auto msgs = cooked();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].cls, (ULONG)IDCMP_GADGETDOWN);
    EXPECT_EQ(msgs[0].code, 2);
    EXPECT_EQ(msgs[0].iaddress, mx);
}

TEST_F(GadToolsTest, ScrollerAndSliderReportTheirValuesWhileDragged) {
    NewGadget ns = ng(20, 20, 200, 12, nullptr, 6);
    Gadget* slider = CreateGadget(SLIDER_KIND, last, &ns, GTSL_Min, 0, GTSL_Max, 100, GTSL_Level, 0, TAG_DONE);
    NewGadget nr = ng(20, 50, 16, 100, nullptr, 7);
    Gadget* scroller = CreateGadget(SCROLLER_KIND, slider, &nr, PGA_Freedom, LORIENT_VERT, GTSC_Total, 50, GTSC_Visible,
                                    10, GTSC_Top, 0, GTSC_Arrows, 11, TAG_DONE);
    ASSERT_TRUE(slider && scroller);
    openWindow();
    testkit_mouse_press(26, 26);   // the slider's knob at the left
    testkit_mouse_move(120, 26);
    testkit_mouse_release(120, 26);
    auto msgs = cooked();
    // A drag gives one press, one or more moves and one release. The number of moves is left open,
    // so the checks look at the first two messages and the last.
    ASSERT_GE(msgs.size(), 3u);
    EXPECT_EQ(msgs.front().cls, (ULONG)IDCMP_GADGETDOWN);
    EXPECT_EQ(msgs[1].cls, (ULONG)IDCMP_MOUSEMOVE);
    EXPECT_EQ(msgs.back().cls, (ULONG)IDCMP_GADGETUP);
    for (auto& m : msgs) EXPECT_EQ(m.iaddress, slider);
    IPTR level = 0;
    GT_GetGadgetAttrs(slider, win, nullptr, GTSL_Level, &level, TAG_DONE);
    // The pointer travels 94 pixels along a well 192 wide, about half way. A band around 50 is
    // tested because the exact level depends on the knob's own width.
    EXPECT_GT(level, 40u);
    EXPECT_LT(level, 60u);
    EXPECT_EQ(msgs.back().code, (UWORD)level);

    // The scroller's lower arrow steps its top by one.
    testkit_click_window(win, 25, 50 + 100 - 5);
    msgs = cooked();
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.back().cls, (ULONG)IDCMP_GADGETUP);
    EXPECT_EQ(msgs.back().iaddress, scroller);
    // The top began at 0, so one arrow step makes it 1, and the release reports that new value.
    EXPECT_EQ(msgs.back().code, 1);
}

TEST_F(GadToolsTest, ListViewSelectsAnItemAndScrollsQuietly) {
    Node nodes[20] = {};
    char names[20][8];
    List list;
    NewList(&list);
    for (int i = 0; i < 20; ++i) {
        snprintf(names[i], sizeof(names[i]), "item%d", i);
        nodes[i].ln_Name = names[i];
        AddTail(&list, &nodes[i]);
    }
    // The 4 extra pixels are a border of 2 above and 2 below the lines, giving a height of 49.
    NewGadget n = ng(20, 20, 150, 4 + 9 * 5, nullptr, 8);  // five lines of nine pixels
    Gadget* lv = CreateGadget(LISTVIEW_KIND, last, &n, GTLV_Labels, &list, GTLV_ShowSelected, 0, TAG_DONE);
    ASSERT_NE(lv, nullptr);
    // The list scrolls just far enough to show item 12 at the bottom: 12 - 5 + 1 = 8 becomes the
    // top.
    GT_SetGadgetAttrs(lv, nullptr, nullptr, GTLV_MakeVisible, 12, TAG_DONE);
    IPTR top = 0;
    GT_GetGadgetAttrs(lv, nullptr, nullptr, GTLV_Top, &top, TAG_DONE);
    EXPECT_EQ(top, 8u);  // item 12 is the last of the five shown
    openWindow();
    testkit_click_window(win, 40, 20 + 2 + 9 * 1 + 3);  // the second line shown
    auto msgs = cooked();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].cls, (ULONG)IDCMP_GADGETUP);
    EXPECT_EQ(msgs[0].code, 9);
    EXPECT_EQ(msgs[0].iaddress, lv);
    // The list's own arrows scroll it without a message to the caller.
    testkit_click_window(win, 20 + 150 - 8, 20 + 49 - 3);
    EXPECT_TRUE(cooked().empty());
    GT_GetGadgetAttrs(lv, win, nullptr, GTLV_Top, &top, TAG_DONE);
    // One step of the arrow moves the top from 8 to 9, with GadTools consuming the messages on the
    // way.
    EXPECT_EQ(top, 9u);
}

TEST_F(GadToolsTest, StringAndIntegerKeepTheirValues) {
    NewGadget ns = ng(20, 20, 150, 14, "Name", 9);
    Gadget* str = CreateGadget(STRING_KIND, last, &ns, GTST_String, "hello", GTST_MaxChars, 20, TAG_DONE);
    NewGadget ni = ng(20, 40, 150, 14, "Number", 10);
    Gadget* num = CreateGadget(INTEGER_KIND, str, &ni, GTIN_Number, 42, TAG_DONE);
    ASSERT_TRUE(str && num);
    openWindow();
    IPTR v = 0;
    // The attribute is a pointer to the text, delivered through the IPTR and cast back for the
    // comparison.
    GT_GetGadgetAttrs(str, win, nullptr, GTST_String, &v, TAG_DONE);
    EXPECT_STREQ((const char*)v, "hello");
    // The click lands far to the right of the two digits, so the cursor goes behind them and
    // typing 7 turns 42 into 427. The return key ends the entry and causes the single message.
    testkit_click_window(win, 160, 45);
    testkit_type("7\r");
    auto msgs = cooked();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].iaddress, num);
    GT_GetGadgetAttrs(num, win, nullptr, GTIN_Number, &v, TAG_DONE);
    EXPECT_EQ((LONG)v, 427);
    GT_SetGadgetAttrs(str, win, nullptr, GTST_String, "bye", TAG_DONE);
    GT_GetGadgetAttrs(str, win, nullptr, GTST_String, &v, TAG_DONE);
    EXPECT_STREQ((const char*)v, "bye");
}

TEST_F(GadToolsTest, MenusFromATableWithUserDataAndCommandKeys) {
    NewMenu table[] = {
        {NM_TITLE, "Project", nullptr, 0, 0, (APTR)1},
        {NM_ITEM, "Open", "O", 0, 0, (APTR)2},
        {NM_ITEM, NM_BARLABEL, nullptr, 0, 0, nullptr},
        {NM_ITEM, "Quit", "Q", 0, 0, (APTR)3},
        {NM_TITLE, "Mode", nullptr, 0, 0, nullptr},
        {NM_ITEM, "Fast", nullptr, CHECKIT | CHECKED, ~1L, (APTR)4},
        {NM_ITEM, "Slow", nullptr, CHECKIT, ~2L, (APTR)5},
        {NM_END, nullptr, nullptr, 0, 0, nullptr},
    };
    // A writable array replaces the literal in the table, so that the character can be changed
    // after CreateMenus.
    char key[] = "O";
    table[1].nm_CommKey = key;
    Menu* menus = CreateMenus(table, TAG_DONE);
    ASSERT_NE(menus, nullptr);
    key[0] = 'X';  // the key was copied
    EXPECT_TRUE(LayoutMenus(menus, vi, GTMN_NewLookMenus, TRUE, TAG_DONE));
    MenuItem* open = ItemAddress(menus, FULLMENUNUM(0, 0, NOSUB));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Command, 'O');
    EXPECT_EQ(GTMENU_USERDATA(menus), (APTR)1);
    // The bar label takes up a number of its own, so Quit is item 2 and not item 1.
    EXPECT_EQ(GTMENUITEM_USERDATA(ItemAddress(menus, FULLMENUNUM(0, 2, NOSUB))), (APTR)3);
    EXPECT_GT(menus->NextMenu->LeftEdge, menus->LeftEdge);

    openWindow();
    // This replaces the window's earlier classes, leaving menu picks as the messages to count.
    // They are read straight from the port, without GadTools' translation.
    ModifyIDCMP(win, IDCMP_MENUPICK);
    SetMenuStrip(win, menus);
    // Menu 1, item 1 is Slow. Its exclude mask ~2L has a bit set for each item but itself, so
    // picking it clears the check mark that Fast started with.
    ASSERT_TRUE(testkit_pick_menu(win, FULLMENUNUM(1, 1, NOSUB)));
    testkit_key(0x21, IEQUALIFIER_RCOMMAND);  // Right-Amiga S: no such key
    testkit_key(0x10, IEQUALIFIER_RCOMMAND);  // Right-Amiga Q: Quit
    auto msgs = takeMessages(win->UserPort);
    // The pick and the Quit key give one message each; the unmatched key adds none.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].code, FULLMENUNUM(1, 1, NOSUB));
    EXPECT_EQ(msgs[1].code, FULLMENUNUM(0, 2, NOSUB));
    EXPECT_FALSE(ItemAddress(menus, FULLMENUNUM(1, 0, NOSUB))->Flags & CHECKED);
    // The strip is detached first because the window would otherwise still point at menus that
    // have been freed.
    ClearMenuStrip(win);
    FreeMenus(menus);

    // An item with no title before it has no menu to belong to, so nothing is built and the
    // secondary error says why.
    NewMenu bad[] = {{NM_ITEM, "Orphan", nullptr, 0, 0, nullptr}, {NM_END, nullptr, nullptr, 0, 0, nullptr}};
    ULONG err = 0;
    EXPECT_EQ(CreateMenus(bad, GTMN_SecondaryError, &err, TAG_DONE), nullptr);
    EXPECT_EQ(err, (ULONG)GTMENU_INVALID);
}

TEST_F(GadToolsTest, BevelBoxPixels) {
    openWindow();
    RastPort* rp = win->RPort;
    DrawInfo* dri = GetScreenDrawInfo(screen);
    UWORD shine = dri->dri_Pens[SHINEPEN], shadow = dri->dri_Pens[SHADOWPEN];
    SetAPen(rp, 0);
    // Clearing to pen 0 gives the inside of the box a known colour. RectFill takes corners, while
    // DrawBevelBox takes a width and height, so the box spans 10 to 29 across and 20 to 29 down.
    RectFill(rp, 10, 20, 40, 40);
    DrawBevelBox(rp, 10, 20, 20, 10, GT_VisualInfo, vi, TAG_DONE);
    struct Px {
        LONG x, y;
        UWORD pen;
    };
    // The vertical edges are two pixels wide and the horizontal ones one. The corners decide who
    // owns a shared pixel: the light left column reaches the bottom at 10,29, while the dark right
    // column reaches the top at 29,20.
    const Px raised[] = {{10, 20, shine}, {28, 20, shine}, {29, 20, shadow}, {10, 29, shine}, {11, 21, shine},
                         {11, 29, shadow}, {29, 29, shadow}, {28, 21, shadow}, {15, 25, 0}};
    for (const Px& p : raised) EXPECT_EQ(ReadPixel(rp, p.x, p.y), p.pen) << p.x << "," << p.y;
    // Drawn over the raised box without clearing, so opposite corners must have swapped their
    // pens.
    DrawBevelBox(rp, 10, 20, 20, 10, GT_VisualInfo, vi, GTBB_Recessed, TRUE, TAG_DONE);
    EXPECT_EQ(ReadPixel(rp, 10, 20), shadow);
    EXPECT_EQ(ReadPixel(rp, 29, 29), shine);
}

TEST_F(GadToolsTest, NumberTextAndPaletteKinds) {
    NewGadget nn = ng(100, 20, 80, 12, "Count", 11);
    Gadget* number = CreateGadget(NUMBER_KIND, last, &nn, GTNM_Number, 5, GTNM_Border, TRUE, TAG_DONE);
    NewGadget nt = ng(100, 40, 80, 12, "Name", 12);
    char text[] = "abc";
    Gadget* label = CreateGadget(TEXT_KIND, number, &nt, GTTX_Text, text, TAG_DONE);
    NewGadget np = ng(100, 60, 84, 42, "Pen", 13);  // eight pens: a 3 x 3 grid of 26 x 13 cells
    Gadget* palette = CreateGadget(PALETTE_KIND, label, &np, GTPA_Depth, 3, GTPA_Color, 1, TAG_DONE);
    ASSERT_TRUE(number && label && palette);
    text[0] = 'x';  // the text was copied
    IPTR v = 0;
    EXPECT_EQ(GT_GetGadgetAttrs(label, nullptr, nullptr, GTTX_Text, &v, TAG_DONE), 1);
    EXPECT_STREQ((const char*)v, "abc");
    GT_SetGadgetAttrs(number, nullptr, nullptr, GTNM_Number, -12, TAG_DONE);
    GT_GetGadgetAttrs(number, nullptr, nullptr, GTNM_Number, &v, TAG_DONE);
    // The cast to LONG recovers the sign from the unsigned IPTR.
    EXPECT_EQ((LONG)v, -12);
    openWindow();
    testkit_click_window(win, 110, 25);  // display kinds take no clicks
    testkit_click_window(win, 102 + 26 * 2 + 5, 61 + 13 + 5);  // the cell of pen 5
    auto msgs = cooked();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].cls, (ULONG)IDCMP_GADGETUP);
    EXPECT_EQ(msgs[0].iaddress, palette);
    // Cells are numbered along the rows: the click is in column 2 of row 1, so the pen is 1 * 3 +
    // 2 = 5.
    EXPECT_EQ(msgs[0].code, 5);
    // Disabled kinds take no clicks either.
    GT_SetGadgetAttrs(palette, win, nullptr, GA_Disabled, TRUE, TAG_DONE);
    testkit_click_window(win, 102 + 5, 61 + 5);
    EXPECT_TRUE(cooked().empty());
    // The click was on the cell of pen 0, so an unchanged 5 shows that the palette ignored it and
    // did not merely keep quiet.
    GT_GetGadgetAttrs(palette, win, nullptr, GTPA_Color, &v, TAG_DONE);
    EXPECT_EQ(v, 5u);
}

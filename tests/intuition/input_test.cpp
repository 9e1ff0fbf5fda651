// The input task: clicks on gadgets, prop dragging, string editing with hooks, tab cycling,
// menus, activation and keys.
#include <string>
#include "intuition_env.h"
#include "testkit/clock.h"
#include "utility/utility.h"

namespace {

// Coordinates are relative to the window. The rest of the record stays zero, so the gadget is the
// only one in its list.
Gadget boolGadget(WORD l, WORD t, WORD w, WORD h, UWORD activation, UWORD id) {
    Gadget g{};
    g.LeftEdge = l;
    g.TopEdge = t;
    g.Width = w;
    g.Height = h;
    g.Flags = GFLG_GADGHCOMP;
    g.Activation = activation;
    g.GadgetType = GTYP_BOOLGADGET;
    g.GadgetID = id;
    return g;
}

struct HookCall {
    UWORD editOp;
    UWORD code;
    // A copy of the text at the time of the call, because the gadget goes on changing its work
    // buffer.
    std::string work;
};
std::vector<HookCall> gHookCalls;

// The command is the first ULONG of the message. Only SGH_KEY is handled; for other commands 0
// tells the gadget that the hook does not know them.
IPTR recordingEditHook(Hook*, APTR object, APTR message) {
    auto* sgw = (SGWork*)object;
    if (*(ULONG*)message != SGH_KEY) return 0;
    // Recorded before the change below, so the stored text still has the letter as it was typed.
    gHookCalls.push_back({sgw->EditOp, sgw->Code, sgw->WorkBuffer});
    // Upper-case every inserted letter: the hook's work buffer is what the gadget keeps.
    if (sgw->EditOp == EO_INSERTCHAR && sgw->BufferPos > 0) {
        // BufferPos is already past the inserted character, which is why the letter is at
        // BufferPos - 1 and why the position must be above 0.
        char& c = sgw->WorkBuffer[sgw->BufferPos - 1];
        if (c >= 'a' && c <= 'z') c = (char)(c - 32);
    }
    return 1;
}

}  // namespace

TEST_F(IntuitionTest, ClickOnBooleanGadgetFollowsItsFlags) {
    struct Case {
        UWORD activation;
        bool releaseInside;
        std::vector<ULONG> want;
    };
    const Case cases[] = {
        {GACT_RELVERIFY, true, {IDCMP_GADGETUP}},
        {GACT_IMMEDIATE, true, {IDCMP_GADGETDOWN}},
        {GACT_IMMEDIATE | GACT_RELVERIFY, true, {IDCMP_GADGETDOWN, IDCMP_GADGETUP}},
        {GACT_IMMEDIATE | GACT_RELVERIFY, false, {IDCMP_GADGETDOWN}},  // let go outside: no GADGETUP
    };
    for (const Case& c : cases) {
        // The window refers to this record directly, so g has to live until close(w) at the end of
        // the round.
        Gadget g = boolGadget(20, 30, 40, 15, c.activation, 11);
        Window* w = open(WA_Left, 100, WA_Top, 50, WA_Width, 200, WA_Height, 100, WA_Gadgets, &g, WA_Activate, TRUE,
                         WA_IDCMP, IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_MOUSEBUTTONS, TAG_DONE);
        ASSERT_NE(w, nullptr);
        testkit_input_idle();
        // The testkit takes screen coordinates: the gadget at (20, 30) in a window at (100, 50)
        // covers x 120 to 159 and y 80 to 94, and the press lands at (125, 85).
        testkit_mouse_press(100 + 25, 50 + 35);
        EXPECT_TRUE(g.Flags & GFLG_SELECTED);
        // Either (130, 86), still on the gadget, or (10, 10), outside the window. The highlight
        // must go in both cases, but only the first may bring a GADGETUP.
        testkit_mouse_release(c.releaseInside ? 100 + 30 : 10, c.releaseInside ? 50 + 36 : 10);
        EXPECT_FALSE(g.Flags & GFLG_SELECTED);
        auto msgs = takeMessages(w->UserPort);
        // The window also asks for IDCMP_MOUSEBUTTONS, yet none is expected: a press and release
        // that belong to a gadget are not reported as plain buttons.
        EXPECT_EQ(classesOf(msgs), c.want) << c.activation;
        for (auto& m : msgs) EXPECT_EQ(m.iaddress, &g);
        close(w);
    }
}

TEST_F(IntuitionTest, ClickOnInactiveWindowActivatesItFirst) {
    Window* a = open(WA_Left, 0, WA_Top, 20, WA_Width, 100, WA_Height, 60, WA_Activate, TRUE,
                     WA_IDCMP, IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW | IDCMP_MOUSEBUTTONS, TAG_DONE);
    Window* b = open(WA_Left, 200, WA_Top, 20, WA_Width, 100, WA_Height, 60,
                     WA_IDCMP, IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW | IDCMP_MOUSEBUTTONS, TAG_DONE);
    ASSERT_TRUE(a && b);
    // Drops what opening the two windows sent to the first, so that only the effect of the click
    // is compared below.
    takeMessages(a->UserPort);
    testkit_click(250, 50);
    EXPECT_EQ(host_IntuitionBase->ActiveWindow, b);
    EXPECT_TRUE(b->Flags & WFLG_WINDOWACTIVE);
    EXPECT_FALSE(a->Flags & WFLG_WINDOWACTIVE);
    EXPECT_EQ(classesOf(takeMessages(a->UserPort)), (std::vector<ULONG>{IDCMP_INACTIVEWINDOW}));
    auto bm = takeMessages(b->UserPort);
    // The click that activates the window is not swallowed: activation comes first, then the press
    // and the release.
    ASSERT_EQ(bm.size(), 3u);
    EXPECT_EQ(bm[0].cls, (ULONG)IDCMP_ACTIVEWINDOW);
    EXPECT_EQ(bm[1].cls, (ULONG)IDCMP_MOUSEBUTTONS);
    EXPECT_EQ(bm[1].code, SELECTDOWN);
    EXPECT_EQ(bm[2].code, SELECTUP);
}

TEST_F(IntuitionTest, KeysBecomeVanillaOrRawAsTheWindowAsks) {
    // With both classes requested, a key that has a character arrives as VANILLAKEY when pressed,
    // and its release arrives as RAWKEY with bit 0x80 added.
    Window* w = open(WA_Width, 100, WA_Height, 60, WA_Activate, TRUE, WA_IDCMP, IDCMP_VANILLAKEY | IDCMP_RAWKEY, TAG_DONE);
    ASSERT_NE(w, nullptr);
    testkit_input_idle();
    takeMessages(w->UserPort);
    testkit_key(0x20);                           // a
    testkit_key(0x20, IEQUALIFIER_LSHIFT);       // A
    testkit_key(RAWKEY_F1);                      // no character: raw
    testkit_key(0x3D, IEQUALIFIER_NUMERICPAD);   // pad 7
    auto msgs = takeMessages(w->UserPort);
    std::vector<std::pair<ULONG, UWORD>> got;
    for (auto& m : msgs) got.push_back({m.cls, m.code});
    std::vector<std::pair<ULONG, UWORD>> want = {
        {IDCMP_VANILLAKEY, 'a'}, {IDCMP_RAWKEY, 0x20 | 0x80}, {IDCMP_VANILLAKEY, 'A'}, {IDCMP_RAWKEY, 0xA0},
        {IDCMP_RAWKEY, RAWKEY_F1}, {IDCMP_RAWKEY, RAWKEY_F1 | 0x80}, {IDCMP_VANILLAKEY, '7'}, {IDCMP_RAWKEY, 0xBD}};
    EXPECT_EQ(got, want);
    // Each key gives two messages, so index 6 is the press of the fourth key. The qualifier is
    // what tells the pad's 7 from the one in the main block.
    EXPECT_TRUE(msgs[6].qualifier & IEQUALIFIER_NUMERICPAD);
}

TEST_F(IntuitionTest, HeldPropKnobGivesInterimThenFinalNotifications) {
    Window* w = open(WA_Left, 0, WA_Top, 0, WA_Width, 200, WA_Height, 200, WA_Activate, TRUE,
                     WA_IDCMP, IDCMP_IDCMPUPDATE | IDCMP_GADGETUP, TAG_DONE);
    ASSERT_NE(w, nullptr);
    // A vertical prop of 100 lines showing 10; its box 20 x 104 at (40, 30): container 16 x 102.
    Object* prop = NewObject(nullptr, PROPGCLASS, GA_ID, 4, GA_Left, 40, GA_Top, 30, GA_Width, 20, GA_Height, 104,
                             GA_RelVerify, TRUE, PGA_Freedom, FREEVERT, PGA_Total, 100, PGA_Visible, 10,
                             ICA_TARGET, ICTARGET_IDCMP, TAG_DONE);
    ASSERT_NE(prop, nullptr);
    AddGList(w, (Gadget*)prop, (ULONG)~0, 1, nullptr);
    RefreshGList((Gadget*)prop, w, nullptr, 1);
    // Lets the input task finish with the new window and gadget before its messages are dropped,
    // so that the count starts clean.
    testkit_input_idle();
    takeMessages(w->UserPort);
    // The box begins at y = 30 and the knob, a tenth of the container, is about 10 pixels high. So
    // y = 35 takes hold of the knob itself and not the empty container below it.
    testkit_mouse_press(50, 35);   // on the knob at the top
    testkit_mouse_move(50, 60);
    testkit_mouse_move(50, 85);
    testkit_mouse_release(50, 85);
    auto msgs = takeMessages(w->UserPort);
    ASSERT_GE(msgs.size(), 3u);
    size_t updates = 0;
    for (auto& m : msgs) {
        if (m.cls == IDCMP_IDCMPUPDATE) {
            ++updates;
            continue;
        }
        EXPECT_EQ(m.cls, (ULONG)IDCMP_GADGETUP);
        EXPECT_EQ(m.iaddress, prop);
    }
    // the two interim moves, then the final value at the release, then the GADGETUP
    EXPECT_EQ(updates, 3u);
    EXPECT_EQ(msgs.back().cls, (ULONG)IDCMP_GADGETUP);
    IPTR top = 0;
    GetAttr(PGA_Top, prop, &top);
    // The knob can travel about 92 pixels for tops 0 to 90. A drag of 50 pixels therefore ends
    // near 50 * 90 / 92, about 49; the range leaves room for rounding.
    EXPECT_GT(top, 40u);
    EXPECT_LT(top, 60u);
    // The GADGETUP carries the new top in its code, so a program can follow the prop without
    // asking for the attribute.
    EXPECT_EQ(msgs[msgs.size() - 1].code, (UWORD)top);
    // The object has to leave the window's gadget list before it is disposed of, or the window
    // would keep a pointer to freed memory.
    RemoveGList(w, (Gadget*)prop, 1);
    DisposeObject(prop);
}

TEST_F(IntuitionTest, StringGadgetEditsThroughItsHookAndEndsWithReturn) {
    Window* w = open(WA_Left, 0, WA_Top, 0, WA_Width, 300, WA_Height, 100, WA_Activate, TRUE,
                     WA_IDCMP, IDCMP_GADGETUP, TAG_DONE);
    ASSERT_NE(w, nullptr);
    Hook hook{};
    hook.h_Entry = recordingEditHook;
    // STRINGA_MaxChars counts the terminating zero, so 8 leaves room for seven characters.
    Object* str = NewObject(nullptr, STRGCLASS, GA_ID, 8, GA_Left, 10, GA_Top, 20, GA_Width, 200, GA_Height, 12,
                            GA_RelVerify, TRUE, STRINGA_MaxChars, 8, STRINGA_TextVal, "x", STRINGA_EditHook, &hook, TAG_DONE);
    ASSERT_NE(str, nullptr);
    AddGList(w, (Gadget*)str, (ULONG)~0, 1, nullptr);
    testkit_input_idle();
    gHookCalls.clear();
    testkit_click_window(w, 150, 25);  // past the text: the cursor goes to its end
    EXPECT_EQ(host_active_gadget(), (Gadget*)str);
    // The text grows from "x" to "xA" and "xAB", and Backspace takes the B. Then C to G bring it
    // to seven characters, and h, i and j find no room.
    testkit_type("ab");
    testkit_key(RAWKEY_BACKSPACE);
    testkit_type("cdefghij");  // more than fits: the buffer holds 7 characters
    testkit_key(RAWKEY_RETURN);
    IPTR text = 0;
    GetAttr(STRINGA_TextVal, str, &text);
    EXPECT_STREQ((const char*)text, "xACDEFG");
    ASSERT_GE(gHookCalls.size(), 4u);
    // Calls 0 and 1 are the letters a and b, which makes call 2 the Backspace. Return is the last
    // key, so it must be the last call.
    EXPECT_EQ(gHookCalls[0].editOp, EO_INSERTCHAR);
    EXPECT_EQ(gHookCalls[0].code, 'a');
    EXPECT_EQ(gHookCalls[2].editOp, EO_DELBACKWARD);
    EXPECT_EQ(gHookCalls.back().editOp, EO_ENTER);
    EXPECT_EQ(host_active_gadget(), nullptr);
    auto msgs = takeMessages(w->UserPort);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].cls, (ULONG)IDCMP_GADGETUP);
    // Code 0 marks an end by Return; the tab test below sees 9 instead.
    EXPECT_EQ(msgs[0].code, 0);
    // Undo brings back the text at activation.
    testkit_click_window(w, 150, 25);
    testkit_type("z");
    testkit_key(0x10, IEQUALIFIER_RCOMMAND);  // Right-Amiga Q
    GetAttr(STRINGA_TextVal, str, &text);
    EXPECT_STREQ((const char*)text, "xACDEFG");
    RemoveGList(w, (Gadget*)str, 1);
    DisposeObject(str);
}

TEST_F(IntuitionTest, TabCyclesThroughStringGadgets) {
    Window* w = open(WA_Left, 0, WA_Top, 0, WA_Width, 300, WA_Height, 100, WA_Activate, TRUE,
                     WA_IDCMP, IDCMP_GADGETUP, TAG_DONE);
    ASSERT_NE(w, nullptr);
    Object* a = NewObject(nullptr, STRGCLASS, GA_ID, 1, GA_Left, 10, GA_Top, 20, GA_Width, 100, GA_Height, 12,
                          GA_TabCycle, TRUE, GA_RelVerify, TRUE, TAG_DONE);
    // GA_Previous hooks b behind a while it is being made, so the AddGList below can add both with
    // a count of 2.
    Object* b = NewObject(nullptr, STRGCLASS, GA_ID, 2, GA_Left, 10, GA_Top, 40, GA_Width, 100, GA_Height, 12,
                          GA_TabCycle, TRUE, GA_RelVerify, TRUE, GA_Previous, a, TAG_DONE);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(((Gadget*)a)->NextGadget, (Gadget*)b);
    AddGList(w, (Gadget*)a, (ULONG)~0, 2, nullptr);
    // Starts the edit without a click, so none of the messages counted below can come from the
    // mouse.
    EXPECT_TRUE(ActivateGadget((Gadget*)a, w, nullptr));
    testkit_key(RAWKEY_TAB);
    EXPECT_EQ(host_active_gadget(), (Gadget*)b);
    testkit_key(RAWKEY_TAB);
    EXPECT_EQ(host_active_gadget(), (Gadget*)a);  // round to the first again
    testkit_key(RAWKEY_TAB, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(host_active_gadget(), (Gadget*)b);
    auto msgs = takeMessages(w->UserPort);
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].code, 9);  // each Tab ends the edit with a GADGETUP of code 9
    EXPECT_EQ(msgs[0].iaddress, a);
    RemoveGList(w, (Gadget*)a, 2);
    DisposeObject(a);
    DisposeObject(b);
}

TEST_F(IntuitionTest, RightButtonMenuPickGivesTheNumberAndMutualExclusion) {
    IntuiText texts[3] = {};
    MenuItem items[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Linked in array order: an item's place in this chain is the number used in menu picks,
        // counted from 0.
        items[i].NextItem = i < 2 ? &items[i + 1] : nullptr;
        items[i].TopEdge = (WORD)(i * 10);
        items[i].Width = 80;
        items[i].Height = 10;
        items[i].Flags = ITEMTEXT | ITEMENABLED | HIGHCOMP | CHECKIT;
        // A bit set here unchecks the item of that number. Every bit but the item's own is set, so
        // at most one of the three stays checked after a pick.
        items[i].MutualExclude = ~(1L << i);
        items[i].ItemFill = &texts[i];
    }
    items[0].Flags |= CHECKED;
    // Made before the first menu because that one points to it. Menus are also numbered from 0
    // along the chain, so this is menu 1.
    Menu second{nullptr, 100, 0, 60, 10, MENUENABLED, "Second", items, 0, 0, 0, 0};
    Menu first{&second, 10, 0, 60, 10, MENUENABLED, "First", nullptr, 0, 0, 0, 0};
    Window* w = open(WA_Width, 300, WA_Height, 100, WA_Activate, TRUE, WA_IDCMP, IDCMP_MENUPICK | IDCMP_MOUSEBUTTONS, TAG_DONE);
    ASSERT_NE(w, nullptr);
    SetMenuStrip(w, &first);
    testkit_input_idle();
    ASSERT_TRUE(testkit_pick_menu(w, FULLMENUNUM(1, 2, NOSUB)));
    auto msgs = takeMessages(w->UserPort);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].cls, (ULONG)IDCMP_MENUPICK);
    EXPECT_EQ(msgs[0].code, FULLMENUNUM(1, 2, NOSUB));
    EXPECT_EQ(ItemAddress(&first, msgs[0].code), &items[2]);
    // Item 2 has the mask ~4, which includes bit 0, so picking it checks it and takes the mark
    // from item 0.
    EXPECT_TRUE(items[2].Flags & CHECKED);
    EXPECT_FALSE(items[0].Flags & CHECKED);
    // With RMBTRAP the right button is a plain mouse button.
    w->Flags |= WFLG_RMBTRAP;
    // The result is not tested because no menu opens now. The press and the release reach the
    // window as two button messages.
    testkit_pick_menu(w, FULLMENUNUM(1, 0, NOSUB));
    msgs = takeMessages(w->UserPort);
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].cls, (ULONG)IDCMP_MOUSEBUTTONS);
    EXPECT_EQ(msgs[0].code, MENUDOWN);
    // The strip and its items are locals of this test, so the window must let go of them before
    // they disappear.
    ClearMenuStrip(w);
}

namespace {

// A gadget whose GM_GOACTIVE answers as the test says, and which records its deactivations.
IPTR gGoActiveResult = GMR_MEACTIVE;
std::vector<ULONG> gAborts;
std::vector<ULONG> gMethods;
// Answers the activation methods by script and passes the rest, such as creation, disposal and
// drawing, to the superclass.
IPTR scriptedDispatcher(Hook* hook, APTR obj, APTR message) {
    auto* msg = (Msg)message;
    gMethods.push_back(msg->MethodID);
    switch (msg->MethodID) {
        case GM_GOACTIVE:
            *((gpInput*)msg)->gpi_Termination = 33;
            return gGoActiveResult;
        case GM_HANDLEINPUT: {
            InputEvent* ie = ((gpInput*)msg)->gpi_IEvent;
            // Only the press of the left button is handed back. Its release has another code and
            // falls through to GMR_MEACTIVE, so the gadget survives the end of the click that
            // activated it.
            if (ie && ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == IECODE_LBUTTON) return GMR_REUSE;
            // A key ends the activation and is used up; GMR_VERIFY asks for a GADGETUP.
            if (ie && ie->ie_Class == IECLASS_RAWKEY) return GMR_NOREUSE | GMR_VERIFY;
            return GMR_MEACTIVE;
        }
        case GM_GOINACTIVE:
            gAborts.push_back(((gpGoInactive*)msg)->gpgi_Abort);
            return 0;
        default:
            // The dispatcher hook is the first member of the class record, so the hook pointer is
            // the class pointer as well.
            return DoSuperMethodA((IClass*)hook, (Object*)obj, msg);
    }
}

}  // namespace

TEST_F(IntuitionTest, CustomGadgetResultsAndTheWaysAnActivationEnds) {
    // No public name is given, so the class is private and NewObject below gets it by pointer.
    IClass* cl = MakeClass(nullptr, GADGETCLASS, nullptr, 0, 0);
    cl->cl_Dispatcher.h_Entry = scriptedDispatcher;
    Object* g = NewObject(cl, nullptr, GA_ID, 6, GA_Left, 10, GA_Top, 20, GA_Width, 30, GA_Height, 10, GA_Immediate, TRUE,
                          GA_RelVerify, TRUE, TAG_DONE);
    Window* w = open(WA_Left, 0, WA_Top, 0, WA_Width, 200, WA_Height, 100, WA_Activate, TRUE,
                     WA_IDCMP, IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_MOUSEBUTTONS, TAG_DONE);
    Window* other = open(WA_Left, 300, WA_Top, 0, WA_Width, 100, WA_Height, 100, TAG_DONE);
    ASSERT_TRUE(g && w && other);
    AddGList(w, (Gadget*)g, (ULONG)~0, 1, nullptr);
    testkit_activate(w);
    takeMessages(w->UserPort);

    // A bare GMR_VERIFY ends the press at once: GADGETDOWN (with the termination GM_GOACTIVE
    // left), GADGETUP, GM_GOINACTIVE with abort 0; the release is not the gadget's.
    gGoActiveResult = GMR_VERIFY;
    gAborts.clear();
    testkit_click_window(w, 15, 25);
    auto msgs = takeMessages(w->UserPort);
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].cls, (ULONG)IDCMP_GADGETDOWN);
    EXPECT_EQ(msgs[0].code, 33);
    EXPECT_EQ(msgs[1].cls, (ULONG)IDCMP_GADGETUP);
    EXPECT_EQ(msgs[1].code, 33);
    // The gadget was finished before the button came up, so the release goes to the window as an
    // ordinary button event.
    EXPECT_EQ(msgs[2].cls, (ULONG)IDCMP_MOUSEBUTTONS);
    EXPECT_EQ(gAborts, (std::vector<ULONG>{0}));

    // Kept active, then ended: by the gadget (a key: 0), by a click elsewhere it hands back (1),
    // by another window's activation (1).
    gGoActiveResult = GMR_MEACTIVE;
    gAborts.clear();
    // The window sits at (0, 0), so screen and window coordinates agree, and (15, 25) is inside
    // the gadget.
    testkit_mouse_press(15, 25);
    testkit_key(0x20);
    testkit_mouse_release(15, 25);
    testkit_mouse_press(15, 25);
    testkit_mouse_release(15, 25);
    // The gadget is still active after its release. This press lies outside it, GM_HANDLEINPUT
    // answers GMR_REUSE, and the activation ends with the second recorded value, 1.
    testkit_click(100, 80);
    testkit_mouse_press(15, 25);
    testkit_mouse_release(15, 25);
    testkit_activate(other);
    EXPECT_EQ(gAborts, (std::vector<ULONG>{0, 1, 1}));
    EXPECT_EQ(host_active_gadget(), nullptr);
    RemoveGList(w, (Gadget*)g, 1);
    DisposeObject(g);
    // A class can be freed only when no object of it is left, so this must follow DisposeObject.
    EXPECT_TRUE(FreeClass(cl));
}


TEST_F(IntuitionTest, TicksFollowTheVirtualClock) {
    // Time now moves only when the test advances it, which makes the number of ticks exact however
    // slow the machine is.
    testkit_clock_virtual();
    testkit_input_idle();  // the tick count starts here
    Window* w = open(WA_Left, 0, WA_Top, 0, WA_Width, 200, WA_Height, 100, WA_Activate, TRUE,
                     WA_IDCMP, IDCMP_INTUITICKS | IDCMP_IDCMPUPDATE, TAG_DONE);
    ASSERT_NE(w, nullptr);
    Object* button = NewObject(nullptr, BUTTONGCLASS, GA_ID, 2, GA_Left, 10, GA_Top, 10, GA_Width, 30, GA_Height, 12,
                               ICA_TARGET, ICTARGET_IDCMP, TAG_DONE);
    ASSERT_NE(button, nullptr);
    AddGList(w, (Gadget*)button, (ULONG)~0, 1, nullptr);
    testkit_input_idle();
    takeMessages(w->UserPort);
    testkit_mouse_press(20, 15);  // held: the button repeats on every tick
    // Drops what the press itself sent, so that only the repeats from the advanced time are
    // counted.
    takeMessages(w->UserPort);
    testkit_clock_advance_micros(350000);
    testkit_input_idle();
    auto msgs = takeMessages(w->UserPort);
    size_t ticks = 0, updates = 0;
    for (auto& m : msgs) {
        if (m.cls == IDCMP_INTUITICKS) ++ticks;
        if (m.cls == IDCMP_IDCMPUPDATE) ++updates;
    }
    EXPECT_EQ(updates, 3u);  // three ticks in 350 ms
    // The window does not empty its port during the 350 ms, so the later ticks add no further
    // message. The button's updates are not held back in this way.
    EXPECT_EQ(ticks, 1u);    // one tick message waits at a time
    testkit_mouse_release(20, 15);
    RemoveGList(w, (Gadget*)button, 1);
    DisposeObject(button);
    // Puts the real clock back for the tests that follow.
    testkit_clock_real();
}

TEST_F(IntuitionTest, MenuPickTakesTheOpenMenusItemsOnly) {
    MenuItem wide{};  // the first menu's item reaches under the second title
    wide.Width = 200;
    wide.Height = 10;
    wide.Flags = ITEMENABLED;
    MenuItem narrow = wide;
    // Both items lie in the same row below the bar, so only the open menu can decide which of them
    // x = 120 means.
    narrow.Width = 60;
    Menu second{nullptr, 100, 0, 60, 10, MENUENABLED, "Second", &narrow, 0, 0, 0, 0};
    Menu first{&second, 10, 0, 60, 10, MENUENABLED, "First", &wide, 0, 0, 0, 0};
    Window* w = open(WA_Width, 300, WA_Height, 100, WA_Activate, TRUE, WA_IDCMP, IDCMP_MENUPICK, TAG_DONE);
    ASSERT_NE(w, nullptr);
    SetMenuStrip(w, &first);
    testkit_input_idle();
    ASSERT_TRUE(testkit_pick_menu(w, FULLMENUNUM(1, 0, NOSUB)));
    // Just below the screen's title bar and 5 pixels into the item, which is 10 high.
    LONG y = screen->BarHeight + 1 + 5;
    testkit_right_press(30, 5);       // open the first menu
    // The first menu starts at x = 10 and its item is 200 wide, reaching to 209, so x = 120 hits
    // it although the second title covers 100 to 159. The pick must be menu 0, item 0.
    testkit_right_release(120, y);    // its wide item, under the second title
    testkit_right_press(30, 5);
    testkit_right_release(30, 5);     // let go on the bar: nothing
    auto msgs = takeMessages(w->UserPort);
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].code, FULLMENUNUM(1, 0, NOSUB));
    EXPECT_EQ(msgs[1].code, FULLMENUNUM(0, 0, NOSUB));
    // Letting go without an item still sends a MENUPICK, with the code MENUNULL, so the window
    // learns that the menu was closed.
    EXPECT_EQ(msgs[2].code, MENUNULL);
    ClearMenuStrip(w);
}

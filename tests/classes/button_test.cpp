// The button family's behaviour: the string field's buffers, attribute routing, the texts of the
// string and view kinds, the press logic driven by injected mouse input, the change signal and
// the shrinking of a string field to its text line.
#include <cstring>

#include "classes/button_class.h"
#include "devices/inputevent.h"
#include "gadget_window.h"
#include "graphics/graphics.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"

namespace {

// Creates gadget objects, changes them through attributes, methods or injected input, and checks
// the fields they leave behind. The tests on LibraryClasses need no window and read the Gadget,
// its StringInfo and the classes' instance data directly. Those on ButtonInput put gadgets into a
// window, send mouse and key events and then look at the collected messages, the selected flag,
// the window's pixels or a signal. Messages and signals are cleared before the step under test, so
// what is read afterwards belongs to that step. The last test checks the percent function by
// itself.
StringInfo* info(Object* o) { return static_cast<StringInfo*>(reinterpret_cast<Gadget*>(o)->SpecialInfo); }
// Works for gadget objects because their object pointer is also the address of the Gadget
// structure; a field read through it is the live state, not a copy.
Gadget* gad(Object* o) { return reinterpret_cast<Gadget*>(o); }

// A writable array, because the name field of TextAttr is a pointer to non-const characters.
char topaz_name[] = "topaz.font";
TextAttr topaz8{topaz_name, 8, 0, 0};

}  // namespace

TEST_F(LibraryClasses, StringBuffersFollowTheSizeAttributes) {
    // Both cases with a caller's buffer share text, whose 5 characters they leave as they are.
    // undo and work stay unset, since just their addresses are compared.
    char text[64] = "given", undo[64], work[64];
    struct Case {
        const char* name;
        std::vector<TagItem> tags;
        // Counts the terminating zero. The GTST_ and GTIN_ sizes are given without it and grow by
        // one, 10 to 11 and 5 to 6, while STRINGA_MaxChars 20 stays 20.
        WORD max_chars;
        bool own_text;     // the text buffer is the caller's
        // One more than max_chars where the class provides the text buffer: text, undo and work
        // buffers then follow each other in one block.
        LONG undo_offset;  // from the text buffer, 0: the caller's undo buffer
        bool tab_cycle;
    } cases[] = {
        {"no size", {}, 42, false, 43, true},
        {"GTST_MaxChars 10", {{GTST_MaxChars, 10}}, 11, false, 12, true},
        {"GTIN_MaxChars before STRINGA_MaxChars", {{STRINGA_MaxChars, 30}, {GTIN_MaxChars, 5}}, 6, false, 7, true},
        {"text buffer with STRINGA_MaxChars 20", {{STRINGA_Buffer, (IPTR)text}, {STRINGA_MaxChars, 20}}, 20, true, 0, true},
        {"all three buffers",
         {{STRINGA_Buffer, (IPTR)text}, {STRINGA_UndoBuffer, (IPTR)undo}, {STRINGA_WorkBuffer, (IPTR)work},
          {STRINGA_MaxChars, 64}},
         64, true, 0, false},
    };
    // Not const, because the common tags and the closing TAG_DONE are appended to the case's own
    // list.
    for (Case& c : cases) {
        c.tags.push_back({GA_Width, 100});
        c.tags.push_back({GA_Height, 14});
        c.tags.push_back({TAG_DONE, 0});
        Object* o = NewObjectA(nullptr, ZARN_STRING_CLASS, c.tags.data());
        ASSERT_NE(o, nullptr) << c.name;
        StringInfo* si = info(o);
        EXPECT_EQ(si->MaxChars, c.max_chars) << c.name;
        EXPECT_EQ(si->Buffer == text, c.own_text) << c.name;
        if (c.undo_offset) {
            EXPECT_EQ(si->UndoBuffer - si->Buffer, c.undo_offset) << c.name;
            // The work buffer is the third part of the block: with no size given, undo starts at
            // 43 and work at 86.
            EXPECT_EQ(si->Extension->WorkBuffer - si->Buffer, 2 * c.undo_offset) << c.name;
        } else if (c.own_text && !c.tab_cycle) {
            EXPECT_EQ(si->UndoBuffer, undo) << c.name;
            EXPECT_EQ(si->Extension->WorkBuffer, work) << c.name;
        } else {
            // Undo and work buffers in a block of 3 x 21 bytes: 21 apart.
            EXPECT_EQ(si->Extension->WorkBuffer - si->UndoBuffer, 21) << c.name;
        }
        // Tab cycling is expected in each case but the one where the caller brings all three
        // buffers.
        EXPECT_EQ((gad(o)->Flags & GFLG_TABCYCLE) != 0, c.tab_cycle) << c.name;
        if (c.own_text) {
            // "given" has 5 characters, so position 5 is the one after the last.
            EXPECT_EQ(si->BufferPos, 5) << c.name << ": the cursor stands behind the text";
        }
        DisposeObject(o);
    }
}

TEST_F(LibraryClasses, SetAttributesReachTheSuperClassOnlyWhenNotHandled) {
    Object* button = NewObject(nullptr, ZARN_BUTTON_CLASS, GA_Left, 10, GA_Width, 40, GA_Height, 12, TAG_DONE);
    Object* field = NewObject(nullptr, ZARN_STRING_CLASS, GA_Left, 10, GA_Width, 80, GA_Height, 12, GTST_MaxChars, 5,
                              TAG_DONE);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(field, nullptr);
    // Compare with the field two lines on: the same call moves a field but not a button.
    SetAttrs(button, GA_Left, 50, TAG_DONE);
    EXPECT_EQ(gad(button)->LeftEdge, 10) << "a button's OM_SET never reaches gadgetclass";
    SetAttrs(field, GA_Left, 50, TAG_DONE);
    EXPECT_EQ(gad(field)->LeftEdge, 50) << "a field passes what it does not handle on";
    // One text attribute in the list is enough to hold back the others too, so GA_Left 70 has no
    // effect and the edge stays at 50. The text is cut to the 5 characters of GTST_MaxChars.
    SetAttrs(field, GA_Left, 70, GTST_String, (IPTR) "abcdefgh", TAG_DONE);
    EXPECT_EQ(gad(field)->LeftEdge, 50) << "with a text attribute the list stays with the class";
    EXPECT_STREQ(info(field)->Buffer, "abcde");
    EXPECT_EQ(info(field)->NumChars, 5);
    // A number is cut to the field as well (the field holds 5 characters).
    SetAttrs(field, GTIN_Number, (IPTR)(LONG)-2147483647, TAG_DONE);
    // The minus sign counts as one of the 5 characters.
    EXPECT_STREQ(info(field)->Buffer, "-2147");
    // A null text empties the field.
    SetAttrs(field, STRINGA_TextVal, 0, TAG_DONE);
    EXPECT_STREQ(info(field)->Buffer, "");
    // Attributes of the other kind are taken but do nothing (a view has no string buffer; a
    // field keeps no view text).
    SetAttrs(field, GTTX_Text, (IPTR) "view text", TAG_DONE);
    EXPECT_STREQ(info(field)->Buffer, "");
    Object* view = NewObject(nullptr, ZARN_VIEW_CLASS, GA_Width, 60, GA_Height, 12, GTTX_Text, (IPTR) "one", TAG_DONE);
    ASSERT_NE(view, nullptr);
    SetAttrs(view, STRINGA_TextVal, (IPTR) "two", GTIN_Number, 3, TAG_DONE);
    // INST_DATA needs the class as well as the object, since each class in the chain has its own
    // part of the instance.
    auto* data = static_cast<ButtonData*>(INST_DATA(library_classes[CLASS_VIEW_INDEX], view));
    EXPECT_STREQ(data->data, "one");
    SetAttrs(view, GTNM_Number, 12, TAG_DONE);
    // Sets the text after a number: the text is stored, yet the number flag and the value 12 stay.
    SetAttrs(view, GTTX_Text, (IPTR) "three", TAG_DONE);
    EXPECT_TRUE(data->flags & BUTTONF_NUMBER) << "a view shows numbers for good once it got one";
    EXPECT_EQ(data->value, 12);
    EXPECT_STREQ(data->data, "three");
    for (Object* o : {button, field, view}) DisposeObject(o);
}

TEST_F(LibraryClasses, CreationTakesKindOptionsAndLabel) {
    Object* check = NewObject(nullptr, ZARN_CHECK_CLASS, GA_Width, 26, GA_Height, 11, GA_Text, (IPTR) "_Keep", TAG_DONE);
    Object* frame = NewObject(nullptr, ZARN_FRAME_CLASS, GA_Width, 80, GA_Height, 40, GA_Text, (IPTR) "A_B",
                              ZBA_NoBorder, TRUE, ZGA_ThinBorders, TRUE, TAG_DONE);
    Object* tiny = NewObject(nullptr, ZARN_CHECK_CLASS, GA_Width, 26, GA_Height, 5, TAG_DONE);
    ASSERT_TRUE(check && frame && tiny);
    auto* c = static_cast<CheckData*>(INST_DATA(library_classes[CLASS_CHECK_INDEX], check));
    EXPECT_STREQ(c->button.title, "Keep");
    // The index is that of the character behind the '_' once this is taken out: "_Keep" becomes
    // "Keep" with the key at 0.
    EXPECT_EQ(c->button.title_uscore, 0);
    EXPECT_EQ(c->button.place, PLACETEXT_RIGHT);
    EXPECT_EQ(gad(check)->GadgetText, nullptr) << "only the class draws the label";
    // The class sets this by itself, as no toggle tag was given; the input test below relies on it
    // for its check boxes.
    EXPECT_TRUE(gad(check)->Activation & GACT_TOGGLESELECT);
    ASSERT_NE(c->check_image, nullptr);
    EXPECT_EQ(reinterpret_cast<Image*>(c->check_image)->Height, 6);
    auto* f = static_cast<ButtonData*>(INST_DATA(library_classes[CLASS_FRAME_INDEX], frame));
    EXPECT_STREQ(f->title, "A_B") << "the frame keeps '_'";
    // Both border tags were given as TRUE, and the missing border wins: the thin flag stays clear.
    EXPECT_EQ(f->flags & (BUTTONF_NO_BORDER | BUTTONF_THIN), (ULONG)BUTTONF_NO_BORDER);
    EXPECT_EQ(f->place, PLACETEXT_IN);
    // A box too low for a mark gets none rather than an image drawn outside it.
    EXPECT_EQ(static_cast<CheckData*>(INST_DATA(library_classes[CLASS_CHECK_INDEX], tiny))->check_image, nullptr);
    for (Object* o : {check, frame, tiny}) DisposeObject(o);
}

TEST_F(LibraryClasses, ResizeShrinksAStringFieldToItsTextLine) {
    struct Case {
        const char* name;
        // Passed as a tag with the value TRUE. TAG_IGNORE makes the tag list skip the pair, which
        // gives the default thick border.
        ULONG border_tag;
        WORD height;
        ULONG rel;
        // Each side gives up 6 columns with a thick border, 4 with a thin one and 0 without, so
        // 100 becomes 88, 92 or 100. Half the height above the font's 8 rows, rounded down, goes
        // from top and bottom alike: 14 loses 3 and 3 and leaves 8, 13 loses 2 and 2 and leaves 9,
        // and 9 loses nothing.
        IBox want;
    } cases[] = {
        {"thick", TAG_IGNORE, 14, 0, {16, 23, 88, 8}},
        {"thin", ZGA_ThinBorders, 14, 0, {14, 23, 92, 8}},
        {"no border", ZBA_NoBorder, 14, 0, {10, 23, 100, 8}},
        {"too low to shrink", TAG_IGNORE, 9, 0, {16, 20, 88, 9}},
        {"odd difference", TAG_IGNORE, 13, 0, {16, 22, 88, 9}},
    };
    for (const Case& c : cases) {
        Object* o = NewObject(nullptr, ZARN_STRING_CLASS, STRINGA_Font, (IPTR)OpenFont(&topaz8), c.border_tag, TRUE,
                              TAG_DONE);
        ASSERT_NE(o, nullptr);
        // The box in the message is the full one, border included; the gadget's own box is
        // expected to be smaller.
        gpResize msg{ZGM_RESIZE, nullptr, nullptr, {10, 20, 100, c.height}, 0, nullptr, nullptr};
        EXPECT_EQ(DoMethodA(o, reinterpret_cast<Msg>(&msg)), 0u);
        const Gadget* g = gad(o);
        EXPECT_EQ(g->LeftEdge, c.want.Left) << c.name;
        EXPECT_EQ(g->TopEdge, c.want.Top) << c.name;
        EXPECT_EQ(g->Width, c.want.Width) << c.name;
        EXPECT_EQ(g->Height, c.want.Height) << c.name;
        auto* s = static_cast<StringData*>(INST_DATA(library_classes[CLASS_STRING_INDEX], o));
        // The border image has to keep the full height, since the gadget's own box no longer tells
        // it.
        EXPECT_EQ(s->border.Height, c.height) << c.name << ": the frame keeps the full box";
        // The font was opened inside the argument list, so the instance data holds the pointer
        // needed to close it; it has to be read before the object goes.
        CloseFont(s->string_font);
        DisposeObject(o);
    }
}

// Gives the input tests a suite name of their own on top of the window fixture.
class ButtonInput : public GadgetWindow {};

TEST_F(ButtonInput, PressDragAndReleaseReportAsTheSelectedStateSays) {
    struct Step {
        char what;  // p press, m move, r release
        // The gadget covers 10 to 69 across and 10 to 21 down, so x = 120 and x = 200 are outside
        // it.
        LONG x, y;
    };
    struct Case {
        const char* name;
        const char* klass;
        // Stands where a tag is expected: 0 is TAG_DONE and ends the list there, so the TRUE
        // behind it is not read. Check boxes need no tag, as they toggle anyway.
        ULONG toggle;
        std::vector<Step> steps;
        int gadget_ups;
        bool selected_after;
    } cases[] = {
        {"press and release inside", ZARN_BUTTON_CLASS, 0, {{'p', 20, 15}, {'r', 22, 16}}, 1, false},
        {"dragged out, released outside", ZARN_BUTTON_CLASS, 0, {{'p', 20, 15}, {'m', 120, 15}, {'r', 120, 15}}, 0, false},
        {"out and back in", ZARN_BUTTON_CLASS, 0, {{'p', 20, 15}, {'m', 120, 15}, {'m', 30, 15}, {'r', 30, 15}}, 1, false},
        {"toggle on", ZARN_BUTTON_CLASS, GA_ToggleSelect, {{'p', 20, 15}, {'r', 20, 15}}, 1, true},
        {"toggle on and off", ZARN_BUTTON_CLASS, GA_ToggleSelect,
         {{'p', 20, 15}, {'r', 20, 15}, {'p', 20, 15}, {'r', 20, 15}}, 2, false},
        {"check box each change", ZARN_CHECK_CLASS, 0, {{'p', 20, 15}, {'r', 20, 15}, {'p', 20, 15}, {'r', 20, 15}}, 2,
         false},
        {"check box press dragged off", ZARN_CHECK_CLASS, 0, {{'p', 20, 15}, {'m', 200, 15}, {'r', 200, 15}}, 0, false},
    };
    for (const Case& c : cases) {
        Gadget* g = add(NewObject(nullptr, c.klass, GA_Left, 10, GA_Top, 10, GA_Width, 60, GA_Height, 12, GA_ID, 7,
                                  GA_RelVerify, TRUE, c.toggle, TRUE, TAG_DONE));
        ASSERT_NE(g, nullptr);
        // Discards what adding the gadget may have caused, so that just the steps are counted.
        messages();
        for (const Step& s : c.steps) {
            if (s.what == 'p') testkit_mouse_press(s.x, s.y);
            if (s.what == 'm') testkit_mouse_move(s.x, s.y);
            if (s.what == 'r') testkit_mouse_release(s.x, s.y);
        }
        int ups = 0;
        // Counts releases reported for this gadget alone.
        for (const auto& m : messages()) ups += m.cls == IDCMP_GADGETUP && m.address == g;
        EXPECT_EQ(ups, c.gadget_ups) << c.name;
        EXPECT_EQ((g->Flags & GFLG_SELECTED) != 0, c.selected_after) << c.name;
        // The gadget has to leave the window before it is disposed of, and the fixture's list is
        // emptied so that it keeps no pointer to it.
        RemoveGList(window, g, 1);
        DisposeObject(reinterpret_cast<Object*>(g));
        objects.clear();
    }
}

TEST_F(ButtonInput, AnImmediateButtonReportsAtThePressAndIsNotLeftPressed) {
    Gadget* g = add(NewObject(nullptr, ZARN_BUTTON_CLASS, GA_Left, 10, GA_Top, 10, GA_Width, 60, GA_Height, 12, GA_ID,
                              3, GA_RelVerify, TRUE, GA_Immediate, TRUE, TAG_DONE));
    testkit_mouse_press(20, 15);
    const auto at_press = messages();
    // Both messages arrive before the button is released, in this order; the release below must
    // not add a second IDCMP_GADGETUP.
    EXPECT_EQ(classes(at_press), (std::vector<ULONG>{IDCMP_GADGETDOWN, IDCMP_GADGETUP}));
    EXPECT_FALSE(g->Flags & GFLG_SELECTED);
    testkit_mouse_release(20, 15);
    for (const auto& m : messages()) EXPECT_NE(m.cls, (ULONG)IDCMP_GADGETUP);
}

TEST_F(ButtonInput, DisablingRedrawsUnlessNoGhost) {
    Gadget* plain = add(NewObject(nullptr, ZARN_BUTTON_CLASS, GA_Left, 10, GA_Top, 10, GA_Width, 60, GA_Height, 12,
                                  GA_Text, (IPTR) "Go", TAG_DONE));
    Gadget* quiet = add(NewObject(nullptr, ZARN_BUTTON_CLASS, GA_Left, 10, GA_Top, 40, GA_Width, 60, GA_Height, 12,
                                  GA_Text, (IPTR) "Go", ZBA_NoGhost, TRUE, TAG_DONE));
    const auto before = testkit_window_pixels(window);
    // The quiet button comes first, because disabling the plain one changes the pixels that the
    // snapshot is compared with.
    SetGadgetAttrs(quiet, window, nullptr, GA_Disabled, TRUE, TAG_DONE);
    EXPECT_TRUE(quiet->Flags & GFLG_DISABLED);
    EXPECT_EQ(testkit_window_pixels(window), before) << "no redraw with ZBA_NoGhost";
    SetGadgetAttrs(plain, window, nullptr, GA_Disabled, TRUE, TAG_DONE);
    EXPECT_NE(testkit_window_pixels(window), before);
}

TEST_F(ButtonInput, LeavingAFieldByAClickElsewhereSignalsItsChangeTask) {
    const BYTE bit = AllocSignal(-1);
    ASSERT_GE(bit, 0);
    const ULONG mask = 1UL << bit;
    add(NewObject(nullptr, ZARN_STRING_CLASS, GA_Left, 100, GA_Top, 10, GA_Width, 120, GA_Height, 14, GA_RelVerify,
                  TRUE, STRINGA_Font, (IPTR)window->RPort->Font, ZBA_ChangeTask, (IPTR)FindTask(nullptr), ZBA_ChangeBit,
                  bit, TAG_DONE));
    // Clears the bit, so a signal seen later was sent during the clicks and keys below.
    SetSignal(0, mask);
    // A click on the frame outside the text line does not activate the field.
    testkit_click_window(window, 102, 11);
    EXPECT_EQ(host_active_gadget(), nullptr);
    testkit_click_window(window, 150, 17);
    EXPECT_NE(host_active_gadget(), nullptr);
    testkit_type("ab");
    testkit_key(RAWKEY_RETURN);
    // SetSignal returns the old signals while clearing the bit, so this check also prepares the
    // next one.
    EXPECT_EQ(SetSignal(0, mask) & mask, 0u) << "Return ends the edit itself";
    testkit_click_window(window, 150, 17);
    // No key is typed in this second edit; the click alone has to bring the signal.
    testkit_click_window(window, 20, 200);
    EXPECT_EQ(SetSignal(0, mask) & mask, mask) << "a click elsewhere ends it from outside";
    FreeSignal(bit);
}

TEST_F(ButtonInput, APressTheSystemEndsLeavesTheButtonAsBefore) {
    Gadget* plain = add(NewObject(nullptr, ZARN_BUTTON_CLASS, GA_Left, 10, GA_Top, 10, GA_Width, 60, GA_Height, 12,
                                  GA_RelVerify, TRUE, TAG_DONE));
    Gadget* toggle = add(NewObject(nullptr, ZARN_BUTTON_CLASS, GA_Left, 10, GA_Top, 40, GA_Width, 60, GA_Height, 12,
                                   GA_RelVerify, TRUE, GA_ToggleSelect, TRUE, TAG_DONE));
    Window* other = OpenWindowTags(nullptr, WA_Left, 200, WA_Top, 200, WA_Width, 100, WA_Height, 50, TAG_DONE);
    ASSERT_NE(other, nullptr);
    for (Gadget* g : {plain, toggle}) {
        // Needed in each round, because the round before leaves the other window active.
        testkit_activate(window);
        testkit_mouse_press(20, g->TopEdge + 5);
        EXPECT_TRUE(g->Flags & GFLG_SELECTED);
        testkit_activate(other);  // the system ends the press
        EXPECT_FALSE(g->Flags & GFLG_SELECTED);
        // Lets go of the mouse button over the other window, so that the next round starts with a
        // fresh press.
        testkit_mouse_release(250, 220);
    }
    // A press ended this way must not be reported as a click, neither for the plain button nor for
    // the toggle.
    for (const auto& m : messages()) EXPECT_NE(m.cls, (ULONG)IDCMP_GADGETUP);
    CloseWindow(other);
}

TEST(GaugePercent, SharedRule) {
    // Half of ten million is expected as 49 and not 50, while half of two million gives 50: for
    // large numbers the result may be one too low.
    EXPECT_EQ(L_CalcPercent(5000000, 10000000), 49u);
    EXPECT_EQ(L_CalcPercent(1000000, 2000000), 50u);
    // A total of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(L_CalcPercent(3, 0), 0u);
    // The result is not limited to 100, so a caller that needs a limit has to apply it.
    EXPECT_EQ(L_CalcPercent(150, 100), 150u);
}

/*
 * Runs L_SelectionList on a task of its own, answers its window with injected input and checks the
 * value it returns and what it writes back. The fixture builds a four-entry list and notes the
 * counts of windows, tasks and library openings, which must be the same again after each test. A
 * test gets its window from start(), sends input, then calls run->finish() before it starts
 * another requester or returns. The last test compares the open window with a picture painted from
 * the layout and drawing rules.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classes/listview_class.h"
#include "dos/dos.h"
#include "dos/var.h"
#include "exec/host.h"
#include "intuition/classes.h"
#include "libraries/zarn5/requesters.h"
#include "requester_picture.h"
#include "requester_support.h"

namespace {

constexpr UWORD kReturn = 0x44, kEscape = 0x45;
char* text(const char* s) { return const_cast<char*>(s); }

class SelectionList : public DialogsLibrary {
protected:
    void SetUp() override {
        // The order of the nodes fixes the numbers the tests expect: apple 0, Banana 1, cherry 2,
        // berry 3.
        list = L_Att_NewList(0);
        for (const char* name : {"apple", "Banana", "cherry", "berry"}) L_Att_NewNode(list, text(name), 0, 0);
        // A size saved by an earlier run would change how the window opens, so each test begins
        // without one.
        DeleteVar(text("zarn/windows/selection"), GVF_GLOBAL_ONLY);
        DeleteVar(text("zarn/windows/selection2"), GVF_GLOBAL_ONLY);
        windows_before = window_count();
        tasks_before = host_task_count();
        opens_before = __atomic_load_n(&base_->lib_OpenCnt, __ATOMIC_ACQUIRE);
    }
    void TearDown() override {
        // The requester must have ended by now: it works on this list, and the thread in `run` is
        // joined only later, when the fixture is destroyed.
        L_Att_RemList(list, 0);
        EXPECT_EQ(window_count(), windows_before);
        EXPECT_TRUE(host_wait_tasks(tasks_before, 3000)) << "a task started by the requester is still running";
        // A removed application window holds the library until the launcher has aged it out
        // (five of its one-second ticks).
        auto opens = [] { return __atomic_load_n(&base_->lib_OpenCnt, __ATOMIC_ACQUIRE); };
        // Polls for up to 900 x 10 ms = 9 seconds, which leaves room beyond the five ticks, and
        // stops as soon as the count is back.
        for (int i = 0; i < 900 && opens() != opens_before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(opens(), opens_before) << "the application window still holds the library";
    }
    // Starts the requester and returns its window once its task waits for messages, or null if
    // that takes over five seconds. The default of -1 for `entries` stands for the fixture's list,
    // so that a null can be passed on as "no list". The buffer and switch pointers are used from
    // the other task, so what they point to must live until finish() has returned.
    Window* start(short selection, ULONG flags = 0, char* buffer = nullptr, char** switches = nullptr,
                  ULONG* switch_flags = nullptr, Att_List* entries = (Att_List*)-1) {
        Att_List* shown = entries == (Att_List*)-1 ? list : entries;
        run = std::make_unique<RequesterTask>([=] {
            return (LONG)L_SelectionList(shown, nullptr, nullptr, text("Pick one"), selection, flags, buffer,
                                         text("OK"), text("Cancel"), switches, switch_flags);
        });
        return find_window("Pick one");
    }
    // A click on line `index` of the list view.
    void click_line(Window* window, int index) {
        Gadget* g = object_gadget(window, GAD_SELECTION_LISTER);
        auto* lv = (ListViewData*)INST_DATA(OCLASS((Object*)g), (Object*)g);
        testkit_click_window(window, lv->text_dims.Left + 4, lv->text_dims.Top + index * lv->text_height + 2);
    }
    Att_List* list = nullptr;
    int windows_before = 0, tasks_before = 0;
    UWORD opens_before = 0;
    std::unique_ptr<RequesterTask> run;
};

}  // namespace

TEST_F(SelectionList, OkReturnsTheSelectionAsGiven) {
    // Without a click in the list, OK hands back the number passed in, -1 included.
    for (short selection : {2, -1}) {
        Window* window = start(selection);
        ASSERT_NE(window, nullptr);
        click_gadget(window, object_gadget(window, GAD_SELECTION_OKAY));
        EXPECT_EQ(run->finish(), selection);
    }
}

TEST_F(SelectionList, ClicksKeysAndDoubleClicks) {
    Window* window = start(-1);
    ASSERT_NE(window, nullptr);
    click_line(window, 1);
    testkit_activate(window);
    testkit_key(kReturn);
    EXPECT_EQ(run->finish(), 1) << "one click and Return";

    window = start(-1);
    ASSERT_NE(window, nullptr);
    click_line(window, 0);
    click_line(window, 2);  // another entry: no double click
    EXPECT_FALSE(run->done());
    click_line(window, 2);
    EXPECT_EQ(run->finish(), 2) << "a double click";

    window = start(-1);
    ASSERT_NE(window, nullptr);
    testkit_activate(window);
    // Both Banana (1) and berry (3) match; the expected 1 shows that the search stops at the
    // first.
    testkit_type("B");
    click_gadget(window, object_gadget(window, GAD_SELECTION_OKAY));
    EXPECT_EQ(run->finish(), 1) << "the first entry starting with b, in either case";
}

TEST_F(SelectionList, CancelCloseAndBreakGiveMinusTwo) {
    Window* window = start(1);
    ASSERT_NE(window, nullptr);
    testkit_activate(window);
    testkit_key(kEscape);
    EXPECT_EQ(run->finish(), -2);
    window = start(1);
    ASSERT_NE(window, nullptr);
    // The break goes to the task that made the call, not to the test's own.
    Signal(run->task(), SIGBREAKF_CTRL_F);
    EXPECT_EQ(run->finish(), -2);
    window = start(0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(object_gadget(window, GAD_SELECTION_LISTER)->Flags & GFLG_DISABLED) << "no list: disabled";
    click_gadget(window, object_gadget(window, GAD_SELECTION_CANCEL));
    EXPECT_EQ(run->finish(), -2);
}

TEST_F(SelectionList, SwitchesOnlyOnOkAndThePathAlways) {
    char* switches[] = {text("first"), text("second"), nullptr};
    char buffer[256] = "RAM:start";
    // Bit n belongs to switch n: 0x2 means the first is off and the second on, as the gadget
    // values confirm.
    ULONG bits = 0x2;
    const ULONG flags = ZSLF_PathField | ZSLF_PresetPath | ZSLF_Switches;
    Window* window = start(0, flags, buffer, switches, &bits);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ((const char*)L_GetGadgetValue(first_objects(window), GAD_SELECTION_DIR_FIELD), "RAM:start");
    EXPECT_EQ(L_GetGadgetValue(first_objects(window), GAD_SELECTION_SWITCH_BASE + 1), 1u);
    click_gadget(window, object_gadget(window, GAD_SELECTION_SWITCH_BASE));
    L_SetGadgetValue(first_objects(window), GAD_SELECTION_DIR_FIELD, (IPTR) "RAM:typed");
    click_gadget(window, object_gadget(window, GAD_SELECTION_CANCEL));
    EXPECT_EQ(run->finish(), -2);
    EXPECT_EQ(bits, 0x2u) << "cancel leaves the switches";
    EXPECT_STREQ(buffer, "RAM:typed") << "the path is copied back even on cancel";

    // Starts from what the first run left, bits still 0x2; turning on the first switch and
    // choosing OK gives 0x2 | 0x1 = 0x3.
    window = start(3, flags, buffer, switches, &bits);
    ASSERT_NE(window, nullptr);
    click_gadget(window, object_gadget(window, GAD_SELECTION_SWITCH_BASE));
    click_gadget(window, object_gadget(window, GAD_SELECTION_OKAY));
    EXPECT_EQ(run->finish(), 3);
    EXPECT_EQ(bits, 0x3u);
}

TEST_F(SelectionList, APathThatDiffersEndsTheRequester) {
    char buffer[256] = "RAM:same";
    Window* window = start(2, ZSLF_PathField | ZSLF_PresetPath | ZSLF_PathEnds, buffer);
    ASSERT_NE(window, nullptr);
    Gadget* field = object_gadget(window, GAD_SELECTION_DIR_FIELD);
    testkit_activate(window);
    click_gadget(window, field);
    testkit_key(kReturn);
    EXPECT_FALSE(run->done()) << "the same path (ignoring case) does not end it";
    // Return takes a string gadget out of editing, so the field is clicked again before typing.
    click_gadget(window, field);
    testkit_type("x");
    testkit_key(kReturn);
    // An end through the path gives -1, although entry 2 was selected.
    EXPECT_EQ(run->finish(), -1);
    // Only the presence of the x is checked, as its place depends on where the click put the
    // cursor; "RAM:same" has none of its own.
    EXPECT_EQ(std::string(buffer).find('x') != std::string::npos, true);
}

TEST_F(SelectionList, TheSizeIsRememberedForTheSameFontSizeOnly) {
    Screen* screen = LockPubScreen(nullptr);
    const LONG font = screen->RastPort.TxHeight;
    UnlockPubScreen(nullptr, screen);
    // With a font 8 high, the value ending in /11 must be ignored and the one ending in /8 used.
    // The matching size runs last, so the check after the loop reads the variable as that run left
    // it.
    for (LONG saved_font : {font + 3, font}) {
        SCOPED_TRACE(saved_font);
        const std::string value = "10/20/400/150/" + std::to_string(saved_font);
        SetVar(text("zarn/windows/selection"), text(value.c_str()), -1, GVF_GLOBAL_ONLY);
        Window* window = start(0);
        ASSERT_NE(window, nullptr);
        // The saved width is that of the inner area, so the borders are taken off before
        // comparing.
        const LONG inner = window->Width - window->BorderLeft - window->BorderRight;
        if (saved_font == font)
            EXPECT_EQ(inner, 400);
        else
            EXPECT_NE(inner, 400);
        click_gadget(window, object_gadget(window, GAD_SELECTION_CANCEL));
        EXPECT_EQ(run->finish(), -2);
    }
    char saved[64] = "";
    GetVar(text("zarn/windows/selection"), saved, sizeof(saved), GVF_GLOBAL_ONLY);
    EXPECT_NE(std::string(saved).find("/400/"), std::string::npos) << saved;
}

namespace {

// An arrow image of the list view's scroller column: a raised box on the background pen and a
// chevron two pixels wide in the text pen, pointing up or down.
void paint_arrow(PenPainter& p, const Box& b, bool up) {
    p.bevel(b.x, b.y, b.w, b.h, false, false);
    p.rect(b.x + 2, b.y + 1, b.x1() - 2, b.y1() - 1, p.pen(BACKGROUNDPEN));
    // Offsets within the box. For 16 x 10 pointing up: base 7, tip 2, middle columns 7 and 8, and
    // feet at 4 and r = 11, which mirror each other.
    const LONG base = up ? b.h - 3 : 2, tip = up ? 2 : b.h - 3;
    const LONG m2 = b.w / 2, m1 = (b.w & 1) ? m2 : m2 - 1, r = b.w - 5;
    auto at = [&](LONG x, LONG y) { return std::pair<LONG, LONG>{b.x + x, b.y + y}; };
    const UWORD ink = p.pen(TEXTPEN);
    p.chain({at(4, base), at(m1, tip), at(m2, tip)}, ink);
    p.chain({at(r, base), at(m2, tip)}, ink);
    // The same two strokes again, with their feet one pixel further in (5 and 10 in a 16-wide
    // box), give the chevron its thickness.
    p.chain({at(5, base), at(m1 + 1, tip), at(m2 - 1, tip)}, ink);
    p.chain({at(r - 1, base), at(m2 - 1, tip)}, ink);
}

// The plain requester's inner area (no path row, no switches) as the layout rules place it and
// the drawing rules draw it: 42 x 10 characters and 30 x 20 pixels in the screen's font.
std::unique_ptr<RequesterPicture> paint_selection_list(Window* window, const std::vector<const char*>& names,
                                                       LONG selected, const char* okay, const char* cancel) {
    Screen* screen = window->WScreen;
    TextFont* font = screen->RastPort.Font;
    const LONG X = font->tf_XSize, Y = font->tf_YSize;
    // An 8 x 8 font gives 366 x 100; the numbers in the comments below continue this example.
    const LONG inner_w = 42 * X + 30, inner_h = 10 * Y + 20;
    auto pic = std::make_unique<RequesterPicture>(screen, font, inner_w, inner_h, window->BorderLeft, window->BorderTop);
    PenPainter& p = pic->paint;
    // Must come first: everything after it paints over the dither, which stays visible only in the
    // gaps.
    pic->dither();

    // The list view fills the window but for 3 pixels each side and the button row; its scroller
    // column of 16 on the right holds the scroller above two arrows.
    const Box view{3, 3, inner_w - 6, inner_h - Y - 15};
    // The arrows are never lower than 10 pixels: a font 8 high would give 6, so 10 is used.
    const LONG scroller_w = 16, arrow_h = std::max<LONG>(Y - 2, 10);
    const Box list{view.x, view.y, view.w - scroller_w, view.h};
    const Box column{list.x + list.w, view.y, scroller_w, view.h - 2 * arrow_h};
    // Whole lines only, after taking off the box's top and bottom rows: (77 - 2) / 8 = 9 lines, 72
    // pixels, centred to start at y = 5.
    const LONG lines = (view.h - 2) / Y;
    const Box text{list.x + 2, view.y + ((view.h - lines * Y) >> 1), list.w - 4, lines * Y};
    p.bevel(list.x, list.y, list.w, list.h, false, false);
    p.bevel(column.x, column.y, column.w, column.h, false, false);
    const UWORD back = p.pen(BACKGROUNDPEN);
    // Together with the columns below, this paints the ring between the scroller's bevel and the
    // masked knob area, so the ring is still compared.
    p.rect(column.x + 2, column.y + 1, column.x1() - 2, column.y + 1, back);
    p.rect(column.x + 2, column.y1() - 1, column.x1() - 2, column.y1() - 1, back);
    for (LONG x : {column.x + 2, column.x + 3, column.x1() - 3, column.x1() - 2})
        p.rect(x, column.y + 1, x, column.y1() - 1, back);
    // Lines past the last name are painted too, as empty background; a `selected` outside the
    // visible lines highlights none.
    for (LONG i = 0; i < lines; ++i) {
        const LONG y = text.y + i * Y;
        const bool lit = i == selected;
        p.rect(text.x, y, text.x1(), y + Y - 1, p.pen(lit ? FILLPEN : BACKGROUNDPEN));
        if (i < (LONG)names.size()) p.text(text.x + 2, y + pic->baseline(), names[(size_t)i], p.pen(lit ? FILLTEXTPEN : TEXTPEN));
    }
    // The rows left over by the centring, here row 4 above the text and rows 77 and 78 below it;
    // either strip may be missing with another font.
    if (text.y > view.y + 1) p.rect(text.x, view.y + 1, text.x1(), text.y - 1, back);
    if (text.y1() < view.y1() - 1) p.rect(text.x, text.y1() + 1, text.x1(), view.y1() - 1, back);
    pic->mask({column.x + 4, view.y + 2, scroller_w - 8, view.h - 4 - 2 * arrow_h});  // the system's scroller
    paint_arrow(p, {column.x, column.y1() + 1, scroller_w, arrow_h}, true);
    paint_arrow(p, {column.x, column.y1() + 1 + arrow_h, scroller_w, arrow_h}, false);

    // OK (the default: bold) at the left, Cancel at the right, 12 characters and 4 pixels wide.
    const LONG button_w = 12 * X + 4, button_top = inner_h - Y - 9;
    pic->button({3, button_top, button_w, Y + 6}, okay, -1, true, false);
    pic->button({inner_w - 3 - button_w, button_top, button_w, Y + 6}, cancel, -1, false, false);
    return pic;
}

}  // namespace

TEST_F(SelectionList, LooksAsTheRulesDrawIt) {
    Window* window = start(1);
    ASSERT_NE(window, nullptr);
    // The names and the selected line must repeat what SetUp and start(1) gave the requester. The
    // picture assumes the default size, which holds because SetUp deleted the saved one.
    auto painted = paint_selection_list(window, {"apple", "Banana", "cherry", "berry"}, 1, "OK", "Cancel");
    painted->expect_window_shows(window, "selection_list");
    click_gadget(window, object_gadget(window, GAD_SELECTION_CANCEL));
    EXPECT_EQ(run->finish(), -2);
}

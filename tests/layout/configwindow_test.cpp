// Configuration windows: size and font fallback, placement, identity, shared ports.
#include "common/fault_sweep.h"
#include "layout_fixture.h"
#include "core/memhandles.h"
#include "libraries/gadtools.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Opens real configuration windows on the fixture's screen and checks their size, font, position,
// identity record, message handling and clean-up. A ConfigWindow gives one box in character cells
// and one in pixels, and the expected sizes are the sum of both. The font tests use an oversized
// font built on the stack to force the fallback steps. Several tests take a count of allocated
// blocks or screen beeps first and compare it after closing or failing. Others plant faults or
// patch a library call, and undo that before they check the result.
TextFont big_font() {
    TextFont f{};
    f.tf_XSize = 40;
    f.tf_YSize = 40;
    f.tf_Baseline = 30;
    return f;
}

// The shared graphics base under its full type, so that tests can read and swap its default font.
struct GfxBase* gfx() { return reinterpret_cast<struct GfxBase*>(GfxBase); }

}  // namespace

TEST_F(LayoutWindows, OpensWithItsRecordAndClosesWithoutLeaks) {
    // Taken before opening, so that the comparison after close covers whatever the window
    // allocated.
    const size_t blocks = host_allocated_blocks();
    ConfigWindow dims{{0, 0, 20, 5}, {0, 0, 10, 4}};
    Window* w = open(&dims, ZWF_NoActivate | ZWF_KeyEquivalents);
    ASSERT_NE(w, nullptr);
    WindowData* data = window_data(w);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<WindowData*>(w->UserData), data);
    EXPECT_EQ(L_GetWindowID(w), 0u);
    EXPECT_EQ(data->id.magic, (ULONG)WINDOW_MAGIC);
    EXPECT_EQ(w->IDCMPFlags, 0xC8077Fu | IDCMP_VANILLAKEY);
    EXPECT_NE(w->UserPort, nullptr);
    EXPECT_TRUE(w->Flags & WFLG_RMBTRAP);
    EXPECT_TRUE(w->Flags & WFLG_CLOSEGADGET);
    // Twenty cells of 8 pixels plus 10 extra pixels give an inner width of 170, and five cells
    // plus 4 give a height of 44.
    EXPECT_EQ(w->GZZWidth, 20 * 8 + 10);
    EXPECT_EQ(w->GZZHeight, 5 * 8 + 4);
    EXPECT_EQ(w->RPort->Font, screen->RastPort.Font);
    EXPECT_NE(data->visinfo, nullptr);
    EXPECT_NE(data->drawinfo, nullptr);
    // None of these bits may be set, as the window fitted in the first font tried.
    EXPECT_EQ(data->flags & (ZWF_DefaultFont | ZWF_TopazFont | ZWF_TooNarrow | ZWF_TooShort), 0u);
    close(w);
    EXPECT_EQ(host_allocated_blocks(), blocks);
}

TEST_F(LayoutWindows, FallsBackToSmallerFonts) {
    TextFont big = big_font();
    ConfigWindow dims{{0, 0, 30, 4}, {0, 0, 0, 0}};  // 1200 pixels in the big font
    Window* w = open(&dims, ZWF_NoActivate, nullptr, nullptr, &big);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(window_data(w)->flags & ZWF_DefaultFont);
    EXPECT_EQ(w->RPort->Font, gfx()->DefaultFont);

    // With a default font that does not fit either, the library's topaz 8 is used.
    TextFont* saved = gfx()->DefaultFont;
    gfx()->DefaultFont = &big;
    Window* t = open(&dims, ZWF_NoActivate, nullptr, nullptr, &big);
    // Put back before the assertion, because a fatal failure returns at once and would leave the
    // shared base pointing at a font on this test's stack.
    gfx()->DefaultFont = saved;
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(window_data(t)->flags & ZWF_TopazFont);
    EXPECT_EQ(t->RPort->Font, topaz_font);

    // Nothing fits: no window, and no beep.
    const ULONG beeps = host_intuition_beep_count(screen);
    // At 8 pixels a cell, 200 cells need 1600 pixels, too many even for the smallest font. Being
    // too large is reported by the null result alone, unlike running out of memory, which also
    // beeps.
    ConfigWindow huge{{0, 0, 200, 4}, {0, 0, 0, 0}};
    EXPECT_EQ(open(&huge), nullptr);
    EXPECT_EQ(host_intuition_beep_count(screen), beeps);
}

TEST_F(LayoutWindows, PlacedBesideItsParent) {
    ConfigWindow pdims{{0, 0, 20, 10}, {20, 30, 0, 0}};
    Window* parent = open(&pdims);
    ASSERT_NE(parent, nullptr);
    // Fixes the pointer position that the -3 and -4 placements are measured from.
    screen->MouseX = 300;
    screen->MouseY = 200;
    // What a negative left value means with a parent window: -2 puts the new window against the
    // parent's right edge, -1 centres it on the parent, -3 centres it on the pointer, and -4 puts
    // its top left corner at the pointer.
    struct {
        WORD left;
        LONG want_left, want_top;
    } cases[] = {
        {-2, parent->LeftEdge + parent->Width, parent->TopEdge},
        {-1, parent->LeftEdge + (parent->Width - 0) / 2, -1},
        {-3, -1, -1},
        {-4, 300, 200},
    };
    for (auto& c : cases) {
        ConfigWindow dims{{c.left, 0, 10, 4}, {0, 0, 0, 0}};
        Window* w = open(&dims, ZWF_NoActivate, parent);
        ASSERT_NE(w, nullptr) << c.left;
        // Centring depends on the size of the window that opened, so for -1 and -3 the targets are
        // worked out here and not taken from the table.
        LONG want_left = c.want_left, want_top = c.want_top;
        if (c.left == -1) {
            want_left = parent->LeftEdge + (parent->Width - w->Width) / 2;
            want_top = parent->TopEdge + (parent->Height - w->Height) / 2;
        } else if (c.left == -3) {
            want_left = 300 - w->Width / 2;
            want_top = 200 - w->Height / 2;
        }
        EXPECT_EQ(w->LeftEdge, want_left) << c.left;
        EXPECT_EQ(w->TopEdge, want_top) << c.left;
        close(w);
    }
    // With a screen parent -3 is an ordinary far-edge value.
    ConfigWindow dims{{-3, 0, 10, 4}, {0, 0, 0, 0}};
    Window* w = open(&dims, ZWF_NoActivate | ZWF_ScreenParent, screen);
    ASSERT_NE(w, nullptr);
    // One character cell short of the right edge, which is 8 pixels here. The pointer plays no
    // part under a screen parent.
    EXPECT_EQ(w->LeftEdge + w->Width, screen->Width - 8);
}

// The case of a record in static storage for the test below.
static WindowID static_record;

TEST_F(LayoutWindows, WindowIdentityRecordsInAnyMemoryAreFilled) {
    Window* plain = OpenWindowTags(nullptr, WA_Width, 100, WA_Height, 50, WA_CustomScreen, screen, TAG_DONE);
    ASSERT_NE(plain, nullptr);
    MsgPort* port = CreateMsgPort();
    WindowID on_stack{};
    auto* from_malloc = static_cast<WindowID*>(std::malloc(sizeof(WindowID)));
    auto* from_new = new WindowID{};
    auto* from_exec = static_cast<WindowID*>(AllocVec(sizeof(WindowID), MEMF_ANY));
    ULONG value = 20;
    // One round for each kind of memory: stack, static data, malloc, new and exec. The value grows
    // by 2 because a round uses two of them, 20 and 21 in the first, so an id left over from an
    // earlier round cannot pass.
    for (WindowID* record : {&on_stack, &static_record, from_malloc, from_new, from_exec}) {
        L_SetWindowID(plain, record, value, port);
        EXPECT_EQ(record->window, plain) << value;
        EXPECT_EQ(L_GetWindowID(plain), value);
        EXPECT_EQ(L_GetWindowAppPort(plain), port);
        // With no record passed, the one already in the window's UserData is filled again.
        L_SetWindowID(plain, nullptr, value + 1, nullptr);
        EXPECT_EQ(L_GetWindowID(plain), value + 1) << "the record already there is filled again";
        value += 2;
    }
    // Another program's data, and an address that is no memory of the process any more.
    char other_data[32] = "not a window identity record";
    long page = sysconf(_SC_PAGESIZE);
    // Mapping a page and unmapping it at once yields an address that was valid a moment ago and
    // now faults when touched.
    void* gone = mmap(nullptr, (size_t)page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(gone, MAP_FAILED);
    munmap(gone, (size_t)page);
    for (APTR user_data : {static_cast<APTR>(other_data), gone}) {
        plain->UserData = user_data;
        // Both pointers must be recognised as no identity record. The id then reads as all ones
        // and the port as null, with no crash on the unmapped page.
        EXPECT_EQ(L_GetWindowID(plain), 0xFFFFFFFFu);
        EXPECT_EQ(L_GetWindowAppPort(plain), nullptr);
    }
    L_SetWindowID(plain, nullptr, 5, nullptr);  // not written through
    EXPECT_EQ(plain->UserData, gone);
    plain->UserData = nullptr;
    CloseWindow(plain);
    // The records are released by whatever allocated them, and after the window that pointed at
    // them is closed.
    std::free(from_malloc);
    delete from_new;
    FreeVec(from_exec);
    DeleteMsgPort(port);
}

TEST_F(LayoutWindows, WindowIdentityOfAnyWindow) {
    Window* plain = OpenWindowTags(nullptr, WA_Width, 100, WA_Height, 50, WA_CustomScreen, screen, TAG_DONE);
    ASSERT_NE(plain, nullptr);
    MsgPort* port = CreateMsgPort();
    auto* record = static_cast<WindowID*>(AllocVec(sizeof(WindowID), MEMF_CLEAR));
    // Attaches the record through UserData and fills in id, port and the pointer back to the
    // window. Reading checks that back pointer, which is why clearing record->window further down
    // makes the id invalid.
    L_SetWindowID(plain, record, 7, port);
    EXPECT_EQ(plain->UserData, record);
    EXPECT_EQ(L_GetWindowID(plain), 7u);
    EXPECT_EQ(L_GetWindowAppPort(plain), port);
    L_SetWindowID(plain, nullptr, 9, nullptr);  // the record already there
    EXPECT_EQ(L_GetWindowID(plain), 9u);
    record->window = nullptr;                   // no longer points back
    EXPECT_EQ(L_GetWindowID(plain), 0xFFFFFFFFu);
    // A small number stored where a pointer is expected, as a program may do with its own window.
    // It must be turned down without being followed.
    plain->UserData = reinterpret_cast<APTR>(1);
    EXPECT_EQ(L_GetWindowID(plain), 0xFFFFFFFFu);
    EXPECT_EQ(L_GetWindowAppPort(plain), nullptr);
    L_SetWindowID(plain, nullptr, 0, nullptr);  // not a record: nothing is written
    EXPECT_EQ(L_GetWindowID(nullptr), 0xFFFFFFFFu);
    // Not a configuration window: its record is left alone.
    L_CloseConfigWindow(plain);
    // L_CloseConfigWindow must have left this window open, so the test closes it itself.
    plain->UserData = nullptr;
    CloseWindow(plain);
    FreeVec(record);
    DeleteMsgPort(port);
}

TEST_F(LayoutWindows, ClosingLeavesTheOtherWindowsMessagesOnASharedPort) {
    MsgPort* shared = CreateMsgPort();
    MsgPort* replies = CreateMsgPort();
    ConfigWindow dims{{0, 0, 10, 4}, {0, 0, 0, 0}};
    Window* a = open(&dims, ZWF_NoActivate, nullptr, shared);
    Window* b = open(&dims, ZWF_NoActivate, nullptr, shared);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->UserPort, shared);
    IntuiMessage msgs[4]{};
    Window* owners[4] = {a, b, a, b};
    // Task switching is held off until all four messages are queued, so they arrive as one run
    // with the two owners interleaved.
    Forbid();
    for (int i = 0; i < 4; ++i) {
        msgs[i].ExecMessage.mn_ReplyPort = replies;
        msgs[i].Class = IDCMP_INTUITICKS;
        msgs[i].IDCMPWindow = owners[i];
        PutMsg(shared, &msgs[i].ExecMessage);
    }
    Permit();
    // Must reply to the messages whose IDCMPWindow is a and leave those of b queued. The two lists
    // below also check that both groups keep their order.
    close(a);
    std::vector<IntuiMessage*> left, replied;
    while (auto* m = reinterpret_cast<IntuiMessage*>(GetMsg(shared))) left.push_back(m);
    while (auto* m = reinterpret_cast<IntuiMessage*>(GetMsg(replies))) replied.push_back(m);
    EXPECT_EQ(left, (std::vector<IntuiMessage*>{&msgs[1], &msgs[3]}));
    EXPECT_EQ(replied, (std::vector<IntuiMessage*>{&msgs[0], &msgs[2]}));
    close(b);
    // The port was passed in by the caller, so closing the windows does not delete it. It goes
    // once neither window uses it.
    DeleteMsgPort(shared);
    DeleteMsgPort(replies);
}

TEST_F(LayoutWindows, StripWindowMessagesKeepsTheExceptionAndOtherClasses) {
    MsgPort* port = CreateMsgPort();
    MsgPort* replies = CreateMsgPort();
    IntuiMessage msgs[4]{};
    const ULONG classes[4] = {IDCMP_NEWSIZE, IDCMP_NEWSIZE, IDCMP_RAWKEY, IDCMP_NEWSIZE};
    for (int i = 0; i < 4; ++i) {
        msgs[i].ExecMessage.mn_ReplyPort = replies;
        msgs[i].Class = classes[i];
        PutMsg(port, &msgs[i].ExecMessage);
    }
    // Removes and replies to messages of the same class as the one passed in, but keeps that one.
    // Of three size messages, the first and last go. The key message has another class and stays.
    L_StripWindowMessages(port, &msgs[1]);
    std::vector<IntuiMessage*> left;
    while (auto* m = reinterpret_cast<IntuiMessage*>(GetMsg(port))) left.push_back(m);
    EXPECT_EQ(left, (std::vector<IntuiMessage*>{&msgs[1], &msgs[2]}));
    int replied = 0;
    while (GetMsg(replies)) ++replied;
    EXPECT_EQ(replied, 2);
    DeleteMsgPort(port);
    DeleteMsgPort(replies);
}

TEST_F(LayoutWindows, RequesterDitherFillsTheInnerArea) {
    ConfigWindow dims{{0, 0, 10, 4}, {0, 0, 0, 0}};
    Window* w = open(&dims, ZWF_NoActivate | ZWF_ReqBackfill);
    ASSERT_NE(w, nullptr);
    const UWORD* pens = window_data(w)->drawinfo->dri_Pens;
    const LONG x = w->BorderLeft, y = w->BorderTop;
    // A checkerboard of SHINEPEN and BACKGROUNDPEN over the whole inner area.
    const LONG first = ReadPixel(w->RPort, x, y);
    // The board may start with either pen, so the first pixel decides which one is expected at odd
    // steps. The check that follows is needed because an unrelated first pen would also get past
    // this line.
    const LONG other = first == pens[SHINEPEN] ? pens[BACKGROUNDPEN] : pens[SHINEPEN];
    EXPECT_TRUE(first == pens[SHINEPEN] || first == pens[BACKGROUNDPEN]);
    const LONG right = w->Width - w->BorderRight - 1, bottom = w->Height - w->BorderBottom - 1;
    for (LONG py = y; py <= bottom; ++py)
        for (LONG px = x; px <= right; ++px)
            ASSERT_EQ(ReadPixel(w->RPort, px, py), ((px - x + py - y) & 1) ? other : first) << px << "," << py;
}

// Draws nothing, so what the next test sees in the window is the dither or its absence.
IPTR leave_the_background(Hook*, APTR, APTR) { return 0; }

TEST_F(LayoutWindows, TheBackFillInstallersWordDecidesTheDither) {
    // The installer's word lives in its own data, here on the stack, not in exec's memory.
    for (WORD no_dither : {WORD{1}, WORD{0}}) {
        ZarnBackFillHook hook{};
        hook.hook.h_Entry = reinterpret_cast<HOOKFUNC>(leave_the_background);
        // The hook holds a pointer to the word and not its value. A word of 1 must suppress the
        // dither, and 0 must allow it.
        hook.no_dither = &no_dither;
        Screen* shown = screen;
        L_SetReqBackFill(&hook.hook, &shown);
        ConfigWindow dims{{0, 0, 10, 4}, {0, 0, 0, 0}};
        Window* w = open(&dims, ZWF_NoActivate | ZWF_ReqBackfill);
        ASSERT_NE(w, nullptr);
        const UWORD* pens = window_data(w)->drawinfo->dri_Pens;
        const LONG x = w->BorderLeft, y = w->BorderTop;
        // Two neighbours differ on a checkerboard and one of them is SHINEPEN. On a plain
        // background they are equal.
        const bool dithered = ReadPixel(w->RPort, x, y) != ReadPixel(w->RPort, x + 1, y) &&
                              (ReadPixel(w->RPort, x, y) == pens[SHINEPEN] || ReadPixel(w->RPort, x + 1, y) == pens[SHINEPEN]);
        EXPECT_EQ(dithered, no_dither == 0) << no_dither;
        close(w);
        // Uninstalled within the same round, because the hook is a local variable that ends with
        // it.
        L_SetReqBackFill(nullptr, nullptr);
    }
}

TEST_F(LayoutWindows, TitleGadgetComesBeforeTheSystemGadgets) {
    ConfigWindow dims{{0, 0, 20, 4}, {0, 0, 0, 0}};
    Window* w = open(&dims, ZWF_NoActivate | ZWF_TitleGadget);
    ASSERT_NE(w, nullptr);
    Gadget* button = L_FindBOOPSIGadget(&window_data(w)->boopsi_list, GAD_TITLE_BUTTON);
    ASSERT_NE(button, nullptr);
    // First in the window's list, ahead of the gadgets the system adds.
    EXPECT_EQ(w->FirstGadget, button);
    EXPECT_TRUE(button->Activation & GACT_TOPBORDER);
}

TEST_F(LayoutWindows, WindowBoxesAllowForBordersTitleAndSizeGadget) {
    DrawInfo* dri = GetScreenDrawInfo(screen);
    // Made just to measure the system's size gadget, and disposed of once width and height are
    // copied.
    auto* size = reinterpret_cast<Image*>(NewObject(nullptr, SYSICLASS, SYSIA_DrawInfo, dri, SYSIA_Which, SIZEIMAGE, TAG_DONE));
    ASSERT_NE(size, nullptr);
    const LONG size_w = size->Width, size_h = size->Height;
    DisposeObject(reinterpret_cast<Object*>(size));
    FreeScreenDrawInfo(screen, dri);

    const LONG bw = screen->WBorLeft + screen->WBorRight, bh = screen->WBorTop + screen->WBorBottom;
    const LONG title = screen->RastPort.TxHeight + 1;
    // The inner area is 80 by 32, ten by four cells of 8. A size gadget in a border replaces that
    // border's own thickness, hence the image size minus the border. With both size flags set, the
    // bottom border alone grows.
    struct {
        ULONG flags;
        LONG width, height;
    } cases[] = {
        {0, 80 + bw, 32 + bh + title},
        {ZWF_NoTitleBar, 80 + bw, 32 + bh},
        {ZWF_SizeRight, 80 + bw + size_w - screen->WBorRight, 32 + bh + title},
        {ZWF_SizeBottom | ZWF_SizeRight, 80 + bw, 32 + bh + title + size_h - screen->WBorBottom},
    };
    ConfigWindow dims{{0, 0, 10, 4}, {0, 0, 0, 0}};
    for (auto& c : cases) {
        IBox box{};
        EXPECT_EQ(L_CalcWindowDims(screen, &dims, &box, topaz_font, c.flags), 1);
        EXPECT_EQ(box.Width, c.width) << std::hex << c.flags;
        EXPECT_EQ(box.Height, c.height) << std::hex << c.flags;
    }
    ConfigWindow wide{{0, 0, 200, 4}, {0, 0, 0, 0}};
    IBox box{};
    // 200 cells need 1600 pixels and more with borders, so the result is 0 and the width is cut to
    // the screen's.
    EXPECT_EQ(L_CalcWindowDims(screen, &wide, &box, topaz_font, 0), 0);
    EXPECT_EQ(box.Width, screen->Width);
}

TEST_F(LayoutWindows, ObjectBoxesInAWindowShiftByLabelAndGrowTheWindow) {
    ConfigWindow dims{{0, 0, 20, 5}, {0, 0, 0, 0}};
    Window* w = open(&dims);
    ASSERT_NE(w, nullptr);
    GL_Object self{};
    char name[] = "Name";
    self.text = name;
    IBox box{};
    ConfigWindow pos{{2, 1, 4, 1}, {0, 0, 0, 0}};
    self.flags = ZOF_ShiftByLabel | PLACETEXT_LEFT;
    EXPECT_EQ(L_CalcObjectDims(w, topaz_font, &pos, &box, nullptr, 0, &self, nullptr), 1);
    // Two cells give 16. The label takes four characters, 32 pixels, plus a gap of 8, so a label
    // on the left pushes the object 40 pixels right. A label on the right pulls it 40 pixels left.
    EXPECT_EQ(box.Left, w->BorderLeft + 16 + 4 * 8 + 8);
    self.flags = ZOF_ShiftByLabel | PLACETEXT_RIGHT;
    L_CalcObjectDims(w, topaz_font, &pos, &box, nullptr, 0, &self, nullptr);
    EXPECT_EQ(box.Left, w->BorderLeft + 16 - 4 * 8 - 8);
    EXPECT_EQ(box.Top, w->BorderTop + 8);

    // Read before the growth, since the expected width is worked out from the old values.
    const LONG width = w->Width, inner = w->GZZWidth;
    ConfigWindow too_wide{{0, 0, 30, 1}, {0, 0, 0, 0}};
    EXPECT_EQ(L_CalcObjectDims(w, nullptr, &too_wide, &box, nullptr, ZWF_GrowToFit, nullptr, nullptr), 1);
    EXPECT_EQ(box.Width, 240);
    // The new size is applied by the input side and not within the call, so the test waits for
    // that to settle before reading the width.
    testkit_input_idle();
    // The object needs 240 pixels against an inner width of 160. The window grows by the
    // difference plus its left border and 4 pixels.
    EXPECT_EQ(w->Width, width + w->BorderLeft + 240 + 4 - inner);
}

TEST_F(LayoutWindows, NoMemoryForTheWindowBeepsAndLeavesNothing) {
    const size_t blocks = host_allocated_blocks();
    const ULONG beeps = host_intuition_beep_count(screen);
    ConfigWindow dims{{0, 0, 10, 4}, {0, 0, 0, 0}};
    // Makes requests of exactly this size fail, so the failure hits the handle whatever is
    // allocated before it.
    host_fail_allocation_size(sizeof(MemHandle));  // the window's memory handle
    EXPECT_EQ(open(&dims), nullptr);
    host_reset_allocation_failures();
    EXPECT_EQ(host_intuition_beep_count(screen), beeps + 1);
    EXPECT_EQ(host_allocated_blocks(), blocks);
}

// Whatever runs short while a window opens, it either opens whole or not at all, with a beep.
TEST_F(LayoutWindows, EveryFailureWhileOpeningLeavesNothing) {
    ConfigWindow dims{{0, 0, 20, 5}, {0, 0, 10, 4}};
    // One attempt for the sweep: true if the window opened whole, false if it failed with exactly
    // one beep. It closes what it opened, so that attempts do not build on each other.
    auto open_window = [&] {
        const ULONG beeps = host_intuition_beep_count(screen);
        Window* w = open(&dims, ZWF_NoActivate | ZWF_KeyEquivalents | ZWF_TitleGadget);
        if (!w) {
            EXPECT_EQ(host_intuition_beep_count(screen), beeps + 1);
            return false;
        }
        EXPECT_NE(window_data(w), nullptr);
        close(w);
        return true;
    };
    for (FaultKind kind : kEveryFaultKind) {
        SweepResult result = sweep_faults(kind, open_window);
        // For this kind at least one attempt must fail, which proves that the faults reach the
        // opening code. The other kinds may pass without a failure.
        if (kind == FaultKind::AllocationsFromNth) {
            EXPECT_GT(result.failures, 0);
        }
    }
}

namespace {
// Takes the place of the system's window opening call and reports failure.
IPTR refuse_window(Regs68k*) { return 0; }
}  // namespace

TEST_F(LayoutWindows, AWindowThatDoesNotOpenUndoesEverything) {
    const size_t blocks = host_allocated_blocks();
    const ULONG beeps = host_intuition_beep_count(screen);
    // The refusal comes at the opening call itself, so what was prepared for the window by then
    // has to be undone. The old entry is restored before anything is checked, as later tests need
    // it.
    APTR saved = SetFunction(IntuitionBase, LVO_OpenWindowTagList, (APTR)refuse_window);
    ConfigWindow dims{{0, 0, 20, 4}, {0, 0, 0, 0}};
    Window* w = open(&dims, ZWF_NoActivate | ZWF_TitleGadget);
    SetFunction(IntuitionBase, LVO_OpenWindowTagList, saved);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(host_intuition_beep_count(screen), beeps + 1);
    EXPECT_EQ(host_allocated_blocks(), blocks);  // title gadget, draw info and memory are gone
}

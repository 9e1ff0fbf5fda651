/*
 * Tests the percentage arithmetic and the progress window, which is opened with tags, changed
 * through L_SetProgressWindow and then read back pixel by pixel. The fixture supplies the expected
 * side, from layout sums in font units or from text drawn into a bitmap of its own. The window
 * belongs to a separate process that opens it after the open call has returned, so a test waits
 * for it with find_window before reading its pixels. One test runs the owner in a thread and steps
 * it with two semaphores. The teardown checks that process and window are gone.
 */
#include <cstdio>
#include <cstdlib>
#include <semaphore>
#include <string>
#include <vector>

#include "exec/host.h"
#include "graphics/graphics.h"
#include "graphics/text.h"
#include "libraries/zarn5/progress.h"
#include "requester_support.h"
#include "testkit/screenshot.h"

namespace {

// One call of L_CalcPercent and its result, which isn't capped: 150 of 100 gives 150. A total of 0
// gives 0 whatever the amount.
struct PercentCase {
    ULONG amount, total, percent;
};

// The Part's arithmetic by hand: above 1,000,000 both are shifted right by 10 bits first.
const PercentCase kPercents[] = {
    {0, 100, 0},
    {100, 100, 100},
    {150, 100, 150},
    {3, 0, 0},
    {0, 0, 0},
    {1000000, 2000000, 50},             // not shifted
    {5000000, 10000000, 49},            // 4882 * 100 / 9765
    {0x80000000u, 0xFFFFFFFFu, 50},     // 2097152 * 100 / 4194303
    {0xFFFFFFFFu, 0xFFFFFFFFu, 100},
    {3000000000u, 1000000000u, 300},    // 2929687 * 100 / 976562
    {2000000, 1000, 200000},            // a total the shift would make 0 is kept whole
};

TEST(CalcPercent, Table) {
    for (const PercentCase& c : kPercents)
        EXPECT_EQ(L_CalcPercent(c.amount, c.total), c.percent) << c.amount << " of " << c.total;
}

using Tags = std::vector<TagItem>;

// Locks the default public screen and takes the font from it, because the expected boxes are sums
// of the character cell, X by Y. The helpers work against each other: expected_text says what a
// box should show, shown_text and bar_fill read what the window does show.
class Progress : public DialogsLibrary {
protected:
    void SetUp() override {
        screen = LockPubScreen(nullptr);
        ASSERT_NE(screen, nullptr);
        font = screen->RastPort.Font;
        ASSERT_NE(font, nullptr);
        X = font->tf_XSize;
        Y = font->tf_YSize;
        // Counted before the test opens anything, so the teardown can tell a leftover from what
        // was there already.
        tasks_before = host_task_count();
        windows_before = window_count();
    }
    void TearDown() override {
        UnlockPubScreen(nullptr, screen);
        // The tasks are waited for before the windows are counted, since the window is its
        // process's to close and an earlier count could still find it open.
        EXPECT_TRUE(host_wait_tasks(tasks_before, 3000)) << "the progress process is still running";
        EXPECT_EQ(window_count(), windows_before) << "a window was left open";
    }
    static ProgressWindow* open(Tags tags) {
        // Adds the end tag, so callers list just their own. The vector is gone when this call
        // returns, so nothing may use the tag list after that.
        tags.push_back({TAG_END, 0});
        return L_OpenProgressWindow(tags.data());
    }
    static void set(ProgressWindow* p, Tags tags) {
        tags.push_back({TAG_END, 0});
        L_SetProgressWindow(p, tags.data());
    }
    LONG text_length(const char* s) { return TextLength(&screen->RastPort, s, (ULONG)std::strlen(s)); }
    // Where a box lands in the window: moved by the inner margin of 6 and the borders.
    IBox placed(const ProgressWindow* p, IBox b) {
        b.Left = (WORD)(b.Left + 6 + p->pw_Window->BorderLeft);
        b.Top = (WORD)(b.Top + 6 + p->pw_Window->BorderTop);
        return b;
    }
    static LONG pen(ProgressWindow* p, LONG x, LONG y) { return ReadPixel(p->pw_Window->RPort, x, y); }
    static UWORD dri_pen(ProgressWindow* p, int which) { return p->pw_DrawInfo->dri_Pens[which]; }

    // The text-pen pixels of a box as the rules draw them: the text that fits, from the
    // box's left or ending at its right, at the font's baseline. Drawn on a bitmap of its own.
    std::vector<bool> expected_text(const IBox& b, const char* text, bool right) {
        // One cleared plane the size of the box: pen 1 is text and 0 the rest, so reading it back
        // gives the mask.
        BitMap* bm = AllocBitMap((ULONG)b.Width, (ULONG)b.Height, 1, BMF_CLEAR, nullptr);
        RastPort rp;
        InitRastPort(&rp);
        rp.BitMap = bm;
        SetFont(&rp, font);
        SetAPen(&rp, 1);
        SetDrMd(&rp, JAM1);
        // Characters are dropped from the end until the text fits, for right-aligned text too.
        // With a fixed 8-pixel font a box 192 wide keeps 24 characters.
        LONG length = (LONG)std::strlen(text);
        while (length > 0 && TextLength(&rp, text, (ULONG)length) > b.Width) --length;
        const LONG width = TextLength(&rp, text, (ULONG)length);
        // Right-aligned text ends at the box's edge: in that font "50%" is 24 wide, so in a box of
        // 48 it starts at 24.
        Move(&rp, right ? b.Width - width : 0, font->tf_Baseline);
        Text(&rp, text, (ULONG)length);
        std::vector<bool> mask((size_t)(b.Width * b.Height));
        for (LONG y = 0; y < b.Height; ++y)
            for (LONG x = 0; x < b.Width; ++x) mask[(size_t)(y * b.Width + x)] = ReadPixel(&rp, x, y) == 1;
        FreeBitMap(bm);
        return mask;
    }
    std::vector<bool> shown_text(ProgressWindow* p, const IBox& b) {
        std::vector<bool> mask((size_t)(b.Width * b.Height));
        const LONG text = dri_pen(p, TEXTPEN);
        for (LONG y = 0; y < b.Height; ++y)
            for (LONG x = 0; x < b.Width; ++x) mask[(size_t)(y * b.Width + x)] = pen(p, b.Left + x, b.Top + y) == text;
        return mask;
    }
    // Compares whole boxes, so the remains of an earlier, longer text fail as surely as a missing
    // or shifted letter.
    void expect_text(ProgressWindow* p, int index, const char* text, bool right) {
        const IBox& b = p->pw_Coords[index];
        EXPECT_EQ(shown_text(p, b), expected_text(b, text, right)) << "box " << index << " should show \"" << text << "\"";
    }
    // The filled width of the bar: the fill-pen pixels along its middle row.
    LONG bar_fill(ProgressWindow* p) {
        const IBox& b = p->pw_Coords[PROG_GRAPH];
        LONG filled = 0;
        // Leaves out the frame's column at each end, so a full bar counts Width - 2, the `inner`
        // that the tests calculate with.
        for (LONG x = b.Left + 1; x < b.Left + b.Width - 1; ++x)
            if (pen(p, x, b.Top + b.Height / 2) == dri_pen(p, FILLPEN)) ++filled;
        return filled;
    }

    Screen* screen = nullptr;
    TextFont* font = nullptr;
    LONG X = 8, Y = 8;
    int tasks_before = 0, windows_before = 0;
};

}  // namespace

TEST_F(Progress, NameSizeAndInfoLinesLaidOutByTheRules) {
    ProgressWindow* p = open({{ZPW_Title, (IPTR) "Copying"},
                              {ZPW_Flags, ZPWF_FileName | ZPWF_FileSize | ZPWF_Info | ZPWF_Info2 | ZPWF_Info3},
                              {ZPW_FileName, (IPTR) "a name longer than the twenty-four characters of its box"},
                              {ZPW_Info, (IPTR) "first"},
                              {ZPW_Info2, (IPTR) "second"},
                              {ZPW_Info3, (IPTR) "third"}});
    ASSERT_NE(p, nullptr);
    ASSERT_NE(find_window("Copying"), nullptr);
    ASSERT_NE(p->pw_Window, nullptr);
    // Name (0, 0, 24X, Y); size box measured by "9999%%" and right-aligned to the extent e;
    // information lines 40X wide, Y + 2 apart; no Abort button without a task to signal.
    const LONG size_w = text_length("9999%%");
    // e is the last column of the 40-character lines and c the last row of the lowest one. With an
    // 8 by 8 font e is 319 and c is 37, and the size box, 48 wide, starts at 271.
    const LONG e = 40 * X - 1, c = 3 * (Y + 2) + Y - 1;
    const IBox expected[] = {{0, 0, (WORD)(24 * X), (WORD)Y},
                             {(WORD)(e - size_w), 0, (WORD)size_w, (WORD)Y},
                             {0, (WORD)(Y + 2), (WORD)(40 * X), (WORD)Y},
                             {0, (WORD)(2 * (Y + 2)), (WORD)(40 * X), (WORD)Y},
                             {0, (WORD)(3 * (Y + 2)), (WORD)(40 * X), (WORD)Y}};
    for (int i = 0; i < 5; ++i) {
        const IBox want = placed(p, expected[i]), got = p->pw_Coords[i];
        EXPECT_TRUE(got.Left == want.Left && got.Top == want.Top && got.Width == want.Width && got.Height == want.Height)
            << "box " << i << ": " << got.Left << "," << got.Top << " " << got.Width << "x" << got.Height;
    }
    // The inner margin of 6 counts on both sides, which makes the 12. With an 8 by 8 font the
    // window is 331 wide and 58 high, plus the borders.
    EXPECT_EQ(p->pw_Window->Width, e + screen->WBorLeft + screen->WBorRight + 12);
    EXPECT_EQ(p->pw_Window->Height, c + Y + 13 + screen->WBorTop + screen->WBorBottom);
    EXPECT_EQ(p->pw_Abort, nullptr);
    EXPECT_FALSE(p->pw_Flags & ZPWF_Auto);

    // The name comes from the record, so the check holds however much of it the library keeps;
    // expected_text then cuts it to the box.
    expect_text(p, PROG_NAME, p->pw_FileName, false);
    expect_text(p, PROG_INFO2, "second", false);
    // The percentage: 0 for a size of 0, 1 for a done amount of -1, capped at 100.
    const struct {
        LONG size, done;
        const char* shown;
    } percents[] = {{0, 5, "0%"}, {200, -1, "1%"}, {200, 100, "50%"}, {200, 900, "100%"}, {3000000, 1500000, "49%"}};  // 1464 * 100 / 2929
    // The values follow each other in one window, so each must also wipe the one before: going
    // from "100%" to "49%" has to clear a character on the left.
    for (const auto& pc : percents) {
        set(p, {{ZPW_FileSize, (IPTR)pc.size}, {ZPW_FileDone, (IPTR)pc.done}});
        expect_text(p, PROG_SIZE, pc.shown, true);
    }
    set(p, {{ZPW_Info3, (IPTR) "changed"}, {ZPW_Title, (IPTR) "Moving"}});
    expect_text(p, PROG_INFO3, "changed", false);
    EXPECT_STREQ(p->pw_Window->Title, "Moving");
    testkit_screenshot_window(p->pw_Window, "progress_lines.png");
    L_CloseProgressWindow(p);
}

TEST_F(Progress, BarBesideTheAbortButton) {
    ProgressWindow* p = open({{ZPW_Title, (IPTR) "Bar"}, {ZPW_Flags, ZPWF_Graph | ZPWF_Abort}, {ZPW_FileCount, 1000}});
    ASSERT_NE(p, nullptr);
    ASSERT_NE(find_window("Bar"), nullptr);
    ASSERT_NE(p->pw_Abort, nullptr);
    // The graph (0, 0, 40X, Y + 6) gives up w + 8 to the button, which sits at its bottom right.
    const LONG w = text_length("Abort") + 16;
    const IBox graph = placed(p, {0, 0, (WORD)(40 * X - (w + 8)), (WORD)(Y + 6)});
    const IBox button = placed(p, {(WORD)(40 * X - 1 - w), 0, (WORD)w, (WORD)(Y + 6)});
    EXPECT_EQ(p->pw_Coords[PROG_GRAPH].Width, graph.Width);
    EXPECT_EQ(p->pw_Coords[PROG_GRAPH].Left, graph.Left);
    EXPECT_EQ(p->pw_Abort->LeftEdge, button.Left);
    EXPECT_EQ(p->pw_Abort->TopEdge, button.Top);
    EXPECT_EQ(p->pw_Abort->Width, button.Width);
    // The recessed frame: dark on the top and left edges, light on the bottom and right.
    EXPECT_EQ(pen(p, graph.Left, graph.Top), dri_pen(p, SHADOWPEN));
    EXPECT_EQ(pen(p, graph.Left + graph.Width - 1, graph.Top + graph.Height - 1), dri_pen(p, SHINEPEN));
    const LONG inner = graph.Width - 2;
    // The percentage is cut to a whole number before it is scaled to pixels. With an inner width
    // of 254, 199 of 200 is 99 percent and fills 251 pixels, where scaling the amounts directly
    // would give 252.
    const struct {
        LONG count, num, fill;
    } bars[] = {
        {1000, 1, 0},                          // 0 percent: empty
        {1000, 500, inner * 50 / 100},
        {100, 1, std::max<LONG>(1, inner / 100)},  // 1 percent is at least one pixel
        {100, 100, inner},
        {200, 199, inner * 99 / 100},          // a new total draws the bar anew, the rest erased
        {100, 250, inner},
    };
    // The rows run on the same bar in this order, so each drop, such as from 50 percent to 1, must
    // erase what the row before had filled.
    for (const auto& b : bars) {
        set(p, {{ZPW_FileCount, (IPTR)b.count}, {ZPW_FileNum, (IPTR)b.num}});
        EXPECT_EQ(bar_fill(p), b.fill) << b.num << " of " << b.count;
    }
    set(p, {{ZPW_FileCount, 10}, {ZPW_FileNum, 2}});
    set(p, {{ZPW_FileIncrement, 3}});
    // The increment is added to the number already set, 2 + 3, and the bar is redrawn for 5 of 10.
    EXPECT_EQ(p->pw_FileNum, 5);
    EXPECT_EQ(bar_fill(p), inner * 50 / 100);
    testkit_screenshot_window(p->pw_Window, "progress_bar.png");
    L_CloseProgressWindow(p);
}

TEST_F(Progress, SizeAndGraphTogetherShowTheCountAsTextAndTheSizeAsTheBar) {
    ProgressWindow* p = open({{ZPW_Title, (IPTR) "Auto"},
                              {ZPW_Flags, ZPWF_FileName | ZPWF_FileSize | ZPWF_Graph},
                              {ZPW_FileName, (IPTR) "file"},
                              {ZPW_FileCount, 10}});
    ASSERT_NE(p, nullptr);
    ASSERT_NE(find_window("Auto"), nullptr);
    // The caller doesn't pass ZPWF_Auto; it appears when size and graph are asked for together.
    // The size box is then measured for a count and not for a percentage.
    EXPECT_TRUE(p->pw_Flags & ZPWF_Auto);
    EXPECT_EQ(p->pw_Coords[PROG_SIZE].Width, text_length("9999 of 9999"));
    set(p, {{ZPW_FileNum, 3}});
    expect_text(p, PROG_SIZE, "3 of 10", true);
    set(p, {{ZPW_FileCount, 12}});
    // The new total arrives alone, and the text keeps the 3 that was set before.
    expect_text(p, PROG_SIZE, "3 of 12", true);
    const LONG inner = p->pw_Coords[PROG_GRAPH].Width - 2;
    set(p, {{ZPW_FileSize, 400}, {ZPW_FileDone, 100}});
    EXPECT_EQ(bar_fill(p), inner * 25 / 100);
    L_CloseProgressWindow(p);
}

TEST_F(Progress, DrivenFromAnotherTaskAbortedByItsButtonAndGoneWithItsOwner) {
    // The owner task opens the window with itself as the task to signal, drives it, waits for
    // the abort and closes it as it ends. The test looks between the steps.
    std::binary_semaphore step_done{0}, go_on{0};
    // The semaphores pass the turn back and forth: the owner releases step_done after a step, then
    // blocks on go_on until the test has looked. The test therefore reads the record while the
    // owner stands still.
    std::atomic<ProgressWindow*> shared{nullptr};
    // abort_once starts as true and the other two as false, so a step that never ran fails its
    // check at the end.
    std::atomic<bool> signalled{false}, abort_seen{false}, abort_once{true};
    std::thread owner([&] {
        Task* me = FindTask(nullptr);
        // A signal bit belongs to the task that allocated it, so AllocSignal, Wait and FreeSignal
        // all stay in this thread.
        BYTE bit = AllocSignal(-1);
        ProgressWindow* p = open({{ZPW_Screen, (IPTR)screen},
                                  {ZPW_Title, (IPTR) "Owned"},
                                  {ZPW_SigTask, (IPTR)me},
                                  {ZPW_SigBit, (IPTR)bit},
                                  {ZPW_Flags, ZPWF_FileName | ZPWF_Info | ZPWF_Graph | ZPWF_CountInName},
                                  {ZPW_FileName, (IPTR) "start"},
                                  {ZPW_FileCount, 4}});
        shared = p;
        step_done.release();
        go_on.acquire();
        set(p, {{ZPW_FileName, (IPTR) "one"}, {ZPW_Info, (IPTR) "info"}, {ZPW_FileNum, 1}, {ZPW_FileDone, 7}});
        step_done.release();
        go_on.acquire();
        L_HideProgressWindow(p);
        step_done.release();
        go_on.acquire();
        L_ShowProgressWindow(p, nullptr, nullptr);
        step_done.release();
        // The abort: a signal, and the flag that CheckProgressAbort reports once.
        ULONG got = Wait(1UL << bit);
        // A signal stays pending until it is waited for, so a click that comes before the owner
        // reaches Wait isn't lost.
        signalled = (got & (1UL << bit)) != 0;
        abort_seen = L_CheckProgressAbort(p);
        abort_once = L_CheckProgressAbort(p);
        // Closed before the bit is freed: while the window is open, its process may still signal
        // that bit.
        L_CloseProgressWindow(p);
        FreeSignal(bit);
    });
    step_done.acquire();
    ProgressWindow* p = shared;
    // The process opens its window after the open returned.
    Window* opened = p ? find_window("Owned") : nullptr;
    if (!p || !opened) {
        ADD_FAILURE() << "no progress window";
        // The owner ends up in Wait, and without a window no button can wake it. The bit is set by
        // hand here, or the join below would block for good.
        if (p && p->pw_SigTask) Signal(p->pw_SigTask, 1UL << p->pw_SigBit);
        for (int i = 0; i < 3; ++i) go_on.release();
        owner.join();
        return;
    }
    ASSERT_EQ(p->pw_Window, opened);
    EXPECT_STREQ(p->pw_TaskName, "zarn_progressbar");
    expect_text(p, PROG_NAME, "start", false);
    go_on.release();
    step_done.acquire();
    expect_text(p, PROG_NAME, "one", false);
    expect_text(p, PROG_INFO, "info", false);
    EXPECT_EQ(bar_fill(p), (p->pw_Coords[PROG_GRAPH].Width - 2) * 25 / 100);
    // ZPWF_CountInName adds an amount to the process's name. The 7 is the ZPW_FileDone value,
    // while the bar shows ZPW_FileNum, 1 of 4.
    EXPECT_STREQ(p->pw_TaskName, "zarn_progressbar - 7");
    // Moved by the user, hidden and shown again: it comes back where it was left.
    MoveWindow(p->pw_Window, 13, 9);
    // MoveWindow only asks for the move, so the position is read after the input has settled; read
    // at once, it could still be the old one.
    testkit_input_idle();
    const WORD left = p->pw_Window->LeftEdge, top = p->pw_Window->TopEdge;
    go_on.release();
    step_done.acquire();
    // Hiding closes the window but keeps the record, so p stays valid and pw_Window is NULL until
    // the next show.
    EXPECT_EQ(p->pw_Window, nullptr);
    EXPECT_EQ(find_window("Owned", 0), nullptr);
    go_on.release();
    step_done.acquire();
    ASSERT_NE(p->pw_Window, nullptr);
    EXPECT_EQ(p->pw_Window->LeftEdge, left);
    EXPECT_EQ(p->pw_Window->TopEdge, top);
    ASSERT_NE(p->pw_Abort, nullptr);
    // Window and gadget are read from the record again, as the one on show now is not the one that
    // was hidden.
    click_gadget(p->pw_Window, p->pw_Abort);
    owner.join();
    // The owner has closed p by the time the join returns, so from here on just the results it
    // left in the atomics are used.
    EXPECT_TRUE(signalled);
    EXPECT_TRUE(abort_seen);
    EXPECT_FALSE(abort_once);
    EXPECT_EQ(find_window("Owned", 0), nullptr);
}

TEST_F(Progress, AnOwnerThatEndsWithoutClosingTakesTheWindowWithIt) {
    std::atomic<ProgressWindow*> opened{nullptr};
    std::thread owner([&] { opened = open({{ZPW_Screen, (IPTR)screen}, {ZPW_Title, (IPTR) "Orphaned"}}); });
    owner.join();
    // The pointer is compared with NULL and not followed, since the owner has ended and the record
    // may be gone with it.
    ASSERT_NE(opened.load(), nullptr);
    // The process, its window and the record go by themselves; the fixture checks none is left.
    EXPECT_TRUE(host_wait_tasks(tasks_before, 3000)) << "the progress process outlived its owner";
    EXPECT_EQ(find_window("Orphaned", 0), nullptr);
}

TEST_F(Progress, EscapeAndTheCloseGadgetAbortToo) {
    ProgressWindow* p = open({{ZPW_Title, (IPTR) "Keys"}, {ZPW_Flags, ZPWF_Info}, {ZPW_Info, (IPTR) "x"}});
    ASSERT_NE(p, nullptr);
    ASSERT_NE(find_window("Keys"), nullptr);
    EXPECT_FALSE(L_CheckProgressAbort(p));
    testkit_activate(p->pw_Window);
    testkit_key(0x45);
    // The key is handled by the window's own process, so the flag is polled for up to 200 * 5 ms,
    // one second. The loop reads the flag itself because L_CheckProgressAbort would clear the
    // request, and it loads atomically because another task writes it.
    for (int i = 0; i < 200 && !(__atomic_load_n(&p->pw_Flags, __ATOMIC_ACQUIRE) & ZPWF_AbortRequested); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(L_CheckProgressAbort(p));
    EXPECT_FALSE(L_CheckProgressAbort(p));
    L_CloseProgressWindow(p);
    // A NULL handle is allowed: the check answers false and the other two calls must simply
    // return.
    EXPECT_FALSE(L_CheckProgressAbort(nullptr));
    L_SetProgressWindow(nullptr, nullptr);
    L_CloseProgressWindow(nullptr);
}

TEST_F(Progress, StartsHiddenAndARefusedStartLeavesNothing) {
    ProgressWindow* p = open({{ZPW_Title, (IPTR) "Hidden"}, {ZPW_Flags, ZPWF_Info | ZPWF_StartHidden}});
    ASSERT_NE(p, nullptr);
    // Starts as something other than NULL, so the check below passes only if the library really
    // stores a NULL through the tag.
    Window* shown = (Window*)1;
    Tags get = {{ZPW_OwnerWindow, (IPTR)&shown}, {TAG_END, 0}};
    L_GetProgressWindow(p, get.data());
    EXPECT_EQ(shown, nullptr);
    // The flag concerns the start alone and is cleared by the time the open returns.
    EXPECT_FALSE(p->pw_Flags & ZPWF_StartHidden);
    set(p, {{ZPW_Info, (IPTR) "stored while hidden"}});
    // With no window there is nothing to draw, but the text still has to reach the record.
    EXPECT_STREQ(p->pw_Information, "stored while hidden");
    L_ShowProgressWindow(p, screen, nullptr);
    L_GetProgressWindow(p, get.data());
    EXPECT_EQ(shown, p->pw_Window);
    ASSERT_NE(shown, nullptr);
    L_CloseProgressWindow(p);

    ExecBlocks blocks;
    host_fail_allocations(4);  // the record itself
    EXPECT_EQ(open({{ZPW_Flags, ZPWF_Info}}), nullptr);
    // Reset straight after the call, so that nothing later in the test or the teardown meets a
    // failing allocation.
    host_reset_allocation_failures();
    EXPECT_TRUE(blocks.all_back());
}

// The window's content as the drawing rules give it, painted independently: each line's text
// from its box's left (the size line from its right), and the bar's fill. 1 is the text pen,
// 2 the fill pen, 0 anything else; the bar's frame is left out (its pens may be the text pen).
TEST_F(Progress, ContentMatchesAPaintedReference) {
    ProgressWindow* p = open({{ZPW_Title, (IPTR) "Painted"},
                              {ZPW_Flags, ZPWF_FileName | ZPWF_Info | ZPWF_Info2 | ZPWF_Graph},
                              {ZPW_FileName, (IPTR) "Work:Projects/zarn/readme"},
                              {ZPW_Info, (IPTR) "Copying 3 of 8 files"},
                              {ZPW_Info2, (IPTR) "12,345 bytes left"},
                              {ZPW_FileCount, 8},
                              {ZPW_FileNum, 3}});  // not read at open
    ASSERT_NE(p, nullptr);
    ASSERT_NE(find_window("Painted"), nullptr);
    EXPECT_EQ(p->pw_FileNum, 0);
    set(p, {{ZPW_FileNum, 3}});
    // Runs from the name box's corner to the bottom of the graph, so the name has to be the
    // topmost line and the graph the lowest part. The pixel arrays below are indexed from this
    // corner, row by row.
    const IBox area = {p->pw_Coords[PROG_NAME].Left, p->pw_Coords[PROG_NAME].Top, (WORD)(40 * X),
                       (WORD)(p->pw_Coords[PROG_GRAPH].Top + p->pw_Coords[PROG_GRAPH].Height - p->pw_Coords[PROG_NAME].Top)};
    const IBox graph = p->pw_Coords[PROG_GRAPH];
    auto frame_pixel = [&](LONG x, LONG y) {
        const bool inside = x >= graph.Left && x < graph.Left + graph.Width && y >= graph.Top && y < graph.Top + graph.Height;
        return inside && (x == graph.Left || x == graph.Left + graph.Width - 1 || y == graph.Top ||
                          y == graph.Top + graph.Height - 1);
    };
    // The painting.
    std::vector<ULONG> painted((size_t)(area.Width * area.Height), 0);
    // In the arrays the text pen is 0xFFFFFF and the fill pen 0x0000FF, which are also the colours
    // in the PNG.
    auto paint_text = [&](int index, const char* text) {
        const IBox& b = p->pw_Coords[index];
        const std::vector<bool> mask = expected_text(b, text, false);
        for (LONG y = 0; y < b.Height; ++y)
            for (LONG x = 0; x < b.Width; ++x)
                if (mask[(size_t)(y * b.Width + x)])
                    painted[(size_t)((b.Top - area.Top + y) * area.Width + (b.Left - area.Left + x))] = 0xFFFFFF;
    };
    paint_text(PROG_NAME, "Work:Projects/zarn/readme");
    paint_text(PROG_INFO, "Copying 3 of 8 files");
    paint_text(PROG_INFO2, "12,345 bytes left");
    // Rounded down twice, as in the bar itself: 300 / 8 is 37, and with a graph 320 wide 318 * 37
    // / 100 is 117 columns, starting just inside the frame.
    const LONG fill = (graph.Width - 2) * 37 / 100;  // 3 of 8 is 37 percent
    for (LONG y = graph.Top + 1; y <= graph.Top + graph.Height - 2; ++y)
        for (LONG x = graph.Left + 1; x <= graph.Left + fill; ++x)
            painted[(size_t)((y - area.Top) * area.Width + (x - area.Left))] = 0x0000FF;
    // The reference is the painting (ZARN_UPDATE_REFERENCES=1 writes it).
    const std::string path = std::string(ZARN_SOURCE_DIR "/tests/dialogs/reference/progress_content.png");
    // The file written here is loaded again below, so such a run compares the window with the
    // fresh painting.
    if (std::getenv("ZARN_UPDATE_REFERENCES")) {
        const std::vector<UBYTE> png = host_png_encode(painted, (ULONG)area.Width, (ULONG)area.Height);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
    std::vector<ULONG> reference;
    ULONG w = 0, h = 0;
    ASSERT_TRUE(host_png_load(path.c_str(), reference, w, h)) << path;
    ASSERT_EQ(w, (ULONG)area.Width);
    ASSERT_EQ(h, (ULONG)area.Height);
    EXPECT_EQ(reference, painted) << "the painting changed: look at it and write it again";
    // The window's drawing, read pen by pen.
    std::vector<ULONG> shown((size_t)(area.Width * area.Height), 0);
    for (LONG y = 0; y < area.Height; ++y)
        for (LONG x = 0; x < area.Width; ++x) {
            const LONG wx = area.Left + x, wy = area.Top + y;
            // Frame pixels stay 0, as they do in the painting, so they can't count as a
            // difference.
            if (frame_pixel(wx, wy)) continue;
            const LONG at = pen(p, wx, wy);
            // The fill pen counts only to the right of and below the graph's top left corner. If
            // both pens had the same number, the lines above the bar would still be read as text.
            if (at == dri_pen(p, FILLPEN) && wx > graph.Left && wy > graph.Top)
                shown[(size_t)(y * area.Width + x)] = 0x0000FF;
            else if (at == dri_pen(p, TEXTPEN))
                shown[(size_t)(y * area.Width + x)] = 0xFFFFFF;
        }
    size_t differ = 0;
    // The first five differences are reported one by one; the rest are counted.
    for (size_t i = 0; i < shown.size() && i < reference.size(); ++i)
        if (shown[i] != reference[i] && differ++ < 5)
            ADD_FAILURE() << "pixel " << i % area.Width << "," << i / area.Width << " shows " << shown[i]
                          << " where the rules give " << reference[i];
    EXPECT_EQ(differ, 0u);
    L_CloseProgressWindow(p);
}

// Windows: tags, borders, system gadgets, limits, auto-adjust, ports, closing and resizing.
#include <chrono>
#include <thread>
#include "intuition_env.h"
#include "graphics/graphics.h"

// Opens windows on the fixture's 640 by 480 Workbench screen and checks the fields, gadgets and
// messages that result from tags, calls and simulated mouse input. The usual course is to open a
// window, empty its port, act, then take the messages and compare their classes, so leftovers from
// opening or activation don't count. Where other classes may arrive as well, the tests search for
// the expected one and don't compare the whole list. Settings shared between tests, such as the
// verify timeout and the double-click time, are set again at the end of the test that changes
// them.
TEST_F(IntuitionTest, WorkbenchScreenIsTheDefaultPublicScreen) {
    EXPECT_EQ(screen->Width, 640);
    EXPECT_EQ(screen->Height, 480);
    EXPECT_EQ(screen->RastPort.BitMap->Depth, 3);
    EXPECT_EQ(screen->Flags & SCREENTYPE, WBENCHSCREEN);
    EXPECT_TRUE(screen->Flags & SCREENHIRES);
    EXPECT_EQ(GetVPModeID(&screen->ViewPort), (ULONG)HIRESLACE_KEY);
    EXPECT_EQ(LockPubScreen("Workbench"), screen);
    // A successful lock adds a visitor, so it is given back at once.
    UnlockPubScreen(nullptr, screen);
    DrawInfo* dri = GetScreenDrawInfo(screen);
    ASSERT_NE(dri, nullptr);
    // The count must exceed the highest index used, or dri_Pens could not be read at
    // HIGHLIGHTTEXTPEN.
    EXPECT_GE(dri->dri_NumPens, (UWORD)(HIGHLIGHTTEXTPEN + 1));
    EXPECT_EQ(dri->dri_Font->tf_YSize, 8);
    FreeScreenDrawInfo(screen, dri);
    ASSERT_NE(screen->FirstGadget, nullptr);
    EXPECT_EQ(screen->FirstGadget->GadgetType & (GTYP_SYSGADGET | GTYP_SYSTYPEMASK), GTYP_SYSGADGET | GTYP_SDEPTH);
    // A screen with visitors (this fixture's lock) cannot close.
    EXPECT_FALSE(CloseWorkBench());
}

TEST_F(IntuitionTest, OpenWithTagsSetsBoxBordersAndFlags) {
    Window* w = open(WA_Left, 10, WA_Top, 20, WA_Width, 200, WA_Height, 100, WA_Title, "Test", WA_DragBar, TRUE,
                     WA_CloseGadget, TRUE, WA_DepthGadget, TRUE, WA_SizeGadget, TRUE, WA_IDCMP, IDCMP_CLOSEWINDOW,
                     WA_MinWidth, 50, WA_MinHeight, 40, WA_MaxWidth, 400, WA_MaxHeight, 300, TAG_DONE);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LeftEdge, 10);
    EXPECT_EQ(w->TopEdge, 20);
    EXPECT_EQ(w->Width, 200);
    EXPECT_EQ(w->Height, 100);
    EXPECT_EQ(w->WScreen, screen);
    EXPECT_STREQ(w->Title, "Test");
    // The title bar adds the font height and one more line to the screen's top border: with an
    // 8-pixel font, WBorTop plus 9.
    EXPECT_EQ(w->BorderTop, screen->WBorTop + screen->Font->ta_YSize + 1);
    EXPECT_EQ(w->BorderLeft, screen->WBorLeft);
    EXPECT_EQ(w->BorderRight, 18);  // the size gadget sits in the right border
    // The inner size is kept even though this is not a GimmeZeroZero window: here 200 less the
    // left border and 18.
    EXPECT_EQ(w->GZZWidth, w->Width - w->BorderLeft - w->BorderRight);
    EXPECT_EQ(w->GZZHeight, w->Height - w->BorderTop - w->BorderBottom);
    EXPECT_TRUE(w->Flags & WFLG_HASZOOM);  // sizing and depth gadgets give a zoom gadget
    EXPECT_EQ(w->MinWidth, 50);
    EXPECT_EQ(w->MaxHeight, 300);
    ASSERT_NE(w->UserPort, nullptr);
    EXPECT_EQ(w->IDCMPFlags, (ULONG)IDCMP_CLOSEWINDOW);
    // The system gadgets, in order.
    std::vector<UWORD> types;
    // The mask keeps only the system gadget's kind and drops the other type bits, so the kinds can
    // be compared directly.
    for (Gadget* g = w->FirstGadget; g; g = g->NextGadget) types.push_back(g->GadgetType & GTYP_SYSTYPEMASK);
    EXPECT_EQ(types, (std::vector<UWORD>{GTYP_CLOSE, GTYP_WDEPTH, GTYP_WZOOM, GTYP_WDRAGGING, GTYP_SIZING}));
}

TEST_F(IntuitionTest, BorderlessAndInnerSize) {
    Window* a = open(WA_Borderless, TRUE, WA_Width, 50, WA_Height, 30, TAG_DONE);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->BorderLeft + a->BorderTop + a->BorderRight + a->BorderBottom, 0);
    EXPECT_EQ(a->FirstGadget, nullptr);
    // Here the tags give the inside, and the borders are added around it.
    Window* b = open(WA_InnerWidth, 100, WA_InnerHeight, 60, WA_Title, "x", TAG_DONE);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GZZWidth, 100);
    EXPECT_EQ(b->GZZHeight, 60);
}

TEST_F(IntuitionTest, AutoAdjustMovesThenShrinksOntoTheScreen) {
    // The want fields are read only when opens is true.
    struct Case {
        LONG left, top, width, height;
        bool adjust;
        bool opens;
        LONG wantLeft, wantTop, wantWidth, wantHeight;
    };
    // In the first case 600 + 100 passes the right edge at 640, so left becomes 540, and 450 + 50
    // passes 480, so top becomes 430. The size changes only when the window is larger than the
    // screen, as 900 by 600 is.
    const Case cases[] = {
        {600, 450, 100, 50, true, true, 540, 430, 100, 50},   // moved back on
        {-20, 10, 100, 50, true, true, 0, 10, 100, 50},
        {0, 0, 900, 600, true, true, 0, 0, 640, 480},         // shrunk to the screen
        {600, 450, 100, 50, false, false, 0, 0, 0, 0},        // without auto-adjust it fails
    };
    for (const Case& c : cases) {
        Window* w = open(WA_Left, c.left, WA_Top, c.top, WA_Width, c.width, WA_Height, c.height, WA_AutoAdjust,
                         c.adjust, WA_MinWidth, 20, WA_MinHeight, 20, TAG_DONE);
        // Compares success with what the case expects, so a window that opens when it should fail
        // is caught too.
        ASSERT_EQ(w != nullptr, c.opens) << c.left << "," << c.top;
        if (!w) continue;
        EXPECT_EQ(w->LeftEdge, c.wantLeft);
        EXPECT_EQ(w->TopEdge, c.wantTop);
        EXPECT_EQ(w->Width, c.wantWidth);
        EXPECT_EQ(w->Height, c.wantHeight);
        // Closed here so that each case starts without the previous window.
        close(w);
    }
}

TEST_F(IntuitionTest, ModifyIDCMPMakesAndDropsItsOwnPortOnly) {
    Window* w = open(WA_Width, 100, WA_Height, 50, TAG_DONE);
    ASSERT_NE(w, nullptr);
    // No IDCMP classes were asked for, so no port was made.
    EXPECT_EQ(w->UserPort, nullptr);
    EXPECT_TRUE(ModifyIDCMP(w, IDCMP_RAWKEY));
    MsgPort* made = w->UserPort;
    ASSERT_NE(made, nullptr);
    // Clearing the last class removes the port that ModifyIDCMP made itself, so made must not be
    // used after this.
    EXPECT_TRUE(ModifyIDCMP(w, 0));
    EXPECT_EQ(w->UserPort, nullptr);

    // A port the caller shares between windows stays the caller's.
    MsgPort* shared = CreateMsgPort();
    Window* v = open(WA_Width, 100, WA_Height, 50, TAG_DONE);
    // The shared port is set before any classes are, as ModifyIDCMP makes a port of its own only
    // when UserPort is null.
    w->UserPort = shared;
    v->UserPort = shared;
    EXPECT_TRUE(ModifyIDCMP(w, IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW));
    EXPECT_TRUE(ModifyIDCMP(v, IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW));
    EXPECT_EQ(w->UserPort, shared);
    ActivateWindow(w);
    ActivateWindow(v);
    // Queued now: w active, w inactive, v active. Closing w takes only w's two.
    close(w);
    auto msgs = takeMessages(shared);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].cls, (ULONG)IDCMP_ACTIVEWINDOW);
    EXPECT_EQ(msgs[0].window, v);
    // The port is detached before the classes are cleared and before it is deleted, so v holds no
    // pointer to it when the window is closed later.
    v->UserPort = nullptr;
    ModifyIDCMP(v, 0);
    DeleteMsgPort(shared);
}

TEST_F(IntuitionTest, ResizeGivesNewSizeAndRefreshWithinLimits) {
    Window* w = open(WA_Left, 0, WA_Top, 0, WA_Width, 200, WA_Height, 100, WA_SizeGadget, TRUE, WA_DragBar, TRUE,
                     WA_MinWidth, 100, WA_MinHeight, 50, WA_MaxWidth, 300, WA_MaxHeight, 200, WA_SimpleRefresh, TRUE,
                     WA_IDCMP, IDCMP_NEWSIZE | IDCMP_REFRESHWINDOW | IDCMP_SIZEVERIFY | IDCMP_CHANGEWINDOW, TAG_DONE);
    ASSERT_NE(w, nullptr);
    // Throws away what opening the window queued, so only the resize is seen below.
    takeMessages(w->UserPort);
    // The arguments are changes, not a new size: 200 + 50 and 100 + 20.
    SizeWindow(w, 50, 20);
    EXPECT_EQ(w->Width, 250);
    EXPECT_EQ(w->Height, 120);
    auto c = classesOf(takeMessages(w->UserPort));
    EXPECT_NE(std::find(c.begin(), c.end(), (ULONG)IDCMP_NEWSIZE), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), (ULONG)IDCMP_REFRESHWINDOW), c.end());
    // 250 + 500 and 120 + 500 both pass the limits, so the window stops at 300 by 200.
    SizeWindow(w, 500, 500);  // clamped to the maximum
    EXPECT_EQ(w->Width, 300);
    EXPECT_EQ(w->Height, 200);
    // A zero leaves that limit as it is, so this call changes nothing and succeeds.
    EXPECT_TRUE(WindowLimits(w, 0, 0, 0, 0));
    EXPECT_FALSE(WindowLimits(w, 400, 0, 0, 0));  // the window is narrower than that
    takeMessages(w->UserPort);

    // A user resize asks first (SIZEVERIFY) and goes ahead when the wait times out.
    host_input_set_verify_timeout(20);
    testkit_resize(w, 0, 0, 150, 80);
    EXPECT_EQ(w->Width, 150);
    c = classesOf(takeMessages(w->UserPort));
    ASSERT_GE(c.size(), 2u);
    // The question must come before any news of the change. NEWSIZE may follow at any later place.
    EXPECT_EQ(c[0], (ULONG)IDCMP_SIZEVERIFY);
    EXPECT_NE(std::find(c.begin(), c.end(), (ULONG)IDCMP_NEWSIZE), c.end());

    // Answered, the resize goes ahead at once (well before a long timeout).
    host_input_set_verify_timeout(5000);
    // The resize below holds up this thread until the message is replied to, so the reply has to
    // come from a second one.
    std::thread answer([&] {
        IntuiMessage* im = nullptr;
        // A deadline, so that the thread ends and can be joined even if no message comes.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(im = (IntuiMessage*)GetMsg(w->UserPort)) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (im) {
            EXPECT_EQ(im->Class, (ULONG)IDCMP_SIZEVERIFY);
            // The reply is what releases the waiting resize. Taking the message off the port is
            // not enough.
            ReplyMsg(&im->ExecMessage);
        }
    });
    auto start = std::chrono::steady_clock::now();
    testkit_resize(w, 0, 0, 160, 90);
    answer.join();
    // Two seconds lies well under the timeout of 5000, so passing means that the reply ended the
    // wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(w->Width, 160);
    // The timeout is not tied to this window, so it is set again for the tests that follow.
    host_input_set_verify_timeout(2000);
}

TEST_F(IntuitionTest, ZipWindowSwitchesBoxesAndFlag) {
    // Left, top, width and height of the alternate box.
    WORD zoom[4] = {5, 6, 120, 70};
    Window* w = open(WA_Left, 0, WA_Top, 0, WA_Width, 300, WA_Height, 200, WA_Zoom, zoom, WA_DepthGadget, TRUE, TAG_DONE);
    ASSERT_NE(w, nullptr);
    ZipWindow(w);
    EXPECT_TRUE(w->Flags & WFLG_ZOOMED);
    EXPECT_EQ(w->LeftEdge, 5);
    EXPECT_EQ(w->Width, 120);
    // The second call swaps back to the box the window had before the first.
    ZipWindow(w);
    EXPECT_FALSE(w->Flags & WFLG_ZOOMED);
    EXPECT_EQ(w->Width, 300);
}

TEST_F(IntuitionTest, PointerAndBeepStateIsRecorded) {
    Window* w = open(WA_Width, 100, WA_Height, 50, TAG_DONE);
    ASSERT_NE(w, nullptr);
    SetWindowPointer(w, WA_BusyPointer, TRUE, WA_PointerDelay, TRUE, TAG_DONE);
    EXPECT_TRUE(host_window_busy_pointer(w));
    EXPECT_TRUE(host_window_pointer_delay(w));
    // A call without tags goes back to the defaults, so the earlier busy pointer does not stay.
    SetWindowPointer(w, TAG_DONE);
    EXPECT_FALSE(host_window_busy_pointer(w));
    // Compared with a starting count, as the screen may have beeped before.
    ULONG before = host_intuition_beep_count(screen);
    DisplayBeep(screen);
    // Null beeps every screen, this one included, which makes the second of the two.
    DisplayBeep(nullptr);
    EXPECT_EQ(host_intuition_beep_count(screen), before + 2);
}

TEST_F(IntuitionTest, SystemGadgetsCloseDepthAndSize) {
    // Lies under the whole of the next window. With simple refresh no hidden part is saved, so
    // uncovering it must produce a refresh message.
    Window* back = open(WA_Left, 0, WA_Top, 0, WA_Width, 300, WA_Height, 200, WA_SimpleRefresh, TRUE,
                        WA_IDCMP, IDCMP_REFRESHWINDOW, TAG_DONE);
    Window* w = open(WA_Left, 20, WA_Top, 20, WA_Width, 200, WA_Height, 100, WA_Title, "Sys", WA_CloseGadget, TRUE,
                     WA_DepthGadget, TRUE, WA_SizeGadget, TRUE, WA_DragBar, TRUE, WA_MaxWidth, 400, WA_MaxHeight, 300,
                     WA_Activate, TRUE, WA_IDCMP, IDCMP_CLOSEWINDOW | IDCMP_NEWSIZE | IDCMP_CHANGEWINDOW, TAG_DONE);
    ASSERT_TRUE(back && w);
    testkit_input_idle();
    takeMessages(w->UserPort);
    takeMessages(back->UserPort);
    // IDCMP_CLOSEWINDOW is a request to the program: the window stays open, and the steps below go
    // on using it.
    testkit_click_window(w, 5, 5);  // the close gadget only asks
    EXPECT_EQ(classesOf(takeMessages(w->UserPort)), (std::vector<ULONG>{IDCMP_CLOSEWINDOW}));
    // Dragging the size gadget by (30, 20) resizes by as much.
    testkit_mouse_press(20 + 200 - 5, 20 + 100 - 5);
    // The press was at (215, 115) and this is (245, 135), so the window grows from 200 by 100 to
    // 230 by 120.
    testkit_mouse_move(20 + 200 + 25, 20 + 100 + 15);
    testkit_mouse_release(20 + 200 + 25, 20 + 100 + 15);
    EXPECT_EQ(w->Width, 230);
    EXPECT_EQ(w->Height, 120);
    auto c = classesOf(takeMessages(w->UserPort));
    EXPECT_NE(std::find(c.begin(), c.end(), (ULONG)IDCMP_NEWSIZE), c.end());
    // The depth gadget sends the front window back; the window behind gets its refresh.
    takeMessages(back->UserPort);
    // Measured from the current width, since the depth gadget moved with the right edge when the
    // window grew.
    testkit_click_window(w, w->Width - 5, 5);
    // A layer in front of this one means that the window is no longer frontmost.
    EXPECT_EQ(w->WLayer->front != nullptr, true);
    EXPECT_EQ(classesOf(takeMessages(back->UserPort)), (std::vector<ULONG>{IDCMP_REFRESHWINDOW}));
    // Damage a test injects gives a refresh, and BeginRefresh/EndRefresh clear it.
    Rectangle r = {10, 10, 40, 40};
    testkit_damage(back, &r);
    EXPECT_EQ(classesOf(takeMessages(back->UserPort)), (std::vector<ULONG>{IDCMP_REFRESHWINDOW}));
    BeginRefresh(back);
    // TRUE says that the repair is complete, which clears the layer's refresh flag. FALSE would
    // leave the damage for another pass.
    EndRefresh(back, TRUE);
    EXPECT_FALSE(back->WLayer->Flags & LAYERREFRESH);
}

TEST_F(IntuitionTest, GadgetListsAddRemoveAtPositions) {
    Gadget g[4] = {};
    for (int i = 0; i < 4; ++i) {
        g[i].GadgetID = (UWORD)(i + 1);
        g[i].GadgetType = GTYP_BOOLGADGET;
        g[i].Width = g[i].Height = 5;
    }
    Window* w = open(WA_Width, 100, WA_Height, 60, WA_Borderless, TRUE, TAG_DONE);
    ASSERT_NE(w, nullptr);
    g[0].NextGadget = &g[1];
    // Position ~0 means the end and count -1 the whole chain, so gadgets 1 and 2 go in together.
    // The result is the position actually used.
    EXPECT_EQ(AddGList(w, &g[0], (ULONG)~0, -1, nullptr), 0);   // an empty list: at 0
    EXPECT_EQ(AddGList(w, &g[2], 0, 1, nullptr), 0);            // at the front
    // The list is 3, 1, 2 by now, so position 2 puts gadget 4 between 1 and 2.
    EXPECT_EQ(AddGList(w, &g[3], 2, 1, nullptr), 2);
    auto ids = [&] {
        std::vector<UWORD> v;
        for (Gadget* x = w->FirstGadget; x; x = x->NextGadget) v.push_back(x->GadgetID);
        return v;
    };
    EXPECT_EQ(ids(), (std::vector<UWORD>{3, 1, 4, 2}));
    // Takes out 1 and 4 and returns the position where the first of them stood.
    EXPECT_EQ(RemoveGList(w, &g[0], 2), 1);  // two from position 1; the removed chain ends there
    EXPECT_EQ(g[3].NextGadget, nullptr);
    EXPECT_EQ(ids(), (std::vector<UWORD>{3, 2}));
    Gadget stranger{};
    // A gadget that is not in the list gives -1, which reads as 0xFFFF in the unsigned 16-bit
    // result.
    EXPECT_EQ(RemoveGList(w, &stranger, 1), 0xFFFF);
    OffGadget(&g[2], w, nullptr);
    EXPECT_TRUE(g[2].Flags & GFLG_DISABLED);
    OnGadget(&g[2], w, nullptr);
    EXPECT_FALSE(g[2].Flags & GFLG_DISABLED);
    // Count -1 removes everything from the first gadget on. The gadgets live on this function's
    // stack and the window is still open when it returns, so none may stay linked.
    RemoveGList(w, w->FirstGadget, -1);
    EXPECT_EQ(w->FirstGadget, nullptr);
}

TEST_F(IntuitionTest, DoubleClickAndCurrentTime) {
    ULONG s1, m1, s2, m2;
    CurrentTime(&s1, &m1);
    EXPECT_GT(s1, 0u);
    struct Case {
        ULONG ds, dm;
        bool dbl;
    };
    // The limit itself still counts: a gap of 500000 microseconds is a double click, 500001 is
    // not. The last case has equal microseconds but differs in the seconds.
    const Case cases[] = {{0, 100000, true}, {0, 500000, true}, {0, 500001, false}, {2, 0, false}};
    for (const Case& c : cases) {
        // Carries whole seconds out of the microseconds: with m1 at 700000 and dm at 500000 the
        // sum 1200000 gives one more second and leaves 200000.
        s2 = s1 + c.ds + (m1 + c.dm) / 1000000;
        m2 = (m1 + c.dm) % 1000000;
        EXPECT_EQ(DoubleClick(s1, m1, s2, m2) != 0, c.dbl) << c.dm;
    }
    EXPECT_FALSE(DoubleClick(s1 + 1, 0, s1, 0));  // the second click before the first
    // With the limit raised to one second, a gap of exactly one second passes, which the
    // half-second limit would refuse.
    host_set_double_click(1, 0);
    EXPECT_TRUE(DoubleClick(s1, 0, s1 + 1, 0));
    // Back to the half second that the cases above rely on.
    host_set_double_click(0, 500000);
}

// Screens, the replaceable vectors, GIR ports and image chains.
#include "intuition_env.h"
#include "graphics/graphics.h"
#include "graphics/hostgfx.h"

namespace {

// Checks how screens are named, locked, ordered and closed, how calls pass through a replaced
// library vector, and how drawing lands on gadget ports, image chains and true-colour screens. The
// vector test saves the old entry in gOriginalOpen and counts calls in gOpenCalls, since the
// replacement is a plain function and can carry no state of its own. The last test stands outside
// the fixture and starts and stops the platform itself, because it sets library versions before
// opening anything.
Vector68k gOriginalOpen = nullptr;
int gOpenCalls = 0;
// Counts the call and passes the registers on untouched, so windows still open normally.
// gOriginalOpen must be set before a call arrives here.
IPTR countingOpenWindowTagList(Regs68k* regs) {
    ++gOpenCalls;
    return gOriginalOpen(regs);
}

}  // namespace

TEST_F(IntuitionTest, PublicScreensByNameVisitorsAndOrder) {
    Screen* s = OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 2, SA_PubName, "TESTPUB", SA_Title,
                               "Test screen", TAG_DONE);
    ASSERT_NE(s, nullptr);
    ULONG err = 0;
    // The name is already taken even though the screen is still private. The call returns null and
    // the reason arrives through SA_ErrorCode.
    EXPECT_EQ(OpenScreenTags(nullptr, SA_PubName, "TESTPUB", SA_ErrorCode, &err, TAG_DONE), nullptr);
    EXPECT_EQ(err, (ULONG)OSERR_PUBNOTUNIQUE);
    EXPECT_EQ(LockPubScreen("TESTPUB"), nullptr);  // private until made public
    PubScreenStatus(s, 0);
    Screen* locked = LockPubScreen("testpub");     // names match without regard to case
    EXPECT_EQ(locked, s);
    // The list may be walked only between the lock and the unlock, as screens could otherwise come
    // and go during the search.
    List* list = LockPubScreenList();
    EXPECT_NE(FindName(list, "TESTPUB"), nullptr);
    UnlockPubScreenList();
    Window* w = open(WA_PubScreenName, "TESTPUB", WA_Width, 100, WA_Height, 50, TAG_DONE);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->WScreen, s);
    // Either one alone is enough to refuse: closing the window leaves the lock from LockPubScreen,
    // and only after UnlockPubScreen does CloseScreen succeed.
    EXPECT_FALSE(CloseScreen(s));  // a window and a visitor
    close(w);
    EXPECT_FALSE(CloseScreen(s));  // still a visitor
    // With a null name the screen is identified by its pointer.
    UnlockPubScreen(nullptr, s);
    ScreenToFront(s);
    EXPECT_EQ(host_IntuitionBase->FirstScreen, s);
    testkit_mouse_move(33, 44);
    EXPECT_EQ(s->MouseX, 33);
    EXPECT_EQ(s->MouseY, 44);
    EXPECT_TRUE(CloseScreen(s));
    EXPECT_EQ(host_IntuitionBase->FirstScreen, screen);
    // A name that is not there, with and without the fall-back to the default public screen.
    EXPECT_EQ(open(WA_PubScreenName, "NOSUCH", WA_Width, 50, WA_Height, 50, TAG_DONE), nullptr);
    Window* fb = open(WA_PubScreenName, "NOSUCH", WA_PubScreenFallBack, TRUE, WA_Width, 50, WA_Height, 50, TAG_DONE);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->WScreen, screen);
}

TEST_F(IntuitionTest, OpenWindowAndSystemRequestersGoThroughTheReplaceableVector) {
    gOpenCalls = 0;
    gOriginalOpen = (Vector68k)SetFunction(intuitionBase, LVO_OpenWindowTagList, (APTR)countingOpenWindowTagList);
    ASSERT_NE(gOriginalOpen, nullptr);
    NewWindow nw{};
    nw.Width = 100;
    nw.Height = 50;
    nw.Type = WBENCHSCREEN;
    Window* w = OpenWindow(&nw);
    ASSERT_NE(w, nullptr);
    // This window came from OpenWindow and not from the fixture's open, so it is entered in the
    // fixture's list by hand.
    windows.push_back(w);
    EXPECT_EQ(gOpenCalls, 1);
    EasyStruct es = {sizeof(EasyStruct), 0, "t", "text", "OK"};
    // Queued first, because EasyRequestArgs waits for an answer.
    host_sysreq_queue_answer(1);
    EXPECT_EQ(EasyRequestArgs(w, &es, nullptr, nullptr), 1);
    // The second call comes from the requester's own window, which shows that it too is opened
    // through the vector and not by a direct internal call.
    EXPECT_EQ(gOpenCalls, 2);
    host_sysreq_clear();
    // Puts the saved entry back, so that later opens no longer pass through the counting function.
    SetFunction(intuitionBase, LVO_OpenWindowTagList, (APTR)gOriginalOpen);
}

TEST_F(IntuitionTest, GirPortsNestAndImageChainsDrawEveryLink) {
    Window* w = open(WA_Left, 0, WA_Top, 0, WA_Width, 100, WA_Height, 60, WA_Borderless, TRUE, TAG_DONE);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ObtainGIRPort(nullptr), nullptr);
    GadgetInfo gi{};
    gi.gi_Screen = screen;
    gi.gi_Window = w;
    gi.gi_RastPort = w->RPort;
    gi.gi_Layer = w->WLayer;
    RastPort* a = ObtainGIRPort(&gi);
    RastPort* b = ObtainGIRPort(&gi);  // the same task may nest
    ASSERT_TRUE(a && b);
    SetAPen(a, 3);  // a copy: the window's own pens stay
    EXPECT_NE(w->RPort->FgPen, 3);
    ReleaseGIRPort(b);
    ReleaseGIRPort(a);

    // A plain image followed by a BOOPSI frame: both are drawn.
    Object* frame = NewObject(nullptr, FRAMEICLASS, IA_Left, 20, IA_Width, 10, IA_Height, 10, TAG_DONE);
    ASSERT_NE(frame, nullptr);
    Image plain{0, 0, 8, 8, 0, nullptr, 0, 2, (Image*)frame};  // no data: PlaneOnOff fills the box
    // Clears to pen 0 so that the pixels read below can only come from the images.
    SetRast(w->RPort, 0);
    // The offset (5, 5) applies to each link on top of its own position: the plain box covers 5 to
    // 12 both ways, and the frame at left 20 covers x 25 to 34 and y 5 to 14.
    DrawImage(w->RPort, &plain, 5, 5);
    DrawInfo* dri = GetScreenDrawInfo(screen);
    EXPECT_EQ(ReadPixel(w->RPort, 6, 6), 2);
    EXPECT_EQ(ReadPixel(w->RPort, 25, 5), dri->dri_Pens[SHINEPEN]);     // the frame's top-left edge
    EXPECT_EQ(ReadPixel(w->RPort, 34, 14), dri->dri_Pens[SHADOWPEN]);  // its bottom-right corner
    DisposeObject(frame);
}

TEST_F(IntuitionTest, TrueColourScreenDrawsThroughItsColourMap) {
    Screen* s = OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 24, SA_DisplayID, HOST_RTG_800x600_ID,
                               TAG_DONE);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(host_bitmap_is_truecolor(s->RastPort.BitMap));
    Window* w = open(WA_CustomScreen, s, WA_Left, 10, WA_Top, 10, WA_Width, 100, WA_Height, 60, WA_Title, "RTG", TAG_DONE);
    ASSERT_NE(w, nullptr);
    SetAPen(w->RPort, 3);
    RectFill(w->RPort, 20, 20, 30, 30);
    // The window starts at (10, 10), so the rectangle 20 to 30 covers 30 to 40 on the screen and
    // (35, 35) is inside it. Pen 3 must have become the colour the screen's map holds for it.
    EXPECT_EQ(host_bitmap_rgb(s->RastPort.BitMap, 35, 35, s->ViewPort.ColorMap), 0x6688BBu);
    close(w);
    EXPECT_TRUE(CloseScreen(s));
    // Not every depth is accepted: 12 gives no screen.
    EXPECT_EQ(OpenScreenTags(nullptr, SA_Depth, 12, TAG_DONE), nullptr);
}

// The version knobs reach the display libraries: an older intuition or gadtools for the older paths.
TEST(DisplayVersions, OlderLibrariesOnRequest) {
    host_platform_start();
    // Set before either library is opened, so that the opens below see the version.
    host_set_library_version("intuition.library", 37);
    host_set_library_version("gadtools.library", 37);
    // Asking for at least 39 fails when the library reports 37, the way a program finds out that
    // it must take its older path.
    EXPECT_EQ(OpenLibrary("intuition.library", 39), nullptr);
    Library* in = OpenLibrary("intuition.library", 37);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->lib_Version, 37);
    // Version 0 accepts whatever is there, so the version read below is the one that was set.
    Library* gt = OpenLibrary("gadtools.library", 0);
    ASSERT_NE(gt, nullptr);
    EXPECT_EQ(gt->lib_Version, 37);
    CloseLibrary(gt);
    CloseLibrary(in);
    host_platform_stop();
}

// Requesters: Request/EndRequest blocking, the system requesters answered by the test kit, and
// the scripted asl requesters.
#include <string>
#include <thread>
#include "intuition_env.h"
#include "libraries/asl.h"
#include "testkit/requesters.h"

// Tests requesters by scripting the user: an answer, a cancel or a click is supplied through the
// test kit, the requester call runs, and its result and recorded text or tags are checked.
// Blocking calls need their answer queued beforehand, since the calling thread can't supply one
// while it waits. The fixture resets the test kit's requester state on both sides of each test, so
// queued answers and counts don't leak between tests.
class RequesterTest : public IntuitionTest {
protected:
    void SetUp() override {
        IntuitionTest::SetUp();
        testkit_requesters_reset();
    }
    // Undoes SetUp in reverse: the requester state goes while the base fixture is still up.
    void TearDown() override {
        testkit_requesters_reset();
        IntuitionTest::TearDown();
    }
};

TEST_F(RequesterTest, RequestBlocksGadgetsUntilEndRequest) {
    Gadget g{};
    g.LeftEdge = 10;
    g.TopEdge = 20;
    g.Width = 40;
    g.Height = 12;
    g.Activation = GACT_RELVERIFY;
    g.GadgetType = GTYP_BOOLGADGET;
    Window* w = open(WA_Width, 200, WA_Height, 100, WA_Activate, TRUE, WA_Gadgets, &g,
                     WA_IDCMP, IDCMP_GADGETUP | IDCMP_REQSET | IDCMP_REQCLEAR | IDCMP_MOUSEBUTTONS, TAG_DONE);
    ASSERT_NE(w, nullptr);
    Requester busy;
    InitRequester(&busy);  // a cleared, zero-size requester: blocks and draws nothing
    EXPECT_TRUE(Request(&busy, w));
    EXPECT_TRUE(w->Flags & WFLG_INREQUEST);
    // The point (20, 25) lies inside the gadget's box, x 10 to 49 and y 20 to 31, so only the open
    // requester keeps this click from the gadget.
    testkit_click_window(w, 20, 25);
    EndRequest(&busy, w);
    EXPECT_FALSE(w->Flags & WFLG_INREQUEST);
    testkit_click_window(w, 20, 25);
    // The exact list shows that the first click left nothing, neither GADGETUP nor MOUSEBUTTONS,
    // and that the same click after EndRequest reached the gadget.
    EXPECT_EQ(classesOf(takeMessages(w->UserPort)),
              (std::vector<ULONG>{IDCMP_REQSET, IDCMP_REQCLEAR, IDCMP_GADGETUP}));
}

TEST_F(RequesterTest, EasyRequestTakesTheQueuedAnswerAndFormatsItsText) {
    EasyStruct es = {sizeof(EasyStruct), 0, "Trouble", "Disk %s is full (%ld left)", "Retry|Ignore|Cancel"};
    // One slot for each format directive, in order: the string for %s, then the number for %ld.
    const IPTR args[] = {(IPTR) "Work", 12};
    testkit_sysreq_answer(2);
    // Buttons count from 1 at the left and the last one is 0, so 2 is Ignore, 1 would be Retry and
    // 0 Cancel.
    EXPECT_EQ(EasyRequestArgs(nullptr, &es, nullptr, args), 2);
    TestkitSysReq last;
    ASSERT_TRUE(testkit_sysreq_last(&last));
    EXPECT_EQ(last.title, "Trouble");
    EXPECT_EQ(last.text, "Disk Work is full (12 left)");
    EXPECT_EQ(last.gadgets, "Retry|Ignore|Cancel");
    EXPECT_EQ(testkit_sysreq_count(), 1u);
}

extern "C" LONG c_easy_request(void);

TEST_F(RequesterTest, EasyRequestOfACCallerTakesTheValuesBothTextsFormat) {
    testkit_sysreq_answer(1);
    EXPECT_EQ(c_easy_request(), 1);
    TestkitSysReq last;
    ASSERT_TRUE(testkit_sysreq_last(&last));
    EXPECT_EQ(last.text, "Disk Work is full (12 left)");
    EXPECT_EQ(last.gadgets, "Retry|Cancel");
}

TEST_F(RequesterTest, NonBlockingSystemRequesterIsAnsweredByAClick) {
    EasyStruct es = {sizeof(EasyStruct), 0, "Note", "Hello", "OK|Cancel"};
    Window* req = BuildEasyRequestArgs(nullptr, &es, 0, nullptr);
    ASSERT_NE(req, nullptr);
    // SysReqHandler returns -2 while the requester is still waiting, which keeps it apart from the
    // 0 of the last button.
    EXPECT_EQ(SysReqHandler(req, nullptr, FALSE), -2);  // nothing yet
    // System gadgets may come first in the window's list, so they are skipped to reach the
    // requester's first own button.
    Gadget* ok = req->FirstGadget;
    while (ok && (ok->GadgetType & GTYP_SYSGADGET)) ok = ok->NextGadget;
    ASSERT_NE(ok, nullptr);
    testkit_input_idle();
    testkit_click_window(req, ok->LeftEdge + 2, ok->TopEdge + 2);
    // The click landed on OK, the leftmost of two buttons, hence 1.
    EXPECT_EQ(SysReqHandler(req, nullptr, FALSE), 1);
    FreeSysRequest(req);
    // Closed as a plain window, a requester's buttons and record go with it.
    Window* again = BuildEasyRequestArgs(nullptr, &es, 0, nullptr);
    ASSERT_NE(again, nullptr);
    CloseWindow(again);
    // With no answer and no click the wait ends with the last button's 0.
    testkit_sysreq_timeout(30);
    EXPECT_EQ(EasyRequestArgs(nullptr, &es, nullptr, nullptr), 0);
}

TEST_F(RequesterTest, AslFileRequesterRecordsTagsAndTakesTheAnswer) {
    auto* fr = (FileRequester*)AllocAslRequestTags(ASL_FileRequest, ASLFR_TitleText, "Pick", TAG_DONE);
    ASSERT_NE(fr, nullptr);
    // Queued before the request, which takes it as the user's choice in place of the drawer "RAM:"
    // given below.
    testkit_asl_file("Work:Docs", "readme.txt");
    EXPECT_TRUE(AslRequestTags(fr, ASLFR_InitialDrawer, "RAM:", ASLFR_Flags1, FRF_DOSAVEMODE, TAG_DONE));
    EXPECT_STREQ(fr->fr_Drawer, "Work:Docs");
    EXPECT_STREQ(fr->fr_File, "readme.txt");
    IPTR v = 0;
    // The title was given at allocation and not in the request, so the record covers the tags of
    // both calls.
    ASSERT_TRUE(testkit_asl_tag(ASLFR_TitleText, &v));
    EXPECT_STREQ((const char*)v, "Pick");
    ASSERT_TRUE(testkit_asl_tag(ASLFR_Flags1, &v));
    EXPECT_EQ(v, (IPTR)FRF_DOSAVEMODE);
    // Cancelled (or nothing queued): FALSE, the fields as the request left them.
    testkit_asl_cancel(ASL_FileRequest);
    // The first call uses up the queued cancel and the second finds nothing queued. Both fail, yet
    // the initial file name has already been stored in fr_File.
    EXPECT_FALSE(AslRequestTags(fr, ASLFR_InitialFile, "other", TAG_DONE));
    EXPECT_FALSE(AslRequestTags(fr, TAG_DONE));
    EXPECT_STREQ(fr->fr_File, "other");
    // One accepted request and two that returned FALSE: failed requests count too.
    EXPECT_EQ(testkit_asl_count(), 3u);
    FreeAslRequest(fr);
}

TEST_F(RequesterTest, AslFontRequesterFromAnotherTask) {
    auto* fo = (FontRequester*)AllocAslRequestTags(ASL_FontRequest, ASLFO_InitialName, "topaz.font", ASLFO_InitialSize, 8, TAG_DONE);
    ASSERT_NE(fo, nullptr);
    testkit_asl_font("helvetica.font", 11, 0, 2, 0, 1);
    BOOL ok = FALSE;
    // The requester was allocated on the test's thread and is used from another. The lambda writes
    // ok by reference, so it may be read only after the join.
    std::thread t([&] { ok = AslRequestTags(fo, ASLFO_TitleText, "Font", TAG_DONE); });
    t.join();
    EXPECT_TRUE(ok);
    EXPECT_STREQ(fo->fo_Attr.ta_Name, "helvetica.font");
    // The chosen size 11 replaces the initial 8 from the allocation.
    EXPECT_EQ(fo->fo_Attr.ta_YSize, 11);
    EXPECT_EQ(fo->fo_FrontPen, 2);
    FreeAslRequest(fo);
}

// The busy pointer, string gadget activation, public screen lookup, message reply or free,
// statistics and the withdrawn IFF entries.
#include <cstring>

#include "exec/host.h"
#include "intuition/hostintuition.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/misc.h"
#include "misc_fixture.h"

namespace {

// The screen lock is held for the whole life of the window, so the screen cannot close underneath
// it. If the lock or the open fails, the pointer stays null and the destructor skips it, so a test
// has to check window before using it.
struct OpenWindow {
    OpenWindow() {
        screen = LockPubScreen(nullptr);
        if (screen)
            window = OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Width, 200, WA_Height, 80, WA_Activate,
                                    TRUE, TAG_DONE);
    }
    ~OpenWindow() {
        // The window goes before the lock on its screen, the reverse of the order in the
        // constructor.
        if (window) CloseWindow(window);
        if (screen) UnlockPubScreen(nullptr, screen);
    }
    Screen* screen = nullptr;
    Window* window = nullptr;
};

TEST_F(Misc, BusyPointerIsTheSystemsFromVersion39AndOursBefore) {
    OpenWindow w;
    ASSERT_NE(w.window, nullptr);
    L_SetBusyPointer(w.window);
    EXPECT_TRUE(host_window_busy_pointer(w.window));
    EXPECT_TRUE(host_window_pointer_delay(w.window));

    const UWORD version = IntuitionBase->lib_Version;
    // Version 38 forces the branch for systems without a busy pointer of their own. The real
    // version is put back straight after the call, before the checks, so the later steps and tests
    // see the true number.
    host_set_library_version("intuition.library", 38);
    L_SetBusyPointer(w.window);
    host_set_library_version("intuition.library", version);
    // The second call has replaced the system pointer from the first one: the host no longer
    // reports a busy pointer, and the window carries a 16 by 16 image of the library's own,
    // shifted 6 pixels left.
    EXPECT_FALSE(host_window_busy_pointer(w.window));
    EXPECT_NE(w.window->Pointer, nullptr);
    EXPECT_EQ(w.window->PtrHeight, 16);
    EXPECT_EQ(w.window->PtrWidth, 16);
    EXPECT_EQ(w.window->XOffset, -6);
    EXPECT_EQ(w.window->YOffset, 0);

    // Passes simply by returning: a null window has to be tolerated.
    L_SetBusyPointer(nullptr);
}

TEST_F(Misc, ActivateStrGadPutsTheCursorAtTheEndUnlessSelectedOrDisabled) {
    OpenWindow w;
    ASSERT_NE(w.window, nullptr);
    struct Case {
        UWORD flags;
        bool activated;
    };
    // A gadget with neither flag is activated; being selected or disabled is each enough to
    // prevent it.
    const Case cases[] = {{0, true}, {GFLG_SELECTED, false}, {GFLG_DISABLED, false}};
    for (const Case& c : cases) {
        char text[32] = "hello";
        // Zeroed, so BufferPos starts at 0 and still reads 0 when activation is refused. After
        // activation it is 5, just behind the last letter of "hello".
        StringInfo info{};
        info.Buffer = text;
        info.MaxChars = sizeof(text);
        Gadget gad{};
        gad.LeftEdge = 10;
        gad.TopEdge = 20;
        gad.Width = 100;
        gad.Height = 12;
        gad.Flags = c.flags;
        gad.Activation = GACT_RELVERIFY;
        gad.GadgetType = GTYP_STRGADGET;
        gad.SpecialInfo = &info;
        // The position ~0u appends the gadget to the window's list. Gadget, info and text live on
        // the stack of this pass, so the RemoveGadget below must come before the pass ends.
        AddGadget(w.window, &gad, ~0u);
        L_ActivateStrGad(&gad, w.window);
        EXPECT_EQ(info.BufferPos, c.activated ? 5 : 0) << c.flags;
        EXPECT_EQ(host_active_gadget() == &gad, c.activated) << c.flags;
        RemoveGadget(w.window, &gad);
    }

    // Not a string gadget: its SpecialInfo is never taken for a StringInfo.
    PropInfo prop;
    // A fill pattern, so that a cursor position written through the wrong structure type shows up
    // in the memcmp at the end.
    std::memset(&prop, 0xAB, sizeof(prop));
    PropInfo untouched = prop;
    Gadget other{};
    other.GadgetType = GTYP_PROPGADGET;
    other.SpecialInfo = &prop;
    L_ActivateStrGad(&other, w.window);
    L_ActivateStrGad(nullptr, w.window);
    EXPECT_EQ(std::memcmp(&prop, &untouched, sizeof(prop)), 0);
}

TEST_F(Misc, FindPubScreenFindsTheNodeAndCanLockIt) {
    Screen* wb = LockPubScreen(nullptr);
    ASSERT_NE(wb, nullptr);
    PubScreenNode* node = L_FindPubScreen(wb, FALSE);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->psn_Screen, wb);
    ASSERT_NE(node->psn_Node.ln_Name, nullptr);
    // Read while the test already holds its own lock, so the checks below compare with this count
    // and not with zero.
    const WORD visitors = node->psn_VisitorCount;

    EXPECT_EQ(L_FindPubScreen(wb, TRUE), node);
    EXPECT_EQ(node->psn_VisitorCount, visitors + 1) << "locked by name for the caller";
    // Gives back the lock that the TRUE argument took. The name identifies the screen, so the
    // screen pointer can be null.
    UnlockPubScreen(node->psn_Node.ln_Name, nullptr);
    EXPECT_EQ(node->psn_VisitorCount, visitors);

    // A screen that is not in the public list gives null even when a lock is asked for, so there
    // is nothing to unlock afterwards.
    Screen not_public{};
    EXPECT_EQ(L_FindPubScreen(&not_public, TRUE), nullptr);
    EXPECT_EQ(L_FindPubScreen(nullptr, FALSE), nullptr);
    UnlockPubScreen(nullptr, wb);
}

TEST_F(Misc, ReplyFreeMsgRepliesOrFrees) {
    MsgPort* port = CreateMsgPort();
    ASSERT_NE(port, nullptr);
    // The reply port decides the path: this message has one and comes back through it. It lives on
    // the stack, so taking the free path here would be an error.
    Message replied{};
    replied.mn_ReplyPort = port;
    replied.mn_Length = sizeof(replied);
    L_ReplyFreeMsg(&replied);
    EXPECT_EQ(GetMsg(port), &replied);

    // Counted before the allocation, so an equal count afterwards proves that the message was
    // freed. MEMF_CLEAR leaves mn_ReplyPort null, which selects that path.
    const size_t blocks = host_allocated_blocks();
    auto* loose = static_cast<Message*>(AllocVec(sizeof(Message), MEMF_CLEAR));
    ASSERT_NE(loose, nullptr);
    L_ReplyFreeMsg(loose);
    EXPECT_EQ(host_allocated_blocks(), blocks);
    L_ReplyFreeMsg(nullptr);
    DeleteMsgPort(port);
}

TEST_F(Misc, StatisticsGiveTheTaskCountAndCpuUsage) {
    EXPECT_EQ(L_GetStatistics(STATID_TASKCOUNT), data()->task_count);
    // The load varies from run to run, so just the percentage range is checked.
    const LONG cpu = L_GetStatistics(STATID_CPU_USAGE);
    EXPECT_GE(cpu, 0);
    EXPECT_LE(cpu, 100);
    // Numbers that name no statistic give 0, negative ones included.
    for (LONG other : {2, -1, 1000}) EXPECT_EQ(L_GetStatistics(other), 0) << other;
}

TEST_F(Misc, WithdrawnIffEntriesDoNothing) {
    // The open gives null even for a writable mode, and the close has to accept that null.
    EXPECT_EQ(L_OpenIFFFile((char*)"ram:x", MODE_NEWFILE, 0), nullptr);
    L_CloseIFFFile(nullptr);
}

}  // namespace

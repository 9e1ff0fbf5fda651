#include "popup_fixture.h"

// Level 0 opened at the screen point (100, 60) is at (92, 56): entries start 3 pixels down,
// eight pixels each, separators six. Options' sub-menu opens at (148, 81), Deep's at (184, 92).

TEST_F(PopUpMenus, ChosenInASubSubMenuByRelease) {
    L_SetPopUpDelay(0);   // counts as the default 10
    open_at(100, 60);
    ASSERT_EQ(levels().size(), 1u);
    Window* top = levels()[0];
    EXPECT_EQ(top->LeftEdge, 92);
    EXPECT_EQ(top->TopEdge, 56);
    EXPECT_EQ(top->Width, 92 + 4);
    EXPECT_EQ(top->Height, 44 + 4);
    EXPECT_EQ(parent->IDCMPFlags, 0x0208041Eu);
    EXPECT_EQ(parent->Flags & 0x10200u, 0x10200u);
    move(120, 84);   // Options
    ticks(10);
    EXPECT_EQ(levels().size(), 1u);   // the delay is ten ticks: the eleventh opens
    ticks(1);
    ASSERT_EQ(levels().size(), 2u);
    EXPECT_EQ(levels()[0]->LeftEdge, 148);
    EXPECT_EQ(levels()[0]->TopEdge, 81);
    move(160, 95);   // Deep
    ticks(11);
    ASSERT_EQ(levels().size(), 3u);
    EXPECT_EQ(levels()[0]->LeftEdge, 184);
    EXPECT_EQ(levels()[0]->TopEdge, 92);
    move(200, 106);   // Two
    testkit_right_release(200, 106);
    EXPECT_EQ(finish(), 21);
    EXPECT_EQ(chosen, two);
    EXPECT_TRUE(levels().empty());
    EXPECT_EQ(parent->IDCMPFlags, kParentIdcmp);
    EXPECT_EQ(parent->Flags & 0x10200u, 0u);
    EXPECT_TRUE(parent->Flags & WFLG_WINDOWACTIVE);
}

TEST_F(PopUpMenus, ReleaseOutsideEscapeAndTheOtherButtonEndWithNothing) {
    open_at(100, 60);
    move(120, 68);
    move(300, 190);
    testkit_right_release(300, 190);
    EXPECT_EQ(finish(), POPUP_NONE);
    EXPECT_EQ(chosen, nullptr);

    open_at(100, 60);
    move(120, 68);
    testkit_key(0x45);
    EXPECT_EQ(finish(), POPUP_NONE);

    open_at(100, 60);
    move(120, 68);
    testkit_mouse_release(120, 68);   // the other button's release is ignored
    EXPECT_FALSE(done);
    testkit_mouse_press(120, 68);     // its press ends the menu
    EXPECT_EQ(finish(), POPUP_NONE);
    testkit_mouse_release(120, 68);
    testkit_right_release(120, 68);
}

TEST_F(PopUpMenus, HelpGivesTheHighlightedIdPlusTheHelpFlag) {
    menu()->flags &= ~ZPMF_HelpKey;
    open_at(100, 60);
    move(120, 68);
    testkit_key(0x5F);   // not asked for: nothing
    EXPECT_FALSE(done);
    testkit_key(0x45);
    EXPECT_EQ(finish(), POPUP_NONE);
    testkit_right_release(120, 68);

    menu()->flags |= ZPMF_HelpKey;
    open_at(100, 60);
    move(120, 76);   // the separator: HELP does nothing
    testkit_key(0x5F);
    EXPECT_FALSE(done);
    move(120, 68);   // Save
    testkit_key(0x5F);
    EXPECT_EQ(finish(), 2 + POPUP_HELPFLAG);
    EXPECT_EQ(chosen->id, 2);
    testkit_right_release(120, 68);
}

TEST_F(PopUpMenus, AQuickClickStaysOpenAndALeftClickChooses) {
    open_at(100, 60);
    testkit_right_release(101, 61);   // within five pixels of where it opened
    settle();
    EXPECT_FALSE(done);
    move(120, 93);   // Quit, with no button held
    EXPECT_FALSE(done);
    testkit_mouse_press(120, 93);   // on the level window
    EXPECT_EQ(finish(), 4);
    testkit_mouse_release(120, 93);

    // Sticky from the start: the next press of the same button chooses, and toggles a check.
    menu()->flags |= ZPMF_Sticky;
    open_at(100, 60);
    testkit_right_release(100, 60);
    move(120, 84);
    ticks(11);
    move(160, 87);   // Fast
    testkit_right_press(160, 87);
    EXPECT_EQ(finish(), 10);
    EXPECT_FALSE(fast->flags & ZPIF_Checked);
    testkit_right_release(160, 87);
}

TEST_F(PopUpMenus, MessagesForTheParentAreStillThereAfterwardsInOrder) {
    testkit_right_press(100, 60);
    drain();
    testkit_type("a");
    testkit_damage(parent);
    start(0x69);
    testkit_damage(parent);
    move(120, 68);
    testkit_right_release(120, 68);
    EXPECT_EQ(finish(), 2);
    std::vector<ULONG> classes;
    while (auto* m = reinterpret_cast<IntuiMessage*>(GetMsg(parent->UserPort))) {
        classes.push_back(m->Class);
        ReplyMsg(&m->ExecMessage);
    }
    // Then the refresh for what the closed menu covered.
    EXPECT_EQ(classes,
              (std::vector<ULONG>{IDCMP_VANILLAKEY, IDCMP_REFRESHWINDOW, IDCMP_REFRESHWINDOW, IDCMP_REFRESHWINDOW}));
}

namespace {
std::vector<ULONG> g_called;
void note_class(ULONG cls, Window*, IPTR userdata) { g_called.push_back(cls + (ULONG)userdata); }
}  // namespace

TEST_F(PopUpMenus, WithACallbackTheParentsRefreshGoesToIt) {
    g_called.clear();
    menu()->callback = reinterpret_cast<FUNCPTR>(note_class);
    menu()->flags |= ZPMF_Callback;
    menu()->userdata = 1;
    open_at(100, 60);
    testkit_damage(parent);
    testkit_key(0x45);
    EXPECT_EQ(finish(), POPUP_NONE);
    EXPECT_EQ(g_called, (std::vector<ULONG>{IDCMP_REFRESHWINDOW + 1}));
    auto* after = reinterpret_cast<IntuiMessage*>(GetMsg(parent->UserPort));   // what the menu covered
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Class, IDCMP_REFRESHWINDOW);
    ReplyMsg(&after->ExecMessage);
    EXPECT_EQ(GetMsg(parent->UserPort), nullptr);
    testkit_right_release(100, 60);
}

TEST_F(PopUpMenus, PlacedInsideTheRightAndBottomEdges) {
    open_at(310, 190);
    ASSERT_EQ(levels().size(), 1u);
    EXPECT_EQ(levels()[0]->LeftEdge, 320 - 4 - 92);
    EXPECT_EQ(levels()[0]->TopEdge, 200 - 4 - 44);
    move(260, 180);   // Options, at 152 + 25
    ticks(11);
    ASSERT_EQ(levels().size(), 2u);
    // No room on the right: the sub-menu opens on its parent's left side.
    EXPECT_EQ(levels()[0]->LeftEdge, 224 + 4 - 68);
    EXPECT_EQ(levels()[0]->TopEdge, 200 - 4 - 30);
    testkit_key(0x45);
    EXPECT_EQ(finish(), POPUP_NONE);
    testkit_right_release(260, 180);
}

TEST_F(PopUpMenus, ALevelTallerThanTheScreenScrolls) {
    PopUpHandle* tall = L_PopUpNewHandle(0, nullptr, nullptr);
    ASSERT_NE(tall, nullptr);
    static char names[30][8];
    for (int i = 0; i < 30; ++i) {
        snprintf(names[i], sizeof(names[i]), "Item %02d", i);
        L_PopUpNewItem(tall, reinterpret_cast<IPTR>(names[i]), 100 + i, ZPIF_PlainText);
    }
    L_PopUpFreeHandle(handle);
    handle = tall;
    open_at(100, 10);
    ASSERT_EQ(levels().size(), 1u);
    Window* level = levels()[0];
    // 6 + 23 x 8 = 190 is the last height under 193; + 8 for the bars gives 198, at most the
    // screen's height less the shadow's 4.
    EXPECT_EQ(level->Height, 196 + 4);
    EXPECT_EQ(level->TopEdge, 0);
    const LONG bottom_bar = level->TopEdge + level->Height - 4 - 3;
    move(120, bottom_bar);
    ticks(5);   // five entries scrolled away
    move(120, level->TopEdge + 7 + 2);   // the first visible entry
    testkit_right_release(120, level->TopEdge + 7 + 2);
    EXPECT_EQ(finish(), 105);
}

TEST_F(PopUpMenus, BadArgumentsAndEveryFailedAllocationLeaveTheParentAsItWas) {
    EXPECT_EQ(L_DoPopUpMenu(nullptr, menu(), nullptr, 0x69), POPUP_NONE);
    EXPECT_EQ(L_DoPopUpMenu(parent, nullptr, nullptr, 0x69), POPUP_NONE);
    PopUpItem* sel = options;
    EXPECT_EQ(L_DoPopUpMenu(parent, menu(), &sel, 0x6A), POPUP_NONE);
    EXPECT_EQ(sel, nullptr);
    MsgPort* port = parent->UserPort;
    {   // a level of separators only does not open
        PopUpHandle* bars = L_PopUpNewHandle(0, nullptr, nullptr);
        ASSERT_NE(bars, nullptr);
        L_PopUpSeparator(bars);
        L_PopUpSeparator(bars);
        testkit_right_press(100, 60);
        EXPECT_EQ(L_DoPopUpMenu(parent, &bars->ph_Menu, nullptr, 0x69), POPUP_NONE);
        testkit_right_release(100, 60);
        L_PopUpFreeHandle(bars);
        EXPECT_TRUE(levels().empty());
        EXPECT_EQ(parent->IDCMPFlags, kParentIdcmp);
        drain();
    }
    for (ULONG nth = 0; nth < 200; ++nth) {
        testkit_right_press(100, 60);
        drain();
        const size_t blocks = host_allocated_blocks();
        // Twice: the low-memory handlers' retry fails too.
        start(0x69, [nth] { host_fail_allocations(2, nth); });
        host_reset_allocation_failures();
        if (!done) {   // the menu opened: everything could be allocated
            testkit_key(0x45);
            EXPECT_EQ(finish(), POPUP_NONE);
            testkit_right_release(100, 60);
            EXPECT_GT(nth, 3u);
            break;
        }
        EXPECT_EQ(finish(), POPUP_NONE) << nth;
        EXPECT_EQ(host_allocated_blocks(), blocks) << nth;
        EXPECT_EQ(parent->UserPort, port) << nth;
        EXPECT_EQ(parent->IDCMPFlags, kParentIdcmp) << nth;
        EXPECT_EQ(parent->Flags & 0x10200u, 0u) << nth;
        EXPECT_TRUE(levels().empty()) << nth;
        testkit_right_release(100, 60);
        drain();
    }
}

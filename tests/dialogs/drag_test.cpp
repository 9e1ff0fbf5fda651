/*
 * Checks the drag image calls by comparing pixels read back from a small screen with two
 * overlapped-free drawing areas. A record is made from a window, its image is grabbed from that
 * window or drawn into drag_rp, then shown, moved and hidden, and the screen must end as it began.
 * Along the way the tests watch the layer lock count and sprite.X, which is -1 while the image is
 * hidden. The parameter runs the same steps on a planar and on a true colour screen; the last test
 * opens its own screen to mix the two kinds.
 */
#include <cstring>

#include "common/fault_sweep.h"
#include "dialogs_fixture.h"
#include "exec/host.h"
#include "graphics/graphics.h"
#include "graphics/hostgfx.h"
#include "graphics/layers.h"
#include "graphics/modeid.h"
#include "intuition/screens.h"
#include "libraries/zarn5/drag.h"
#include "libraries/zarn5/entries.h"
#include "testkit/screenshot.h"

namespace {

// A screen with two windows with something drawn in them, planar or true colour.
class DragImages : public DialogsLibrary, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { open_screen(GetParam()); }
    void TearDown() override {
        // The record goes first because it was made from a window that must still be open, and the
        // screen goes last because the windows stand on it. A test that frees the record itself
        // sets drag to null so that it is not freed twice here.
        if (drag) L_FreeDragInfo(drag);
        for (Window* w : {second, first})
            if (w) CloseWindow(w);
        if (screen) CloseScreen(screen);
        host_reset_knobs();
    }
    void open_screen(bool truecolour) {
        if (truecolour)
            screen = OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 24, SA_DisplayID,
                                    HOST_RTG_800x600_ID, SA_ShowTitle, FALSE, TAG_DONE);
        else
            screen = OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 3, SA_DisplayID, HIRES_KEY,
                                    SA_ShowTitle, FALSE, TAG_DONE);
        ASSERT_NE(screen, nullptr);
        first = window_at(10, 10, IDCMP_MOUSEMOVE | IDCMP_MOUSEBUTTONS);
        second = window_at(160, 40, 0);
        ASSERT_TRUE(first && second);
        // Pen i covers window columns 10 + 4i to 13 + 4i, so pen 1 is at 14..17 and pen 2 at
        // 18..21. The tests pick their sample points from this layout, so moving the stripes means
        // changing those too.
        for (LONG i = 0; i < 8; ++i) {   // stripes of every pen
            SetAPen(first->RPort, i);
            RectFill(first->RPort, 10 + i * 4, 20, 13 + i * 4, 40);
        }
        SetAPen(first->RPort, 0);
        RectFill(first->RPort, 20, 26, 27, 33);   // a hole of pen 0 in the middle
        // One even colour from 4, 12 to 100, 60 lets a test compare different points of this
        // window as if they were the same background.
        SetAPen(second->RPort, 5);
        RectFill(second->RPort, 4, 12, 100, 60);
    }
    Window* window_at(LONG left, LONG top, ULONG idcmp) {
        return OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, left, WA_Top, top, WA_Width, 140,
                              WA_Height, 90, WA_Title, "Drag", WA_IDCMP, idcmp, WA_Activate, FALSE, TAG_DONE);
    }
    std::vector<ULONG> screen_pixels() {
        return host_screenshot_pixels(screen->RastPort.BitMap, screen->ViewPort.ColorMap, 0, 0, screen->Width,
                                      screen->Height);
    }
    ULONG screen_rgb(LONG x, LONG y) { return host_screenshot_pixels(screen->RastPort.BitMap, screen->ViewPort.ColorMap, x, y, 1, 1)[0]; }
    // Custom images are asked for only where the screen can hold them; both modes ask for OwnGels.
    ULONG flags_for_mode() const { return GETDRAGF_OwnGels | (GetParam() ? GETDRAGF_Custom : 0); }

    Screen* screen = nullptr;
    Window* first = nullptr;
    Window* second = nullptr;
    DragInfo* drag = nullptr;
};

}  // namespace

TEST_P(DragImages, DraggedAcrossTwoWindowsAndHiddenTheScreenIsAsBefore) {
    drag = L_GetDragInfo(first, nullptr, 36, 24, flags_for_mode());
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ((drag->flags & ZDIF_Custom) != 0, GetParam());
    L_GetDragImage(drag, 10, 18);
    // The grab starts at window position 10, 18, so window pixel 14, 22 is image pixel 4, 4. The
    // loop below looks for this colour at that offset from wherever the image is.
    const ULONG stripe = screen_rgb(first->LeftEdge + 14, first->TopEdge + 22);   // pen 1 in the grab

    // The user presses in the first window and moves across both; the window reports the moves.
    first->Flags |= WFLG_REPORTMOUSE;
    testkit_activate(first);
    testkit_mouse_press(first->LeftEdge + 20, first->TopEdge + 30);
    while (Message* m = GetMsg(first->UserPort)) ReplyMsg(m);
    // Taken after activation and the button press, since activating a window redraws its frame and
    // an earlier picture would differ for that reason alone.
    const std::vector<ULONG> before = screen_pixels();
    int moves = 0;
    // x runs 30, 53, 76 and so on up to 260, which makes the 11 moves expected after the loop. The
    // path starts over the first window and ends over the second.
    for (LONG x = 30; x <= 260; x += 23) {
        testkit_mouse_move(x, 30 + x / 4);
        while (auto* m = reinterpret_cast<IntuiMessage*>(GetMsg(first->UserPort))) {
            if (m->Class == IDCMP_MOUSEMOVE) {
                EXPECT_TRUE(m->Qualifier & IEQUALIFIER_LEFTBUTTON);
                // Message positions are relative to the window, so its edges are added to get
                // screen positions. Taking off 10 and 12 keeps the pointer inside the image: with
                // the pointer at 30, 37 the image starts at 20, 25.
                L_ShowDragImage(drag, first->LeftEdge + m->MouseX - 10, first->TopEdge + m->MouseY - 12);
                ++moves;
            }
            ReplyMsg(&m->ExecMessage);
        }
        const LONG at_x = drag->sprite.X, at_y = drag->sprite.Y;
        // The lock is held between moves, not just while drawing, so that no window can change the
        // layers under the saved background.
        EXPECT_GT(screen->LayerInfo.LockLayersCount, 0);
        EXPECT_EQ(screen_rgb(at_x + 4, at_y + 4), stripe) << x;
    }
    EXPECT_EQ(moves, 11);
    testkit_mouse_release(250, 100);   // over the second window: the first still hears of it
    bool released = false;
    while (auto* m = reinterpret_cast<IntuiMessage*>(GetMsg(first->UserPort))) {
        released |= m->Class == IDCMP_MOUSEBUTTONS && m->Code == SELECTUP;
        ReplyMsg(&m->ExecMessage);
    }
    EXPECT_TRUE(released);
    L_HideDragImage(drag);
    // Hiding must do three things together: give the lock back, mark the position as -1, and put
    // back the background last saved. Comparing the whole screen also catches trails left by
    // earlier positions.
    EXPECT_EQ(screen->LayerInfo.LockLayersCount, 0);
    EXPECT_EQ(drag->sprite.X, -1);
    EXPECT_TRUE(screen_pixels() == before);
}

TEST_P(DragImages, ColourZeroIsTransparentAndAStampStays) {
    drag = L_GetDragInfo(first, nullptr, 36, 24, flags_for_mode());
    ASSERT_NE(drag, nullptr);
    L_GetDragImage(drag, 10, 18);
    // Both this point and the one checked through the hole lie in the pen 5 area, so they have the
    // same colour although they are not the same pixel.
    const ULONG under = screen_rgb(second->LeftEdge + 22, second->TopEdge + 28);
    const ULONG stripe = screen_rgb(first->LeftEdge + 14, first->TopEdge + 22);
    // The hole at 10..17, 8..15 of the image shows what is under it.
    L_ShowDragImage(drag, second->LeftEdge + 12, second->TopEdge + 20);
    // Image pixel 12, 10 lies inside the hole, and image pixel 4, 4 on the next line lies on the
    // pen 1 stripe.
    EXPECT_EQ(screen_rgb(second->LeftEdge + 12 + 12, second->TopEdge + 20 + 10), under);
    EXPECT_EQ(screen_rgb(second->LeftEdge + 12 + 4, second->TopEdge + 20 + 4), stripe);
    // Shown again at the same place nothing is drawn, even though the image changed.
    SetAPen(&drag->drag_rp, 2);
    // Covers the whole 36 x 24 image with pen 2. If the next show drew anything, the pixel at 4, 4
    // would change from pen 1 to pen 2.
    RectFill(&drag->drag_rp, 0, 0, 35, 23);
    L_ShowDragImage(drag, second->LeftEdge + 12, second->TopEdge + 20);
    EXPECT_EQ(screen_rgb(second->LeftEdge + 12 + 4, second->TopEdge + 20 + 4), stripe);
    L_HideDragImage(drag);
    // The second hide must not unlock again, or the count would fall below zero.
    L_HideDragImage(drag);   // hidden already: only the position
    EXPECT_EQ(screen->LayerInfo.LockLayersCount, 0);
    L_StampDragImage(drag, 0, 0);   // hidden means the first show at 0, 0 draws
    EXPECT_EQ(screen->LayerInfo.LockLayersCount, 0);
    EXPECT_EQ(drag->sprite.X, -1);
    // Window column 18 is where the pen 2 stripe starts. The stamp therefore used the repainted
    // image, and left it on the screen while the record went back to hidden and unlocked.
    EXPECT_EQ(screen_rgb(4, 4), screen_rgb(first->LeftEdge + 18, first->TopEdge + 22));   // pen 2 stays
}

TEST_P(DragImages, PartlyOffTheScreenOnlyTheVisiblePartIsDrawnAndRestored) {
    drag = L_GetDragInfo(first, nullptr, 36, 24, flags_for_mode());
    ASSERT_NE(drag, nullptr);
    L_GetDragImage(drag, 10, 18);
    const ULONG stripe = screen_rgb(first->LeftEdge + 14, first->TopEdge + 22);   // image pixel 4, 4
    const std::vector<ULONG> before = screen_pixels();
    // Two columns and three rows are cut off, so image pixel 4, 4 lands on screen pixel 2, 1.
    L_ShowDragImage(drag, -2, -3);
    EXPECT_EQ(screen_rgb(2, 1), stripe);
    // At 314, 194 only the top left 6 x 6 pixels of the image fit, and image pixel 4, 4 lands on
    // 318, 198. The move also has to restore the opposite corner, which the final comparison
    // covers.
    L_ShowDragImage(drag, screen->Width - 6, screen->Height - 6);
    EXPECT_EQ(screen_rgb(screen->Width - 2, screen->Height - 2), stripe);
    L_HideDragImage(drag);
    EXPECT_TRUE(screen_pixels() == before);
}

TEST_P(DragImages, LayersUnlockExactlyWhatShowLocked) {
    drag = L_GetDragInfo(first, nullptr, 20, 10, flags_for_mode() | GETDRAGF_OwnGels);
    ASSERT_NE(drag, nullptr);
    L_ShowDragImage(drag, 30, 30);
    EXPECT_EQ(screen->LayerInfo.LockLayersCount, 1);
    // Taking the image off by hand does not give back the lock that show took. Hide still has to
    // do it, so the lock is tracked apart from whether the image is on the list.
    L_RemDragImage(drag);   // taken off by hand while shown
    L_HideDragImage(drag);
    EXPECT_EQ(screen->LayerInfo.LockLayersCount, 0);
    L_AddDragImage(drag);   // added by hand: show locks nothing more, hide unlocks nothing
    L_ShowDragImage(drag, 31, 30);
    L_HideDragImage(drag);
    EXPECT_EQ(screen->LayerInfo.LockLayersCount, 0);
    // With this flag the caller is responsible for the layers, and show leaves the count alone.
    drag->flags |= ZDIF_NoLock;
    L_ShowDragImage(drag, 32, 30);
    EXPECT_EQ(screen->LayerInfo.LockLayersCount, 0);
    L_HideDragImage(drag);
}

TEST_P(DragImages, DoubleBufferedImagesAreTakenOffWhenFreed) {
    // The picture is taken before the record exists, because the comparison comes only after the
    // record has been freed.
    const std::vector<ULONG> before = screen_pixels();
    drag = L_GetDragInfo(first, nullptr, 20, 10, flags_for_mode());
    ASSERT_NE(drag, nullptr);
    L_GetDragImage(drag, 10, 18);
    ASSERT_TRUE(L_InitDragDBuf(drag));
    // Asking again for a record that is already double buffered succeeds as well.
    EXPECT_TRUE(L_InitDragDBuf(drag));
    EXPECT_TRUE(drag->flags & ZDIF_DoubleBuffer);
    // Two shows at different places put both buffers to use before the image is taken off.
    L_ShowDragImage(drag, 200, 100);
    L_ShowDragImage(drag, 210, 104);
    L_HideDragImage(drag);   // planar: only marked away
    L_FreeDragInfo(drag);
    drag = nullptr;
    EXPECT_TRUE(screen_pixels() == before);
    // OwnGels hung a GelsInfo on the screen's RastPort; freeing the record must take it off again.
    EXPECT_EQ(screen->RastPort.GelsInfo, nullptr);
}

TEST_P(DragImages, ImageOnlyRecordsAndEveryFailedAllocation) {
    // A negative width asks for a record that only holds an image: the size is its absolute value,
    // 20, and there is no rastport, window or save buffer.
    drag = L_GetDragInfo(first, nullptr, -20, 10, flags_for_mode());
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->rastport, nullptr);
    EXPECT_EQ(drag->window, nullptr);
    EXPECT_EQ(drag->bob.SaveBuffer, nullptr);
    EXPECT_EQ(drag->width, 20);
    // These calls have nothing to draw on. No result is checked: the test passes here if they
    // simply return.
    L_ShowDragImage(drag, 5, 5);
    L_StampDragImage(drag, 5, 5);
    L_GetDragImage(drag, 0, 0);
    L_HideDragImage(drag);
    L_FreeDragInfo(drag);
    drag = nullptr;
    // Without a window, a positive width has nothing to be shown on and gives null.
    EXPECT_EQ(L_GetDragInfo(nullptr, nullptr, 10, 10, 0), nullptr);
    // False means either that no record came back or that a GelsInfo was left on the screen after
    // freeing, which the next round would then find.
    auto create = [&] {
        DragInfo* d = L_GetDragInfo(first, nullptr, 20, 10, flags_for_mode() | GETDRAGF_OwnGels);
        if (!d) return false;
        L_FreeDragInfo(d);
        return screen->RastPort.GelsInfo == nullptr;
    };
    for (FaultKind kind : kEveryFaultKind) {
        SweepResult result = sweep_faults(kind, create);
        // Only the two kinds that refuse allocations are required to make the creation fail; the
        // others just have to run through.
        if (kind == FaultKind::AllocationsFromNth || kind == FaultKind::NthAllocationAndItsRetry) {
            EXPECT_GT(result.failures, 0);
        }
    }
}

TEST_P(DragImages, PlanarMemoryLayout) {
    if (GetParam()) {   // custom mode: bitmaps of the screen's kind, the width in pixels
        drag = L_GetDragInfo(first, nullptr, 20, 10, GETDRAGF_Custom | GETDRAGF_NoMask);
        ASSERT_NE(drag, nullptr);
        EXPECT_EQ(drag->flags & (ZDIF_Custom | ZDIF_NoMask), (ULONG)(ZDIF_Custom | ZDIF_NoMask));
        EXPECT_EQ(drag->sprite.Width, 20);
        EXPECT_EQ(drag->bob.ImageShadow, nullptr);
        EXPECT_TRUE(host_bitmap_is_truecolor(reinterpret_cast<BitMap*>(drag->sprite.ImageData)));
        // The flag belongs to the whole library, not to this record, so it is cleared again below;
        // otherwise later tests could not get custom images.
        L_SetLibraryFlags(LIBDF_NO_CUSTOM_DRAG, LIBDF_NO_CUSTOM_DRAG);
        EXPECT_FALSE(L_DragCustomOk(screen->RastPort.BitMap));
        L_SetLibraryFlags(0, LIBDF_NO_CUSTOM_DRAG);
        EXPECT_TRUE(L_DragCustomOk(screen->RastPort.BitMap));
        return;
    }
    EXPECT_FALSE(L_DragCustomOk(screen->RastPort.BitMap));
    drag = L_GetDragInfo(first, nullptr, 20, 10, GETDRAGF_Custom);   // refused on a planar screen
    ASSERT_NE(drag, nullptr);
    EXPECT_FALSE(drag->flags & ZDIF_Custom);
    // Planar widths count 16-pixel words: 20 pixels round up to 2. In custom mode the same field
    // holds 20.
    EXPECT_EQ(drag->sprite.Width, 2);
    EXPECT_EQ(drag->sprite.Height, 10);
    EXPECT_EQ(drag->sprite.Depth, 3);
    // Three planes give the bits 1 + 2 + 4.
    EXPECT_EQ(drag->sprite.PlanePick, 7);
    EXPECT_EQ(drag->sprite.Flags, SAVEBACK | OVERLAY);
    // The planes follow each other in one block: 2 words of 2 bytes by 10 rows is 40 bytes a
    // plane.
    EXPECT_EQ(drag->drag_bm.Planes[1], reinterpret_cast<UBYTE*>(drag->sprite.ImageData) + 40);
    EXPECT_EQ(drag->sprite.VSBob, &drag->bob);
    EXPECT_EQ(drag->bob.BobVSprite, &drag->sprite);
    EXPECT_FALSE(L_CheckDragDeadlock(drag));
}

// Without GETDRAGF_Custom the record stays planar, and grabbing from a true colour window draws an
// outline in place of the contents.
TEST_F(DialogsLibrary, PlanarImagesOnATrueColourScreenShowADottedOutline) {
    Screen* screen = OpenScreenTags(nullptr, SA_Width, 160, SA_Height, 100, SA_Depth, 24, SA_DisplayID,
                                    HOST_RTG_800x600_ID, TAG_DONE);
    ASSERT_NE(screen, nullptr);
    Window* w = OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Width, 60, WA_Height, 40, TAG_DONE);
    ASSERT_NE(w, nullptr);
    DragInfo* drag = L_GetDragInfo(w, nullptr, 6, 4, 0);
    ASSERT_NE(drag, nullptr);
    L_GetDragImage(drag, 0, 0);
    // Each digit is the pen of one pixel. The top line alone gives 101010; the right side then
    // starts with a set dot on the same corner, which makes it 101011.
    std::string rows;
    for (LONG y = 0; y < 4; ++y) {
        for (LONG x = 0; x < 6; ++x) rows += (char)('0' + ReadPixel(&drag->drag_rp, x, y));
        rows += '\n';
    }
    // Pattern 0xAAAA runs on along the path, and each line starts on the last dot of the one before.
    EXPECT_EQ(rows, "101011\n100000\n000001\n110101\n");
    L_FreeDragInfo(drag);
    CloseWindow(w);
    CloseScreen(screen);
}

INSTANTIATE_TEST_SUITE_P(PlanarAndTrueColour, DragImages, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "TrueColour" : "Planar"; });

// Layers: clipping, order, damage and repair, back-fill hooks, clip regions and lock counters.
#include <thread>
#include <vector>

#include "common/platform.h"
#include "graphics/graphics_test.h"

namespace {

// Runs layer and region calls against small bitmaps and checks pixels, damage lists and hook calls
// by exact value. The fixture builds one bitmap of the kind given as its parameter, plus a
// RastPort without a layer through which the raw result is read back. recordFill appends to
// g_fills, which the tests share, so a test clears it after its setup and before the step it
// measures. damageOf turns a layer's damage into plain rectangles. The last three tests do without
// the fixture and cover lock counters, region arithmetic and two threads drawing at once.
const bool g_platform = test_platform_stop_after_run(true);

// One back-fill request as the hook received it. The bounds are screen coordinates, while offX and
// offY give the same corner in layer coordinates: for a layer at (4, 4), erasing from (1, 1) gives
// bounds starting at 5 and offsets of 1.
struct FillCall {
    Layer* layer;
    Rectangle bounds;
    LONG offX, offY;
};
std::vector<FillCall> g_fills;

// A back-fill hook that records its calls and fills with pen 9.
IPTR recordFill(Hook*, APTR object, APTR message) {
    auto* rp = (RastPort*)object;
    auto* msg = (BackFillMessage*)message;
    g_fills.push_back({msg->Layer, msg->Bounds, msg->OffsetX, msg->OffsetY});
    // The hook is handed a RastPort without a layer, so the RectFill below takes the message's
    // screen bounds as they stand, with no layer offset added.
    EXPECT_EQ(rp->Layer, nullptr);
    SetAPen(rp, 9);
    RectFill(rp, msg->Bounds.MinX, msg->Bounds.MinY, msg->Bounds.MaxX, msg->Bounds.MaxY);
    return 0;
}

class Layers : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        g_fills.clear();
        screen = allocOfKind(GetParam(), 48, 16);
        ASSERT_NE(screen, nullptr);
        InitRastPort(&srp);
        // No layer is attached to srp, so it reads and writes the bitmap directly. That lets
        // screenPens see what is really on the screen, including pixels outside any layer.
        srp.BitMap = screen;
        SetRast(&srp, 0);
        InitLayers(&li);
        hook.h_Entry = recordFill;
    }
    // Deletes from the top until the list is empty, so a test may leave its layers behind, also
    // when a fatal assertion cut it short. The bitmap goes last because the layers draw into it.
    void TearDown() override {
        while (li.top_layer) DeleteLayer(0, li.top_layer);
        FreeBitMap(screen);
    }
    std::string screenPens(LONG x, LONG y, LONG w, LONG h) { return penRows(&srp, x, y, w, h); }
    BitMap* screen = nullptr;
    RastPort srp;
    Layer_Info li;
    Hook hook{};
};

// A region stores its rectangles relative to the top left corner of its own bounds, so that corner
// is added back. With bounds starting at 6, a rectangle whose MinX is 0 comes out as 6.
std::vector<Rectangle> damageOf(const Layer* l) {
    std::vector<Rectangle> out;
    for (RegionRectangle* r = l->DamageList->RegionRectangle; r; r = r->Next)
        out.push_back({(WORD)(r->bounds.MinX + l->DamageList->bounds.MinX), (WORD)(r->bounds.MinY + l->DamageList->bounds.MinY),
                       (WORD)(r->bounds.MaxX + l->DamageList->bounds.MinX), (WORD)(r->bounds.MaxY + l->DamageList->bounds.MinY)});
    return out;
}

}  // namespace

TEST_P(Layers, DrawingIsClippedToWhatShows) {
    Layer* back = CreateUpfrontLayer(&li, screen, 0, 0, 7, 3, LAYERSIMPLE, nullptr);
    Layer* front = CreateUpfrontLayer(&li, screen, 4, 2, 9, 5, LAYERSIMPLE, nullptr);
    ASSERT_TRUE(back && front);
    EXPECT_EQ(li.top_layer, front);
    EXPECT_EQ(front->back, back);
    SetAPen(back->rp, 1);
    // The back layer covers columns 0..7 and rows 0..3, and the front one takes columns 4..9 of
    // rows 2..5. So rows 0 and 1 get eight pixels of pen 1, and rows 2 and 3 get four.
    RectFill(back->rp, -5, -5, 100, 100);   // layer coordinates; clipped to the layer and what covers it
    SetAPen(front->rp, 2);
    // Layer position (1, 1) is screen position (5, 3), since the front layer starts at (4, 2).
    RectFill(front->rp, 1, 1, 1, 1);
    EXPECT_EQ(screenPens(0, 0, 11, 7),
              "11111111000\n"
              "11111111000\n"
              "11110000000\n"
              "11110200000\n"
              "00000000000\n"
              "00000000000\n"
              "00000000000\n");
    EXPECT_EQ(ReadPixel(back->rp, 5, 3), -1);   // hidden, simple refresh: nothing kept
    EXPECT_EQ(WhichLayer(&li, 5, 3), front);
    EXPECT_EQ(WhichLayer(&li, 1, 1), back);
    EXPECT_EQ(WhichLayer(&li, 30, 1), nullptr);
}

TEST_P(Layers, UncoveringDamagesSimpleLayersAndBackFills) {
    Layer* back = CreateUpfrontHookLayer(&li, screen, 0, 0, 9, 5, LAYERSIMPLE, &hook, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(g_fills.size(), 1u);   // a new layer is back-filled, not damaged
    EXPECT_FALSE(back->Flags & LAYERREFRESH);
    Layer* front = CreateUpfrontLayer(&li, screen, 6, 2, 15, 7, LAYERSIMPLE, nullptr);
    // Drops the call made when the layer was created, so that the count below belongs to the move
    // alone.
    g_fills.clear();
    MoveLayer(0, front, 20, 0);
    ASSERT_TRUE(back->Flags & LAYERREFRESH);
    std::vector<Rectangle> damage = damageOf(back);
    // The front layer covered columns 6..15 and rows 2..7. Cut to the back layer, which ends at
    // column 9 and row 5, that leaves the single rectangle 6..9 by 2..5.
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0].MinX, 6);
    EXPECT_EQ(damage[0].MinY, 2);
    EXPECT_EQ(damage[0].MaxX, 9);
    EXPECT_EQ(damage[0].MaxY, 5);
    ASSERT_EQ(g_fills.size(), 1u);
    EXPECT_EQ(g_fills[0].layer, back);
    EXPECT_EQ(g_fills[0].bounds.MinX, 6);   // screen coordinates
    EXPECT_EQ(g_fills[0].offX, 6);          // layer coordinates of that corner
    // The screen where the front layer was and no layer is now is cleared to pen 0; the moved
    // simple layer keeps what showed.
    SetAPen(front->rp, 3);
    RectFill(front->rp, 0, 0, 9, 5);
    // The layer goes from columns 26..35 to 22..31. Its pen 3 pixels must travel with it, and
    // columns 32..35, now without a layer, must read 0. Rows 2 and 7 are its first and last.
    MoveLayer(0, front, -4, 0);
    EXPECT_EQ(screenPens(20, 2, 14, 1), "00333333333300\n");
    EXPECT_EQ(screenPens(20, 7, 14, 1), "00333333333300\n");

    // Redrawing inside the update bracket reaches only the damage; a complete end forgets it.
    BeginUpdate(back);
    SetAPen(back->rp, 5);
    RectFill(back->rp, 0, 0, 9, 5);
    // Ending with FALSE keeps the damage list and the refresh flag, so the same area can be
    // redrawn in another bracket. The second bracket draws nothing and ends with TRUE, which is
    // enough to drop both.
    EndUpdate(back, FALSE);
    EXPECT_TRUE(back->Flags & LAYERREFRESH);
    BeginUpdate(back);
    EndUpdate(back, TRUE);
    EXPECT_FALSE(back->Flags & LAYERREFRESH);
    EXPECT_TRUE(damageOf(back).empty());
    // Pen 5 was drawn over the whole layer but shows only in the damaged columns 6..9 from row 2
    // on. The rest still has pen 9 from the hook's fill at creation.
    EXPECT_EQ(screenPens(0, 0, 10, 3),
              "9999999999\n"
              "9999999999\n"
              "9999995555\n");
}

TEST_P(Layers, SmartLayersKeepWhatIsCovered) {
    Layer* smart = CreateUpfrontLayer(&li, screen, 0, 0, 9, 3, LAYERSMART, nullptr);
    Layer* cover = CreateUpfrontLayer(&li, screen, 5, 0, 14, 3, LAYERSIMPLE, nullptr);
    ASSERT_TRUE(smart && cover);
    SetAPen(smart->rp, 4);
    RectFill(smart->rp, 0, 0, 9, 3);         // half of it lands in the backing store
    EXPECT_EQ(ReadPixel(smart->rp, 7, 1), 4);
    SetAPen(cover->rp, 6);
    RectFill(cover->rp, 0, 0, 9, 3);
    // Putting the cover behind exposes columns 5..9 of the smart layer. They come back from its
    // backing store with pen 4, so no refresh is asked for.
    BehindLayer(0, cover);
    EXPECT_FALSE(smart->Flags & LAYERREFRESH);
    EXPECT_EQ(screenPens(0, 0, 16, 1), "4444444444666660\n");
    UpfrontLayer(0, cover);
    EXPECT_TRUE(cover->Flags & LAYERREFRESH);   // its hidden part was lost
    // Growing a smart layer: the new part is damaged and back-filled, the old part kept.
    DeleteLayer(0, cover);
    // Width goes from 10 to 14, so the new columns are 10..13. They show pen 0 because this layer
    // was made without a hook of its own.
    SizeLayer(0, smart, 4, 0);
    EXPECT_EQ(screenPens(0, 0, 16, 1), "4444444444000000\n");
    std::vector<Rectangle> damage = damageOf(smart);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0].MinX, 10);
    EXPECT_EQ(damage[0].MaxX, 13);
    // The layer is 14 wide by now, so this would leave a width of 0, and the call must refuse.
    EXPECT_EQ(SizeLayer(0, smart, -14, 0), FALSE);
}

TEST_P(Layers, EraseRectAndScrollUseTheBackFillHook) {
    Layer* l = CreateUpfrontHookLayer(&li, screen, 4, 4, 13, 7, LAYERSIMPLE, &hook, nullptr);
    ASSERT_NE(l, nullptr);
    // Creating the layer already filled it with pen 9 through the hook. Clearing the bitmap makes
    // the pixels of the next erase stand out.
    SetRast(&srp, 0);
    g_fills.clear();
    EraseRect(l->rp, 1, 1, 2, 2);
    ASSERT_EQ(g_fills.size(), 1u);
    EXPECT_EQ(g_fills[0].bounds.MinX, 5);
    EXPECT_EQ(g_fills[0].bounds.MaxY, 6);
    EXPECT_EQ(g_fills[0].offX, 1);
    EXPECT_EQ(g_fills[0].offY, 1);
    EXPECT_EQ(screenPens(4, 4, 4, 4), "0000\n0990\n0990\n0000\n");
    // Without back-fill, EraseRect must leave the pixels alone. The whole layer is erased here, so
    // a hook still in use would have turned the row into nines.
    InstallLayerHook(l, LAYERS_NOBACKFILL);
    EraseRect(l->rp, 0, 0, 9, 3);
    EXPECT_EQ(screenPens(4, 4, 4, 1), "0000\n");
    InstallLayerHook(l, LAYERS_BACKFILL);
    SetAPen(l->rp, 3);
    RectFill(l->rp, 0, 0, 9, 3);
    // The default back-fill writes pen 0, so the two erased pixels become 0 and the third keeps
    // pen 3.
    EraseRect(l->rp, 0, 0, 1, 0);
    EXPECT_EQ(screenPens(4, 4, 3, 1), "003\n");
    InstallLayerHook(l, &hook);
    g_fills.clear();
    // A positive dx moves the contents left by two columns. The two zeros from the erase above
    // drop off the left edge, and the hook fills the vacated columns 8 and 9 with pen 9.
    ScrollRasterBF(l->rp, 2, 0, 0, 0, 9, 3);
    ASSERT_FALSE(g_fills.empty());
    EXPECT_EQ(screenPens(4, 4, 10, 1), "3333333399\n");
}

TEST_P(Layers, ScrollingInWhatWasHiddenDamagesASimpleLayer) {
    Layer* l = CreateUpfrontLayer(&li, screen, 0, 0, 15, 1, LAYERSIMPLE, nullptr);
    Layer* cover = CreateUpfrontLayer(&li, screen, 8, 0, 15, 1, LAYERSIMPLE, nullptr);
    ASSERT_TRUE(l && cover);
    SetAPen(l->rp, 2);
    RectFill(l->rp, 0, 0, 15, 1);
    SetBPen(l->rp, 0);
    // Columns 4..7 move to 0..3 and keep pen 2. Columns 4..7 should receive what lay under the
    // cover, which a simple layer does not hold, so they become the damage.
    ScrollRaster(l->rp, 4, 0, 0, 0, 15, 1);   // columns 8..11 come from under the cover
    EXPECT_TRUE(l->Flags & LAYERREFRESH);
    std::vector<Rectangle> damage = damageOf(l);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0].MinX, 4);
    EXPECT_EQ(damage[0].MaxX, 7);
    EXPECT_EQ(screenPens(0, 0, 8, 1), "22220000\n");
}

TEST_P(Layers, ClipRegionLimitsDrawing) {
    Layer* l = CreateUpfrontLayer(&li, screen, 2, 2, 11, 5, LAYERSIMPLE, nullptr);
    Region* region = NewRegion();
    Rectangle a{0, 0, 1, 1}, b{5, 2, 6, 3};
    OrRectRegion(region, &a);
    OrRectRegion(region, &b);
    // Returns the region installed before, here none. The rectangles are in layer coordinates, so
    // {5, 2, 6, 3} shows up at screen columns 7..8 and rows 4..5.
    EXPECT_EQ(InstallClipRegion(l, region), nullptr);
    SetAPen(l->rp, 7);
    RectFill(l->rp, 0, 0, 9, 3);
    EXPECT_EQ(screenPens(2, 2, 10, 4),
              "7700000000\n"
              "7700000000\n"
              "0000077000\n"
              "0000077000\n");
    // Taking the region off hands back the caller's own pointer. The caller still owns it, and
    // must remove it from the layer before disposing of it.
    EXPECT_EQ(InstallClipRegion(l, nullptr), region);
    DisposeRegion(region);
}

TEST_P(Layers, PartsOffTheBitmapAreHidden) {
    Layer* smart = CreateUpfrontLayer(&li, screen, 40, 0, 55, 3, LAYERSMART, nullptr);   // 8 columns off the edge
    Layer* simple = CreateUpfrontLayer(&li, screen, 0, 8, 7, 11, LAYERSIMPLE, nullptr);
    ASSERT_TRUE(smart && simple);
    SetAPen(smart->rp, 5);
    RectFill(smart->rp, 0, 0, 15, 3);
    EXPECT_EQ(ReadPixel(smart->rp, 15, 3), 5);   // kept in the backing store
    // The layer moves from columns 40..55 to 20..35, wholly on the bitmap. Its last eight columns
    // were past the edge at 48 and are now restored from the backing store.
    MoveLayer(0, smart, -20, 0);
    EXPECT_EQ(screenPens(20, 0, 17, 1), "55555555555555550\n");
    EXPECT_FALSE(smart->Flags & LAYERREFRESH);
    SetAPen(simple->rp, 6);
    RectFill(simple->rp, 0, 0, 7, 3);
    MoveLayer(0, simple, -4, 0);   // half of it leaves the bitmap, and is lost
    // At left edge -4 the layer's columns 0..3 were off the bitmap and lost, while 4..7 stayed on
    // screen. Back at 0, the lost four are the damage.
    MoveLayer(0, simple, 4, 0);
    EXPECT_EQ(screenPens(0, 8, 8, 1), "00006666\n");   // what stayed on moves back; the rest is back-filled
    EXPECT_TRUE(simple->Flags & LAYERREFRESH);
    std::vector<Rectangle> damage = damageOf(simple);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0].MinX, 0);
    EXPECT_EQ(damage[0].MaxX, 3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Layers, ALL_KINDS, KIND_NAMES);

TEST(LayerLocks, CountersShowBalance) {
    BitMap* screen = AllocBitMap(32, 8, 2, BMF_CLEAR, nullptr);
    Layer_Info* li = NewLayerInfo();
    Layer* l = CreateUpfrontLayer(li, screen, 0, 0, 7, 7, LAYERSIMPLE, nullptr);
    ASSERT_NE(l, nullptr);
    LockLayerInfo(li);
    LockLayerInfo(li);
    EXPECT_EQ(host_layerinfo_lock_count(li), 2);
    UnlockLayerInfo(li);
    UnlockLayerInfo(li);
    UnlockLayerInfo(li);   // unmatched: ignored
    EXPECT_EQ(host_layerinfo_lock_count(li), 0);
    // Takes the list lock and also the lock of each layer in it, so both counters go up by one.
    // The LockLayer that follows nests on top, giving 2 for the layer.
    LockLayers(li);
    EXPECT_EQ(host_layers_lock_count(li), 1);
    EXPECT_EQ(host_layer_lock_count(l), 1);
    LockLayer(0, l);
    EXPECT_EQ(host_layer_lock_count(l), 2);
    RastPort rp = *l->rp;   // drawing while locked by the same task
    RectFill(&rp, 0, 0, 3, 3);
    UnlockLayer(l);
    UnlockLayers(li);
    EXPECT_EQ(host_layers_lock_count(li), 0);
    EXPECT_EQ(host_layer_lock_count(l), 0);
    DeleteLayer(0, l);
    DisposeLayerInfo(li);
    FreeBitMap(screen);
}

TEST(Regions, SetOperations) {
    Region* r = NewRegion();
    Rectangle a{0, 0, 9, 9}, b{5, 5, 14, 14}, c{20, 20, 20, 20};
    EXPECT_TRUE(OrRectRegion(r, &a));
    EXPECT_TRUE(OrRectRegion(r, &b));
    // Sums width times height with inclusive edges, hence the + 1. It uses differences alone, so
    // the region's own offset does not matter, but overlapping rectangles would be counted twice.
    auto area = [](const Region* reg) {
        LONG sum = 0;
        for (RegionRectangle* rr = reg->RegionRectangle; rr; rr = rr->Next)
            sum += (rr->bounds.MaxX - rr->bounds.MinX + 1) * (rr->bounds.MaxY - rr->bounds.MinY + 1);
        return sum;
    };
    EXPECT_EQ(area(r), 100 + 100 - 25);
    EXPECT_EQ(r->bounds.MinX, 0);
    EXPECT_EQ(r->bounds.MaxX, 14);
    // The region holds a and b together, 175 pixels. Exclusive or with a removes the 100 of a and
    // leaves the 75 of b outside it.
    EXPECT_TRUE(XorRectRegion(r, &a));
    EXPECT_EQ(area(r), 75);
    AndRectRegion(r, &b);
    EXPECT_EQ(area(r), 75);
    EXPECT_TRUE(ClearRectRegion(r, &b));
    EXPECT_EQ(area(r), 0);
    EXPECT_EQ(r->RegionRectangle, nullptr);
    Region* other = NewRegion();
    OrRectRegion(other, &c);
    OrRectRegion(r, &a);
    EXPECT_TRUE(OrRegionRegion(other, r));
    EXPECT_EQ(area(r), 101);
    // The region holds a and the single pixel c. Intersecting with c alone leaves 1 pixel, and the
    // bounds must shrink to column 20.
    EXPECT_TRUE(AndRegionRegion(other, r));
    EXPECT_EQ(area(r), 1);
    EXPECT_EQ(r->bounds.MinX, 20);
    host_fail_allocations(1);
    EXPECT_FALSE(OrRectRegion(r, &a));   // no memory: the region stays as it was
    host_reset_allocation_failures();
    EXPECT_EQ(area(r), 1);
    ClearRegion(r);
    DisposeRegion(other);
    DisposeRegion(r);
    DisposeRegion(nullptr);
}

TEST(LayerThreads, NeighbouringLayersDrawnAtOnceKeepTheirPixels) {
    // Two layers four pixels wide share every byte of the plane; two tasks draw them at once.
    BitMap* screen = AllocBitMap(16, 64, 1, BMF_CLEAR, nullptr);
    Layer_Info li;
    InitLayers(&li);
    Layer* left = CreateUpfrontLayer(&li, screen, 0, 0, 3, 63, LAYERSIMPLE, nullptr);
    Layer* right = CreateUpfrontLayer(&li, screen, 4, 0, 7, 63, LAYERSIMPLE, nullptr);
    ASSERT_TRUE(left && right);
    // Each thread works on its own copy of the RastPort, because the pen is kept there. The last
    // round of 401 has i = 400 and pen 0, the last of 400 has i = 399 and pen 1.
    auto draw = [](Layer* l, int rounds) {
        RastPort rp = *l->rp;
        for (int i = 0; i < rounds; ++i) {
            SetAPen(&rp, (ULONG)(i & 1));
            RectFill(&rp, 0, 0, 3, 63);
        }
    };
    std::thread a(draw, left, 401), b(draw, right, 400);   // left ends on pen 0, right on pen 1
    a.join();
    b.join();
    // The leftmost pixel is the highest bit, so the left layer owns the high four bits and must
    // end at 0, and the right one owns the low four, all set. Writing back a stale byte would
    // upset the neighbour's half.
    for (int y = 0; y < 64; ++y) ASSERT_EQ(screen->Planes[0][y * screen->BytesPerRow], 0x00 | 0x0F) << y;
    DeleteLayer(0, right);
    DeleteLayer(0, left);
    FreeBitMap(screen);
}

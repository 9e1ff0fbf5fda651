// Bobs: drawing through their shape, saving and restoring the background, removal.
#include "graphics_test.h"

namespace {

class Gels : public ::testing::Test {
protected:
    void SetUp() override {
        bm = AllocBitMap(32, 4, 2, BMF_CLEAR, nullptr);
        InitRastPort(&rp);
        rp.BitMap = bm;
        rp.GelsInfo = &gi;
        // Links the two sentinels and hands them to gi. It has to come before any bob is added,
        // because the list functions reach the list through rp.GelsInfo.
        InitGels(&head, &tail, &gi);
        SetAPen(&rp, 1);
        RectFill(&rp, 0, 0, 31, 3);
        // Row 0 gets another pen than the rows below, so a background put back in the wrong row
        // would show.
        SetAPen(&rp, 2);
        RectFill(&rp, 0, 0, 31, 0);
        // Two planes of 16 x 2: a 4-pixel run of pen 3 over a 4-pixel run of pen 2.
        vs.Width = 1;
        // Width counts words, so the single word set above makes the bob 16 pixels wide.
        vs.Height = 2;
        vs.Depth = 2;
        vs.ImageData = reinterpret_cast<WORD*>(image);
        vs.PlanePick = 0x03;
        // OVERLAY draws only where the image has a bit set. SAVEBACK keeps the covered pixels in
        // SaveBuffer for the next drawing.
        vs.Flags = SAVEBACK | OVERLAY;
        bob.SaveBuffer = reinterpret_cast<WORD*>(save);
        bob.BobVSprite = &vs;
    }
    void TearDown() override { FreeBitMap(bm); }
    std::string pens() { return penRows(&rp, 0, 0, 16, 3); }
    BitMap* bm = nullptr;
    RastPort rp;
    GelsInfo gi{};
    VSprite head{}, tail{}, vs{};
    Bob bob{};
    // Planes are rows of big-endian words, as on the platform.
    alignas(2) UBYTE image[8] = {0xF0, 0x00, 0x00, 0x00, 0xF0, 0x00, 0x0F, 0x00};
    // Room for the background under the bob: 2 planes of 2 rows of one word are 8 bytes.
    alignas(2) UBYTE save[8] = {0};
};

}  // namespace

TEST_F(Gels, BobsMoveOverARestoredBackground) {
    const std::string background = "2222222222222222\n1111111111111111\n1111111111111111\n";
    ASSERT_EQ(pens(), background);
    vs.X = 1;
    vs.Y = 0;
    AddBob(&bob, &rp);
    SortGList(&rp);
    DrawGList(&rp, nullptr);
    // The flag says that the save buffer holds pixels which still have to be put back.
    EXPECT_TRUE(vs.Flags & BACKSAVED);
    EXPECT_EQ(pens(),
              "2333322222222222\n"
              "1111122221111111\n"
              "1111111111111111\n");
    vs.X = 6;
    vs.Y = 1;
    // The old place is restored before the bob is drawn at the new one, so row 0 is whole again
    // and the two runs appear at x = 6 and x = 10.
    DrawGList(&rp, nullptr);
    EXPECT_EQ(pens(),
              "2222222222222222\n"
              "1111113333111111\n"
              "1111111111222211\n");
    RemBob(&bob);   // gone at the next drawing, background back
    DrawGList(&rp, nullptr);
    EXPECT_EQ(pens(), background);
    EXPECT_TRUE(bob.Flags & BOBNIX);
    EXPECT_EQ(head.NextVSprite, &tail);
}

// Without OVERLAY the clear image bits are written too. Plane 0 holds the image row 0xF000 and
// plane 1 is all ones, which gives pen 3 for four pixels and pen 2 for the other twelve.
TEST_F(Gels, WithoutOverlayTheWholeRectangleIsDrawnAndPlaneOnOffFills) {
    vs.Flags = SAVEBACK;
    vs.Depth = 1;
    vs.PlanePick = 0x01;    // the image goes to plane 0, plane 1 comes from PlaneOnOff
    vs.PlaneOnOff = 0x02;
    vs.X = 0;
    vs.Y = 1;
    AddBob(&bob, &rp);
    DrawGList(&rp, nullptr);
    EXPECT_EQ(penRows(&rp, 0, 1, 16, 1), "3333222222222222\n");
    // The background returns within this call, with no further DrawGList.
    RemIBob(&bob, &rp, nullptr);   // at once
    EXPECT_EQ(penRows(&rp, 0, 1, 16, 1), "1111111111111111\n");
}

TEST(GelList, SortGListOrdersByRowThenColumn) {
    GelsInfo gi{};
    VSprite head{}, tail{}, a{}, b{}, c{};
    RastPort rp;
    InitRastPort(&rp);
    rp.GelsInfo = &gi;
    InitGels(&head, &tail, &gi);
    a.Y = 5; a.X = 9;
    b.Y = 5; b.X = 2;
    c.Y = 1; c.X = 40;
    a.Flags = b.Flags = c.Flags = VSPRITE;
    AddVSprite(&a, &rp);
    AddVSprite(&b, &rp);
    AddVSprite(&c, &rp);
    a.Y = 0;   // moved: order is restored by sorting
    SortGList(&rp);
    // The positions as (row, column) are a (0, 9), c (1, 40) and b (5, 2). The row decides first,
    // so b comes last despite having the smallest column.
    EXPECT_EQ(head.NextVSprite, &a);
    EXPECT_EQ(a.NextVSprite, &c);
    EXPECT_EQ(c.NextVSprite, &b);
    EXPECT_EQ(b.NextVSprite, &tail);
    EXPECT_EQ(tail.PrevVSprite, &b);
    RemVSprite(&c);
    EXPECT_EQ(a.NextVSprite, &b);
}

TEST(Sprites, AllocationAndPosition) {
    SimpleSprite s1{}, s2{};
    // -1 asks for whichever sprite is free; a definite number is refused while it is taken, as the
    // next calls show.
    WORD n1 = GetSprite(&s1, -1);
    EXPECT_GE(n1, 1);   // sprite 0 is the pointer's
    EXPECT_EQ(GetSprite(&s2, n1), -1);
    EXPECT_EQ(GetSprite(&s2, 0), -1);
    MoveSprite(nullptr, &s1, 100, 50);
    LONG x = 0, y = 0;
    EXPECT_TRUE(host_sprite_position(n1, &x, &y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    FreeSprite(n1);
    EXPECT_FALSE(host_sprite_position(n1, &x, &y));
    EXPECT_EQ(GetSprite(&s2, n1), n1);
    FreeSprite(n1);
}

TEST_F(Gels, DoubleBufferedBobsKeepOneSavePerFrameAndLeaveWhenBothAreClean) {
    BitMap* second = AllocBitMap(32, 4, 2, BMF_CLEAR, nullptr);
    ASSERT_NE(second, nullptr);
    BitMap* first = rp.BitMap;
    rp.BitMap = second;
    SetAPen(&rp, 1);
    RectFill(&rp, 0, 0, 31, 3);   // the other frame: all pen 1
    alignas(2) UBYTE other[8] = {0};
    // Each frame needs its own saved background: the bob's SaveBuffer serves one and this packet's
    // buffer the other.
    DBufPacket packet{};
    packet.BufBuffer = reinterpret_cast<WORD*>(other);
    bob.DBuffer = &packet;
    vs.X = 0;
    vs.Y = 1;
    AddBob(&bob, &rp);
    // Draws one frame: select its bitmap, move the bob, then let DrawGList restore and redraw.
    auto frame = [&](BitMap* bm, WORD x) {
        rp.BitMap = bm;
        vs.X = x;
        DrawGList(&rp, nullptr);
    };
    frame(first, 0);
    frame(second, 4);
    frame(first, 8);   // the first frame's old place comes back, the second keeps its bob
    EXPECT_EQ(packet.BufX, 8);
    EXPECT_EQ(penRows(&rp, 0, 1, 16, 1), "1111111133331111\n");
    rp.BitMap = second;
    EXPECT_EQ(penRows(&rp, 0, 1, 16, 1), "1111333311111111\n");
    // Removal takes one drawing per frame. The first cleans only the first frame, and the bob
    // leaves the list once the second is clean too.
    RemBob(&bob);
    frame(first, 8);
    EXPECT_FALSE(bob.Flags & BOBNIX);   // still drawn in the other frame
    frame(second, 8);
    EXPECT_TRUE(bob.Flags & BOBNIX);
    EXPECT_EQ(head.NextVSprite, &tail);
    EXPECT_EQ(penRows(&rp, 0, 1, 16, 1), "1111111111111111\n");
    // Selects the first frame for the full check, which also leaves the rast port off the second
    // bitmap before that is freed.
    rp.BitMap = first;
    EXPECT_EQ(pens(), "2222222222222222\n1111111111111111\n1111111111111111\n");
    FreeBitMap(second);
}

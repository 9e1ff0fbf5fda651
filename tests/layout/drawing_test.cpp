// Boxes, bitmaps on old and new graphics, palettes and the pixel aspect of a screen.
#include "layout_fixture.h"

namespace {

// Draws boxes into small off-screen bitmaps and checks single pixels, then runs the bitmap and
// palette calls with the graphics version as it is and again with 38. Canvas ties a cleared
// bitmap, a RastPort and a DrawInfo together, and the expected colours come from the pen table the
// DrawInfo points to. OldGraphics changes the shared GfxBase, so the block it stands in decides
// which version a call sees.
UWORD kPens[NUMDRIPENS] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 1, 2, 1};

struct Canvas {
    BitMap* bm;
    RastPort rp{};
    DrawInfo dri{};
    Canvas() {
        bm = AllocBitMap(32, 16, 3, BMF_CLEAR, nullptr);
        InitRastPort(&rp);
        rp.BitMap = bm;
        dri.dri_NumPens = NUMDRIPENS;
        dri.dri_Pens = kPens;
    }
    ~Canvas() { FreeBitMap(bm); }
    LONG at(LONG x, LONG y) { return ReadPixel(&rp, x, y); }
};

// Pretends graphics is older than 39 for the life of the record.
struct OldGraphics {
    UWORD saved;
    OldGraphics() : saved(GfxBase->lib_Version) { GfxBase->lib_Version = 38; }
    ~OldGraphics() { GfxBase->lib_Version = saved; }
};

}  // namespace

TEST_F(LayoutWindows, DrawBoxAndFieldBox) {
    Rectangle rect{2, 2, 12, 8};
    for (BOOL recessed : {FALSE, TRUE}) {
        Canvas c;
        L_DrawBox(&c.rp, &rect, &c.dri, recessed);
        const LONG light = recessed ? kPens[SHADOWPEN] : kPens[SHINEPEN];
        const LONG dark = recessed ? kPens[SHINEPEN] : kPens[SHADOWPEN];
        // The points lie at the two corners where the edges meet. One pen owns (2,8) and the top
        // row as far as x 11; the other owns (12,2) and the bottom row from x 3.
        EXPECT_EQ(c.at(2, 8), light);
        EXPECT_EQ(c.at(11, 2), light);
        EXPECT_EQ(c.at(12, 2), dark);
        EXPECT_EQ(c.at(3, 8), dark);
        EXPECT_EQ(c.at(5, 5), 0);
    }
    Canvas c;
    L_DrawFieldBox(&c.rp, &rect, &c.dri);
    EXPECT_EQ(c.at(11, 7), kPens[SHINEPEN]);   // inner ridge, right
    EXPECT_EQ(c.at(4, 7), kPens[SHINEPEN]);    // inner ridge, bottom
    EXPECT_EQ(c.at(3, 3), kPens[SHADOWPEN]);   // inner ridge, top left
    EXPECT_EQ(c.at(10, 3), kPens[SHADOWPEN]);
    EXPECT_EQ(c.at(12, 8), kPens[SHADOWPEN]);
    EXPECT_EQ(c.at(6, 5), 0);
}

TEST_F(LayoutWindows, BitMapsOnOldAndNewGraphics) {
    // The count at the end must match this one, so a block kept by either version's path fails the
    // test.
    const size_t blocks = host_allocated_blocks();
    BitMap* bm = L_NewBitMap(17, 10, 3, BMF_CLEAR, nullptr);
    ASSERT_NE(bm, nullptr);
    EXPECT_GE(GetBitMapAttr(bm, BMA_WIDTH), 17u);
    EXPECT_EQ(GetBitMapAttr(bm, BMA_DEPTH), 3u);
    L_DisposeBitMap(bm);
    {
        OldGraphics old;
        // Nine planes are asked for and eight made, as many as a BitMap has plane pointers. A row
        // of 17 pixels needs 3 bytes, rounded to 16-bit words that is 4, so ten rows fill the 40
        // bytes checked in each plane.
        bm = L_NewBitMap(17, 10, 9, BMF_CLEAR, nullptr);
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(bm->Depth, 8);
        EXPECT_EQ(bm->BytesPerRow, 4);
        EXPECT_EQ(bm->Rows, 10);
        for (int p = 0; p < 8; ++p) {
            ASSERT_NE(bm->Planes[p], nullptr);
            for (int i = 0; i < 40; ++i) EXPECT_EQ(bm->Planes[p][i], 0) << p;
        }
        L_DisposeBitMap(bm);
        // A depth of 0 is raised to 1.
        bm = L_NewBitMap(8, 8, 0, 0, nullptr);
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(bm->Depth, 1);
        L_DisposeBitMap(bm);
    }
    L_DisposeBitMap(nullptr);
    EXPECT_EQ(host_allocated_blocks(), blocks);
}

TEST_F(LayoutWindows, PalettesOnOldAndNewGraphics) {
    ViewPort vp{};
    vp.ColorMap = GetColorMap(8);
    ASSERT_NE(vp.ColorMap, nullptr);
    // The first long holds the count, 2, in its high word and the first colour register, 0, in its
    // low word. Red, green and blue follow for each colour, and a count of 0 ends the table.
    ULONG table[] = {2u << 16 | 0, 0x12345678, 0x9ABCDEF0, 0, 0xF0000000, 0x10000000, 0x80000000, 0};
    L_LoadPalette32(&vp, table);
    ULONG back[6] = {};
    L_GetPalette32(&vp, back, 2, 0);
    EXPECT_EQ(back[0] >> 24, 0x12u);
    EXPECT_EQ(back[1] >> 24, 0x9Au);
    EXPECT_EQ(back[4] >> 24, 0x10u);
    {
        OldGraphics old;
        L_LoadPalette32(&vp, table);
        L_GetPalette32(&vp, back, 2, 0);
        // The old path keeps four bits per gun and fills the rest with ones: 0x12345678 becomes
        // 0x1FFFFFFF, and 0 becomes 0x0FFFFFFF.
        const ULONG want[6] = {0x1FFFFFFF, 0x9FFFFFFF, 0x0FFFFFFF, 0xFFFFFFFF, 0x1FFFFFFF, 0x8FFFFFFF};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], want[i]) << i;
    }
    FreeColorMap(vp.ColorMap);
}

TEST_F(LayoutWindows, ScreenPixelAspectOfNoScreen) { EXPECT_EQ(L_ScreenInfo(nullptr), 0u); }

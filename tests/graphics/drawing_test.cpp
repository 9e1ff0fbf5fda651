// Lines, fills, patterns, draw modes and the write mask, pixel for pixel on every bitmap kind.
#include "graphics_test.h"

using Drawing = Canvas;

// The first Draw covers 7 columns for 3 rows, so the row is 3x/7 rounded: x = 2 gives 0.86 and
// lands in row 1, x = 6 gives 2.57 and lands in row 3. Both end points are drawn, and the second
// Draw starts where the first left the cursor.
TEST_P(Drawing, LinesAreBresenhamAndMoveTheCursor) {
    SetAPen(&rp, 3);
    Move(&rp, 0, 0);
    Draw(&rp, 7, 3);
    Draw(&rp, 7, 0);
    EXPECT_EQ(rp.cp_x, 7);
    EXPECT_EQ(rp.cp_y, 0);
    EXPECT_EQ(pens(0, 0, 8, 4),
              "33000003\n"
              "00330003\n"
              "00003303\n"
              "00000033\n");
}

// The pattern is read from its highest bit: 0xF0F0 gives four pixels set, four clear, four set
// over x = 0 to 11. JAM1 skips the clear bits and leaves pen 0 there, while JAM2 writes them in
// the background pen 2.
TEST_P(Drawing, LinePatternJam1AndJam2) {
    SetAPen(&rp, 1);
    SetBPen(&rp, 2);
    SetDrPt(&rp, 0xF0F0);
    SetDrMd(&rp, JAM1);
    Move(&rp, 0, 0);
    Draw(&rp, 11, 0);
    SetDrMd(&rp, JAM2);
    Move(&rp, 0, 1);
    // This line starts at the pattern's first bit again. The first one used 12 of the 16 bits, so
    // a pattern that ran on would open this row with 2222.
    Draw(&rp, 11, 1);
    EXPECT_EQ(pens(0, 0, 12, 2),
              "111100001111\n"
              "111122221111\n");
}

// The corner (3, 0) belongs to both lines. Inverting it twice would turn it back to 0, so the
// expected 1 shows that a continued line leaves out its starting pixel.
TEST_P(Drawing, ComplementPolylineInvertsJointsOnce) {
    SetRast(&rp, 0);
    SetDrMd(&rp, COMPLEMENT);
    // Only plane 0 may change, so the complement turns pen 0 into pen 1 and not into a pen with
    // all bits set.
    SetWriteMask(&rp, 0x01);
    Move(&rp, 0, 0);
    Draw(&rp, 3, 0);
    Draw(&rp, 3, 2);
    EXPECT_EQ(pens(0, 0, 4, 3),
              "1111\n"
              "0001\n"
              "0001\n");
}

TEST_P(Drawing, RectFillWithAreaPatternAndModes) {
    static UWORD pattern[2] = {0xAAAA, 0x5555};
    SetAPen(&rp, 5);
    SetBPen(&rp, 6);
    // The height is given as a power of two: 1 means 2 rows, so the two words alternate down the
    // fill.
    SetAfPt(&rp, pattern, 1);
    SetDrMd(&rp, JAM2);
    RectFill(&rp, 0, 0, 5, 1);
    SetDrMd(&rp, JAM1);
    RectFill(&rp, 0, 2, 5, 3);
    // INVERSVID swaps the roles of set and clear bits: row 4 uses 0xAAAA again, but its first
    // pixel is now pen 6 where row 0 had pen 5.
    SetDrMd(&rp, JAM2 | INVERSVID);
    RectFill(&rp, 0, 4, 5, 4);
    EXPECT_EQ(pens(0, 0, 6, 5),
              "565656\n"
              "656565\n"
              "505050\n"
              "050505\n"
              "656565\n");
}

TEST_P(Drawing, WriteMaskKeepsOtherPlanes) {
    SetAPen(&rp, 7);
    RectFill(&rp, 0, 0, 3, 0);
    // Mask 0x02 opens plane 1 alone. Writing pen 0 over pen 7 (binary 111) then clears just that
    // bit and leaves 101, pen 5. The colour-mapped kinds have to give the same answer although
    // they store no planes.
    SetWriteMask(&rp, 0x02);
    SetAPen(&rp, 0);
    RectFill(&rp, 1, 0, 2, 0);
    EXPECT_EQ(pens(0, 0, 4, 1), "7557\n");
}

// The canvas is 64 x 32, so (63, 31) is the last pixel inside. Outside it WritePixel and ReadPixel
// both answer -1, which penRows turns into '-'.
TEST_P(Drawing, PixelsAndClippingToTheBitmap) {
    SetAPen(&rp, 9);
    EXPECT_EQ(WritePixel(&rp, 63, 31), 0);
    EXPECT_EQ(WritePixel(&rp, 64, 0), -1);
    EXPECT_EQ(WritePixel(&rp, -1, 0), -1);
    EXPECT_EQ(ReadPixel(&rp, 63, 31), 9);
    EXPECT_EQ(ReadPixel(&rp, 0, 32), -1);
    RectFill(&rp, 60, 30, 100, 100);   // clipped, not written past the bitmap
    EXPECT_EQ(pens(60, 30, 5, 2), "9999-\n9999-\n");
}

TEST_P(Drawing, EraseRectWithoutLayerClearsToPenZero) {
    SetRast(&rp, 4);
    // Pen 3 is set as a decoy: an erase that used the background pen would give 4334.
    SetBPen(&rp, 3);
    EraseRect(&rp, 1, 0, 2, 0);
    EXPECT_EQ(pens(0, 0, 4, 1), "4004\n");
}

TEST_P(Drawing, FloodFillsTheFourConnectedArea) {
    // A box whose corner has a gap only diagonally: 4-connected filling does not leak through it.
    SetAPen(&rp, 1);
    Move(&rp, 0, 0);
    Draw(&rp, 4, 0);
    Draw(&rp, 4, 3);
    Draw(&rp, 1, 3);
    // The left side stops at row 2 and the bottom starts at column 1, so (0, 3) stays open and
    // touches the inside only diagonally, at (1, 2).
    Move(&rp, 0, 2);
    Draw(&rp, 0, 0);
    SetAPen(&rp, 2);
    // Mode 1 spreads over connected pixels that share the start pixel's pen, here 0, and does not
    // look for an outline pen.
    EXPECT_TRUE(Flood(&rp, 1, 2, 1));
    EXPECT_EQ(pens(0, 0, 6, 5),
              "111110\n"
              "122210\n"
              "122210\n"
              "011110\n"
              "000000\n");
    // The start point is one column past the bitmap, so there is nothing to fill and the call
    // reports failure.
    EXPECT_FALSE(Flood(&rp, 1, 64, 0));
}

TEST_P(Drawing, ScrollRasterMovesAndClearsWithTheBackgroundPen) {
    for (LONG x = 0; x < 4; ++x) {
        SetAPen(&rp, (ULONG)x + 1);
        WritePixel(&rp, x, 0);
    }
    // Unlike EraseRect above, the column that scrolling uncovers takes the background pen, so 1234
    // becomes 2347.
    SetBPen(&rp, 7);
    ScrollRaster(&rp, 1, 0, 0, 0, 3, 0);   // content moves left by one
    EXPECT_EQ(pens(0, 0, 4, 1), "2347\n");
    // A negative distance moves the content right: 2347 keeps 23 in the last two columns, loses 47
    // over the edge and gets 77 on the left.
    ScrollRaster(&rp, -2, 0, 0, 0, 3, 0);
    EXPECT_EQ(pens(0, 0, 4, 1), "7723\n");
}

// Google Test applies this to the whole suite, including the Drawing tests defined further down.
INSTANTIATE_TEST_SUITE_P(Kinds, Drawing, ALL_KINDS, KIND_NAMES);

TEST(Bitmaps, AttributesOfBothKinds) {
    BitMap* planar = AllocBitMap(20, 10, 3, BMF_CLEAR, nullptr);
    ASSERT_NE(planar, nullptr);
    EXPECT_EQ(GetBitMapAttr(planar, BMA_WIDTH), 32u);   // rows are whole words
    EXPECT_EQ(GetBitMapAttr(planar, BMA_HEIGHT), 10u);
    EXPECT_EQ(GetBitMapAttr(planar, BMA_DEPTH), 3u);
    EXPECT_TRUE(GetBitMapAttr(planar, BMA_FLAGS) & BMF_STANDARD);
    EXPECT_EQ(planar->BytesPerRow, 4);
    EXPECT_EQ(GetCyberMapAttr(planar, CYBRMATTR_ISCYBERGFX), 0u);
    BitMap* deep = AllocBitMap(20, 10, 8, BMF_MINPLANES, planar);
    BitMap* chunky = AllocBitMap(20, 10, 24, 0, nullptr);
    // The friend decides the pixel format: although depth 8 is asked for, the result is RGB24 like
    // the bitmap it was allocated for.
    BitMap* friendOfChunky = AllocBitMap(5, 5, 8, 0, chunky);
    ASSERT_NE(deep, nullptr);
    ASSERT_NE(chunky, nullptr);
    ASSERT_NE(friendOfChunky, nullptr);
    EXPECT_EQ(GetBitMapAttr(deep, BMA_DEPTH), 8u);
    EXPECT_EQ(GetBitMapAttr(chunky, BMA_WIDTH), 20u);
    EXPECT_EQ(GetBitMapAttr(chunky, BMA_DEPTH), 24u);
    EXPECT_FALSE(GetBitMapAttr(chunky, BMA_FLAGS) & BMF_STANDARD);
    EXPECT_EQ(GetCyberMapAttr(chunky, CYBRMATTR_ISCYBERGFX), 1u);
    EXPECT_EQ(GetCyberMapAttr(chunky, CYBRMATTR_PIXFMT), (ULONG)PIXFMT_RGB24);
    EXPECT_EQ(GetCyberMapAttr(friendOfChunky, CYBRMATTR_PIXFMT), (ULONG)PIXFMT_RGB24);
    // A zero width, a zero depth and an unknown pixel format are each refused with null.
    EXPECT_EQ(AllocBitMap(0, 10, 3, 0, nullptr), nullptr);
    EXPECT_EQ(AllocBitMap(10, 10, 0, 0, nullptr), nullptr);
    EXPECT_EQ(AllocBitMap(10, 10, 32, BMF_SPECIALFMT | SHIFT_PIXFMT(99), nullptr), nullptr);
    BitMap copy = *chunky;   // as a screen embeds its bitmap: the copy reaches the same pixels
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = &copy;
    SetAPen(&rp, 2);
    WritePixel(&rp, 3, 3);
    // Pen 2 comes out white although this test attaches no colour map to the bitmap. Reading
    // through the original proves that the write through the copy reached it.
    EXPECT_EQ(host_bitmap_rgb(chunky, 3, 3, nullptr), 0xFFFFFFu);
    FreeBitMap(&copy);   // not the allocated record: ignored
    FreeBitMap(friendOfChunky);
    FreeBitMap(chunky);
    FreeBitMap(deep);
    FreeBitMap(planar);
    FreeBitMap(nullptr);
}

TEST(Bitmaps, InitBitMapRasterAndBltClear) {
    BitMap bm;
    bm.Planes[0] = (PLANEPTR)0x1;   // InitBitMap leaves the plane pointers alone
    InitBitMap(&bm, 2, 17, 5);
    EXPECT_EQ(bm.BytesPerRow, 4);
    EXPECT_EQ(bm.Rows, 5);
    EXPECT_EQ(bm.Depth, 2);
    EXPECT_EQ(bm.Planes[0], (PLANEPTR)0x1);
    PLANEPTR plane = AllocRaster(17, 5);
    ASSERT_NE(plane, nullptr);
    memset(plane, 0xFF, RASSIZE(17, 5));
    // Flag 2 selects the rows-and-bytes form of the size: 5 rows in the upper word, 4 bytes per
    // row in the lower. That makes 20 bytes, the same as RASSIZE(17, 5), since 17 pixels take two
    // words.
    BltClear(plane, (5u << 16) | 4u, 2);
    for (ULONG i = 0; i < RASSIZE(17, 5); ++i) ASSERT_EQ(plane[i], 0) << i;
    FreeRaster(plane, 17, 5);
}

TEST(Bitmaps, AllocationFailureGivesNull) {
    host_fail_allocations(1);
    EXPECT_EQ(AllocBitMap(16, 16, 2, 0, nullptr), nullptr);
    host_fail_allocations(1, 1);   // the record succeeds, the planes do not
    EXPECT_EQ(AllocBitMap(16, 16, 2, 0, nullptr), nullptr);
    // Ends the forced failures so that none can reach an allocation of a later test.
    host_reset_allocation_failures();
}

TEST(RastPorts, AttributesByTags) {
    RastPort rp;
    InitRastPort(&rp);
    TextAttr ta{(STRPTR) "topaz.font", 9, 0, 0};
    TextFont* nine = OpenFont(&ta);
    TagItem set[] = {{RPTAG_APen, 5}, {RPTAG_BPen, 6}, {RPTAG_DrMd, JAM1}, {RPTAG_Font, (IPTR)nine},
                     {RPTAG_WriteMask, 3}, {TAG_DONE, 0}};
    SetRPAttrsA(&rp, set);
    // JAM1 is 0, so mode starts at 9. Otherwise a call that wrote nothing would look like a
    // correct answer.
    IPTR apen = 0, bpen = 0, mode = 9, font = 0, mask = 0;
    // For reading, each tag's data is the address of a full IPTR that receives the value.
    TagItem get[] = {{RPTAG_APen, (IPTR)&apen}, {RPTAG_BPen, (IPTR)&bpen}, {RPTAG_DrMd, (IPTR)&mode},
                     {RPTAG_Font, (IPTR)&font}, {RPTAG_WriteMask, (IPTR)&mask}, {TAG_DONE, 0}};
    GetRPAttrsA(&rp, get);
    EXPECT_EQ(apen, 5u);
    EXPECT_EQ(bpen, 6u);
    EXPECT_EQ(mode, (IPTR)JAM1);
    EXPECT_EQ(font, (IPTR)nine);
    EXPECT_EQ(mask, 3u);
    // Setting the font by tag must also refresh the text metrics kept in the rast port.
    EXPECT_EQ(rp.TxHeight, 9);
    CloseFont(nine);
}

TEST_P(Drawing, AreaFillsPolygonsAndEllipses) {
    // InitArea wants five bytes for each entry of the table, hence 5 * 8 for eight entries.
    UBYTE buffer[5 * 8];
    AreaInfo ai;
    InitArea(&ai, buffer, 8);
    rp.AreaInfo = &ai;
    SetAPen(&rp, 2);
    EXPECT_EQ(AreaMove(&rp, 0, 0), 0);
    EXPECT_EQ(AreaDraw(&rp, 6, 0), 0);
    EXPECT_EQ(AreaDraw(&rp, 0, 6), 0);
    EXPECT_EQ(AreaEllipse(&rp, 12, 3, 2, 2), 0);
    EXPECT_EQ(AreaEnd(&rp), 0);
    EXPECT_EQ(ai.Count, 0);
    // The triangle includes its edges: row y runs from 0 to 6 - y. The ellipse round (12, 3) with
    // radii 2 spans columns 10 to 14 and rows 1 to 5.
    EXPECT_EQ(pens(0, 0, 16, 7),
              "2222222000000000\n"
              "2222220000002000\n"
              "2222200000222220\n"
              "2222000000222220\n"
              "2220000000222220\n"
              "2200000000002000\n"
              "2000000000000000\n");
    // AreaEnd emptied the table, so all eight entries are free again and this loop uses them up.
    for (int i = 0; i < 8; ++i) AreaDraw(&rp, i, i);
    EXPECT_EQ(AreaDraw(&rp, 9, 9), -1);   // the table is full
    EXPECT_EQ(AreaEllipse(&rp, 1, 1, 1, 1), -1);
    rp.AreaInfo = nullptr;
    EXPECT_EQ(AreaMove(&rp, 0, 0), -1);
}

// A caller that fills a frame reaches the same drawing through the library's slots.
TEST_P(Drawing, TheJumpTableDrawsWithThePlatformsRegisters) {
    Library* gfx = OpenLibrary("graphics.library", 0);
    ASSERT_NE(gfx, nullptr);
    Regs68k regs{};
    // The rast port goes in a1 and stays there for every call below. Pens and coordinates go in
    // the data registers from d0 up, so RectFill finds its two corners in d0 to d3.
    regs.a[1] = reinterpret_cast<IPTR>(&rp);
    regs.d[0] = 2;
    CallLVO(gfx, LVO_SetAPen, regs);
    regs.d[0] = 1;
    regs.d[1] = 0;
    regs.d[2] = 3;
    regs.d[3] = 1;
    CallLVO(gfx, LVO_RectFill, regs);
    regs.d[0] = 0;
    regs.d[1] = 1;
    EXPECT_EQ(CallLVO(gfx, LVO_WritePixel, regs), 0u);
    regs.d[0] = IPTR(-1);  // only the low 32 bits count: x = -1 is outside
    EXPECT_EQ(static_cast<SIPTR>(CallLVO(gfx, LVO_ReadPixel, regs)), -1);
    regs.d[0] = 3;
    regs.d[1] = 1;
    EXPECT_EQ(CallLVO(gfx, LVO_ReadPixel, regs), 2u);
    EXPECT_EQ(pens(0, 0, 5, 2),
              "02220\n"
              "22220\n");
    CloseLibrary(gfx);
}

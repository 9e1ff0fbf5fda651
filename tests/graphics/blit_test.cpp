// Blits: minterms, plane masks, masks, templates, overlapping copies and scaling.
#include <vector>

#include "graphics_test.h"

using Blits = Canvas;

namespace {

// A 4 x 2 source of pens 0..7 on the same kind of bitmap as the canvas.
BitMap* makeSource(Kind kind) {
    BitMap* src = allocOfKind(kind, 16, 2);
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = src;
    SetRast(&rp, 0);
    for (LONG i = 0; i < 8; ++i) {
        SetAPen(&rp, (ULONG)i);
        WritePixel(&rp, i % 4, i / 4);
    }
    return src;
}

}  // namespace

TEST_P(Blits, MintermsCopyInvertAndCombine) {
    BitMap* src = makeSource(GetParam());
    ASSERT_NE(src, nullptr);
    SetRast(&rp, 5);
    BltBitMap(src, 0, 0, bm, 0, 0, 4, 2, 0xC0, 0xFF, nullptr);   // copy
    BltBitMap(src, 0, 0, bm, 4, 0, 4, 2, 0x30, 0x07, nullptr);   // inverted source, three planes
    BltBitMap(src, 0, 0, bm, 8, 0, 4, 2, 0x80, 0xFF, nullptr);   // source AND destination
    BltBitMap(src, 0, 0, bm, 12, 0, 4, 2, 0xC0, 0x01, nullptr);  // copy of plane 0 only
    EXPECT_EQ(pens(0, 0, 16, 2),
              "0123765401014545\n"
              "4567321045454545\n");
    FreeBitMap(src);
}

TEST_P(Blits, BltBitMapRastPortWithOffsetsAndClipping) {
    BitMap* src = makeSource(GetParam());
    SetRast(&rp, 9);
    BltBitMapRastPort(src, 1, 1, &rp, 62, 30, 3, 1, 0xC0);   // one column falls off the bitmap
    EXPECT_EQ(pens(61, 30, 3, 1), "956\n");
    BltBitMapRastPort(src, 2, 0, &rp, 0, 0, 4, 2, 0xC0);     // source columns past 15 are not read
    EXPECT_EQ(pens(0, 0, 4, 2), "2300\n6700\n");
    FreeBitMap(src);
}

TEST_P(Blits, BlitsFarLargerThanBothBitmapsCostOnlyWhatTheyWrite) {
    // A blit of 2^24 x 2^24 pixels: only the source's 16 x 2 can land anywhere, and nothing may
    // be made for the rest.
    BitMap* src = makeSource(GetParam());
    static const UBYTE mask[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    RastPort from;
    InitRastPort(&from);
    from.BitMap = src;
    constexpr LONG kHuge = 1 << 24;
    const char* expected = "0123000000000000\n4567000000000000\n";
    for (int path = 0; path < 4; ++path) {
        SetRast(&rp, 9);
        switch (path) {
        case 0: BltBitMap(src, 0, 0, bm, 0, 0, kHuge, kHuge, 0xC0, 0xFF, nullptr); break;
        case 1: BltBitMapRastPort(src, 0, 0, &rp, 0, 0, kHuge, kHuge, 0xC0); break;
        case 2: BltMaskBitMapRastPort(src, 0, 0, &rp, 0, 0, kHuge, kHuge, 0xE0, mask); break;
        default: ClipBlit(&from, 0, 0, &rp, 0, 0, kHuge, kHuge, 0xC0); break;
        }
        EXPECT_EQ(pens(0, 0, 16, 3), std::string(expected) + "9999999999999999\n") << "path " << path;
        EXPECT_EQ(pens(16, 0, 2, 1), "99\n") << "path " << path;
    }
    // Far away in both: the source's pixels come from its corner wherever the blit starts.
    SetRast(&rp, 9);
    BltBitMapRastPort(src, -kHuge + 1, 0, &rp, -kHuge + 3, 0, kHuge + 2, 2, 0xC0);
    EXPECT_EQ(pens(0, 0, 6, 2), "990129\n994569\n");
    FreeBitMap(src);
}

TEST_P(Blits, MaskedBlitCopiesOnlyThroughTheMask) {
    BitMap* src = makeSource(GetParam());
    // The mask has the source's row width (two bytes for 16 pixels): bits 0 and 2 of row 0,
    // bit 3 of row 1.
    static const UBYTE mask[4] = {0xA0, 0x00, 0x10, 0x00};
    for (ULONG minterm : {0xE0u, 0xE2u}) {
        SetRast(&rp, 8);
        BltMaskBitMapRastPort(src, 0, 0, &rp, 0, 0, 4, 2, minterm, mask);
        EXPECT_EQ(pens(0, 0, 4, 2), "0828\n8887\n") << std::hex << minterm;
    }
    SetRast(&rp, 8);
    BltMaskBitMapRastPort(src, 1, 0, &rp, 0, 0, 3, 1, 0xE2, mask);   // the mask is read at the source's offsets
    EXPECT_EQ(pens(0, 0, 3, 1), "828\n");
    FreeBitMap(src);
}

TEST_P(Blits, TemplateInEveryDrawMode) {
    static const UBYTE glyph[2] = {0xC0 | 0x10, 0x00};   // 1101 in the first nibble... with srcX 1: 1010
    SetAPen(&rp, 3);
    SetBPen(&rp, 4);
    struct { UBYTE mode; const char* row; } cases[] = {
        {JAM1, "3030"}, {JAM2, "3434"}, {(UBYTE)(JAM1 | INVERSVID), "0303"}, {COMPLEMENT, "f0f0"},
    };
    LONG y = 0;
    for (const auto& c : cases) {
        SetDrMd(&rp, c.mode);
        BltTemplate(glyph, 1, 2, &rp, 0, y, 4, 1);
        EXPECT_EQ(pens(0, y, 4, 1), std::string(c.row) + "\n") << (int)c.mode;
        ++y;
    }
}

TEST_P(Blits, ClipBlitHandlesOverlap) {
    SetRast(&rp, 0);
    for (LONG x = 0; x < 6; ++x) {
        SetAPen(&rp, (ULONG)x + 1);
        WritePixel(&rp, x, 0);
    }
    ClipBlit(&rp, 0, 0, &rp, 2, 0, 6, 1, 0xC0);   // to the right over itself
    EXPECT_EQ(pens(0, 0, 8, 1), "12123456\n");
    ClipBlit(&rp, 2, 0, &rp, 0, 0, 6, 1, 0xC0);   // back to the left
    EXPECT_EQ(pens(0, 0, 8, 1), "12345656\n");
}

TEST_P(Blits, BitMapScaleByIndependentFactors) {
    BitMap* src = makeSource(GetParam());
    BitMap* dst = allocOfKind(GetParam(), 16, 8);
    RastPort drp;
    InitRastPort(&drp);
    drp.BitMap = dst;
    SetRast(&drp, 0);
    BitScaleArgs a{};
    a.bsa_SrcBitMap = src;
    a.bsa_DestBitMap = dst;
    a.bsa_SrcWidth = 4;
    a.bsa_SrcHeight = 2;
    a.bsa_XSrcFactor = 2;
    a.bsa_XDestFactor = 3;   // 4 -> 6 columns
    a.bsa_YSrcFactor = 1;
    a.bsa_YDestFactor = 2;   // 2 -> 4 rows
    BitMapScale(&a);
    EXPECT_EQ(a.bsa_DestWidth, 6);
    EXPECT_EQ(a.bsa_DestHeight, 4);
    EXPECT_EQ(penRows(&drp, 0, 0, 7, 4),
              "0012230\n"
              "0012230\n"
              "4456670\n"
              "4456670\n");
    EXPECT_EQ(ScalerDiv(4, 3, 2), 6);
    EXPECT_EQ(ScalerDiv(1, 1, 3), 1);   // never scaled to nothing
    FreeBitMap(dst);
    FreeBitMap(src);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Blits, ALL_KINDS, KIND_NAMES);

TEST(PlanarBlits, NullSourcePlanesReadAsZeros) {
    BitMap* dst = AllocBitMap(16, 1, 3, BMF_CLEAR, nullptr);
    UBYTE plane[2] = {0xF0, 0x00};
    BitMap src;
    InitBitMap(&src, 3, 16, 1);
    src.Planes[0] = nullptr;
    src.Planes[1] = plane;
    src.Planes[2] = nullptr;
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = dst;
    SetRast(&rp, 7);
    BltBitMapRastPort(&src, 0, 0, &rp, 0, 0, 8, 1, 0xC0);
    EXPECT_EQ(penRows(&rp, 0, 0, 9, 1), "222200007\n");
    FreeBitMap(dst);
}

TEST(PlanarBlits, PlanarAndTrueColourShowTheSameColours) {
    // The same drawing on both kinds, compared by colour through the default palette.
    BitMap* planar = allocOfKind(Kind::Planar, 32, 16);
    BitMap* deep = allocOfKind(Kind::TrueColor32, 32, 16);
    ColorMap* cm = GetColorMap(16);   // as a screen of depth 4 has
    host_bitmap_set_colormap(deep, cm);
    for (BitMap* bm : {planar, deep}) {
        RastPort rp;
        InitRastPort(&rp);
        rp.BitMap = bm;
        SetRast(&rp, 0);
        SetAPen(&rp, 3);
        RectFill(&rp, 2, 2, 20, 10);
        SetAPen(&rp, 1);
        Move(&rp, 4, 9);
        Text(&rp, "Hi", 2);
        SetDrMd(&rp, COMPLEMENT);
        RectFill(&rp, 10, 0, 14, 15);
    }
    for (LONG y = 0; y < 16; ++y)
        for (LONG x = 0; x < 32; ++x)
            ASSERT_EQ(host_bitmap_rgb(planar, x, y, cm), host_bitmap_rgb(deep, x, y, nullptr)) << x << "," << y;
    FreeBitMap(deep);
    FreeColorMap(cm);
    FreeBitMap(planar);
}

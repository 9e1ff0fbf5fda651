// The true-colour calls: pixel arrays in and out of rast ports, on every pixel format.
#include "common/platform.h"
#include "exec/execbase.h"
#include "graphics/graphics_test.h"

namespace {

const bool g_platform = test_platform_stop_after_run(true);

struct Format {
    ULONG pixfmt;
    ULONG bytes;
    // Guns lose their low bits in the narrow formats. With 5 bits, 0x12, 0x34 and 0x56 become
    // 0x10, 0x30 and 0x50. The 16-bit formats give green 6 bits, so 0x34 survives there.
    ULONG stored;   // what 0x123456 reads back as
};

const Format kFormats[] = {
    {PIXFMT_RGB15, 2, 0x103050}, {PIXFMT_BGR15, 2, 0x103050}, {PIXFMT_RGB15PC, 2, 0x103050},
    {PIXFMT_BGR15PC, 2, 0x103050}, {PIXFMT_RGB16, 2, 0x103450}, {PIXFMT_BGR16, 2, 0x103450},
    {PIXFMT_RGB16PC, 2, 0x103450}, {PIXFMT_BGR16PC, 2, 0x103450}, {PIXFMT_RGB24, 3, 0x123456},
    {PIXFMT_BGR24, 3, 0x123456}, {PIXFMT_ARGB32, 4, 0x123456}, {PIXFMT_BGRA32, 4, 0x123456},
    {PIXFMT_RGBA32, 4, 0x123456},
};

}  // namespace

TEST(Cyber, EveryFormatStoresColoursWithItsPrecision) {
    for (const Format& f : kFormats) {
        // The pixel format travels in the upper bits of the flags, and BMF_SPECIALFMT says that it
        // is there. The depth is passed as 0.
        BitMap* bm = AllocBitMap(8, 4, 0, BMF_SPECIALFMT | SHIFT_PIXFMT(f.pixfmt), nullptr);
        ASSERT_NE(bm, nullptr) << f.pixfmt;
        EXPECT_EQ(GetCyberMapAttr(bm, CYBRMATTR_PIXFMT), f.pixfmt);
        EXPECT_EQ(GetCyberMapAttr(bm, CYBRMATTR_BPPIX), f.bytes);
        EXPECT_EQ(GetCyberMapAttr(bm, CYBRMATTR_WIDTH), 8u);
        // A lower bound, since rows may be padded beyond 8 pixels.
        EXPECT_GE(GetCyberMapAttr(bm, CYBRMATTR_XMOD), 8u * f.bytes);
        RastPort rp;
        InitRastPort(&rp);
        rp.BitMap = bm;
        // Fills x 1 to 3 and y 1 to 2, which makes 6 pixels. The top byte, 0xFF, is alpha and does
        // not appear in what is read back.
        EXPECT_EQ(FillPixelArray(&rp, 1, 1, 3, 2, 0xFF123456), 6u);
        UBYTE rgb[3 * 5] = {0};
        // Reads five pixels of row 1 starting at x = 0, so the fill begins with the second triple,
        // bytes 3 to 5, and the first triple lies outside it.
        EXPECT_EQ(ReadPixelArray(rgb, 0, 0, 15, &rp, 0, 1, 5, 1, RECTFMT_RGB), 5u);
        ULONG second = (ULONG)rgb[3] << 16 | (ULONG)rgb[4] << 8 | rgb[5];
        EXPECT_EQ(second, f.stored) << f.pixfmt;   // 15 and 16-bit guns expand with zero low bits
        EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0);
        // The lower right corner of the filled area, which shows that its second row was written
        // too.
        EXPECT_EQ(ReadRGBPixel(&rp, 3, 2), f.stored);
        FreeBitMap(bm);
    }
}

TEST(Cyber, WriteAndReadRectanglesThroughLayers) {
    BitMap* screen = AllocBitMap(32, 8, 32, BMF_CLEAR, nullptr);
    Layer_Info li;
    InitLayers(&li);
    Layer* back = CreateUpfrontLayer(&li, screen, 0, 0, 15, 7, LAYERSIMPLE, nullptr);
    // Opened in front of the other layer from x = 2 onwards, so just columns 0 and 1 of the back
    // layer stay visible.
    Layer* front = CreateUpfrontLayer(&li, screen, 2, 0, 31, 7, LAYERSIMPLE, nullptr);
    ASSERT_TRUE(back && front);
    // Three pixels of ARGB, offset by one pixel in a 4-pixel-wide source.
    const UBYTE src[16] = {0, 0, 0, 0, 0, 0xAA, 0, 0, 0, 0, 0xBB, 0, 0, 0, 0, 0xCC};
    // Skipping one source pixel starts at byte 4. The three pixels are then pure red 0xAA, green
    // 0xBB and blue 0xCC; the return value counts those that were drawn.
    EXPECT_EQ(WritePixelArray(src, 1, 0, 16, back->rp, 0, 0, 3, 1, RECTFMT_ARGB), 2u);   // the third is covered
    UBYTE grey[3] = {9, 9, 9};
    UBYTE out[12] = {0};
    RastPort srp;
    InitRastPort(&srp);
    // A rast port without a layer reads the bitmap directly, so it shows what is on the screen and
    // not what one layer holds.
    srp.BitMap = screen;
    ReadPixelArray(out, 0, 0, 12, &srp, 0, 0, 3, 1, RECTFMT_RGBA);
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(out[5], 0xBB);
    // Byte 10 is the blue gun of the third pixel. It would be 0xCC if the write had gone through
    // the front layer.
    EXPECT_EQ(out[10], 0xAA);   // covered: still the back-filled pen 0
    EXPECT_EQ(ReadPixelArray(grey, 0, 0, 3, &srp, 0, 0, 3, 1, RECTFMT_GREY8), 3u);
    // Grey is a weighted sum of the guns and red counts 299 parts in 1000: 170 * 299 / 1000 gives
    // 50 in whole numbers.
    EXPECT_EQ(grey[0], (0xAA * 299) / 1000);
    // Pens as bytes: a LUT8 array draws pens, read back as pens.
    const UBYTE pens[3] = {1, 2, 3};
    // Writing and reading as LUT8 must give back the same pen numbers, although a 32-bit screen
    // bitmap stores colours.
    WritePixelArray(pens, 0, 0, 3, front->rp, 0, 1, 3, 1, RECTFMT_LUT8);
    UBYTE back8[3] = {0};
    ReadPixelArray(back8, 0, 0, 3, front->rp, 0, 1, 3, 1, RECTFMT_LUT8);
    EXPECT_EQ(back8[0], 1);
    EXPECT_EQ(back8[2], 3);
    EXPECT_EQ(WritePixelArray(src, 0, 0, 16, back->rp, 0, 0, 1, 1, 99), 0u);   // unknown format
    // Both layers draw into the screen bitmap, so they are deleted before it is freed.
    DeleteLayer(0, front);
    DeleteLayer(0, back);
    FreeBitMap(screen);
}

TEST(Cyber, PlanarBitmapsAreNotCyberBitmaps) {
    BitMap* planar = AllocBitMap(16, 4, 3, 0, nullptr);
    EXPECT_EQ(GetCyberMapAttr(planar, CYBRMATTR_ISCYBERGFX), 0u);
    // A planar bitmap has no pixel format to report, so the answer is the error value with all
    // bits set.
    EXPECT_EQ(GetCyberMapAttr(planar, CYBRMATTR_PIXFMT), (ULONG)-1);
    EXPECT_TRUE(IsCyberModeID(HOST_RTG_800x600_ID));
    EXPECT_FALSE(IsCyberModeID(HIRES_KEY));
    EXPECT_EQ(GetCyberIDAttr(CYBRIDATTR_DEPTH, HOST_RTG_800x600_ID), 32u);
    FreeBitMap(planar);
}

TEST(Cyber, LoadedOnlyWhenTheKitSaysSo) {
    // Makes the host behave as if the library were not installed. It is switched on again right
    // after the failed open, since the setting outlasts this test.
    host_set_library_present("cybergraphics.library", false);
    EXPECT_EQ(OpenLibrary("cybergraphics.library", 0), nullptr);
    host_set_library_present("cybergraphics.library", true);
    Library* cgx = OpenLibrary("cybergraphics.library", 40);
    ASSERT_NE(cgx, nullptr);
    // The system's library list may be walked only while task switching is forbidden.
    Forbid();
    EXPECT_NE(FindName(&SysBase->LibList, "cybergraphics.library"), nullptr);
    Permit();
    CloseLibrary(cgx);
}

TEST(Cyber, RectanglesIntoTrueColourBitmapsAreClippedRowByRow) {
    // A 3 x 2 source (RGB, and ARGB with its first pixel skipped) written at (6, 3) of an
    // 8 x 4 bitmap: only its first two pixels of the first row land. Colours whose guns are
    // multiples of 8 keep their value in every format.
    auto colour = [](int x, int y) { return ULONG(0x08 * (x + 1)) << 16 | ULONG(0x10 * (y + 1)) << 8 | 0x28; };
    // The ARGB rows have room for four pixels. The first stays zero, and so does the alpha byte of
    // the others.
    UBYTE rgb[2][9], argb[2][16] = {};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            ULONG c = colour(x, y);
            UBYTE* a = &argb[y][4 * (x + 1)];
            // Both arrays receive the same colours, so one set of expected values serves for
            // either source format.
            rgb[y][3 * x] = a[1] = UBYTE(c >> 16);
            rgb[y][3 * x + 1] = a[2] = UBYTE(c >> 8);
            rgb[y][3 * x + 2] = a[3] = UBYTE(c);
        }
    for (const Format& f : kFormats)
        for (bool with_alpha : {false, true}) {
            // Cleared, so that the neighbouring pixels can be checked for zero further down.
            BitMap* bm = AllocBitMap(8, 4, 0, BMF_CLEAR | BMF_SPECIALFMT | SHIFT_PIXFMT(f.pixfmt), nullptr);
            ASSERT_NE(bm, nullptr);
            RastPort rp;
            InitRastPort(&rp);
            rp.BitMap = bm;
            // The last two sizes ask for 3 by 2 pixels at (6, 3). Column 8 and row 4 lie outside
            // the bitmap, which leaves (6, 3) and (7, 3), hence a count of 2.
            ULONG written = with_alpha ? WritePixelArray(argb, 1, 0, 16, &rp, 6, 3, 3, 2, RECTFMT_ARGB)
                                       : WritePixelArray(rgb, 0, 0, 9, &rp, 6, 3, 3, 2, RECTFMT_RGB);
            EXPECT_EQ(written, 2u) << f.pixfmt;
            EXPECT_EQ(ReadRGBPixel(&rp, 6, 3), colour(0, 0)) << f.pixfmt;
            EXPECT_EQ(ReadRGBPixel(&rp, 7, 3), colour(1, 0)) << f.pixfmt;
            // The pixels to the left and above must stay black, so clipping has not shifted the
            // rectangle back into the bitmap.
            EXPECT_EQ(ReadRGBPixel(&rp, 5, 3), 0u);
            EXPECT_EQ(ReadRGBPixel(&rp, 7, 2), 0u);
            FreeBitMap(bm);
        }
}

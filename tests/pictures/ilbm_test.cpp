// Reading ILBM pictures and ANIM brushes, and decoding BODY data into planes and pixels.
#include "common/fault_sweep.h"
#include "pictures_fixture.h"

#include <cstring>

#include "cybergraphx/cybergraphics.h"
#include "graphics/graphics.h"
#include "pictures/decoders.h"

namespace {

// A 16 x 2 picture of two planes: rows of plane 0 and plane 1, and the same as ByteRun1.
const UBYTE kPlanes[2][2][2] = {{{0xF0, 0x0F}, {0xAA, 0xAA}}, {{0xFF, 0x00}, {0x00, 0x01}}};
// Each plane row is packed on its own. A control byte n up to 127 copies n + 1 bytes, 0xFF repeats
// the next byte twice and 0x80 is skipped, so FF AA 80 01 00 01 unpacks to AA AA for plane 0 and
// 00 01 for plane 1. The 12 bytes are the size expected when the body is kept undecoded.
Bytes packed_body() {
    return bytes({0x01, 0xF0, 0x0F, 0x01, 0xFF, 0x00,            // row 0: literals
                  0xFF, 0xAA, 0x80, 0x01, 0x00, 0x01});          // row 1: a repeat; a no-op, a literal
}
// BODY order is row first, then plane: both planes of row 0, then both of row 1. kPlanes is
// indexed plane first, so its middle two pairs appear here in the other order.
Bytes raw_body() { return bytes({0xF0, 0x0F, 0xFF, 0x00, 0xAA, 0xAA, 0x00, 0x01}); }

// The header's compression and the BODY coding are chosen by the same argument, so they always
// agree and both variants describe the same pixels.
Bytes small_picture(int compression = 1) {
    return form("ILBM", bmhd(16, 2, 2, 0, compression) + chunk("CAMG", be32(0x8004)) +
                            chunk("CMAP", bytes({0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255})) +
                            chunk("BODY", compression ? packed_body() : raw_body()));
}

// Plane p supplies bit p of the value and the leftmost pixel is the top bit of its byte. On row 0,
// x = 0 is set in F0 and in FF, giving 3; x = 15 is set only in 0F, giving 1.
int pixel_of(const UBYTE planes[2][2][2], int x, int y) {
    int v = 0;
    for (int p = 0; p < 2; ++p)
        if (planes[p][y][x / 8] & (0x80 >> (x % 8))) v |= 1 << p;
    return v;
}

}  // namespace

TEST_F(PicturesTest, ReadWithoutDecodeFlagsKeepsHeaderPaletteAndMode) {
    ILBMHandle* ilbm = read(put_file("plain.ilbm", small_picture()), 0);
    ASSERT_NE(ilbm, nullptr);
    // An exact comparison: any extra flag, such as one for planes or a body, would fail here too.
    EXPECT_EQ(ilbm->flags, ILBMF_HEADER | ILBMF_PALETTE | ILBMF_MODEID);
    EXPECT_EQ(ilbm->header.w, 16);
    EXPECT_EQ(ilbm->header.h, 2);
    EXPECT_EQ(ilbm->header.nPlanes, 2);
    EXPECT_EQ(ilbm->header.compression, 1);
    EXPECT_EQ(ilbm->header.xAspect, 10);
    EXPECT_EQ(ilbm->header.yAspect, 11);
    EXPECT_EQ(ilbm->mode_id, 0x8004u);
    EXPECT_EQ(ilbm->image.planes.planes, nullptr);
    EXPECT_EQ(ilbm->anim, nullptr);
    L_FreeILBM(ilbm);
}

TEST_F(PicturesTest, PaletteTableFollowsTheNibbleRule) {
    // Up to six planes without the 0x80 flag, only the high nibble counts and is repeated through
    // the long: 0xA5 gives 0xAAAAAAAA. With seven planes, or with the flag set, the whole byte is
    // repeated: 0xA5A5A5A5.
    struct Case {
        int planes, flags;
        ULONG expected;
    } cases[] = {{5, 0, 0xAAAAAAAA}, {6, 0, 0xAAAAAAAA}, {7, 0, 0xA5A5A5A5}, {5, 0x80, 0xA5A5A5A5}};
    for (const Case& c : cases) {
        // Seven bytes: two whole colours; the odd byte is no colour.
        Bytes file = form("ILBM", bmhd(16, 1, c.planes, 0, 0, c.flags) +
                                      chunk("CMAP", bytes({0xA5, 0x10, 0xFF, 0, 0x3C, 0x01, 0x77})) +
                                      chunk("BODY", Bytes(2 * c.planes, '\0')));
        ILBMHandle* ilbm = read(put_file("palette.ilbm", file), 0);
        ASSERT_NE(ilbm, nullptr) << c.planes;
        ASSERT_TRUE(ilbm->flags & ILBMF_PALETTE);
        const ULONG* t = ilbm->palette;
        // The table has the layout LoadRGB32 takes: the colour count in the upper word, the first
        // pen in the lower, then three longs per colour and a closing zero. Two colours fill
        // entries 1 to 6, which puts the zero at 7.
        EXPECT_EQ(t[0], 2u << 16);
        EXPECT_EQ(t[1], c.expected) << c.planes << " planes, flags " << c.flags;
        EXPECT_EQ(t[7], 0u) << "the table ends after the last whole colour";
        // Entry 2 is the green of colour 0, stored as 0x10: its high nibble 1 repeated, or the
        // whole byte repeated.
        if (c.expected == 0xAAAAAAAA) EXPECT_EQ(t[2], 0x11111111u);
        else EXPECT_EQ(t[2], 0x10101010u);
        L_FreeILBM(ilbm);
    }
}

TEST_F(PicturesTest, BodyIsDecodedIntoPlanesAndBitmaps) {
    for (int compression : {0, 1}) {
        std::string name = put_file("small.ilbm", small_picture(compression));
        ILBMHandle* ilbm = read(name, ILBMREAD_PLANES);
        ASSERT_NE(ilbm, nullptr);
        // The body is consumed by decoding, so ILBMF_BODY stays off; planes this small land in
        // chip memory.
        EXPECT_EQ(ilbm->flags & (ILBMF_PLANES | ILBMF_BODY | ILBMF_CHIP), ILBMF_PLANES | ILBMF_CHIP);
        // Each plane is one block of two-byte rows, hence the offset 2 * y.
        for (int p = 0; p < 2; ++p)
            for (int y = 0; y < 2; ++y)
                EXPECT_EQ(0, memcmp(ilbm->image.planes.planes[p] + 2 * y, kPlanes[p][y], 2))
                    << "compression " << compression << " plane " << p << " row " << y;
        L_FreeILBM(ilbm);

        // When both are requested, the bitmap takes precedence over loose planes.
        ilbm = read(name, ILBMREAD_BITMAP | ILBMREAD_PLANES);
        ASSERT_NE(ilbm, nullptr);
        ASSERT_TRUE(ilbm->flags & ILBMF_BITMAP);
        RastPort rp;
        InitRastPort(&rp);
        rp.BitMap = ilbm->image.bitmap.bitmap;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 16; ++x) EXPECT_EQ(ReadPixel(&rp, x, y), pixel_of(kPlanes, x, y)) << x << "," << y;
        L_FreeILBM(ilbm);

        // The undecoded body in turn takes precedence over the bitmap. Its size counts the bytes
        // as stored, 12 packed or 8 raw, not the decoded size.
        ilbm = read(name, ILBMREAD_BODY | ILBMREAD_BITMAP);
        ASSERT_NE(ilbm, nullptr);
        EXPECT_TRUE(ilbm->flags & ILBMF_BODY);
        EXPECT_FALSE(ilbm->flags & ILBMF_BITMAP);
        EXPECT_EQ(ilbm->image.body.size, compression ? 12 : 8);
        L_FreeILBM(ilbm);
    }
}

// Whatever fails while a picture is read, the reader gives a picture whose flags tell what it
// holds, or none.
TEST_F(PicturesTest, EveryFailureWhileReadingGivesAnHonestPictureOrNone) {
    std::string name = put_file("sweep.ilbm", small_picture());
    for (ULONG flags : {ULONG(ILBMREAD_PLANES), ULONG(ILBMREAD_BITMAP | ILBMREAD_PLANES)}) {
        // Returns true when the reader gave a handle, even one without an image, and false for
        // null. The handle is freed before returning, so each repeated call starts afresh.
        auto read_picture = [&] {
            ILBMHandle* ilbm = read(name, flags);
            if (!ilbm) return false;
            // A handle is given only once the header has been read, whatever failed afterwards.
            EXPECT_EQ(ilbm->header.w, 16);
            // No memory for the image leaves the picture without one, and its flags say so.
            if (!(ilbm->flags & (ILBMF_PLANES | ILBMF_BITMAP))) {
                EXPECT_EQ(ilbm->image.planes.planes, nullptr);
            }
            // The plane pointers are followed only when the flag vouches for them; the bytes
            // checked are row 1 of plane 1, the last row in the BODY.
            if (ilbm->flags & ILBMF_PLANES) {
                EXPECT_EQ(0, memcmp(ilbm->image.planes.planes[1] + 2, kPlanes[1][1], 2));
            }
            L_FreeILBM(ilbm);
            return true;
        };
        for (FaultKind kind : kEveryFaultKind) {
            SweepResult result = sweep_faults(kind, read_picture);
            // A missing image allocation still leaves a handle, which read_picture counts as
            // success, so failures are not demanded for this kind.
            if (kind != FaultKind::NthAllocation) {
                EXPECT_GT(result.failures, 0) << flags;
            }
        }
    }
}

TEST_F(PicturesTest, MaskPlaneLandsOnlyInADeeperDestination) {
    // One plane and a mask per row, uncompressed: picture 0xC3, mask 0xFF (16 wide: 2 bytes each).
    UBYTE body[] = {0xC3, 0x3C, 0xFF, 0xFF};
    UBYTE p0[2] = {}, p1[2] = {};
    BitMap bm;
    InitBitMap(&bm, 1, 16, 1);
    bm.Planes[0] = p0;
    // L_DecodeILBM is given no source length, so the array has to hold all that the size, depth
    // and mask flag imply: 2 picture bytes and 2 mask bytes. With a one-plane destination the mask
    // is passed over.
    L_DecodeILBM(body, 16, 1, 1, &bm, DECODEF_MASK, 0);
    EXPECT_EQ(p0[0], 0xC3);
    EXPECT_EQ(p0[1], 0x3C);

    InitBitMap(&bm, 2, 16, 1);
    bm.Planes[0] = p0;
    bm.Planes[1] = p1;
    L_DecodeILBM(body, 16, 1, 1, &bm, DECODEF_MASK, 0);
    EXPECT_EQ(p1[0], 0xFF) << "the mask is plane 1 of a deeper destination";

    // A shallower destination gets the low planes; rows beyond its height are not decoded.
    UBYTE two_planes[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    // Room for exactly one row: writing row 1 (0x55, 0x66) would run past the array.
    UBYTE only[2] = {};
    InitBitMap(&bm, 1, 16, 1);
    bm.Planes[0] = only;
    L_DecodeILBM(two_planes, 16, 2, 2, &bm, 0, 0);
    EXPECT_EQ(only[0], 0x11);
    EXPECT_EQ(only[1], 0x22);
}

TEST_F(PicturesTest, ByteRun1StaysInsideRowsAndSource) {
    // A 16-pixel row (2 bytes) given a 5-byte literal and a 9-byte repeat: the rest is dropped.
    const UBYTE body[] = {0x04, 1, 2, 3, 4, 5, 0xF8, 0x77};
    // The first index is a row, not a plane: Planes[0] points at the start and rows of 16 pixels
    // follow each other every 2 bytes.
    UBYTE planes[2][2];
    // 0xEE occurs nowhere in the source, so a byte that still holds it was never written.
    memset(planes, 0xEE, sizeof(planes));
    BitMap bm;
    InitBitMap(&bm, 1, 16, 2);
    bm.Planes[0] = planes[0];
    // 0x04 announces five literals; 1 and 2 fill row 0 and 3, 4, 5 are consumed without being
    // stored. 0xF8 is a repeat of nine, of which two fill row 1. An excess must not spill into the
    // next row, or row 1 would start with 3.
    decode_body(body, sizeof(body), 16, 2, 1, &bm, 0, 1);
    EXPECT_EQ(planes[0][0], 1);
    EXPECT_EQ(planes[0][1], 2);
    EXPECT_EQ(planes[1][0], 0x77);
    EXPECT_EQ(planes[1][1], 0x77);

    // Source ends in the middle of a literal: what came is kept, nothing is read beyond.
    memset(planes, 0xEE, sizeof(planes));
    // Four literals are announced and one follows, so the second byte of the row keeps its marker.
    const UBYTE cut[] = {0x03, 9};
    decode_body(cut, sizeof(cut), 16, 2, 1, &bm, 0, 1);
    EXPECT_EQ(planes[0][0], 9);
    EXPECT_EQ(planes[0][1], 0xEE);

    // A destination narrower than the picture takes only what fits in its rows.
    UBYTE narrow[2][2];
    memset(narrow, 0, sizeof(narrow));
    InitBitMap(&bm, 1, 16, 2);
    bm.Planes[0] = narrow[0];
    const UBYTE wide[] = {1, 2, 3, 4, 5, 6, 7, 8};   // 32 pixels: 4 bytes a row
    // The source advances by the picture's 4 bytes a row and the destination by its own 2. Row 1
    // therefore begins with 5; bytes 3 and 4 are dropped.
    decode_body(wide, sizeof(wide), 32, 2, 1, &bm, 0, 0);
    EXPECT_EQ(narrow[0][0], 1);
    EXPECT_EQ(narrow[0][1], 2);
    EXPECT_EQ(narrow[1][0], 5);
    EXPECT_EQ(narrow[1][1], 6);
}

TEST_F(PicturesTest, ChunkyOutputSpreadsPlanesOverPixels) {
    BitMap* bm = AllocBitMap(16, 2, 8, BMF_CLEAR, nullptr);
    ASSERT_NE(bm, nullptr);
    Bytes body = packed_body();
    // Chunky decoding gathers the plane bits into one value per pixel, so the result must match
    // pixel_of on a bitmap deeper than the picture.
    L_DecodeILBM((UBYTE*)body.data(), 16, 2, 2, bm, DECODEF_CHUNKY, 1);
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = bm;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(ReadPixel(&rp, x, y), pixel_of(kPlanes, x, y)) << x << "," << y;
    FreeBitMap(bm);
}

TEST_F(PicturesTest, TwentyFourPlanesDecodeChunkyIntoRgbTriples) {
    if (!CyberGfxBase) GTEST_SKIP() << "cybergraphics is not loaded";
    // 16 x 1, 24 planes, ByteRun1: plane 0 sets pixel 0, plane 23 sets pixel 1, plane 9 pixel 2.
    Bytes body;
    for (int p = 0; p < 24; ++p) {
        // Each plane row is a literal of two bytes. The masks 0x80, 0x40 and 0x20 pick pixels 0, 1
        // and 2, so each of these pixels gets exactly one plane's bit.
        UBYTE first = p == 0 ? 0x80 : p == 23 ? 0x40 : p == 9 ? 0x20 : 0;
        body += bytes({0x01, first, 0x00});
    }
    BitMap* bm = AllocBitMap(16, 1, 24, BMF_CLEAR | BMF_SPECIALFMT | SHIFT_PIXFMT(PIXFMT_RGB24), nullptr);
    ASSERT_NE(bm, nullptr);
    L_DecodeILBM((UBYTE*)body.data(), 16, 1, 24, bm, DECODEF_CHUNKY, 1);
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = bm;
    // Planes 0 to 7 are red, 8 to 15 green and 16 to 23 blue, lowest bit first, while ReadRGBPixel
    // puts red in the top byte. Plane 9 is therefore bit 1 of the middle byte, 0x000200.
    EXPECT_EQ(ReadRGBPixel(&rp, 0, 0), 0x010000u) << "plane 0 is bit 0 of red";
    EXPECT_EQ(ReadRGBPixel(&rp, 1, 0), 0x000080u) << "plane 23 is bit 7 of blue";
    EXPECT_EQ(ReadRGBPixel(&rp, 2, 0), 0x000200u) << "plane 9 is bit 1 of green";
    EXPECT_EQ(ReadRGBPixel(&rp, 3, 0), 0u);
    FreeBitMap(bm);
}

namespace {

// A picture drawn independently of the decoder: each pixel's value from its position, and a
// mask that holds every third pixel.
ULONG test_pixel(int x, int y, int depth) {
    // The products wrap in unsigned arithmetic, so the pattern is the same in each run. The test
    // for 32 avoids 1u << 32, which is undefined.
    ULONG v = (ULONG)(x * 2654435761u ^ y * 40503u) >> 3;
    return depth >= 32 ? v : v & ((1u << depth) - 1);
}
// The pattern moves by one pixel per row (x = 0, 3, 6 on row 0, then 2, 5, 8 on row 1), so a mask
// taken from the wrong row shows up.
bool test_mask(int x, int y) { return (x + y) % 3 == 0; }

// Its BODY: plane rows (plus the mask row), raw or as ByteRun1 with literals and repeats.
Bytes test_body(int w, int h, int depth, bool mask, int compression) {
    // Rows are padded to whole 16-bit words: 37 pixels give (52 / 16) * 2 = 6 bytes.
    const int bpr = ((w + 15) / 16) * 2;
    Bytes body;
    for (int y = 0; y < h; ++y)
        for (int p = 0; p < depth + (mask ? 1 : 0); ++p) {
            // Starting from zeros keeps the padding bits beyond the picture's width clear.
            Bytes row((size_t)bpr, '\0');
            for (int x = 0; x < w; ++x) {
                bool bit = p == depth ? test_mask(x, y) : ((test_pixel(x, y, depth) >> p) & 1);
                if (bit) row[(size_t)x / 8] = char(row[(size_t)x / 8] | (0x80 >> (x % 8)));
            }
            if (!compression) {
                body += row;
                continue;
            }
            // The first byte as a repeat of two when the row allows, the rest as one literal.
            size_t at = 0;
            if (row.size() >= 2 && row[0] == row[1]) {
                body += bytes({0xFF, (UBYTE)row[0]});
                at = 2;
            }
            // The control byte is the literal's length minus one. A 6-byte row gives 5, or 3 when
            // the first two bytes went out as a repeat. One literal holds at most 128 bytes, which
            // limits the row width this helper can pack.
            if (at < row.size()) body += bytes({int(row.size() - at - 1)}) + row.substr(at);
        }
    return body;
}

}  // namespace

TEST_F(PicturesTest, ChunkyDecodeGivesEveryDepthsPixels) {
    const int w = 37, h = 3;  // rows padded to 48 pixels
    // Up to 8 planes go into an eight-plane bitmap with one value per pixel; 24 planes need an RGB
    // bitmap and are skipped without cybergraphics.
    for (int depth : {1, 2, 3, 4, 5, 6, 7, 8, 24})
        for (bool mask : {false, true})
            for (int compression : {0, 1}) {
                if (depth == 24 && !CyberGfxBase) continue;
                Bytes body = test_body(w, h, depth, mask, compression);
                BitMap* bm = depth == 24 ? AllocBitMap(w, h, 24, BMF_CLEAR | BMF_SPECIALFMT | SHIFT_PIXFMT(PIXFMT_RGB24), nullptr)
                                         : AllocBitMap(w, h, 8, BMF_CLEAR, nullptr);
                ASSERT_NE(bm, nullptr);
                decode_body((const UBYTE*)body.data(), body.size(), w, h, (UWORD)depth, bm,
                            DECODEF_CHUNKY | (mask ? DECODEF_MASK : 0), (UBYTE)compression);
                RastPort rp;
                InitRastPort(&rp);
                rp.BitMap = bm;
                // Mismatches are counted, so a broken combination gives one message instead of up
                // to 111.
                int wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        ULONG want = test_pixel(x, y, depth);
                        // test_pixel has the red planes in its low byte and ReadRGBPixel has red
                        // in the high one, so the outer bytes change places: 0x123456 is expected
                        // as 0x563412.
                        if (depth == 24) {
                            // Plane j is bit j mod 8 of red, green, blue in turn; the mask has no bit.
                            want = (want & 0xFF) << 16 | (want & 0xFF00) | (want >> 16 & 0xFF);
                            wrong += ReadRGBPixel(&rp, x, y) != want;
                        } else {
                            // The mask is the plane after the picture's: bit `depth` of a deeper pixel byte.
                            if (mask && depth < 8 && test_mask(x, y)) want |= 1u << depth;
                            // With three planes, a masked pixel of value 5 reads as 5 | 8 = 13. At
                            // depth 8 the mask would be bit 8, which a pixel byte cannot hold, so
                            // the expected value stays as it was.
                            wrong += (ULONG)ReadPixel(&rp, x, y) != want;
                        }
                    }
                EXPECT_EQ(wrong, 0) << "depth " << depth << (mask ? " with mask" : "") << ", compression " << compression;
                FreeBitMap(bm);
            }
}

TEST_F(PicturesTest, DecodeRleHonoursOffsetsAndDestinationDepth) {
    // Two rows of two planes plus a mask, 2 bytes a row, ByteRun1.
    const UBYTE source[] = {0x01, 1, 2, 0x01, 3, 4, 0xFF, 9,   // row 0: plane 0, plane 1, mask
                            0x01, 5, 6, 0x01, 7, 8, 0xFF, 9};  // row 1
    UBYTE plane0[10] = {}, plane1[10] = {};
    PLANEPTR planes[2] = {plane0, plane1};
    RLEinfo rle{};
    rle.sourceptr = (UBYTE*)source;
    rle.destplanes = planes;
    rle.imagebpr = 2;
    rle.imageheight = 2;
    rle.imagedepth = 2;
    rle.destbpr = 4;
    // The destination is declared taller than the image, and the image's two rows set the limit:
    // the last byte written is at 6, inside the 10-byte planes.
    rle.destheight = 5;
    // Only plane 0 is stored, yet plane 1 and the mask must still be unpacked to reach the next
    // row. Without that, row 1 would start with 3 instead of 5.
    rle.destdepth = 1;
    rle.masking = 1;
    rle.compression = 1;
    // The offset is added to each row: with 4 bytes a row, the rows land at 1 and 5.
    rle.offset = 1;
    L_DecodeRLE(&rle);
    const UBYTE want0[10] = {0, 1, 2, 0, 0, 5, 6, 0, 0, 0};
    EXPECT_EQ(0, memcmp(plane0, want0, 10));
    const UBYTE none[10] = {};
    EXPECT_EQ(0, memcmp(plane1, none, 10)) << "planes beyond the destination depth are consumed";
    // A null request must simply return.
    L_DecodeRLE(nullptr);
}

TEST_F(PicturesTest, FakeIlbmCopiesPlanesAndPalette) {
    const UWORD planes[] = {0x1234, 0x5678, 0x9ABC, 0xDEF0};   // 16 x 2, two planes
    // Two colours take 1 + 2 * 3 + 1 = 8 longs. The value after the closing zero lies outside the
    // table and is left out of the comparison.
    ULONG palette[] = {2u << 16, 1, 2, 3, 4, 5, 6, 0, 0xDEADBEEF};
    ILBMHandle* ilbm = L_FakeILBM((UWORD*)planes, palette, 16, 2, 2, 0);
    ASSERT_NE(ilbm, nullptr);
    EXPECT_EQ(ilbm->flags, ILBMF_HEADER | ILBMF_PALETTE | ILBMF_PLANES | ILBMF_CHIP);
    EXPECT_EQ(ilbm->header.w, 16);
    EXPECT_EQ(ilbm->header.nPlanes, 2);
    EXPECT_EQ(0, memcmp(ilbm->palette, palette, 8 * sizeof(ULONG)));
    // The source planes follow one another, 2 bytes by 2 rows each, so plane 1 starts 4 bytes in.
    EXPECT_EQ(0, memcmp(ilbm->image.planes.planes[1], (const UBYTE*)planes + 4, 4));
    EXPECT_TRUE(TypeOfMem(ilbm->image.planes.planes[0]) & MEMF_CHIP);
    L_FreeILBM(ilbm);

    ilbm = L_FakeILBM((UWORD*)planes, palette, 16, 2, 2, ILBMREAD_NO_PALETTE);
    ASSERT_NE(ilbm, nullptr);
    EXPECT_FALSE(ilbm->flags & ILBMF_PALETTE);
    EXPECT_EQ(ilbm->palette, nullptr);
    L_FreeILBM(ilbm);

    // Planes that cannot be had leave a handle without planes.
    host_fail_allocation_size(4);
    // A plane here takes 2 bytes by 2 rows = 4 bytes, the very size made to fail.
    ilbm = L_FakeILBM((UWORD*)planes, nullptr, 16, 2, 2, 0);
    // Reset before the assertions, since a failing ASSERT leaves the test and would carry the
    // forced failure into later ones.
    host_reset_allocation_failures();
    ASSERT_NE(ilbm, nullptr);
    EXPECT_FALSE(ilbm->flags & ILBMF_PLANES);
    L_FreeILBM(ilbm);
}

TEST_F(PicturesTest, PlanesComeFromOtherMemoryForLargePictures) {
    // 512 x 64 x 1 = 4096 bytes a plane, 5 planes: above the chip limit.
    Bytes body(4096 * 5, '\0');
    ILBMHandle* ilbm = read(put_file("big.ilbm", form("ILBM", bmhd(512, 64, 5) + chunk("BODY", body))), ILBMREAD_PLANES);
    ASSERT_NE(ilbm, nullptr);
    // Passing the chip limit changes only where the planes live; they are still decoded.
    EXPECT_TRUE(ilbm->flags & ILBMF_PLANES);
    EXPECT_FALSE(ilbm->flags & ILBMF_CHIP);
    EXPECT_FALSE(TypeOfMem(ilbm->image.planes.planes[0]) & MEMF_CHIP);
    L_FreeILBM(ilbm);
}

TEST_F(PicturesTest, AnimBrushKeepsItsFrames) {
    Bytes first = form("ILBM", bmhd(16, 2, 1) + chunk("DPAN", be16(4) + be16(2) + bytes({25, 0}) + be16(0)) +
                                   chunk("BODY", Bytes(4, '\0')));
    Bytes frame1 = form("ILBM", anhd(5, 1, 2) + op5_delta({bytes({1, 0x81, 0xFF})}));
    Bytes frame2 = form("ILBM", anhd(5, 0, 0) + op5_delta({bytes({1, 1})}));
    // The FORM holds a frame header and no delta, which tells apart counting deltas from counting
    // frames.
    Bytes lone_header = form("ILBM", anhd(5, 0, 0));
    std::string name = put_file("brush.anim", form("ANIM", first + frame1 + frame2 + lone_header));

    ILBMHandle* ilbm = read(name, ILBMREAD_PLANES);
    ASSERT_NE(ilbm, nullptr);
    ASSERT_TRUE(ilbm->flags & ILBMF_ANIM);
    EXPECT_TRUE(ilbm->flags & ILBMF_INTERLEAVE1);
    EXPECT_EQ(ilbm->anim->header.nframes, 2);
    EXPECT_EQ(ilbm->anim->header.framespersecond, 25);
    // frame_count is 2 although the list below has three nodes, so a walk has to follow the links
    // and not this number.
    EXPECT_EQ(ilbm->anim->frame_count, 2);
    int frames = 0;
    // The end of an Exec list is a node whose successor is null; stopping there keeps that marker
    // out of the count.
    for (MinNode* n = ilbm->anim->frames.mlh_Head; n->mln_Succ; n = n->mln_Succ) ++frames;
    EXPECT_EQ(frames, 3) << "a header without a delta is still a frame";
    // Reading leaves the first delta frame current; its bits value of 2 tells it from the second
    // frame, which has 0.
    ANIMFrame* current = ilbm->anim->current;
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->header.operation, 5);
    EXPECT_EQ(current->header.bits, 2u);
    EXPECT_EQ(current->header.reltime, 1u);
    ASSERT_NE(current->delta, nullptr);
    // The stream passed in is 3 bytes long; the other 32 are the offset table ahead of it.
    EXPECT_EQ(current->delta_size, 35u);
    L_FreeILBM(ilbm);

    ilbm = read(name, ILBMREAD_PLANES | ILBMREAD_ONE_FRAME);
    ASSERT_NE(ilbm, nullptr);
    EXPECT_EQ(ilbm->anim->frame_count, 1);
    // The only frame's successor is the list's end marker, and that marker has no successor.
    EXPECT_EQ(ilbm->anim->frames.mlh_Head->mln_Succ->mln_Succ, nullptr) << "exactly one frame";
    EXPECT_TRUE(ilbm->flags & ILBMF_INTERLEAVE1);
    L_FreeILBM(ilbm);

    // The first picture is still read; only the frames and the interleave flag derived from them
    // are dropped.
    ilbm = read(name, ILBMREAD_PLANES | ILBMREAD_NO_ANIM);
    ASSERT_NE(ilbm, nullptr);
    EXPECT_EQ(ilbm->anim, nullptr);
    EXPECT_FALSE(ilbm->flags & (ILBMF_ANIM | ILBMF_INTERLEAVE1));
    L_FreeILBM(ilbm);
}

TEST_F(PicturesTest, UnreadablePicturesGiveNull) {
    // Some entries use flags 0, so a short header, a truncated BODY or a foreign FORM is refused
    // even when no decoding is requested. "BODY cut short" announces 1000 bytes and supplies 10.
    struct Case {
        const char* what;
        Bytes file;
        ULONG flags;
    } cases[] = {
        {"no BMHD", form("ILBM", chunk("BODY", Bytes(4, '\0'))), ILBMREAD_PLANES},
        {"no BODY", form("ILBM", bmhd(16, 2, 1)), ILBMREAD_PLANES},
        {"short BMHD", form("ILBM", chunk("BMHD", Bytes(10, '\0')) + chunk("BODY", Bytes(4, '\0'))), 0},
        {"BODY cut short", form("ILBM", bmhd(16, 2, 1)) + "BODY" + be32(1000) + Bytes(10, '\0'), 0},
        {"other FORM", form("8SVX", bmhd(16, 2, 1) + chunk("BODY", Bytes(4, '\0'))), 0},
        {"not IFF", Bytes("just some text, not a picture"), 0},
        {"deeper than 8", form("ILBM", bmhd(16, 1, 24) + chunk("BODY", Bytes(48, '\0'))), ILBMREAD_MAX_8_PLANES},
    };
    for (const Case& c : cases) EXPECT_EQ(read(put_file("bad.ilbm", c.file), c.flags), nullptr) << c.what;
    EXPECT_EQ(read("RAM:missing.ilbm", 0), nullptr);

    // Without the limit a deep picture is read, but gets no planes (a BitMap holds eight).
    ILBMHandle* deep = read(put_file("deep.ilbm", form("ILBM", bmhd(16, 1, 24) + chunk("BODY", Bytes(48, '\0')))),
                            ILBMREAD_PLANES);
    // The handle still carries the header; callers must check ILBMF_PLANES before touching any
    // plane.
    ASSERT_NE(deep, nullptr);
    EXPECT_FALSE(deep->flags & ILBMF_PLANES);
    L_FreeILBM(deep);
}

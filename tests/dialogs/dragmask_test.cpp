/*
 * Checks how drag masks are built, first on bare bit arrays and then through records with planar
 * and true colour images. The pictures are text, '#' for a set bit, turned into planes by one
 * helper and read back from the mask by another. A ring with an enclosed hole is the main shape,
 * because it tells the three kinds of mask apart: by colour, solid, and with holes filled. In the
 * record tests one image is drawn, then only the flags change between calls that rebuild its mask.
 */
#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "exec/host.h"
#include "graphics/graphics.h"
#include "graphics/modeid.h"
#include "intuition/screens.h"
#include "libraries/zarn5/drag.h"
#include "libraries/zarn5/entries.h"

namespace {

// Mask rows as '#' and '.', `words` big-endian words per row, `bits` of them shown.
std::string rows_of(const UWORD* mask, LONG words, LONG bits, LONG height) {
    // Reading bytes instead of words keeps the result independent of the host's byte order: the
    // leftmost pixel is the top bit of the first byte. With 2 words a row, pixel 10 of row 1 is in
    // byte 1 * 4 + 1 = 5, bit 5.
    const auto* b = reinterpret_cast<const UBYTE*>(mask);
    std::string out;
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < bits; ++x) out += (b[(size_t)y * words * 2 + x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
        out += '\n';
    }
    return out;
}

// One plane of 16-pixel rows from '#' and '.' text, in the platform's byte order.
std::vector<UWORD> plane_of(const std::vector<std::string>& rows) {
    // The words start as zero and only '#' sets a bit. A row may have at most 16 characters, since
    // a longer one would run into the next row's word.
    std::vector<UWORD> words(rows.size());
    auto* b = reinterpret_cast<UBYTE*>(words.data());
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') b[y * 2 + x / 8] |= (UBYTE)(0x80 >> (x % 8));
    return words;
}

// The enclosed hole is columns 2..4 of rows 2 and 3. The empty border all round gives the fill a
// way to reach the outside.
const std::vector<std::string> kRing = {"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"};
const std::string kRingRows = "........\n.#####..\n.#...#..\n.#...#..\n.#####..\n........\n";
const std::string kFilledRows = "........\n.#####..\n.#####..\n.#####..\n.#####..\n........\n";

// Writes only the '#' pixels, so whatever was in the background and the hole stays. The caller
// clears those first if it needs to.
void draw_ring(RastPort* rp, LONG pen) {
    SetAPen(rp, pen);
    for (size_t y = 0; y < kRing.size(); ++y)
        for (size_t x = 0; x < kRing[y].size(); ++x)
            if (kRing[y][x] == '#') WritePixel(rp, (LONG)x, (LONG)y);
}

}  // namespace

TEST_F(DialogsLibrary, HoleFillingKeepsOnlyBackgroundJoinedToTheBorder) {
    struct Case {
        std::vector<std::string> shape;
        std::string filled;
    } cases[] = {
        {kRing, kFilledRows},
        // An open ring: its inside reaches the border, so it stays transparent.
        {{"........", ".#####..", ".#......", ".#...#..", ".#####..", "........"},
         "........\n.#####..\n.#......\n.#...#..\n.#####..\n........\n"},
        // A hole joined to the outside only at a corner stays filled (the fill goes four ways).
        {{"###.....", "#.#.....", "##......"}, "###.....\n###.....\n##......\n"},
    };
    for (const Case& c : cases) {
        std::vector<UWORD> image = plane_of(c.shape);
        std::vector<UWORD> mask(c.shape.size(), 0xFFFF);   // old contents do not count
        EXPECT_TRUE(L_BuildTransDragMask(mask.data(), image.data(), 8, (short)c.shape.size(), 1, 0));
        EXPECT_EQ(rows_of(mask.data(), 1, 8, (LONG)c.shape.size()), c.filled);
        // The same shape handed over in the mask, with no image, must give the same result as
        // building it from the image.
        std::vector<UWORD> shaped = plane_of(c.shape);   // the shape already in the mask
        EXPECT_TRUE(L_BuildTransDragMask(shaped.data(), nullptr, 8, (short)c.shape.size(), 1, TRANSMASKF_HaveShape));
        EXPECT_EQ(shaped, mask);
    }
    std::vector<UWORD> image = plane_of(kRing), mask = plane_of(kRing);
    // With allocations refused the call reports FALSE, but the mask is still defined. What it
    // holds depends on whether the shape was already there.
    host_fail_allocations(100);
    EXPECT_FALSE(L_BuildTransDragMask(mask.data(), nullptr, 8, 6, 1, TRANSMASKF_HaveShape));
    EXPECT_EQ(rows_of(mask.data(), 1, 8, 6), kRingRows);   // left as it was
    // Built from an image, the mask falls back to all bits set, including the 8 bits of each word
    // beyond the width, so the whole image would be drawn.
    EXPECT_FALSE(L_BuildTransDragMask(mask.data(), image.data(), 8, 6, 1, 0));
    host_reset_allocation_failures();
    EXPECT_EQ(rows_of(mask.data(), 1, 16, 6), "################\n################\n################\n"
                                              "################\n################\n################\n");
}

TEST_F(DialogsLibrary, PlanarMasksByColourSolidAndHoleFilled) {
    Screen* screen = OpenScreenTags(nullptr, SA_Width, 160, SA_Height, 100, SA_Depth, 2, TAG_DONE);
    ASSERT_NE(screen, nullptr);
    Window* w = OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Width, 60, WA_Height, 40, TAG_DONE);
    ASSERT_NE(w, nullptr);
    DragInfo* drag = L_GetDragInfo(w, nullptr, 20, 6, 0);   // two words a row, four pixels of padding
    ASSERT_NE(drag, nullptr);
    // Pen 2 has no bit in plane 0, so a mask that looked at the first plane alone would come out
    // empty.
    draw_ring(&drag->drag_rp, 2);   // plane 1 only
    SetAPen(&drag->drag_rp, 1);
    WritePixel(&drag->drag_rp, 22, 0);   // drawn into the padding: never shown
    // The pointer is fetched once and read after each rebuild, so the three masks must be written
    // into the same buffer.
    const auto* mask = reinterpret_cast<UWORD*>(drag->bob.ImageShadow);
    const std::string pad12 = "............";
    auto widened = [&](const std::string& rows) {   // the 8-pixel rows widened to 24
        std::string out;
        // Each source row is 9 characters, 8 pixels and a newline. Added to them are 12 pixels to
        // reach the width of 20, and 4 more that show the padding is clear.
        for (size_t at = 0; at < rows.size(); at += 9) out += rows.substr(at, 8) + pad12 + "....\n";
        return out;
    };
    L_GetDragMask(drag);
    EXPECT_EQ(rows_of(mask, 2, 24, 6), widened(kRingRows));
    drag->flags |= ZDIF_Opaque;
    L_GetDragMask(drag);
    std::string solid;
    for (int y = 0; y < 6; ++y) solid += "####################....\n";
    EXPECT_EQ(rows_of(mask, 2, 24, 6), solid);
    // Opaque is still set here. With both flags the background around the ring is transparent
    // again and only the enclosed hole is filled.
    drag->flags |= ZDIF_Transparent;
    L_GetDragMask(drag);
    EXPECT_EQ(rows_of(mask, 2, 24, 6), widened(kFilledRows));
    L_FreeDragInfo(drag);
    CloseWindow(w);
    CloseScreen(screen);
}

TEST_F(DialogsLibrary, TrueColourMasksCompareWithPenZerosColour) {
    Screen* screen = OpenScreenTags(nullptr, SA_Width, 160, SA_Height, 100, SA_Depth, 24, SA_DisplayID,
                                    HOST_RTG_800x600_ID, TAG_DONE);
    ASSERT_NE(screen, nullptr);
    Window* w = OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Width, 60, WA_Height, 40, TAG_DONE);
    ASSERT_NE(w, nullptr);
    DragInfo* drag = L_GetDragInfo(w, nullptr, 8, 6, GETDRAGF_Custom);
    ASSERT_NE(drag, nullptr);
    // A planar fallback would also have a mask, so the test stops here unless it really got a
    // custom image.
    ASSERT_TRUE(drag->flags & ZDIF_Custom);
    const auto* mask = reinterpret_cast<UWORD*>(drag->bob.ImageShadow);
    // The background needs pen 0's colour before the ring is drawn, since a pixel counts as
    // transparent by comparing its colour with that one.
    SetAPen(&drag->drag_rp, 0);
    RectFill(&drag->drag_rp, 0, 0, 7, 5);
    draw_ring(&drag->drag_rp, 1);
    L_GetDragMask(drag);
    EXPECT_EQ(rows_of(mask, 1, 8, 6), kRingRows);
    drag->flags |= ZDIF_Opaque | ZDIF_Transparent;
    L_GetDragMask(drag);
    EXPECT_EQ(rows_of(mask, 1, 8, 6), kFilledRows);
    // This case comes last because it drops ImageShadow; the mask pointer fetched above is not
    // read after it.
    drag->flags &= ~ZDIF_Transparent;   // solid: no mask at all, a plain rectangle
    L_GetDragMask(drag);
    EXPECT_EQ(drag->bob.ImageShadow, nullptr);
    L_FreeDragInfo(drag);
    CloseWindow(w);
    CloseScreen(screen);
}

// The coordinate model, computed without a window: a container, a font's sizes and a box.
#include <gtest/gtest.h>

#include "graphics/text.h"
#include "layout/coordinates.h"

namespace {

// Checks the box arithmetic of layout_box and inner_area_of with made-up containers and fonts, so
// no screen or window is needed. A position has a box in character cells and a fine box in pixels,
// and special numbers in either switch to percentages, centring, far edges or the previous object.
// The result carries the box, whether it fits, and how much the window would have to grow.
// Expected values are written as sums, so the separate parts of a coordinate can be told apart.
TextFont font_of(UWORD x, UWORD y) {
    TextFont f{};
    f.tf_XSize = x;
    f.tf_YSize = y;
    return f;
}

// One row of the table: a container and position going in, the box and fit result coming out. A
// fit of 0 means that the box had to be cut down.
struct BoxCase {
    const char* what;
    IBox container;
    ConfigWindow pos;
    ULONG flags;
    IBox want;
    int fit;
};

bool same(const IBox& a, const IBox& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

std::string text(const IBox& b) {
    return "(" + std::to_string(b.Left) + "," + std::to_string(b.Top) + "," + std::to_string(b.Width) + "," +
           std::to_string(b.Height) + ")";
}

}  // namespace

TEST(Coordinates, SpecialValuesOfTheCharacterBox) {
    const TextFont f8 = font_of(8, 8);
    // Container of inner width 400 and height 300 at (4, 11).
    const IBox win{4, 11, 400, 300};
    // Values above 1024 are percentages: 1074 is 50 percent, so a width of 400 gives 200 plus 2
    // fine pixels. For a left edge, the fine left comes off the span first: (400 - 10) / 2 = 195.
    // The value 1124 as a size makes a square from the other side. In the last case 1 percent of
    // 400 - 450 = -50 is -0.5, which rounds down to -1.
    const BoxCase cases[] = {
        {"plain characters and pixels", win, {{2, 3, 10, 1}, {1, 2, 4, 6}}, 0, {4 + 1 + 16, 11 + 2 + 24, 84, 14}, 1},
        {"50 percent of the span less the fine left", win, {{1074, 1074, 10, 1}, {10, 10, 0, 0}}, 0,
         {4 + 10 + 195, 11 + 10 + 150, 80, 8}, 1},
        {"percentage sizes", win, {{0, 0, 1074, 1049}, {0, 0, 2, 3}}, 0, {4, 11, 202, 78}, 1},
        {"-1 and -101 reach the far edge", win, {{1, 0, -1, -101}, {0, 0, 0, 0}}, 0, {12, 11, 392, 300}, 1},
        {"-102 stops one character short", win, {{0, 0, -102, -103}, {0, 0, 0, 0}}, 0, {4, 11, 392, 284}, 1},
        {"centred", win, {{-1, -1, 10, 2}, {0, 0, 0, 0}}, 0, {4 + 160, 11 + 142, 80, 16}, 1},
        {"centred, fine left 16386 moves two characters left", win, {{-1, 0, 10, 1}, {16386, 0, 0, 0}}, 0,
         {4 + 160 - 16, 11, 80, 8}, 1},
        {"centred, fine left 16384 is pixels (then moved back inside)", win, {{-1, 0, 10, 1}, {16384, 0, 0, 0}}, 0,
         {4 + 400 - 80, 11, 80, 8}, 1},
        {"far edge -2 and -3", win, {{-2, -3, 10, 1}, {0, 0, 0, 0}}, 0, {4 + 400 - 80, 11 + 300 - 8 - 8, 80, 8}, 1},
        {"square width centred as if 0 wide", win, {{-1, 0, 1124, 2}, {0, 0, 0, 0}}, 0, {4 + 200, 11, 16, 16}, 1},
        {"square height measured from the full height", win, {{0, -1, 3, 1124}, {0, 0, 0, 4}}, 0,
         {4, (WORD)(11 + ((300 - 304) >> 1)), 24, 24}, 1},
        {"too wide: clamped and moved back", win, {{0, 0, 75, 1}, {0, 0, 0, 0}}, 0, {4, 11, 400, 8}, 0},
        {"too wide with growth: kept", win, {{0, 0, 75, 1}, {0, 0, 0, 0}}, ZCOD_GrowWindow, {4, 11, 600, 8}, 1},
        {"percentage of a negative span rounds down", win, {{1025, 0, 1, 1}, {450, 0, 0, 0}}, ZCOD_GrowWindow,
         {4 + 450 - 1, 11, 8, 8}, 1},
    };
    for (const BoxCase& c : cases) {
        // The last member tells whether there is a window that can grow. It matters just for the
        // rows that set ZCOD_GrowWindow.
        BoxContext ctx{c.container, &f8, true};
        BoxResult r = layout_box(ctx, c.pos, nullptr, c.flags, nullptr, nullptr);
        EXPECT_TRUE(same(r.box, c.want)) << c.what << ": " << text(r.box) << " want " << text(c.want);
        EXPECT_EQ(r.fit, c.fit) << c.what;
    }
}

TEST(Coordinates, AfterThePreviousObjectIgnoresTheContainerOrigin) {
    const TextFont f8 = font_of(8, 8);
    GL_Object last{};
    last.dims = IBox{10, 20, 50, 12};
    // Adding 0x4000 counts from the far edge of the previous object. It ends at 10 + 50 = 60
    // across and 20 + 12 = 32 down, so left is 16 + 3 + 60 = 79, without the container's 4.
    ConfigWindow pos{{0x4000 + 2, 0x4000 + 1, 4, 1}, {3, 2, 0, 0}};
    BoxResult r = layout_box(BoxContext{{4, 11, 400, 300}, &f8, true}, pos, &last, 0, nullptr, nullptr);
    EXPECT_EQ(r.box.Left, 2 * 8 + 3 + 60);
    EXPECT_EQ(r.box.Top, 8 + 2 + 32);
    r = layout_box(BoxContext{{4, 11, 400, 300}, &f8, true}, pos, nullptr, 0, nullptr, nullptr);
    // With no previous object its share is 0, and the container's origin is still left out: 19 and
    // not 23.
    EXPECT_EQ(r.box.Left, 2 * 8 + 3);
}

TEST(Coordinates, RelativePlacementAndAreas) {
    const TextFont f8 = font_of(8, 8);
    const BoxContext ctx{{4, 11, 400, 300}, &f8, true};
    GL_Object parent{};
    parent.dims = IBox{40, 50, 100, 30};
    GL_Object self{};
    ConfigWindow pos{{1, 1, 2, 1}, {0, 0, 0, 0}};
    // The parent's box already includes the container's origin, so that is taken off again: 12 +
    // 140 - 4 = 148. When RightOf and AlignLeft are both set, RightOf wins.
    struct {
        ULONG flags;
        WORD left, top;
    } cases[] = {
        {ZOF_RightOf | ZOF_Below, (WORD)(12 + 140 - 4), (WORD)(19 + 80 - 11)},
        {ZOF_AlignLeft | ZOF_AlignTop, (WORD)(12 + 40 - 4), (WORD)(19 + 50 - 11)},
        {ZOF_RightOf | ZOF_AlignLeft, (WORD)(12 + 140 - 4), 19},
        {0, 12, 19},
    };
    for (auto& c : cases) {
        self.flags = c.flags;
        BoxResult r = layout_box(ctx, pos, nullptr, 0, &self, &parent);
        EXPECT_EQ(r.box.Left, c.left) << std::hex << c.flags;
        EXPECT_EQ(r.box.Top, c.top) << std::hex << c.flags;
    }
    // A centred box loses its relative offset: the final rule wins.
    self.flags = ZOF_RightOf;
    BoxResult r = layout_box(ctx, ConfigWindow{{-1, 0, 2, 1}, {0, 0, 0, 0}}, nullptr, 0, &self, &parent);
    // The centred left is (400 - 16) / 2 = 192 plus the origin 4.
    EXPECT_EQ(r.box.Left, 4 + 192);

    // Inside an area: inset 2/1, and half a line more at the top of a titled one.
    const TextFont f16 = font_of(8, 16);
    GL_Object area{};
    area.type = ZOT_Area;
    area.dims = IBox{20, 30, 200, 100};
    EXPECT_TRUE(same(inner_area_of(&area, &f16), IBox{22, 31, 196, 98}));
    area.flags = ZOF_Titled;
    // With a 16 pixel font the title takes 8 more at the top: 31 becomes 39, and the height drops
    // from 98 to 90.
    IBox inside = inner_area_of(&area, &f16);
    EXPECT_TRUE(same(inside, IBox{22, 39, 196, 90})) << text(inside);
}

TEST(Coordinates, GrowthIsMeasuredAgainstTheInnerSizeAlone) {
    const TextFont f8 = font_of(8, 8);
    ConfigWindow pos{{0, 0, 75, 40}, {0, 0, 0, 0}};
    BoxResult r = layout_box(BoxContext{{4, 11, 400, 300}, &f8, true}, pos, nullptr, ZCOD_GrowWindow, nullptr, nullptr);
    // The far edge of the box, origin included, plus 4 pixels, less the inner size: 208 across and
    // 35 down.
    EXPECT_EQ(r.grow_x, 4 + 600 + 4 - 400);
    EXPECT_EQ(r.grow_y, 11 + 320 + 4 - 300);
    EXPECT_EQ(r.fit, 1);
    // No window to grow (a screen): moved back inside, still a fit.
    r = layout_box(BoxContext{{0, 0, 400, 300}, &f8, false}, pos, nullptr, ZCOD_GrowWindow, nullptr, nullptr);
    EXPECT_EQ(r.grow_x, 0);
    // Lining up the right edges puts the left one at -200. The box keeps its full width because
    // growth was asked for.
    EXPECT_EQ(r.box.Left, 400 - 600);
    EXPECT_EQ(r.fit, 1);
}

TEST(Coordinates, WordsWrapAtSixteenBits) {
    const TextFont f8 = font_of(8, 8);
    ConfigWindow pos{{1000, 0, 1, 1}, {0x7000, 0, 0, 0}};
    BoxResult r = layout_box(BoxContext{{0, 0, 400, 300}, &f8, true}, pos, nullptr, ZCOD_GrowWindow, nullptr, nullptr);
    // 28672 + 8000 = 36672 does not fit a signed 16-bit word and wraps to -28864. Growth is on, so
    // the box is not moved back inside.
    EXPECT_EQ(r.box.Left, (WORD)(0x7000 + 8000));
}

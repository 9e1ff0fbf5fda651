// The open menu's picture, against a drawing made here from the drawing rules alone.
#include <cstdlib>
#include <cstring>

#include "graphics/graphics.h"
#include "graphics/gfxmacros.h"
#include "popup_fixture.h"
#include "testkit/screenshot.h"

namespace {

struct Entry {
    const char* text;   // NULL: a separator
    bool highlighted, checked, disabled, sub;
};

// The box without its shadow, in screen pixels. The height must agree with the entries, as
// draw_level doesn't work it out: four items and a separator need 3 + 4 * 8 + 6 + 3 = 44.
struct Level {
    LONG left, top, width, height;
    std::vector<Entry> entries;
};

// Topaz 8 on tall pixels: items 8 high, columns of 18, separators 6, the first entry at 3.
void draw_level(RastPort* rp, const UWORD* pens, const Level& l, BitMap* under) {
    const LONG x0 = l.left, y0 = l.top, w = l.width, h = l.height;
    auto pixel = [&](LONG x, LONG y, LONG pen) {
        SetAPen(rp, pen);
        WritePixel(rp, x, y);
    };
    auto line = [&](LONG xa, LONG ya, LONG xb, LONG yb, LONG pen) {
        SetAPen(rp, pen);
        Move(rp, xa, ya);
        Draw(rp, xb, yb);
    };
    // The shadow: the screen under it, every other pixel in the shadow pen, offset by 4.
    RastPort src;
    InitRastPort(&src);
    src.BitMap = under;
    // Writes the pixels between the dots too, with what `under` holds there, so both bitmaps must
    // use the same coordinates. The dots count from the strip's own corner: odd columns on even
    // rows, even columns on odd rows.
    auto shadow = [&](LONG sx, LONG sy, LONG sw, LONG sh, bool right) {
        for (LONG y = 0; y < sh; ++y)
            for (LONG x = 0; x < sw; ++x) {
                LONG pen = ReadPixel(&src, sx + x, sy + y);
                bool in_strip = right ? y >= 4 : x >= 4;
                bool dot = ((y & 1) ? 0xAAAA : 0x5555) & (0x8000 >> (x & 15));
                pixel(sx + x, sy + y, in_strip && dot ? pens[SHADOWPEN] : pen);
            }
    };
    // Both strips cover the 4 by 4 corner. The second overwrites the first there, but it reads
    // from `under` and not from rp, and with an even width and height its dots fall on the same
    // pixels.
    shadow(x0 + w, y0, 4, h + 4, true);
    shadow(x0, y0 + h, w + 4, 4, false);
    SetAPen(rp, pens[BACKGROUNDPEN]);
    RectFill(rp, x0, y0, x0 + w - 1, y0 + h - 1);
    line(x0, y0 + h - 1, x0, y0, pens[SHINEPEN]);
    line(x0, y0, x0 + w - 2, y0, pens[SHINEPEN]);
    line(x0 + w - 1, y0, x0 + w - 1, y0 + h - 1, pens[SHADOWPEN]);
    line(x0 + w - 1, y0 + h - 1, x0 + 1, y0 + h - 1, pens[SHADOWPEN]);
    static const UWORD bullet[] = {0x7000, 0xF800, 0xF800, 0x7000};
    static const UWORD arrow[] = {0xC000, 0xF000, 0xFC00, 0xF000, 0xC000};
    LONG y = y0 + 3;
    for (const Entry& e : l.entries) {
        // In the main menu the separator starts at 3 + 2 * 8 = 19, so its dark line is on row 21
        // and its light one on row 22.
        if (!e.text) {
            line(x0 + 1, y + 2, x0 + w - 2, y + 2, pens[SHADOWPEN]);
            line(x0 + 1, y + 3, x0 + w - 2, y + 3, pens[SHINEPEN]);
            y += 6;
            continue;
        }
        const bool lit = e.highlighted && !e.disabled;
        const LONG fg = lit ? pens[FILLTEXTPEN] : pens[TEXTPEN], bg = lit ? pens[FILLPEN] : pens[BACKGROUNDPEN];
        SetAPen(rp, bg);
        RectFill(rp, x0 + 1, y, x0 + w - 2, y + 7);
        SetAPen(rp, fg);
        SetDrMd(rp, JAM1);
        Move(rp, x0 + 18, y + 6);
        Text(rp, e.text, (ULONG)strlen(e.text));
        for (LONG r = 0; r < 5; ++r)
            for (LONG c = 0; c < 6; ++c) {
                // The bullet has one row fewer than the arrow, so r < 4 keeps the index within its
                // table.
                if (e.checked && r < 4 && (bullet[r] & (0x8000 >> c))) pixel(x0 + 7 + c, y + 2 + r, fg);
                if (e.sub && (arrow[r] & (0x8000 >> c))) pixel(x0 + w - 20 + 6 + c, y + 1 + r, fg);
            }
        // The pattern counts from the box's corner, hence c + 18 and y + r - y0. "Off" starts on
        // row 19, an odd one, so 0x2222 applies and columns 18, 22, 26 and so on lose their ink.
        if (e.disabled)   // every fourth pixel, rows shifted by two, in the background pen
            for (LONG r = 0; r < 8; ++r)
                for (LONG c = 0; c < 8 * (LONG)strlen(e.text); ++c)
                    if (((y + r - y0) & 1 ? 0x2222 : 0x8888) & (0x8000 >> ((c + 18) & 15)))
                        pixel(x0 + 18 + c, y + r, bg);
        y += 8;
    }
}

}  // namespace

// Three pictures are compared: the drawing made here, the stored PNG and the screen. If the
// drawing differs from the PNG, this code or its inputs changed; if the screen differs, the menu's
// own drawing did.
TEST_F(PopUpMenus, AnOpenMenuWithASubMenuLooksAsDrawnByTheRules) {
    // Something under the shadows: stripes of every pen across the parent.
    for (LONG i = 0; i < 36; ++i) {
        SetAPen(parent->RPort, i % 8);
        RectFill(parent->RPort, i * 8, 0, i * 8 + 7, 169);
    }
    BitMap* before = AllocBitMap(320, 200, 3, BMF_CLEAR, nullptr);
    ASSERT_NE(before, nullptr);
    // Taken before the menu opens, as the shadow needs the pixels that the menu is about to cover.
    // 0xC0 is a plain copy.
    BltBitMap(screen->RastPort.BitMap, 0, 0, before, 0, 0, 320, 200, 0xC0, 0xFF, nullptr);
    open_at(100, 60);
    move(120, 84);
    ticks(11);
    move(160, 87);   // Fast, in the sub-menu; Options stays lit
    ASSERT_EQ(levels().size(), 2u);

    DrawInfo* dri = GetScreenDrawInfo(screen);
    const UWORD* pens = dri->dri_Pens;
    RastPort rp;
    InitRastPort(&rp);
    SetFont(&rp, screen->RastPort.Font);
    rp.BitMap = AllocBitMap(320, 200, 3, BMF_CLEAR, nullptr);
    ASSERT_NE(rp.BitMap, nullptr);
    BltBitMap(before, 0, 0, rp.BitMap, 0, 0, 320, 200, 0xC0, 0xFF, nullptr);
    draw_level(&rp, pens, {92, 56, 92, 44, {{"Open"}, {"Save"}, {nullptr}, {"Options", true, false, false, true}, {"Quit"}}},
               before);
    // The sub-menu lies over the first level, so its ground is a picture that already holds that
    // level. It has to be a copy, because rp changes while it is drawn into.
    BitMap* with_first = AllocBitMap(320, 200, 3, BMF_CLEAR, nullptr);
    BltBitMap(rp.BitMap, 0, 0, with_first, 0, 0, 320, 200, 0xC0, 0xFF, nullptr);
    draw_level(&rp, pens,
               {148, 81, 68, 30, {{"Fast", true, true}, {"Deep", false, false, false, true}, {"Off", false, false, true}}},
               with_first);

    const ColorMap* cm = screen->ViewPort.ColorMap;
    // The cut runs from (80, 50) to (229, 119) and takes in both boxes and their shadows, which
    // reach x 219 and y 114.
    const std::vector<ULONG> got = host_screenshot_pixels(screen->RastPort.BitMap, cm, 80, 50, 150, 70);
    const std::vector<ULONG> drawn = host_screenshot_pixels(rp.BitMap, cm, 80, 50, 150, 70);
    const std::string path = ZARN_SOURCE_DIR "/tests/dialogs/reference/popup_menu.png";
    if (std::getenv("ZARN_DRAW_REFERENCES")) {   // writes the drawing made here, for a person to look at
        ASSERT_TRUE(host_screenshot_rect(rp.BitMap, cm, 80, 50, 150, 70, path.c_str()));
    }
    std::vector<ULONG> want;
    ULONG ww = 0, wh = 0;
    ASSERT_TRUE(host_png_load(path.c_str(), want, ww, wh)) << path;
    EXPECT_EQ(want, drawn) << "the drawing here changed";
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && differ++ == 0) first = i;
    // The index is turned back into a screen point: 1234 is column 34 of row 8, so (114, 58).
    EXPECT_EQ(differ, 0u) << "first difference at (" << 80 + first % 150 << ", " << 50 + first / 150 << ")";
    if (differ) host_screenshot_rect(screen->RastPort.BitMap, cm, 80, 50, 150, 70, "/tmp/popup_menu_got.png");

    // The points the rules fix, on the screen itself.
    RastPort* srp = &screen->RastPort;
    EXPECT_EQ(ReadPixel(srp, 92 + 92 + 1, 56 + 4), pens[SHADOWPEN]);   // right strip, fifth row
    EXPECT_EQ(ReadPixel(srp, 92 + 92 + 0, 56 + 5), pens[SHADOWPEN]);
    EXPECT_EQ(ReadPixel(srp, 92 + 92 + 1, 56 + 3), ReadPixel(&rp, 92 + 92 + 1, 56 + 3));   // above the offset
    EXPECT_EQ(ReadPixel(srp, 92 + 5, 56 + 44), pens[SHADOWPEN]);      // bottom strip
    EXPECT_EQ(ReadPixel(srp, 92 + 10, 56 + 19 + 2), pens[SHADOWPEN]); // separator
    EXPECT_EQ(ReadPixel(srp, 92 + 10, 56 + 19 + 3), pens[SHINEPEN]);
    EXPECT_EQ(ReadPixel(srp, 148 + 8, 81 + 5), pens[FILLTEXTPEN]);    // bullet, first row
    EXPECT_EQ(ReadPixel(srp, 148 + 7, 81 + 5), pens[FILLPEN]);
    EXPECT_EQ(ReadPixel(srp, 148 + 54 + 5, 81 + 12 + 2), pens[TEXTPEN]);   // Deep's arrow, its point
    EXPECT_EQ(ReadPixel(srp, 148 + 54 + 2, 81 + 12), pens[BACKGROUNDPEN]);
    EXPECT_EQ(ReadPixel(srp, 148 + 22, 81 + 19), pens[BACKGROUNDPEN]);     // ghosted "Off"
    FreeScreenDrawInfo(screen, dri);
    FreeBitMap(rp.BitMap);
    FreeBitMap(with_first);
    FreeBitMap(before);
    // Escape ends the menu before the button is let go; a release over Fast in an open menu would
    // choose it.
    testkit_key(0x45);
    EXPECT_EQ(finish(), POPUP_NONE);
    testkit_right_release(160, 87);
}

TEST_F(PopUpMenus, TheSubMenuArrowFollowsThePixelShape) {
    // Options' arrow at 25 + 1 down: 6 x 5 on tall pixels at x 78, 3 x 5 on square pixels at 79.
    for (bool square : {false, true}) {
        if (square) {
            // The window goes first, as a screen can't close while it has windows. Both members
            // then take the new pair, so the steps after this branch are the same for either pixel
            // shape.
            CloseWindow(parent);
            CloseScreen(screen);
            screen = OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 3, SA_DisplayID, HIRESLACE_KEY,
                                    SA_ShowTitle, FALSE, TAG_DONE);
            ASSERT_NE(screen, nullptr);
            parent = OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, 10, WA_Top, 10, WA_Width, 290,
                                    WA_Height, 170, WA_IDCMP, kParentIdcmp, WA_Activate, TRUE, TAG_DONE);
            ASSERT_NE(parent, nullptr);
            testkit_activate(parent);
            drain();
        }
        EXPECT_EQ(L_ScreenInfo(screen) & 1, square ? 0u : 1u);
        open_at(100, 60);
        DrawInfo* dri = GetScreenDrawInfo(screen);
        // The pointer rests on Open, so Options isn't lit and its arrow is in the text pen.
        const LONG ink = dri->dri_Pens[TEXTPEN], paper = dri->dri_Pens[BACKGROUNDPEN];
        std::string rows;
        for (LONG y = 0; y < 5; ++y) {
            // Column 78 is the box's width less 14, and row 26 is Options' top at 25 plus 1. Six
            // columns are read for both shapes, so the narrow arrow shows one blank column before
            // it and two after.
            for (LONG x = 78; x < 84; ++x) rows += ReadPixel(&screen->RastPort, 92 + x, 56 + 26 + y) == ink ? '#' : '.';
            rows += '\n';
        }
        EXPECT_EQ(rows, square ? ".#....\n.##...\n.###..\n.##...\n.#....\n" : "##....\n####..\n######\n####..\n##....\n");
        EXPECT_EQ(ReadPixel(&screen->RastPort, 92 + 77, 56 + 26), paper);
        FreeScreenDrawInfo(screen, dri);
        testkit_key(0x45);
        EXPECT_EQ(finish(), POPUP_NONE);
        testkit_right_release(100, 60);
    }
}

// The built-in fonts, text drawing and measuring.
#include "common/platform.h"
#include "diskfont/diskfont.h"
#include "graphics_test.h"

TEST(Fonts, OpenFontFindsTopazSizes) {
    TextAttr ta{(STRPTR) "topaz.font", 8, 0, 0};
    TextFont* f = OpenFont(&ta);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->tf_YSize, 8);
    EXPECT_EQ(f->tf_XSize, 8);
    EXPECT_EQ(f->tf_Baseline, 6);
    EXPECT_STREQ(f->tf_Message.mn_Node.ln_Name, "topaz.font");
    ta.ta_YSize = 9;
    TextFont* nine = OpenFont(&ta);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->tf_YSize, 9);
    ta.ta_YSize = 10;   // no such size in memory: the nearest one, the smaller on a tie
    TextFont* near = OpenFont(&ta);
    // An inexact match gives the same shared font and not a copy, yet it is still an opening of
    // its own: three successful opens need the three closes below.
    EXPECT_EQ(near, nine);
    // The nearest match applies to sizes only; an unknown name gives null.
    ta.ta_Name = (STRPTR) "nosuch.font";
    EXPECT_EQ(OpenFont(&ta), nullptr);
    EXPECT_EQ(OpenFont(nullptr), nullptr);
    CloseFont(near);
    CloseFont(nine);
    CloseFont(f);
    CloseFont(nullptr);
}

TEST(Fonts, GraphicsLibraryDefaultFontIsTopaz8) {
    auto* gfx = (GfxBase*)OpenLibrary("graphics.library", 39);
    ASSERT_NE(gfx, nullptr);
    ASSERT_NE(gfx->DefaultFont, nullptr);
    EXPECT_EQ(gfx->DefaultFont->tf_YSize, 8);
    EXPECT_GE(gfx->LibNode.lib_Version, 39);
    // The public fonts are in GfxBase->TextFonts, and fonts added later join them.
    TextFont* added = host_add_scaled_font("listed.font", 6, 6, false);
    bool topaz = false, listed = false;
    // Forbid stops task switching, so no other task can change the public list during the walk.
    // The checks wait until after Permit.
    Forbid();
    // An exec list ends in a tail node whose ln_Succ is null, so the loop stops there without
    // treating it as a font.
    for (Node* n = gfx->TextFonts.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        topaz |= n == &gfx->DefaultFont->tf_Message.mn_Node;
        listed |= n == &added->tf_Message.mn_Node;
    }
    Permit();
    EXPECT_TRUE(topaz);
    EXPECT_TRUE(listed);
    RemFont(added);
    CloseLibrary(&gfx->LibNode);
}

class Text8 : public Canvas {};

TEST_P(Text8, DrawsTopazGlyphsOnTheBaseline) {
    SetAPen(&rp, 1);
    SetBPen(&rp, 2);
    SetDrMd(&rp, JAM2);
    // The cursor gives the baseline, not the top of the cell. With a baseline of 6, y = 6 puts the
    // glyph's first row at row 0.
    Move(&rp, 0, 6);
    Text(&rp, "A!", 2);
    // Two cells of 8 pixels. JAM2 fills the whole of both with pen 2 around the ink, including the
    // empty bottom row.
    EXPECT_EQ(rp.cp_x, 16);
    EXPECT_EQ(pens(0, 0, 16, 8),
              "2211222222211222\n"
              "2111122222111122\n"
              "1122112222111122\n"
              "1122112222211222\n"
              "1111112222211222\n"
              "1122112222222222\n"
              "1122112222211222\n"
              "2222222222222222\n");
}

TEST_P(Text8, Jam1LeavesTheBackgroundAndBoldSmears) {
    SetRast(&rp, 3);
    SetAPen(&rp, 1);
    SetDrMd(&rp, JAM1);
    // AskSoftStyle supplies the mask of styles that may be generated for this font, and the return
    // value is the style now in force.
    EXPECT_EQ(SetSoftStyle(&rp, FSF_BOLD, AskSoftStyle(&rp)), (ULONG)FSF_BOLD);
    Move(&rp, 0, 6);
    Text(&rp, "l", 1);
    EXPECT_EQ(rp.cp_x, 9);   // the smear widens each character
    // Bold adds a copy of the ink one pixel to the right, so the stem is three pixels wide. With
    // JAM1 everything else keeps pen 3.
    EXPECT_EQ(pens(0, 0, 9, 8),
              "311113333\n"
              "331113333\n"
              "331113333\n"
              "331113333\n"
              "331113333\n"
              "331113333\n"
              "311111333\n"
              "333333333\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, Text8, ALL_KINDS, KIND_NAMES);

TEST(TextMeasure, LengthExtentAndFit) {
    RastPort rp;
    InitRastPort(&rp);
    EXPECT_EQ(rp.TxHeight, 8);
    EXPECT_EQ(rp.TxBaseline, 6);
    EXPECT_EQ(TextLength(&rp, "Hello", 5), 40);
    TextExtent te;
    TextExtent(&rp, "Hello", 5, &te);
    EXPECT_EQ(te.te_Width, 40);
    EXPECT_EQ(te.te_Height, 8);
    EXPECT_EQ(te.te_Extent.MinX, 0);
    // The extent is relative to the cursor on the baseline and its limits are inclusive: 8 rows
    // with 6 above the baseline run from -6 to 1, and 40 columns from 0 to 39.
    EXPECT_EQ(te.te_Extent.MinY, -6);
    EXPECT_EQ(te.te_Extent.MaxX, 39);
    EXPECT_EQ(te.te_Extent.MaxY, 1);
    struct TextExtent fit;
    // Five characters need 40 pixels. With 39 only four fit, and the extent then describes those
    // four, 32 wide.
    EXPECT_EQ(TextFit(&rp, "Hello", 5, &fit, nullptr, 1, 39, 8), 4u);
    EXPECT_EQ(fit.te_Width, 32);
    EXPECT_EQ(TextFit(&rp, "Hello", 5, &fit, nullptr, 1, 1000, 8), 5u);
    EXPECT_EQ(TextFit(&rp, "Hello", 5, &fit, nullptr, 1, 1000, 7), 0u);   // too low for the font
    TextAttr ta{};
    AskFont(&rp, &ta);
    EXPECT_STREQ(ta.ta_Name, "topaz.font");
    EXPECT_EQ(ta.ta_YSize, 8);
}

TEST_P(Text8, ItalicLeansAndUnderlineRunsUnderTheText) {
    SetAPen(&rp, 1);
    SetDrMd(&rp, JAM1);
    SetSoftStyle(&rp, FSF_ITALIC | FSF_UNDERLINED, FSF_ITALIC | FSF_UNDERLINED);
    Move(&rp, 0, 6);
    Text(&rp, "I", 1);
    // The shift is half the height above the baseline, rounded down: 3 pixels in row 0, 2 in rows
    // 1 and 2, 1 in rows 3 and 4, none below. The underline sits in row 7, just below the
    // baseline, and does not lean.
    EXPECT_EQ(pens(0, 0, 11, 8),
              "00001111000\n"
              "00001100000\n"
              "00001100000\n"
              "00011000000\n"
              "00011000000\n"
              "00110000000\n"
              "01111000000\n"
              "11111111000\n");
    struct TextExtent te;
    TextExtent(&rp, "I", 1, &te);
    // Leaning leaves the advance at 8, while the ink may reach column 7 + 3 = 10. The width alone
    // therefore doesn't tell how much area the text touches.
    EXPECT_EQ(te.te_Width, 8);
    EXPECT_EQ(te.te_Extent.MaxX, 10);   // the lean reaches past the cell
}

TEST(TextMeasure, ProportionalFontFromDiskfont) {
    ASSERT_TRUE(test_mount_fonts());
    TextAttr ta{(STRPTR) "sans.font", 11, 0, 0};
    EXPECT_EQ(OpenFont(&ta), nullptr);   // not in memory until diskfont loads it
    TextFont* sans = OpenDiskFont(&ta);
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->tf_YSize, 11);
    EXPECT_EQ(sans->tf_Baseline, 9);
    EXPECT_TRUE(sans->tf_Flags & FPF_PROPORTIONAL);
    RastPort rp;
    InitRastPort(&rp);
    SetFont(&rp, sans);
    EXPECT_EQ(rp.TxHeight, 11);
    // Each glyph is its ink plus one pixel: "i" is narrower than "m", a space is four wide.
    EXPECT_EQ(TextLength(&rp, "i", 1), 5);
    EXPECT_EQ(TextLength(&rp, "m", 1), 8);
    EXPECT_EQ(TextLength(&rp, " ", 1), 4);
    // The sum of the single widths: 8 + 5 + 4 + 5.
    EXPECT_EQ(TextLength(&rp, "mi i", 4), 22);
    struct TextExtent te;
    // Three letters would need 24 pixels, one more than allowed.
    EXPECT_EQ(TextFit(&rp, "mmmm", 4, &te, nullptr, 1, 23, 11), 2u);
    // Going backwards, the pointer names the last character and the count runs towards the start
    // of the string. The "i" uses up all 5 pixels.
    EXPECT_EQ(TextFit(&rp, &"abci"[3], 4, &te, nullptr, -1, 5, 11), 1u);   // backwards from the last character
    TextFont* again = OpenFont(&ta);   // now it is in memory
    EXPECT_EQ(again, sans);
    // Both opens, from diskfont and from memory, refer to one font and are closed separately
    // before the font directory is unmounted.
    CloseFont(again);
    CloseFont(sans);
    test_unmount_fonts();
}

TEST(TextMeasure, AccentedLettersAreBuiltFromTheirLetters) {
    BitMap* bm = AllocBitMap(16, 8, 1, BMF_CLEAR, nullptr);
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = bm;
    SetAPen(&rp, 1);
    SetDrMd(&rp, JAM1);
    Move(&rp, 0, 6);
    Text(&rp, "\xE9\xC4", 2);   // e acute, A diaeresis
    // The accent needs room in a cell of the same height. The A of the plain font has seven rows
    // of ink; here it starts one row lower and has six, with one of its two equal rows above the
    // crossbar gone, and the dots take row 0.
    EXPECT_EQ(penRows(&rp, 0, 0, 16, 8),
              "0000110001101100\n"
              "0011000000110000\n"
              "0111100001111000\n"
              "1100110011001100\n"
              "1111110011111100\n"
              "1100000011001100\n"
              "0111100011001100\n"
              "0000000000000000\n");
    FreeBitMap(bm);
}

TEST(TextMeasure, CharactersTheFontLacksShowItsBox) {
    BitMap* bm = AllocBitMap(16, 8, 1, BMF_CLEAR, nullptr);
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = bm;
    SetAPen(&rp, 1);
    SetDrMd(&rp, JAM1);
    Move(&rp, 0, 6);
    // One code from the control range and one just above 0x7F: both cells must begin with the same
    // two rows of the box.
    Text(&rp, "\x01\x80", 2);
    EXPECT_EQ(penRows(&rp, 0, 0, 8, 2), "11111110\n10000010\n");
    EXPECT_EQ(penRows(&rp, 8, 0, 8, 2), "11111110\n10000010\n");
    FreeBitMap(bm);
}

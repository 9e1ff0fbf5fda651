// The built-in fonts, text drawing and measuring.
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
    ta.ta_YSize = 30;   // no such size in memory: the nearest one
    TextFont* near = OpenFont(&ta);
    EXPECT_EQ(near, nine);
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
    CloseLibrary(&gfx->LibNode);
}

class Text8 : public Canvas {};

TEST_P(Text8, DrawsTopazGlyphsOnTheBaseline) {
    SetAPen(&rp, 1);
    SetBPen(&rp, 2);
    SetDrMd(&rp, JAM2);
    Move(&rp, 0, 6);
    Text(&rp, "A!", 2);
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
    EXPECT_EQ(SetSoftStyle(&rp, FSF_BOLD, AskSoftStyle(&rp)), (ULONG)FSF_BOLD);
    Move(&rp, 0, 6);
    Text(&rp, "l", 1);
    EXPECT_EQ(rp.cp_x, 9);   // the smear widens each character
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
    EXPECT_EQ(te.te_Extent.MinY, -6);
    EXPECT_EQ(te.te_Extent.MaxX, 39);
    EXPECT_EQ(te.te_Extent.MaxY, 1);
    struct TextExtent fit;
    EXPECT_EQ(TextFit(&rp, "Hello", 5, &fit, nullptr, 1, 39, 8), 4u);
    EXPECT_EQ(fit.te_Width, 32);
    EXPECT_EQ(TextFit(&rp, "Hello", 5, &fit, nullptr, 1, 1000, 8), 5u);
    EXPECT_EQ(TextFit(&rp, "Hello", 5, &fit, nullptr, 1, 1000, 7), 0u);   // too low for the font
    TextAttr ta{};
    AskFont(&rp, &ta);
    EXPECT_STREQ(ta.ta_Name, "topaz.font");
    EXPECT_EQ(ta.ta_YSize, 8);
}

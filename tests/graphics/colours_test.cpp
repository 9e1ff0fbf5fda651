// Colour maps, shared pens and the display database.
#include <set>

#include "graphics_test.h"

namespace {

// Checks colour maps, pen sharing and display mode queries by setting values and reading them back
// through a second call. The Colours tests share a fresh map of eight pens, attached to a bare
// view port so that calls taking either one reach the same colours. The remaining tests make their
// own bitmaps or maps. Colours are mostly written with gun, which repeats a byte through all 32
// bits, so 0x12 becomes 0x12121212.
ULONG gun(UBYTE v) { return v * 0x01010101u; }

class Colours : public ::testing::Test {
protected:
    void SetUp() override {
        cm = GetColorMap(8);
        ASSERT_NE(cm, nullptr);
        // LoadRGB32 and LoadRGB4 find the map through the view port, so without this link the
        // tests could not read their results from cm.
        vp.ColorMap = cm;
    }
    void TearDown() override { FreeColorMap(cm); }
    ColorMap* cm = nullptr;
    ViewPort vp{};
};

}  // namespace

TEST_F(Colours, LoadAndReadBackIn32And4Bits) {
    // Each block starts with a count in the high word and a first pen in the low word, then three
    // guns per pen. Here two pens start at 3 and one at 7, and the final 0 ends the table.
    const ULONG table[] = {2u << 16 | 3, gun(0x12), gun(0x34), gun(0x56), 0xFFFFFFFF, 0, 0x80000000, 1u << 16 | 7,
                           1, 2, 3, 0};
    LoadRGB32(&vp, table);
    ULONG out[9];
    // Three guns are written per pen, so pen 4 begins at out[3] and its blue is out[5]; the nine
    // entries are just enough for three pens.
    GetRGB32(cm, 3, 3, out);
    EXPECT_EQ(out[0], gun(0x12));
    EXPECT_EQ(out[1], gun(0x34));
    EXPECT_EQ(out[2], gun(0x56));
    EXPECT_EQ(out[3], 0xFFFFFFFFu);   // all 32 bits of a gun are kept
    EXPECT_EQ(out[5], 0x80000000u);
    GetRGB32(cm, 7, 1, out);
    EXPECT_EQ(out[0], 1u);
    EXPECT_EQ(out[2], 3u);
    // The top nibble of each gun is kept: 0x12, 0x34 and 0x56 give 1, 3 and 5.
    EXPECT_EQ(GetRGB4(cm, 3), 0x135u);
    const UWORD four[2] = {0x0F00, 0x00A5};
    LoadRGB4(&vp, four, 2);
    EXPECT_EQ(GetRGB4(cm, 0), 0xF00u);
    EXPECT_EQ(GetRGB4(cm, 1), 0x0A5u);
    GetRGB32(cm, 1, 1, out);
    EXPECT_EQ(out[1], 0xAAAAAAAAu);   // a nibble fills the whole gun
    // Pens outside 0 to 7 give all ones, which no 12-bit colour can equal.
    EXPECT_EQ(GetRGB4(cm, 8), 0xFFFFFFFFu);
    EXPECT_EQ(GetRGB4(cm, -1), 0xFFFFFFFFu);
    SetRGB32(&vp, 9, 1, 2, 3);        // past the map: ignored
    SetRGB32CM(cm, 2, gun(1), gun(2), gun(3));
    // The guns are 0x01010101 and the like, whose top nibbles are all 0.
    EXPECT_EQ(GetRGB4(cm, 2), 0x000u);
    const ULONG past[] = {4u << 16 | 6, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 0};
    LoadRGB32(&vp, past);             // only pens 6 and 7 exist
    GetRGB32(cm, 7, 1, out);
    // Pen 6 took the 1s and pen 7 the 2s; the other two colours were dropped.
    EXPECT_EQ(out[0], 2u);
}

TEST_F(Colours, SharedPensAreCountedAndReleased) {
    // Pens come from the top of the map; a shared pen close enough is handed out again.
    LONG red = ObtainBestPenA(cm, gun(0xFF), 0, 0, nullptr);
    EXPECT_EQ(red, 7);
    // This precision accepts F0,08,00 as near enough to FF,00,00, so the existing pen gains a
    // second holder.
    TagItem icon[] = {{OBP_Precision, (IPTR)PRECISION_ICON}, {TAG_DONE, 0}};
    EXPECT_EQ(ObtainBestPenA(cm, gun(0xF0), gun(0x08), 0, icon), red);
    // The cast through SIPTR keeps a negative precision negative when it is widened to IPTR.
    TagItem exact[] = {{OBP_Precision, (IPTR)(SIPTR)PRECISION_EXACT}, {TAG_DONE, 0}};
    LONG exactRed = ObtainBestPenA(cm, gun(0xF0), gun(0x08), 0, exact);
    EXPECT_EQ(exactRed, 6);
    ULONG rgb[3];
    GetRGB32(cm, 6, 1, rgb);
    EXPECT_EQ(rgb[0], gun(0xF0));
    // Taking every pen: then the nearest shared pen, or -1 when asked to fail.
    for (ULONG pen = 0; pen < 6; ++pen) EXPECT_EQ(ObtainPen(cm, pen, 0, 0, gun(0x10 * pen), 0), pen);
    TagItem failIfBad[] = {{OBP_Precision, (IPTR)(SIPTR)PRECISION_EXACT}, {OBP_FailIfBad, TRUE}, {TAG_DONE, 0}};
    EXPECT_EQ(ObtainBestPenA(cm, 0, gun(0xFF), 0, failIfBad), -1);
    EXPECT_GE(ObtainBestPenA(cm, 0, gun(0xFF), 0, exact), 0);
    // Exclusive pens: not shared, not given twice.
    ReleasePen(cm, 5);
    // Pen 5 has no holder left after its release, which an exclusive request requires.
    EXPECT_EQ(ObtainPen(cm, 5, 1, 2, 3, PENF_EXCLUSIVE), 5u);
    EXPECT_EQ(ObtainPen(cm, 5, 1, 2, 3, 0), (ULONG)-1);
    EXPECT_EQ(ObtainPen(cm, 4, 0, 0, 0, PENF_EXCLUSIVE), (ULONG)-1);   // shared already
    ReleasePen(cm, 5);
    // A pen number of -1 asks for any free pen, and 5 is the only one.
    EXPECT_EQ(ObtainPen(cm, (ULONG)-1, 0, 0, 0, 0), 5u);
    // Red is held twice: it stays until the last release.
    ReleasePen(cm, (ULONG)red);
    EXPECT_EQ(ObtainPen(cm, (ULONG)red, 0, 0, 0, PENF_EXCLUSIVE), (ULONG)-1);
    ReleasePen(cm, (ULONG)red);
    EXPECT_EQ(ObtainPen(cm, (ULONG)red, 0, 0, 0, PENF_EXCLUSIVE), (ULONG)red);
    ReleasePen(cm, (ULONG)-1);   // ignored
    ReleasePen(nullptr, 1);
    // Only successful requests count: three for the reds, six for pens 0 to 5, one nearest match,
    // two for pen 5 and the last red make 13. The four valid releases count, the two ignored ones
    // do not.
    EXPECT_EQ(cm->cm_Obtains, 13u);
    EXPECT_EQ(cm->cm_Releases, 4u);
}

TEST_F(Colours, FindColorSearchesUpToMaxPen) {
    SetRGB32CM(cm, 0, 0, 0, 0);
    SetRGB32CM(cm, 3, gun(200), gun(10), gun(10));
    SetRGB32CM(cm, 6, gun(255), 0, 0);
    // Red 255 is 5 away from 250 and red 200 is 50 away, so pen 6 wins until the limit of 5 shuts
    // it out.
    EXPECT_EQ(FindColor(cm, gun(250), 0, 0, -1), 6);
    EXPECT_EQ(FindColor(cm, gun(250), 0, 0, 5), 3);
    EXPECT_EQ(FindColor(cm, 0, 0, 0, 0), 0);
    EXPECT_EQ(FindColor(nullptr, 0, 0, 0, -1), -1);
}

TEST(DefaultPalette, EveryPenHasItsOwnColour) {
    BitMap* deep = AllocBitMap(256, 1, 32, 0, nullptr);
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = deep;
    std::set<ULONG> colours;
    for (ULONG pen = 0; pen < 256; ++pen) {
        SetAPen(&rp, pen);
        WritePixel(&rp, (LONG)pen, 0);
        // The set drops duplicates, so two pens with the same colour would leave fewer than 256
        // entries.
        colours.insert(host_bitmap_rgb(deep, (LONG)pen, 0, nullptr));
        ASSERT_EQ(ReadPixel(&rp, (LONG)pen, 0), (LONG)pen);
    }
    EXPECT_EQ(colours.size(), 256u);
    FreeBitMap(deep);
}

TEST(DisplayDatabase, ModesResolutionsAndOverscan) {
    ViewPort vp{};
    vp.Modes = HIRES | LACE;
    EXPECT_EQ(GetVPModeID(&vp), HIRESLACE_KEY);
    ColorMap* cm = GetColorMap(4);
    vp.ColorMap = cm;
    EXPECT_EQ(GetVPModeID(&vp), HIRESLACE_KEY);   // no mode set in the map: from the view port
    // A mode stored in the map takes precedence over the view port's own flags.
    cm->cm_ModeID = HOST_RTG_800x600_ID;
    EXPECT_EQ(GetVPModeID(&vp), HOST_RTG_800x600_ID);
    FreeColorMap(cm);
    EXPECT_EQ(GetVPModeID(nullptr), INVALID_ID);

    struct { ULONG id; WORD rx, ry; WORD maxX, maxY; } modes[] = {
        {HIRES_KEY, 22, 44, 639, 255},
        {HIRESLACE_KEY, 22, 22, 639, 511},
        {PAL_MONITOR_ID | LORES_KEY, 44, 44, 319, 255},
        {HOST_RTG_800x600_ID, 22, 22, 799, 599},
    };
    for (const auto& m : modes) {
        DisplayInfo di{};
        EXPECT_EQ(GetDisplayInfoData(nullptr, (UBYTE*)&di, sizeof(di), DTAG_DISP, m.id), sizeof(di)) << std::hex << m.id;
        EXPECT_EQ(di.Resolution.x, m.rx);
        EXPECT_EQ(di.Resolution.y, m.ry);
        EXPECT_EQ(di.Header.DisplayID, m.id);
        Rectangle text;
        EXPECT_TRUE(QueryOverscan(m.id, &text, OSCAN_TEXT));
        EXPECT_EQ(text.MinX, 0);
        EXPECT_EQ(text.MaxX, m.maxX);
        EXPECT_EQ(text.MaxY, m.maxY);
        Rectangle standard;
        QueryOverscan(m.id, &standard, OSCAN_STANDARD);
        // Text overscan starts at 0, so the standard rectangle must begin at a negative column.
        EXPECT_LT(standard.MinX, text.MinX);
    }
    DimensionInfo dims{};
    // The handle alone selects the mode here, so the ID can be invalid.
    EXPECT_EQ(GetDisplayInfoData(FindDisplayInfo(HIRES_KEY), (UBYTE*)&dims, sizeof(dims), DTAG_DIMS, INVALID_ID), sizeof(dims));
    EXPECT_EQ(dims.TxtOScan.MaxX, 639);
    UBYTE small[8];
    EXPECT_EQ(GetDisplayInfoData(nullptr, small, sizeof(small), DTAG_DISP, HIRES_KEY), 8u);   // cut to the buffer
    DisplayInfo none{};
    EXPECT_EQ(GetDisplayInfoData(nullptr, (UBYTE*)&none, sizeof(none), DTAG_DISP, 0x12345678), 0u);
    // A known mode with an unknown kind of data also copies nothing.
    EXPECT_EQ(GetDisplayInfoData(nullptr, (UBYTE*)&none, sizeof(none), 0x1234, HIRES_KEY), 0u);
    Rectangle r;
    EXPECT_FALSE(QueryOverscan(INVALID_ID, &r, OSCAN_TEXT));
    ULONG walked = 0;
    // INVALID_ID both starts and ends the walk. The total covers the whole database, so adding a
    // mode changes it.
    for (ULONG id = NextDisplayInfo(INVALID_ID); id != INVALID_ID; id = NextDisplayInfo(id)) ++walked;
    EXPECT_EQ(walked, 7u);
}

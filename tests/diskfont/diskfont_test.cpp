// Fonts from the fonts folder of the host DOS.
#include <filesystem>
#include <fstream>

#include "common/platform.h"
#include "dos/dos.h"
#include "dos/hostdos.h"
#include "graphics/graphics_test.h"
#include "diskfont/diskfont.h"

namespace {

const bool g_platform = test_platform_stop_after_run(true);

class DiskFonts : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = getenv("ZARN_TEST_TMP");
        root = std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) / "gfx-fonts";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "big");
        ASSERT_TRUE(host_dos_mount_device("FNT0", "FontDisk", root.string().c_str()));
        ASSERT_TRUE(host_dos_assign("FONTS", "FontDisk:"));
    }
    void TearDown() override {
        host_dos_unmount("FONTS");
        host_dos_unmount("FNT0");
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

}  // namespace

TEST_F(DiskFonts, SavedFontComesBackFromTheFontsFolder) {
    TextFont* made = host_add_scaled_font("shape.font", 16, 16, false);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(host_diskfont_save("FONTS:big/16", made));
    TextAttr ta{(STRPTR) "big.font", 16, 0, 0};
    TextFont* big = OpenDiskFont(&ta);
    ASSERT_NE(big, nullptr);
    EXPECT_STREQ(big->tf_Message.mn_Node.ln_Name, "big.font");
    EXPECT_EQ(big->tf_YSize, 16);
    EXPECT_EQ(big->tf_XSize, 16);
    EXPECT_TRUE(big->tf_Flags & FPF_DISKFONT);
    // The same glyphs as the font it was saved from.
    BitMap* bm = AllocBitMap(64, 16, 1, BMF_CLEAR, nullptr);
    RastPort a, b;
    InitRastPort(&a);
    a.BitMap = bm;
    SetAPen(&a, 1);
    b = a;
    SetFont(&a, made);
    SetFont(&b, big);
    Move(&a, 0, made->tf_Baseline);
    Text(&a, "Zq", 2);
    Move(&b, 32, big->tf_Baseline);
    Text(&b, "Zq", 2);
    EXPECT_EQ(penRows(&a, 0, 0, 32, 16), penRows(&a, 32, 0, 32, 16));
    FreeBitMap(bm);
    CloseFont(big);
}

TEST_F(DiskFonts, MalformedFilesAreRefused) {
    // Each file is cut or damaged; none may be taken (and no font of that name is in memory).
    TextFont* shape = host_add_scaled_font("shape2.font", 8, 10, true);
    std::filesystem::create_directories(root / "broken");
    ASSERT_TRUE(host_diskfont_save("FONTS:broken/10", shape));
    std::filesystem::path file = root / "broken" / "10";
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> bad = {good.substr(0, 3), good.substr(0, 20), good.substr(0, good.size() - 1)};
    std::string hugeLoc = good;
    hugeLoc[24] = (char)0xFF;   // first glyph's bit offset far past the plane
    bad.push_back(hugeLoc);
    std::string tallBaseline = good;
    tallBaseline[8] = 0x00;
    tallBaseline[9] = 0x20;
    bad.push_back(tallBaseline);
    for (const std::string& b : bad) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << b;
        TextAttr ta{(STRPTR) "broken.font", 10, 0, 0};
        TextFont* f = OpenDiskFont(&ta);
        EXPECT_EQ(f, nullptr) << b.size();
        CloseFont(f);
    }
}

TEST_F(DiskFonts, WithoutAFileTheBuiltInsAndNearestSizesServe) {
    TextAttr topaz11{(STRPTR) "topaz.font", 11, 0, 0};
    TextFont* t11 = OpenDiskFont(&topaz11);
    ASSERT_NE(t11, nullptr);
    EXPECT_EQ(t11->tf_YSize, 11);
    TextAttr topaz12{(STRPTR) "topaz.font", 12, 0, 0};
    TextFont* near = OpenDiskFont(&topaz12);
    EXPECT_EQ(near, t11);
    TextAttr none{(STRPTR) "none.font", 8, 0, 0};
    EXPECT_EQ(OpenDiskFont(&none), nullptr);
    EXPECT_EQ(OpenDiskFont(nullptr), nullptr);
    CloseFont(near);
    CloseFont(t11);
}

TEST(AvailFontList, ListsMemoryAndDiskFontsInTheBuffer) {
    LONG need = AvailFonts(nullptr, 0, AFF_MEMORY | AFF_DISK);
    ASSERT_GT(need, (LONG)sizeof(AvailFontsHeader));
    std::vector<char> small((size_t)need - 1);
    EXPECT_EQ(AvailFonts(small.data(), (LONG)small.size(), AFF_MEMORY | AFF_DISK), 1);
    alignas(8) static char buffer[4096];
    ASSERT_EQ(AvailFonts(buffer, sizeof(buffer), AFF_MEMORY | AFF_DISK), 0);
    auto* header = (AvailFontsHeader*)buffer;
    auto* list = (struct AvailFonts*)(header + 1);
    bool topaz8 = false, sansOnDisk = false;
    for (UWORD i = 0; i < header->afh_NumEntries; ++i) {
        const struct AvailFonts& f = list[i];
        EXPECT_GE(f.af_Attr.ta_Name, buffer);
        EXPECT_LT(f.af_Attr.ta_Name, buffer + sizeof(buffer));
        topaz8 |= f.af_Type == AFF_MEMORY && !strcmp(f.af_Attr.ta_Name, "topaz.font") && f.af_Attr.ta_YSize == 8;
        sansOnDisk |= f.af_Type == AFF_DISK && !strcmp(f.af_Attr.ta_Name, "sans.font");
    }
    EXPECT_TRUE(topaz8);
    EXPECT_TRUE(sansOnDisk);
}

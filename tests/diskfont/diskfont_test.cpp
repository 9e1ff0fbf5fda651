// Fonts from the fonts folder of the host DOS.
#include <filesystem>
#include <cstring>
#include <fstream>

#include "common/platform.h"
#include "dos/dos.h"
#include "dos/hostdos.h"
#include "exec/registers.h"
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

// Where fields lie in the files, from the platform's 68k records: a hunk file starts with
// HUNK_HEADER, no library names, one hunk (0 to 0) and its size, then HUNK_CODE and its size (eight
// longwords); the hunk starts with "moveq #-1,d0; rts", then the DiskFontHeader: Node (14 bytes),
// dfh_FileID, dfh_Revision, dfh_Segment, dfh_Name[32], then the TextFont: Message (20 bytes),
// tf_YSize, tf_Style, tf_Flags, tf_XSize, tf_Baseline, tf_BoldSmear, tf_Accessors, tf_LoChar,
// tf_HiChar, tf_CharData, tf_Modulo, tf_CharLoc, tf_CharSpace, tf_CharKern.
constexpr size_t kHunk = 32;
constexpr size_t kFileId = kHunk + 4 + 14, kName = kFileId + 8, kYSize = kName + 32 + 20;
constexpr size_t kBaseline = kYSize + 6, kCharData = kYSize + 14, kCharLoc = kCharData + 6;

std::string read_host(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_host(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
ULONG be32(const std::string& s, size_t at) {
    return (ULONG)(UBYTE)s[at] << 24 | (ULONG)(UBYTE)s[at + 1] << 16 | (ULONG)(UBYTE)s[at + 2] << 8 | (UBYTE)s[at + 3];
}
UWORD be16(const std::string& s, size_t at) { return (UWORD)((UBYTE)s[at] << 8 | (UBYTE)s[at + 1]); }
void put32(std::string& s, size_t at, ULONG v) {
    for (int i = 0; i < 4; ++i) s[at + i] = (char)(v >> (24 - 8 * i));
}
std::string longs(std::initializer_list<ULONG> values) {
    std::string s(4 * values.size(), '\0');
    size_t at = 0;
    for (ULONG v : values) put32(s, (at += 4) - 4, v);
    return s;
}

}  // namespace

TEST_F(DiskFonts, SavedFontsAreThePlatformsFilesAndComeBack) {
    TextFont* made = host_add_scaled_font("shape.font", 16, 16, false);
    TextFont* small = host_add_scaled_font("shape.font", 8, 10, true);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(host_diskfont_save("FONTS:big.font", made));
    ASSERT_TRUE(host_diskfont_save("FONTS:big.font", small));

    // The contents file: FCH_ID, two entries of 260 bytes, smallest first.
    const std::string contents = read_host(root / "big.font");
    ASSERT_EQ(contents.size(), 4u + 2 * 260);
    EXPECT_EQ(be16(contents, 0), 0x0f00);
    EXPECT_EQ(be16(contents, 2), 2);
    EXPECT_STREQ(contents.c_str() + 4, "big/10");
    EXPECT_EQ(be16(contents, 4 + 256), 10);
    EXPECT_STREQ(contents.c_str() + 4 + 260, "big/16");
    EXPECT_EQ(be16(contents, 4 + 260 + 256), 16);
    // The font file: a hunk file with the header, the font's sizes and relocated pointers.
    const std::string file = read_host(root / "big" / "16");
    ASSERT_GT(file.size(), kCharLoc + 4);
    EXPECT_EQ(be32(file, 0), 0x3F3u);
    EXPECT_EQ(be32(file, 24), 0x3E9u);
    EXPECT_EQ(be16(file, kHunk), 0x70FF);
    EXPECT_EQ(be16(file, kFileId), 0x0f80);
    EXPECT_STREQ(file.c_str() + kName, "big.font");
    EXPECT_EQ(be16(file, kYSize), 16);
    EXPECT_EQ(be16(file, kBaseline), made->tf_Baseline);
    EXPECT_EQ(be32(file, file.size() - 4), 0x3F2u);   // HUNK_END
    const ULONG hunkBytes = be32(file, 20) * 4;
    EXPECT_LT(be32(file, kCharData), hunkBytes);
    EXPECT_LT(be32(file, kCharLoc), hunkBytes);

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
    // The proportional size keeps its spacing table.
    TextAttr ta10{(STRPTR) "big.font", 10, 0, 0};
    TextFont* ten = OpenDiskFont(&ta10);
    ASSERT_NE(ten, nullptr);
    EXPECT_TRUE(ten->tf_Flags & FPF_PROPORTIONAL);
    ASSERT_NE(ten->tf_CharSpace, nullptr);
    const size_t glyphs = (size_t)(small->tf_HiChar - small->tf_LoChar) + 2;
    for (size_t i = 0; i < glyphs; ++i)
        ASSERT_EQ(((const WORD*)ten->tf_CharSpace)[i], ((const WORD*)small->tf_CharSpace)[i]) << i;
    CloseFont(ten);
    CloseFont(big);
}

TEST_F(DiskFonts, MalformedFilesAreRefused) {
    // Each file is cut or damaged; none may be taken (and no font of that name is in memory).
    TextFont* shape = host_add_scaled_font("shape2.font", 8, 10, true);
    ASSERT_TRUE(host_diskfont_save("FONTS:broken.font", shape));
    const std::filesystem::path file = root / "broken" / "10", contents = root / "broken.font";
    const std::string good = read_host(file), goodContents = read_host(contents);
    struct Case {
        const char* what;
        std::string font, contents;
    };
    std::vector<Case> cases;
    for (size_t cut : {size_t(3), size_t(20), size_t(40), kCharLoc, good.size() / 2, good.size() - 1})
        cases.push_back({"font file cut", good.substr(0, cut), goodContents});
    auto damaged = [&](std::initializer_list<std::pair<size_t, ULONG>> changes) {
        std::string d = good;
        for (auto [at, value] : changes) put32(d, at, value);
        return d;
    };
    // The HUNK_RELOC32 block follows the hunk: its count, its target hunk (0), then the fields.
    const ULONG hunkBytes = be32(good, 20) * 4;
    const size_t relocs = kHunk + hunkBytes, relocCount = be32(good, relocs + 4);
    ASSERT_EQ(be32(good, relocs), 0x3ECu);
    cases.push_back({"not a hunk file", damaged({{0, 0x3F4}}), goodContents});
    cases.push_back({"hunk count beyond the table", damaged({{16, 1}}), goodContents});
    cases.push_back({"more hunks than the file holds", damaged({{8, 2}, {16, 1}}), goodContents});
    cases.push_back({"hunk longer than the file", damaged({{28, 0x10000}}), goodContents});
    cases.push_back({"contents larger than the hunk", damaged({{28, hunkBytes / 4 + 1}}), goodContents});
    cases.push_back({"more hunk memory than a file may have", damaged({{20, 0x00FFFFFF}}), goodContents});
    std::string notFont = good;
    notFont[kFileId + 1] = (char)0x81;   // dfh_FileID 0x0f81
    cases.push_back({"not a font file", notFont, goodContents});
    cases.push_back({"glyph data outside the hunk", damaged({{kCharData, 0x7FFFFF00}}), goodContents});
    cases.push_back({"CharLoc running past the hunk", damaged({{kCharLoc, hunkBytes - 4}}), goodContents});
    cases.push_back({"font name outside the hunk", damaged({{kYSize - 10, hunkBytes + 1}}), goodContents});
    cases.push_back({"relocation outside the hunk", damaged({{relocs + 12, 0x7FFFFF00}}), goodContents});
    cases.push_back({"relocation into a missing hunk", damaged({{relocs + 8, 1}}), goodContents});
    // The last field listed (tf_CharKern) is listed no more: the offset it holds is no pointer.
    std::string unrelocated = damaged({{relocs + 8 + 4 * relocCount, (ULONG)(kName - kHunk)}});
    cases.push_back({"pointer without relocation", unrelocated, goodContents});
    std::string twice = good;   // tf_CharData listed a second time, in a group of its own
    twice.insert(relocs + 12 + 4 * relocCount, std::string("\0\0\0\1\0\0\0\0", 8) + std::string(4, '\0'));
    put32(twice, relocs + 20 + 4 * relocCount, (ULONG)(kCharData - kHunk));
    cases.push_back({"pointer relocated twice", twice, goodContents});
    std::string tall = good;
    tall[kBaseline] = 0x00;
    tall[kBaseline + 1] = 0x20;
    cases.push_back({"baseline below the font", tall, goodContents});
    std::string far = good;   // the first glyph's bit offset far past the plane
    const size_t loc = kHunk + be32(good, kCharLoc);
    far[loc] = (char)0xFF;
    cases.push_back({"glyph past the plane", far, goodContents});
    cases.push_back({"contents cut", good, goodContents.substr(0, 100)});
    std::string many = goodContents;
    many[3] = 9;
    cases.push_back({"more entries than the file", good, many});
    std::string unnamed = goodContents;
    std::fill(unnamed.begin() + 4, unnamed.begin() + 4 + 256, 'x');
    cases.push_back({"file name without an end", good, unnamed});
    std::string elsewhere = goodContents;
    std::memcpy(&elsewhere[4], "SYS:broken/10\0", 14);
    cases.push_back({"file outside the fonts folder", good, elsewhere});
    std::string tags = goodContents;
    tags[1] = 0x02;   // TFCH_ID with more tags than the name field holds
    tags[4 + 254] = 0x01;
    cases.push_back({"too many tags", good, tags});
    for (const Case& c : cases) {
        write_host(file, c.font);
        write_host(contents, c.contents);
        TextAttr ta{(STRPTR) "broken.font", 10, 0, 0};
        TextFont* f = OpenDiskFont(&ta);
        EXPECT_EQ(f, nullptr) << c.what;
        CloseFont(f);
    }
    // A tagged contents file (TFCH_ID) with one tag at the end of the name field is read.
    std::string tagged = goodContents;
    tagged[1] = 0x02;
    tagged[4 + 254] = 0x00;
    tagged[4 + 255] = 0x01;
    write_host(file, good);
    write_host(contents, tagged);
    TextAttr ta{(STRPTR) "broken.font", 10, 0, 0};
    TextFont* f = OpenDiskFont(&ta);
    EXPECT_NE(f, nullptr);
    CloseFont(f);
}

TEST_F(DiskFonts, PointersLeadIntoTheHunkTheirRelocationNames) {
    // The font file rebuilt with its glyph data in a data hunk of its own: tf_CharData holds 0,
    // its offset there, and is relocated against hunk 1.
    TextFont* shape = host_add_scaled_font("shape3.font", 8, 10, true);
    ASSERT_TRUE(host_diskfont_save("FONTS:split.font", shape));
    const std::string good = read_host(root / "split" / "10");
    const ULONG codeLongs = be32(good, 20);
    const size_t relocs = kHunk + codeLongs * 4, count = be32(good, relocs + 4);
    const ULONG charData = (ULONG)(kCharData - kHunk);
    std::string code = good.substr(kHunk, codeLongs * 4);
    put32(code, charData, 0);
    std::string fields;
    for (size_t i = 0; i < count; ++i)
        if (ULONG field = be32(good, relocs + 12 + 4 * i); field != charData) fields += longs({field});
    const size_t dataBytes = (size_t)shape->tf_Modulo * shape->tf_YSize;
    std::string data((const char*)shape->tf_CharData, dataBytes);
    data.resize((dataBytes + 3) & ~size_t(3), '\0');
    const ULONG dataLongs = (ULONG)(data.size() / 4);
    write_host(root / "split" / "10",
               longs({0x3F3, 0, 2, 0, 1, codeLongs, dataLongs, 0x3E9, codeLongs}) + code +
                   longs({0x3EC, (ULONG)count - 1, 0}) + fields + longs({1, 1, charData, 0, 0x3F2, 0x3EA, dataLongs}) +
                   data + longs({0x3F2}));

    TextAttr ta{(STRPTR) "split.font", 10, 0, 0};
    TextFont* split = OpenDiskFont(&ta);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(std::memcmp(split->tf_CharData, shape->tf_CharData, dataBytes), 0);
    CloseFont(split);
}

TEST(WrittenFonts, ServeTheirSizesAndTheNearestOnes) {
    ASSERT_TRUE(test_mount_fonts());
    TextAttr topaz11{(STRPTR) "topaz.font", 11, 0, 0};
    TextFont* t11 = OpenDiskFont(&topaz11);
    ASSERT_NE(t11, nullptr);
    EXPECT_EQ(t11->tf_YSize, 11);
    EXPECT_FALSE(t11->tf_Flags & FPF_PROPORTIONAL);
    // The same through diskfont.library's jump table.
    Library* diskfont = OpenLibrary("diskfont.library", 0);
    ASSERT_NE(diskfont, nullptr);
    Regs68k regs{};
    regs.a[0] = (IPTR)&topaz11;
    TextFont* called = (TextFont*)CallLVO(diskfont, LVO_OpenDiskFont, regs);
    EXPECT_EQ(called, t11);
    CloseFont(called);
    CloseLibrary(diskfont);
    TextAttr topaz12{(STRPTR) "topaz.font", 12, 0, 0};
    TextFont* near = OpenDiskFont(&topaz12);
    EXPECT_EQ(near, t11);
    TextAttr none{(STRPTR) "none.font", 8, 0, 0};
    EXPECT_EQ(OpenDiskFont(&none), nullptr);
    EXPECT_EQ(OpenDiskFont(nullptr), nullptr);
    CloseFont(near);
    CloseFont(t11);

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
        sansOnDisk |= f.af_Type == AFF_DISK && !strcmp(f.af_Attr.ta_Name, "sans.font") && f.af_Attr.ta_YSize == 11;
    }
    EXPECT_TRUE(topaz8);
    EXPECT_TRUE(sansOnDisk);
    test_unmount_fonts();
}

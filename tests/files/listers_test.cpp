// Lister definitions: the stored 'LSTR' record byte by byte, the old 'DLST' form, paths.
#include <cstring>

#include "more_fixture.h"
#include "lister_sample.h"

namespace {
// sample_lister() as the 'LSTR' chunk body, written down from the stored layout.
Bytes lstr_record() {
    // The format's 204 bytes start at offset 24, which puts the flags at 228 and the end of the
    // record at 248. Numbers are big-endian, so a width of 300 is stored as 01 2C.
    return hex(R"(
        00 0A 00 14 01 2C 00 C8     #   0 pos[0]: 10, 20, 300, 200
        FF FF 00 05 02 80 01 E0     #   8 pos[1]: -1, 5, 640, 480
        11 22 33 44                 #  16 icon_x
        FF FF FF FE                 #  20 icon_y (-2)
    )") + sample_format_bytes() + hex(R"(
        A0 B0 C0 D0                 # 228 flags
        00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04   # 232 pad
    )");
}

class ListerTest : public MoreFilesTest {
protected:
    // Fills the record with the values lstr_record() spells out, so the two must be changed
    // together. The caller frees the lister with L_FreeListerDef.
    static Cfg_Lister* sample_lister(const char* path) {
        Cfg_Lister* lister = L_NewLister((char*)path);
        lister->lister.pos[0] = IBox{10, 20, 300, 200};
        lister->lister.pos[1] = IBox{-1, 5, 640, 480};
        lister->lister.icon_x = 0x11223344;
        lister->lister.icon_y = -2;
        lister->lister.format = sample_format();
        lister->lister.flags = 0xA0B0C0D0;
        for (ULONG i = 0; i < 4; i++) lister->lister.pad[i] = i + 1;
        return lister;
    }
    static void save(const std::string& name, Cfg_Lister* lister) {
        std::string p = path(name);
        IFFHandle* iff = L_IFFOpen(p.data(), MODE_NEWFILE, ID_ZARN);
        // A failed ASSERT leaves just this helper; the calling test runs on and then fails on the
        // file's contents.
        ASSERT_NE(iff, nullptr);
        EXPECT_NE(L_SaveListerDef(iff, lister), 0);
        L_IFFClose(iff);
    }
    // The first lister chunk of a file.
    static Cfg_Lister* read(const std::string& name) {
        std::string p = path(name);
        IFFHandle* iff = L_IFFOpen(p.data(), MODE_OLDFILE, ID_ZARN);
        if (!iff) return nullptr;
        // Stays null when the file has no lister chunk. The ID goes to L_ReadListerDef because the
        // two chunk kinds have different layouts. The lister must outlive the handle, which is
        // closed before it is returned.
        Cfg_Lister* lister = nullptr;
        while (ULONG id = L_IFFNextChunk(iff, 0))
            if (id == ID_LSTR || id == ID_DLST) {
                lister = L_ReadListerDef(iff, id);
                break;
            }
        L_IFFClose(iff);
        return lister;
    }
};

TEST_F(ListerTest, SavedChunkMatchesTheStoredLayoutAndReadsBackEqual) {
    ASSERT_EQ(lstr_record().size(), 248u);
    Cfg_Lister* lister = sample_lister("Work:Projects");
    save("lister", lister);
    const Bytes expected = form("ZARN", chunk("LSTR", lstr_record() + cstr("Work:Projects")));
    EXPECT_EQ(get("lister"), expected);

    Cfg_Lister* back = read("lister");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->path, nullptr);
    EXPECT_STREQ(back->path, "Work:Projects");
    // Saving what was read and comparing the bytes covers the whole record without a check per
    // field; a field the reader missed would differ from the sample.
    save("again", back);
    EXPECT_EQ(get("again"), expected) << "every field was read back";
    L_FreeListerDef(back);
    L_FreeListerDef(lister);
}

TEST_F(ListerTest, EmptyPathIsNotStoredAndReadsBackAsNone) {
    for (const char* path : {"", (const char*)nullptr}) {
        Cfg_Lister* lister = sample_lister(path);
        save("nopath", lister);
        // Neither an empty nor a null path adds even a terminator: the chunk stops at the 248-byte
        // record. The reader then gives null for both, so an empty path does not come back as "".
        EXPECT_EQ(get("nopath"), form("ZARN", chunk("LSTR", lstr_record())));
        Cfg_Lister* back = read("nopath");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->path, nullptr);
        L_FreeListerDef(back);
        L_FreeListerDef(lister);
    }
}

TEST_F(ListerTest, OldListerGetsItsBoxTwiceAndNoIconPosition) {
    // The old record has a single box: 8 bytes, then 204 of format and 4 of flags make 216, and
    // "DH0:" with its terminator adds 5.
    const Bytes dlst = hex("00 0A 00 14 01 2C 00 C8") + sample_format_bytes() + hex("00 00 01 02") + cstr("DH0:");
    ASSERT_EQ(dlst.size(), 216u + 5u);
    put("old", form("ZARN", chunk("DLST", dlst)));
    Cfg_Lister* lister = read("old");
    ASSERT_NE(lister, nullptr);
    // The one stored box has to appear in both positions of the new record.
    for (const IBox& box : lister->lister.pos) {
        EXPECT_EQ(box.Left, 10);
        EXPECT_EQ(box.Top, 20);
        EXPECT_EQ(box.Width, 300);
        EXPECT_EQ(box.Height, 200);
    }
    // The old form stores no icon position, so the reader sets both coordinates to this value. The
    // cast lets the signed field be compared with the unsigned constant.
    EXPECT_EQ((ULONG)lister->lister.icon_x, 0x80000000u);
    EXPECT_EQ((ULONG)lister->lister.icon_y, 0x80000000u);
    EXPECT_EQ(memcmp(&lister->lister.format, &kSampleFormat, sizeof(ListFormat)), 0);
    EXPECT_EQ(lister->lister.flags, 0x102u);
    EXPECT_STREQ(lister->path, "DH0:");
    L_FreeListerDef(lister);
}

TEST_F(ListerTest, ShortChunkAndBadArguments) {
    // Ten bytes: the first box and part of the second; the rest of the record stays cleared.
    put("short", form("ZARN", chunk("LSTR", lstr_record().substr(0, 10))));
    Cfg_Lister* lister = read("short");
    ASSERT_NE(lister, nullptr);
    // The first 8 bytes fill pos[0] up to its Height. The last two, FF FF, give pos[1].Left the
    // value -1, and Top stays 0.
    EXPECT_EQ(lister->lister.pos[0].Height, 200);
    EXPECT_EQ(lister->lister.pos[1].Left, -1);
    EXPECT_EQ(lister->lister.pos[1].Top, 0);
    EXPECT_EQ(lister->lister.flags, 0u);
    EXPECT_EQ(lister->path, nullptr);
    L_FreeListerDef(lister);

    EXPECT_EQ(L_ReadListerDef(nullptr, ID_LSTR), nullptr);
    EXPECT_EQ(L_SaveListerDef(nullptr, nullptr), 0);
    std::string p = path("unused");
    IFFHandle* iff = L_IFFOpen(p.data(), MODE_NEWFILE, ID_ZARN);
    // The handle is good here, so it is the null lister that gets refused; the call before had
    // neither.
    EXPECT_EQ(L_SaveListerDef(iff, nullptr), 0);
    L_IFFClose(iff);
}
}  // namespace

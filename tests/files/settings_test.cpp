// Settings files: the stored 'SETS' record byte by byte, partial and foreign files.
#include <cstring>

#include "common/fault_sweep.h"
#include "files_fixture.h"

namespace {
// Every field of CFG_SETS with a value of its own, so a field stored at a wrong offset, with a
// wrong width or in the wrong byte order shows in the bytes.
CFG_SETS sample_settings() {
    // Value initialisation zeroes the pad elements that get no value below, and the expected file
    // has zeros in their places.
    CFG_SETS s{};
    s.copy_flags = 0x01020304;
    s.delete_flags = 0x05060708;
    s.error_flags = 0x090A0B0C;
    s.general_flags = 0x0D0E0F10;
    s.icon_flags = 0x11121314;
    s.replace_method = REPLACE_ASK;
    s.replace_flags = 0x1516;
    s.update_flags = 0x1718191A;
    s.dir_flags = 0x1B1C1D1E;
    s.view_flags = 0x1F202122;
    s.hide_method = HIDE_ICON;
    s.pad1 = 0x23;
    s.pad2 = 0x2425;
    s.max_buffer_count = 0x2627;
    s.date_format = 0x2829;
    s.date_flags = 0x2A2B;
    // Negative values show whether the sign survives: -1 is stored as FF in one byte, and the
    // popup delay of -2 as FF FE in two.
    s.pri_main[0] = -1;
    s.pri_main[1] = 5;
    s.pri_lister[0] = 2;
    s.pri_lister[1] = -3;
    s.flags = 0x2C2D2E2F;
    s.pop_code = 0x3031;
    s.pop_qual = 0x3233;
    s.pop_qual_mask = 0x3435;
    s.pop_qual_same = 0x3637;
    s.popup_delay = -2;
    s.max_openwith = 10;
    s.command_line_length = 512;
    s.max_filename = 107;
    // Marks the first, a middle and the last pad element. They start at record offsets 70, 98 and
    // 130, so a shifted or shortened array shows up.
    s.pad[0] = 0xA0A1A2A3;
    s.pad[7] = 0xC0C1C2C3;
    s.pad[15] = 0xB0B1B2B3;
    return s;
}

// The settings file of sample_settings(), written down from the stored layout.
const Bytes kSettingsFile = hex(R"(
    46 4F 52 4D  00 00 00 92  5A 41 52 4E   # 'FORM', 146 bytes follow, 'ZARN'
    53 45 54 53  00 00 00 86                # 'SETS', 134 bytes
    01 02 03 04                             #   0 copy_flags
    05 06 07 08                             #   4 delete_flags
    09 0A 0B 0C                             #   8 error_flags
    0D 0E 0F 10                             #  12 general_flags
    11 12 13 14                             #  16 icon_flags
    00 03                                   #  20 replace_method (REPLACE_ASK)
    15 16                                   #  22 replace_flags
    17 18 19 1A                             #  24 update_flags
    1B 1C 1D 1E                             #  28 dir_flags
    1F 20 21 22                             #  32 view_flags
    02                                      #  36 hide_method (HIDE_ICON)
    23                                      #  37 pad1
    24 25                                   #  38 pad2
    26 27                                   #  40 max_buffer_count
    28 29                                   #  42 date_format
    2A 2B                                   #  44 date_flags
    FF 05                                   #  46 pri_main (-1, 5)
    02 FD                                   #  48 pri_lister (2, -3)
    2C 2D 2E 2F                             #  50 flags (a long word on a 2-byte boundary)
    30 31                                   #  54 pop_code
    32 33                                   #  56 pop_qual
    34 35                                   #  58 pop_qual_mask
    36 37                                   #  60 pop_qual_same
    FF FE                                   #  62 popup_delay (-2)
    00 0A                                   #  64 max_openwith
    02 00                                   #  66 command_line_length
    00 6B                                   #  68 max_filename
    A0 A1 A2 A3  00 00 00 00  00 00 00 00  00 00 00 00   #  70 pad[0..3]
    00 00 00 00  00 00 00 00  00 00 00 00  C0 C1 C2 C3   #  86 pad[4..7]
    00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00   # 102 pad[8..11]
    00 00 00 00  00 00 00 00  00 00 00 00  B0 B1 B2 B3   # 118 pad[12..15]
)");

// The helpers turn a plain name into a T: path held in a local string, because the library takes a
// writable char pointer that must stay valid during the call.
class SettingsTest : public FilesTest {
protected:
    LONG save(CFG_SETS* s, const std::string& name) {
        std::string p = path(name);
        return L_SaveSettings(s, p.data());
    }
    LONG read(CFG_SETS* s, const std::string& name) {
        std::string p = path(name);
        return L_ReadSettings(s, p.data());
    }
    // Skips 20 bytes, 12 for the FORM header with its type and 8 for the SETS chunk header, which
    // leaves the 134 bytes of the record.
    static Bytes sets_body() { return kSettingsFile.substr(20); }
};

TEST_F(SettingsTest, SavedFileMatchesTheStoredLayoutAndReadsBackEqual) {
    // Guards the hand-written table: 8 header bytes plus the 146 that the FORM size announces make
    // 154. A byte lost or added there would otherwise look like a fault in the saver.
    ASSERT_EQ(kSettingsFile.size(), 154u);
    CFG_SETS original = sample_settings();
    EXPECT_EQ(save(&original, "settings"), 0);
    EXPECT_EQ(get("settings"), kSettingsFile);
    EXPECT_EQ(listing(), "settings");

    CFG_SETS back;
    // Fills the record with a value that is neither zero nor in the sample, so a field the reader
    // skips keeps 0x77 bytes and makes the second saved file differ.
    memset(&back, 0x77, sizeof(back));
    // The two calls report success differently: reading returns 1, while saving returns 0.
    EXPECT_EQ(read(&back, "settings"), 1);
    EXPECT_EQ(save(&back, "again"), 0);
    EXPECT_EQ(get("again"), kSettingsFile) << "every field was read back";
}

TEST_F(SettingsTest, ShortChunkChangesOnlyTheLeadingBytes) {
    // 100 bytes end in the middle of pad[7]: its first two bytes come from the file.
    put("short", form("ZARN", chunk("SETS", sets_body().substr(0, 100))));
    CFG_SETS s{};
    // These presets tell bytes taken from the file apart from bytes left alone. max_filename, at
    // offset 68, lies inside the 100 bytes and must change; pad[8], at offset 102, lies beyond
    // them and must not.
    s.max_filename = 9;
    s.pad[7] = 0x11223344;
    s.pad[8] = 0x55667788;
    EXPECT_EQ(read(&s, "short"), 1);
    EXPECT_EQ(s.copy_flags, 0x01020304u);
    EXPECT_EQ(s.max_filename, 107);
    // pad[7] starts at offset 98, so the file supplies C0 C1 and the preset 0x11223344 keeps its
    // low half 3344. The result depends on merging in the stored byte order, high byte first.
    EXPECT_EQ(s.pad[7], 0xC0C13344u);
    EXPECT_EQ(s.pad[8], 0x55667788u);
}

TEST_F(SettingsTest, ReaderSkipsUnknownChunksAndTakesTheLastRecord) {
    Bytes first = sets_body();
    // Makes the two records differ in their first byte: if the earlier one won, copy_flags would
    // read 0x7F020304.
    first[0] = 0x7F;
    // The second SETS chunk holds 138 bytes, four more than the record. The reader must take the
    // first 134 and ignore the rest, which the check of pad[15], the last field, confirms.
    put("two", form("ZARN", chunk("XTRA", "abc") + chunk("SETS", first) + chunk("MORE", "") +
                                chunk("SETS", sets_body() + "tail")));
    CFG_SETS s{};
    EXPECT_EQ(read(&s, "two"), 1);
    EXPECT_EQ(s.copy_flags, 0x01020304u);
    EXPECT_EQ(s.pad[15], 0xB0B1B2B3u);
}

TEST_F(SettingsTest, FilesThatAreNotSettingsLeaveTheRecordAlone) {
    struct Case {
        const char* what;
        Bytes bytes;
        LONG result;
    };
    // Result 2 means the file was read but holds no settings, and 0 means that reading failed. The
    // last case keeps 60 bytes, the 20 of the headers and 40 of the 134 that the chunk announces.
    const Case cases[] = {
        {"no SETS chunk", form("ZARN", chunk("XTRA", "abc")), 2},
        {"another FORM type", form("ILBM", chunk("SETS", sets_body())), 2},
        {"not IFF", "plain text, longer than a header", 2},
        {"a SETS chunk cut off by the end of the file", form("ZARN", chunk("SETS", sets_body())).substr(0, 60), 0},
    };
    for (const Case& c : cases) {
        put("other", c.bytes);
        CFG_SETS s{};
        s.copy_flags = 0xDEADBEEF;
        EXPECT_EQ(read(&s, "other"), c.result) << c.what;
        // The record is compared for result 2 alone. After a failed read the test promises nothing
        // about its contents, so a caller that needs its old settings must keep a copy.
        if (c.result == 2) {
            EXPECT_EQ(s.copy_flags, 0xDEADBEEFu) << c.what;
        }
    }
    CFG_SETS s{};
    EXPECT_EQ(read(&s, "missing"), 0);
    EXPECT_EQ(L_ReadSettings(nullptr, (char*)"T:other"), 0);
    // Arguments that cannot be used give -1, which stays apart from the DOS error codes that a
    // failed save returns.
    EXPECT_EQ(L_SaveSettings(nullptr, (char*)"T:x"), -1);
    EXPECT_EQ(L_SaveSettings(&s, nullptr), -1);
    EXPECT_EQ(L_SaveSettings(&s, (char*)""), -1);
}

TEST_F(SettingsTest, EveryFailureWhileReadingIsAReportedFailure) {
    put("settings", kSettingsFile);
    // Each run starts from a zeroed record, so the value checked below can only have come from the
    // file during that run.
    auto read_settings = [this] {
        CFG_SETS s{};
        LONG result = read(&s, "settings");
        // A run may still succeed under an injected fault, but then the record must be complete.
        // pad[15] is its last field, so a read that stopped early and still returned 1 is caught.
        if (result == 1) {
            EXPECT_EQ(s.pad[15], 0xB0B1B2B3u) << "a read that succeeds reads the whole record";
        }
        return result == 1;
    };
    // Requires at least one failed run for each kind of fault; with none, the sweep would pass
    // without having disturbed the reader.
    for (FaultKind kind : kEveryFaultKind)
        EXPECT_GT(sweep_faults(kind, read_settings).failures, 0) << int(kind);
}
}  // namespace

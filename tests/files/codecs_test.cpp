// The stored layouts of the file-type and lister records, which their readers share.
#include "files/codecs.h"

#include <cstring>

#include "files_fixture.h"

namespace {
TEST(Codecs, FiletypeRecordMatchesTheStoredLayout) {
    CFG_TYPE type{};
    strcpy(type.name, "Picture");
    memcpy(type.id, "PICT0001", 8);
    // Uses one bit in each byte of the word, so that swapped bytes would show: the stored form is
    // 01 02.
    type.flags = ZFTF_Override | 0x100;
    type.priority = -3;
    type.pad = 0x55;
    type.count = 16;
    UBYTE out[CFG_TYPE_STORED_SIZE];
    stored_encode(kTypeLayout, &type, out);
    // The stored record is packed and big-endian: 32 + 8 + 2 + 1 + 1 + 2 = 46 bytes, with -3 as
    // FD.
    EXPECT_EQ(Bytes((char*)out, sizeof(out)), field("Picture", 32) +  //  0 name
                                                   Bytes("PICT0001") +  // 32 id
                                                   hex("01 02") +       // 40 flags
                                                   hex("FD 55") +       // 42 priority, pad
                                                   hex("00 10"));       // 44 count
    CFG_TYPE back{};
    stored_decode(kTypeLayout, out, &back);
    // Compares whole structs, which works because both started zeroed, including the bytes after
    // the name.
    EXPECT_EQ(memcmp(&back, &type, sizeof(type)), 0);
}

TEST(Codecs, ListerRecordPlacesItsFieldsAtTheirOffsets) {
    CFG_LSTR lister{};
    lister.pos[0] = IBox{1, 2, 3, 4};
    // Negative and two-byte values test sign and byte order: -2 is stored as FF FE and 300 as 01
    // 2C.
    lister.pos[1] = IBox{-1, -2, 300, 400};
    lister.icon_x = (LONG)0x80000000;
    lister.icon_y = 77;
    lister.format.files_unsel[0] = 0xA1;
    lister.format.sort.sort = 9;
    lister.format.sort.separation = 2;
    lister.format.display_pos[0] = 0;
    lister.format.display_pos[1] = -1;
    // The last entry before flags, so a wrong array length would shift what follows.
    lister.format.display_len[14] = 0x3C;
    lister.format.flags = 0x42;
    lister.format.show_free = -1;
    strcpy(lister.format.show_pattern, "#?.info");
    strcpy(lister.format.hide_pattern_p, "parsed");
    lister.flags = 0x01020304;
    lister.pad[3] = 0xCAFEBABE;
    UBYTE out[CFG_LSTR_STORED_SIZE];
    stored_encode(kLstrLayout, &lister, out);
    Bytes b((char*)out, sizeof(out));
    EXPECT_EQ(b.substr(0, 16), hex("00 01 00 02 00 03 00 04  FF FF FF FE 01 2C 01 90"));  // pos
    EXPECT_EQ(b.substr(16, 8), hex("80 00 00 00  00 00 00 4D"));                          // icon_x, icon_y
    EXPECT_EQ(b.substr(24, 1), hex("A1"));                                                // format.files_unsel
    // The byte between sort and separation is stored too, here as 0.
    EXPECT_EQ(b.substr(32, 3), hex("09 00 02"));                                          // format.sort
    EXPECT_EQ(b.substr(35, 2), hex("00 FF"));                                             // format.display_pos
    // The array starts at 24 + 27 = 51, so entry 14 is at 65; flags and show_free follow at 66 and
    // 67.
    EXPECT_EQ(b.substr(24 + 27 + 14, 3), hex("3C 42 FF"));  // display_len[14], flags, show_free
    EXPECT_EQ(b.substr(24 + 44, 8), Bytes("#?.info\0", 8));                               // show_pattern
    EXPECT_EQ(b.substr(24 + 164, 6), "parsed");                                           // hide_pattern_p
    EXPECT_EQ(b.substr(228, 4), hex("01 02 03 04"));                                      // flags
    // The pads begin at 232, right after flags, so entry 3 is at 232 + 3 * 4 = 244.
    EXPECT_EQ(b.substr(244, 4), hex("CA FE BA BE"));                                      // pad[3]
}
}  // namespace

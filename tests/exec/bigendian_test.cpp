// The stored-word codec against bytes written out by hand: high byte first, bytes above 0x7F
// read through a signed char, and constant evaluation (the built-in string block is made so).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exec/bigendian.h"

namespace {

constexpr char kStored[] = "\x12\x34\x56\x78\xFE\xDC\xBA\x98";
static_assert(get_be32(kStored) == 0x12345678u);

TEST(BigEndian, WordsAreReadHighByteFirst) {
    EXPECT_EQ(get_be16(kStored), 0x1234u);
    EXPECT_EQ(get_be32(kStored), 0x12345678u);
    EXPECT_EQ(get_be16(kStored + 4), 0xFEDCu);
    EXPECT_EQ(get_be32(kStored + 4), 0xFEDCBA98u);
    const auto* unsigned_bytes = reinterpret_cast<const UBYTE*>(kStored);
    EXPECT_EQ(get_be32(unsigned_bytes + 2), 0x5678FEDCu);
}

TEST(BigEndian, WordsAreWrittenHighByteFirst) {
    UBYTE out[6] = {};
    put_be32(out, 0xFEDCBA98u);
    put_be16(out + 4, 0x8001);
    EXPECT_EQ(std::memcmp(out, "\xFE\xDC\xBA\x98\x80\x01", 6), 0);

    std::string text;
    append_be32(text, 0x41424344u);
    append_be16(text, 0x4546);
    EXPECT_EQ(text, "ABCDEF");
    std::vector<UBYTE> bytes;
    append_be16(bytes, 0xFF00);
    EXPECT_EQ(bytes, (std::vector<UBYTE>{0xFF, 0x00}));
}

}  // namespace

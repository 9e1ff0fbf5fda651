// ANIM operation 5 deltas: byte vertical runs, literals and skips, by exclusive-or or by storing.
#include "pictures_fixture.h"

#include <cstring>

#include "pictures/decoders.h"

namespace {

// Column 0: skip a row, then a literal of two bytes; column 1: a run of three 0x0F; a run of
// count 0 and an empty literal write nothing.
const UBYTE kStream[] = {2, 0x01, 0x82, 0x11, 0x22,   // column 0
                         3, 0x00, 3, 0x0F, 0x00, 0, 0x55, 0x80};   // column 1

}  // namespace

TEST_F(PicturesTest, DeltaSetAndXorChangeTheRightBytes) {
    struct Case {
        bool exclusive_or;
        UBYTE fill;
        UBYTE want[8];
    } cases[] = {
        {false, 0x00, {0x00, 0x0F, 0x11, 0x0F, 0x22, 0x0F, 0x00, 0x00}},
        {true, 0xFF, {0xFF, 0xF0, 0xEE, 0xF0, 0xDD, 0xF0, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        UBYTE plane[8];
        memset(plane, c.fill, sizeof(plane));
        if (c.exclusive_or) L_AnimDecodeRIFFXor((UBYTE*)kStream, plane, 2, 2);
        else L_AnimDecodeRIFFSet((UBYTE*)kStream, plane, 2, 2);
        EXPECT_EQ(0, memcmp(plane, c.want, 8)) << (c.exclusive_or ? "xor" : "set");
    }
}

TEST_F(PicturesTest, HostileDeltasStayInsideThePlane) {
    struct Case {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"run far below the plane", bytes({1, 0x00, 255, 0xAB})},
        {"skips past the end, then a literal", bytes({2, 0x7F, 0x81, 0xCD})},
        {"literal longer than the stream", bytes({1, 0xFF, 1, 2})},
        {"more ops than bytes", bytes({255})},
        {"run without its value", bytes({1, 0x00, 4})},
    };
    for (const Case& c : cases) {
        // Two rows of 2 bytes, with guard bytes around them.
        UBYTE memory[8];
        memset(memory, 0x5A, sizeof(memory));
        UBYTE* plane = memory + 2;
        apply_byte_vertical_delta((const UBYTE*)c.stream.data(), c.stream.size(), plane, 4, 2, 2, false);
        EXPECT_EQ(memory[0], 0x5A) << c.what;
        EXPECT_EQ(memory[1], 0x5A) << c.what;
        EXPECT_EQ(memory[6], 0x5A) << c.what;
        EXPECT_EQ(memory[7], 0x5A) << c.what;
    }
    L_AnimDecodeRIFFSet(nullptr, nullptr, 2, 2);
}

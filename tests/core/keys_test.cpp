// Hot-key texts, qualifier filtering and raw-key conversion through console.device.
#include <gtest/gtest.h>

#include <cstring>

#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5/entries.h"
#include "strings_fixture.h"

namespace {

// Sets up the text libraries before each test and puts the host knobs back after it, so a failure
// armed in one test does not carry over into the next.
class Keys : public ::testing::Test {
protected:
    void SetUp() override { test_define_text_libraries(); }
    void TearDown() override { host_reset_knobs(); }
};

TEST_F(Keys, BuildKeyStringNamesQualifiersAndKeys) {
    struct Case {
        UWORD code, qual, mask, same;
        const char* expect;
    };
    // Qualifier 0x0009 is left shift 0x0001 plus control 0x0008, so code 0x20 gives "lshift
    // control a". A bit cleared in the mask prints with a minus: 0xFFF7 lacks 0x0008, hence
    // "-control". In the last number 1 joins the shifts, 2 adds caps and 4 joins the alts, so 6
    // gives "caps alt".
    const Case cases[] = {
        {0xFFFF, 0x0009, 0xFFFF, 0, ""},
        {0x50, 0, 0xFFFF, 0, "f1"},
        {0x59, 0, 0xFFFF, 0, "f10"},
        {0x44, 0x0010, 0xFFFF, 4, "alt return"},
        {0x20, 0x0009, 0xFFFF, 0, "lshift control a"},
        {0x45, 0x0180, 0xFFFF, 0, "rcommand numpad esc"},
        {0x40, 0x0001, 0xFFFF, 1, "shift space"},
        {0x40, 0x0001, 0xFFFF, 2, "caps space"},         // the shifts belong to the caps group too
        {0x5F, 0x0020, 0xFFFF, 6, "caps alt help"},
        {0x4C, 0, 0xFFF7, 0, "-control up"},              // a qualifier that does not matter
        {0x10, 0x0008, 0x00F7, 0, "control -numpad q"},
        {0x4D, 0, 0, 7,
         "-lshift -rshift -control -lalt -ralt -lcommand -rcommand -numpad shift caps alt down"},
        {0x46, 0x0010, 0xFFEF, 4, "-lalt alt del"},
        {0x01, 0x0001, 0xFFFF, 0, "lshift 1"},            // the key's unshifted character
        {0x60, 0, 0xFFFF, 0, ""},                          // a key with no character adds nothing
    };
    char buffer[128];
    for (const Case& c : cases) {
        // The fill ensures that the terminator found is one the call wrote, even where the
        // expected text is empty.
        memset(buffer, 'Z', sizeof(buffer));
        L_BuildKeyString(c.code, c.qual, c.mask, c.same, buffer);
        EXPECT_STREQ(buffer, c.expect) << std::hex << c.code << " " << c.qual << " " << c.mask << " " << c.same;
    }
    // Index 11 is the row with mask 0 and same 7. A row added above it shifts the index.
    EXPECT_LT(strlen(cases[11].expect), 100u) << "the longest text fits a 100-byte buffer";
}

TEST_F(Keys, QualValidKeepsTheKeyboardQualifiers) {
    EXPECT_EQ(L_QualValid(0xFFFF), 0x01FB);
    EXPECT_EQ(L_QualValid(0x0004), 0) << "caps lock is dropped";
    // 0x4209 is 0x4000 + 0x0200 + 0x0008 + 0x0001, and just the last two lie within 0x01FB.
    EXPECT_EQ(L_QualValid(0x4209), 0x0009) << "mouse and repeat bits are dropped";
}

TEST_F(Keys, ConvertRawKeyGivesOneCharacterOrNothing) {
    struct Case {
        UWORD code, qual;
        BOOL produced;
        char key;
    };
    // 0xA0 is key 0x20 with the key-up bit 0x80, so releasing a key produces nothing.
    const Case cases[] = {
        {0x20, 0, TRUE, 'a'},    {0x20, 0x0001, TRUE, 'A'}, {0x20, 0x0004, TRUE, 'A'}, {0x0A, 0x0002, TRUE, ')'},
        {0x44, 0, TRUE, '\r'},   {0x40, 0, TRUE, ' '},      {0x4C, 0, FALSE, 0},       {0x50, 0, FALSE, 0},
        {0xA0, 0, FALSE, 0},     {0x63, 0, FALSE, 0},
    };
    for (const Case& c : cases) {
        char key[2] = {'Q', 'Q'};
        EXPECT_EQ(L_ConvertRawKey(c.code, c.qual, key), c.produced) << std::hex << c.code;
        // On failure the caller's byte must stay as it was, not become zero.
        EXPECT_EQ(key[0], c.produced ? c.key : 'Q');
        EXPECT_EQ(key[1], 'Q') << "no NUL is written";
    }
}

TEST_F(Keys, ConvertRawKeyFailsWithoutTheConsole) {
    char key = 'Q';
    // Each knob is armed for one failure and the next call uses it up. The first call fails at the
    // open and the second at the interface, so the third works without a reset.
    host_fail_open("console.device", 1);
    EXPECT_FALSE(L_ConvertRawKey(0x20, 0, &key));
    host_fail_interface("console.device", 1);
    EXPECT_FALSE(L_ConvertRawKey(0x20, 0, &key));
    EXPECT_EQ(key, 'Q');
    EXPECT_TRUE(L_ConvertRawKey(0x20, 0, &key));
    EXPECT_EQ(key, 'a');
}

}  // namespace

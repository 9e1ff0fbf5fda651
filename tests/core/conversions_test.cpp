// Number texts, hexadecimal parsing, bounded joining, BCPL copies and the generator.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/conversions.h"
#include "core/locale_data.h"
#include "libraries/zarn5/entries.h"

namespace {

// A separator of 0 turns grouping off. Otherwise it goes before each full group of three digits
// counted from the right, so 999 stays whole and 1000 becomes "1,000".
TEST(Itoa, DecimalTextWithAndWithoutSeparator) {
    struct Case {
        ULONG num;
        char sep;
        const char* expect;
    };
    const Case unsigned_cases[] = {
        {0, ',', "0"},          {7, ',', "7"},
        {999, ',', "999"},      {1000, ',', "1,000"},
        {1234567, ',', "1,234,567"}, {100000, '.', "100.000"},
        {4294967295u, ',', "4,294,967,295"}, {4294967295u, 0, "4294967295"},
        {1000000000, ' ', "1 000 000 000"},
    };
    char text[32];
    for (const Case& c : unsigned_cases) {
        L_ItoaU(c.num, text, c.sep);
        EXPECT_STREQ(text, c.expect) << c.num;
    }
    struct SignedCase {
        LONG num;
        char sep;
        const char* expect;
    };
    // The lowest LONG is spelled as -2147483647 - 1 because 2147483648 itself may not fit the
    // type. Its magnitude does not fit a LONG either, which makes it the hard case for the sign.
    const SignedCase signed_cases[] = {
        {0, ',', "0"}, {-5, 0, "-5"}, {-1000, ',', "-1,000"}, {-2147483647 - 1, ',', "-2,147,483,648"},
        {2147483647, 0, "2147483647"},
    };
    for (const SignedCase& c : signed_cases) {
        L_Itoa(c.num, text, c.sep);
        EXPECT_STREQ(text, c.expect) << c.num;
    }
}

// The digits run from A = 0 to Z = 25 without leading letters, except that zero is written "0" and
// not "A". So 675 = 25 * 26 + 25 is "ZZ", 676 = 26 * 26 is "BAA", and the largest ULONG takes
// seven letters.
TEST(Ito26, BaseTwentySixLetters) {
    struct Case {
        ULONG num;
        const char* expect;
    };
    const Case cases[] = {{0, "0"}, {1, "B"}, {25, "Z"}, {26, "BA"}, {675, "ZZ"}, {676, "BAA"},
                          {308915776, "BAAAAAA"}, {4294967295u, "NXMRLXV"}};
    char text[16];
    for (const Case& c : cases) {
        L_Ito26(c.num, text);
        EXPECT_STREQ(text, c.expect) << c.num;
    }
}

// Shared by the two tests below. The byte count cases pass no divisor, so their div is a filler 0.
struct DivideCase {
    ULONG bytes, div;
    short places;
    char sep;
    const char* expect;
};

// The expected texts show the fraction cut to two digits: 1126/1024 leaves 102, and 102 * 100 /
// 1024 = 9.96 gives "09". One place then rounds those two digits, so 2047/1024 with 99 carries
// into the whole part and becomes "2". With no places the fraction is dropped, so 7/2 is "3", and
// a divisor of 0 gives "0". For 3000000000/4000000000 the remainder times 100 passes 32 bits, so
// the product needs a wider type.
TEST(DivideToString, WholePartRoundedFractionAndSeparator) {
    const DivideCase cases[] = {
        {5, 0, 1, 0, "0"},
        {7, 2, 0, 0, "3"},
        {1536, 1024, 1, 0, "1.5"},
        {1075, 1024, 1, 0, "1"},     // 1.04 rounds to 1.0; a zero fraction is not shown
        {2047, 1024, 1, 0, "2"},     // 1.99 rounds to 2.0
        {1610, 1024, 2, 0, "1.57"},
        {1034, 1024, 2, 0, "1"},     // the two digits 00 read as 0 and are not shown
        {1126, 1024, 2, 0, "1.09"},
        {4294967295u, 1, 2, ',', "4,294,967,295"},
        {4294967295u, 4294967294u, 2, 0, "1"},  // the remainder times 100 needs more than 32 bits
        {3000000000u, 4000000000u, 2, 0, "0.75"},
        {1500000, 1000, 1, ',', "1,500"},
        {1999, 1000, 3, 0, "1.99"},  // two digits are all the precision there is
    };
    char text[32];
    for (const DivideCase& c : cases) {
        L_DivideToString(text, c.bytes, c.div, c.places, c.sep);
        EXPECT_STREQ(text, c.expect) << c.bytes << "/" << c.div << " places " << c.places;
    }
}

// A unit is kept up to and including 4096K or 1024M. One K more, 4195328 bytes, turns to "4M", and
// one M more, 1074790400 bytes, turns to "1G". K counts are whole, so 1536 is "1K", while M and G
// take the fraction: 5767168 / 1048576 = 5.5. Zero is "0K", not "0b".
TEST(BytesToString, ByteCountsWithTheLocaleDecimalPoint) {
    const DivideCase cases[] = {
        {0, 0, 1, 0, "0K"},
        {1, 0, 1, 0, "1b"},
        {1023, 0, 1, ',', "1,023b"},
        {1023, 0, 1, 0, "1023b"},
        {1024, 0, 1, 0, "1K"},
        {1536, 0, 1, 0, "1K"},
        {4194304, 0, 1, 0, "4096K"},
        {4194304, 0, 1, ',', "4,096K"},
        {4195328, 0, 1, 0, "4M"},
        {5242880, 0, 1, 0, "5M"},
        {5767168, 0, 1, 0, "5.5M"},
        {5767168, 0, 2, 0, "5.50M"},
        {1073741824, 0, 1, 0, "1024M"},
        {1074790400, 0, 1, 0, "1G"},
        {4294967295u, 0, 2, 0, "3.99G"},
    };
    char text[32];
    for (const DivideCase& c : cases) {
        L_BytesToString(c.bytes, text, c.places, c.sep);
        EXPECT_STREQ(text, c.expect) << c.bytes;
    }
    // The point is global state, so it is put back below. The check between uses EXPECT, which
    // goes on after a failure and lets the restore run.
    decimal_point = ',';
    L_BytesToString(5767168, text, 1, 0);
    EXPECT_STREQ(text, "5,5M");
    decimal_point = '.';
}

// The first case is 429496729 * 10 + 5, a dividend that would be negative as a signed number. The
// remainder pointer may be null. For a divisor of 0 just the remainder is pinned down, not the
// quotient.
TEST(DivideU, QuotientAndRemainder) {
    ULONG rem = 0;
    EXPECT_EQ(L_DivideU(4294967295u, 10, &rem), 429496729u);
    EXPECT_EQ(rem, 5u);
    EXPECT_EQ(L_DivideU(3, 7, &rem), 0u);
    EXPECT_EQ(rem, 3u);
    L_DivideU(42, 0, &rem);
    EXPECT_EQ(rem, 42u) << "dividing by 0 leaves the whole number as the remainder";
    EXPECT_EQ(L_DivideU(9, 3, nullptr), 3u);
}

// Parsing stops at the first character that is not a hexadecimal digit. A positive length stops it
// sooner, so "ABCD" with 2 reads AB = 171, while 0 or a negative length sets no bound. Digits
// beyond eight push the top ones out: 123456789 leaves 0x23456789.
TEST(Atoh, LeadingHexadecimalDigits) {
    struct Case {
        const char* text;
        short len;
        ULONG expect;
    };
    const Case cases[] = {
        {"1fZ", 0, 31},         {"ABCD", 2, 171},       {"G1", 0, 0},          {"", 0, 0},
        {"ff", -3, 255},        {"123456789", 0, 0x23456789}, {"DeadBeef", 8, 0xDEADBEEF},
        {"7fffffff", 4, 0x7fff},
    };
    for (const Case& c : cases) EXPECT_EQ(L_Atoh((char*)c.text, c.len), c.expect) << c.text;
    EXPECT_EQ(L_Atoh(nullptr, 0), 0u);
}

// The limit is the size of the whole buffer with its NUL, not the room left. TRUE means that at
// least one byte stayed free, so FALSE does not prove that text was lost: "abcd" and "efghi" need
// 9 + 1 = 10 bytes and give FALSE at a limit of 10.
TEST(StrConcat, BoundedJoining) {
    struct Case {
        const char* start;
        const char* cat;
        LONG lim;
        BOOL result;
        const char* expect;
    };
    const Case cases[] = {
        {"abcd", "efgh", 10, TRUE, "abcdefgh"},
        {"abcd", "efghi", 10, FALSE, "abcdefghi"},  // exact fit: all kept, still FALSE
        {"abcd", "efghijk", 10, FALSE, "abcdefghi"},
        {"", "", 1, FALSE, ""},
        {"abc", "", 5, TRUE, "abc"},
    };
    for (const Case& c : cases) {
        char buf[16];
        // The fill makes a write at buf[lim] visible. The limits here are at most 10, inside the
        // 16 bytes.
        memset(buf, 'Z', sizeof(buf));
        strcpy(buf, c.start);
        EXPECT_EQ(L_StrConcat(buf, (char*)c.cat, c.lim), c.result) << c.start << "+" << c.cat;
        EXPECT_STREQ(buf, c.expect);
        EXPECT_EQ(buf[c.lim], 'Z') << "nothing is written past the limit";
    }
    // The Q stands behind the string's NUL, and the text itself must stay "xy" as well.
    char guard[4] = {'x', 'y', 0, 'Q'};
    EXPECT_FALSE(L_StrConcat(guard, (char*)"abc", 0)) << "no room at all: nothing is written";
    EXPECT_STREQ(guard, "xy");

    char buf[8];
    EXPECT_TRUE(L_StrCombine(buf, (char*)"ab", (char*)"cd", sizeof(buf)));
    EXPECT_STREQ(buf, "abcd");
    EXPECT_FALSE(L_StrCombine(buf, (char*)"abcdefghij", (char*)"x", sizeof(buf)));
    EXPECT_STREQ(buf, "abcdefg");
    // Seven characters and the NUL fill the 8 bytes exactly, which is FALSE here too, although
    // nothing was cut.
    EXPECT_FALSE(L_StrCombine(buf, (char*)"abcd", (char*)"efg", sizeof(buf)));
    EXPECT_STREQ(buf, "abcdefg");
}

TEST(BtoCStr, BcplCopiesAreCutToTheBuffer) {
    // The first byte is the length and no NUL follows the text, so the copy has to stop by the
    // count.
    static const UBYTE bstr[] = {5, 'h', 'e', 'l', 'l', 'o'};
    char out[8];
    L_BtoCStr(MKBADDR(bstr), out, sizeof(out));
    EXPECT_STREQ(out, "hello");
    // Three bytes hold two characters and the NUL.
    L_BtoCStr(MKBADDR(bstr), out, 3);
    EXPECT_STREQ(out, "he");
    out[0] = 'Q';
    L_BtoCStr(MKBADDR(bstr), out, 0);
    EXPECT_EQ(out[0], 'Q') << "an empty buffer gets nothing, not even a NUL";
    L_BtoCStr(0, out, sizeof(out));
    EXPECT_STREQ(out, "");
}

// stccpy returns the bytes it wrote with the NUL, so a cut copy into 6 bytes gives 6, "ab" gives
// 3, and a size of 0 gives 0. strstri ignores case and returns a pointer into the searched text.
// "requests" matches up to the end of the text and then must fail instead of reading on.
TEST(InternalStrings, StccpyAndStrstri) {
    char out[6];
    EXPECT_EQ(stccpy(out, "abcdefgh", sizeof(out)), 6);
    EXPECT_STREQ(out, "abcde");
    EXPECT_EQ(stccpy(out, "ab", sizeof(out)), 3);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(stccpy(out, "ab", 0), 0);
    const char* text = "Zarn Request";
    EXPECT_EQ(strstri(text, "REQ"), text + 5);
    EXPECT_EQ(strstri(text, ""), text);
    EXPECT_EQ(strstri(text, "requests"), nullptr);
    EXPECT_EQ(strstri(text, "quest"), text + 7);
}

TEST(Generator, SequencesFollowTheSeedAndTheCarry) {
    // Seeding takes errno into the state, so it has to be 0 here for the first sequences to be
    // repeatable.
    errno = 0;
    L_Seed(0);
    EXPECT_EQ(L_RandomZarn(0), 0) << "limit 0: nothing, and the state stays";
    const UWORD from_zero[] = {65520, 189, 2305, 15457};
    for (UWORD expect : from_zero) EXPECT_EQ(L_RandomZarn(100), expect);

    L_Seed(12345);
    // 0x10001 has low 16 bits of 1, so it draws a number, unlike 0x10000 further down.
    const UWORD from_12345[] = {48452, 21754, 23419, 47193};
    for (UWORD expect : from_12345) EXPECT_EQ(L_RandomZarn(0x10001), expect) << "only the low 16 bits count";

    errno = ERANGE;
    L_Seed(12345);
    // errno is back at 0 before the draws, so the different sequence for the same seed comes from
    // its value at the time of L_Seed.
    errno = 0;
    const UWORD with_carry[] = {48461, 21799, 23608, 47922};
    for (UWORD expect : with_carry) EXPECT_EQ(L_RandomZarn(1), expect);

    L_Seed(0xDEADBEEF);
    // The low 16 bits are 0, so this counts as limit 0 and the next call still gives the first
    // number of this seed.
    EXPECT_EQ(L_RandomZarn(0x10000), 0);
    EXPECT_EQ(L_RandomZarn(7), 45915);
}

}  // namespace

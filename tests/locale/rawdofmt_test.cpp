// exec's formatter: conversions, the bounded form and the comparison of formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exec/rawdofmt.h"

namespace {

// The extra zero slot gives a format without arguments something valid to point at. The buffer is
// filled with 'Z' so that a missing final NUL would show as trailing letters.
std::string format(const char* fmt, std::vector<IPTR> args) {
    args.push_back(0);
    char buffer[256];
    memset(buffer, 'Z', sizeof(buffer));
    RawDoFmt(fmt, args.data(), nullptr, buffer);
    return buffer;
}

// Goes through the signed pointer type, so a negative number is sign-extended over the whole slot.
IPTR num(LONG value) { return (IPTR)(SIPTR)value; }

TEST(RawDoFmt, Conversions) {
    // A BCPL string: the first byte is the length, 3, so the 'x' must not be printed.
    static const UBYTE bstr[] = {3, 'a', 'b', 'c', 'x'};
    struct Case {
        const char* fmt;
        std::vector<IPTR> args;
        const char* expect;
    };
    // Without 'l' only the low 16 bits count: 0x12345 becomes 0x2345, which is 9029, and 0xFFFF
    // becomes -1 when signed.
    const Case cases[] = {
        {"%ld", {num(-5)}, "-5"},
        {"%ld", {num(-2147483647 - 1)}, "-2147483648"},
        {"%lu", {0xFFFFFFFFu}, "4294967295"},
        {"%lx/%lX", {0xBEEF, 0xBEEF}, "beef/BEEF"},
        {"%d %u %x", {0x12345, 0x1FFFF, 0xABCDE}, "9029 65535 bcde"},  // 16 bits without 'l'
        {"%d", {0xFFFF}, "-1"},
        {"[%5ld]", {42}, "[   42]"},
        {"[%-5ld]", {42}, "[42   ]"},
        {"[%05ld]", {num(-42)}, "[-0042]"},
        {"[%08lx]", {0xABC}, "[00000abc]"},
        {"%s and %s", {(IPTR) "this", (IPTR) "that"}, "this and that"},
        {"[%.2s]", {(IPTR) "abc"}, "[ab]"},
        {"[%-6.2s]", {(IPTR) "abc"}, "[ab    ]"},
        {"[%4s]", {(IPTR) "ab"}, "[  ab]"},
        {"[%s]", {0}, "[]"},
        {"%c%c", {'o', 'k'}, "ok"},
        {"[%b]", {(IPTR)bstr}, "[abc]"},
        {"%ld%%", {50}, "50%"},
        {"100%%", {}, "100%"},
        {"%q!", {}, "q!"},
        {"end %", {}, "end "},
        {"%l", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(format(c.fmt, c.args), c.expect) << c.fmt;
    // A width from a text is never worth more than a bounded amount of output.
    char big[2048];
    IPTR one[] = {1};
    // The bounded form returns the full length even if it cuts, so a result below 2048 means that
    // the width itself was limited.
    EXPECT_LT(RawDoFmtBounded(big, sizeof(big), "%99999999999ld", one), sizeof(big));
}

TEST(RawDoFmt, PutChGetsEveryCharacterAndTheSlotsUsedAreReturned) {
    std::string seen;
    IPTR args[] = {7, (IPTR) "x", 99};
    APTR next = RawDoFmt(
        "%ld-%s", args, [](UBYTE ch, APTR data) { ((std::string*)data)->push_back((char)ch); }, &seen);
    // The closing NUL is handed to the callback too, hence 4 characters.
    EXPECT_EQ(seen, std::string("7-x\0", 4));
    // Two slots were read, so the result points at the unused 99.
    EXPECT_EQ(next, (APTR)(args + 2));
}

TEST(RawDoFmt, BoundedFormCutsAndReportsTheFullLength) {
    // Room for 3 characters and the NUL, while the result still reports 6.
    char buffer[4] = {'Z', 'Z', 'Z', 'Z'};
    IPTR args[] = {(IPTR) "abcdef"};
    EXPECT_EQ(RawDoFmtBounded(buffer, sizeof(buffer), "%s", args), 6u);
    EXPECT_STREQ(buffer, "abc");
    char room[7];
    EXPECT_EQ(RawDoFmtBounded(room, sizeof(room), "%s", args), 6u);
    EXPECT_STREQ(room, "abcdef");
    buffer[0] = 'Q';
    // With size 0 not even a NUL is written, so a null buffer can be used to measure.
    EXPECT_EQ(RawDoFmtBounded(buffer, 0, "%s", args), 6u);
    EXPECT_EQ(buffer[0], 'Q');
    EXPECT_EQ(RawDoFmtBounded(nullptr, 0, "%s", args), 6u);
}

TEST(RawDoFmt, ComparesTheConversionsOfTwoTexts) {
    struct Case {
        const char* a;
        const char* b;
        BOOL same;
    };
    // Order, width and size of the conversions must agree; "%%" does not count as one.
    const Case cases[] = {
        {"%ld of %ld", "%ld von %ld", TRUE},
        {"%ld%%", "%ld %% fertig", TRUE},
        {"Unable to open '%s'", "'%s' geht nicht", TRUE},
        {"100%% sure", "OK", TRUE},
        {"a % b", "", TRUE},  // "% " reads nothing
        {"%ld", "%s", FALSE},
        {"%ld", "%ld %ld", FALSE},
        {"%s", "no value", FALSE},
        {"%ld", "%5ld", FALSE},
        {"%ld", "%d", FALSE},
        {"%s %ld", "%ld %s", FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RawDoFmtSameConversions(c.a, c.b), c.same) << c.a << " / " << c.b;
        // Compared both ways round, since the answer must not depend on which text comes first.
        EXPECT_EQ(RawDoFmtSameConversions(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
    EXPECT_EQ(RawDoFmtCount("%ld of %ld, %s, 100%%"), 3u);
    EXPECT_EQ(RawDoFmtCount(nullptr), 0u);
}

}  // namespace

// Text services of dos: ReadArgs on in-memory input, patterns, date conversion and path parts.
#include "dos/datetime.h"
#include "dos/rdargs.h"
#include "dos_fixture.h"

using TextTest = DosTest;

namespace {
// Reads the arguments from the caller's string instead of an input stream. CS_Buffer points
// straight into that string, so it has to outlive the RDArgs. On failure the object is freed here
// and null comes back, so a caller owes FreeArgs and then FreeDosObject only after a success.
RDArgs* parse(const char* tmpl, std::string& line, IPTR* array) {
    auto* rda = (RDArgs*)AllocDosObject(DOS_RDARGS, nullptr);
    rda->RDA_Source.CS_Buffer = (UBYTE*)line.data();
    rda->RDA_Source.CS_Length = (LONG)line.size();
    RDArgs* result = ReadArgs(tmpl, array, rda);
    // The test asks IoErr() after this returns, so freeing the object must leave the error set by
    // ReadArgs in place.
    if (!result) FreeDosObject(DOS_RDARGS, rda);
    return result;
}
}  // namespace

TEST_F(TextTest, ReadArgsKeepsDefaultsAndStopsAtTheNewline) {
    std::string line = "in.txt TO out.txt\nnext line";
    IPTR array[3] = {0, 0, (IPTR) "default"};
    RDArgs* rda = parse("FROM/A,TO/K,MODE", line, array);
    ASSERT_NE(rda, nullptr);
    EXPECT_STREQ((const char*)array[0], "in.txt");
    EXPECT_STREQ((const char*)array[1], "out.txt");
    EXPECT_STREQ((const char*)array[2], "default");  // not given: the caller's value stays
    // "in.txt TO out.txt" is 17 characters and the newline is the 18th, so a next read from the
    // same source would start at "next line".
    EXPECT_EQ(rda->RDA_Source.CS_CurChr, 18);        // past the newline
    FreeArgs(rda);
    FreeDosObject(DOS_RDARGS, rda);

    std::string bad = "\"unclosed\n";
    IPTR untouched[1] = {7};
    EXPECT_EQ(parse("NAME", bad, untouched), nullptr);
    EXPECT_EQ(IoErr(), ERROR_UNMATCHED_QUOTES);
    EXPECT_EQ(untouched[0], 7u);  // a failed parse changes nothing
    // FindArg gives the position in the template, not in a line. NAME and N are two names for
    // position 0, the case does not matter, and an unknown name gives -1.
    EXPECT_EQ(FindArg("NAME=N/A,ALL/S", "n"), 0);
    EXPECT_EQ(FindArg("NAME=N/A,ALL/S", "all"), 1);
    EXPECT_EQ(FindArg("NAME=N/A,ALL/S", "none"), -1);
}

TEST_F(TextTest, PatternsMatchAsThePlatformDefines) {
    // A name has to match as a whole: "#(ab)" takes "ababab" but not "aba", whose last "a" is half
    // a repeat. The quote makes "#" literal and "%" matches the empty string, so "a%b" equals
    // "ab".
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
        bool noCase;
    } cases[] = {
        {"#?.info", "disk.info", true, false},     {"#?.info", "disk.INFO", false, false},
        {"#?.info", "disk.INFO", true, true},      {"~(#?.info)", "readme", true, false},
        {"~(#?.info)", "a.info", false, false},    {"(a|b)c", "bc", true, false},
        {"(a|b)c", "cc", false, false},            {"[a-c]x", "bx", true, false},
        {"[~a-c]x", "bx", false, false},           {"a?c", "abc", true, false},
        {"a#bc", "ac", true, false},               {"a#bc", "abbbc", true, false},
        {"'#x", "#x", true, false},                {"a%b", "ab", true, false},
        {"#(ab)", "ababab", true, false},          {"#(ab)", "aba", false, false},
    };
    for (const Case& c : cases) {
        char parsed[64];
        // The parsing and matching calls are chosen by the same flag, because a pattern has to be
        // matched by the counterpart of the call that parsed it.
        LONG wild = c.noCase ? ParsePatternNoCase(c.pattern, parsed, sizeof parsed) : ParsePattern(c.pattern, parsed, sizeof parsed);
        ASSERT_GE(wild, 0) << c.pattern;
        LONG m = c.noCase ? MatchPatternNoCase(parsed, c.name) : MatchPattern(parsed, c.name);
        EXPECT_EQ(m != 0, c.match) << c.pattern << " ~ " << c.name;
    }
    // Eight bytes hold "plain", which has no wildcard and gives 0. The 13 characters of "much too
    // long" do not fit, which gives -1 just as the unclosed bracket does.
    char parsed[8];
    EXPECT_EQ(ParsePattern("plain", parsed, sizeof parsed), 0);
    EXPECT_EQ(ParsePattern("(open", parsed, sizeof parsed), -1);
    EXPECT_EQ(ParsePattern("much too long", parsed, sizeof parsed), -1);
}

TEST_F(TextTest, DatesConvertBothWays) {
    struct DateTime dt = {};
    char day[LEN_DATSTRING], date[LEN_DATSTRING], time[LEN_DATSTRING];
    // Day 12854 counted from 1 January 1978 is 12 March 2013, a Tuesday. The second field is
    // minutes since midnight (605 is 10:05) and the third is ticks within the minute.
    dt.dat_Stamp = {12854, 10 * 60 + 5, 7 * TICKS_PER_SECOND};
    dt.dat_StrDay = day;
    dt.dat_StrDate = date;
    dt.dat_StrTime = time;
    struct Case {
        UBYTE format;
        const char* text;
    } formats[] = {{FORMAT_DOS, "12-Mar-13"}, {FORMAT_INT, "13-03-12"}, {FORMAT_USA, "03-12-13"}, {FORMAT_CDN, "12-03-13"}};
    for (const Case& f : formats) {
        dt.dat_Format = f.format;
        ASSERT_TRUE(DateToStr(&dt));
        EXPECT_STREQ(date, f.text);
        EXPECT_STREQ(time, "10:05:07");
        EXPECT_STREQ(day, "Tuesday");
        // Starts zeroed, so the stamp can only come from the two texts. The comparison is exact
        // because the ticks above are whole seconds; a fraction would be lost in "10:05:07".
        struct DateTime back = {};
        back.dat_Format = f.format;
        back.dat_StrDate = date;
        back.dat_StrTime = time;
        ASSERT_TRUE(StrToDate(&back)) << f.text;
        EXPECT_EQ(CompareDates(&back.dat_Stamp, &dt.dat_Stamp), 0) << f.text;
    }
    struct DateStamp later = {12855, 0, 0};
    EXPECT_LT(CompareDates(&later, &dt.dat_Stamp), 0);  // the first is later
    EXPECT_GT(CompareDates(&dt.dat_Stamp, &later), 0);
}

TEST_F(TextTest, PathParts) {
    EXPECT_STREQ(FilePart("Work:dir/file"), "file");
    EXPECT_STREQ(FilePart("Work:file"), "file");
    EXPECT_STREQ(FilePart("file"), "file");
    const char* p = "Work:dir/file";
    // "Work:dir" has 8 characters, so the result points at the slash. Without a slash it points
    // just after the colon, at 5.
    EXPECT_EQ(PathPart(p), p + 8);
    const char* q = "Work:file";
    EXPECT_EQ(PathPart(q), q + 5);
    char buf[16] = "Work:dir";
    EXPECT_TRUE(AddPart(buf, "file", sizeof buf));
    EXPECT_STREQ(buf, "Work:dir/file");
    // 13 characters, a slash, 11 more and the terminator need 26 bytes, and the buffer has 16.
    EXPECT_FALSE(AddPart(buf, "toolongname", sizeof buf));
    EXPECT_STREQ(buf, "Work:dir/file");  // unchanged when it does not fit
    // A part that names its own device replaces the whole path instead of being appended.
    EXPECT_TRUE(AddPart(buf, "RAM:x", sizeof buf));
    EXPECT_STREQ(buf, "RAM:x");
    LONG v = 0;
    // The result counts the characters used: two spaces, the sign and two digits make 5. Without
    // digits it is -1.
    EXPECT_EQ(StrToLong("  -42x", &v), 5);
    EXPECT_EQ(v, -42);
    EXPECT_EQ(StrToLong("x", &v), -1);
}

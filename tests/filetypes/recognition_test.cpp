// Recognition programs against files: the connectors, and each test's rules.
#include "filetypes_fixture.h"

using Recognition = Filetypes;

TEST_F(Recognition, ConnectorsHaveNoPrecedence) {
    put("abc", "ABCDEF");
    expect_all("abc", {
        {op(FTOP_MATCH, "AB") + OR + op(FTOP_MATCH, "ZZ"), 1},
        {op(FTOP_MATCH, "ZZ") + OR + op(FTOP_MATCH, "AB"), 1},
        {op(FTOP_MATCH, "ZZ") + AND + op(FTOP_MATCH, "AB") + OR + op(FTOP_MATCH, "AB"), 0},
        {op(FTOP_MATCH, "AB") + AND + op(FTOP_MATCH, "CD"), 1},
        {op(FTOP_MATCH, "AB") + AND + op(FTOP_MATCH, "ZZ"), 0},
        // The failed test skips to the OR; the next one starts where the last success left the file.
        {op(FTOP_MATCH, "AB") + END + op(FTOP_MATCH, "ZZ") + OR + op(FTOP_MATCH, "CD"), 1},
        {op(FTOP_MATCH, "AB") + END + op(FTOP_MATCH, "ZZ") + OR + op(FTOP_MATCH, "AB"), 0},
        // A failure passes over following tests up to a connector.
        {op(FTOP_MATCH, "ZZ") + END + op(FTOP_MATCH, "AB") + OR + op(FTOP_MATCH, "AB"), 1},
        {op(FTOP_MATCH, "ZZ") + END + op(FTOP_MATCH, "AB"), 0},
        // A seek followed by OR does not end the program.
        {op(FTOP_MOVE, "2") + OR + op(FTOP_MATCH, "ZZ"), 0},
        {op(FTOP_MOVE, "2") + OR + op(FTOP_MATCH, "CD"), 1},
        // Bytes between commands that are no opcodes are passed over.
        {op(FTOP_MATCH, "AB") + END + "\x14\xFC " + op(FTOP_MATCH, "CD"), 1},
        {Bytes("\x14\xFC"), 0},
        {"", 0},
    });
    EXPECT_EQ(match("abc", op(FTOP_MATCH, "AB"), nullptr), 1);
    std::string name = path("abc");
    MatchHandle* handle = L_GetMatchHandle(name.data());
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(L_MatchFiletype(handle, nullptr));
    TypeRecord none("");
    none.record.recognition = nullptr;
    EXPECT_FALSE(L_MatchFiletype(handle, &none.record));
    EXPECT_FALSE(L_MatchFiletype(nullptr, &none.record));
    // Every run starts again at offset 0.
    EXPECT_EQ(run(handle, op(FTOP_MATCH, "AB")), 1);
    EXPECT_EQ(run(handle, op(FTOP_MATCH, "AB")), 1);
    L_FreeMatchHandle(handle);
}

TEST_F(Recognition, BytePatterns) {
    put("abc", "ABCDEF");
    put("short", "AB");
    expect_all("abc", {
        {op(FTOP_MATCH, "$4142"), 1},
        {op(FTOP_MATCH, "$41??43"), 1},
        {op(FTOP_MATCH, "$4143"), 0},
        {op(FTOP_MATCH, "$4G"), 0},                   // 4 read from "4G": 0x04
        {op(FTOP_MATCH, "$414"), 0},                  // the lone digit needs its own byte (0x04 against B)
        {op(FTOP_MATCH, "%10000010"), 1},             // 'A' = 0x41, bit 0 first
        {op(FTOP_MATCH, "%1x"), 1},
        {op(FTOP_MATCH, "%0"), 0},
        {op(FTOP_MATCH, "%10000010" "01000010"), 1},  // 'A', 'B'
        {op(FTOP_MATCH, "A?C"), 1},
        {op(FTOP_MATCH, "abc"), 0},
        {op(FTOP_MATCHNOCASE, "abc"), 1},
        {op(FTOP_MATCHNOCASE, "\\97"), 0},            // escapes keep their value
        {op(FTOP_MATCH, "\\65B"), 1},
        {op(FTOP_MATCH, "\\065\\066\\067"), 0},  // twelve characters need twelve bytes
        {op(FTOP_MATCH, "\\321"), 1},                 // 321 modulo 256 is 'A'
        // An empty pattern, a lone "$" or "%" match without moving the position.
        {op(FTOP_MATCH, "$") + END + op(FTOP_MATCH, "AB"), 1},
        {op(FTOP_MATCH, "%") + END + op(FTOP_MATCH, "AB"), 1},
        {op(FTOP_MATCH, "") + END + op(FTOP_MATCH, "AB"), 1},
        {op(FTOP_MATCH, "ABCDEFG"), 0},
    });
    // The bytes needed count the argument's characters, escapes included.
    expect_all("short", {
        {op(FTOP_MATCH, "\\65B"), 0},
        {op(FTOP_MATCH, "\\x"), 0},  // a lone escape is a NUL byte, then "x"
    });
    put("long", "ABCDEFGHIJKL");
    expect_all("long", {{op(FTOP_MATCH, "\\065\\066\\067"), 1}});
    put("nul", Bytes("\0x", 2));
    expect_all("nul", {{op(FTOP_MATCH, "\\x"), 1}});
}

TEST_F(Recognition, SizeTests) {
    put("ten", "0123456789");
    expect_all("ten", {
        {op(FTOP_MATCHSIZE, "<11"), 1},
        {op(FTOP_MATCHSIZE, "=10"), 1},
        {op(FTOP_MATCHSIZE, " = 10"), 1},
        {op(FTOP_MATCHSIZE, ">10"), 0},
        {op(FTOP_MATCHSIZE, ">9"), 1},
        {op(FTOP_MATCHSIZE, "<=11"), 1},   // only the first operator counts: less than 11
        {op(FTOP_MATCHSIZE, "<=10"), 0},
        {op(FTOP_MATCHSIZE, "10"), 0},     // no operator
        {op(FTOP_MATCHSIZE, ""), 1},
        {op(FTOP_MATCHSIZE, "  "), 1},
        {op(FTOP_MATCHSIZE, ">"), 1},      // no digits: compared with 0
    });
}

TEST_F(Recognition, ProtectionNameAndCommentTests) {
    put("file.TXT", "x");
    std::string name = path("file.TXT");
    ASSERT_TRUE(SetProtection(name.c_str(), FIBF_HOLD | FIBF_WRITE));
    ASSERT_TRUE(SetComment(name.c_str(), "made by hand"));
    expect_all("file.TXT", {
        {op(FTOP_MATCHBITS, "hre"), 1},
        {op(FTOP_MATCHBITS, "HRED"), 1},
        {op(FTOP_MATCHBITS, "w"), 0},        // write is forbidden
        {op(FTOP_MATCHBITS, "-w"), 1},
        {op(FTOP_MATCHBITS, "h-w+r"), 1},
        {op(FTOP_MATCHBITS, "-h"), 0},
        {op(FTOP_MATCHBITS, "s"), 0},
        {op(FTOP_MATCHBITS, "w-w"), 0},      // a bit in both masks must be present
        {op(FTOP_MATCHBITS, "?-,"), 1},      // other characters are passed over
        {op(FTOP_MATCHNAME, "#?.txt"), 1},
        {op(FTOP_MATCHNAME, "file.(txt|doc)"), 1},
        {op(FTOP_MATCHNAME, "#?.doc"), 0},
        {op(FTOP_MATCHNAME, std::string(400, '#') + "?"), 0},  // too long to parse
        {op(FTOP_MATCHCOMMENT, "made#?"), 1},
        {op(FTOP_MATCHCOMMENT, "hand"), 0},
    });
}

TEST_F(Recognition, DateTests) {
    put("dated", "x");
    std::string name = path("dated");
    auto stamp = [](const char* day, const char* time, LONG ticks) {
        struct DateStamp ds{};
        EXPECT_TRUE(L_DateFromStrings((char*)day, (char*)time, &ds));
        ds.ds_Tick += ticks;
        return ds;
    };
    struct DateStamp ten = stamp("12-Mar-13", "10:00:00", 0);
    ASSERT_TRUE(SetFileDate(name.c_str(), &ten));
    expect_all("dated", {
        {op(FTOP_MATCHDATE, "12-Mar-13"), 1},
        {op(FTOP_MATCHDATE, "13-Mar-13"), 0},
        {op(FTOP_MATCHDATE, "12-Mar-13 10:00"), 1},
        {op(FTOP_MATCHDATE, "12-Mar-13 10:01"), 0},
        {op(FTOP_MATCHDATE, "11-Mar-13 > 13-Mar-13"), 1},
        {op(FTOP_MATCHDATE, "> 12-Mar-13"), 0},      // the end day's midnight
        {op(FTOP_MATCHDATE, "> 13-Mar-13"), 1},
        {op(FTOP_MATCHDATE, "12-Mar-13 11:00 >"), 0},
        {op(FTOP_MATCHDATE, "nonsense-date"), 0},
    });
    // A single date covers the whole day up to its last tick.
    struct DateStamp last = stamp("12-Mar-13", "23:59:59", 49);
    ASSERT_TRUE(SetFileDate(name.c_str(), &last));
    expect_all("dated", {{op(FTOP_MATCHDATE, "12-Mar-13"), 1}, {op(FTOP_MATCHDATE, "13-Mar-13"), 0}});
}

TEST_F(Recognition, MovesAndSearches) {
    put("abc", "ABCDEF");
    put("text", "one two three two");
    expect_all("abc", {
        {op(FTOP_MOVETO, "2") + AND + op(FTOP_MATCH, "CD"), 1},
        {op(FTOP_MOVETO, "$4") + AND + op(FTOP_MATCH, "EF"), 1},
        {op(FTOP_MOVETO, "-1") + AND + op(FTOP_MOVE, "-1") + AND + op(FTOP_MATCH, "F"), 1},
        {op(FTOP_MOVETO, "-2"), 0},
        {op(FTOP_MOVETO, "7"), 0},
        {op(FTOP_MOVE, "-1"), 0},
        {op(FTOP_MOVE, "3") + AND + op(FTOP_MOVE, "-1") + AND + op(FTOP_MATCH, "CD"), 1},
    });
    expect_all("text", {
        {op(FTOP_SEARCHFOR, "TWO") + AND + op(FTOP_MATCH, "two three"), 1},
        {op(FTOP_SEARCHFOR, "t?ree") + AND + op(FTOP_MATCH, "three"), 1},
        {op(FTOP_MOVETO, "5") + AND + op(FTOP_SEARCHFOR, "two") + AND + op(FTOP_MATCH, "two"), 1},
        // Not found: the file is back where the search began.
        {op(FTOP_MOVETO, "4") + AND + op(FTOP_SEARCHFOR, "four") + OR + op(FTOP_MATCH, "two"), 1},
        {op(FTOP_SEARCHRANGE, "6 two"), 0},
        {op(FTOP_SEARCHRANGE, "7 two") + AND + op(FTOP_MATCH, "two"), 1},
        {op(FTOP_SEARCHRANGE, "two"), 0},     // no space: no text
        {op(FTOP_SEARCHRANGE, "0 two"), 0},   // no range is not the whole file
        {op(FTOP_SEARCHRANGE, "-3 two"), 0},
    });
}

TEST_F(Recognition, IffFormAndChunks) {
    Bytes iff = form("ILBM", chunk("BMHD", "ab") + chunk("ANNO", "xyz") + chunk("BODY", "q") + chunk("ANNO", "uv"));
    put("pic", iff);
    put("plain", "FORM");
    put("loop", "FORM" + be32(100) + "ILBM" + "JUNK" + be32(0xFFFFFFF8u) + Bytes(20, 'z'));
    put("far", "FORM" + be32(100) + "ILBM" + "JUNK" + be32(0x7FFFFFF0u) + Bytes(20, 'z'));
    expect_all("pic", {
        {op(FTOP_MATCHFORM, "ILBM"), 1},
        {op(FTOP_MATCHFORM, "ilbm"), 0},
        {op(FTOP_MATCHFORM, "8SVX"), 0},
        {op(FTOP_FINDCHUNK, "BODY") + AND + op(FTOP_MATCH, "BODY") + AND + op(FTOP_MOVE, "4") + AND + op(FTOP_MATCH, "q"), 1},
        {op(FTOP_FINDCHUNK, "ANNO") + AND + op(FTOP_FINDCHUNK, "ANNO") + AND + op(FTOP_MOVE, "8") + AND + op(FTOP_MATCH, "uv"), 1},
        {op(FTOP_FINDCHUNK, "ANNO") + AND + op(FTOP_MATCHCHUNK, "BODY"), 1},
        {op(FTOP_FINDCHUNK, "ANNO") + AND + op(FTOP_MATCHCHUNK, "ANNO"), 0},
        {op(FTOP_MATCHCHUNK, "BMHD"), 1},
        {op(FTOP_MATCHCHUNK, "ANNO"), 0},
        {op(FTOP_FINDCHUNK, "NONE"), 0},
        // A failed walk leaves the file where it was.
        {op(FTOP_MOVETO, "12") + AND + op(FTOP_FINDCHUNK, "NONE") + OR + op(FTOP_MATCH, "BMHD"), 1},
    });
    expect_all("plain", {{op(FTOP_MATCHFORM, "ILBM"), 0}, {op(FTOP_FINDCHUNK, "BODY"), 0}});
    // Chunk sizes that would walk backwards or far beyond the file end the walk.
    expect_all("loop", {{op(FTOP_FINDCHUNK, "BODY"), 0}, {op(FTOP_MATCHFORM, "ILBM"), 1}});
    expect_all("far", {{op(FTOP_FINDCHUNK, "BODY"), 0}});
}

TEST_F(Recognition, OverlongArgumentIsNotReadAsCommands) {
    make_dir("folder");
    // Without the cut, the tail of the argument would run as a directory test and match.
    Bytes program = op(FTOP_MATCHNAME, std::string(1100, 'x') + char(FTOP_DIRECTORY));
    EXPECT_EQ(match("folder", program), 0);
    EXPECT_EQ(match("folder", op(FTOP_MATCHNAME, "folder") + AND + op(FTOP_DIRECTORY)), 1);
}

// ParseArgs over templates and lines, and DisposeArgs freeing replaced arguments.
#include "core_files_fixture.h"

namespace {
// A null item becomes "<0>", because building a std::string from a null pointer is undefined. An
// argument that was not given then shows up as a readable mismatch.
std::string str(IPTR v) { return v ? std::string((const char*)v) : std::string("<0>"); }
// A /N result is a pointer to a LONG, not the number itself. A null pointer means the item was not
// given and maps to -9999, a value the cases don't use.
LONG num(IPTR v) { return v ? *(const LONG*)v : -9999; }
// A /M result is an array of string pointers closed by a null entry. A null v, the item left out,
// gives an empty vector.
std::vector<std::string> multi(IPTR v) {
    std::vector<std::string> out;
    for (auto** p = (const char**)v; p && *p; p++) out.push_back(*p);
    return out;
}
}  // namespace

using ArgsTest = FilesTest;

TEST_F(ArgsTest, TemplatesAndLines) {
    struct Case {
        const char* tmpl;
        const char* line;
        // Results, by item: "s:" string, "n:" number, "b:" switch, "m:" multiple joined by '|'.
        std::vector<std::string> expect;
    } cases[] = {
        {"NAME/A,SIZE/N", "file 12", {"s:file", "n:12"}},
        {"NAME/A,SIZE/N", "SIZE=7 x", {"s:x", "n:7"}},
        {"NAME/A,SIZE/N", "size 7 \"a b\"", {"s:a b", "n:7"}},
        {"FROM/M/A,TO/A,ALL/S", "a b c d all", {"m:a|b|c", "s:d", "b:1"}},
        {"FILE,QUIET/S,TEXT/F", "f \"q*\"x\" rest of  it  ", {"s:f", "b:0", "s:\"q*\"x\" rest of  it"}},
        {"FILE,TO/K", "to dest src", {"s:src", "s:dest"}},
        {"WORD,QUIET/S", "\"QUIET\"", {"s:QUIET", "b:0"}},  // quoted: never a keyword
        {"A=ALIAS/K,B", "alias one two", {"s:one", "s:two"}},
        {"NUMS/M/N", "1 -2 3", {"m:1|-2|3"}},
        {"Q", "?", {"s:?"}},  // never a prompt
    };
    for (const Case& c : cases) {
        FuncArgs* fa = L_ParseArgs((char*)c.tmpl, (char*)c.line);
        ASSERT_NE(fa, nullptr) << c.tmpl << " / " << c.line << " IoErr " << IoErr();
        ASSERT_EQ(fa->FA_Count, (WORD)c.expect.size());
        // The stored text is the line plus a newline: "file 12" is kept as "file 12\n".
        EXPECT_STREQ(fa->FA_ArgString, (std::string(c.line) + "\n").c_str());
        for (size_t i = 0; i < c.expect.size(); i++) {
            const std::string& e = c.expect[i];
            IPTR v = fa->FA_Arguments[i];
            // Straight after parsing both arrays hold the same values. They can differ once a
            // caller replaces an entry of FA_Arguments.
            EXPECT_EQ(v, fa->FA_ArgArray[i]);
            std::string got;
            if (e[0] == 's') got = "s:" + str(v);
            else if (e[0] == 'n') got = "n:" + std::to_string(num(v));
            else if (e[0] == 'b') got = std::string("b:") + (v ? "1" : "0");
            else {
                got = "m:";
                // With /N the entries are pointers to LONG instead of strings. The check looks at
                // the whole template, so a case that mixes a /M string item with a separate /N
                // item would be read with the wrong type here.
                if (strstr(c.tmpl, "/N")) {
                    // A size above 2 means something already follows "m:", so the separator is
                    // left out before the first entry: "1 -2 3" grows as "m:1", "m:1|-2",
                    // "m:1|-2|3".
                    for (auto** p = (LONG**)v; p && *p; p++) got += (got.size() > 2 ? "|" : "") + std::to_string(**p);
                } else {
                    for (auto& m : multi(v)) got += (got.size() > 2 ? "|" : "") + m;
                }
            }
            EXPECT_EQ(got, e) << c.tmpl << " / " << c.line << " item " << i;
        }
        L_DisposeArgs(fa);
    }
}

TEST_F(ArgsTest, ErrorsGiveNullWithTheParsersError) {
    struct Case {
        const char* tmpl;
        const char* line;
        LONG error;
    } cases[] = {
        {"NAME/A", "", 0},  // an empty text is refused before parsing
        {"NAME/A,SIZE/N", "size", ERROR_KEY_NEEDS_ARG},
        {"NAME/A,SIZE/N", "size=ten x", ERROR_BAD_NUMBER},
        {"NAME/A", "one two", ERROR_TOO_MANY_ARGS},
        {"NAME/A", "\"open", ERROR_UNMATCHED_QUOTES},
        {"NAME/A,TO/K/A", "x", ERROR_REQUIRED_ARG_MISSING},
        {"NAME/X", "x", ERROR_BAD_TEMPLATE},
        {"", "x", 0},
    };
    // The count is taken before the failing calls and compared after them, so a block left behind
    // by one of the error paths shows up at the end.
    size_t blocks = host_allocated_blocks();
    for (const Case& c : cases) {
        // Clears the code left by the case before, which could otherwise satisfy the IoErr check
        // below. Cases with error 0 test just the null result.
        SetIoErr(0);
        EXPECT_EQ(L_ParseArgs((char*)c.tmpl, (char*)c.line), nullptr) << c.tmpl << " / " << c.line;
        if (c.error) {
            EXPECT_EQ(IoErr(), c.error) << c.tmpl << " / " << c.line;
        }
    }
    EXPECT_EQ(L_ParseArgs(nullptr, (char*)"x"), nullptr);
    EXPECT_EQ(host_allocated_blocks(), blocks);
}

TEST_F(ArgsTest, ReplacedArgumentsAreFreedWithTheBlock) {
    size_t blocks = host_allocated_blocks();
    FuncArgs* fa = L_ParseArgs((char*)"NAME/A,SIZE/N", (char*)"file");
    ASSERT_NE(fa, nullptr);
    EXPECT_EQ(fa->FA_Count, 2);
    EXPECT_EQ(fa->FA_Arguments[1], 0u);  // not given
    // The block: record, two arrays, the text.
    EXPECT_EQ((char*)fa->FA_ArgArray, (char*)(fa + 1));
    // Two template items make each array two entries long, so the second array starts two entries
    // after the first and the text follows two entries after that.
    EXPECT_EQ(fa->FA_Arguments, fa->FA_ArgArray + 2);
    EXPECT_EQ(fa->FA_ArgString, (char*)(fa->FA_Arguments + 2));
    // The replacement comes from AllocVec and is handed over to L_DisposeArgs. The block count
    // returning to its start shows that it was freed together with the parsed block.
    char* mine = (char*)AllocVec(8, MEMF_CLEAR);
    strcpy(mine, "other");
    fa->FA_Arguments[0] = (IPTR)mine;
    L_DisposeArgs(fa);
    L_DisposeArgs(nullptr);
    EXPECT_EQ(host_allocated_blocks(), blocks);
}

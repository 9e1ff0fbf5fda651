// Search in files and memory: pattern forms, case, wildcards, whole words, windows and ranges.
#include "filetypes_fixture.h"
#include "libraries/zarn5/bufferedfiles.h"

namespace {

struct MemoryCase {
    const char* text;
    ULONG flags;
    Bytes data;
    LONG expected;
};

constexpr ULONG IC = SEARCHF_IGNORE_CASE, WC = SEARCHF_WILDCARD_CHAR, WW = SEARCHF_WHOLE_WORD;

LONG in_memory(const char* text, ULONG flags, Bytes data) {
    return L_SearchFile(nullptr, (UBYTE*)text, flags, (UBYTE*)data.data(), ULONG(data.size()));
}

}  // namespace

TEST_F(Filetypes, SearchTextsTurnIntoPatterns) {
    const MemoryCase cases[] = {
        {"$414243", 0, "xxABCxx", 1},
        {"$41?543", 0, "AZC", -1},        // "?" pairs are a plain 0x3F without the wildcard flag
        {"$41?543", WC, "AZC", 1},
        {"$41?543", 0, "A?C", 1},
        {"$414", 0, Bytes("A\x04", 2), 1},  // a lone last digit is a byte of its own
        {"$414", 0, "AA", -1},
        {"$4142", IC, "ab", -1},          // hexadecimal is always compared with case
        {"abc", IC, "xxaBcx", 1},
        {"abc", 0, "ABC", -1},
        {"\\97", 0, "a", 1},
        {"\\97", IC, "a", -1},            // escapes keep their case, data is upper-cased
        {"a\\\\b", 0, "a\\b", 1},
        {"a\\", 0, Bytes("a\0", 2), 1},
        {"a?c", WC, "abc", 1},
        {"a?c", 0, "abc", -1},
        {"cat", WW, "a cat.", 1},
        {"cat", WW, "cat", 1},
        {"cat", WW, "concatenate", -1},
        {"cat", WW, "concatenate cat", 1},
        {"ana", 0, "bananas", 1},         // restarts after a partial candidate
        {"$", 0, "anything", -1},
        {"", 0, "x", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(in_memory(c.text, c.flags, c.data), c.expected) << c.text << " in " << c.data;
    EXPECT_EQ(in_memory(std::string(300, 'a').c_str(), 0, std::string(400, 'a')), -1) << "patterns beyond 256 bytes are refused";
    EXPECT_EQ(in_memory(std::string(256, 'a').c_str(), 0, std::string(400, 'a')), 1);
    EXPECT_EQ(L_SearchFile(nullptr, nullptr, 0, (UBYTE*)"x", 1), -1);
}

TEST_F(Filetypes, SearchInFileGivesOffsetsWithinRange) {
    put("s.txt", "hello world hello");
    std::string name = path("s.txt");
    APTR file = L_OpenBuf(name.data(), MODE_OLDFILE, 512);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(L_SearchFile(file, (UBYTE*)"WORLD", IC, nullptr, 0), 6);
    L_SeekBuf(file, 7, OFFSET_BEGINNING);
    EXPECT_EQ(L_SearchFile(file, (UBYTE*)"hello", 0, nullptr, 0), 12);
    L_SeekBuf(file, 0, OFFSET_BEGINNING);
    EXPECT_EQ(L_SearchFile(file, (UBYTE*)"world", 0, nullptr, 10), -1);
    L_SeekBuf(file, 0, OFFSET_BEGINNING);
    EXPECT_EQ(L_SearchFile(file, (UBYTE*)"world", 0, nullptr, 11), 6);
    L_SeekBuf(file, 0, OFFSET_BEGINNING);
    EXPECT_EQ(L_SearchFile(file, (UBYTE*)"absent", 0, nullptr, 0), -1);
    host_fail_allocation_size(32004);
    L_SeekBuf(file, 0, OFFSET_BEGINNING);
    EXPECT_EQ(L_SearchFile(file, (UBYTE*)"world", 0, nullptr, 0), -1);
    host_reset_allocation_failures();
    L_CloseBuf(file);
}

TEST_F(Filetypes, SearchFindsMatchesAcrossWindowBorders) {
    struct Case {
        size_t at;
        const char* text;
        ULONG flags;
        const char* needle;
        LONG expected;
    } cases[] = {
        {31997, "NEEDLE", 0, "NEEDLE", 31997},       // crosses the first border
        {63990, "NEEDLE", 0, "NEEDLE", 63990},       // crosses the second (windows overlap)
        {31994, "concatenate", WW, "cat", -1},       // "cat" ends at a window's last byte, not a word
        {31996, "xcat ", WW, "cat", -1},             // starts a window, but its true neighbour is a letter
        {31996, " cat ", WW, "cat", 31997},
        {69997, " cat", WW, "cat", 69998},            // ends the file: a word
    };
    for (const auto& c : cases) {
        Bytes bytes(70001, '.');
        bytes.replace(c.at, strlen(c.text), c.text);
        bytes.resize(std::max(c.at + strlen(c.text), size_t(70000)));
        put("big", bytes);
        std::string name = path("big");
        APTR file = L_OpenBuf(name.data(), MODE_OLDFILE, 512);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(L_SearchFile(file, (UBYTE*)c.needle, c.flags, nullptr, 0), c.expected) << c.text << " at " << c.at;
        L_CloseBuf(file);
    }
}

TEST_F(Filetypes, RangesCountRequestedBytesNotDistinctOnes) {
    // Windows of 32000, 32000 and the rest, each later one starting a pattern length back: a
    // range of 70010 bytes reaches only to 69998.
    struct Case {
        size_t at;
        ULONG range;
        LONG expected;
    } cases[] = {{69990, 70010, 69990}, {70000, 70010, -1}, {70000, 0, 70000}, {50, 100, 50}, {96, 100, -1}};
    for (const auto& c : cases) {
        Bytes bytes(100000, '.');
        bytes.replace(c.at, 6, "NEEDLE");
        put("ranged", bytes);
        std::string name = path("ranged");
        APTR file = L_OpenBuf(name.data(), MODE_OLDFILE, 512);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(L_SearchFile(file, (UBYTE*)"NEEDLE", 0, nullptr, c.range), c.expected) << c.at << " within " << c.range;
        L_CloseBuf(file);
    }
}

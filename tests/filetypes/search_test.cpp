// Search in files and memory: pattern forms, case, wildcards, whole words, windows and ranges.
#include "filetypes_fixture.h"
#include <algorithm>
#include <cctype>
#include <cstring>

#include "filetypes/search.h"
#include "libraries/zarn5/bufferedfiles.h"

namespace {

struct MemoryCase {
    const char* text;
    ULONG flags;
    Bytes data;
    LONG expected;
};

// A text written into a file at `at`, and what a search for `needle` gives.
struct PlacedText {
    size_t at;
    const char* text;
    ULONG flags;
    const char* needle;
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
    const PlacedText cases[] = {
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

namespace {

// The scan as the text describes it: byte by byte, restarting after the first byte of every
// candidate. The library's scan must find the same place.
LONG naive_scan(const Bytes& data, const Bytes& pattern, ULONG flags) {
    auto upper = [](UBYTE c) { return c >= 'a' && c <= 'z' ? UBYTE(c - 32) : c; };
    auto boundary = [](int c) { return c < 0 || c == 0 || isspace(c) || ispunct(c); };
    for (size_t at = 0; at + pattern.size() <= data.size(); ++at) {
        bool ok = true;
        for (size_t i = 0; ok && i < pattern.size(); ++i) {
            UBYTE c = UBYTE(data[at + i]);
            if (flags & SEARCHF_IGNORE_CASE) c = upper(c);
            ok = c == UBYTE(pattern[i]) || (pattern[i] == '?' && (flags & SEARCHF_WILDCARD_CHAR));
        }
        if (ok && (flags & SEARCHF_WHOLE_WORD)) {
            size_t end = at + pattern.size();
            ok = boundary(at ? UBYTE(data[at - 1]) : -1) && (end == data.size() || boundary(UBYTE(data[end])));
        }
        if (ok) return LONG(at);
    }
    return -1;
}

}  // namespace

TEST_F(Filetypes, SearchFindsWhatTheByteByByteScanFinds) {
    // Few distinct bytes, so that partial candidates and near misses are everywhere.
    const char alphabet[] = {'a', 'b', 'A', 'B', ' ', '.', '?', '\0'};
    unsigned seed = 7;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    int differ = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes data(size_t(next() % 90), ' ');
        for (char& c : data) c = alphabet[next() % sizeof(alphabet)];
        Bytes pattern(size_t(1 + next() % 5), ' ');
        for (char& c : pattern) c = alphabet[next() % (sizeof(alphabet) - 1)];  // no NUL: it would end the text
        const ULONG flags = next() % 8;
        if (flags & SEARCHF_IGNORE_CASE)
            for (char& c : pattern) c = char(toupper(UBYTE(c)));
        search_handle found{};
        LONG got = search_buffer(&found, (UBYTE*)data.data(), ULONG(data.size()), (UBYTE*)pattern.data(),
                                 ULONG(pattern.size()), flags);
        LONG at = got == 1 ? LONG(found.v_search_found_position - (UBYTE*)data.data()) : -1;
        if (at != naive_scan(data, pattern, flags) && differ++ < 5)
            ADD_FAILURE() << "pattern \"" << pattern << "\" flags " << flags << " in \"" << data << "\": " << at;
    }
    EXPECT_EQ(differ, 0);
}

TEST_F(Filetypes, LargeFilesSearchAsWindowByWindow) {
    // Windows of 32000 bytes, each after the first starting a pattern length back; the file is
    // left behind the window that was read last.
    const size_t size = 2600000;
    auto window_end = [&](size_t match_end, size_t length) {
        size_t start = 0;
        while (start + 32000 < match_end) start += 32000 - length;
        return std::min(start + 32000, size);
    };
    const PlacedText cases[] = {
        {(1u << 20) - 3, "NEEDLE", 0, "NEEDLE", (1 << 20) - 3},
        {(2u << 20) + 1, "NEEDLE", 0, "NEEDLE", (2 << 20) + 1},
        {(1u << 20) - 2, "xcat ", WW, "cat", -1},
        {(1u << 20) - 2, " cat ", WW, "cat", (1 << 20) - 1},
        {(2u << 20) - 5, "cOnCaT.", IC | WW, "concat", (2 << 20) - 5},
        {size - 4, " a?c", WC | WW, "a?c", LONG(size - 3)},
        {0, "", 0, "absent", -1},
    };
    for (const auto& c : cases) {
        Bytes bytes(size, '.');
        bytes.replace(c.at, strlen(c.text), c.text);
        put("large", bytes);
        std::string name = path("large");
        APTR file = L_OpenBuf(name.data(), MODE_OLDFILE, 512);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(L_SearchFile(file, (UBYTE*)c.needle, c.flags, nullptr, 0), c.expected) << c.text << " at " << c.at;
        size_t end = c.expected < 0 ? size : window_end(size_t(c.expected) + strlen(c.needle), strlen(c.needle));
        EXPECT_EQ(L_SeekBuf(file, 0, OFFSET_CURRENT), LONG(end)) << c.text << " at " << c.at;
        L_CloseBuf(file);
    }
}

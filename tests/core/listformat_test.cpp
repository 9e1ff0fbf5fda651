// Comparing lister display formats.
#include <cstring>
#include <functional>

#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/misc.h"
#include "misc_fixture.h"

namespace {

// Builds the same format on each call: columns 0, 1, 3, 2, 4 and then -1 as the end mark. The
// initial clear gives the fields not set here equal values in both formats compared.
ListFormat base_format() {
    ListFormat f;
    std::memset(&f, 0, sizeof(f));
    const BYTE columns[] = {0, 1, 3, 2, 4};
    std::memset(f.display_pos, -1, sizeof(f.display_pos));
    std::memcpy(f.display_pos, columns, sizeof(columns));
    std::memset(f.display_len, 10, sizeof(f.display_len));
    f.sort = {0, 0, 1};
    f.flags = 0x40;
    std::strcpy(f.show_pattern, "#?.txt");
    std::strcpy(f.hide_pattern, "#?.info");
    return f;
}

TEST_F(Misc, CompareListFormatReportsOnlyTheChangesThatMatter) {
    struct Case {
        const char* what;
        std::function<void(ListFormat&)> change;
        ULONG expected;
    };
    // Each row changes one copy of the base format. Flipping 0x04 | 0x40 in flags 0x40 leaves
    // 0x04, which must not count. Position 10 lies behind the end mark at position 5, so its value
    // is ignored, whereas writing 5 at position 5 makes a sixth column.
    const Case cases[] = {
        {"nothing", [](ListFormat&) {}, 0},
        {"a column width", [](ListFormat& f) { f.display_len[2] = 30; }, 0},
        {"pens and free-space display", [](ListFormat& f) { f.files_sel[0] = 3; f.show_free = 2; }, 0},
        {"the parsed patterns", [](ListFormat& f) { std::strcpy(f.show_pattern_p, "parsed"); }, 0},
        {"other flag bits", [](ListFormat& f) { f.flags ^= 0x04 | 0x40; }, 0},
        {"bytes after the end mark", [](ListFormat& f) { f.display_pos[10] = 7; }, 0},
        {"the column order", [](ListFormat& f) { std::swap(f.display_pos[1], f.display_pos[2]); }, LFCHANGEF_Columns},
        {"a column removed", [](ListFormat& f) { f.display_pos[4] = -1; }, LFCHANGEF_Columns},
        {"a column added", [](ListFormat& f) { f.display_pos[5] = 5; }, LFCHANGEF_Columns},
        {"the sort key", [](ListFormat& f) { f.sort.sort = 3; }, LFCHANGEF_Sort},
        {"the sort options", [](ListFormat& f) { f.sort.sort_flags = 1; }, LFCHANGEF_Sort},
        {"the separation", [](ListFormat& f) { f.sort.separation = 2; }, LFCHANGEF_Sort},
        {"flag bit 0", [](ListFormat& f) { f.flags ^= 0x01; }, LFCHANGEF_Filter},
        {"flag bit 1", [](ListFormat& f) { f.flags ^= 0x02; }, LFCHANGEF_Filter},
        {"a pattern's case", [](ListFormat& f) { std::strcpy(f.show_pattern, "#?.TXT"); }, 0},
        {"the show pattern", [](ListFormat& f) { std::strcpy(f.show_pattern, "#?.doc"); }, LFCHANGEF_Filter},
        {"the hide pattern", [](ListFormat& f) { f.hide_pattern[0] = '\0'; }, LFCHANGEF_Filter},
        {"flag bit 0x20", [](ListFormat& f) { f.flags ^= 0x20; }, LFCHANGEF_Flag20},
        {"sort and columns", [](ListFormat& f) { f.sort.sort = 1; f.display_pos[0] = 9; },
         LFCHANGEF_Sort | LFCHANGEF_Columns},
    };
    for (const Case& c : cases) {
        // Both formats start equal and b alone is changed.
        ListFormat a = base_format(), b = base_format();
        c.change(b);
        EXPECT_EQ(L_CompareListFormat(&a, &b), c.expected) << c.what;
        // A column removed in one direction is a column added in the other, so a compare that
        // watched the end mark of just one side would fail here.
        EXPECT_EQ(L_CompareListFormat(&b, &a), c.expected) << c.what << ", the other way round";
    }
}

TEST_F(Misc, CompareListFormatOfFullPatternsStaysInTheField) {
    ListFormat a = base_format(), b = base_format();
    // Both fields are filled to the last byte, so the compare has to stop at the field's size. The
    // letters differ in case alone, which does not count as a change.
    std::memset(a.show_pattern, 'x', sizeof(a.show_pattern));  // no terminator
    std::memset(b.show_pattern, 'X', sizeof(b.show_pattern));
    EXPECT_EQ(L_CompareListFormat(&a, &b), 0u);
    // A null format reports no change.
    EXPECT_EQ(L_CompareListFormat(nullptr, &b), 0u);
}

}  // namespace

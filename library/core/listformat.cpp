// Comparing two lister display formats: which differences need the lister to change.
#include <strings.h>

#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/misc.h"

namespace {

constexpr int kColumns = sizeof(ListFormat::display_pos);

// Each entry is compared before the end mark is looked at, so a column removed from either
// format counts as a change; after a -1 both share, the rest of the array is not in use.
bool columns_differ(const ListFormat* a, const ListFormat* b) {
    for (int i = 0; i < kColumns; ++i) {
        if (a->display_pos[i] != b->display_pos[i]) return true;
        if (b->display_pos[i] == -1) return false;
    }
    return false;
}

bool sort_differs(const SortFormat& a, const SortFormat& b) {
    return a.sort != b.sort || a.sort_flags != b.sort_flags || a.separation != b.separation;
}

bool patterns_differ(const char* a, const char* b, size_t size) { return strncasecmp(a, b, size) != 0; }

bool filter_differs(const ListFormat* a, const ListFormat* b) {
    return ((a->flags ^ b->flags) & LFORMAT_FILTER_FLAGS) ||
           patterns_differ(a->show_pattern, b->show_pattern, sizeof(a->show_pattern)) ||
           patterns_differ(a->hide_pattern, b->hide_pattern, sizeof(a->hide_pattern));
}

}  // namespace

// What differs between two lister formats.
// format1: one format; format2: the other.
// Returns LFCHANGEF_Columns (0x20), LFCHANGEF_Sort (0x10), LFCHANGEF_Filter (0x80: flag bits 0 and
// 1, or the show and hide patterns, compared without case), LFCHANGEF_Flag20 (0x300); 0 when
// nothing that matters differs, and for a NULL format.
extern "C" ULONG L_CompareListFormat(ListFormat* format1, ListFormat* format2) {
    if (!format1 || !format2) return 0;
    ULONG change = 0;
    if (columns_differ(format1, format2)) change |= LFCHANGEF_Columns;
    if (sort_differs(format1->sort, format2->sort)) change |= LFCHANGEF_Sort;
    if (filter_differs(format1, format2)) change |= LFCHANGEF_Filter;
    if ((format1->flags ^ format2->flags) & LFORMAT_FLAG20) change |= LFCHANGEF_Flag20;
    return change;
}

// Tests of what the examine data says: name and comment patterns, protection bits, size, date.
#include <cstring>

#include "filetypes/matchhandle.h"
#include "filetypes/search.h"
#include "libraries/zarn5/args.h"
#include "libraries/zarn5/entries.h"

namespace {

// A letter's place gives its bit as 7 minus the index, so the order of this string matters: 'r' at
// index 4 is bit 3.
constexpr char kProtLetters[] = "hsparwed";  // bits 7 down to 0
constexpr LONG kForbidBits = 0x0F;           // r, w, e, d are stored set when forbidden

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

int prot_bit(char c) {
    const char* at = c ? strchr(kProtLetters, lower(c)) : nullptr;
    return at ? 7 - int(at - kProtLetters) : -1;
}

// Widens the range to whole seconds, so a file stamped at any tick within the first or last second
// still matches. At 50 ticks a second, a start tick of 120 becomes 100 and an end tick of 120
// becomes 149.
void whole_seconds(struct DateStamp& start, struct DateStamp& end) {
    start.ds_Tick -= start.ds_Tick % TICKS_PER_SECOND;
    end.ds_Tick = end.ds_Tick - end.ds_Tick % TICKS_PER_SECOND + TICKS_PER_SECOND - 1;
}

}  // namespace

bool filetype_match_pattern(MatchHandle* handle, const char* subject) {
    // A pattern whose parsed form does not fit is refused rather than matched half-parsed.
    if (ParsePatternNoCase((CONST_STRPTR)handle->buffer, (STRPTR)handle->wild_buf, MATCH_WILD_LIMIT) < 0) return false;
    return MatchPatternNoCase((CONST_STRPTR)handle->wild_buf, subject) != 0;
}

// A sign holds until the next one, and letters before any sign count as required. "rw-d" gives
// prot[0] = 0x0C and prot[1] = 0x01; unknown characters are skipped.
bool parse_prot_string(const char* string, ULONG* prot) {
    prot[0] = prot[1] = 0;
    int target = 0;
    for (const char* p = string; *p; p++) {
        if (*p == '-') target = 1;
        else if (*p == '+') target = 0;
        else if (int bit = prot_bit(*p); bit >= 0) prot[target] |= 1u << bit;
    }
    return true;
}

bool filetype_match_bits(MatchHandle* handle) {
    ULONG prot[2];
    parse_prot_string((const char*)handle->buffer, prot);
    // Flipping the low four bits makes a set bit mean "granted" for all eight letters: a stored
    // protection of 0 becomes 0x0F, readable through deletable.
    ULONG present = ULONG(handle->fib.fib_Protection ^ kForbidBits);
    // A letter named both ways counts as required only.
    ULONG absent = prot[1] & ~prot[0];
    return (present & prot[0]) == prot[0] && (present & absent) == 0;
}

bool filetype_match_size(MatchHandle* handle) {
    if (!handle->file) return false;
    const char* p = (const char*)handle->buffer;
    while (is_space(*p)) p++;
    // A blank argument accepts a file of any size.
    if (!*p) return true;
    char op = *p++;
    if (op != '<' && op != '=' && op != '>') return false;
    while (*p && !is_digit(*p)) p++;
    ULONG number = (ULONG)text_to_long(p);
    ULONG size = (ULONG)handle->fib.fib_Size;
    if (op == '<') return size < number;
    if (op == '=') return size == number;
    return size > number;
}

bool parse_date_string(char* string, struct DateStamp* date) {
    char day[DATE_BUFFER_SIZE + 4], time[TIME_BUFFER_SIZE + 4];
    LONG range = 0;
    char* rest = L_ParseDateStrings(string, day, time, &range);
    if (!L_DateFromStrings(day, time, &date[0])) return false;
    if (range == DATE_RANGE_FROM || range == DATE_RANGE_OPEN) {
        char end_day[DATE_BUFFER_SIZE + 4], end_time[TIME_BUFFER_SIZE + 4];
        LONG end_range = 0;
        L_ParseDateStrings(rest, end_day, end_time, &end_range);
        if (!L_DateFromStrings(end_day, end_time, &date[1])) return false;
    } else {
        // A single date runs from its own time to the end of that day.
        char last_second[] = "23:59:59";
        if (!L_DateFromStrings(day, last_second, &date[1])) return false;
    }
    whole_seconds(date[0], date[1]);
    return true;
}

bool filetype_match_date(MatchHandle* handle) {
    struct DateStamp range[2];
    if (!parse_date_string((char*)handle->buffer, range)) return false;
    // CompareDates is positive when its second date is the later one, so both ends of the range
    // are included.
    return CompareDates(&range[0], &handle->fib.fib_Date) >= 0 && CompareDates(&handle->fib.fib_Date, &range[1]) >= 0;
}

// Date filters: splitting "12-Mar-13 10:00 > 15-Mar-13" into date and time strings with
// defaults, and turning a date and a time (also with am and pm) into a DOS date stamp.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "dos/datetime.h"
#include "dos/dos.h"
#include "libraries/zarn5/args.h"
#include "libraries/zarn5/entries.h"

namespace {
// The working copy; longer text is cut (what lies beyond is not read).
constexpr size_t WORK_SIZE = 128;
constexpr size_t TIME_WORK = 11;

void copy_bounded(char* to, size_t size, const char* from) {
    size_t n = strlen(from);
    if (n >= size) n = size - 1;
    memcpy(to, from, n);
    to[n] = 0;
}

bool space(char c) { return isspace((unsigned char)c) != 0; }

void today(char* date, char* time) {
    struct DateTime dt = {};
    char day[LEN_DATSTRING];
    DateStamp(&dt.dat_Stamp);
    dt.dat_Format = FORMAT_DOS;
    dt.dat_StrDay = day;
    dt.dat_StrDate = date;
    dt.dat_StrTime = time;
    if (!DateToStr(&dt)) date[0] = time[0] = 0;
}
}  // namespace

// Reads a date and a time (and a range dash) from string into the two buffers.
// string: the text; date_buffer: receives the date word; time_buffer: receives the time word;
// range: receives whether a range follows, or NULL.
// Returns the place in string after what was parsed.
char* L_ParseDateStrings(char* string, char* date_buffer, char* time_buffer, LONG* range) {
    if (date_buffer) date_buffer[0] = 0;
    if (time_buffer) time_buffer[0] = 0;
    if (range) *range = DATE_RANGE_DATE_ONLY;
    if (!string || !date_buffer || !time_buffer) return string;
    char work[WORK_SIZE];
    copy_bounded(work, sizeof work, string);
    char* p = work;
    char* first = nullptr;
    char* second = nullptr;
    while (space(*p)) p++;
    if (*p) {
        if (range && *p == '>') {
            *range = DATE_RANGE_OPEN;
            p++;
        } else {
            first = p;
            while (*p && !space(*p)) p++;
            if (*p) *p++ = 0;
            while (space(*p)) p++;
            if (range && *p == '>') {
                *range = DATE_RANGE_FROM;
                p++;
            } else if (*p) {
                second = p;
                while (*p && !space(*p)) p++;
                if (*p) {
                    *p = 0;
                    char* after = p + 1;
                    if (range) {
                        if (char* gt = strchr(after, '>')) {
                            *range = DATE_RANGE_FROM;
                            p = gt + 1;
                        }
                    }
                }
            }
        }
    }
    const char* dateWord = first;
    const char* timeWord = second;
    if (first && strchr(first, ':')) {
        dateWord = second;
        timeWord = first;
    }
    char nowDate[LEN_DATSTRING], nowTime[LEN_DATSTRING];
    today(nowDate, nowTime);
    bool usedToday = false;
    size_t dateLength = dateWord ? strlen(dateWord) : 0;
    if (dateLength >= 5 && dateLength <= 11) {
        copy_bounded(date_buffer, DATE_BUFFER_SIZE, dateWord);
    } else if (!range || *range == DATE_RANGE_OPEN) {
        copy_bounded(date_buffer, DATE_BUFFER_SIZE, "1-Jan-78");
    } else {
        copy_bounded(date_buffer, DATE_BUFFER_SIZE, nowDate);
        usedToday = true;
    }
    size_t timeLength = timeWord ? strlen(timeWord) : 0;
    if (timeLength >= 3 && timeLength <= 8) {
        copy_bounded(time_buffer, TIME_BUFFER_SIZE, timeWord);
        if (range && *range == DATE_RANGE_DATE_ONLY) *range = DATE_RANGE_DATE_TIME;
    } else {
        copy_bounded(time_buffer, TIME_BUFFER_SIZE, usedToday ? nowTime : "00:00:00");
    }
    return string + (p - work);
}

// Converts with DOS's StrToDate() in the format asked for (a weekday is taken as the next one); a
// time written with "a" or "p" (12-hour form) is turned into 24 hours first.
// date: the date text; time: the time text; ds: receives the date stamp; method: the date format
// (FORMAT_DOS, FORMAT_INT, FORMAT_USA, FORMAT_CDN).
// Returns TRUE when both were understood.
BOOL L_DateFromStringsNew(char* date, char* time, struct DateStamp* ds, ULONG method) {
    char work[32] = "";
    if (time) copy_bounded(work, TIME_WORK + 1, time);
    char* am = strchr(work, 'a');
    char* pm = am ? nullptr : strchr(work, 'p');
    if (am || pm) {
        int hour = 0;
        for (const char* p = work; isdigit((unsigned char)*p) && hour < 1000; p++) hour = hour * 10 + (*p - '0');
        if (am && hour == 12) hour = 0;
        if (pm && hour < 12) hour += 12;
        const char* rest = strchr(time, ':');
        snprintf(work, sizeof work, "%d%s", hour, rest ? rest : "");
    }
    struct DateTime dt = {};
    dt.dat_Format = (UBYTE)method;
    dt.dat_Flags = DTF_FUTURE;
    dt.dat_StrDate = date;
    dt.dat_StrTime = time ? work : nullptr;
    LONG ok = StrToDate(&dt);
    if (ds) *ds = dt.dat_Stamp;
    return ok ? TRUE : FALSE;
}

// As DateFromStringsNew() in the DOS format.
// date: the date text; time: the time text; ds: receives the date stamp.
// Returns TRUE when both were understood.
BOOL L_DateFromStrings(char* date, char* time, struct DateStamp* ds) {
    return L_DateFromStringsNew(date, time, ds, FORMAT_DOS);
}

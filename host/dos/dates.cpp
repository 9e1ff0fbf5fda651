// Dates on the platform's one clock: DateStamp, Delay, CompareDates, DateToStr and StrToDate.
// Stamps count days since 1 January 1978 (a Sunday), minutes and 1/50 s ticks, in UTC.
#include <strings.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "devices/timer.h"
#include "dos/hostdos.h"
#include "dosprivate.h"

namespace hostdos {
namespace {
// Converts between DateStamps, Unix time and text, and waits for ticks. Current time comes from
// clock_now, which asks the installed HostDosClock first and the host's clock otherwise; dos_Delay
// chooses the same way. Text goes through parse_date and parse_time into local values that
// dos_StrToDate stores only when both succeed, while dos_DateToStr builds its strings from
// civil_from_days. The installed clock is the only mutable state here, held in an atomic pointer
// so that tasks can read it while it is replaced.
std::atomic<const HostDosClock*> g_clock{nullptr};
constexpr long long EPOCH_OFFSET_DAYS = 2922;  // 1970-01-01 to 1978-01-01

const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const DAYS[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long days_from_civil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day falls at the end of its year and month lengths
    // follow one formula. For 1978-01-01, y becomes 1977, era 4, yoe 377, doy 306 and doe 138002;
    // 4 * 146097 + 138002 - 719468 gives 2922, which is EPOCH_OFFSET_DAYS.
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = (unsigned)(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

void civil_from_days(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Subtracting 146096 first makes the division round down for negative days, so doe stays
    // within 0..146096.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = (unsigned)(z - era * 146097);
    // The corrections take out the leap days before dividing by 365. For day 2922, doe is 138002
    // and yoe 377; doy is then 306 and mp 10, which stands for January, so the last line moves the
    // year from 1977 to 1978.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = (long long)yoe + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

unsigned days_in_month(long long y, unsigned m) {
    static const unsigned n[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : n[m - 1];
}

void copy_out(STRPTR to, const char* text) {
    // A null destination means the caller does not want this string. Any other must have room for
    // LEN_DATSTRING bytes, the longest text being cut to leave space for the NUL.
    if (!to) return;
    size_t n = strlen(text);
    if (n >= (size_t)LEN_DATSTRING) n = LEN_DATSTRING - 1;
    memcpy(to, text, n);
    to[n] = 0;
}

// Read an unsigned decimal number of up to `maxDigits` digits.
bool read_number(const char*& p, int maxDigits, int& value, int& digits) {
    value = 0;
    digits = 0;
    while (isdigit((unsigned char)*p) && digits < maxDigits) {
        value = value * 10 + (*p++ - '0');
        digits++;
    }
    // A digit left over means the number was too long: "12345" with maxDigits 4 stops after 1234
    // and fails. p has moved even then, so callers give up on failure.
    return digits > 0 && !isdigit((unsigned char)*p);
}

bool read_month_name(const char*& p, int& month) {
    for (int i = 0; i < 12; i++) {
        if (strncasecmp(p, MONTHS[i], 3) == 0) {
            month = i + 1;
            p += 3;
            while (isalpha((unsigned char)*p)) p++;  // "March" as well as "Mar"
            return true;
        }
    }
    return false;
}

bool full_year(int value, int digits, long long& year) {
    // Two-digit years cover 1978 to 2077: 78 becomes 1978 and 77 becomes 2077. Longer numbers are
    // taken as written, so "100" is the year 100 and is refused.
    if (digits <= 2) year = value < 78 ? 2000 + value : 1900 + value;
    else year = value;
    return year >= 1978;
}

bool is_sep(char c) { return c == '-' || c == '/'; }

bool parse_words(const char* text, bool future, LONG today, LONG& days) {
    std::string word;
    // Only the first word counts; text after the white space is ignored.
    for (const char* p = text; *p && !isspace((unsigned char)*p); p++) word += *p;
    if (!strcasecmp(word.c_str(), "today")) return days = today, true;
    if (!strcasecmp(word.c_str(), "yesterday")) return days = today - 1, true;
    if (!strcasecmp(word.c_str(), "tomorrow")) return days = today + 1, true;
    for (int i = 0; i < 7; i++) {
        if (!strcasecmp(word.c_str(), DAYS[i])) {
            // Day 0 was a Sunday and DAYS starts with Sunday, so the remainder is an index into
            // DAYS.
            int todayDow = (int)(today % 7);
            if (future) {
                // If today is Wednesday (3), "Friday" (5) is 2 days ahead, or 5 days back without
                // future. Naming today's own weekday gives 0, which is turned into a full week, so
                // the answer is never today.
                int ahead = (i - todayDow + 7) % 7;
                days = today + (ahead ? ahead : 7);
            } else {
                int back = (todayDow - i + 7) % 7;
                days = today - (back ? back : 7);
            }
            return true;
        }
    }
    return false;
}

bool parse_date(const char* text, UBYTE format, bool future, LONG& days) {
    while (isspace((unsigned char)*text)) text++;
    struct DateStamp now;
    clock_now(&now);
    if (isalpha((unsigned char)*text)) return parse_words(text, future, now.ds_Days, days);
    const char* p = text;
    int a, b, c, da, db, dc;
    int month = 0;
    // Four digits are allowed in the first field because FORMAT_INT begins with the year. At the
    // end of the text p steps past the NUL, but the test has then failed and p is not read again.
    if (!read_number(p, 4, a, da) || !is_sep(*p++)) return false;
    if (format == FORMAT_DOS) {
        if (!read_month_name(p, month)) return false;
    } else if (!read_number(p, 2, b, db)) {
        return false;
    }
    if (!is_sep(*p++) || !read_number(p, 4, c, dc)) return false;
    while (isspace((unsigned char)*p)) p++;
    if (*p) return false;
    long long year;
    int day;
    // The fields are sorted out by format only now: "3-4-95" is 3 April in FORMAT_CDN and 4 March
    // in FORMAT_USA.
    switch (format) {
    case FORMAT_DOS: day = a; if (!full_year(c, dc, year)) return false; break;
    case FORMAT_INT: if (!full_year(a, da, year)) return false; month = b; day = c; break;
    case FORMAT_USA: month = a; day = b; if (!full_year(c, dc, year)) return false; break;
    case FORMAT_CDN: day = a; month = b; if (!full_year(c, dc, year)) return false; break;
    default: return false;
    }
    // The month's range is tested first because days_in_month uses it as an array index.
    if (month < 1 || month > 12 || day < 1 || (unsigned)day > days_in_month(year, (unsigned)month)) return false;
    long long d = days_from_civil(year, (unsigned)month, (unsigned)day) - EPOCH_OFFSET_DAYS;
    if (d < 0 || d > 0x7FFFFFFF) return false;
    days = (LONG)d;
    return true;
}

// hh[:mm[:ss]], then anything that is not a digit (such as "am" or "pm") is ignored.
bool parse_time(const char* text, LONG& minute, LONG& tick) {
    while (isspace((unsigned char)*text)) text++;
    const char* p = text;
    int h, m = 0, s = 0, digits;
    if (!read_number(p, 2, h, digits)) return false;
    if (*p == ':') {
        p++;
        if (!read_number(p, 2, m, digits)) return false;
        if (*p == ':') {
            p++;
            if (!read_number(p, 2, s, digits)) return false;
        }
    }
    // "10:30 pm" passes and stays 10:30, while "1:2:3:4" and "12 30" fail on the digit or colon
    // left over.
    for (; *p; p++)
        if (isdigit((unsigned char)*p) || *p == ':') return false;
    if (h > 23 || m > 59 || s > 59) return false;
    // "14:30:15" gives minute 870 and tick 750; parts left out count as 0.
    minute = h * 60 + m;
    tick = s * TICKS_PER_SECOND;
    return true;
}
}  // namespace

void stamp_from_unix(long long seconds, long nanos, struct DateStamp* ds) {
    // Rounds down, so that rest is within 0..86399 before 1970 too: -1 second is day -1 with rest
    // 86399.
    long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    long long rest = seconds - days * 86400;
    days -= EPOCH_OFFSET_DAYS;
    // A stamp cannot go below its epoch, so earlier times become the first moment of 1978.
    if (days < 0) {
        ds->ds_Days = ds->ds_Minute = ds->ds_Tick = 0;
        return;
    }
    ds->ds_Days = (LONG)days;
    ds->ds_Minute = (LONG)(rest / 60);
    // A tick is 20,000,000 ns: 1 second past the minute and 500,000,000 ns give 50 + 25 = 75.
    ds->ds_Tick = (LONG)((rest % 60) * TICKS_PER_SECOND + nanos / 20000000);
}

void unix_from_stamp(const struct DateStamp* ds, long long& seconds, long& nanos) {
    // A negative tick counts as 0, which keeps nanos from going negative. Tick 75 turns back into
    // 1 second and 500,000,000 ns.
    long long ticks = ds->ds_Tick < 0 ? 0 : ds->ds_Tick;
    seconds = ((long long)ds->ds_Days + EPOCH_OFFSET_DAYS) * 86400 + (long long)ds->ds_Minute * 60 + ticks / TICKS_PER_SECOND;
    nanos = (long)(ticks % TICKS_PER_SECOND) * 20000000;
}

void clock_now(struct DateStamp* ds) {
    // Each hook is tested by itself, so a clock without now still leaves the time to the host.
    if (const HostDosClock* c = g_clock.load(); c && c->now) {
        c->now(ds);
        return;
    }
    host_clock_datestamp(&ds->ds_Days, &ds->ds_Minute, &ds->ds_Tick);
}

}  // namespace hostdos

using namespace hostdos;

// Only the pointer is kept, so the clock must outlive its use. Null returns to the host's clock.
void host_dos_set_clock(const HostDosClock* clock) { g_clock.store(clock); }

struct DateStamp* dos_DateStamp(struct DateStamp* ds) {
    if (ds) clock_now(ds);
    return ds;
}

void dos_Delay(LONG ticks) {
    if (ticks <= 0) return;
    if (const HostDosClock* c = g_clock.load(); c && c->delay) {
        c->delay(ticks);
        return;
    }
    // Widened before multiplying so that long waits do not overflow; 50 ticks make 1,000,000
    // microseconds.
    host_clock_delay((UQUAD)ticks * 20000);
}

LONG dos_CompareDates(const struct DateStamp* a, const struct DateStamp* b) {
    if (!a || !b) return 0;
    // The sign is that of b minus a: positive when a is the earlier date. A missing stamp gives
    // the same 0 as equal dates.
    if (a->ds_Days != b->ds_Days) return b->ds_Days - a->ds_Days;
    if (a->ds_Minute != b->ds_Minute) return b->ds_Minute - a->ds_Minute;
    return b->ds_Tick - a->ds_Tick;
}

LONG dos_DateToStr(DateTime* dt) {
    if (!dt) return DOSFALSE;
    const struct DateStamp& ds = dt->dat_Stamp;
    if (ds.ds_Days < 0 || ds.ds_Minute < 0 || ds.ds_Minute >= 1440 || ds.ds_Tick < 0) return DOSFALSE;
    long long y;
    unsigned m, d;
    civil_from_days((long long)ds.ds_Days + EPOCH_OFFSET_DAYS, y, m, d);
    char date[32];
    int yy = (int)(y % 100);
    switch (dt->dat_Format) {
    case FORMAT_INT: snprintf(date, sizeof date, "%02d-%02u-%02u", yy, m, d); break;
    case FORMAT_USA: snprintf(date, sizeof date, "%02u-%02u-%02d", m, d, yy); break;
    case FORMAT_CDN: snprintf(date, sizeof date, "%02u-%02u-%02d", d, m, yy); break;
    default: snprintf(date, sizeof date, "%02u-%s-%02d", d, MONTHS[m - 1], yy); break;
    }
    const char* day = DAYS[ds.ds_Days % 7];
    if (dt->dat_Flags & DTF_SUBST) {
        struct DateStamp now;
        clock_now(&now);
        // Days 2 to 6 back are given by weekday. Seven days back keeps its date, since its weekday
        // is also today's.
        LONG diff = ds.ds_Days - now.ds_Days;
        if (diff == 0) snprintf(date, sizeof date, "Today");
        else if (diff == -1) snprintf(date, sizeof date, "Yesterday");
        else if (diff == 1) snprintf(date, sizeof date, "Tomorrow");
        else if (diff < 0 && diff > -7) snprintf(date, sizeof date, "%s", day);
    }
    char time[32];
    snprintf(time, sizeof time, "%02d:%02d:%02d", (int)(ds.ds_Minute / 60), (int)(ds.ds_Minute % 60),
             (int)(ds.ds_Tick / TICKS_PER_SECOND % 60));
    copy_out(dt->dat_StrDay, day);
    copy_out(dt->dat_StrDate, date);
    copy_out(dt->dat_StrTime, time);
    return DOSTRUE;
}

LONG dos_StrToDate(DateTime* dt) {
    if (!dt) return DOSFALSE;
    // Starting from the present stamp lets a null string leave its part as it was, and working on
    // copies leaves the stamp untouched when either text is refused.
    LONG days = dt->dat_Stamp.ds_Days, minute = dt->dat_Stamp.ds_Minute, tick = dt->dat_Stamp.ds_Tick;
    if (dt->dat_StrDate && !parse_date(dt->dat_StrDate, dt->dat_Format, dt->dat_Flags & DTF_FUTURE, days))
        return fail(ERROR_BAD_NUMBER, DOSFALSE);
    if (dt->dat_StrTime && !parse_time(dt->dat_StrTime, minute, tick)) return fail(ERROR_BAD_NUMBER, DOSFALSE);
    dt->dat_Stamp.ds_Days = days;
    dt->dat_Stamp.ds_Minute = minute;
    dt->dat_Stamp.ds_Tick = tick;
    return DOSTRUE;
}

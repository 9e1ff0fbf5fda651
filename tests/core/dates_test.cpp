// Date filters and date strings, on a fixed clock: 12-Mar-13 10:20:30.
#include "dos/datetime.h"
#include "core_files_fixture.h"

namespace {
// 2013-03-12 is day 12854 after 1978-01-01.
void fixed_now(struct DateStamp* ds) {
    // With the minute of 10 * 60 + 20 = 620, "today" and the defaults for a missing date or time
    // have known values.
    ds->ds_Days = 12854;
    ds->ds_Minute = 10 * 60 + 20;
    ds->ds_Tick = 30 * TICKS_PER_SECOND;
}
const HostDosClock FIXED = {fixed_now, nullptr};

std::string g_seenTime;
Vector68k g_strToDate = nullptr;
// Stands in for StrToDate: it notes the time text handed over in register d1 and then calls the
// real function, so conversions still give their usual result. g_strToDate must be set before the
// first call comes through.
IPTR spy_StrToDate(Regs68k* r) {
    auto* dt = (DateTime*)r->d[1];
    g_seenTime = dt && dt->dat_StrTime ? dt->dat_StrTime : "<null>";
    return g_strToDate(r);
}
}  // namespace

// Runs each test on the fixed clock. The clock is set after the base set-up and taken away before
// the base tear-down, so no later test inherits it.
class DatesTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        host_dos_set_clock(&FIXED);
    }
    void TearDown() override {
        host_dos_set_clock(nullptr);
        FilesTest::TearDown();
    }
};

TEST_F(DatesTest, SplitsFiltersIntoDateTimeAndRange) {
    // The range is 2 when '>' comes first, 1 when it follows a start, -1 for a date and a time
    // without '>', and 0 otherwise. With a leading '>' the start falls back to 1-Jan-78. Without
    // any usable text it becomes the current date and time if a range is asked for, and 1-Jan-78
    // if not.
    struct Case {
        const char* text;
        bool withRange;
        const char* date;
        const char* time;
        LONG range;
        size_t consumed;  // characters the returned pointer is past
    } cases[] = {
        {"12-Mar-13 10:00", true, "12-Mar-13", "10:00", -1, 15},
        {"10:00 12-Mar-13", true, "12-Mar-13", "10:00", -1, 15},
        {"> 15-Mar-13", true, "1-Jan-78", "00:00:00", 2, 1},
        {"  >15-Mar-13", true, "1-Jan-78", "00:00:00", 2, 3},
        {"12-Mar-13 > 15-Mar-13", true, "12-Mar-13", "00:00:00", 1, 11},
        {"12-Mar-13 10:00 > 15-Mar-13", true, "12-Mar-13", "10:00", 1, 17},
        {"12-Mar-13 10:00  junk > x", true, "12-Mar-13", "10:00", 1, 23},
        {"", true, "12-Mar-13", "10:20:30", 0, 0},
        {"", false, "1-Jan-78", "00:00:00", 0, 0},
        {"Monx", true, "12-Mar-13", "10:20:30", 0, 4},
        {"Monx", false, "1-Jan-78", "00:00:00", 0, 4},
        {"12-Mar-13 9", true, "12-Mar-13", "00:00:00", 0, 11},
    };
    for (const Case& c : cases) {
        // Nine bytes just hold "00:00:00" and its NUL.
        char date[12], time[9];
        // 99 is none of the results, so a range left unset is noticed.
        LONG range = 99;
        char* text = (char*)c.text;
        char* rest = L_ParseDateStrings(text, date, time, c.withRange ? &range : nullptr);
        EXPECT_STREQ(date, c.date) << c.text;
        EXPECT_STREQ(time, c.time) << c.text;
        if (c.withRange) {
            EXPECT_EQ(range, c.range) << c.text;
        }
        EXPECT_EQ((size_t)(rest - text), c.consumed) << c.text;
    }
    // The end of a range is read by a second call on what is left.
    char date[12], time[9];
    LONG range;
    // The first call ends just past '>', after 11 characters, so the second one starts at "
    // 15-Mar-13". That is a date without a time, hence range 0.
    char* rest = L_ParseDateStrings((char*)"12-Mar-13 > 15-Mar-13", date, time, &range);
    L_ParseDateStrings(rest, date, time, &range);
    EXPECT_STREQ(date, "15-Mar-13");
    EXPECT_EQ(range, 0);
    // Text longer than the working copy is cut, never overrun.
    std::string huge = "12-Mar-13 " + std::string(5000, 'x');
    rest = L_ParseDateStrings(huge.data(), date, time, &range);
    EXPECT_STREQ(date, "12-Mar-13");
    // The cut point is left open. What matters is that the returned pointer still lies within the
    // caller's text.
    EXPECT_LE((size_t)(rest - huge.data()), huge.size());
}

TEST_F(DatesTest, DateStringsBecomeStamps) {
    // Two-digit years from 78 up are in the 1900s. So 31-Dec-77 is the last day of the 100 years
    // from 1978 to 2077: 36500 + 25 leap days - 1 = 36524. In the twelve-hour forms 12am is minute
    // 0 and 12pm is minute 720. The rejected dates include 29-Feb-13, as 2013 is not a leap year.
    struct Case {
        const char* date;
        const char* time;
        ULONG method;
        BOOL ok;
        LONG days, minute;
    } cases[] = {
        {"12-Mar-13", "10:00", FORMAT_DOS, TRUE, 12854, 600},
        {"01-jan-78", "00:00:00", FORMAT_DOS, TRUE, 0, 0},
        {"31-Dec-77", "23:59", FORMAT_DOS, TRUE, 36524, 23 * 60 + 59},  // 00 to 77 are 2000 to 2077
        {"13-03-12", "3:30pm", FORMAT_INT, TRUE, 12854, 15 * 60 + 30},
        {"03-12-13", "12:05am", FORMAT_USA, TRUE, 12854, 5},
        {"12-03-2013", "12pm", FORMAT_CDN, TRUE, 12854, 12 * 60},
        {"today", "12am", FORMAT_DOS, TRUE, 12854, 0},
        {"Yesterday", "1:00", FORMAT_DOS, TRUE, 12853, 60},
        {"29-Feb-13", "10:00", FORMAT_DOS, FALSE, 0, 0},
        {"12-Foo-13", "10:00", FORMAT_DOS, FALSE, 0, 0},
        {"12-Mar-13", "25:00", FORMAT_DOS, FALSE, 0, 0},
        {"12-Mar-13", "10:61", FORMAT_DOS, FALSE, 0, 0},
        {"12-Mar-13x", "10:00", FORMAT_DOS, FALSE, 0, 0},
        {"", "10:00", FORMAT_DOS, FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a failed conversion clears the days itself.
        struct DateStamp ds = {-1, -1, -1};
        BOOL ok = L_DateFromStringsNew((char*)c.date, (char*)c.time, &ds, c.method);
        EXPECT_EQ(ok, c.ok) << c.date << " " << c.time;
        if (c.ok) {
            EXPECT_EQ(ds.ds_Days, c.days) << c.date;
            EXPECT_EQ(ds.ds_Minute, c.minute) << c.time;
        } else {
            EXPECT_EQ(ds.ds_Days, 0) << c.date;  // a clean stamp, never stack contents
        }
    }
}

TEST_F(DatesTest, AmAndPmAreFoldedIntoTheHour) {
    // SetFunction returns the previous function, which the spy needs for passing calls on. No
    // conversion runs between the patch and this assignment.
    g_strToDate = (Vector68k)SetFunction(host_dos_base(), LVO_StrToDate, (APTR)&spy_StrToDate);
    // The hour is rewritten before the call: 3pm becomes 15, 12am becomes 0, and 12pm stays 12. A
    // suffix after minutes is left in the text. The overlong time arrives as 11 characters.
    struct Case {
        const char* time;
        const char* handed;
    } cases[] = {{"3:30pm", "15:30pm"}, {"12:05am", "0:05am"}, {"12pm", "12"}, {"10:00", "10:00"},
                 {"11:59:59pm", "23:59:59pm"},
                 {"9:00:00:00:00:00am", "9:00:00:00:"}};  // cut to the working copy
    for (const Case& c : cases) {
        struct DateStamp ds;
        // The stamp and the result are not looked at, only the text the spy saw.
        L_DateFromStrings((char*)"12-Mar-13", (char*)c.time, &ds);
        EXPECT_EQ(g_seenTime, c.handed) << c.time;
    }
    // The real function has to go back, or later conversions would still run through the spy. The
    // loop uses EXPECT, so a failed case does not skip this line.
    SetFunction(host_dos_base(), LVO_StrToDate, (APTR)g_strToDate);
}

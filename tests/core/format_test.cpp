// The library's formatted text and the CPU usage rule.
#include <gtest/gtest.h>

#include <cstring>

#include "core/cpu.h"
#include "core/format.h"

namespace {

TEST(Format, LsprintfTakesNumbersAndStrings) {
    char buffer[64];
    lsprintf(buffer, "%ld of %ld", 3, 12);
    EXPECT_STREQ(buffer, "3 of 12");
    lsprintf(buffer, "%ld/%ld", (short)-5, (LONG)-2147483647 - 1);
    EXPECT_STREQ(buffer, "-5/-2147483648");
    lsprintf(buffer, "Unable to open your tool '%s'", "Ed");
    EXPECT_STREQ(buffer, "Unable to open your tool 'Ed'");
    lsprintf(buffer, "%lu %lx %ld%%", 4294967295u, 255u, 50);
    EXPECT_STREQ(buffer, "4294967295 ff 50%");
    lsprintf(buffer, "no values");
    EXPECT_STREQ(buffer, "no values");

    const IPTR data[] = {7, (IPTR) "x"};
    LSprintf(buffer, "%ld-%s", data);
    EXPECT_STREQ(buffer, "7-x");
}

TEST(Format, BoundedFormsCut) {
    char buffer[8];
    memset(buffer, 'Z', sizeof(buffer));
    EXPECT_FALSE(lsnprintf(buffer, 6, "%s", "abcdefgh"));
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(buffer[6], 'Z');
    EXPECT_TRUE(lsnprintf(buffer, sizeof(buffer), "%ld", 1234567));
    EXPECT_STREQ(buffer, "1234567");
}

TEST(CpuUsage, ShareOfTimeSpentInTasks) {
    // Each call measures from the previous one; the first from system start.
    cpu_usage_from_counts(0, 0);
    struct Step {
        ULONG idle, dispatch, expect;
    };
    const Step steps[] = {
        {100, 100, 50},  // 100 dispatched, 100 idle
        {100, 150, 100}, // idle did not change
        {130, 150, 0},   // dispatch did not change
        {160, 240, 75},  // 90 dispatched, 30 idle
        {160, 240, 100},
        {5, 10, 49},     // counts that went round: the differences are taken modulo 2^32
    };
    for (const Step& s : steps) EXPECT_EQ(cpu_usage_from_counts(s.idle, s.dispatch), s.expect) << s.idle;
    cpu_usage_from_counts(0, 0);
    EXPECT_EQ(cpu_usage_from_counts(1, 50000000), 99u) << "a long interval does not overflow";
    EXPECT_LE(GetCPUUsage(), 100u);
}

}  // namespace

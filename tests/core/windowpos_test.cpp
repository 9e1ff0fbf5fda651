// Window positions stored as "left/top/width/height/fontsize" in a global variable.
#include <gtest/gtest.h>

#include "dos/dos.h"
#include "dos/var.h"
#include "frame/entry_table.h"
#include "intuition/intuition.h"
#include "libraries/zarn5/entries.h"
#include "strings_fixture.h"

namespace {

using WindowPos = StringsTest;

TEST_F(WindowPos, SavedPositionReadsBackExactly) {
    if (zarn_frame::kEntries[310].kind == zarn_frame::EntryKind::Placeholder)
        GTEST_SKIP() << "saving goes through SetEnv, which is not written yet";
    IBox box{10, 20, 300, 200};
    EXPECT_TRUE(L_SavePos((char*)"zarn/windows/test", &box, 8));
    char text[100];
    ASSERT_GT(GetVar("zarn/windows/test", text, sizeof(text), GVF_GLOBAL_ONLY), 0);
    EXPECT_STREQ(text, "10/20/300/200/8");
    EXPECT_EQ(dos->read_host("System/Prefs/Env-Archive/zarn/windows/test"), "10/20/300/200/8") << "saved under ENVARC:";

    IBox back{};
    short fontsize = 0;
    EXPECT_TRUE(L_LoadPos((char*)"zarn/windows/test", &back, &fontsize));
    EXPECT_EQ(back.Left, 10);
    EXPECT_EQ(back.Top, 20);
    EXPECT_EQ(back.Width, 300);
    EXPECT_EQ(back.Height, 200);
    EXPECT_EQ(fontsize, 8);
}

TEST_F(WindowPos, LoadReadsDigitsOnly) {
    struct Case {
        const char* stored;
        IBox expect;
        short expect_font;
    };
    const IBox before{1, 2, 3, 4};
    const Case cases[] = {
        {"10/20/300/200", {10, 20, 300, 200}, 99},        // no font size: it stays
        {"-5/20/300/200/8", {1, 2, 3, 4}, 99},            // a minus sign stops every field
        {"10/-20/300/200/8", {10, 2, 3, 4}, 99},
        {"7", {7, 2, 3, 4}, 99},
        {"10 20 30 40 50", {10, 20, 30, 40}, 50},          // any one character separates
        {"70000/0/0/0/0", {4464, 0, 0, 0}, 0},             // kept as 16 bits
        {"99999999999999999999/5", {-1, 5, 3, 4}, 99},     // a long run of digits wraps, no overflow
        {"x10/20", {1, 2, 3, 4}, 99},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetVar("zarn/pos", c.stored, -1, GVF_GLOBAL_ONLY)) << c.stored;
        IBox box = before;
        short fontsize = 99;
        EXPECT_TRUE(L_LoadPos((char*)"zarn/pos", &box, &fontsize)) << c.stored;
        EXPECT_EQ(box.Left, c.expect.Left) << c.stored;
        EXPECT_EQ(box.Top, c.expect.Top) << c.stored;
        EXPECT_EQ(box.Width, c.expect.Width) << c.stored;
        EXPECT_EQ(box.Height, c.expect.Height) << c.stored;
        EXPECT_EQ(fontsize, c.expect_font) << c.stored;
    }
}

TEST_F(WindowPos, MissingVariableChangesNothing) {
    IBox box{1, 2, 3, 4};
    short fontsize = 9;
    EXPECT_FALSE(L_LoadPos((char*)"zarn/windows/none", &box, &fontsize));
    EXPECT_EQ(box.Left, 1);
    EXPECT_EQ(fontsize, 9);
    EXPECT_FALSE(L_LoadPos(nullptr, &box, &fontsize));
    EXPECT_FALSE(L_LoadPos((char*)"zarn/windows/none", nullptr, &fontsize));
}

}  // namespace

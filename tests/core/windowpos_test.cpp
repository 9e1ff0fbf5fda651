// Window positions stored as "left/top/width/height/fontsize" in a global variable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "dos/dos.h"
#include "dos/hostdos.h"
#include "dos/var.h"
#include "frame/entry_table.h"
#include "intuition/intuition.h"
#include "libraries/zarn5/entries.h"
#include "strings_fixture.h"

namespace {

using WindowPos = StringsTest;

TEST_F(WindowPos, SavedPositionReadsBackExactly) {
    // Looks the entry up in the table of the library, so the test skips itself as long as that
    // entry is a placeholder.
    if (zarn_frame::kEntries[310].kind == zarn_frame::EntryKind::Placeholder)
        GTEST_SKIP() << "saving goes through SetEnv, which is not written yet";
    IBox box{10, 20, 300, 200};
    EXPECT_TRUE(L_SavePos((char*)"zarn/windows/test", &box, 8));
    char text[100];
    // GetVar gives the length of the text, or -1 when the variable is missing, so a value above 0
    // also rules out an empty one.
    ASSERT_GT(GetVar("zarn/windows/test", text, sizeof(text), GVF_GLOBAL_ONLY), 0);
    EXPECT_STREQ(text, "10/20/300/200/8");
    EXPECT_EQ(dos->read_host("System/Prefs/Env-Archive/zarn/windows/test"), "10/20/300/200/8") << "saved under ENVARC:";

    // Starts from zeros, so the values checked below must have come from the stored text.
    IBox back{};
    short fontsize = 0;
    EXPECT_TRUE(L_LoadPos((char*)"zarn/windows/test", &back, &fontsize));
    EXPECT_EQ(back.Left, 10);
    EXPECT_EQ(back.Top, 20);
    EXPECT_EQ(back.Width, 300);
    EXPECT_EQ(back.Height, 200);
    EXPECT_EQ(fontsize, 8);
}

// A failed save keeps the old position in ENV: and ENVARC: alike, and leaves no file beside it.
class WindowPosFailures : public WindowPos {
protected:
    static constexpr const char* kName = "zarn/windows/kept";
    static constexpr const char* kArchived = "System/Prefs/Env-Archive/zarn/windows/kept";
    // Sets the known starting state. An ASSERT that fails in here ends this helper but not the
    // test that called it.
    void save_old() {
        IBox old_box{1, 2, 3, 4};
        ASSERT_TRUE(L_SavePos((char*)kName, &old_box, 8));
        ASSERT_EQ(dos->read_host(kArchived), "1/2/3/4/8");
    }
    // Each number differs from the old position, so a mixture of the two texts would be noticed.
    bool save_new() {
        IBox new_box{100, 200, 300, 400};
        return L_SavePos((char*)kName, &new_box, 11);
    }
    // Gives an empty string for a variable that is missing or empty. GVF_GLOBAL_ONLY keeps a local
    // variable of the same name from answering.
    std::string env_value() {
        char text[100] = {};
        return GetVar(kName, text, sizeof(text), GVF_GLOBAL_ONLY) > 0 ? text : "";
    }
    // The archived variable counts as well, so 1 is the good result and 2 means that a temporary
    // or backup file was left behind.
    size_t files_beside() {
        size_t n = 0;
        for (auto& entry : std::filesystem::directory_iterator(dos->host("System/Prefs/Env-Archive/zarn/windows"))) {
            (void)entry;
            ++n;
        }
        return n;
    }
};

TEST_F(WindowPosFailures, InjectedFailuresLeaveTheArchivedCopy) {
    struct Case {
        // The library call to break, given as its function offset in dos.library.
        LONG offset;
        int skip;  // calls that still succeed
        const char* what;
    } cases[] = {
        {LVO_Open, 0, "the new file cannot be made"},
        {LVO_Write, 0, "a write fails"},
        {LVO_Close, 0, "the close fails"},
        {LVO_Rename, 0, "the old file cannot step aside"},
        {LVO_Rename, 1, "the new file cannot take the name"},
    };
    for (const Case& c : cases) {
        // Needed in each pass, because the previous one left the new position in ENV:.
        save_old();
        // Write reports failure as -1, the other calls as DOSFALSE. With skip at 1 the first
        // Rename moves the old file aside and the second fails, so the saver has to move the old
        // file back.
        host_dos_fail_calls_after(c.offset, c.skip, 1, c.offset == LVO_Write ? -1 : DOSFALSE, ERROR_DISK_FULL);
        // The save still counts as successful, since ENV: has the new value; a failure in the
        // archive is not reported to the caller.
        EXPECT_TRUE(save_new());
        host_dos_reset_failures();
        EXPECT_EQ(dos->read_host(kArchived), "1/2/3/4/8") << c.what;
        EXPECT_EQ(files_beside(), 1u) << c.what;
        EXPECT_EQ(env_value(), "100/200/300/400/11") << "ENV: was written: " << c.what;
    }
    // With the failures cleared, the same save reaches the archive, so nothing left from the
    // failed attempts blocks it.
    EXPECT_TRUE(save_new());
    EXPECT_EQ(dos->read_host(kArchived), "100/200/300/400/11");
    EXPECT_EQ(files_beside(), 1u);
}

TEST_F(WindowPosFailures, AFullDiskLeavesBothCopies) {
    // Must come before the limit is set: even the old text, "1/2/3/4/8", is 9 bytes and would not
    // fit. The new one, "100/200/300/400/11", needs 18.
    save_old();
    // No file may grow past 8 bytes: the new text does not fit.
    struct sigaction ignore {}, before {};
    // Passing the file size limit raises SIGXFSZ, which would end the process. When it is ignored,
    // the write fails with an error that the code under test can handle.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Copied so that the hard limit stays as it was; lowering just the soft limit lets the process
    // raise it again afterwards.
    limit = saved;
    limit.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_TRUE(save_new());
    // Restored before the checks, which may write files of their own.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &before, nullptr);
    // Unlike the injected failures above, this one also hits ENV:, so both copies keep the old
    // position.
    EXPECT_EQ(env_value(), "1/2/3/4/8");
    EXPECT_EQ(dos->read_host(kArchived), "1/2/3/4/8");
    EXPECT_EQ(files_beside(), 1u);
    std::size_t env_files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dos->host("Ram/Env/zarn/windows"))) {
        (void)entry;
        ++env_files;
    }
    EXPECT_EQ(env_files, 1u) << "nothing is left beside the variable in ENV:";
}

TEST_F(WindowPos, LoadReadsDigitsOnly) {
    struct Case {
        const char* stored;
        IBox expect;
        short expect_font;
    };
    // Recognisable starting values, like the 99 for the font size: a field that still holds its
    // own was not reached by the parser.
    const IBox before{1, 2, 3, 4};
    // Parsing stops at the first field without a digit and leaves the later ones alone. 70000 -
    // 65536 gives 4464. The twenty nines are 10^20 - 1; the low 16 bits of 10^20 are zero, so one
    // less gives 0xFFFF, which is -1 as a signed word.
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
        // A size of -1 tells SetVar to take the text up to its terminating zero.
        ASSERT_TRUE(SetVar("zarn/pos", c.stored, -1, GVF_GLOBAL_ONLY)) << c.stored;
        IBox box = before;
        short fontsize = 99;
        // True means that the variable was found, not that a number was read: "x10/20" succeeds
        // and changes nothing.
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
    // A null name or a null box is refused in the same way as a missing variable.
    EXPECT_FALSE(L_LoadPos(nullptr, &box, &fontsize));
    EXPECT_FALSE(L_LoadPos((char*)"zarn/windows/none", nullptr, &fontsize));
}

}  // namespace

// Persistent variables, file checksums, file icons and Workbench argument paths.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/hostdos.h"
#include "dos/var.h"
#include "frame/entry_table.h"
#include "libraries/zarn5/entries.h"
#include "misc_fixture.h"
#include "workbench/workbench.h"

namespace {

const std::string kArchive = "System/Prefs/Env-Archive/";

std::string env_text(const char* name) {
    char text[256];
    LONG length = GetVar(name, text, sizeof(text), GVF_GLOBAL_ONLY);
    return length < 0 ? std::string("<none>") : std::string(text);
}

// CurrentDir returns the old directory as it sets the new one, so it is set to 0 for a moment and
// put back at once. The lock still belongs to the process and must not be unlocked.
BPTR current_dir() {
    BPTR dir = CurrentDir(0);
    CurrentDir(dir);
    return dir;
}

TEST_F(Misc, SetEnvWritesTheVariableAndItsArchiveCopy) {
    // Saving the copy has to leave the process in the directory it started from.
    const BPTR before = current_dir();
    L_SetEnv((char*)"zarnt/one/two", (char*)"1/2", TRUE);
    EXPECT_EQ(env_text("zarnt/one/two"), "1/2");
    EXPECT_EQ(root_->read_host(kArchive + "zarnt/one/two"), "1/2") << "exactly the data, no NUL, no newline";
    EXPECT_EQ(current_dir(), before);

    // The new text is shorter than "1/2", so a file that was overwritten but not cut would show a
    // tail.
    L_SetEnv((char*)"zarnt/one/two", (char*)"9", TRUE);
    EXPECT_EQ(root_->read_host(kArchive + "zarnt/one/two"), "9") << "an existing file is replaced";

    L_SetEnv((char*)"zarnt/only", (char*)"x", FALSE);
    EXPECT_EQ(env_text("zarnt/only"), "x");
    EXPECT_EQ(root_->read_host(kArchive + "zarnt/only"), "") << "not saved";
}

TEST_F(Misc, SetEnvWritesNoArchiveCopyWhenTheWalkFails) {
    // The first directory already exists, so the failing CreateDir is the one for "new", in the
    // middle of the walk.
    std::filesystem::create_directories(root_->host(kArchive + "zarnu"));
    host_dos_fail_calls(LVO_CreateDir, 1, 0, ERROR_DISK_WRITE_PROTECTED);
    L_SetEnv((char*)"zarnu/new/value", (char*)"v", TRUE);
    host_dos_reset_failures();
    EXPECT_EQ(env_text("zarnu/new/value"), "v");
    EXPECT_TRUE(std::filesystem::is_empty(root_->host(kArchive + "zarnu"))) << "nothing lands in a shallower directory";
}

TEST_F(Misc, SetEnvKeepsNamesInsideTheEnvironment) {
    // Each name tries to leave the environment another way: a device in a later part, an empty
    // part and a leading slash, which both mean the parent directory in AmigaDOS, and "..". The
    // three places checked are where x would land.
    for (const char* name : {"zarnv/ram:x", "zarnv//x", "/zarnv", "zarnv/../x"}) {
        L_SetEnv((char*)name, (char*)"v", TRUE);
        EXPECT_EQ(root_->read_host("Ram/x"), "") << name;
        EXPECT_EQ(root_->read_host("System/Prefs/x"), "") << name;
        EXPECT_EQ(root_->read_host(kArchive + "x"), "") << name;
    }
    // Null names and values are accepted. Returning at all is what these two calls check.
    L_SetEnv(nullptr, (char*)"v", TRUE);
    L_SetEnv((char*)"zarnv/y", nullptr, TRUE);
}

// Writes longwords high byte first, the order in which the expected checksums read them.
std::string words(const std::vector<ULONG>& values) {
    std::string bytes;
    for (ULONG v : values)
        for (int shift = 24; shift >= 0; shift -= 8) bytes += (char)(UBYTE)(v >> shift);
    return bytes;
}

TEST_F(Misc, ChecksumIsTheNegatedSumWithOneRegionLeftOut) {
    // The marker m opens the region and is itself counted. All that follows is left out until its
    // complement c has come twice. In {5, m, 7, c, 9, c, 3} this leaves 5 + m + 3. After that m
    // and c are ordinary words, and a region that is never closed runs to the end of the file. The
    // sum is negated, so a single word of 1 gives 0xFFFFFFFF.
    const ULONG m = 0x12345678, c = ~m;
    struct Case {
        const char* what;
        std::string bytes;
        ULONG expected;
    };
    const Case cases[] = {
        {"eight zero bytes", std::string(8, '\0'), 0},
        {"one word of 1", words({1}), 0xFFFFFFFF},
        {"a trailing partial word", words({1}) + "\xFF\xFF\xFF", 0xFFFFFFFF},
        {"empty", "", 0},
        {"marker, region, two complements", words({5, m, 7, c, 9, c, 3}), 0u - (5 + m + 3)},
        {"a later marker opens nothing", words({m, c, c, m, 7, c, c, 4}), 0u - (m + m + 7 + c + c + 4)},
        {"a region never closed", words({2, m, 8, 9}), 0u - (2 + m)},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(root_->write_host("Ram/sum", k.bytes));
        EXPECT_EQ(L_ChecksumFile((char*)"ram:sum", m), k.expected) << k.what;
    }
    // A file that cannot be opened gives 0, as an empty one does, so the result alone does not
    // tell them apart.
    EXPECT_EQ(L_ChecksumFile((char*)"ram:no-such-file", m), 0u);
    EXPECT_EQ(L_ChecksumFile(nullptr, m), 0u);
}

// 3001 words make 12004 bytes, and the two bytes after them must not count. The expected sum
// leaves nothing out, so the marker must not occur among the values. Both sums wrap at 32 bits.
TEST_F(Misc, ChecksumOfAFileLongerThanItsBuffer) {
    std::vector<ULONG> values;
    ULONG sum = 0;
    for (ULONG i = 0; i < 3001; ++i) {
        values.push_back(i * 2654435761u);
        sum += values.back();
    }
    ASSERT_TRUE(root_->write_host("Ram/long", words(values) + "\x01\x02"));
    EXPECT_EQ(L_ChecksumFile((char*)"ram:long", 0xDEADBEEF), 0u - sum);
}

TEST_F(Misc, WriteFileIconLeavesAnExistingIconAlone) {
    ASSERT_TRUE(root_->write_host("Ram/saved", "data"));
    // The content is no real icon, so any rewriting would change it.
    ASSERT_TRUE(root_->write_host("Ram/saved.info", "my own icon"));
    L_WriteFileIcon((char*)"ram:saved", (char*)"ram:saved");
    EXPECT_EQ(root_->read_host("Ram/saved.info"), "my own icon");

    ASSERT_TRUE(root_->write_host("Ram/bare", "data"));
    L_WriteFileIcon((char*)"ram:bare", (char*)"ram:bare");
    // The table of the running build tells whether this entry is still a placeholder. Just in that
    // case is the lack of an icon file checked.
    const bool cache_built = zarn_frame::kEntries[268].kind != zarn_frame::EntryKind::Placeholder;
    if (!cache_built) {
        EXPECT_EQ(root_->read_host("Ram/bare.info"), "") << "no icon from the cache: none written";
    }
    L_WriteFileIcon(nullptr, (char*)"ram:bare");
}

TEST_F(Misc, WbArgPathJoinsTheDirectoryAndTheName) {
    char buffer[64] = "old";
    // Only the result is checked for a null argument, not what becomes of the buffer.
    EXPECT_FALSE(L_GetWBArgPath(nullptr, buffer, sizeof(buffer)));

    // A lock of 0 means there is no directory to put in front, so the name alone is the path. If
    // the name is empty too, the call fails and clears the buffer.
    WBArg name_only{0, (char*)"file"};
    EXPECT_TRUE(L_GetWBArgPath(&name_only, buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "file");

    WBArg nothing{0, (char*)""};
    EXPECT_FALSE(L_GetWBArgPath(&nothing, buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "");

    WBArg too_long{0, (char*)"a-name-longer-than-the-buffer"};
    char small[8] = "old";
    EXPECT_FALSE(L_GetWBArgPath(&too_long, small, sizeof(small)));
    EXPECT_STREQ(small, "") << "no part of a path";

    BPTR lock = Lock("ram:", SHARED_LOCK);
    ASSERT_NE(lock, 0);
    WBArg with_lock{lock, (char*)"file"};
    // The expected path is built from the same directory name and AddPart, so the test does not
    // rely on how the volume is called. If that name cannot be found, the call must fail with an
    // empty buffer instead of giving the bare file name.
    char expected[64] = "";
    if (L_DevNameFromLockZarn(lock, expected, sizeof(expected))) {
        AddPart(expected, "file", sizeof(expected));
        EXPECT_TRUE(L_GetWBArgPath(&with_lock, buffer, sizeof(buffer)));
        EXPECT_STREQ(buffer, expected);
    } else {
        EXPECT_FALSE(L_GetWBArgPath(&with_lock, buffer, sizeof(buffer))) << "the directory's name is not known";
        EXPECT_STREQ(buffer, "");
    }
    // The lock stays the caller's, since L_GetWBArgPath just reads it from the argument.
    UnLock(lock);
}

}  // namespace

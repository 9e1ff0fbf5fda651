// Environment variables: global files under ENV:/ENVARC:, local ones on the task, truncation,
// presence and confinement of names.
#include <sys/stat.h>

#include "dos/var.h"
#include "dos_fixture.h"

using VarsTest = DosTest;

TEST_F(VarsTest, GlobalVariablesAreFilesUnderEnv) {
    // A length of -1 means that the value ends at its null byte.
    ASSERT_TRUE(SetVar("zarn/switch", "on", -1, GVF_GLOBAL_ONLY));  // the folder is made
    EXPECT_EQ(root.read_host("Ram/Env/zarn/switch"), "on");
    // GVF_SAVE_VAR writes the archive copy besides the one in use, and the deletion below needs
    // the same flag to remove both.
    ASSERT_TRUE(SetVar("kept", "yes", 3, GVF_GLOBAL_ONLY | GVF_SAVE_VAR));
    EXPECT_EQ(root.read_host("System/Prefs/Env-Archive/kept"), "yes");
    char buf[16];
    // Another case still finds the file, and the result is the length without the terminator.
    EXPECT_EQ(GetVar("ZARN/Switch", buf, sizeof buf, GVF_GLOBAL_ONLY), 2);
    EXPECT_STREQ(buf, "on");
    EXPECT_TRUE(DeleteVar("kept", GVF_GLOBAL_ONLY | GVF_SAVE_VAR));
    EXPECT_EQ(GetVar("kept", buf, sizeof buf, GVF_GLOBAL_ONLY), -1);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
    struct stat st;
    EXPECT_NE(stat(root.host("System/Prefs/Env-Archive/kept").c_str(), &st), 0);
}

TEST_F(VarsTest, TruncationAndPresence) {
    ASSERT_TRUE(SetVar("long", "abcdefghij", -1, GVF_GLOBAL_ONLY));
    ASSERT_TRUE(SetVar("empty", "", 0, GVF_GLOBAL_ONLY));
    ASSERT_TRUE(SetVar("lines", "first\nsecond", -1, GVF_GLOBAL_ONLY));
    char buf[5];
    // Filled with a non-zero byte, so that the terminator seen below must have been written by
    // GetVar.
    memset(buf, 'z', sizeof buf);
    EXPECT_EQ(GetVar("long", buf, sizeof buf, GVF_GLOBAL_ONLY), 4);  // cut and terminated
    EXPECT_STREQ(buf, "abcd");
    // After a successful read IoErr() carries a size, not an error, so a caller can tell that 4 of
    // 10 characters arrived.
    EXPECT_EQ(IoErr(), 10);                                          // the whole length
    EXPECT_EQ(GetVar("empty", buf, sizeof buf, GVF_GLOBAL_ONLY), 0); // present, empty
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(GetVar("absent", buf, sizeof buf, GVF_GLOBAL_ONLY), -1);
    char line[32];
    EXPECT_EQ(GetVar("lines", line, sizeof line, GVF_GLOBAL_ONLY), 5);  // up to the newline
    EXPECT_STREQ(line, "first");
    // Binary reading does not stop at the newline: 5 + 1 + 6 characters.
    EXPECT_EQ(GetVar("lines", line, sizeof line, GVF_GLOBAL_ONLY | GVF_BINARY_VAR), 12);
    char one[1];
    // One byte has room for the terminator only, so the length is 0 although the variable is not
    // empty.
    EXPECT_EQ(GetVar("long", one, 1, GVF_GLOBAL_ONLY), 0);
    EXPECT_EQ(one[0], 0);
}

TEST_F(VarsTest, LocalVariablesComeFirstUnlessGlobalOnly) {
    ASSERT_TRUE(SetVar("both", "global", -1, GVF_GLOBAL_ONLY));
    ASSERT_TRUE(SetVar("both", "local", -1, 0));  // the default is local
    // The type is part of the key: this alias and the local variable of the same name live side by
    // side.
    ASSERT_TRUE(SetVar("both", "alias", -1, LV_ALIAS));
    char buf[16];
    EXPECT_EQ(GetVar("both", buf, sizeof buf, 0), 5);
    EXPECT_STREQ(buf, "local");
    EXPECT_EQ(GetVar("both", buf, sizeof buf, GVF_GLOBAL_ONLY), 6);
    EXPECT_EQ(GetVar("both", buf, sizeof buf, (ULONG)LV_ALIAS | GVF_LOCAL_ONLY), 5);
    EXPECT_STREQ(buf, "alias");
    LocalVar* v = FindVar("BOTH", LV_VAR);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->lv_Len, 5u);
    // Without flags only the local variable goes; the global one has to survive for the last
    // check.
    EXPECT_TRUE(DeleteVar("both", 0));
    EXPECT_TRUE(DeleteVar("both", LV_ALIAS));
    EXPECT_EQ(GetVar("both", buf, sizeof buf, 0), 6);  // the global one shows through
}

TEST_F(VarsTest, NamesStayInsideTheirFolder) {
    // Covers climbing with "..", a leading or doubled slash (which means the parent on this
    // platform), a device name, "." and the empty name.
    const char* bad[] = {"../escape", "a/../../escape", "/escape", "SYS:escape", "a//b", ".", ""};
    for (const char* name : bad) {
        EXPECT_FALSE(SetVar(name, "x", 1, GVF_GLOBAL_ONLY)) << name;
        char buf[4];
        EXPECT_EQ(GetVar(name, buf, sizeof buf, GVF_GLOBAL_ONLY), -1) << name;
    }
    struct stat st;
    // From Ram/Env, "../escape" would land in Ram/escape, and "SYS:escape" in System/escape.
    EXPECT_NE(stat(root.host("Ram/escape").c_str(), &st), 0);
    EXPECT_NE(stat(root.host("System/escape").c_str(), &st), 0);
}

// Names in the platform's syntax: case, parents, assigns, the current directory, and names that
// try to leave the mount table.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos_fixture.h"

using NamesTest = DosTest;

// The spelling given at creation is what name_of reports, whatever case a lookup uses.
TEST_F(NamesTest, NamesMatchWithoutCaseAndKeepTheirSpelling) {
    BPTR dir = CreateDir("RAM:MixedCase");
    ASSERT_NE(dir, 0u);
    UnLock(dir);
    // Must go into the existing MixedCase directory instead of making a second one in lower case;
    // the host path checked at the end shows it did.
    put("ram:mixedcase/ReadMe", "hello");
    EXPECT_EQ(get("RAM:MIXEDCASE/readme"), "hello");
    BPTR lock = Lock("Ram Disk:mixedCASE/README", SHARED_LOCK);
    EXPECT_EQ(name_of(lock), "Ram Disk:MixedCase/ReadMe");
    UnLock(lock);
    EXPECT_TRUE(root.read_host("Ram/MixedCase/ReadMe") == "hello");
}

// The table covers what a slash means. One after a name only ends that name, and each extra slash
// goes up a level: RAM:a//a/b enters a, steps back to the root, then enters a/b. In env:/a the
// step starts at the assign's directory, Ram Disk:Env.
TEST_F(NamesTest, ParentStepsAssignsAndCurrentDirectory) {
    UnLock(CreateDir("RAM:a"));
    UnLock(CreateDir("RAM:a/b"));
    put("RAM:a/b/f", "1");
    struct Case {
        const char* name;
        const char* expect;
    } cases[] = {
        {"RAM:a/b/", "Ram Disk:a/b"},
        {"RAM:a/b//", "Ram Disk:a"},
        {"RAM:a/b/f/", "Ram Disk:a/b/f"},
        {"RAM:a//a/b", "Ram Disk:a/b"},
        {"ENV:", "Ram Disk:Env"},
        {"env:/a", "Ram Disk:a"},
        {"SYS:", "System:"},
        {"Ram Disk:", "Ram Disk:"},
    };
    for (const Case& c : cases) {
        BPTR lock = Lock(c.name, SHARED_LOCK);
        EXPECT_EQ(name_of(lock), c.expect) << c.name;
        UnLock(lock);
    }
    BPTR b = Lock("RAM:a/b", SHARED_LOCK);
    UnLock(CurrentDir(b));
    EXPECT_EQ(get("f"), "1");
    // From RAM:a/b the leading slash goes up to RAM:a, and b/f comes back down to the same file.
    EXPECT_EQ(get("/b/f"), "1");
    // A bare colon means the root of the volume that holds the current directory.
    BPTR top = Lock(":", SHARED_LOCK);
    EXPECT_EQ(name_of(top), "Ram Disk:");
    UnLock(top);
    BPTR parent = ParentDir(b);
    EXPECT_EQ(name_of(parent), "Ram Disk:a");
    UnLock(parent);
    BPTR volumeRoot = Lock("RAM:", SHARED_LOCK);
    // Plants a value that cannot be mistaken for success, so the 0 read below must come from
    // ParentDir.
    SetIoErr(99);
    EXPECT_EQ(ParentDir(volumeRoot), 0u);  // a root has no parent, and that is no error
    EXPECT_EQ(IoErr(), 0);
    UnLock(volumeRoot);
}

// The number tells which part failed. A missing last name is ERROR_OBJECT_NOT_FOUND, a missing
// directory on the way is ERROR_DIR_NOT_FOUND, and a drive without a disk differs from a device
// that is not mounted. RAM:/ tries to step above the root.
TEST_F(NamesTest, ErrorNumbersOfFailedLookups) {
    struct Case {
        const char* name;
        LONG error;
    } cases[] = {
        {"RAM:missing", ERROR_OBJECT_NOT_FOUND},
        {"RAM:missing/x", ERROR_DIR_NOT_FOUND},
        {"NOSUCH:x", ERROR_DEVICE_NOT_MOUNTED},
        {"DF0:", ERROR_NO_DISK},
        {"RAM:/", ERROR_OBJECT_NOT_FOUND},
        {"RAM:a:b", ERROR_INVALID_COMPONENT_NAME},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lock(c.name, SHARED_LOCK), 0u) << c.name;
        EXPECT_EQ(IoErr(), c.error) << c.name;
    }
}

TEST_F(NamesTest, HostTricksNeverLeaveTheMountTable) {
    // A file next to the root folder that an escape would reach.
    std::string outside = root.folder() + "/../dosroot-outside-" + std::to_string(getpid());
    FILE* f = fopen(outside.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    std::string leaf = outside.substr(outside.rfind('/') + 1);
    // The link sits inside RAM: and points at the root folder, so RAM:link/Ram exists for the host
    // and would resolve if links were followed.
    ASSERT_EQ(symlink(root.folder().c_str(), root.host("Ram/link").c_str()), 0);
    std::string names[] = {
        "RAM:../" + leaf, "RAM:../../" + leaf, "RAM:./Env", outside, "/" + leaf,
        "RAM:link/Ram", std::string("RAM:") + ".dosmeta",
    };
    for (const std::string& n : names) {
        BPTR lock = Lock(n.c_str(), SHARED_LOCK);
        EXPECT_EQ(lock, 0u) << n << " gave " << name_of(lock);
        UnLock(lock);
        // MODE_NEWFILE would create a missing file, so this checks that such names can neither be
        // found nor made.
        EXPECT_EQ(Open(n.c_str(), MODE_NEWFILE), 0u) << n;
    }
    // A NUL ends the name: what follows it is never seen.
    std::string withNul("RAM:Env\0/../../x", 16);
    // The explicit length of 16 keeps the text after the NUL in the string: 7 characters, the NUL
    // and 8 more. Lock gets the pointer and sees RAM:Env.
    BPTR env = Lock(withNul.c_str(), SHARED_LOCK);
    EXPECT_EQ(name_of(env), "Ram Disk:Env");
    UnLock(env);
    struct stat st;
    EXPECT_NE(stat(root.host("x").c_str(), &st), 0);
    // The file lies beside the root folder, not in it, so the test removes it itself.
    unlink(outside.c_str());
}

TEST_F(NamesTest, RenameNeverOverwritesAndCarriesProtectionAndComment) {
    put("RAM:one", "1");
    put("RAM:two", "2");
    // The target differs in case from the existing "two" and still counts as the same name, so the
    // rename is refused and both files stay.
    EXPECT_EQ(Rename("RAM:one", "RAM:TWO"), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_EXISTS);
    EXPECT_EQ(get("RAM:two"), "2");
    EXPECT_EQ(Rename("RAM:one", "SYS:one"), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_RENAME_ACROSS_DEVICES);

    // A set FIBF_DELETE bit forbids deletion, which is why DeleteFile fails below. The bit has to
    // travel with the rename for that to happen.
    ASSERT_TRUE(SetProtection("RAM:one", FIBF_DELETE | FIBF_ARCHIVE));
    ASSERT_TRUE(SetComment("RAM:one", "kept with the file"));
    UnLock(CreateDir("RAM:sub"));
    ASSERT_TRUE(Rename("RAM:one", "RAM:sub/Moved"));
    BPTR lock = Lock("RAM:sub/moved", SHARED_LOCK);
    FileInfoBlock fib;
    ASSERT_TRUE(Examine(lock, &fib));
    EXPECT_EQ(fib.fib_Protection, FIBF_DELETE | FIBF_ARCHIVE);
    EXPECT_STREQ(fib.fib_Comment, "kept with the file");
    UnLock(lock);
    EXPECT_EQ(DeleteFile("RAM:sub/moved"), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_DELETE_PROTECTED);
    // The target name already matches an object, but it is the source itself, so this is not
    // ERROR_OBJECT_EXISTS.
    EXPECT_EQ(Rename("RAM:sub/Moved", "RAM:sub/MOVED"), DOSTRUE);  // a change of case only

    // The store behind the comments is invisible to a listing.
    BPTR sub = Lock("RAM:sub", SHARED_LOCK);
    // ExNext continues from a block that Examine has filled for the same lock. It ends the listing
    // by failing, and ERROR_NO_MORE_ENTRIES tells the end from a real error.
    ASSERT_TRUE(Examine(sub, &fib));
    std::vector<std::string> names;
    while (ExNext(sub, &fib)) names.push_back(fib.fib_FileName);
    EXPECT_EQ(IoErr(), ERROR_NO_MORE_ENTRIES);
    EXPECT_EQ(names, std::vector<std::string>{"MOVED"});
    UnLock(sub);
    // fib_Comment has 80 bytes with the closing NUL, so 79 characters fit and 80 are one too many.
    EXPECT_EQ(SetComment("RAM:two", std::string(80, 'c').c_str()), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_COMMENT_TOO_BIG);
}

TEST_F(NamesTest, DeleteAndCreateDirectories) {
    BPTR d = CreateDir("RAM:dir");
    ASSERT_NE(d, 0u);
    EXPECT_EQ(CreateDir("ram:DIR"), 0u);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_EXISTS);
    // The lock from CreateDir is released here, so the refusal below is about the contents and not
    // about a directory in use.
    UnLock(d);
    put("RAM:dir/f", "x");
    // Gives the file stored metadata as well. Once the file is deleted, nothing kept for it may
    // make the directory count as not empty.
    SetComment("RAM:dir/f", "c");
    EXPECT_EQ(DeleteFile("RAM:dir"), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_DIRECTORY_NOT_EMPTY);
    EXPECT_TRUE(DeleteFile("RAM:dir/f"));
    EXPECT_TRUE(DeleteFile("RAM:dir"));
    EXPECT_EQ(Lock("RAM:dir", SHARED_LOCK), 0u);
}

TEST_F(NamesTest, FileDatesRoundTrip) {
    put("RAM:dated", "x");
    // Days since 1 January 1978, minutes since midnight and fiftieths of a second: 600 is 10:00,
    // and 100 ticks are 2 whole seconds.
    struct DateStamp when = {12345, 600, 100};
    ASSERT_TRUE(SetFileDate("RAM:dated", &when));
    BPTR l = Lock("RAM:dated", SHARED_LOCK);
    FileInfoBlock fib;
    ASSERT_TRUE(Examine(l, &fib));
    UnLock(l);
    EXPECT_EQ(fib.fib_Date.ds_Days, 12345);
    EXPECT_EQ(fib.fib_Date.ds_Minute, 600);
    EXPECT_EQ(fib.fib_Date.ds_Tick, 100);
}

TEST_F(NamesTest, CaseFreeLookupFollowsChangesInsideAndOutsideDos) {
    UnLock(CreateDir("RAM:Dir"));
    EXPECT_EQ(Lock("RAM:dir/missing", SHARED_LOCK), 0u);  // the directory's names are now known
    // Names known from the failed lookup must not hide a file made afterwards. The rename and the
    // delete below make the same demand: new names appear and old ones vanish at once.
    put("RAM:dir/Made", "1");
    EXPECT_EQ(get("RAM:DIR/MADE"), "1");
    ASSERT_TRUE(Rename("RAM:dir/made", "RAM:dir/Moved"));
    EXPECT_EQ(get("RAM:dir/MOVED"), "1");
    EXPECT_EQ(Lock("RAM:dir/made", SHARED_LOCK), 0u);
    ASSERT_TRUE(DeleteFile("RAM:dir/moved"));
    EXPECT_EQ(Lock("RAM:dir/MOVED", SHARED_LOCK), 0u);
    // A file made beside dos shows once the directory's time says it changed.
    ASSERT_TRUE(root.write_host("Ram/Dir/Outside", "2"));
    // Sets the directory's time far from any earlier value, so the change shows even if the host
    // wrote the file within the same clock step as the last lookup.
    struct timespec later[2] = {{2000000000, 0}, {2000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, root.host("Ram/Dir").c_str(), later, 0), 0);
    EXPECT_EQ(get("RAM:dir/OUTSIDE"), "2");
}

TEST_F(NamesTest, BrokenMetadataStoreIsReadSafely) {
    put("RAM:plain", "x");
    // Mixes several kinds of damage: a first field that is no number, a comment of over 9000
    // characters, empty fields, a lone backslash, and a line with a NUL and a 0xFF byte.
    std::string garbage = "zz\tplain\tcomment with no end" + std::string(9000, 'q') + "\n\t\t\n\\\n" +
                          std::string("\0\xff\t", 3) + "\n";
    ASSERT_TRUE(root.write_host("Ram/.dosmeta", garbage));
    host_dos_unmount_all();  // forget what was cached
    // Mounting the same folder again makes dos read the store from the host instead of using what
    // it remembers.
    ASSERT_TRUE(host_dos_mount_standard(root.folder().c_str(), false));
    BPTR lock = Lock("RAM:plain", SHARED_LOCK);
    FileInfoBlock fib;
    ASSERT_TRUE(Examine(lock, &fib));
    // The damaged line names this very file, yet protection falls back to 0 and the comment still
    // ends inside its 80-byte field.
    EXPECT_EQ(fib.fib_Protection, 0);
    EXPECT_LT(strlen(fib.fib_Comment), sizeof fib.fib_Comment);
    UnLock(lock);
    EXPECT_TRUE(SetComment("RAM:plain", "fresh"));  // and it is written anew
    lock = Lock("RAM:plain", SHARED_LOCK);
    ASSERT_TRUE(Examine(lock, &fib));
    EXPECT_STREQ(fib.fib_Comment, "fresh");
    UnLock(lock);
}

// Files and locks: modes, seek rules, locking conflicts, examine.
#include <thread>

#include "dos_fixture.h"

using FilesTest = DosTest;

// Follows one handle over a ten-byte file. Seek returns the position before the move, so each
// expected value checks where the previous call left the handle.
TEST_F(FilesTest, WritesReadsAndSeeksWithThePlatformsRules) {
    put("RAM:data", "0123456789");
    BPTR f = Open("ram:DATA", MODE_OLDFILE);
    ASSERT_NE(f, 0u);
    char buf[4] = {};
    EXPECT_EQ(Read(f, buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "012");
    // The read left the position at 3, and two further makes 5. The next Seek returns that 5 while
    // moving to the end, and the one after it returns 10.
    EXPECT_EQ(Seek(f, 2, OFFSET_CURRENT), 3);          // the old position
    EXPECT_EQ(Seek(f, 0, OFFSET_END), 5);
    EXPECT_EQ(Seek(f, 0, OFFSET_CURRENT), 10);
    EXPECT_EQ(Seek(f, 1, OFFSET_END), -1);             // past the end fails ...
    EXPECT_EQ(IoErr(), ERROR_SEEK_ERROR);
    EXPECT_EQ(Seek(f, -11, OFFSET_END), -1);           // ... and so does before the start
    EXPECT_EQ(Seek(f, 0, OFFSET_CURRENT), 10);          // the position did not move
    EXPECT_EQ(Read(f, buf, 3), 0);                      // end of file
    // Moves back to the start, so the write replaces "01" and leaves the other eight bytes:
    // opening with MODE_OLDFILE does not truncate.
    EXPECT_EQ(Seek(f, 0, OFFSET_BEGINNING), 10);
    EXPECT_EQ(Write(f, "ab", 2), 2);                    // an old file can be written
    EXPECT_EQ(Close(f), DOSTRUE);
    EXPECT_EQ(get("RAM:data"), "ab23456789");
}

TEST_F(FilesTest, OpenModesAndLockConflicts) {
    EXPECT_EQ(Open("RAM:none", MODE_OLDFILE), 0u);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
    BPTR rw = Open("RAM:made", MODE_READWRITE);        // read-write makes a missing file
    ASSERT_NE(rw, 0u);
    EXPECT_EQ(Open("RAM:made", MODE_NEWFILE), 0u);     // a new file needs it to itself
    EXPECT_EQ(IoErr(), ERROR_OBJECT_IN_USE);
    BPTR second = Open("RAM:made", MODE_OLDFILE);      // shared opens are fine
    EXPECT_NE(second, 0u);
    Close(second);
    // Both handles must be closed before the exclusive lock below can be had.
    Close(rw);

    BPTR excl = Lock("RAM:made", EXCLUSIVE_LOCK);
    ASSERT_NE(excl, 0u);
    EXPECT_EQ(Lock("RAM:made", SHARED_LOCK), 0u);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_IN_USE);
    // The exclusive lock blocks deletion even for the task that holds it; after UnLock the same
    // call succeeds.
    EXPECT_EQ(DeleteFile("RAM:made"), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_IN_USE);
    UnLock(excl);
    EXPECT_EQ(DeleteFile("RAM:made"), DOSTRUE);
    EXPECT_EQ(Open("RAM:", MODE_OLDFILE), 0u);         // a directory is not a file
    EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE);
}

TEST_F(FilesTest, ExamineFileAndHandleAgree) {
    put("RAM:sized", std::string(700, 'x'));
    BPTR lock = Lock("RAM:sized", SHARED_LOCK);
    FileInfoBlock fib;
    ASSERT_TRUE(Examine(lock, &fib));
    EXPECT_STREQ(fib.fib_FileName, "sized");
    EXPECT_EQ(fib.fib_Size, 700);
    // A negative entry type marks a file, a positive one a directory.
    EXPECT_LT(fib.fib_DirEntryType, 0);
    UnLock(lock);
    BPTR f = Open("RAM:sized", MODE_OLDFILE);
    FileInfoBlock fh;
    ASSERT_TRUE(ExamineFH(f, &fh));
    EXPECT_EQ(fh.fib_Size, 700);
    char buf[64];
    ASSERT_TRUE(NameFromFH(f, buf, sizeof buf));
    EXPECT_STREQ(buf, "Ram Disk:sized");
    // The parent comes as a lock of its own, to be released apart from the file handle.
    BPTR parent = ParentOfFH(f);
    EXPECT_EQ(name_of(parent), "Ram Disk:");
    UnLock(parent);
    Close(f);
}

TEST_F(FilesTest, NilSwallowsWritesAndReadsNothing) {
    BPTR nil = Open("NIL:", MODE_NEWFILE);
    ASSERT_NE(nil, 0u);
    EXPECT_EQ(Write(nil, "abc", 3), 3);
    char c;
    EXPECT_EQ(Read(nil, &c, 1), 0);
    EXPECT_EQ(Close(nil), DOSTRUE);
}

TEST_F(FilesTest, ReplacedVectorIsSeenByEveryCaller) {
    // Both variables are static because the replacement must convert to a plain function pointer,
    // which a lambda with captures cannot do.
    static int opens = 0;
    static Vector68k original = nullptr;
    opens = 0;
    Vector68k mine = [](Regs68k* r) -> IPTR {
        opens++;
        return original(r);
    };
    // SetFunction returns the vector it replaced. The replacement passes calls on through it, so
    // put still makes a real file.
    original = (Vector68k)SetFunction(host_dos_base(), LVO_Open, (APTR)mine);
    put("RAM:seen", "x");
    EXPECT_EQ(opens, 1);
    SetFunction(host_dos_base(), LVO_Open, (APTR)original);
    // The chained call adds nothing to the count: one put is one Open and one Write, with or
    // without the replaced vector.
    EXPECT_EQ(host_dos_call_count(LVO_Open), 1u);
    EXPECT_EQ(host_dos_call_count(LVO_Write), 1u);
}

TEST_F(FilesTest, InjectedFailuresFailOnlyTheirCallsAndAreCountedWhenTheyFire) {
    put("RAM:data", "abc");
    host_dos_reset_faults_fired();
    // Arms the next two Read calls to return -1 with ERROR_SEEK_ERROR as their IoErr. The third
    // Read gets through and still finds the position at 0, so it returns all three bytes.
    host_dos_fail_calls(LVO_Read, 2, -1, ERROR_SEEK_ERROR);
    BPTR f = Open("RAM:data", MODE_OLDFILE);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(host_dos_faults_fired(), 0u) << "armed for Read, not fired by Open";
    char buf[4] = {};
    EXPECT_EQ(Read(f, buf, 3), -1);
    EXPECT_EQ(IoErr(), ERROR_SEEK_ERROR);
    EXPECT_EQ(Read(f, buf, 3), -1);
    EXPECT_EQ(Read(f, buf, 3), 3) << "two failures, then the real call";
    EXPECT_EQ(host_dos_faults_fired(), 2u);
    EXPECT_EQ(host_dos_call_count(LVO_Read), 3u) << "a failed call is still a call";
    Close(f);
    host_dos_reset_faults_fired();
    EXPECT_EQ(host_dos_faults_fired(), 0u);
}

TEST_F(FilesTest, EachTaskHasItsOwnIoErrAndCurrentDirectory) {
    SetIoErr(5);
    BPTR ram = Lock("RAM:", SHARED_LOCK);
    // CurrentDir hands back the previous directory's lock, kept so that it can be put back at the
    // end.
    BPTR old = CurrentDir(ram);
    std::string seen;
    LONG otherErr = 0;
    // The thread acts as a second task. It is joined at once, so its results are complete before
    // they are compared.
    std::thread([&] {
        SetIoErr(7);
        otherErr = IoErr();
        BPTR here = Lock("", SHARED_LOCK);  // this task's current directory: the boot volume
        seen = name_of(here);
        UnLock(here);
    }).join();
    EXPECT_EQ(otherErr, 7);
    EXPECT_EQ(IoErr(), 5);
    EXPECT_EQ(seen, "System:");
    // Getting ram back shows that the other task left this one's directory alone. Once replaced,
    // the lock can be released.
    EXPECT_EQ(CurrentDir(old), ram);
    UnLock(ram);
}

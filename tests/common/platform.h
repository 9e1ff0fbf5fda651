// The ground every test program stands on: the platform started, a fresh DOS tree, the library
// installed (and opened, when a program wants it open throughout), the text libraries, and a
// check that code gave back every exec block it took.
#pragma once
#include <gtest/gtest.h>

#include "exec/host.h"

#include <cstddef>

#include "exec/libraries.h"
#include "testkit/dosroot.h"

struct TestPlatform {
    void (*install)() = nullptr;           // zarn5_install, for programs that test the library
    bool open_library = false;             // zarn5.library opened after the install, until the stop
    bool virtual_clock = false;            // the virtual clock from the start on
    bool disk_in_df0 = false;              // the DOS tree's DF0: holds a disk
    void (*prepare)(DosRoot&) = nullptr;   // more mounts and files, before the install
};

// Starts the platform as `setup` says, for a test suite (from SetUpTestSuite) or a whole run.
// Fatal failures stop the test that called it.
void test_platform_start(const TestPlatform& setup);
// Closes what the start opened, removes the DOS tree and stops the platform.
void test_platform_stop();
// Registers an environment that starts the platform before the first test and stops it after the
// last; for a namespace-scope initialiser: `const bool g_platform = test_platform_for_run({...});`
bool test_platform_for_run(const TestPlatform& setup);

// For programs whose tests start the platform themselves: an environment that stops it after the
// last test, so that nothing it made outlives the program (and starts it before the first one,
// for tests that take it as started).
bool test_platform_stop_after_run(bool start_before_first = false);

// The DOS tree of the running start, and the library opened by it (open_library).
DosRoot& test_dos_root();
Library* test_library();
// zarn5.library opened as a program opens it (NULL when the open fails).
Library* test_open_library();

// The fonts the build writes besides the ROM font (sans.font and topaz.font 11, in the platform's
// formats), as FONTS: until test_unmount_fonts. Tests only read them.
bool test_mount_fonts();
void test_unmount_fonts();

// The host libraries the text services use, defined whether or not the platform's start did it.
void test_define_text_libraries();

// The exec blocks the calling task (and the tasks it starts) allocates from now on, apart from what
// runs beside it, to check that what ran since gave every block back.
class ExecBlocks {
public:
    ExecBlocks();
    ~ExecBlocks();
    ExecBlocks(const ExecBlocks&) = delete;
    ExecBlocks& operator=(const ExecBlocks&) = delete;
    // Success when every block allocated since has been freed.
    ::testing::AssertionResult all_back() const;

private:
    HostAllocationAccount* account_;
};

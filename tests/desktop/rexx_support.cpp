/*
 * Installs the platform once for the whole run, then opens the library for each test and compares
 * the exec block count at its end with the count at its start.
 */
#include "rexx_support.h"

#include "common/platform.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5/install.h"
#include "testkit/clock.h"
#include "testkit/dosroot.h"


namespace {
// The virtual clock keeps the launcher's timers from allocating mid-test.
const bool g_platform = test_platform_for_run({.install = zarn5_install, .virtual_clock = true});
}  // namespace

void RexxTest::SetUp() {
    base = (MyLibrary*)test_open_library();
    ASSERT_NE(base, nullptr);
    // Counted after the library is open, so its own blocks are not taken for a leak.
    blocks_at_start = blocks();
}

void RexxTest::TearDown() {
    // Some tests end with allocation failures still armed.
    host_reset_allocation_failures();
    EXPECT_EQ(blocks(), blocks_at_start) << "exec blocks left behind";
    if (base) CloseLibrary(&base->ml_Lib);
    host_wait_tasks(0, 5000);
}

size_t RexxTest::blocks() const { return host_allocated_blocks(); }

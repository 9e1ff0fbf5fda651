/*
 * Starts the host platform once for the whole run and gives each test an open zarn5.library and a
 * count of exec blocks. The count is taken after the library is opened, so TearDown has to compare
 * it before closing the library again.
 */
#include "rexx_support.h"

#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5/install.h"
#include "testkit/clock.h"
#include "testkit/dosroot.h"

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        host_platform_start();
        root_ = new DosRoot();
        ASSERT_TRUE(root_->ok());
        zarn5_install();
        testkit_clock_virtual();  // keeps the launcher's timers from allocating mid-test
    }
    void TearDown() override {
        delete root_;
        root_ = nullptr;
        host_platform_stop();
    }

private:
    DosRoot* root_ = nullptr;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

void RexxTest::SetUp() {
    base = (MyLibrary*)OpenLibrary("zarn5.library", 68);
    ASSERT_NE(base, nullptr);
    blocks_at_start = blocks();
}

void RexxTest::TearDown() {
    host_reset_allocation_failures();
    EXPECT_EQ(blocks(), blocks_at_start) << "exec blocks left behind";
    // A fatal failure in SetUp still leads here, then with base null.
    if (base) CloseLibrary(&base->ml_Lib);
    host_wait_tasks(0, 5000);
}

size_t RexxTest::blocks() const { return host_allocated_blocks(); }

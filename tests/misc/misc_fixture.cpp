/*
 * Starts the host platform, the DOS tree and the library once for the whole suite, and takes them
 * down in reverse order.
 */
#include "misc_fixture.h"

#include "exec/exec.h"
#include "host/platform.h"
#include "libraries/zarn5/install.h"

void Misc::SetUpTestSuite() {
    host_platform_start();
    root_ = new DosRoot();
    ASSERT_TRUE(root_->ok());
    zarn5_install();
    base_ = OpenLibrary("zarn5.library", 68);
    ASSERT_NE(base_, nullptr);
}

void Misc::TearDownTestSuite() {
    if (base_) CloseLibrary(base_);
    base_ = nullptr;
    delete root_;
    root_ = nullptr;
    host_platform_stop();
}

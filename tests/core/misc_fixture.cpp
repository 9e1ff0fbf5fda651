/*
 * Starts the platform before borrowing its DOS root and library, and drops both pointers before
 * stopping it.
 */
#include "misc_fixture.h"

#include "common/platform.h"
#include "exec/exec.h"
#include "libraries/zarn5/install.h"

void Misc::SetUpTestSuite() {
    test_platform_start({.install = zarn5_install, .open_library = true});
    root_ = &test_dos_root();
    base_ = test_library();
}

void Misc::TearDownTestSuite() {
    base_ = nullptr;
    root_ = nullptr;
    test_platform_stop();
}

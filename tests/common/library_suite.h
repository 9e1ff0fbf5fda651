// A suite on the platform with zarn5.library installed and not opened: its tests open it
// themselves, so the first open is theirs to watch.
#pragma once
#include <gtest/gtest.h>

#include "common/platform.h"
#include "libraries/zarn5/install.h"

class LibraryInstalledSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_platform_start({.install = zarn5_install});
        root_ = &test_dos_root();
    }
    static void TearDownTestSuite() {
        root_ = nullptr;
        test_platform_stop();
    }

    static inline DosRoot* root_ = nullptr;
};

// The library open on the host platform, shared by the dialog tests.
#pragma once
#include <gtest/gtest.h>

#include "common/platform.h"
#include "core/libdata.h"
#include "exec/exec.h"
#include "host/platform.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/install.h"
#include "testkit/dosroot.h"
#include "testkit/input.h"

class DialogsLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_platform_start({.install = zarn5_install, .open_library = true});
        root_ = &test_dos_root();
        base_ = test_library();
        testkit_auto_ticks(false);
    }
    static void TearDownTestSuite() {
        base_ = nullptr;
        root_ = nullptr;
        test_platform_stop();
    }

    static inline DosRoot* root_ = nullptr;
    static inline Library* base_ = nullptr;
};

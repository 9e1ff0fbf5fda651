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
        test_platform_start({.install = zarn5_install});
        root_ = &test_dos_root();
        // cybergraphics counts only when it is loaded before the library opens.
        cyber_ = OpenLibrary("cybergraphics.library", 0);
        base_ = test_open_library();
        ASSERT_NE(base_, nullptr);
        testkit_auto_ticks(false);
    }
    static void TearDownTestSuite() {
        if (base_) CloseLibrary(base_);
        if (cyber_) CloseLibrary(cyber_);
        base_ = cyber_ = nullptr;
        root_ = nullptr;
        test_platform_stop();
    }

    static inline DosRoot* root_ = nullptr;
    static inline Library* base_ = nullptr;
    static inline Library* cyber_ = nullptr;
};

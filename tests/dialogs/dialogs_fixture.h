// The library open on the host platform, shared by the dialog tests.
#pragma once
#include <gtest/gtest.h>

#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include "core/libdata.h"
#include "exec/exec.h"
#include "host/platform.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/install.h"
#include "testkit/dosroot.h"
#include "testkit/input.h"

class DialogsLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host_platform_start();
        root_ = new DosRoot();
        zarn5_install();
        // cybergraphics counts only when it is loaded before the library opens.
        cyber_ = OpenLibrary("cybergraphics.library", 0);
        base_ = OpenLibrary("zarn5.library", 68);
        ASSERT_NE(base_, nullptr);
        testkit_auto_ticks(false);
    }
    static void TearDownTestSuite() {
        CloseLibrary(base_);
        if (cyber_) CloseLibrary(cyber_);
        delete root_;
        host_platform_stop();
    }

    static inline DosRoot* root_ = nullptr;
    static inline Library* base_ = nullptr;
    static inline Library* cyber_ = nullptr;
};

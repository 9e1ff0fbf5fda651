// The library open on the host platform, with its classes registered.
#pragma once
#include <gtest/gtest.h>

#include "intuition/intuition_protos.h"

#include "classes/classreg.h"
#include "common/platform.h"
#include "core/libdata.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5/install.h"
#include "testkit/dosroot.h"

class LibraryClasses : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_platform_start({.install = zarn5_install});
        root_ = &test_dos_root();
        open_library();
    }
    static void TearDownTestSuite() {
        close_library();
        root_ = nullptr;
        test_platform_stop();
    }
    // Opens the library, whose first open registers the classes.
    static void open_library() {
        base_ = test_open_library();
        ASSERT_NE(base_, nullptr);
        ASSERT_NE(library_classes[0], nullptr);
    }
    static void close_library() {
        if (base_) CloseLibrary(base_);
        base_ = nullptr;
    }

    static inline DosRoot* root_ = nullptr;
    static inline Library* base_ = nullptr;
};

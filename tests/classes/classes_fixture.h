// The library open on the host platform, with its classes registered.
#pragma once
#include <gtest/gtest.h>

#include "intuition/intuition_protos.h"

#include "classes/classreg.h"
#include "core/libdata.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5/install.h"
#include "testkit/dosroot.h"

class LibraryClasses : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host_platform_start();
        root_ = new DosRoot();
        zarn5_install();
        open_library();
    }
    static void TearDownTestSuite() {
        close_library();
        delete root_;
        root_ = nullptr;
        host_platform_stop();
    }
    // Opens the library; registers the classes here when the first open does not.
    static void open_library() {
        base_ = OpenLibrary("zarn5.library", 68);
        ASSERT_NE(base_, nullptr);
        registered_here_ = library_classes[0] == nullptr;
        if (registered_here_) {
            ASSERT_TRUE(register_library_classes(zarn_libdata()));
        }
    }
    static void close_library() {
        if (registered_here_) free_library_classes();
        registered_here_ = false;
        if (base_) CloseLibrary(base_);
        base_ = nullptr;
    }

    static inline DosRoot* root_ = nullptr;
    static inline Library* base_ = nullptr;
    static inline bool registered_here_ = false;
};

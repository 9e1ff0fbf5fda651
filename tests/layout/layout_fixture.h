// The library open on the host platform with the default public screen locked, for the tests
// that open configuration windows.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "classes/classreg.h"
#include "common/platform.h"
#include "core/libdata.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "graphics/graphics.h"
#include "host/platform.h"
#include "intuition/hostintuition.h"
#include "intuition/intuition_protos.h"
#include "layout/windowdata.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/install.h"
#include "libraries/zarn5/layout.h"
#include "testkit/dosroot.h"
#include "testkit/input.h"

// Starts the host platform with the library open once per test suite, and locks the default public
// screen anew for each test. Windows made through open() are remembered and closed in TearDown,
// before the screen they stand on is unlocked. A derived fixture that overrides SetUp or TearDown
// has to call these versions and place its own steps around them.
class LayoutWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_platform_start({.install = zarn5_install, .open_library = true});
        root_ = &test_dos_root();
        base_ = test_library();
        ASSERT_NE(library_classes[0], nullptr) << "the first open registers the classes";
        testkit_auto_ticks(false);
    }
    static void TearDownTestSuite() {
        base_ = nullptr;
        root_ = nullptr;
        test_platform_stop();
    }
    void SetUp() override {
        screen = LockPubScreen(nullptr);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        for (Window* w : windows) L_CloseConfigWindow(w);
        windows.clear();
        UnlockPubScreen(nullptr, screen);
    }

    Window* open(ConfigWindow* dims, ULONG flags = ZWF_NoActivate, APTR parent = nullptr, MsgPort* port = nullptr,
                 TextFont* font = nullptr) {
        NewConfigWindow nw{parent, dims, "Test", nullptr, port, flags, font};
        Window* w = L_OpenConfigWindow(&nw);
        // A failed open is returned as null and not remembered, so the caller has to check the
        // result.
        if (w) windows.push_back(w);
        return w;
    }
    void close(Window* w) {
        // The window leaves the list first, or TearDown would close it a second time.
        std::erase(windows, w);
        L_CloseConfigWindow(w);
    }

    static inline DosRoot* root_ = nullptr;
    static inline Library* base_ = nullptr;
    Screen* screen = nullptr;
    std::vector<Window*> windows;
};

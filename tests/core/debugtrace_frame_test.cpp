// The trace belongs to the AmigaOS 4 build: there the library's trace calls reach it, in the
// MorphOS build they do nothing at all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/debugtrace.h"
#include "dos/dos.h"
#include "dos/var.h"
#include "exec/exec.h"
#include "frame/frame.h"
#include "host/platform.h"
#include "libraries/zarn5/install.h"
#include "stderr_capture.h"
#include "testkit/dosroot.h"

namespace {

// The platform, the tree and the installed library are shared by the whole suite. The tree is
// deleted before the platform stops, the reverse of the order in which they were made.
class TraceFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host_platform_start();
        root_ = new DosRoot();
        zarn5_install();
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
        host_platform_stop();
    }
    // Asks the running build for its name, so one test body can hold the expectations for both
    // builds.
    static bool os4() { return std::strcmp(zarn_frame::frame_name(), "os4") == 0; }
    static inline DosRoot* root_ = nullptr;
};

TEST_F(TraceFrame, OnlyTheAmigaOs4BuildTraces) {
    ASSERT_TRUE(root_->ok());
    // Set before the library is opened, because the settings are read while it is created. "@all"
    // turns on all classes and "all" turns on all flags, which gives ffffffff/ffffffff below.
    SetVar(ZARN_DEBUG_VARIABLE, "@all all", -1, GVF_GLOBAL_ONLY);
    // Started before the open, so the lines of the set-up are caught too.
    StderrCapture out;
    Library* base = OpenLibrary("zarn5.library", 68);
    ASSERT_NE(base, nullptr);
    debug_trace_setup();
    DBG_PRINTF(DBC_ERROR, DBF_ALWAYS, "error %ld", 1);
    DBG_SHOWVALUE(DBC_DEBUG, DBF_ALWAYS, 65);
    DBG_ENTER(DBC_CTRACE);
    DBG_LEAVE(DBC_CTRACE);
    CloseLibrary(base);
    const std::string text = out.take();
    // Removed before the checks, since a failed ASSERT would return and leave the variable set for
    // other tests.
    DeleteVar(ZARN_DEBUG_VARIABLE, GVF_GLOBAL_ONLY);

    if (os4()) {
        ASSERT_NE(debug_trace(), nullptr) << "the library's creation set the trace up";
        EXPECT_NE(text.find("set debug classes/flags (env:zarn5.library.debug): ffffffff/ffffffff"), std::string::npos)
            << text;
        EXPECT_NE(text.find(":error 1\n"), std::string::npos) << text;
        // The name is the text of the argument, and the value is shown at four bytes, hence eight
        // hexadecimal digits.
        EXPECT_NE(text.find(":65 = 65, 0x00000041\n"), std::string::npos) << text;
        // TestBody is the function that the TEST_F macro makes of this block.
        EXPECT_NE(text.find("Entering TestBody"), std::string::npos) << text;
    } else {
        EXPECT_EQ(debug_trace(), nullptr);
        EXPECT_EQ(text, "") << "the MorphOS build carries no trace";
    }
}

}  // namespace

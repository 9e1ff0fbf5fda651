// The desktop tests' common ground: the platform with a fresh DOS tree for the whole run, and a
// fixture that opens the library for each test and closes it afterwards.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "core/libdata.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5/install.h"
#include "libraries/zarn5/notify.h"
#include "testkit/dosroot.h"

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = (MyLibrary*)OpenLibrary("zarn5.library", 68);
        ASSERT_NE(base, nullptr);
        data = base->ml_UserData;
    }
    void TearDown() override { close_library(); }
    // Closes the library and waits until its launcher has really ended, so that nothing of one
    // test is still being given back while the next one counts.
    void close_library() {
        if (base) CloseLibrary(&base->ml_Lib);
        base = nullptr;
        data = nullptr;
        if (!zarnlibbase_global) host_wait_tasks(0, 5000);  // torn down: the launcher is going
    }

    MyLibrary* base = nullptr;
    LibData* data = nullptr;
};

// Takes every message waiting on a port and gives it back as a client does.
int drain_notifications(MsgPort* port);

// A piece of test code run on a task of its own (a platform task, as programs are).
class TestTask {
public:
    TestTask(const char* name, std::function<void()> body);
    ~TestTask() { join(); }
    void join();
    bool done() const { return done_.load(); }

private:
    static void entry();
    std::function<void()> body_;
    std::atomic<bool> done_{false};
    std::atomic<bool> taken_{false};
    bool started_ = false;
    Task* task_ = nullptr;
};

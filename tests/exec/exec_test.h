// Shared fixture of the exec tests: the platform is up, knobs are reset after each test and no
// task a test started outlives it.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "exec/host.h"
#include "host/platform.h"

class ExecTest : public ::testing::Test {
protected:
    void SetUp() override { host_platform_start(); }
    void TearDown() override {
        host_reset_knobs();
        EXPECT_TRUE(host_wait_tasks(0, 5000)) << "a task of this test is still running";
    }
};

// Starts a task running `body` (a captureless lambda or function) under the given name.
inline Task* startTask(const char* name, TaskEntry body, LONG priority = 0) { return CreateTask(name, priority, body, 8192); }

// Polls until `cond` holds or about two seconds pass.
template <class Cond>
bool eventually(Cond cond) {
    for (int i = 0; i < 2000; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

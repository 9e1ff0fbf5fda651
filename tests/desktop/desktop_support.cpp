/*
 * Drains notification ports and runs test code on platform tasks. The task entry takes no
 * argument, so the constructor passes its object through g_starting and waits until the task has
 * picked it up.
 */
#include "desktop_support.h"
#include "common/platform.h"

#include <thread>


namespace {
const bool g_platform = test_platform_for_run({.install = zarn5_install});
}  // namespace

int drain_notifications(MsgPort* port) {
    int count = 0;
    while (auto* msg = (ZarnNotify*)GetMsg(port)) {
        ++count;
        if (msg->dn_Msg.mn_ReplyPort)
            ReplyMsg(&msg->dn_Msg);
        else
            FreeVec(msg);
    }
    return count;
}

namespace {
std::atomic<TestTask*> g_starting{nullptr};
}

TestTask::TestTask(const char* name, std::function<void()> body) : body_(std::move(body)) {
    g_starting = this;
    task_ = CreateTask(name, 0, entry, 16384);
    started_ = task_ != nullptr;
    while (started_ && !taken_.load()) std::this_thread::yield();
    // Clearing this before taken_ is set could hand the new task a null object.
    g_starting = nullptr;
}

void TestTask::entry() {
    TestTask* self = g_starting.load();
    self->taken_ = true;
    self->body_();
    // Must stay the last use of self: join() may then return and the object be destroyed.
    self->done_ = true;
}

void TestTask::join() {
    while (started_ && !done_.load()) std::this_thread::yield();
    if (started_) host_wait_task_ended(task_, 5000);  // its record and memory are gone too
    started_ = false;
}

// A process record with a Shell, a command path and local variables, run on its own exec task,
// that runs jobs for a test on its own thread.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>

#include "dos/dos.h"
#include "dos/dosextens.h"
#include "exec/exec.h"
#include "exec/host.h"

class ShellProcess {
public:
    ShellProcess(const char* name, bool withCli) : name_(name) {
        pr_.pr_Task.tc_Node.ln_Type = NT_PROCESS;
        pr_.pr_Task.tc_Node.ln_Name = (char*)name_.c_str();
        pr_.pr_Task.tc_UserData = this;
        NewList(&pr_.pr_Task.tc_MemEntry);
        NewMinList(&pr_.pr_LocalVars);
        NewList(&pr_.pr_MsgPort.mp_MsgList);
        if (withCli) pr_.pr_CLI = MKBADDR(&cli_);
        tasksBefore_ = host_task_count();
        AddTask(&pr_.pr_Task, (APTR)&entry, nullptr);
    }
    ~ShellProcess() {
        {
            std::lock_guard<std::mutex> g(m_);
            quit_ = true;
        }
        cv_.notify_all();
        host_wait_tasks(tasksBefore_, 5000);
    }
    // Run a job on the process and wait for it.
    void run(std::function<void()> job) {
        std::unique_lock<std::mutex> l(m_);
        job_ = std::move(job);
        done_ = false;
        cv_.notify_all();
        cv_.wait(l, [&] { return done_; });
    }
    Process* process() { return &pr_; }
    CommandLineInterface* cli() { return &cli_; }

private:
    static void entry() {
        auto* self = (ShellProcess*)FindTask(nullptr)->tc_UserData;
        std::unique_lock<std::mutex> l(self->m_);
        while (true) {
            self->cv_.wait(l, [&] { return self->job_ || self->quit_; });
            if (self->job_) {
                auto job = std::move(self->job_);
                self->job_ = nullptr;
                l.unlock();
                job();
                l.lock();
                self->done_ = true;
                self->cv_.notify_all();
            } else {
                break;
            }
        }
        // What the process kept is its own to give back.
        free_vars(&self->pr_.pr_LocalVars);
    }
    static void free_vars(MinList* list);

    std::string name_;
    Process pr_{};
    CommandLineInterface cli_{};
    std::mutex m_;
    std::condition_variable cv_;
    std::function<void()> job_;
    bool done_ = false, quit_ = false;
    int tasksBefore_ = 0;
};

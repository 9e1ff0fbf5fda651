// Running a requester that waits on its caller's task: the requester runs on a task of its own
// (a thread), and the test finds its window and answers it with injected input.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "dialogs_fixture.h"
#include "intuition/intuitionbase.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/layout.h"

// True once the task that reads the window's messages waits for them (its set-up is done).
inline bool window_reader_waits(Window* w) {
    Forbid();
    Task* reader = w->UserPort ? static_cast<Task*>(w->UserPort->mp_SigTask) : nullptr;
    const bool waits = reader && reader->tc_State == TS_WAIT;
    Permit();
    return waits;
}

// The open window of that title on the default public screen, waiting up to `ms` for it and
// for its reader to have finished setting it up.
inline Window* find_window(const char* title, int ms = 5000) {
    for (int waited = 0; waited <= ms; waited += 5) {
        Screen* screen = LockPubScreen(nullptr);
        Window* found = nullptr;
        Forbid();
        for (Window* w = screen ? screen->FirstWindow : nullptr; w; w = w->NextWindow)
            if (w->Title && title && std::strcmp(w->Title, title) == 0) found = w;
        Permit();
        UnlockPubScreen(nullptr, screen);
        if (found && window_reader_waits(found)) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

inline int window_count() {
    Screen* screen = LockPubScreen(nullptr);
    int count = 0;
    Forbid();
    for (Window* w = screen ? screen->FirstWindow : nullptr; w; w = w->NextWindow) ++count;
    Permit();
    UnlockPubScreen(nullptr, screen);
    return count;
}

// A requester call on a task of its own; finish() waits for its result.
class RequesterTask {
public:
    explicit RequesterTask(std::function<LONG()> call) {
        thread_ = std::thread([this, call] {
            task_ = FindTask(nullptr);
            started_ = true;
            result_ = call();
            done_ = true;
        });
        while (!started_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RequesterTask() {
        if (thread_.joinable()) thread_.join();
    }
    Task* task() const { return task_; }
    bool done() const { return done_; }
    // The result, waiting up to `ms` for it; -1000 when the requester did not end.
    LONG finish(int ms = 5000) {
        for (int waited = 0; !done_ && waited < ms; waited += 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!done_) return -1000;
        thread_.join();
        return result_;
    }

private:
    std::thread thread_;
    std::atomic<Task*> task_{nullptr};
    std::atomic<bool> started_{false}, done_{false};
    LONG result_ = 0;
};

// The object list and a gadget of a configuration window.
inline ObjectList* first_objects(Window* window) {
    Node* head = DATA(window)->object_list.lh_Head;
    return head->ln_Succ ? reinterpret_cast<ObjectList*>(head) : nullptr;
}
inline Gadget* object_gadget(Window* window, UWORD id) {
    ObjectList* list = first_objects(window);
    GL_Object* object = list ? L_GetObject(list, id) : nullptr;
    return object ? GADGET(object) : nullptr;
}
inline void click_gadget(Window* window, Gadget* gadget) {
    testkit_click_window(window, gadget->LeftEdge + gadget->Width / 2, gadget->TopEdge + gadget->Height / 2);
}

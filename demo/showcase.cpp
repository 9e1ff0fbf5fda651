// What the demo and the gallery both show and how they drive it (showcase.h).
#include "showcase.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "exec/exec.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5.h"
#include "testkit/clock.h"
#include "testkit/input.h"

namespace {

// Polls `ready` (under Forbid) every few milliseconds for at most five seconds.
template <typename Ready>
bool wait_until(Ready ready) {
    for (int i = 0; i < 1000; ++i) {
        Forbid();
        const bool done = ready();
        Permit();
        if (done) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The task waits with nothing come that would wake it: all it was sent is handled.
bool waiting(const Task* task) {
    return task && task->tc_State == TS_WAIT && !(task->tc_SigRecvd & task->tc_SigWait);
}

// The windows on the screen; call under Forbid.
int window_count(const Screen* screen) {
    int n = 0;
    for (const Window* w = screen->FirstWindow; w; w = w->NextWindow) ++n;
    return n;
}

int windows_now(const Screen* screen) {
    Forbid();
    const int n = window_count(screen);
    Permit();
    return n;
}

// The menu's task has handled what the pointer did, with `windows` windows on the screen (one
// per menu level open beside the window it opened over).
bool settle(const Screen* screen, const std::atomic<Task*>& task, int windows) {
    return wait_until([&] { return window_count(screen) >= windows && waiting(task.load()); });
}

}  // namespace

Window* showcase_wait_for_window(const char* title) {
    Window* found = nullptr;
    wait_until([&] {
        Screen* screen = LockPubScreen(nullptr);
        for (Window* w = screen ? screen->FirstWindow : nullptr; w; w = w->NextWindow)
            if (w->Title && std::strcmp(w->Title, title) == 0 && w->UserPort &&
                waiting(static_cast<Task*>(w->UserPort->mp_SigTask)))
                found = w;
        UnlockPubScreen(nullptr, screen);
        return found != nullptr;
    });
    return found;
}

PopUpHandle* showcase_popup_menu() {
    PopUpHandle* h = L_PopUpNewHandle(0, nullptr, nullptr);
    if (!h) return nullptr;
    auto add = [h](const char* text, ULONG id, ULONG flags = 0) {
        return L_PopUpNewItem(h, reinterpret_cast<IPTR>(text), id, flags | ZPIF_PlainText);
    };
    add("Open", 1);
    add("Rename", 2);
    L_PopUpSeparator(h);
    PopUpItem* sort = add("Sort by", 3, ZPIF_SubMenu);
    if (sort && L_PopUpItemSub(h, sort)) {
        add("Name", 10, ZPIF_Checkable | ZPIF_Checked);
        add("Size", 11, ZPIF_Checkable);
        add("Date", 12, ZPIF_Disabled);
        L_PopUpEndSub(h);
    }
    add("Delete", 4);
    return h;
}

UWORD showcase_popup(Screen* screen, Window* window, PopUpHandle* menu, const std::string& picture, bool choose,
                     bool* saved) {
    *saved = false;
    testkit_activate(window);
    testkit_clock_virtual();
    testkit_right_press(100, 60);
    while (Message* m = GetMsg(window->UserPort)) ReplyMsg(m);
    const int before = windows_now(screen);
    std::atomic<Task*> task{nullptr};
    UWORD result = POPUP_NONE;
    // The menu runs on a task of its own, as in a program, while this one is the user.
    std::thread caller([&] {
        task = FindTask(nullptr);
        result = L_DoPopUpMenu(window, &menu->ph_Menu, nullptr, 0x69);
    });
    if (settle(screen, task, before + 1)) {
        testkit_mouse_move(120, 84);  // "Sort by"
        // The sub-menu opens once the pointer has rested there for the pop-up delay: ticks of
        // 20 ms, each counted before the next.
        bool open = settle(screen, task, before + 1);
        for (int tick = 0; open && tick < 30 && windows_now(screen) < before + 2; ++tick) {
            testkit_clock_advance_micros(20000);
            open = wait_until([&] { return waiting(task.load()); });
        }
        testkit_mouse_move(170, 96);  // "Size" in the sub-menu
        if (settle(screen, task, before + 2)) *saved = testkit_screenshot_screen(screen, picture);
    }
    if (choose) testkit_right_release(170, 96);
    else testkit_right_release(20, screen->Height - 10);
    caller.join();
    testkit_clock_real();
    return result;
}

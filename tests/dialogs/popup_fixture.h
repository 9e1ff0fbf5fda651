// A parent window on a 320 x 200 high-resolution screen (tall pixels, topaz 8) and a pop-up
// menu run on a task of its own, as the caller's task would, with input from the test.
#pragma once
#include <atomic>
#include <chrono>
#include <thread>

#include "dialogs_fixture.h"
#include "exec/host.h"
#include "graphics/displayinfo.h"
#include "intuition/screens.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/popup.h"
#include "testkit/clock.h"

class PopUpMenus : public DialogsLibrary {
protected:
    static constexpr ULONG kParentIdcmp = IDCMP_MOUSEBUTTONS | IDCMP_REFRESHWINDOW | IDCMP_VANILLAKEY | IDCMP_GADGETUP;

    void SetUp() override {
        testkit_clock_virtual();
        screen = OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 3, SA_DisplayID, HIRES_KEY,
                                SA_ShowTitle, FALSE, TAG_DONE);
        ASSERT_NE(screen, nullptr);
        parent = OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, 10, WA_Top, 10, WA_Width, 290,
                                WA_Height, 170, WA_IDCMP, kParentIdcmp, WA_SimpleRefresh, TRUE, WA_Activate, TRUE,
                                WA_Title, "Parent", TAG_DONE);
        ASSERT_NE(parent, nullptr);
        testkit_activate(parent);
        drain();
        build_menu();
    }
    void TearDown() override {
        if (runner.joinable()) {
            testkit_key(0x45);
            runner.join();
        }
        if (handle) L_PopUpFreeHandle(handle);
        if (parent) CloseWindow(parent);
        if (screen) CloseScreen(screen);
        host_reset_knobs();
        testkit_clock_real();
        L_SetPopUpDelay(10);
    }

    // Open, Save, ----, Options > (Fast, Deep > (One, Two), Off), Quit.
    void build_menu() {
        handle = L_PopUpNewHandle(0, nullptr, nullptr);
        ASSERT_NE(handle, nullptr);
        add("Open", 1);
        add("Save", 2);
        L_PopUpSeparator(handle);
        options = add("Options", 3, ZPIF_SubMenu);
        ASSERT_TRUE(L_PopUpItemSub(handle, options));
        fast = add("Fast", 10, ZPIF_Checkable | ZPIF_Checked);
        PopUpItem* deep = add("Deep", 11, ZPIF_SubMenu);
        ASSERT_TRUE(L_PopUpItemSub(handle, deep));
        add("One", 20);
        two = add("Two", 21);
        L_PopUpEndSub(handle);
        add("Off", 12, ZPIF_Disabled);
        L_PopUpEndSub(handle);
        add("Quit", 4);
    }
    PopUpItem* add(const char* text, ULONG id, ULONG flags = 0) {
        return L_PopUpNewItem(handle, reinterpret_cast<IPTR>(text), id, flags | ZPIF_PlainText);
    }
    PopUpMenu* menu() { return &handle->ph_Menu; }

    void drain() {
        while (Message* m = GetMsg(parent->UserPort)) ReplyMsg(m);
    }

    // The right button goes down at a screen position and the menu starts, as a caller would.
    void open_at(LONG x, LONG y, UWORD code = 0x69) {
        if (code == 0x69) testkit_right_press(x, y);
        else testkit_mouse_press(x, y);
        drain();
        start(code);
    }
    // The menu's task exists before `before_menu` runs (a test arms allocation failures there).
    template <class F>
    void start(UWORD code, F before_menu) {
        done = false;
        task = nullptr;
        std::atomic<bool> go{false};
        runner = std::thread([this, code, &go] {
            task = FindTask(nullptr);
            while (!go) std::this_thread::yield();
            result = L_DoPopUpMenu(parent, menu(), &chosen, code);
            Forbid();   // the task record goes with the thread: settle reads it under Forbid
            task = nullptr;
            done = true;
            Permit();
        });
        while (!task && !done) std::this_thread::yield();
        before_menu();
        go = true;
        settle();
    }
    void start(UWORD code) {
        start(code, [] {});
    }
    // Waits until the menu's task sleeps with nothing to read, or has returned.
    bool menu_idle() {
        Forbid();
        Task* t = task.load();
        bool idle = !t || (t->tc_State == TS_WAIT && !(t->tc_SigRecvd & t->tc_SigWait));
        Permit();
        return idle;
    }
    void settle() {
        testkit_input_idle();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until && !done) {
            if (menu_idle()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (menu_idle()) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void move(LONG x, LONG y) {
        testkit_mouse_move(x, y);
        settle();
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            testkit_clock_advance_micros(20000);
            settle();
        }
    }
    UWORD finish() {
        settle();
        if (runner.joinable() && done) runner.join();
        return done ? result.load() : (UWORD)0;
    }
    // The level windows open on the screen, front first.
    std::vector<Window*> levels() {
        std::vector<Window*> out;
        for (Window* w = screen->FirstWindow; w; w = w->NextWindow)
            if (L_GetWindowID(w) == 0x1200) out.push_back(w);
        return out;
    }

    Screen* screen = nullptr;
    Window* parent = nullptr;
    PopUpHandle* handle = nullptr;
    PopUpItem* options = nullptr;
    PopUpItem* fast = nullptr;
    PopUpItem* two = nullptr;
    std::thread runner;
    std::atomic<Task*> task{nullptr};
    std::atomic<bool> done{false};
    std::atomic<UWORD> result{0};
    PopUpItem* chosen = nullptr;
};

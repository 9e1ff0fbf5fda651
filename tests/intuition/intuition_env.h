// The fixture of the intuition tests: a started platform with intuition open, ticks off, and a
// few helpers to collect messages.
#pragma once
#include <gtest/gtest.h>
#include <vector>
#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "intuition/hostintuition.h"
#include "intuition/intuition_protos.h"
#include "testkit/input.h"

struct Msg1 {
    ULONG cls;
    UWORD code;
    UWORD qualifier;
    APTR iaddress;
    Window* window;
};

// Takes every message waiting at a port and replies it.
inline std::vector<Msg1> takeMessages(MsgPort* port) {
    std::vector<Msg1> out;
    if (!port) return out;
    while (auto* im = (IntuiMessage*)GetMsg(port)) {
        out.push_back({im->Class, im->Code, im->Qualifier, im->IAddress, im->IDCMPWindow});
        ReplyMsg(&im->ExecMessage);
    }
    return out;
}

inline std::vector<ULONG> classesOf(const std::vector<Msg1>& msgs) {
    std::vector<ULONG> c;
    for (auto& m : msgs) c.push_back(m.cls);
    return c;
}

class IntuitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_platform_start();
        intuitionBase = OpenLibrary("intuition.library", 39);
        ASSERT_NE(intuitionBase, nullptr);
        testkit_auto_ticks(false);
        screen = LockPubScreen(nullptr);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        for (Window* w : windows) CloseWindow(w);
        windows.clear();
        UnlockPubScreen(nullptr, screen);
        CloseLibrary(intuitionBase);
        host_platform_stop();
    }
    // A window that the fixture closes at the end.
    template <typename... A>
    Window* open(A... tags) {
        Window* w = OpenWindowTags(nullptr, tags...);
        if (w) windows.push_back(w);
        return w;
    }
    void close(Window* w) {
        for (size_t i = 0; i < windows.size(); ++i) {
            if (windows[i] == w) windows.erase(windows.begin() + (long)i);
        }
        CloseWindow(w);
    }

    Library* intuitionBase = nullptr;
    Screen* screen = nullptr;
    std::vector<Window*> windows;
};

// A window on the default public screen for the classes' gadgets, driven by injected input, and
// the messages it collects (notification tag lists copied out).
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "classes_fixture.h"
#include "intuition/hostintuition.h"
#include "testkit/input.h"
#include "utility/utility.h"

// A copy taken before the message is replied to. For an update, address still points at the
// sender's tag list, so after the reply read tags instead.
struct GadgetMessage {
    ULONG cls;
    UWORD code;
    APTR address;
    std::map<ULONG, IPTR> tags;  // IDCMP_IDCMPUPDATE only
};

// Gadgets passed to add belong to the fixture, which disposes of them in TearDown. Each call of
// messages() empties the port.
class GadgetWindow : public LibraryClasses {
protected:
    static constexpr ULONG kIdcmp = IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_IDCMPUPDATE | IDCMP_MOUSEBUTTONS;
    void SetUp() override {
        testkit_auto_ticks(false);
        window = OpenWindowTags(nullptr, WA_Left, 0, WA_Top, 0, WA_Width, 400, WA_Height, 300, WA_Borderless, TRUE,
                                WA_Activate, TRUE, WA_IDCMP, kIdcmp, TAG_DONE);
        ASSERT_NE(window, nullptr);
        testkit_input_idle();
        // Drops what opening and activating the window queued, so a test's first messages() holds
        // only what it caused.
        messages();
    }
    void TearDown() override {
        // The window must let go of a gadget before it is disposed of; count also takes out the
        // children added with it.
        for (auto [o, count] : objects) {
            RemoveGList(window, reinterpret_cast<Gadget*>(o), count);
            DisposeObject(o);
        }
        objects.clear();
        CloseWindow(window);
    }
    // Adds a gadget (and the children linked behind it) to the window and draws it.
    Gadget* add(Object* o, LONG count = 1) {
        EXPECT_NE(o, nullptr);
        // EXPECT_NE records the failure but does not return.
        if (!o) return nullptr;
        auto* g = reinterpret_cast<Gadget*>(o);
        AddGList(window, g, (ULONG)-1, count, nullptr);
        RefreshGList(g, window, nullptr, count);
        objects.push_back({o, count});
        testkit_input_idle();
        return g;
    }
    std::vector<GadgetMessage> messages() {
        testkit_input_idle();
        std::vector<GadgetMessage> out;
        while (auto* im = reinterpret_cast<IntuiMessage*>(GetMsg(window->UserPort))) {
            GadgetMessage m{im->Class, im->Code, im->IAddress, {}};
            if (im->Class == IDCMP_IDCMPUPDATE) {
                // The pairs are copied before ReplyMsg, after which the sender may free the list.
                // A repeated tag keeps its last value.
                const TagItem* state = static_cast<const TagItem*>(im->IAddress);
                while (TagItem* t = NextTagItem(&state)) m.tags[t->ti_Tag] = t->ti_Data;
            }
            out.push_back(m);
            ReplyMsg(&im->ExecMessage);
        }
        return out;
    }
    static std::vector<ULONG> classes(const std::vector<GadgetMessage>& msgs) {
        std::vector<ULONG> c;
        for (const auto& m : msgs) c.push_back(m.cls);
        return c;
    }

    Window* window = nullptr;
    std::vector<std::pair<Object*, LONG>> objects;
};

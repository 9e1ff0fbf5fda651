#include <string>

#include "classes/listview_class.h"
#include "dos/dos.h"
#include "dos/var.h"
#include "exec/host.h"
#include "intuition/classes.h"
#include "libraries/zarn5/requesters.h"
#include "requester_support.h"

namespace {

constexpr UWORD kReturn = 0x44, kEscape = 0x45;
char* text(const char* s) { return const_cast<char*>(s); }

class SelectionList : public DialogsLibrary {
protected:
    void SetUp() override {
        list = L_Att_NewList(0);
        for (const char* name : {"apple", "Banana", "cherry", "berry"}) L_Att_NewNode(list, text(name), 0, 0);
        DeleteVar(text("zarn/windows/selection"), GVF_GLOBAL_ONLY);
        DeleteVar(text("zarn/windows/selection2"), GVF_GLOBAL_ONLY);
        windows_before = window_count();
        tasks_before = host_task_count();
        opens_before = __atomic_load_n(&base_->lib_OpenCnt, __ATOMIC_ACQUIRE);
    }
    void TearDown() override {
        L_Att_RemList(list, 0);
        EXPECT_EQ(window_count(), windows_before);
        EXPECT_TRUE(host_wait_tasks(tasks_before, 3000)) << "a task started by the requester is still running";
        // A removed application window holds the library until the launcher has aged it out
        // (five of its one-second ticks).
        auto opens = [] { return __atomic_load_n(&base_->lib_OpenCnt, __ATOMIC_ACQUIRE); };
        for (int i = 0; i < 900 && opens() != opens_before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(opens(), opens_before) << "the application window still holds the library";
    }
    Window* start(short selection, ULONG flags = 0, char* buffer = nullptr, char** switches = nullptr,
                  ULONG* switch_flags = nullptr, Att_List* entries = (Att_List*)-1) {
        Att_List* shown = entries == (Att_List*)-1 ? list : entries;
        run = std::make_unique<RequesterTask>([=] {
            return (LONG)L_SelectionList(shown, nullptr, nullptr, text("Pick one"), selection, flags, buffer,
                                         text("OK"), text("Cancel"), switches, switch_flags);
        });
        return find_window("Pick one");
    }
    // A click on line `index` of the list view.
    void click_line(Window* window, int index) {
        Gadget* g = object_gadget(window, GAD_SELECTION_LISTER);
        auto* lv = (ListViewData*)INST_DATA(OCLASS((Object*)g), (Object*)g);
        testkit_click_window(window, lv->text_dims.Left + 4, lv->text_dims.Top + index * lv->text_height + 2);
    }
    Att_List* list = nullptr;
    int windows_before = 0, tasks_before = 0;
    UWORD opens_before = 0;
    std::unique_ptr<RequesterTask> run;
};

}  // namespace

TEST_F(SelectionList, OkReturnsTheSelectionAsGiven) {
    for (short selection : {2, -1}) {
        Window* window = start(selection);
        ASSERT_NE(window, nullptr);
        click_gadget(window, object_gadget(window, GAD_SELECTION_OKAY));
        EXPECT_EQ(run->finish(), selection);
    }
}

TEST_F(SelectionList, ClicksKeysAndDoubleClicks) {
    Window* window = start(-1);
    ASSERT_NE(window, nullptr);
    click_line(window, 1);
    testkit_activate(window);
    testkit_key(kReturn);
    EXPECT_EQ(run->finish(), 1) << "one click and Return";

    window = start(-1);
    ASSERT_NE(window, nullptr);
    click_line(window, 0);
    click_line(window, 2);  // another entry: no double click
    EXPECT_FALSE(run->done());
    click_line(window, 2);
    EXPECT_EQ(run->finish(), 2) << "a double click";

    window = start(-1);
    ASSERT_NE(window, nullptr);
    testkit_activate(window);
    testkit_type("B");
    click_gadget(window, object_gadget(window, GAD_SELECTION_OKAY));
    EXPECT_EQ(run->finish(), 1) << "the first entry starting with b, in either case";
}

TEST_F(SelectionList, CancelCloseAndBreakGiveMinusTwo) {
    Window* window = start(1);
    ASSERT_NE(window, nullptr);
    testkit_activate(window);
    testkit_key(kEscape);
    EXPECT_EQ(run->finish(), -2);
    window = start(1);
    ASSERT_NE(window, nullptr);
    Signal(run->task(), SIGBREAKF_CTRL_F);
    EXPECT_EQ(run->finish(), -2);
    window = start(0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(object_gadget(window, GAD_SELECTION_LISTER)->Flags & GFLG_DISABLED) << "no list: disabled";
    click_gadget(window, object_gadget(window, GAD_SELECTION_CANCEL));
    EXPECT_EQ(run->finish(), -2);
}

TEST_F(SelectionList, SwitchesOnlyOnOkAndThePathAlways) {
    char* switches[] = {text("first"), text("second"), nullptr};
    char buffer[256] = "RAM:start";
    ULONG bits = 0x2;
    const ULONG flags = ZSLF_PathField | ZSLF_PresetPath | ZSLF_Switches;
    Window* window = start(0, flags, buffer, switches, &bits);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ((const char*)L_GetGadgetValue(first_objects(window), GAD_SELECTION_DIR_FIELD), "RAM:start");
    EXPECT_EQ(L_GetGadgetValue(first_objects(window), GAD_SELECTION_SWITCH_BASE + 1), 1u);
    click_gadget(window, object_gadget(window, GAD_SELECTION_SWITCH_BASE));
    L_SetGadgetValue(first_objects(window), GAD_SELECTION_DIR_FIELD, (IPTR) "RAM:typed");
    click_gadget(window, object_gadget(window, GAD_SELECTION_CANCEL));
    EXPECT_EQ(run->finish(), -2);
    EXPECT_EQ(bits, 0x2u) << "cancel leaves the switches";
    EXPECT_STREQ(buffer, "RAM:typed") << "the path is copied back even on cancel";

    window = start(3, flags, buffer, switches, &bits);
    ASSERT_NE(window, nullptr);
    click_gadget(window, object_gadget(window, GAD_SELECTION_SWITCH_BASE));
    click_gadget(window, object_gadget(window, GAD_SELECTION_OKAY));
    EXPECT_EQ(run->finish(), 3);
    EXPECT_EQ(bits, 0x3u);
}

TEST_F(SelectionList, APathThatDiffersEndsTheRequester) {
    char buffer[256] = "RAM:same";
    Window* window = start(2, ZSLF_PathField | ZSLF_PresetPath | ZSLF_PathEnds, buffer);
    ASSERT_NE(window, nullptr);
    Gadget* field = object_gadget(window, GAD_SELECTION_DIR_FIELD);
    testkit_activate(window);
    click_gadget(window, field);
    testkit_key(kReturn);
    EXPECT_FALSE(run->done()) << "the same path (ignoring case) does not end it";
    click_gadget(window, field);
    testkit_type("x");
    testkit_key(kReturn);
    EXPECT_EQ(run->finish(), -1);
    EXPECT_EQ(std::string(buffer).find('x') != std::string::npos, true);
}

TEST_F(SelectionList, TheSizeIsRememberedForTheSameFontSizeOnly) {
    Screen* screen = LockPubScreen(nullptr);
    const LONG font = screen->RastPort.TxHeight;
    UnlockPubScreen(nullptr, screen);
    for (LONG saved_font : {font + 3, font}) {
        SCOPED_TRACE(saved_font);
        const std::string value = "10/20/400/150/" + std::to_string(saved_font);
        SetVar(text("zarn/windows/selection"), text(value.c_str()), -1, GVF_GLOBAL_ONLY);
        Window* window = start(0);
        ASSERT_NE(window, nullptr);
        const LONG inner = window->Width - window->BorderLeft - window->BorderRight;
        if (saved_font == font)
            EXPECT_EQ(inner, 400);
        else
            EXPECT_NE(inner, 400);
        click_gadget(window, object_gadget(window, GAD_SELECTION_CANCEL));
        EXPECT_EQ(run->finish(), -2);
    }
    char saved[64] = "";
    GetVar(text("zarn/windows/selection"), saved, sizeof(saved), GVF_GLOBAL_ONLY);
    EXPECT_NE(std::string(saved).find("/400/"), std::string::npos) << saved;
}

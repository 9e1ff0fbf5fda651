/*
 * Runs L_AsyncRequest on a task of its own while the test thread plays the user. A Caller starts
 * the task; the test then finds the requester by its window title, clicks a gadget or sends a
 * quit, and collects the result with finish(). If the caller has a window, on_refresh notes the
 * refreshes passed on during the request, and other messages are read from the window's port
 * afterwards. The AsyncRequest fixture checks that tasks and windows are back to their earlier
 * numbers.
 */
#include <string>
#include <vector>

#include "exec/host.h"
#include "libraries/asl.h"
#include "libraries/zarn5/requesters.h"
#include "requester_support.h"
#include "testkit/requesters.h"

namespace {


// The counters are atomic because the test thread polls them while the request is still running.
struct Refreshes {
    std::atomic<int> count{0};
    std::atomic<ULONG> last_class{0};
    Window* window = nullptr;
};

void on_refresh(ULONG cls, Window* window, APTR data) {
    auto* r = static_cast<Refreshes*>(data);
    if (window == r->window) {
        // The class is stored before the count is raised, so a test that sees the count move also
        // sees the class that belongs to it.
        r->last_class = cls;
        ++r->count;
    }
}

// The caller: a task with an IPC record of its own (and optionally a window), inside
// L_AsyncRequest until the requester's result arrives.
class Caller {
public:
    // Adds the end tag itself, so tests pass only the tags they care about. The list has to be
    // complete before the task starts, as L_AsyncRequest gets a pointer into it.
    Caller(std::vector<TagItem> tags, ULONG type = REQTYPE_SIMPLE, bool with_window = false) : tags_(std::move(tags)) {
        tags_.push_back({TAG_END, 0});
        run_ = std::make_unique<RequesterTask>([this, type, with_window] {
            // Made inside the task because a message port signals the task that created it.
            ipc_.command_port = CreateMsgPort();
            if (with_window) {
                window_ = OpenWindowTags(nullptr, WA_Left, 0, WA_Top, 0, WA_Width, 200, WA_Height, 80, WA_Title,
                                         (IPTR) "Caller", WA_IDCMP, (IPTR)(IDCMP_REFRESHWINDOW | IDCMP_MOUSEBUTTONS),
                                         WA_SimpleRefresh, TRUE, WA_Flags, (IPTR)WFLG_DRAGBAR, TAG_END);
                refreshes.window = window_;
            }
            // Set once the port and the window exist, so ipc() and window() can be used when the
            // constructor returns. It does not mean that the requester is open yet.
            ready_ = true;
            LONG result = L_AsyncRequest(&ipc_, type, window_, reinterpret_cast<FUNCPTR>(on_refresh), &refreshes,
                                         tags_.data());
            if (window_) {
                // What the requester left for the caller: its own messages, in their order.
                while (auto* msg = (IntuiMessage*)GetMsg(window_->UserPort)) {
                    // The class is copied before the reply, after which the message is no longer
                    // the caller's to read.
                    left_classes.push_back(msg->Class);
                    ReplyMsg(&msg->ExecMessage);
                }
                CloseWindow(window_);
            }
            // Commands still queued at the port are dealt with before the port is deleted.
            L_IPC_Flush(&ipc_);
            DeleteMsgPort(ipc_.command_port);
            return result;
        });
        while (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    LONG finish() { return run_->finish(); }
    IPCData* ipc() { return &ipc_; }
    Window* window() { return window_; }
    Refreshes refreshes;
    // Filled by the caller's task without a lock, so it is to be read only after finish().
    std::vector<ULONG> left_classes;

private:
    std::vector<TagItem> tags_;
    IPCData ipc_{};
    Window* window_ = nullptr;
    std::atomic<bool> ready_{false};
    // Declared last, so the other members exist before the task starts, and it is destroyed first,
    // while the data its task uses is still there.
    std::unique_ptr<RequesterTask> run_;
};

class AsyncRequest : public DialogsLibrary {
protected:
    void SetUp() override {
        tasks_before = host_task_count();
        windows_before = window_count();
    }
    void TearDown() override {
        // The tasks are waited for before the windows are counted.
        EXPECT_TRUE(host_wait_tasks(tasks_before, 3000)) << "the requester's process is still running";
        EXPECT_EQ(window_count(), windows_before);
    }
    int tasks_before = 0, windows_before = 0;
};

}  // namespace

TEST_F(AsyncRequest, ButtonsFromTagsAnsweredByClicks) {
    // Three buttons without values: 1, 2, 0; the default title is the built-in text.
    const struct {
        int clicked;
        LONG result;
    } answers[] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.clicked);
        Caller caller({{ZAR_Message, (IPTR) "Which one?"}, {ZAR_Button, (IPTR) "One"}, {ZAR_Button, (IPTR) "Two"},
                       {ZAR_Button, (IPTR) "Three"}});
        Window* window = find_window("Zarn Request");
        ASSERT_NE(window, nullptr);
        // Maps a button's position to its gadget ID: the first two are numbered from 1, and the
        // last one gets 0.
        const UWORD ids[] = {1, 2, 0};
        click_gadget(window, object_gadget(window, ids[a.clicked]));
        EXPECT_EQ(caller.finish(), a.result);
    }
}

TEST_F(AsyncRequest, ValuesAndTheTenButtonLimit) {
    {
        // The 9 comes before any button and is dropped, while the 5 follows "A" and replaces its
        // default ID of 1.
        Caller caller({{ZAR_Title, (IPTR) "Values"}, {ZAR_ButtonValue, 9}, {ZAR_Button, (IPTR) "A"},
                       {ZAR_ButtonValue, 5}, {ZAR_Button, (IPTR) "B"}});
        Window* window = find_window("Values");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(object_gadget(window, 9), nullptr) << "a value before the first button is ignored";
        EXPECT_EQ(object_gadget(window, 1), nullptr);
        click_gadget(window, object_gadget(window, 5));
        EXPECT_EQ(caller.finish(), 5);
    }
    {
        std::vector<TagItem> tags = {{ZAR_Title, (IPTR) "Eleven"}};
        const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
        for (const char* n : names) tags.push_back({ZAR_Button, (IPTR)n});
        Caller caller(tags);
        Window* window = find_window("Eleven");
        ASSERT_NE(window, nullptr);
        // The first nine buttons have the IDs 1 to 9, and the tenth is the last one shown.
        EXPECT_NE(object_gadget(window, 9), nullptr);
        EXPECT_EQ(object_gadget(window, 10), nullptr) << "the eleventh button is not shown";
        click_gadget(window, object_gadget(window, 0));  // the tenth, forced to 0
        EXPECT_EQ(caller.finish(), 0);
    }
    {
        // A lone button answers 1, although the last of several answers 0.
        Caller caller({{ZAR_Title, (IPTR) "Alone"}, {ZAR_Button, (IPTR) "Only"}});
        Window* window = find_window("Alone");
        ASSERT_NE(window, nullptr);
        click_gadget(window, object_gadget(window, 1));
        EXPECT_EQ(caller.finish(), 1);
    }
}

TEST_F(AsyncRequest, QuitToTheCallerEndsTheRequesterWithMinusOne) {
    char buffer[32] = "kept";
    Caller caller({{ZAR_Title, (IPTR) "Quit"}, {ZAR_Button, (IPTR) "OK"}, {ZAR_Button, (IPTR) "Cancel"},
                   {ZAR_Buffer, (IPTR)buffer}, {ZAR_BufferLength, 20}});
    ASSERT_NE(find_window("Quit"), nullptr);
    // The quit goes to the caller's command port, not to the requester, and is answered with the
    // command itself.
    EXPECT_EQ(L_IPC_Command(caller.ipc(), IPC_QUIT, 0, nullptr, nullptr, IPC_REPLY_TEMP), (ULONG)IPC_QUIT) << "answered";
    EXPECT_EQ(caller.finish(), -1);
    // Ending by quit leaves the caller's text buffer as it was.
    EXPECT_STREQ(buffer, "kept");
}

TEST_F(AsyncRequest, TheCallersRefreshesReachTheCallbackAndOtherMessagesStay) {
    Caller caller({{ZAR_Title, (IPTR) "Busy"}, {ZAR_Button, (IPTR) "OK"}}, REQTYPE_SIMPLE, true);
    Window* request = find_window("Busy");
    ASSERT_NE(request, nullptr);
    Window* own = caller.window();
    ASSERT_NE(own, nullptr);
    testkit_click_window(own, 100, 40);  // a button message for the caller itself
    // The window was opened with simple refresh, so damage makes Intuition ask the caller to
    // redraw it.
    testkit_damage(own);
    // Waits at most 400 * 5 ms, or two seconds, for the callback.
    for (int i = 0; i < 400 && caller.refreshes.count == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(caller.refreshes.count, 1);
    EXPECT_EQ(caller.refreshes.last_class, (ULONG)IDCMP_REFRESHWINDOW);
    // The earlier click went to the caller's window, so the requester is activated before its
    // button is clicked.
    testkit_activate(request);
    click_gadget(request, object_gadget(request, 1));
    EXPECT_EQ(caller.finish(), 1);
    ASSERT_FALSE(caller.left_classes.empty());
    // No refresh message may be left here, since those were taken off the port for the callback.
    for (ULONG cls : caller.left_classes) EXPECT_EQ(cls, (ULONG)IDCMP_MOUSEBUTTONS);
}

TEST_F(AsyncRequest, FileRequesterAndTheRefusals) {
    APTR fr = AllocAslRequestTags(ASL_FileRequest, TAG_END);
    ASSERT_NE(fr, nullptr);
    // The answer is set up before the request starts, because this test clicks nothing.
    testkit_asl_file("RAM:", "chosen");
    {
        Caller caller({{ZAR_FileRequester, (IPTR)fr}}, REQTYPE_FILE);
        EXPECT_NE(caller.finish(), 0);
    }
    EXPECT_STREQ(((FileRequester*)fr)->fr_File, "chosen");
    // The file requester stays the test's own, so it is freed only after the chosen name has been
    // read from it.
    FreeAslRequest(fr);
    {
        Caller caller({}, REQTYPE_FILE);
        EXPECT_EQ(caller.finish(), 0) << "no file requester";
    }
    {
        Caller caller({}, 7);
        EXPECT_EQ(caller.finish(), 0) << "a type of neither kind";
    }
    // Called directly on the test thread: without an IPC record it has to return 0 instead of
    // waiting for a result.
    EXPECT_EQ(L_AsyncRequest(nullptr, REQTYPE_SIMPLE, nullptr, nullptr, nullptr, nullptr), 0);
    L_CheckRefreshMsg(nullptr, IDCMP_REFRESHWINDOW);
}

// Starting programs through the launcher: Workbench starts from icons, Shell command lines, the
// waits, the prompt on the clock, the counts, and what every start gives back.
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "desktop/launch.h"
#include "desktop/launcher_proc.h"
#include "desktop_support.h"
#include "dos/dostags.h"
#include "dos/hostdos.h"
#include "libraries/zarn5/ipc.h"
#include "libraries/zarn5/pathlists.h"
#include "testkit/clock.h"
#include "testkit/programs.h"
#include "testkit/requesters.h"
#include "workbench/icon.h"

namespace {

// Sent by ping only for the sake of the reply, so it has to stay a number that the launcher gives
// no meaning to.
constexpr ULONG kUnknownCommand = 0x4711;
// Passed as the screen for errors to ask for no requester at all; a null screen still shows one.
#define NO_REQUESTERS ((Screen*)-1)

// Polls about once a millisecond of real time, for some five seconds at least, and looks once more
// at the end. The sleep does not depend on the test clock, which moves only when a test advances
// it. The caller must check the result, as running out of time gives only false.
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// CreateDir returns a lock on the new drawer, which has to be given back or it would hold the
// drawer and upset the lock counts. A drawer that cannot be made, such as one already there, is
// passed over silently.
void make_dir(const char* name) {
    BPTR lock = CreateDir(name);
    if (lock) UnLock(lock);
}

void put_file(const char* name, const std::string& bytes) {
    BPTR file = Open(name, MODE_NEWFILE);
    ASSERT_NE(file, 0u) << name;
    Write(file, bytes.data(), (LONG)bytes.size());
    Close(file);
}

// A file that cannot be opened gives "<missing>", so it differs from an empty one. Read returns 0
// at the end and a negative value on an error, and both end the loop.
std::string read_file(const char* name) {
    BPTR file = Open(name, MODE_OLDFILE);
    if (!file) return "<missing>";
    std::string text;
    char buffer[256];
    for (LONG got; (got = Read(file, buffer, sizeof(buffer))) > 0;) text.append(buffer, (size_t)got);
    Close(file);
    return text;
}

void put_icon(const char* name, UBYTE type, const char* tool, LONG stack, const char* window) {
    DiskObject* model = GetDefDiskObject(type);
    ASSERT_NE(model, nullptr);
    // A shallow copy: the images still belong to model, so model is freed only after the icon is
    // written, and the copy itself is not freed.
    DiskObject icon = *model;
    icon.do_Type = type;
    icon.do_DefaultTool = const_cast<char*>(tool);
    icon.do_StackSize = stack;
    icon.do_ToolWindow = const_cast<char*>(window);
    EXPECT_TRUE(PutDiskObject(name, &icon)) << name;
    FreeDiskObject(model);
}

// The file only names a program registered with the test kit, so its path and program may differ:
// RAM:PathTools/PathEcho runs "echo".
void put_program(const char* path, const char* program) {
    ASSERT_TRUE(testkit_write_program(path, {program, std::string("$VER: ") + program + " 1.0 (27.12.2026)", "", 0, ""}));
}

// The programs and icons every test finds. The library's path list holds RAM:PathTools.
void make_tree() {
    for (const char* dir : {"RAM:Tools", "RAM:PathTools", "RAM:Data", "RAM:Drawer"}) make_dir(dir);
    put_program("RAM:Tools/Echo", "echo");
    // 4095 is not a multiple of four, so the stack that the program reports shows the rounding up
    // to 4096.
    put_icon("RAM:Tools/Echo", WBTOOL, nullptr, 4095, "CON:0/0/200/100/Echo");
    put_program("RAM:Tools/Waiter", "waiter");
    put_icon("RAM:Tools/Waiter", WBTOOL, nullptr, 0, nullptr);
    // Two ways to fail: Ghost has a program file whose program is not registered, while Missing
    // below has an icon and no program file at all.
    put_program("RAM:Tools/Ghost", "nobody-registered-this");
    put_icon("RAM:Tools/Ghost", WBTOOL, nullptr, 0, nullptr);
    put_icon("RAM:Tools/Missing", WBTOOL, nullptr, 0, nullptr);
    put_program("RAM:PathTools/PathEcho", "echo");
    put_file("RAM:Data/Doc", "text");
    // Its tool is a bare name that is not in the project's own drawer, so it can be found only by
    // searching the path list.
    put_icon("RAM:Data/Doc", WBPROJECT, "PathEcho", 0, nullptr);
    put_file("RAM:Data/Plain", "text");
    put_file("RAM:Data/Untooled", "text");
    put_icon("RAM:Data/Untooled", WBPROJECT, nullptr, 0, nullptr);
    put_program("C:Echo", "echo");
    put_program("C:Waiter", "waiter");
    put_program("C:Fail", "fail");
    make_dir("ENV:zarn");
    put_file(ZARN_PATHS_FILE, "RAM:PathTools\n");
}

class Launch : public DesktopTest {
protected:
    // The clock is made virtual before the base SetUp, so nothing started there runs on real time.
    // The tree comes before L_UpdatePathList because it writes the paths file, and the ping lets
    // the launcher finish a pass before the test begins.
    void SetUp() override {
        testkit_clock_virtual();
        testkit_register_programs();
        testkit_program_reports_clear();
        testkit_requesters_reset();
        DesktopTest::SetUp();
        make_tree();
        L_UpdatePathList();
        ping();
    }
    // Waiters are ended first, as a program still waiting would keep the launch count above zero.
    // The count is skipped when a test has set data to null after closing the library itself. The
    // paths file is deleted and the real clock restored, so neither carries over into the next
    // test.
    void TearDown() override {
        testkit_break_waiters();
        if (data) {
            EXPECT_TRUE(eventually([this] { return launch_count() == 0; }));
        }
        DesktopTest::TearDown();
        DeleteFile(ZARN_PATHS_FILE);
        testkit_requesters_reset();
        testkit_clock_real();
    }
    // Returns once the launcher has finished a pass that began after this call.
    void ping() { L_IPC_Command(data->launcher, kUnknownCommand, 0, nullptr, nullptr, IPC_REPLY_TEMP); }
    // The count can change as soon as the semaphore is released, so tests poll it with eventually
    // wherever a start or an end may still be in progress.
    ULONG launch_count() {
        ObtainSemaphoreShared(&data->launch_lock);
        ULONG count = data->launch_count;
        ReleaseSemaphore(&data->launch_lock);
        return count;
    }
    UWORD open_count() { return __atomic_load_n(&base->ml_Lib.lib_OpenCnt, __ATOMIC_SEQ_CST); }
    // Once closed, one more pass: the pass that closed a prompt also restarted its timer.
    bool requesters_closed() {
        // Each round pings so that the launcher makes another pass. Forbid keeps other tasks from
        // changing the list while it is looked at.
        bool closed = eventually([this] {
            ping();
            Forbid();
            bool empty = IsListEmpty((List*)&data->error_list);
            Permit();
            return empty;
        });
        ping();
        return closed;
    }
    // The test kit counts requesters since its last reset, including closed ones, so a second
    // prompt is awaited as 2 and not as 1.
    bool requesters_shown(ULONG count) {
        return eventually([this, count] {
            ping();
            return testkit_sysreq_count() >= count;
        });
    }
    // A waiting start's prompt timer runs once the launcher has finished the start (it starts the
    // timer under launch_lock).
    bool prompt_timer_running() {
        // The semaphore is held for the whole walk, so no entry can leave the list under it.
        // Casting a Node to LaunchProc relies on the node being the first member of LaunchProc.
        return eventually([this] {
            ObtainSemaphoreShared(&data->launch_lock);
            bool running = false;
            for (Node* n = (Node*)data->launch_list.mlh_Head; n->ln_Succ; n = n->ln_Succ)
                running |= ((LaunchProc*)n)->timeout != nullptr;
            ReleaseSemaphore(&data->launch_lock);
            return running;
        });
    }
    std::string last_report() {
        auto reports = testkit_program_reports();
        return reports.empty() ? "<none>" : reports.back();
    }
};

struct Words {
    const char* name;
    std::vector<std::string> words;
};

// A quote groups words only at the start of a word; inside one it is an ordinary character. A
// missing end quote takes the rest of the line, "" gives an empty word, and a word of 300 letters
// is cut to 255.
TEST_F(Launch, ANameIsSplitIntoWords) {
    const std::string long_word(300, 'x');
    const Words cases[] = {
        {"\"RAM:My Tools/Echo\" plain \"a pair\"", {"RAM:My Tools/Echo", "plain", "a pair"}},
        {"   leading  spaces  ", {"leading", "spaces"}},
        {"in\"side quote", {"in\"side", "quote"}},
        {"\"unended quote", {"unended quote"}},
        {"\"\" after", {"", "after"}},
        {"", {}},
        {long_word.c_str(), {std::string(255, 'x')}},
    };
    for (const Words& c : cases) EXPECT_EQ(launcher_parse(c.name), c.words) << c.name;
}

TEST_F(Launch, ALoginPacketLosesItsPasswordBeforeItGoes) {
    char name[] = "user", password[] = "secret";
    LoginPkt login = {nullptr, name, password};
    wipe_login(&login);
    // Compares the whole array, terminator included: all 7 bytes must be zero. Clearing just the
    // first byte would make an empty string but leave the other letters in memory.
    EXPECT_EQ(std::string(password, sizeof(password)), std::string(sizeof(password), '\0'));
    EXPECT_STREQ(name, "user");
}

// The larger of the caller's and the icon's size counts, at least 4000, rounded up to a multiple
// of four. So 1000 with an icon of 5001 gives 5004, 8000 with 4095 stays 8000, and -5 without an
// icon gives 4000.
TEST_F(Launch, StackSizes) {
    DiskObject icon{};
    const struct {
        LONG asked, icon_stack;
        bool with_icon;
        LONG stack;
    } cases[] = {
        {1000, 4095, true, 4096}, {1000, 0, false, 4000}, {8000, 4095, true, 8000},
        {1000, 5001, true, 5004}, {1000, 0, true, 4000},  {-5, 0, false, 4000},
    };
    for (const auto& c : cases) {
        icon.do_StackSize = c.icon_stack;
        EXPECT_EQ(launch_stack(c.asked, c.with_icon ? &icon : nullptr), c.stack) << c.asked << " " << c.icon_stack;
    }
    // The program gets it: the tool icon asks for 4095.
    EXPECT_EQ(L_WB_LaunchNew((char*)"RAM:Tools/Echo", nullptr, 1, 1000, nullptr), TRUE);
    EXPECT_NE(last_report().find(" stack=4096"), std::string::npos) << last_report();
}

struct WorkbenchCase {
    const char* what;
    const char* name;
    const char* default_tool;
    const char* directory;  // the caller's
    const char* report;
};

TEST_F(Launch, WorkbenchStartsFromIconsAndDefaultTools) {
    // Reports show each argument as [drawer|name]. In the path list case the tool's argument
    // carries the project's drawer, Data, while home is PathTools, where the program was found.
    const WorkbenchCase cases[] = {
        {"a tool icon", "RAM:Tools/Echo", nullptr, "RAM:",
         "echo workbench args=1 window=CON:0/0/200/100/Echo [Ram Disk:Tools|Echo] home=Ram Disk:Tools stack=4096"},
        {"a drawer ending in '/' and a quoted name", "RAM:Tools/Echo RAM:Drawer/ \"RAM:Data/My File\"", nullptr,
         "RAM:",
         "echo workbench args=3 window=CON:0/0/200/100/Echo [Ram Disk:Tools|Echo] [Ram Disk:Drawer|] "
         "[Ram Disk:Data|My File] home=Ram Disk:Tools stack=4096"},
        {"a project whose tool is only along the path list", "Doc", nullptr, "RAM:Data",
         "echo workbench args=2 window= [Ram Disk:Data|PathEcho] [Ram Disk:Data|Doc] home=Ram Disk:PathTools "
         "stack=4000"},
        {"no icon: the default tool", "RAM:Data/Plain", "RAM:Tools/Echo", "RAM:",
         "echo workbench args=2 window= [Ram Disk:Tools|Echo] [Ram Disk:Data|Plain] home=Ram Disk:Tools stack=4000"},
        {"a tool given by a relative path", "Tools/Echo", nullptr, "RAM:",
         "echo workbench args=1 window=CON:0/0/200/100/Echo [Ram Disk:Tools|Echo] home=Ram Disk:Tools stack=4096"},
    };
    for (const WorkbenchCase& c : cases) {
        testkit_program_reports_clear();
        // CurrentDir hands back the previous lock, which is kept in old. The second CurrentDir
        // restores it and returns the lock made here, which is then unlocked, so the start must
        // leave the caller's directory lock alone.
        BPTR old = CurrentDir(Lock(c.directory, SHARED_LOCK));
        EXPECT_EQ(L_WB_LaunchNew((char*)c.name, nullptr, 1, 4000, (char*)c.default_tool), TRUE) << c.what;
        UnLock(CurrentDir(old));
        EXPECT_EQ(last_report(), c.report) << c.what;
    }
    EXPECT_EQ(testkit_sysreq_count(), 0u);
}

struct FailedCase {
    const char* what;
    const char* name;
    const char* default_tool;
    Screen* errors;
    const char* requester;  // its text, or NULL for none
};

TEST_F(Launch, FailedWorkbenchStartsGiveEverythingBack) {
    // The first three rows fail before there is a tool to name, so they expect no requester even
    // though the null screen allows one.
    const FailedCase cases[] = {
        {"a project without a tool", "RAM:Data/Untooled", nullptr, nullptr, nullptr},
        {"no icon and no default tool", "RAM:Data/Plain", nullptr, nullptr, nullptr},
        {"an empty name", "  ", nullptr, nullptr, nullptr},
        {"a tool whose program is missing", "RAM:Tools/Missing", nullptr, nullptr, "Unable to open your tool 'Missing'"},
        {"the same, no requesters asked", "RAM:Tools/Missing", nullptr, NO_REQUESTERS, nullptr},
        {"a default tool found nowhere", "RAM:Data/Plain", "NoSuchTool", nullptr, "Unable to open your tool 'NoSuchTool'"},
        {"a program nobody registered", "RAM:Tools/Ghost", nullptr, nullptr, "Unable to open your tool 'Ghost'"},
        {"the same, no requesters asked", "RAM:Tools/Ghost", nullptr, NO_REQUESTERS, nullptr},
    };
    // Taken after SetUp, so the tree and the launcher are already included and each case has to
    // return to exactly these numbers.
    ULONG locks = host_dos_live_locks(), files = host_dos_open_files(), segments = host_dos_live_segments();
    for (const FailedCase& c : cases) {
        // Starts the requester count at zero for each case, so 1 below means a requester from this
        // very start.
        testkit_requesters_reset();
        EXPECT_EQ(L_WB_LaunchNew((char*)c.name, c.errors, 1, 4000, (char*)c.default_tool), FALSE) << c.what;
        ping();
        EXPECT_EQ(testkit_sysreq_count(), c.requester ? 1u : 0u) << c.what;
        TestkitSysReq shown;
        if (c.requester && testkit_sysreq_last(&shown)) {
            EXPECT_EQ(shown.text, c.requester);
            EXPECT_EQ(shown.gadgets, "OK");
            EXPECT_EQ(shown.title, "Zarn");
        }
        testkit_sysreq_answer(1);
        // Waits until the prompt has left the launcher's list, so that the counts below are not
        // taken while an error is still being handled.
        EXPECT_TRUE(requesters_closed()) << c.what;
        EXPECT_EQ(launch_count(), 0u) << c.what;
        EXPECT_EQ(host_dos_live_locks(), locks) << c.what;
        EXPECT_EQ(host_dos_open_files(), files) << c.what;
        EXPECT_EQ(host_dos_live_segments(), segments) << c.what;
    }
}

TEST_F(Launch, TheWaitPromptFollowsTheClock) {
    std::atomic<int> result{-1};
    // The start blocks until the program ends or the user cancels, so it runs in a task of its own
    // while the test moves the clock. result stays at -1 until the call returns.
    auto caller = std::make_unique<TestTask>("caller", [&result] {
        result = L_WB_Launch((char*)"RAM:Tools/Waiter", nullptr, LAUNCH_WAIT_PROMPT);
    });
    // Declared after caller and therefore destroyed before it: on an early return the program is
    // ended first, and only then is the task that waits for it destroyed.
    struct EndTheProgramFirst {
        ~EndTheProgramFirst() { testkit_break_waiters(); }
    } end_the_program_first;  // so a failed step does not leave the caller waiting for good
    // The clock may move only once the timer runs. If it advanced earlier, those seconds would not
    // count towards the six and the prompt would come late.
    ASSERT_TRUE(prompt_timer_running());
    ASSERT_TRUE(eventually([] { return testkit_waiters_waiting() == 1; }));
    testkit_clock_advance(5);
    ping();
    EXPECT_EQ(testkit_sysreq_count(), 0u);
    testkit_clock_advance(1);
    ASSERT_TRUE(requesters_shown(1));  // six seconds after the start
    TestkitSysReq shown;
    ASSERT_TRUE(testkit_sysreq_last(&shown));
    EXPECT_EQ(shown.text, "Zarn is sick of waiting for 'Waiter' to return.\nWait some more?");
    EXPECT_EQ(shown.gadgets, "Wait|Cancel");

    // Gadgets are numbered as in EasyRequest: the rightmost is 0 and the others count from 1 at
    // the left, so 1 is Wait and 0 is Cancel.
    testkit_sysreq_answer(1);  // Wait
    EXPECT_TRUE(requesters_closed());
    // Five more seconds must bring nothing, which shows that the answer began a fresh six-second
    // wait. The count stays at 1 for the prompt already closed.
    testkit_clock_advance(5);
    ping();
    EXPECT_EQ(testkit_sysreq_count(), 1u);
    testkit_clock_advance(1);
    ASSERT_TRUE(requesters_shown(2));  // six seconds after the answer
    EXPECT_FALSE(caller->done());

    testkit_break_waiters();  // the program ends while its prompt is open
    caller->join();
    EXPECT_EQ(result.load(), 1);
    // Nobody answered this prompt; the launcher has to take it down itself once the program has
    // ended.
    EXPECT_TRUE(requesters_closed());
    EXPECT_TRUE(eventually([this] { return launch_count() == 0; }));

    // "Cancel": the caller returns at once, the program runs on.
    result = -1;
    caller = std::make_unique<TestTask>("caller", [&result] {
        result = L_WB_Launch((char*)"RAM:Tools/Waiter", nullptr, LAUNCH_WAIT_PROMPT);
    });
    ASSERT_TRUE(prompt_timer_running());
    ASSERT_TRUE(eventually([] { return testkit_waiters_waiting() == 1; }));
    testkit_clock_advance(6);
    ASSERT_TRUE(requesters_shown(3));
    testkit_sysreq_answer(0);  // Cancel
    EXPECT_TRUE(requesters_closed());
    caller->join();
    EXPECT_EQ(result.load(), 1);
    // The program still waits and its start is still counted, because the launcher has to clean up
    // after it even though the caller has gone.
    EXPECT_EQ(testkit_waiters_waiting(), 1);
    EXPECT_EQ(launch_count(), 1u);
    testkit_break_waiters();
    EXPECT_TRUE(eventually([this] { return launch_count() == 0; }));
}

TEST_F(Launch, TheProcessPointerAndTheWindowUnderTheMouse) {
    Process* process = nullptr;
    // A negative wait returns once the start has been tried, without waiting for the program.
    EXPECT_EQ(L_WB_LaunchNotify((char*)"RAM:Tools/Waiter", nullptr, -1, 4000, nullptr, &process, nullptr,
                                LAUNCHF_OPEN_UNDER_MOUSE),
              TRUE);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(__atomic_load_n(&data->open_window_kludge, __ATOMIC_ACQUIRE), process);
    EXPECT_EQ(launch_count(), 1u);
    // Cleared by the test because the mark is a bare process pointer, which would otherwise
    // outlast the process it names.
    __atomic_store_n(&data->open_window_kludge, nullptr, __ATOMIC_RELEASE);
    // TearDown breaks the waiters first of all, so the program is allowed to reach its wait before
    // the test ends.
    ASSERT_TRUE(eventually([] { return testkit_waiters_waiting() == 1; }));
}

TEST_F(Launch, ANotificationRecordIsToldWhenTheProgramHasEnded) {
    IPCData notify{};
    // The port signals the task that creates it, so the WaitPort below has to run in this same
    // task.
    notify.command_port = CreateMsgPort();
    Process* process = nullptr;
    // Answered once started, although the caller asked to wait: the record is told of the end.
    EXPECT_EQ(L_WB_LaunchNotify((char*)"RAM:Tools/Waiter", nullptr, 1, 4000, nullptr, &process, &notify, 0), TRUE);
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(eventually([] { return testkit_waiters_waiting() == 1; }));
    // No message may come while the program still runs.
    EXPECT_EQ(GetMsg(notify.command_port), nullptr);
    testkit_break_waiters();
    WaitPort(notify.command_port);
    auto* msg = (IPCMessage*)GetMsg(notify.command_port);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->command, IPC_GOT_GOODBYE);
    // The pointer only identifies which program ended; the process is finished by now, so it must
    // not be followed.
    EXPECT_EQ(msg->data, (APTR)process);
    // The reply goes out first, and the port is deleted only after the launch count has reached
    // zero, when the launcher has no more business with it.
    L_IPC_Reply(msg);
    EXPECT_TRUE(eventually([this] { return launch_count() == 0; }));
    DeleteMsgPort(notify.command_port);
}

TEST_F(Launch, ShellStartsAnswerAfterTheCommandOrAtOnce) {
    // Waiting: 1 once the command has ended, whatever it returned.
    EXPECT_EQ(L_CLI_Launch((char*)"Fail", nullptr, 0, 0, 0, 1, 0), TRUE);
    EXPECT_EQ(last_report(), "fail");
    // A command that does not exist also gives TRUE: the result tells that the Shell ran, not that
    // the command worked.
    EXPECT_EQ(L_CLI_Launch((char*)"NoSuchCommand", nullptr, 0, 0, 0, 1, 0), TRUE);

    // The output is the Shell's, closed when it ends; bit 0x4000 asks for the stack given.
    BPTR out = Open("RAM:shell-out", MODE_NEWFILE);
    BPTR dir = Lock("RAM:Data", SHARED_LOCK);
    // dir and out pass to the start and are not released here. 0x4001 joins the stack bit with the
    // 1 that waits for the command.
    EXPECT_EQ(L_CLI_Launch((char*)"Echo \"a b\" c", nullptr, dir, 0, out, 0x4001, 9000), TRUE);
    ASSERT_TRUE(eventually([this] { return last_report().find("echo shell") == 0; }));
    BPTR taken = 0;  // the Shell closes the output as it ends
    // An exclusive lock cannot be had while the file is open, so getting one proves the Shell has
    // closed its output. It is given back before read_file, which could not open the file
    // otherwise.
    EXPECT_TRUE(eventually([&taken] { return (taken = Lock("RAM:shell-out", EXCLUSIVE_LOCK)) != 0; }));
    UnLock(taken);
    EXPECT_EQ(read_file("RAM:shell-out"), "echo shell args=\"a b\" c home=System:C stack=9000\n");
    // The same 9000 without bit 0x4000 is ignored, and the command runs with 4000.
    EXPECT_EQ(L_CLI_Launch((char*)"Echo", nullptr, 0, 0, 0, 1, 9000), TRUE);
    EXPECT_NE(last_report().find(" stack=4000"), std::string::npos);

    // Not waiting: the command runs on, and the launcher owes nobody an answer.
    EXPECT_EQ(L_CLI_Launch((char*)"Waiter", nullptr, 0, 0, 0, 0, 0), TRUE);
    ASSERT_TRUE(eventually([] { return testkit_waiters_waiting() == 1; }));
    EXPECT_EQ(launch_count(), 0u);
    testkit_break_waiters();
}

TEST_F(Launch, AShellThatCannotStartClosesWhatItWasGiven) {
    BPTR out = Open("RAM:unused-out", MODE_NEWFILE);
    // Counted before the lock on RAM: is made inside the call, so the number matches again only if
    // the failed start has released that lock.
    ULONG locks = host_dos_live_locks();
    host_dos_fail_calls(LVO_SystemTagList, 1, -1, ERROR_NO_FREE_STORE);
    EXPECT_EQ(L_CLI_Launch((char*)"Echo", nullptr, Lock("RAM:", SHARED_LOCK), 0, out, 1, 0), FALSE);
    // Switched off straight after the call, so that the checks below and later tests run with a
    // working DOS.
    host_dos_reset_failures();
    ping();
    EXPECT_EQ(testkit_sysreq_count(), 0u);
    EXPECT_EQ(launch_count(), 0u);
    EXPECT_EQ(host_dos_live_locks(), locks);
    BPTR taken = Lock("RAM:unused-out", EXCLUSIVE_LOCK);
    EXPECT_NE(taken, 0u);  // closed
    UnLock(taken);
}

TEST_F(Launch, CountsBeforeDuringAndAfterEachKindOfStart) {
    const UWORD opens = open_count();
    // counted is false only for the Shell start that does not wait, as the launcher is finished
    // with it once it has begun.
    struct Kind {
        const char* what;
        std::function<BOOL()> start;
        bool counted;  // the launcher owes an answer or a clean-up while it runs
    };
    const Kind kinds[] = {
        {"Workbench, not waiting", [] { return L_WB_Launch((char*)"RAM:Tools/Waiter", nullptr, 0); }, true},
        {"Workbench, waiting", [] { return L_WB_Launch((char*)"RAM:Tools/Waiter", nullptr, 1); }, true},
        {"Shell, not waiting", [] { return L_CLI_Launch((char*)"Waiter", nullptr, 0, 0, 0, 0, 0); }, false},
        {"Shell, waiting", [] { return L_CLI_Launch((char*)"Waiter", nullptr, 0, 0, 0, 1, 0); }, true},
    };
    for (const Kind& k : kinds) {
        EXPECT_EQ(launch_count(), 0u) << k.what;
        EXPECT_EQ(open_count(), opens) << k.what;
        std::atomic<int> result{-1};
        // Two of the four kinds block until the program ends, so each start runs in its own task.
        // The lambda refers to k and result, which outlive it because the task is joined within
        // the same round.
        TestTask caller("caller", [&] { result = k.start(); });
        ASSERT_TRUE(eventually([] { return testkit_waiters_waiting() == 1; })) << k.what;
        // A Workbench program may run before the launcher has finished its start.
        EXPECT_TRUE(eventually([&] { return launch_count() == (k.counted ? 1u : 0u); })) << k.what;
        // A counted start also holds one opening of the library, so the library cannot go away
        // while the launcher still owes something.
        EXPECT_EQ(open_count(), opens + (k.counted ? 1 : 0)) << k.what;
        testkit_break_waiters();
        caller.join();
        EXPECT_EQ(result.load(), 1) << k.what;
        EXPECT_TRUE(eventually([this] { return launch_count() == 0; })) << k.what;
        EXPECT_TRUE(eventually([&] { return open_count() == opens; })) << k.what;
    }
}

TEST_F(Launch, TwoHundredStartsOfEachKindLeaveNothing) {
    // Only the launcher task should be left before the baselines are taken; a task still ending
    // would free its memory later and make them too high.
    ASSERT_TRUE(host_wait_tasks(1, 5000));
    const UWORD opens = open_count();
    const ULONG locks = host_dos_live_locks(), files = host_dos_open_files(), segments = host_dos_live_segments();
    const size_t blocks = host_allocated_blocks();
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(L_WB_Launch((char*)"RAM:Tools/Echo x", nullptr, 0), TRUE);
        ASSERT_EQ(L_WB_Launch((char*)"RAM:Tools/Echo y", nullptr, 1), TRUE);
        ASSERT_EQ(L_WB_LaunchNew((char*)"RAM:Data/Plain", nullptr, 2, 4000, (char*)"RAM:Tools/Echo"), TRUE);
        // A fresh NIL: handle is passed each time and not closed here, so a Shell that failed to
        // close its output would show up as 200 open files.
        ASSERT_EQ(L_CLI_Launch((char*)"Echo z", nullptr, 0, 0, Open("NIL:", MODE_NEWFILE), 0, 0), TRUE);
        ASSERT_EQ(L_CLI_Launch((char*)"Fail", nullptr, 0, 0, 0, 1, 0), TRUE);
        L_MUFSLogin(nullptr, (char*)"user", (char*)"secret");
    }
    // Starts that do not wait may still be ending after the loop, so the launches, the tasks and
    // one more launcher pass are waited for before anything is counted.
    EXPECT_TRUE(eventually([this] { return launch_count() == 0; }));
    EXPECT_TRUE(host_wait_tasks(1, 10000));
    ping();
    EXPECT_EQ(open_count(), opens);
    EXPECT_EQ(host_dos_live_locks(), locks);
    EXPECT_EQ(host_dos_open_files(), files);
    EXPECT_EQ(host_dos_live_segments(), segments);
    EXPECT_EQ(host_allocated_blocks(), blocks);
    // Five of the six calls in a round run a program that reports, which makes 1000 reports; the
    // login adds none.
    EXPECT_EQ(testkit_program_reports().size(), 200u * 5);
}

TEST_F(Launch, TheLastCloseWaitsForLaunchedPrograms) {
    ASSERT_EQ(L_WB_Launch((char*)"RAM:Tools/Waiter", nullptr, 0), TRUE);
    ASSERT_TRUE(eventually([] { return testkit_waiters_waiting() == 1; }));
    ASSERT_TRUE(eventually([this] { return launch_count() == 1; }));
    // base is set to null so that it is not used again after this close, and the separate pointer
    // is kept for the checks while the library is still held.
    MyLibrary* library = base;
    CloseLibrary(&base->ml_Lib);
    base = nullptr;
    RemLibrary(&library->ml_Lib);
    // Held: the launcher still runs for the program, and the library stays.
    EXPECT_NE(zarnlibbase_global, nullptr);
    // The one opening left belongs to the running program's start, not to the test.
    EXPECT_EQ(__atomic_load_n(&library->ml_Lib.lib_OpenCnt, __ATOMIC_SEQ_CST), 1);
    EXPECT_NE(launcher_ipc, nullptr);
    EXPECT_EQ(FindName(&SysBase->LibList, "zarn5.library"), &library->ml_Lib.lib_Node);
    testkit_break_waiters();
    // Completed once it has ended: the launcher is gone with the rest of the library's state, and
    // the expunge asked for meanwhile has happened.
    EXPECT_TRUE(eventually([] {
        // Forbid lets the three conditions be read as one state, with no other task changing them
        // in between. From here on library must not be used, since the expunge has taken it away.
        Forbid();
        bool gone = launcher_ipc == nullptr && zarnlibbase_global == nullptr &&
                    FindName(&SysBase->LibList, "zarn5.library") == nullptr;
        Permit();
        return gone;
    }));
    // The library's data is gone with it, so this makes TearDown skip launch_count, which would
    // otherwise take a semaphore inside that data.
    data = nullptr;
    EXPECT_TRUE(host_wait_tasks(0, 5000));

    // No launcher: nothing starts, and what a Shell start was given is still given back.
    BPTR out = Open("RAM:late-out", MODE_NEWFILE);
    EXPECT_EQ(L_CLI_Launch((char*)"Echo", nullptr, 0, 0, out, 1, 0), FALSE);
    EXPECT_EQ(L_WB_Launch((char*)"RAM:Tools/Echo", nullptr, 1), FALSE);
    // Getting the exclusive lock shows that the output was closed although no Shell ever ran.
    BPTR taken = Lock("RAM:late-out", EXCLUSIVE_LOCK);
    EXPECT_NE(taken, 0u);
    UnLock(taken);
}

}  // namespace

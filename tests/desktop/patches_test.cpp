#include <cstring>
#include <string>
#include <vector>

#include "desktop/appicons.h"
#include "desktop/patches.h"
#include "desktop_support.h"
#include "dos/dos.h"
#include "dos/var.h"
#include "dos/dosextens.h"
#include "intuition/intuition_protos.h"
#include "workbench/icon.h"
#include "workbench/workbench.h"

namespace {

// The system libraries the rows replace vectors of, opened by the test itself so that their
// original vectors can be read before the library is opened.
struct SystemBases {
    // Indexed by the kind of library a row names; a base that could not be opened stays null and
    // is skipped on closing.
    Library* libs[8] = {};
    SystemBases() {
        libs[WB_PATCH_WORKBENCH] = OpenLibrary("workbench.library", 0);
        libs[WB_PATCH_INTUITION] = OpenLibrary("intuition.library", 0);
        libs[WB_PATCH_ICON] = OpenLibrary("icon.library", 0);
        // Exec is always present and is not opened here, so the destructor leaves it out.
        libs[WB_PATCH_EXEC] = &SysBase->LibNode;
        libs[WB_PATCH_DOS] = OpenLibrary("dos.library", 0);
        // Both DOS kinds share a single opening of dos.library, so only one of them is closed.
        libs[WB_PATCH_DOSFUNC] = libs[WB_PATCH_DOS];
    }
    ~SystemBases() {
        for (WORD kind : {WB_PATCH_WORKBENCH, WB_PATCH_INTUITION, WB_PATCH_ICON, WB_PATCH_DOS})
            if (libs[kind]) CloseLibrary(libs[kind]);
    }
    Library* of(int row) const { return libs[wb_patches[row].type]; }
    // A row's type picks the library and its offset the vector, so this reads whatever is in force
    // at the moment of the call.
    Vector68k vector(int row) const { return GetLVO(of(row), wb_patches[row].offset); }
};

// These rows stay untouched unless the DOS switch is on; the other rows are replaced at every
// opening.
bool is_dos_switched_row(int row) { return wb_patches[row].type == WB_PATCH_DOSFUNC; }

// Another program's replacement of OpenWorkBench: counts its calls and passes them on.
Vector68k g_foreign_previous = nullptr;
int g_foreign_calls = 0;
// Stands for a program that replaced the vector after the library did. Its previous function is
// then the library's trap, so a call runs through both.
IPTR foreign_open_workbench(Regs68k* regs) {
    ++g_foreign_calls;
    return g_foreign_previous(regs);
}

class Replacements : public DesktopTest {
protected:
    void SetUp() override {
        // This must come before the base fixture opens the library, or the replacements would be
        // recorded as the originals.
        for (int row = 0; row < WB_PATCH_COUNT; ++row) originals.push_back(bases.vector(row));
        DesktopTest::SetUp();
        port = CreateMsgPort();
    }
    void TearDown() override {
        for (NotifyNode* node : nodes) L_RemoveNotifyRequest(node);
        drain_notifications(port);
        DeleteMsgPort(port);
        DesktopTest::TearDown();
        // Removed after the library is closed, so that the next test starts with the DOS rows off
        // again.
        DeleteVar("zarn/DOSPatch", GVF_GLOBAL_ONLY);
    }
    void listen(ULONG type) { nodes.push_back(L_AddNotifyRequest(type, 0, port)); }
    // Takes and frees the queued messages, so a later call reports only what has arrived since.
    std::vector<ULONG> heard() {
        std::vector<ULONG> types;
        while (auto* msg = (ZarnNotify*)GetMsg(port)) {
            types.push_back(msg->dn_Type);
            FreeVec(msg);
        }
        return types;
    }
    void expect_originals() {
        for (int row = 0; row < WB_PATCH_COUNT; ++row) EXPECT_EQ(bases.vector(row), originals[row]) << "row " << row;
    }
    void reopen_with_dos_switch() {
        close_library();
        // The variable is set between the close and the new opening, as the rows to replace are
        // chosen when the library opens.
        ASSERT_EQ(SetVar("zarn/DOSPatch", "", 0, GVF_GLOBAL_ONLY), DOSTRUE);
        DesktopTest::SetUp();
    }

    SystemBases bases;
    std::vector<Vector68k> originals;
    MsgPort* port = nullptr;
    std::vector<NotifyNode*> nodes;
};

TEST_F(Replacements, EveryRowLeadsToTheLibraryUntilTheLastClose) {
    for (bool dos_switch : {false, true}) {
        SCOPED_TRACE(dos_switch ? "DOS switch on" : "DOS switch off");
        if (dos_switch) reopen_with_dos_switch();
        ASSERT_EQ(data->wb_data.patch_count, 1);
        for (int row = 0; row < WB_PATCH_COUNT; ++row) {
            // With the switch off, a DOS row must keep its original vector and have no saved one;
            // all others lead to the trap and have the original saved.
            bool replaced = dos_switch || !is_dos_switched_row(row);
            EXPECT_EQ(bases.vector(row), replaced ? wb_patches[row].trap : originals[row]) << "row " << row;
            EXPECT_EQ(data->wb_data.old_function[row], replaced ? (APTR)originals[row] : nullptr) << "row " << row;
        }
        // Files are still written and deleted through the replaced DOS calls.
        BPTR file = Open("RAM:probe", MODE_NEWFILE);
        ASSERT_NE(file, 0u);
        EXPECT_EQ(Write(file, "abc", 3), 3);
        EXPECT_EQ(Close(file), DOSTRUE);
        EXPECT_EQ(DeleteFile("RAM:probe"), DOSTRUE);
        close_library();
        expect_originals();
    }
}

TEST_F(Replacements, InstallingTwiceInstallsOnceAndRemovingTwiceIsHarmless) {
    L_WB_Install_Patch();
    // The second installation must not save the traps as if they were originals; a later removal
    // would then put the traps back.
    EXPECT_EQ(data->wb_data.patch_count, 1);
    EXPECT_TRUE(L_WB_Remove_Patch());
    expect_originals();
    // A removal that succeeds also gives up the table of saved vectors, and the second removal has
    // to cope with its absence.
    EXPECT_EQ(data->wb_data.old_function, nullptr);
    EXPECT_TRUE(L_WB_Remove_Patch());
    L_WB_Install_Patch();  // back for the last close
    EXPECT_EQ(bases.vector(WB_PATCH_FINDTASK), wb_patches[WB_PATCH_FINDTASK].trap);
}

TEST_F(Replacements, WithoutMemoryForTheSavedVectorsNothingIsReplaced) {
    ASSERT_TRUE(L_WB_Remove_Patch());
    // Makes the allocation with this size fail, one pointer for each row. The replacements were
    // removed first so that the installation really asks for the table.
    host_fail_allocation_size(sizeof(APTR) * WB_PATCH_COUNT);
    L_WB_Install_Patch();
    host_reset_allocation_failures();
    EXPECT_EQ(data->wb_data.patch_count, 0);
    expect_originals();
}

TEST_F(Replacements, TheHostWrappersReachTheBodies) {
    listen(NTFY_WBOPEN | NTFY_WBCLOSE | NTFY_REXXPORT);
    EXPECT_NE(OpenWorkBench(), 0u);
    EXPECT_EQ(heard(), std::vector<ULONG>{NTFY_WBOPEN});
    CloseWorkBench();
    EXPECT_EQ(heard(), std::vector<ULONG>{NTFY_WBCLOSE});
    // Opens the Workbench again after the close test; its notice is thrown away so that it does
    // not mix with the port checks.
    OpenWorkBench();
    heard();

    MsgPort rexx{};
    rexx.mp_Node.ln_Name = (char*)"REXX";
    rexx.mp_SigTask = FindTask(nullptr);
    rexx.mp_SigBit = SIGB_SINGLE;
    NewList(&rexx.mp_MsgList);
    AddPort(&rexx);
    EXPECT_EQ(heard(), std::vector<ULONG>{NTFY_REXXPORT});
    EXPECT_EQ(FindPort("REXX"), &rexx);  // and the port was added
    RemPort(&rexx);
    MsgPort* other = CreateMsgPort();
    // This name begins with "REXX" but is longer, so it shows that the whole name has to match.
    other->mp_Node.ln_Name = (char*)"REXX2";
    AddPort(other);
    EXPECT_TRUE(heard().empty());
    // The port is public, and DeleteMsgPort does not take it off the system's list, so it is
    // removed by hand first.
    RemPort(other);
    DeleteMsgPort(other);
}

TEST_F(Replacements, TasksAreCountedAndTheLauncherStandsInForTheWorkbench) {
    Task* launcher = &data->launcher->proc->pr_Task;
    EXPECT_EQ(FindTask(nullptr), (Task*)FindTask(nullptr));
    // No task is called "Workbench" at this point, so the launcher is given out in its place;
    // under its own name it is found as usual.
    EXPECT_EQ(FindTask("Workbench"), launcher);
    EXPECT_EQ(FindTask("ZN_LAUNCHER"), launcher);

    // Host threads that are not tasks get their record when they first ask for it, and a task
    // that is ending leaves the list a moment after the count; the two agree once things settle.
    auto others = [&] {
        // Task switching is held off while the two lists are walked, so no node can leave a list
        // under the loop. The launcher is skipped because the library's count does not include it.
        Forbid();
        LONG n = 0;
        for (List* list : {&SysBase->TaskReady, &SysBase->TaskWait})
            for (Node* node = list->lh_Head; node->ln_Succ; node = node->ln_Succ)
                if ((Task*)node != launcher) ++n;
        Permit();
        return n;
    };
    auto settled = [&] {
        for (int i = 0; i < 500 && data->task_count != others(); ++i) Delay(1);
        return data->task_count == others();
    };
    EXPECT_TRUE(settled()) << data->task_count << " counted, " << others() << " listed";

    // Tasks of earlier tests may still be ending meanwhile, so the new one is seen as counted
    // and listed alike rather than as the count before plus one.
    std::atomic<bool> finish{false};
    TestTask workbench("Workbench", [&] {
        while (!finish.load()) Delay(0);
    });
    EXPECT_TRUE(settled()) << data->task_count << " counted, " << others() << " listed";
    Task* real = FindTask("Workbench");
    EXPECT_NE(real, launcher);
    EXPECT_NE(real, nullptr);
    finish = true;
}

TEST_F(Replacements, AForeignReplacementOnTopMakesRemovalFailAndKeepsBothWorking) {
    Library* intuition = bases.libs[WB_PATCH_INTUITION];
    g_foreign_calls = 0;
    // SetFunction returns what the vector held, which is the library's trap and not the system's
    // original.
    g_foreign_previous = (Vector68k)SetFunction(intuition, LVO_OpenWorkBench, (APTR)foreign_open_workbench);
    ASSERT_EQ(g_foreign_previous, wb_patches[WB_PATCH_OPENWORKBENCH].trap);

    // Removal is all or nothing: one vector in foreign hands makes it fail, and the loop below
    // checks that the other replaced rows still lead to their traps.
    EXPECT_FALSE(L_WB_Remove_Patch());
    EXPECT_EQ(data->wb_data.patch_count, 1);
    for (int row = 0; row < WB_PATCH_COUNT; ++row) {
        // Skips the row the other program now holds and the DOS rows, which were not replaced with
        // the switch off.
        if (row == WB_PATCH_OPENWORKBENCH || is_dos_switched_row(row)) continue;
        EXPECT_EQ(bases.vector(row), wb_patches[row].trap) << "row " << row;
    }
    EXPECT_EQ(bases.vector(WB_PATCH_OPENWORKBENCH), foreign_open_workbench);
    listen(NTFY_WBOPEN);
    EXPECT_NE(OpenWorkBench(), 0u);
    // The call went through the foreign function, the trap and the original, so it is counted once
    // and announced once.
    EXPECT_EQ(g_foreign_calls, 1);
    EXPECT_EQ(heard(), std::vector<ULONG>{NTFY_WBOPEN});

    // The last close cannot take the replacements away: its record goes, they stay and still
    // lead to the functions they replaced, doing none of the library's work.
    for (NotifyNode* node : nodes) L_RemoveNotifyRequest(node);
    nodes.clear();
    close_library();
    EXPECT_EQ(bases.vector(WB_PATCH_FINDTASK), wb_patches[WB_PATCH_FINDTASK].trap);
    EXPECT_NE(OpenWorkBench(), 0u);
    EXPECT_EQ(g_foreign_calls, 2);
    EXPECT_EQ(FindTask("Workbench"), nullptr);
    EXPECT_NE(FindTask("main"), nullptr);

    // A new first open takes over the replacements in force; once the other program has gone,
    // the last close removes them all.
    DesktopTest::SetUp();
    EXPECT_EQ(data->wb_data.patch_count, 1);
    EXPECT_EQ(FindTask("Workbench"), &data->launcher->proc->pr_Task);
    // The other program leaves by putting back what it found, the trap; with every replaced vector
    // the library's own again, the close can restore them.
    SetFunction(intuition, LVO_OpenWorkBench, (APTR)g_foreign_previous);
    close_library();
    expect_originals();
}

TEST_F(Replacements, ABodyOfAnUnlistedLibraryPassesOnWithoutItsOwnWork) {
    listen(NTFY_WBOPEN);
    Node* node = &base->ml_Lib.lib_Node;
    Forbid();
    // With its node off the system's list the library counts as gone for the replaced calls,
    // although its memory and data remain. Forbid protects the list during the change.
    Remove(node);
    Permit();
    LONG tasks = data->task_count;
    EXPECT_EQ(FindTask("Workbench"), nullptr);   // no stand-in
    EXPECT_NE(FindTask("ZN_LAUNCHER"), nullptr);  // but the search itself works
    EXPECT_NE(OpenWorkBench(), 0u);
    {
        // The braces end this task object while the library is still unlisted, so neither its
        // start nor its end may change the count.
        TestTask quick("quick", [] {});
    }
    Forbid();
    // The node has to be back before TearDown, which closes the library in the ordinary way.
    AddTail(&SysBase->LibList, node);
    Permit();
    EXPECT_EQ(data->task_count, tasks);
    EXPECT_TRUE(heard().empty());
}

TEST_F(Replacements, ALaunchedProgramsFirstWindowIsCentredUnderTheMouse) {
    Screen* screen = LockPubScreen(nullptr);
    ASSERT_NE(screen, nullptr);
    screen->MouseX = 300;
    screen->MouseY = 200;
    // Marks this process as one whose next window is to be placed. The first opening clears the
    // mark, so it is set again for the third window.
    data->open_window_kludge = (Process*)FindTask(nullptr);
    const TagItem tags[] = {{WA_Left, 0}, {WA_Top, 0}, {WA_Width, 100}, {WA_Height, 60}, {TAG_DONE, 0}};
    Window* first = OpenWindowTagList(nullptr, tags);
    Window* second = OpenWindowTagList(nullptr, tags);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Half the window's size is taken from the mouse position: 300 - 100 / 2 is 250 and 200 - 60 /
    // 2 is 170.
    EXPECT_EQ(first->LeftEdge, 250);
    EXPECT_EQ(first->TopEdge, 170);
    // The mark was already used up, so this window keeps the left edge its tags ask for.
    EXPECT_EQ(second->LeftEdge, 0);
    EXPECT_EQ(data->open_window_kludge, nullptr);
    EXPECT_EQ(tags[0].ti_Data, 0u);  // the caller's tags are left alone

    NewWindow nw{};
    nw.Width = 80;
    nw.Height = 40;
    data->open_window_kludge = (Process*)FindTask(nullptr);
    Window* third = OpenWindowTagList(&nw, nullptr);
    ASSERT_NE(third, nullptr);
    // Without tags the size comes from the NewWindow structure: 300 - 80 / 2 is 260 and 200 - 40 /
    // 2 is 180.
    EXPECT_EQ(third->LeftEdge, 260);
    EXPECT_EQ(third->TopEdge, 180);
    for (Window* w : {first, second, third}) CloseWindow(w);
    UnlockPubScreen(nullptr, screen);
}

TEST_F(Replacements, InformationRequestsGoToTheWorkbenchWithoutTheFileManager) {
    ULONG before = host_workbench_wbinfo_calls();
    WBInfo(0, "letter", nullptr);
    EXPECT_EQ(host_workbench_wbinfo_calls(), before + 1);
}

TEST_F(Replacements, IconWritesAndDeletesReachTheIconLibrary) {
    DiskObject icon{};
    icon.do_Magic = WB_DISKMAGIC;
    icon.do_Version = WB_DISKVERSION;
    icon.do_Type = WBPROJECT;
    icon.do_DefaultTool = (char*)"SYS:Tools/More";
    ASSERT_TRUE(PutDiskObject("RAM:letter", &icon));
    // The icon library adds ".info" to the name, so this is the file a successful write leaves
    // behind.
    BPTR lock = Lock("RAM:letter.info", SHARED_LOCK);
    EXPECT_NE(lock, 0u);
    UnLock(lock);
    EXPECT_TRUE(DeleteDiskObject("RAM:letter"));
    EXPECT_FALSE(DeleteDiskObject("RAM:letter"));
    // The error code of the failed delete has to survive the way back through the replacement.
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
}

TEST_F(Replacements, ApplicationObjectsAreRecordedAndAgeAfterRemoval) {
    AppMenuItem* item = AddAppMenuItemA(1, 2, "Tool", port, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(IsMinListEmpty(&data->wb_data.app_list)) << "the library records it";
    // Removal takes the entry off the active list at once; the memory is released later, by
    // ageing.
    EXPECT_TRUE(RemoveAppMenuItem(item));
    EXPECT_TRUE(IsMinListEmpty(&data->wb_data.app_list));
    // A removed entry waits on the launcher's one-second tick before it is freed, holding the
    // library open meanwhile; age it here so that the library can close at once.
    for (int tick = 0; tick < 5; ++tick) app_entries_age(data);
    EXPECT_TRUE(IsMinListEmpty(&data->wb_data.rem_app_list));
}

}  // namespace

namespace {

// Returns null if the screen is not public. The node is used after the list is unlocked, so the
// caller has to keep the screen from closing.
PubScreenNode* public_node_of(Screen* screen) {
    PubScreenNode* found = nullptr;
    List* list = LockPubScreenList();
    for (Node* n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (((PubScreenNode*)n)->psn_Screen == screen) found = (PubScreenNode*)n;
    UnlockPubScreenList();
    return found;
}

TEST_F(Replacements, ClosingAWindowOnAFileManagerScreenTellsTheScreensOwner) {
    BYTE bit = AllocSignal(-1);
    ASSERT_GE(bit, 0);
    Screen* zarn = OpenScreenTags(nullptr, SA_PubName, "ZARN.1", SA_Depth, 2, TAG_DONE);
    ASSERT_NE(zarn, nullptr);
    Screen* workbench = LockPubScreen("Workbench");
    ASSERT_NE(workbench, nullptr);
    struct Case {
        Screen* screen;
        bool told;
    };
    // The same steps run on both screens; only the file manager's screen may lead to a signal.
    for (const Case& c : {Case{zarn, true}, Case{workbench, false}}) {
        PubScreenNode* psn = public_node_of(c.screen);
        ASSERT_NE(psn, nullptr);
        Task* old_task = psn->psn_SigTask;
        UBYTE old_bit = psn->psn_SigBit;
        // The test puts itself in the owner's place so that the signal comes to this task, and
        // puts the old task and bit back afterwards.
        psn->psn_SigTask = FindTask(nullptr);
        psn->psn_SigBit = (UBYTE)bit;
        // Clears the bit first, so that a signal left from the round before cannot pass for a new
        // one.
        SetSignal(0, 1u << bit);
        Window* w = OpenWindowTags(nullptr, WA_CustomScreen, c.screen, WA_Width, 50, WA_Height, 30, TAG_DONE);
        ASSERT_NE(w, nullptr);
        CloseWindow(w);
        // SetSignal returns the signals as they were before the change, so this reads the bit and
        // clears it in one step.
        EXPECT_EQ((SetSignal(0, 1u << bit) & (1u << bit)) != 0, c.told) << psn->psn_Node.ln_Name;
        psn->psn_SigTask = old_task;
        psn->psn_SigBit = old_bit;
    }
    UnlockPubScreen(nullptr, workbench);
    CloseScreen(zarn);
    FreeSignal(bit);
    CloseWindow(nullptr);  // nothing happens
}

}  // namespace

namespace {

// The file manager's icon module, as far as the information request calls it.
struct ModuleCall {
    std::string name;
    IPTR screen = 0, main_ipc = 0;
    int calls = 0;
} g_module;

// Records what the information request passes in its registers: the file list in A0, the screen in
// A1 and the main program's IPC record in A3. The result 77 lets the test follow the value back
// through WBInfo.
IPTR module_entry(Regs68k* regs) {
    auto* files = (List*)regs->a[0];
    // The name is copied during the call, as the list belongs to the caller and need not outlast
    // it.
    g_module.name = files->lh_Head->ln_Name;
    g_module.screen = regs->a[1];
    g_module.main_ipc = regs->a[3];
    ++g_module.calls;
    return 77;
}
// The icon module's one function, in its first slot.
enum : LONG { LVO_ModuleEntry = SLOT_LVO(4) };
// The first four slots of a library are kept for open, close, expunge and a reserved entry, so its
// own functions begin at slot 4.
const HostFunction kModuleFunctions[] = {{LVO_ModuleEntry, module_entry}};
const HostLibraryDef kIconModule = {"icon.module", 1, 0, sizeof(Library), false, kModuleFunctions, 1,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

TEST_F(Replacements, InformationRequestsGoToTheIconModuleWhenTheFileManagerAsksForThem) {
    host_define_library(&kIconModule);
    ZarnSemaphore sem{};
    sem.semaphore.ss_Link.ln_Name = (char*)ZARN_PUBLIC_SEMAPHORE;
    // The semaphore is how the file manager's IPC record is found. It lives on the stack, so it
    // has to be removed before the test returns.
    AddSemaphore(&sem.semaphore);
    IPCData* main_ipc = data->launcher;  // any IPC record stands for the main program's
    Screen* screen = LockPubScreen(nullptr);
    struct Case {
        IPCData* main_ipc;
        const char* variable;  // NULL: unset
        bool to_module;
    };
    // The module is called only with both a main IPC record and the variable at "1"; each of the
    // first three cases lacks one of these and falls back to the Workbench.
    const Case cases[] = {
        {nullptr, "1", false},
        {main_ipc, nullptr, false},
        {main_ipc, "0", false},
        {main_ipc, "1", true},
    };
    for (const Case& c : cases) {
        sem.main_ipc = c.main_ipc;
        if (c.variable)
            SetVar("zarn/PatchWBInfo", c.variable, -1, GVF_GLOBAL_ONLY);
        else
            DeleteVar("zarn/PatchWBInfo", GVF_GLOBAL_ONLY);
        ULONG workbench_calls = host_workbench_wbinfo_calls();
        // Both counters keep running from case to case, so each is compared with its value just
        // before the call.
        int module_calls = g_module.calls;
        ULONG result = WBInfo(0, "letter", screen);
        EXPECT_EQ(g_module.calls - module_calls, c.to_module ? 1 : 0);
        EXPECT_EQ(host_workbench_wbinfo_calls() - workbench_calls, c.to_module ? 0u : 1u);
        if (c.to_module) {
            EXPECT_EQ(result, 77u);
            EXPECT_EQ(g_module.name, "letter");
            EXPECT_EQ(g_module.screen, (IPTR)screen);
            EXPECT_EQ(g_module.main_ipc, (IPTR)main_ipc);
        }
    }
    DeleteVar("zarn/PatchWBInfo", GVF_GLOBAL_ONLY);
    RemSemaphore(&sem.semaphore);
    UnlockPubScreen(nullptr, screen);
}

}  // namespace

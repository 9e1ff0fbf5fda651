// The DOS replacements seen from programs: which calls are reported, with what, and what the
// Original entries leave alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/platform.h"
#include "core/libdata.h"
#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/dostags.h"
#include "dos/var.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5/dospatches.h"
#include "libraries/zarn5/install.h"
#include "libraries/zarn5/notify.h"
#include "testkit/dosroot.h"


namespace {

const bool g_platform = test_platform_for_run({.install = zarn5_install});

// A notification's contents copied out, since the message itself is given back at once. The fib is
// zeroed and means nothing unless has_fib is set.
struct Heard {
    ULONG flags;
    std::string name;
    bool has_fib;
    FileInfoBlock fib;
};

// The directory part a notification names for a directory.
std::string dir_path(const char* name) {
    char path[512] = "";
    BPTR lock = Lock(name, ACCESS_READ);
    if (!lock) return "(no lock)";
    L_DevNameFromLockZarn(lock, path, sizeof(path));
    UnLock(lock);
    // Adding an empty part gives the path the form that notifications use for a directory, so the
    // tests can compare the two strings directly.
    AddPart(path, "", sizeof(path));
    return path;
}

// Uses the Original entries so that preparing a file neither queues a notification nor leaves a
// tracked handle in the test's counts.
bool make_file(const char* name, const char* text) {
    BPTR file = L_OriginalOpen((char*)name, MODE_NEWFILE);
    if (!file) return false;
    L_OriginalWrite(file, (APTR)text, (LONG)std::strlen(text));
    return L_OriginalClose(file);
}

size_t tracked_files(LibData* data) {
    size_t count = 0;
    // Writers on other tasks change this list, so it is walked under its semaphore.
    ObtainSemaphore(&data->file_list.lock);
    for (Node* n = data->file_list.list.lh_Head; n->ln_Succ; n = n->ln_Succ) ++count;
    ReleaseSemaphore(&data->file_list.lock);
    return count;
}

class DosReplacements : public ::testing::Test {
protected:
    void SetUp() override { open_library(true); }
    void TearDown() override {
        close_library();
        DeleteVar("zarn/DOSPatch", GVF_GLOBAL_ONLY);
    }
    // The variable is set or deleted before OpenLibrary, so the library finds the switch in its
    // final state. Being there is enough to switch the replacements on: its text is empty.
    void open_library(bool dos_switch) {
        if (dos_switch)
            ASSERT_EQ(SetVar("zarn/DOSPatch", "", 0, GVF_GLOBAL_ONLY), DOSTRUE);
        else
            DeleteVar("zarn/DOSPatch", GVF_GLOBAL_ONLY);
        base = (MyLibrary*)OpenLibrary("zarn5.library", 68);
        ASSERT_NE(base, nullptr);
        data = base->ml_UserData;
        port = CreateMsgPort();
        node = L_AddNotifyRequest(NTFY_DOSACTION, 0, port);
        ASSERT_NE(node, nullptr);
    }
    // Tests may close the library themselves and TearDown then comes here again, so each member is
    // cleared once it is given back. The request ends before the port is emptied, so nothing new
    // arrives in between.
    void close_library() {
        if (node) L_RemoveNotifyRequest(node);
        node = nullptr;
        heard();
        if (port) DeleteMsgPort(port);
        port = nullptr;
        if (base) CloseLibrary(&base->ml_Lib);
        base = nullptr;
        data = nullptr;
        // The wait is for the opening that was the last; while the library base still exists, its
        // tasks rightly go on.
        if (!zarnlibbase_global) host_wait_tasks(0, 5000);
    }
    // Every notification so far, in order, given back as a client does.
    std::vector<Heard> heard() {
        std::vector<Heard> all;
        while (auto* msg = (ZarnNotify*)GetMsg(port)) {
            // Name and file information are copied before the message goes back, because its
            // memory is not ours after that.
            Heard h{msg->dn_Flags, msg->dn_Name, msg->dn_Fib != nullptr, {}};
            if (msg->dn_Fib) h.fib = *msg->dn_Fib;
            // The request asks for this one type, so another one here means that the filter
            // failed.
            EXPECT_EQ(msg->dn_Type, (ULONG)NTFY_DOSACTION);
            all.push_back(h);
            if (msg->dn_Msg.mn_ReplyPort)
                ReplyMsg(&msg->dn_Msg);
            else
                FreeVec(msg);
        }
        return all;
    }

    MyLibrary* base = nullptr;
    LibData* data = nullptr;
    MsgPort* port = nullptr;
    NotifyNode* node = nullptr;
};

TEST_F(DosReplacements, NewFileIsReportedAtOpenAndAgainAtCloseOnceWritten) {
    BPTR made = CreateDir("RAM:made");
    ASSERT_NE(made, 0u);
    UnLock(made);
    // Creating the drawer is reported too; dropping that leaves only what Open sends.
    heard();
    BPTR file = Open("RAM:made/new", MODE_NEWFILE);
    ASSERT_NE(file, 0u);
    auto created = heard();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].flags, (ULONG)DOSACT_CREATE);
    // The notification names the directory, and the file's own name stands in the file
    // information.
    EXPECT_EQ(created[0].name, dir_path("RAM:made"));
    ASSERT_TRUE(created[0].has_fib);
    EXPECT_STREQ(created[0].fib.fib_FileName, "new");
    EXPECT_EQ(created[0].fib.fib_Size, 0);
    EXPECT_EQ(tracked_files(data), 1u);

    EXPECT_EQ(Write(file, (APTR) "hello", 5), 5);
    // Write notes the handle it last worked on. Close must take it back to 0, as the end of this
    // test checks, or it would name a handle that is gone.
    EXPECT_EQ(data->last_file, file);
    EXPECT_EQ(Write(file, (APTR) " world", 6), 6);
    // Writing alone sends nothing, however often it happens; the report waits for Close.
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(Close(file));
    auto closed = heard();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].flags, (ULONG)DOSACT_CLOSE);
    EXPECT_EQ(closed[0].name, dir_path("RAM:made"));
    ASSERT_TRUE(closed[0].has_fib);
    // The size is that at closing, 5 + 6 = 11 bytes, where the report at Open had 0.
    EXPECT_EQ(closed[0].fib.fib_Size, 11);
    EXPECT_EQ(tracked_files(data), 0u);
    EXPECT_EQ(data->last_file, 0u);
}

TEST_F(DosReplacements, ExistingFilesAreReportedOnlyWhenWritten) {
    ASSERT_TRUE(make_file("RAM:old", "old text"));
    struct Case {
        LONG mode;
        bool write;
        std::vector<ULONG> flags;
    };
    // MODE_READWRITE finds the file here, so opening it is no creation. Only the case that writes
    // gets a report, and it comes from Close.
    const Case cases[] = {
        {MODE_OLDFILE, false, {}},
        {MODE_READWRITE, false, {}},
        {MODE_READWRITE, true, {DOSACT_CLOSE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BPTR file = Open("RAM:old", c.mode);
        ASSERT_NE(file, 0u);
        // Every handle is tracked from Open on, also one that is only read, since only a later
        // Write decides whether Close reports it.
        EXPECT_EQ(tracked_files(data), 1u);
        if (c.write) {
            EXPECT_EQ(Write(file, (APTR) "new", 3), 3);
        }
        EXPECT_TRUE(Close(file));
        std::vector<ULONG> flags;
        for (const Heard& h : heard()) flags.push_back(h.flags);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(tracked_files(data), 0u);
    }
}

TEST_F(DosReplacements, ReadWriteOfAMissingFileIsACreation) {
    // The same mode as in the test above, but without a file to find, so Open creates one and
    // reports it. Nothing is written, so Close stays silent.
    BPTR file = Open("RAM:fresh", MODE_READWRITE);
    ASSERT_NE(file, 0u);
    auto all = heard();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].flags, (ULONG)DOSACT_CREATE);
    EXPECT_TRUE(Close(file));
    EXPECT_TRUE(heard().empty());
}

// A program's own requester setting is given back after every replacement's own looking.
std::atomic<int> g_requester_kept{-1};

// Runs as a process of its own, because the requester setting is a field of the process. It passes
// through open, write, close, comment, rename and delete, then compares the field with its start
// value.
void requester_program() {
    auto* process = (Process*)FindTask(nullptr);
    // Null is the caller's value here. A replacement that set another one for its own lookups and
    // did not restore it would be seen at the end.
    process->pr_WindowPtr = nullptr;
    bool ok = false;
    if (BPTR file = Open("RAM:req", MODE_NEWFILE)) {
        Write(file, (APTR) "x", 1);
        // The chain stops at the first call that fails, which leaves ok false.
        ok = Close(file) && SetComment("RAM:req", "c") && Rename("RAM:req", "RAM:req2") && DeleteFile("RAM:req2");
    }
    // Turns -1, still running, into 1 for kept, or into 0 when the setting changed or a call
    // failed.
    g_requester_kept = ok && process->pr_WindowPtr == nullptr ? 1 : 0;
}

TEST_F(DosReplacements, TheCallersRequesterSettingIsGivenBack) {
    g_requester_kept = -1;
    Process* proc = CreateNewProcTags({{NP_Entry, (IPTR)requester_program}, {NP_Name, (IPTR) "requester"}});
    ASSERT_NE(proc, nullptr);
    while (g_requester_kept.load() < 0) std::this_thread::yield();
    // The flag is set before the process has ended, so its end is awaited separately.
    host_wait_task_ended(&proc->pr_Task, 5000);
    EXPECT_EQ(g_requester_kept.load(), 1);
    EXPECT_EQ(heard().size(), 5u);  // create, close, comment, rename, delete
}

TEST_F(DosReplacements, NoHandleIsRefusedWithoutReachingDos) {
    // An arbitrary mark: it is still there afterwards only if neither refused call sets an error
    // of its own.
    SetIoErr(1234);
    EXPECT_EQ(Write(0, (APTR) "x", 1), 0);
    EXPECT_EQ(Close(0), 0);
    EXPECT_EQ(IoErr(), 1234);
    EXPECT_TRUE(heard().empty());
}

TEST_F(DosReplacements, ChangesInPlaceAreReportedWithTheObjectsInformation) {
    ASSERT_TRUE(make_file("RAM:thing", "x"));
    struct DateStamp date{1000, 10, 0};
    // Each call must give exactly one notification that names the directory RAM: and carries the
    // information of the object changed. The new drawer is reported like a file: its parent in the
    // name, itself in the information.
    struct Case {
        const char* what;
        std::function<bool()> call;
        ULONG flags;
        const char* name;
    };
    const Case cases[] = {
        {"comment", [] { return SetComment("RAM:thing", "a note") != 0; }, DOSACT_SETCOMMENT, "thing"},
        {"protection", [] { return SetProtection("RAM:thing", 0x0F) != 0; }, DOSACT_SETPROTECT, "thing"},
        {"date", [&] { return SetFileDate("RAM:thing", &date) != 0; }, DOSACT_SETDATE, "thing"},
        {"new drawer",
         [] {
             BPTR lock = CreateDir("RAM:drawer");
             // CreateDir returns a lock on the new drawer, which has to be given back.
             if (lock) UnLock(lock);
             return lock != 0;
         },
         DOSACT_CREATEDIR, "drawer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.call());
        auto all = heard();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].flags, c.flags);
        EXPECT_EQ(all[0].name, dir_path("RAM:"));
        ASSERT_TRUE(all[0].has_fib);
        EXPECT_STREQ(all[0].fib.fib_FileName, c.name);
    }
    // The comment was set first, so this also shows that changing protection and date left it
    // alone.
    BPTR lock = Lock("RAM:thing", ACCESS_READ);
    FileInfoBlock fib{};
    ASSERT_TRUE(Examine(lock, &fib));
    UnLock(lock);
    EXPECT_STREQ(fib.fib_Comment, "a note");
}

TEST_F(DosReplacements, FailedCallsAndRootsSendNothing) {
    EXPECT_EQ(DeleteFile("RAM:not-there"), 0);
    EXPECT_EQ(SetComment("RAM:not-there", "x"), 0);
    EXPECT_EQ(Rename("RAM:not-there", "RAM:other"), 0);
    LONG root_result = SetComment("RAM:", "root note");
    // Whether a root takes a comment is up to the volume, so the replacement is held against the
    // original call's result and not against a fixed value. Either way nothing is reported.
    EXPECT_EQ(root_result, L_OriginalSetComment((char*)"RAM:", (char*)"root note"));
    EXPECT_TRUE(heard().empty());
}

TEST_F(DosReplacements, DeleteNamesTheObjectItselfWithoutInformation) {
    ASSERT_TRUE(make_file("RAM:doomed", "x"));
    char expected[512] = "";
    // The path has to be taken while the file exists. The lock is then given back, since DOS
    // refuses to delete an object that is still locked.
    BPTR lock = Lock("RAM:doomed", ACCESS_READ);
    ASSERT_NE(lock, 0u);
    L_DevNameFromLockZarn(lock, expected, sizeof(expected));
    UnLock(lock);
    ASSERT_NE(DeleteFile("RAM:doomed"), 0);
    auto all = heard();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].flags, (ULONG)DOSACT_DELETE);
    EXPECT_EQ(all[0].name, expected);
    // The object is gone when the report is made, so its full path is all a listener gets.
    EXPECT_FALSE(all[0].has_fib);
}

TEST_F(DosReplacements, RenameNamesTheOldPlaceAndBothNames) {
    BPTR a = CreateDir("RAM:a");
    BPTR b = CreateDir("RAM:b");
    ASSERT_TRUE(a && b);
    UnLock(a);
    UnLock(b);
    ASSERT_TRUE(make_file("RAM:a/x", "moved"));
    // Drops the reports of the two new drawers; make_file has sent none.
    heard();
    ASSERT_NE(Rename("RAM:a/x", "RAM:b/y"), 0);
    auto all = heard();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].flags, (ULONG)DOSACT_RENAME);
    EXPECT_EQ(all[0].name, dir_path("RAM:a"));
    ASSERT_TRUE(all[0].has_fib);
    EXPECT_STREQ(all[0].fib.fib_FileName, "x");
    // The comment field carries the new name, as one notification has to hold both: "x" in
    // fib_FileName and "y" here. The name is that of the old directory, and the size is that of
    // "moved", 5 bytes.
    EXPECT_STREQ(all[0].fib.fib_Comment, "y");
    EXPECT_EQ(all[0].fib.fib_Size, 5);
}

TEST_F(DosReplacements, OriginalEntriesAreNeitherTrackedNorReported) {
    // One file goes through every Original entry in turn; a single notification from any of them
    // fails the check below.
    BPTR file = L_OriginalOpen((char*)"RAM:quiet", MODE_NEWFILE);
    ASSERT_NE(file, 0u);
    EXPECT_EQ(tracked_files(data), 0u);
    EXPECT_EQ(L_OriginalWrite(file, (APTR) "abc", 3), 3);
    EXPECT_TRUE(L_OriginalClose(file));
    EXPECT_TRUE(L_OriginalSetComment((char*)"RAM:quiet", (char*)"c"));
    EXPECT_TRUE(L_OriginalSetProtection((char*)"RAM:quiet", 0));
    EXPECT_TRUE(L_OriginalRename((char*)"RAM:quiet", (char*)"RAM:quieter"));
    BPTR dir = L_OriginalCreateDir((char*)"RAM:quietdir");
    ASSERT_NE(dir, 0u);
    UnLock(dir);
    EXPECT_NE(L_OriginalDeleteFile((char*)"RAM:quieter"), 0);
    EXPECT_TRUE(heard().empty());

    // A tracked handle closed the original way keeps its wrapper until the library's own Close.
    file = Open("RAM:quietdir/t", MODE_NEWFILE);
    ASSERT_NE(file, 0u);
    heard();
    BPTR spare = Open("RAM:quietdir/u", MODE_NEWFILE);
    EXPECT_EQ(tracked_files(data), 2u);
    // The original close ends the handle but knows nothing of the list, so the count stays at 2.
    // Closing the spare the library's way then removes that one's wrapper alone and leaves 1.
    EXPECT_TRUE(L_OriginalClose(file));
    EXPECT_EQ(tracked_files(data), 2u);
    EXPECT_TRUE(Close(spare));
    EXPECT_EQ(tracked_files(data), 1u);

    // The last close gives back the wrapper left behind and the lock it holds.
    auto* left = (FileHandleWrapper*)data->file_list.list.lh_Head;
    EXPECT_EQ(left->fhw_FileHandle, file);
    close_library();
    // An exclusive lock is refused while anybody holds a shared one, so getting it proves that the
    // wrapper's lock on the directory has gone.
    BPTR parent = Lock("RAM:quietdir", EXCLUSIVE_LOCK);
    EXPECT_NE(parent, 0u) << "no shared lock on the directory is left";
    UnLock(parent);
}

TEST_F(DosReplacements, WithTheSwitchOffOnlyRelabelIsReplaced) {
    // SetUp has already opened the library with the switch on, so it must be closed and opened
    // anew for the other setting to count.
    close_library();
    open_library(false);
    BPTR file = Open("RAM:plain", MODE_NEWFILE);
    ASSERT_NE(file, 0u);
    EXPECT_EQ(Write(file, (APTR) "x", 1), 1);
    EXPECT_TRUE(Close(file));
    EXPECT_TRUE(L_OriginalSetComment((char*)"RAM:plain", (char*)"c"));
    EXPECT_EQ(tracked_files(data), 0u);
    EXPECT_TRUE(heard().empty());
    // An entry that was not replaced has no old function to remember, so null here and a pointer
    // for Relabel tell the two apart.
    EXPECT_EQ(data->wb_data.old_function[WB_PATCH_OPEN], nullptr);
    EXPECT_NE(data->wb_data.old_function[WB_PATCH_RELABEL], nullptr);

    // Relabel is reported whatever the switch, under the drive's name as the caller gave it.
    char volume[64] = "";
    BPTR root = Lock("RAM:", ACCESS_READ);
    ASSERT_NE(root, 0u);
    ASSERT_TRUE(NameFromLock(root, volume, sizeof(volume)));
    UnLock(root);
    std::string old_label(volume, std::strlen(volume) - 1);  // without the colon
    const std::string long_label(120, 'L');
    // This failure must send nothing either: the single notification counted below belongs to the
    // call after it.
    EXPECT_EQ(Relabel("RAM:", long_label.c_str()), DOSFALSE);  // too long for the volume
    ASSERT_NE(Relabel("RAM:", "Scratch"), DOSFALSE);
    auto all = heard();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].flags, (ULONG)DOSACT_RELABEL);
    EXPECT_EQ(all[0].name, "RAM:");
    ASSERT_TRUE(all[0].has_fib);
    // The new label travels as the file name, while the notification's name stays what the caller
    // passed.
    EXPECT_STREQ(all[0].fib.fib_FileName, "Scratch");
    // The DOS tree serves the whole run, so the old label is put back for the tests that follow.
    // The original entry does it without a report.
    EXPECT_TRUE(L_OriginalRelabel((char*)"Scratch:", (char*)old_label.c_str()));
    EXPECT_TRUE(heard().empty());
}

// Programs writing their own files at once: each file is reported once at Open and once at
// Close, and nothing stays tracked.
std::atomic<int> g_writers_done{0};

void writer_task() {
    char name[32];
    // The task's address gives each writer a file of its own, as all of them are alive at the same
    // time.
    std::snprintf(name, sizeof(name), "RAM:w/%p", (void*)FindTask(nullptr));
    for (int round = 0; round < 20; ++round) {
        // MODE_NEWFILE empties the file again in each round, so each closing size is that of one
        // round: 5 writes of 4 bytes, 20 in all. Each round also counts as a creation, though the
        // name has been used before.
        BPTR file = Open(name, MODE_NEWFILE);
        if (!file) break;
        for (int i = 0; i < 5; ++i) Write(file, (APTR) "data", 4);
        Close(file);
    }
    ++g_writers_done;
}

TEST_F(DosReplacements, ConcurrentWritersAreEachReported) {
    BPTR dir = CreateDir("RAM:w");
    ASSERT_NE(dir, 0u);
    UnLock(dir);
    heard();
    constexpr int kWriters = 4;
    g_writers_done = 0;
    std::vector<Task*> tasks;
    for (int i = 0; i < kWriters; ++i) tasks.push_back(CreateTask("writer", 0, writer_task, 16384));
    std::vector<Heard> all;
    // Collects while the writers run, so the port does not have to hold everything until the end.
    while (g_writers_done.load() < kWriters) {
        for (Heard& h : heard()) all.push_back(h);
        std::this_thread::yield();
    }
    // A writer raises the counter before its task ends. The last drain therefore comes after all
    // tasks have gone, when no further report can arrive.
    for (Task* task : tasks) host_wait_task_ended(task, 5000);
    for (Heard& h : heard()) all.push_back(h);
    int creates = 0, closes = 0;
    for (const Heard& h : all) {
        if (h.flags == DOSACT_CREATE) ++creates;
        if (h.flags == DOSACT_CLOSE) {
            ++closes;
            EXPECT_EQ(h.fib.fib_Size, 20);
        }
    }
    // 4 writers with 20 rounds each give 80 creations and as many closes. A lost report lowers a
    // sum and a doubled one raises it.
    EXPECT_EQ(creates, kWriters * 20);
    EXPECT_EQ(closes, kWriters * 20);
    EXPECT_EQ(tracked_files(data), 0u);
}

}  // namespace

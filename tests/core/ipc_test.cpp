/*
 * Exercises the L_IPC calls against scripted child processes and against receivers served by the
 * test's own task. A command queues on the target's port, the receiver may overwrite msg->command
 * with its answer, and L_IPC_Reply either returns the message to the waiting sender or frees it,
 * depending on the reply port. The HostTest base compares tasks and exec memory at the end, so a
 * test has to quit its children and reply to or flush what it received. IpcList adds a locked list
 * of three named children for the calls that address a list.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ipc_support.h"

namespace {

using ipc_test::ChildScript;
using ipc_test::HostTest;
using ipc_test::LocalReceiver;

class Ipc : public HostTest {
protected:
    // Starts a scripted child; quit_all ends every child started here.
    IPCData* launch(ChildScript& script, ListLock* list = nullptr, ULONG stack = 4096, const char* name = "child") {
        IPCData* ipc = nullptr;
        EXPECT_TRUE(L_IPC_Launch(list, &ipc, (char*)name, (FUNCPTR)ipc_test::scripted_child, stack, (IPTR)&script,
                                 nullptr));
        return ipc;
    }
    // Returns once the child has answered the quit. The child then frees its own record, so ipc
    // must not be used afterwards.
    static void quit(IPCData* ipc) { L_IPC_Command(ipc, IPC_QUIT, 0, nullptr, nullptr, IPC_REPLY_TEMP); }
};

TEST_F(Ipc, LaunchWithCliBitGivesStackAndCli) {
    ChildScript script;
    // The top bit asks for a CLI and the rest is the stack size: 0x2000 is 8192 bytes.
    IPCData* ipc = launch(script, nullptr, 0x80002000);
    ASSERT_NE(ipc, nullptr);
    ASSERT_NE(ipc->command_port, nullptr);
    EXPECT_NE(ipc->reply_port, nullptr);
    // The child fills in the script before it serves commands, so once this synchronous command
    // returns the fields can be read.
    L_IPC_Command(ipc, 1, 0, nullptr, nullptr, IPC_REPLY_TEMP);  // the child has looked at itself
    EXPECT_EQ(script.stack_size, 8192);
    EXPECT_TRUE(script.has_cli);
    // A pr_WindowPtr of -1 keeps DOS from opening error requesters for the process.
    EXPECT_EQ(script.window_ptr, (APTR)(SIPTR)-1);
    quit(ipc);
}

TEST_F(Ipc, LaunchWithoutAProcessLeavesNoRecord) {
    static Vector68k original = nullptr;
    Vector68k refuse_tasks = [](Regs68k*) -> IPTR { return 0; };
    // With AddTask replaced by a routine that adds nothing, no process can start. The vector is
    // library-wide, so it is put back right after the launch.
    original = (Vector68k)SetFunction(&SysBase->LibNode, LVO_AddTask, (APTR)refuse_tasks);
    IPCData* ipc = (IPCData*)this;  // anything but NULL
    ChildScript script;
    EXPECT_FALSE(L_IPC_Launch(nullptr, &ipc, (char*)"never", (FUNCPTR)ipc_test::scripted_child, 0x80001000,
                              (IPTR)&script, nullptr));
    SetFunction(&SysBase->LibNode, LVO_AddTask, (APTR)original);
    EXPECT_EQ(ipc, nullptr);
}

IPTR g_init_a0, g_init_a1;
// Receives the new record in a0 and the launch data in a1; returning 0 refuses the start. The
// globals carry both values from the child to the test.
IPTR refusing_init(Regs68k* regs) {
    g_init_a0 = regs->a[0];
    g_init_a1 = regs->a[1];
    return 0;
}

void child_with_refusing_init() {
    IPTR data = 0;
    L_IPC_ProcStartup(&data, (FUNCPTR)refusing_init);
}

// The launch reports failure yet still stores the record, which then belongs to the caller. It has
// no command port, so a command to it returns 0.
TEST_F(Ipc, RefusingInitRoutineFailsTheLaunchButLeavesTheRecord) {
    IPCData* ipc = nullptr;
    int token = 0;
    EXPECT_FALSE(L_IPC_Launch(nullptr, &ipc, (char*)"refuser", (FUNCPTR)child_with_refusing_init, 4096, (IPTR)&token,
                              nullptr));
    ASSERT_NE(ipc, nullptr);
    EXPECT_EQ(g_init_a0, (IPTR)ipc);
    EXPECT_EQ(g_init_a1, (IPTR)&token);
    EXPECT_EQ(ipc->command_port, nullptr);
    EXPECT_EQ(L_IPC_Command(ipc, 1, 0, nullptr, nullptr, IPC_REPLY_DETACHED), 0u);
    L_IPC_Free(ipc);
    // Without storage nobody could free it: the launch does.
    EXPECT_FALSE(L_IPC_Launch(nullptr, nullptr, (char*)"refuser", (FUNCPTR)child_with_refusing_init, 4096, 0, nullptr));
}

TEST_F(Ipc, SynchronousModesReturnTheReceiversAnswer) {
    ChildScript script;
    script.answer = 5;
    IPCData* child = launch(script);
    ASSERT_NE(child, nullptr);
    MsgPort* own_port = CreateMsgPort();
    // The test's task has no IPC record, so OWN behaves as TEMP.
    for (MsgPort* mode : {IPC_REPLY_OWN, IPC_REPLY_TEMP, own_port}) {
        APTR data_free = AllocVec(64, 0);
        // The block goes with the message and is not freed here; the fixture's memory check would
        // show it if the exchange left it behind.
        EXPECT_EQ(L_IPC_Command(child, 100, 0, (APTR)0x1234, data_free, mode), 5u);
        EXPECT_EQ(script.last_command.load(), 100u);
        EXPECT_EQ(script.last_data.load(), 0x1234u);
    }
    EXPECT_EQ(script.handled, 3);
    EXPECT_TRUE(IsListEmpty(&own_port->mp_MsgList));
    DeleteMsgPort(own_port);
    quit(child);
}

TEST_F(Ipc, AsynchronousModesReturnAtOnceAndTheReplyFrees) {
    LocalReceiver receiver;
    // Taken before any message exists, so returning to this count after the reply proves that both
    // the message and its 100-byte block were freed.
    size_t blocks = host_allocated_blocks();
    for (MsgPort* mode : {IPC_REPLY_ASYNC, IPC_REPLY_DETACHED}) {
        EXPECT_EQ(L_IPC_Command(&receiver.ipc, 7, 3, nullptr, AllocVec(100, 0), mode), 1u);
        IPCMessage* msg = receiver.take();
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->command, 7u);
        EXPECT_EQ(msg->flags, 3u);
        EXPECT_EQ(msg->msg.mn_ReplyPort, nullptr);
        EXPECT_EQ(msg->sender, nullptr);
        L_IPC_Reply(msg);
        EXPECT_EQ(host_allocated_blocks(), blocks);
    }
}

TEST_F(Ipc, CollectingPortGetsTheRepliesLater) {
    LocalReceiver receiver;
    MsgPort* collect = CreateMsgPort();
    // This priority marks the port as a collecting one: the send returns 1 at once and the answer
    // arrives later as a message. A port of ordinary priority would make the send wait.
    collect->mp_Node.ln_Pri = IPC_COLLECT_PRI;
    EXPECT_EQ(L_IPC_Command(&receiver.ipc, 9, 0, nullptr, nullptr, collect), 1u);
    IPCMessage* msg = receiver.take();
    ASSERT_NE(msg, nullptr);
    msg->command = 42;
    L_IPC_Reply(msg);
    IPCMessage* back = (IPCMessage*)GetMsg(collect);
    ASSERT_EQ(back, msg);
    EXPECT_EQ(back->command, 42u);
    // Without this the reply would queue the message on collect again; with no reply port it is
    // freed.
    back->msg.mn_ReplyPort = nullptr;
    L_IPC_Reply(back);
    DeleteMsgPort(collect);
}

TEST_F(Ipc, RefusedTargetsSendNothing) {
    LocalReceiver receiver;
    receiver.ipc.flags = IPCF_DEAD;
    // A send that returns 0 leaves the block with the caller, so one block serves all four refused
    // calls and is freed once at the end.
    APTR data_free = AllocVec(16, 0);
    EXPECT_EQ(L_IPC_Command(&receiver.ipc, 1, 0, nullptr, data_free, IPC_REPLY_ASYNC), 0u);
    EXPECT_EQ(L_IPC_Command(&receiver.ipc, 1, 0, nullptr, data_free, IPC_REPLY_TEMP), 0u);
    EXPECT_EQ(receiver.queued(), 0);
    EXPECT_EQ(L_IPC_Command(nullptr, 1, 0, nullptr, data_free, IPC_REPLY_ASYNC), 0u);
    IPCData no_port{};
    EXPECT_EQ(L_IPC_Command(&no_port, 1, 0, nullptr, data_free, IPC_REPLY_ASYNC), 0u);
    FreeVec(data_free);  // still the caller's
}

TEST_F(Ipc, SynchronousSendWithoutAPortIsNotSent) {
    LocalReceiver receiver;
    host_fail_allocation_size(sizeof(MsgPort));  // the temporary port, not the message
    EXPECT_EQ(L_IPC_Command(&receiver.ipc, 1, 0, nullptr, nullptr, IPC_REPLY_TEMP), 0u);
    host_reset_allocation_failures();
    EXPECT_EQ(receiver.queued(), 0);
}

TEST_F(Ipc, FlushAbortsSynchronousAndFreesAsynchronousMessages) {
    LocalReceiver receiver;
    std::atomic<ULONG> answer{0};
    // The synchronous send blocks until the flush answers it, so it needs a thread of its own. The
    // flush waits until both messages are queued.
    std::thread sender([&] { answer = L_IPC_Command(&receiver.ipc, 1, 0, nullptr, AllocVec(8, 0), IPC_REPLY_TEMP); });
    EXPECT_EQ(L_IPC_Command(&receiver.ipc, 2, 0, nullptr, AllocVec(8, 0), IPC_REPLY_DETACHED), 1u);
    while (receiver.queued() < 2) std::this_thread::yield();
    L_IPC_Flush(&receiver.ipc);
    sender.join();
    EXPECT_EQ(answer.load(), (ULONG)IPC_ABORT);
    EXPECT_EQ(receiver.queued(), 0);
}

TEST_F(Ipc, WaitingSenderLeavesOtherMessagesOnItsPort) {
    LocalReceiver receiver;
    MsgPort* port = nullptr;
    std::atomic<bool> ready{false};
    std::atomic<ULONG> answer{0};
    Message stray{};
    std::thread sender([&] {
        port = CreateMsgPort();
        ready = true;
        answer = L_IPC_Command(&receiver.ipc, 1, 0, nullptr, nullptr, port);
        EXPECT_EQ(GetMsg(port), &stray);  // still there for the port's owner
        DeleteMsgPort(port);
    });
    // The thread creates its port before sending, so once this message arrives port is valid to
    // use.
    IPCMessage* msg = receiver.wait();
    ASSERT_TRUE(ready);
    // Put before the reply, so the sender finds a foreign message ahead of its answer and must
    // pass over it without removing it.
    PutMsg(port, &stray);
    msg->command = 11;
    L_IPC_Reply(msg);
    sender.join();
    EXPECT_EQ(answer.load(), 11u);
}

class IpcList : public Ipc {
protected:
    void SetUp() override {
        Ipc::SetUp();
        L_InitListLock(&list_, nullptr);
    }
    ListLock list_{};
    // Its port is created before SetUp counts memory blocks and deleted after TearDown, so it does
    // not count as a leak. Messages still queued on it at TearDown would.
    LocalReceiver owner_;
    ChildScript scripts_[3];
    IPCData* children_[3]{};
    // With goodbye false the children have no owner to notify and leave without sending a message.
    void launch_three(bool goodbye) {
        const char* names[] = {"one", "two", "three"};
        for (int i = 0; i < 3; ++i) {
            scripts_[i].goodbye_to = goodbye ? &owner_.ipc : nullptr;
            children_[i] = launch(scripts_[i], &list_, 4096, names[i]);
            ASSERT_NE(children_[i], nullptr);
            EXPECT_TRUE(children_[i]->flags & IPCF_LISTED);
        }
    }
};

TEST_F(IpcList, ListCommandWaitsForEveryReply) {
    L_IPC_ListCommand(&list_, 50, 0, nullptr, TRUE);  // empty: returns at once
    launch_three(false);
    L_IPC_ListCommand(&list_, 51, 0, (APTR)0x99, TRUE);
    for (ChildScript& s : scripts_) {
        EXPECT_EQ(s.handled, 1);
        EXPECT_EQ(s.last_command.load(), 51u);
    }
    // Without waiting, the result is still the number of members told to quit. TearDown waits for
    // the processes while list_ and scripts_ still exist.
    EXPECT_EQ(L_IPC_ListQuit(&list_, nullptr, 0, FALSE), 3);
}

TEST_F(IpcList, ListQuitWaitsAndEatsTheGoodbyes) {
    launch_three(true);
    EXPECT_EQ(L_IPC_ListQuit(&list_, &owner_.ipc, 0, TRUE), 3);
    EXPECT_TRUE(L_IsListLockEmpty(&list_));
    // Goodbyes are sent after leaving the list; the last may come just after the wait.
    ASSERT_TRUE(ipc_test::tasks_back_to(tasks_before_));
    // The children have ended by now, so no goodbye can arrive after this loop. Each reply frees
    // its message, which the memory check needs.
    while (IPCMessage* msg = owner_.take()) {
        EXPECT_EQ(msg->command, (ULONG)IPC_GOODBYE);
        L_IPC_Reply(msg);
    }
}

// No goodbye reaches owner_ here, so the wait has to end without counting them.
TEST_F(IpcList, ListQuitReturnsWhenMembersLeaveWithoutAWord) {
    launch_three(false);
    EXPECT_EQ(L_IPC_ListQuit(&list_, &owner_.ipc, 0, TRUE), 3);
    EXPECT_TRUE(L_IsListLockEmpty(&list_));
}

TEST_F(IpcList, ByNameAndSafeCommand) {
    launch_three(true);
    L_IPC_QuitName(&list_, (char*)"four", 0);
    L_IPC_QuitName(&list_, (char*)"ONE", 0);  // names compare with case
    // TRUE also sends the found child IPC_ACTIVATE with the given data. The call does not wait for
    // it, hence the loop on handled below.
    EXPECT_EQ(L_IPC_FindProc(&list_, (char*)"two", TRUE, (APTR)0x55), children_[1]);
    EXPECT_EQ(L_IPC_FindProc(&list_, (char*)"none", TRUE, nullptr), nullptr);
    while (scripts_[1].handled < 1) std::this_thread::yield();
    // Applies to ordinary commands only: the child replies to a quit with the command unchanged,
    // so the quit below returns IPC_QUIT and not 8.
    scripts_[2].answer = 8;
    EXPECT_EQ(L_IPC_SafeCommand(children_[2], 3, 0, nullptr, nullptr, IPC_REPLY_TEMP, &list_), 8u);
    LocalReceiver outsider;
    // A target outside the list gets 0xFFFFFFFF, distinct from the 0 of a refused send.
    EXPECT_EQ(L_IPC_SafeCommand(&outsider.ipc, 3, 0, nullptr, nullptr, IPC_REPLY_TEMP, &list_), 0xFFFFFFFFu);
    // A synchronous quit through the list: the child leaves the list before it replies.
    EXPECT_EQ(L_IPC_SafeCommand(children_[2], IPC_QUIT, 0, nullptr, nullptr, IPC_REPLY_TEMP, &list_), (ULONG)IPC_QUIT);
    IPCMessage* goodbye = owner_.wait();
    ASSERT_NE(goodbye, nullptr);
    EXPECT_EQ(goodbye->command, (ULONG)IPC_GOODBYE);
    // Only the pointer value is compared, as the child frees its record after answering the quit.
    EXPECT_EQ(goodbye->data, children_[2]);
    // 7 is the result code that scripted_child passes to L_IPC_Goodbye.
    EXPECT_EQ(L_IPC_GetGoodbye(goodbye), 7u);
    EXPECT_EQ(((Goodbye_Packet*)goodbye->data_free)->list, &list_);
    L_IPC_Reply(goodbye);
    EXPECT_EQ(scripts_[1].last_command.load(), (ULONG)IPC_ACTIVATE);
    EXPECT_EQ(scripts_[1].last_data.load(), 0x55u);
    EXPECT_EQ(scripts_[0].handled, 0);
    // Two members left means that neither QuitName call above removed "one"; handled alone would
    // not show it, since quits are not counted there.
    EXPECT_EQ(L_IPC_ListQuit(&list_, &owner_.ipc, 0, TRUE), 2);
    ASSERT_TRUE(ipc_test::tasks_back_to(tasks_before_));
    while (IPCMessage* msg = owner_.take()) L_IPC_Reply(msg);
}

TEST_F(Ipc, HelloWaitsForTheOwnersReply) {
    LocalReceiver owner;
    ChildScript script;
    script.hello_first = true;
    script.goodbye_to = &owner.ipc;
    // The quit waits for a child that serves nothing until its hello is answered. Sent from this
    // task it would block forever, so a thread sends it while this task answers.
    std::thread launcher([&] {
        IPCData* child = launch(script);
        quit(child);
    });
    IPCMessage* hello = owner.wait();
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->command, (ULONG)IPC_HELLO);
    ASSERT_NE(hello->sender, nullptr);
    EXPECT_EQ(hello->data, hello->sender);
    EXPECT_EQ(hello->msg.mn_ReplyPort, hello->sender->reply_port);
    L_IPC_Reply(hello);
    IPCMessage* goodbye = owner.wait();
    EXPECT_EQ(goodbye->command, (ULONG)IPC_GOODBYE);
    EXPECT_EQ(goodbye->data_free, nullptr);  // it was in no list
    L_IPC_Reply(goodbye);
    launcher.join();
}

// A hand-made record stands in a list with no process behind it. Even with no owner to notify, the
// goodbye must unlink the record and clear its flag, and the memory check covers the packet.
TEST_F(Ipc, GoodbyeToNobodyFreesItsPacket) {
    ListLock list{};
    L_InitListLock(&list, nullptr);
    IPCData ipc{};
    ipc.list = &list;
    AddTail(&list.list, (Node*)&ipc.node);
    ipc.flags = IPCF_LISTED;
    L_IPC_Goodbye(&ipc, nullptr, 0);
    EXPECT_TRUE(IsListEmpty(&list.list));
    EXPECT_FALSE(ipc.flags & IPCF_LISTED);
}

}  // namespace

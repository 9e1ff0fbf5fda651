/*
 * Floods one receiver with numbered messages from a hundred child processes to show that none is
 * lost, reordered or wrongly answered. Each child cycles through six reply modes and counts the
 * answers that differ from what the mode should give. The parent, on the test's own task, checks
 * each child's sequence, sets bit 31 of the command as its answer and replies. A child ends with a
 * synchronous kDone, and the parent stops once it has counted one from each child.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "ipc_support.h"

namespace {

using ipc_test::HostTest;
using ipc_test::LocalReceiver;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kMessagesPerChild = 500;  // the sanitizers are slow; the pattern is the same
#else
constexpr int kMessagesPerChild = 10000;
#endif
constexpr int kChildren = 100;
constexpr ULONG kDone = 0x7FFFFFFF;  // above every sequence number
constexpr int kCollectBatch = 8;

struct StressChild {
    IPCData* parent = nullptr;
    IPTR index = 0;
    std::atomic<int> wrong_answers{0};
};

// How the child sends message i: cycles through every reply mode.
MsgPort* mode_for(int i, IPCData* own, MsgPort* collect, MsgPort* private_port) {
    switch (i % 6) {
        case 0: return IPC_REPLY_ASYNC;
        case 1: return IPC_REPLY_DETACHED;
        case 2: return IPC_REPLY_OWN;
        case 3: return IPC_REPLY_TEMP;
        case 4: return collect;
        default: (void)own; return private_port;
    }
}

// Takes replies until outstanding, the caller's own count, is back to zero. Replies are not
// matched to their numbers, so only the answer bit is checked.
void collect_replies(MsgPort* collect, int& outstanding, StressChild* me) {
    while (outstanding > 0) {
        WaitPort(collect);
        while (IPCMessage* msg = (IPCMessage*)GetMsg(collect)) {
            if ((msg->command & 0x80000000u) == 0) ++me->wrong_answers;
            // With the reply port cleared, this second L_IPC_Reply frees the message instead of
            // sending it back to collect.
            msg->msg.mn_ReplyPort = nullptr;
            L_IPC_Reply(msg);
            --outstanding;
        }
    }
}

void stress_child() {
    IPTR word = 0;
    IPCData* ipc = L_IPC_ProcStartup(&word, nullptr);
    if (!ipc) return;
    auto* me = (StressChild*)word;
    MsgPort* collect = CreateMsgPort();
    collect->mp_Node.ln_Pri = IPC_COLLECT_PRI;
    MsgPort* private_port = CreateMsgPort();
    int outstanding = 0;
    for (int i = 0; i < kMessagesPerChild; ++i) {
        MsgPort* mode = mode_for(i, ipc, collect, private_port);
        // Seven and six share no factor, so over 42 messages each reply mode carries an attached
        // block once.
        APTR data_free = i % 7 == 0 ? AllocVec(24, 0) : nullptr;
        ULONG answer = L_IPC_Command(me->parent, (ULONG)i, 0, (APTR)me->index, data_free, mode);
        bool waits = mode == IPC_REPLY_OWN || mode == IPC_REPLY_TEMP || mode == private_port;
        // A waiting mode returns the parent's answer, 0x80000002 for i = 2; the others return 1
        // for sent.
        if (waits ? answer != ((ULONG)i | 0x80000000u) : answer != 1) ++me->wrong_answers;
        if (mode == collect && ++outstanding == kCollectBatch) collect_replies(collect, outstanding, me);
    }
    // 10000 messages include 1666 collected ones, so 2 remain after the last batch of 8 and must
    // be taken before the port is deleted.
    collect_replies(collect, outstanding, me);
    L_IPC_Command(me->parent, kDone, 0, (APTR)me->index, nullptr, IPC_REPLY_OWN);
    DeleteMsgPort(collect);
    DeleteMsgPort(private_port);
    Forbid();
    L_IPC_Free(ipc);
}

using IpcStress = HostTest;

TEST_F(IpcStress, HundredProcessesInEveryReplyModeLoseNothing) {
    LocalReceiver parent;
    std::vector<StressChild> children(kChildren);
    std::vector<int> next_seq(kChildren, 0);
    for (int c = 0; c < kChildren; ++c) {
        children[c].parent = &parent.ipc;
        children[c].index = (IPTR)c;
        ASSERT_TRUE(L_IPC_Launch(nullptr, nullptr, (char*)"stress", (FUNCPTR)stress_child, 4096, (IPTR)&children[c],
                                 nullptr));
    }
    int done = 0, out_of_order = 0;
    long received = 0;
    while (done < kChildren) {
        WaitPort(parent.ipc.command_port);
        // One Forbid for the whole batch: the parent is the bottleneck of a hundred senders.
        Forbid();
        while (IPCMessage* msg = parent.take()) {
            auto c = (int)(IPTR)msg->data;
            if (msg->command == kDone) {
                ++done;
            } else {
                ++received;
                if ((int)msg->command != next_seq[c]) ++out_of_order;
                // Going on from the number just received counts a gap once: 7 where 5 was due adds
                // one error, then 8 is in order.
                next_seq[c] = (int)msg->command + 1;
                msg->command |= 0x80000000u;
            }
            L_IPC_Reply(msg);
        }
        Permit();
    }
    EXPECT_EQ(received, (long)kChildren * kMessagesPerChild);
    EXPECT_EQ(out_of_order, 0);
    for (const StressChild& c : children) EXPECT_EQ(c.wrong_answers, 0) << "child " << c.index;
    for (int seq : next_seq) EXPECT_EQ(seq, kMessagesPerChild);
}

}  // namespace

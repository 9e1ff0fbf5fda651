/*
 * Checks how notifications reach registered ports: which registrations match, how a message is
 * laid out in its one block of memory, and who frees it. A message sent without waiting carries no
 * reply port and is the receiver's to free. A sender that waits gets its messages back by reply
 * and frees them itself, unless the port is its own. The fixture keeps one port with its
 * registrations and removes these before it drains and deletes the port.
 */
#include <cstring>
#include <thread>
#include <vector>

#include "desktop_support.h"

namespace {

class Notify : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        port = CreateMsgPort();
        ASSERT_NE(port, nullptr);
    }
    void TearDown() override {
        for (NotifyNode* node : nodes) L_RemoveNotifyRequest(node);
        drain_notifications(port);
        DeleteMsgPort(port);
        DesktopTest::TearDown();
    }
    // Registrations made here are removed in TearDown, so a test must not remove one itself as
    // well; a failed one is not recorded.
    NotifyNode* add(ULONG type, IPTR userdata) {
        NotifyNode* node = L_AddNotifyRequest(type, userdata, port);
        if (node) nodes.push_back(node);
        return node;
    }
    // The messages pass to the caller, who frees them with free_all; that is right only for those
    // without a reply port.
    std::vector<ZarnNotify*> take_all() {
        std::vector<ZarnNotify*> out;
        while (auto* msg = (ZarnNotify*)GetMsg(port)) out.push_back(msg);
        return out;
    }
    static void free_all(const std::vector<ZarnNotify*>& msgs) {
        for (ZarnNotify* msg : msgs) FreeVec(msg);
    }

    MsgPort* port = nullptr;
    std::vector<NotifyNode*> nodes;
};

TEST_F(Notify, EachMatchingRegistrationGetsItsOwnMessage) {
    add(NTFY_DISKCHANGE, 11);
    add(NTFY_DOSACTION, 22);
    struct Case {
        ULONG type;
        std::vector<IPTR> userdata;
    };
    // A combined type reaches both registrations in the order they were added, and each message
    // carries the whole type sent, not just the part that matched.
    const Case cases[] = {
        {NTFY_DISKCHANGE, {11}},
        {NTFY_DOSACTION, {22}},
        {NTFY_DISKCHANGE | NTFY_DOSACTION, {11, 22}},
        {NTFY_WBOPEN, {}},
    };
    for (const Case& c : cases) {
        // The account is open only around the send, so the blocks it counts are those made for the
        // messages.
        HostAllocationAccount* account = host_account_open();
        L_SendNotifyMsg(c.type, 7, 1, 0, (char*)"DF0:", nullptr);
        host_account_close(account);
        auto msgs = take_all();
        ASSERT_EQ(msgs.size(), c.userdata.size()) << "type " << c.type;
        EXPECT_EQ(host_account_blocks(account), (long)c.userdata.size()) << "one block per message";
        for (size_t i = 0; i < msgs.size(); ++i) {
            EXPECT_EQ(msgs[i]->dn_UserData, c.userdata[i]);
            EXPECT_EQ(msgs[i]->dn_Type, c.type);
            EXPECT_EQ(msgs[i]->dn_Data, 7u);
            EXPECT_EQ(msgs[i]->dn_Flags, 1u);
            EXPECT_STREQ(msgs[i]->dn_Name, "DF0:");
            EXPECT_EQ(msgs[i]->dn_Fib, nullptr);
            EXPECT_EQ(msgs[i]->dn_Msg.mn_ReplyPort, nullptr);
            // "DF0:" takes four characters and a terminator, hence 5.
            EXPECT_EQ(msgs[i]->dn_Msg.mn_Length, ZARN_NOTIFY_HEADER + 5);
        }
        free_all(msgs);
    }
}

TEST_F(Notify, TheInformationBlockFollowsTheNameAtTheFirstAlignedAddress) {
    add(NTFY_DOSACTION, 0);
    FileInfoBlock fib{};
    std::strcpy(fib.fib_FileName, "letter");
    fib.fib_Size = 1234;
    // Name lengths of 0, 5, 6, 7 and 8 move the end of the text across alignment steps; a null
    // name must act like an empty one.
    for (const char* name : {(const char*)nullptr, "Work:", "Work:a", "Work:ab", "Work:abc"}) {
        L_SendNotifyMsg(NTFY_DOSACTION, 0, DOSACT_CREATE, 0, (char*)name, &fib);
        auto msgs = take_all();
        ASSERT_EQ(msgs.size(), 1u);
        ZarnNotify* msg = msgs[0];
        size_t name_length = name ? std::strlen(name) : 0;
        EXPECT_STREQ(msg->dn_Name, name ? name : "");
        constexpr size_t align = alignof(FileInfoBlock);
        // Rounds the end of the name up to the next multiple of the alignment. With a header of
        // 64, a name of 5 and an alignment of 8, 64 + 5 + 1 + 7 is 77, which masks down to 72.
        size_t fib_offset = (ZARN_NOTIFY_HEADER + name_length + 1 + align - 1) & ~(align - 1);
        EXPECT_EQ((UBYTE*)msg->dn_Fib, (UBYTE*)msg + fib_offset);
        EXPECT_EQ(msg->dn_Msg.mn_Length, fib_offset + sizeof(FileInfoBlock));
        EXPECT_STREQ(msg->dn_Fib->fib_FileName, "letter");
        EXPECT_EQ(msg->dn_Fib->fib_Size, 1234);
        free_all(msgs);
    }
}

TEST_F(Notify, SetNotifyRequestReplacesOnlyTheMaskedBits) {
    NotifyNode* node = add(NTFY_DOSACTION, 0);
    ASSERT_NE(node, nullptr);
    // The second argument gives the new bits and the third the mask. Setting 0x40 on 0x800 gives
    // 0x840; clearing under the mask 0x800 then leaves 0x40.
    L_SetNotifyRequest(node, 0x40, 0x40);
    EXPECT_EQ(node->type, 0x840u);
    L_SetNotifyRequest(node, 0, 0x800);
    EXPECT_EQ(node->type, 0x40u);
    L_SetNotifyRequest(nullptr, 1, 1);  // ignored
    L_RemoveNotifyRequest(nullptr);
}

TEST_F(Notify, AWaitingSenderFreesItsMessagesAfterTheReplies) {
    add(NTFY_ICON, 1);
    add(NTFY_ICON, 2);
    HostAllocationAccount* account = host_account_open();  // the sender's task counts in it
    // The fourth argument asks the sender to wait, so it runs in its own task while this one sends
    // the replies.
    TestTask sender("sender", [] { L_SendNotifyMsg(NTFY_ICON, 0, 0, 1, (char*)"Work:letter", nullptr); });
    int replied = 0;
    while (replied < 2) {
        WaitPort(port);
        // One wake-up may stand for one message or both, so the port is emptied each time and the
        // outer loop counts the replies.
        while (auto* msg = (ZarnNotify*)GetMsg(port)) {
            ASSERT_NE(msg->dn_Msg.mn_ReplyPort, nullptr);
            // Checked before the reply, while this message is still owed to the sender.
            EXPECT_FALSE(sender.done());
            ReplyMsg(&msg->dn_Msg);
            ++replied;
        }
    }
    sender.join();
    host_account_close(account);
    EXPECT_EQ(host_account_blocks(account), 0);
    EXPECT_EQ(host_account_bytes(account), 0);
}

TEST_F(Notify, ASenderDoesNotWaitForItsOwnPort) {
    add(NTFY_ICON, 1);
    L_SendNotifyMsg(NTFY_ICON, 0, 0, 1, nullptr, nullptr);  // returns: the port is the caller's
    auto msgs = take_all();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0]->dn_Msg.mn_ReplyPort, nullptr);
    free_all(msgs);
}

TEST_F(Notify, RemovalWithdrawsOnlyItsOwnUnreadMessages) {
    // Registered without add, because the test removes it itself and TearDown would otherwise
    // remove it again.
    NotifyNode* icons = L_AddNotifyRequest(NTFY_ICON, 1, port);
    add(NTFY_WBOPEN, 2);
    L_SendNotifyMsg(NTFY_ICON, 0, 0, 0, nullptr, nullptr);
    L_SendNotifyMsg(NTFY_WBOPEN, 0, 0, 0, nullptr, nullptr);
    TestTask sender("sender", [] { L_SendNotifyMsg(NTFY_ICON, 0, 1, 1, nullptr, nullptr); });
    // Wait until the waiting sender's message is queued too.
    for (int i = 0; i < 5000; ++i) {
        Forbid();
        int queued = 0;
        for (Node* n = port->mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ) ++queued;
        Permit();
        // Three are the two messages sent without waiting and the one whose sender waits; removing
        // the registration earlier could miss the last.
        if (queued == 3) break;
        Delay(0);
        std::this_thread::yield();
    }
    L_RemoveNotifyRequest(icons);  // replies the waiting one, frees the other
    sender.join();                 // so the waiting sender was answered
    auto msgs = take_all();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0]->dn_Type, NTFY_WBOPEN);
    free_all(msgs);
}

}  // namespace

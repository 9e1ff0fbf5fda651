/*
 * Tests the extended app messages through their whole life: allocating, setting arguments,
 * checking, copying, replying and freeing. The fixture supplies a lock on RAM: and a memory
 * handle, and the tests pass either that handle or null as the source of memory. Messages own
 * duplicates of the locks and names put into them, so the fixture's lock stays its own and is
 * unlocked at the end.
 */
#include <cstring>

#include "dos/dos.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "libraries/zarn5/appmessages.h"
#include "libraries/zarn5/entries.h"
#include "rexx_support.h"

namespace {

char* S(const char* text) { return const_cast<char*>(text); }

// The library's low-memory handler makes exec retry a failed allocation: fail every try.
constexpr int kEveryTry = 1000;

class AppMessages : public RexxTest {
protected:
    void SetUp() override {
        RexxTest::SetUp();
        lock = Lock("RAM:", SHARED_LOCK);
        ASSERT_NE(lock, 0);
        memory = L_NewMemHandle(0, 0, MEMF_CLEAR);
        ASSERT_NE(memory, nullptr);
    }
    // The handle and the lock go back before the base fixture's TearDown, which closes what they
    // were made with.
    void TearDown() override {
        L_FreeMemHandle(memory);
        UnLock(lock);
        RexxTest::TearDown();
    }

    BPTR lock = 0;
    APTR memory = nullptr;
};

TEST_F(AppMessages, WithoutArgumentsThereIsNoArrayToSet) {
    _ZarnAppMessage* msg = L_AllocAppMessage(nullptr, nullptr, 0);
    ASSERT_NE(msg, nullptr);
    EXPECT_TRUE(L_CheckAppMessage(msg));
    EXPECT_EQ(msg->da_Msg.am_NumArgs, 0);
    EXPECT_EQ(msg->da_Msg.am_ArgList, nullptr);
    EXPECT_EQ(msg->da_DropPos, nullptr);
    EXPECT_EQ(msg->da_Msg.am_Version, 1);
    EXPECT_NE(msg->da_Msg.am_Seconds, 0u);
    EXPECT_FALSE(L_SetWBArg(msg, 0, lock, S("x"), nullptr));
    L_ReplyAppMessage(msg);  // no reply port: freed (the fixture counts the blocks)

    // A negative count is taken like zero: the message exists but has no argument array, so even
    // argument 0 is refused.
    _ZarnAppMessage* negative = L_AllocAppMessage(nullptr, nullptr, -2);
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->da_Msg.am_ArgList, nullptr);
    EXPECT_FALSE(L_SetWBArg(negative, 0, 0, nullptr, nullptr));
    L_FreeAppMessage(negative);
}

TEST_F(AppMessages, ArgumentsAreSetInsideTheirRange) {
    _ZarnAppMessage* msg = L_AllocAppMessage(memory, nullptr, 3);
    ASSERT_NE(msg, nullptr);
    WBArg* args = msg->da_Msg.am_ArgList;
    // Message, arguments and drop positions lie in one block. With 3 arguments the array starts
    // right behind the message, and the drop positions start right behind args[2].
    ASSERT_EQ(reinterpret_cast<void*>(args), reinterpret_cast<void*>(msg + 1));
    EXPECT_EQ(reinterpret_cast<void*>(msg->da_DropPos), reinterpret_cast<void*>(args + 3));

    // Three arguments give the valid numbers 0 to 2, so 3 and -1 are refused at either end. A null
    // name is accepted and is stored as an empty string, as args[1] shows below.
    struct Case {
        short num;
        const char* name;
        BOOL result;
    } cases[] = {{0, "Work", TRUE}, {1, nullptr, TRUE}, {2, "c", TRUE}, {3, "d", FALSE}, {-1, "e", FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(L_SetWBArg(msg, c.num, lock, S(c.name), memory), c.result) << c.num;
    EXPECT_STREQ(args[0].wa_Name, "Work");
    EXPECT_STREQ(args[1].wa_Name, "");
    // The message holds a duplicate: a different lock value, while SameLock answers 0 because both
    // stand for the same object.
    EXPECT_NE(args[0].wa_Lock, lock);
    EXPECT_EQ(SameLock(args[0].wa_Lock, lock), 0);

    // Setting again gives back what the argument held.
    EXPECT_TRUE(L_SetWBArg(msg, 2, 0, S("again"), memory));
    // Argument 2 held a lock from the loop above; setting it with lock 0 must leave none behind.
    EXPECT_EQ(args[2].wa_Lock, 0);
    EXPECT_STREQ(args[2].wa_Name, "again");
    EXPECT_FALSE(L_SetWBArg(nullptr, 0, lock, S("x"), memory));
    L_FreeAppMessage(msg);
    // Freeing and replying both accept null, so the two calls need only return.
    L_FreeAppMessage(nullptr);
    L_ReplyAppMessage(nullptr);
}

TEST_F(AppMessages, OnlyExtendedMessagesAreRecognisedAndCopied) {
    // This is just the plain part, zeroed, with none of the extended fields behind it. The check
    // must therefore refuse it from the fields every AppMessage has.
    AppMessage plain{};
    auto* as_extended = reinterpret_cast<_ZarnAppMessage*>(&plain);
    EXPECT_FALSE(L_CheckAppMessage(as_extended));
    EXPECT_FALSE(L_CheckAppMessage(nullptr));
    EXPECT_EQ(L_CopyAppMessage(as_extended, memory), nullptr);
    EXPECT_EQ(L_CopyAppMessage(nullptr, memory), nullptr);
}

TEST_F(AppMessages, CopyIsWholeAndHasNoReplyPort) {
    MsgPort* reply = CreateMsgPort();
    MsgPort* target = CreateMsgPort();
    ASSERT_TRUE(reply && target);
    // The original comes from the memory handle and has a reply port; the copy below is made with
    // neither, so its life does not hang on the original's.
    _ZarnAppMessage* orig = L_AllocAppMessage(memory, reply, 2);
    ASSERT_NE(orig, nullptr);
    AppMessage& am = orig->da_Msg;
    am.am_Type = AMTYPE_APPWINDOW;
    am.am_UserData = 0x1234;
    am.am_ID = 7;
    am.am_Class = 3;
    am.am_MouseX = -5;
    am.am_MouseY = 40;
    am.am_Seconds = 1000;
    am.am_Micros = 99;
    orig->da_DropPos[0] = {10, 20};
    orig->da_DropPos[1] = {-1, 300};
    orig->da_DragOffset = {4, 6};
    orig->da_Flags = 0x80000001;
    // The pad is filled so that the copy can be seen to start with zero there instead of taking
    // these bytes over.
    orig->da_Pad[0] = 0xdeadbeef;
    ASSERT_TRUE(L_SetWBArg(orig, 0, lock, S("Disk.info"), memory));
    ASSERT_TRUE(L_SetWBArg(orig, 1, 0, S("T"), memory));

    _ZarnAppMessage* copy = L_CopyAppMessage(orig, nullptr);
    ASSERT_NE(copy, nullptr);
    const AppMessage& cm = copy->da_Msg;
    EXPECT_TRUE(L_CheckAppMessage(copy));
    EXPECT_EQ(cm.am_Message.mn_ReplyPort, nullptr);
    EXPECT_EQ(cm.am_Type, AMTYPE_APPWINDOW);
    EXPECT_EQ(cm.am_UserData, 0x1234u);
    EXPECT_EQ(cm.am_ID, 7u);
    EXPECT_EQ(cm.am_Class, 3);
    EXPECT_EQ(cm.am_MouseX, -5);
    EXPECT_EQ(cm.am_MouseY, 40);
    EXPECT_EQ(cm.am_Seconds, 1000u);
    EXPECT_EQ(cm.am_Micros, 99u);
    EXPECT_EQ(cm.am_Version, 1);
    ASSERT_EQ(cm.am_NumArgs, 2);
    EXPECT_STREQ(cm.am_ArgList[0].wa_Name, "Disk.info");
    // Name and lock are duplicated once more for the copy. If the two messages shared them,
    // freeing one would leave the other with dead values.
    EXPECT_NE(cm.am_ArgList[0].wa_Name, am.am_ArgList[0].wa_Name);
    EXPECT_EQ(SameLock(cm.am_ArgList[0].wa_Lock, lock), 0);
    EXPECT_NE(cm.am_ArgList[0].wa_Lock, am.am_ArgList[0].wa_Lock);
    EXPECT_EQ(cm.am_ArgList[1].wa_Lock, 0);
    EXPECT_EQ(copy->da_DropPos[1].x, -1);
    EXPECT_EQ(copy->da_DropPos[1].y, 300);
    EXPECT_EQ(copy->da_DragOffset.x, 4);
    EXPECT_EQ(copy->da_DragOffset.y, 6);
    EXPECT_EQ(copy->da_Flags, 0x80000001u);
    EXPECT_EQ(copy->da_Pad[0], 0u);

    // The receiver ends both: the copy is freed, the original goes back to its sender.
    L_ReplyAppMessage(copy);
    // The copy has no reply port, so replying frees it. The original has one, so replying sends it
    // back to that port, and the sender still has to free it.
    PutMsg(target, &orig->da_Msg.am_Message);
    // The cast holds because the exec message lies at the very start of the extended one, which
    // the comparison with orig confirms.
    auto* received = reinterpret_cast<_ZarnAppMessage*>(GetMsg(target));
    ASSERT_EQ(received, orig);
    L_ReplyAppMessage(received);
    WaitPort(reply);
    EXPECT_EQ(reinterpret_cast<_ZarnAppMessage*>(GetMsg(reply)), orig);
    L_FreeAppMessage(orig);
    DeleteMsgPort(target);
    DeleteMsgPort(reply);
}

TEST_F(AppMessages, FailsCleanlyWithoutMemory) {
    // Each run of failures is reset before the next step that needs memory, or the set-up of that
    // step would fail as well.
    host_fail_allocations(kEveryTry);
    EXPECT_EQ(L_AllocAppMessage(nullptr, nullptr, 1), nullptr);
    host_reset_allocation_failures();

    _ZarnAppMessage* msg = L_AllocAppMessage(nullptr, nullptr, 1);
    ASSERT_NE(msg, nullptr);
    host_fail_allocations(kEveryTry);  // the name's copy and the lock's duplicate
    EXPECT_TRUE(L_SetWBArg(msg, 0, lock, S("name"), nullptr));
    host_reset_allocation_failures();
    // A name that could not be copied stays null while the call still answers TRUE. This differs
    // from passing a null name, which gives an empty string.
    EXPECT_EQ(msg->da_Msg.am_ArgList[0].wa_Name, nullptr);
    host_fail_allocations(kEveryTry);
    // A copy that cannot be allocated gives null, and the original must still be whole enough to
    // be freed below.
    EXPECT_EQ(L_CopyAppMessage(msg, nullptr), nullptr);
    host_reset_allocation_failures();
    L_FreeAppMessage(msg);
}

}  // namespace

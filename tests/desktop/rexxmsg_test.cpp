/*
 * Tests Rexx messages that carry variables of their own, and the argument strings messages hold.
 * An extended message keeps its variables in a list reached through rm_avail, and L_SetRexxVarEx
 * and L_GetRexxVarEx use that list, while a real Rexx message goes to the system's variables. Both
 * calls answer 0 for success and 10 for bad arguments; 3 means a variable that is not there or,
 * when setting, no memory. The RexxTest fixture counts exec blocks, so tests built on it must free
 * what they make.
 */
#include <cstring>
#include <string>

#include "exec/exec.h"
#include "exec/host.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/rexx.h"
#include "rexx/rxslib.h"
#include "rexx_support.h"

namespace {

char* S(const char* text) { return const_cast<char*>(text); }

// The library's low-memory handler makes exec retry a failed allocation: fail every try.
constexpr int kEveryTry = 1000;

class RexxMsgEx : public RexxTest {
protected:
    // The base fixture goes first: it opens the library and takes the block count before the
    // message adds to it.
    void SetUp() override {
        RexxTest::SetUp();
        msg = L_CreateRexxMsgEx(nullptr, S("zarn"), S("ZARN.1"));
        ASSERT_NE(msg, nullptr);
    }
    void TearDown() override {
        // The message must go before the base fixture compares block counts, or it would be
        // reported as left behind.
        L_FreeRexxMsgEx(msg);
        RexxTest::TearDown();
    }
    std::string get(const char* name, LONG* result = nullptr) {
        char* value = S("unset");
        LONG rc = L_GetRexxVarEx(msg, S(name), &value);
        if (result) *result = rc;
        return value ? value : "<none>";
    }
    // rm_avail holds the list's address as a number. The walk stops at the tail, whose ln_Succ is
    // null, so an empty list gives 0.
    ULONG variable_count() {
        ULONG n = 0;
        auto* list = reinterpret_cast<List*>(msg->rm_avail);
        for (Node* node = list->lh_Head; node->ln_Succ; node = node->ln_Succ) ++n;
        return n;
    }

    RexxMsg* msg = nullptr;
};

TEST_F(RexxMsgEx, IsMarkedByTheIdentifierAddressAndIsNoRexxMessage) {
    // Compares the two pointers, not their text.
    EXPECT_EQ(msg->rm_Node.mn_Node.ln_Name, RexxMsgIdentifier);
    EXPECT_STREQ(msg->rm_CommAddr, "ZARN.1");
    EXPECT_STREQ(msg->rm_FileExt, "zarn");
    EXPECT_FALSE(IsRexxMsg(msg));
    EXPECT_NE(msg->rm_avail, 0u);

    // The same text at another address is not the mark.
    char lookalike[] = "ZARN";
    msg->rm_Node.mn_Node.ln_Name = lookalike;
    char* value = S("unset");
    EXPECT_EQ(L_GetRexxVarEx(msg, S("X"), &value), 10);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(L_SetRexxVarEx(msg, S("X"), S("1"), -1), 10);
    // The mark is put back because lookalike ends with this test, while TearDown still has to free
    // the message.
    msg->rm_Node.mn_Node.ln_Name = RexxMsgIdentifier;
}

TEST_F(RexxMsgEx, NamesIgnoreCaseAndSettingAgainReplaces) {
    ASSERT_EQ(L_SetRexxVarEx(msg, S("Path"), S("Work:"), -1), 0);
    LONG rc = -1;
    EXPECT_EQ(get("PATH", &rc), "Work:");
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(L_SetRexxVarEx(msg, S("path"), S("RAM:T"), -1), 0);
    EXPECT_EQ(get("Path"), "RAM:T");
    // Still one entry: the second set replaced the first although the case of the name differs.
    EXPECT_EQ(variable_count(), 1u);

    // One block: the value, its NUL, a spare byte, then the name as last set.
    auto* stem = reinterpret_cast<RexxStem*>(reinterpret_cast<List*>(msg->rm_avail)->lh_Head);
    // "RAM:T" fills bytes 0 to 4, its NUL is byte 5 and the spare byte 6, so the name starts at 7,
    // which is 5 + 2.
    EXPECT_EQ(stem->rs_Node.ln_Name, stem->rs_Value + std::strlen("RAM:T") + 2);
    EXPECT_STREQ(stem->rs_Node.ln_Name, "path");
}

TEST_F(RexxMsgEx, ValueOfNoneDeletesTheVariable) {
    ASSERT_EQ(L_SetRexxVarEx(msg, S("A"), S("1"), -1), 0);
    ASSERT_EQ(L_SetRexxVarEx(msg, S("B"), S("2"), -1), 0);
    EXPECT_EQ(L_SetRexxVarEx(msg, S("a"), nullptr, 0), 0);
    LONG rc = -1;
    EXPECT_EQ(get("A", &rc), "<none>");
    EXPECT_EQ(rc, 3);
    EXPECT_EQ(get("B"), "2");
    // Deleting a name that was never set succeeds too, and the length means nothing without a
    // value.
    EXPECT_EQ(L_SetRexxVarEx(msg, S("never"), nullptr, 5), 0);
}

TEST_F(RexxMsgEx, StoresTheGivenLengthBoundedByTheString) {
    struct Case {
        // A length of -1 takes the whole string and 50 stops at its end after 6 characters. Length
        // 0 stores an empty value, which differs from deleting: the variable still exists.
        LONG length;
        const char* stored;
    } cases[] = {{3, "abc"}, {-1, "abcdef"}, {0, ""}, {6, "abcdef"}, {50, "abcdef"}};
    for (const Case& c : cases) {
        ASSERT_EQ(L_SetRexxVarEx(msg, S("V"), S("abcdef"), c.length), 0) << c.length;
        EXPECT_EQ(get("v"), c.stored) << c.length;
    }
}

TEST_F(RexxMsgEx, BadArgumentsAndNoMemory) {
    char* value = S("unset");
    EXPECT_EQ(L_GetRexxVarEx(nullptr, S("X"), &value), 10);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(L_GetRexxVarEx(msg, nullptr, &value), 10);
    EXPECT_EQ(L_GetRexxVarEx(msg, S("X"), nullptr), 10);
    EXPECT_EQ(L_SetRexxVarEx(nullptr, S("X"), S("1"), -1), 10);
    EXPECT_EQ(L_SetRexxVarEx(msg, nullptr, S("1"), -1), 10);

    // A plain message that is neither kind.
    RexxMsg plain{};
    value = S("unset");
    EXPECT_EQ(L_GetRexxVarEx(&plain, S("X"), &value), 10);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(L_SetRexxVarEx(&plain, S("X"), S("1"), -1), 10);

    host_fail_allocations(kEveryTry);
    EXPECT_EQ(L_SetRexxVarEx(msg, S("X"), S("1"), -1), 3);
    // The failed set leaves no half-made entry in the list.
    EXPECT_EQ(variable_count(), 0u);
}

TEST_F(RexxTest, RealRexxMessagesUseTheSystemVariables) {
    RexxMsg* real = CreateRexxMsg(nullptr, "rexx", "REXX");
    ASSERT_NE(real, nullptr);
    ASSERT_TRUE(IsRexxMsg(real));
    // The length 4 cuts "done here" to "done".
    EXPECT_EQ(L_SetRexxVarEx(real, S("Result"), S("done here"), 4), 0);
    char* value = nullptr;
    EXPECT_EQ(L_GetRexxVarEx(real, S("RESULT"), &value), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "done");
    // Asking the system's own function shows that the value was stored in the system's variables
    // and not in a private list.
    EXPECT_EQ(GetRexxVar(real, "result", &value), 0);
    EXPECT_EQ(L_GetRexxVarEx(real, S("other"), &value), 3);
    EXPECT_EQ(value, nullptr);
    L_FreeRexxMsgEx(real);
}

TEST_F(RexxTest, WithoutMemoryForTheListTheMessageStaysPlain) {
    host_fail_allocations(kEveryTry, 1);  // the message itself is made, its list is not
    RexxMsg* msg = L_CreateRexxMsgEx(nullptr, S("zarn"), S("ZARN"));
    host_reset_allocation_failures();
    ASSERT_NE(msg, nullptr);
    // Without its list the message does not get the mark, so it still passes for an ordinary Rexx
    // message.
    EXPECT_TRUE(IsRexxMsg(msg));
    EXPECT_EQ(msg->rm_avail, 0u);
    L_FreeRexxMsgEx(msg);

    host_fail_allocations(kEveryTry);
    EXPECT_EQ(L_CreateRexxMsgEx(nullptr, S("zarn"), S("ZARN")), nullptr);
}

TEST_F(RexxTest, BuildSetsArgumentsAndPairsVariableTags) {
    // A value goes to the nearest name before it, and each name takes one value. "orphan" has no
    // name yet, "First" is displaced by "Second" before a value comes, "Second" takes "2", and
    // "again" finds no name waiting.
    TagItem tags[] = {
        {ZRX_VarValue, (IPTR) "orphan"},
        {ZRX_Arg0, (IPTR) "lister"},
        {ZRX_Arg0 + 2, (IPTR) "query"},
        {ZRX_VarName, (IPTR) "First"},
        {ZRX_VarName, (IPTR) "Second"},
        {ZRX_VarValue, (IPTR) "2"},
        {ZRX_VarValue, (IPTR) "again"},
        {TAG_USER + 0x40, (IPTR) "ignored"},
        {TAG_DONE, 0},
    };
    RexxMsg* msg = L_BuildRexxMsgEx(nullptr, S("zarn"), S("ZARN"), tags);
    ASSERT_NE(msg, nullptr);
    ASSERT_NE(msg->rm_Args[0], nullptr);
    EXPECT_STREQ(msg->rm_Args[0], "lister");
    EXPECT_EQ(LengthArgstring(msg->rm_Args[0]), 7u);  // counts the NUL
    EXPECT_EQ(msg->rm_Args[1], nullptr);
    EXPECT_STREQ(msg->rm_Args[2], "query");
    EXPECT_EQ(msg->rm_Action, 0);

    char* value = nullptr;
    EXPECT_EQ(L_GetRexxVarEx(msg, S("second"), &value), 0);
    EXPECT_STREQ(value, "2");
    EXPECT_EQ(L_GetRexxVarEx(msg, S("first"), &value), 3);

    // The argument count is the caller's: with rm_Action 0 only argument 0 goes.
    STRPTR left = msg->rm_Args[2];
    const size_t before = blocks();
    L_FreeRexxMsgEx(msg);
    EXPECT_EQ(blocks(), before - 4);  // argument 0, the variable and its list, the message
    DeleteArgstring(left);
    EXPECT_EQ(blocks(), before - 5);
}

TEST_F(RexxTest, FreeClearsTheArgumentsCountedInTheAction) {
    TagItem tags[] = {{ZRX_Arg0, (IPTR) "a"}, {ZRX_Arg0 + 1, (IPTR) "b"}, {ZRX_Arg15, (IPTR) "p"}, {TAG_DONE, 0}};
    RexxMsg* msg = L_BuildRexxMsgEx(nullptr, S("zarn"), S("ZARN"), tags);
    ASSERT_NE(msg, nullptr);
    STRPTR last = msg->rm_Args[15];
    EXPECT_STREQ(last, "p");
    // The 2 is the argument count, so freeing the message clears arguments 0 and 1 and leaves 15
    // to the test.
    msg->rm_Action = (LONG)(RXCOMM | 2);
    L_FreeRexxMsgEx(msg);  // the fixture counts what is left: only argument 15
    DeleteArgstring(last);
    L_FreeRexxMsgEx(nullptr);
}

TEST(Argstrings, KeepLengthHashAndBytes) {
    // Through the platform library directly; opened here so the test stands alone.
    Library* rexx = OpenLibrary(RXSNAME, 0);
    ASSERT_NE(rexx, nullptr);
    const char bytes[] = {'a', 0, 'b'};
    // The length is passed explicitly, so the zero byte in the middle is kept as data.
    STRPTR s = CreateArgstring(bytes, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(LengthArgstring(s), 3u);
    EXPECT_EQ(std::memcmp(s, bytes, 3), 0);
    // A NUL is added after the data, and the length of 3 does not count it.
    EXPECT_EQ(s[3], 0);
    // An argument string points at the ra_Buff field inside its RexxArg, so stepping back by that
    // offset reaches the header.
    auto* arg = reinterpret_cast<RexxArg*>(s - offsetof(RexxArg, ra_Buff));
    // The hash is the sum of the bytes cut to 8 bits: 97 + 0 + 98 = 195.
    EXPECT_EQ(arg->ra_Hash, (UBYTE)('a' + 'b'));
    DeleteArgstring(s);
    EXPECT_EQ(CreateArgstring(nullptr, 4), nullptr);
    CloseLibrary(rexx);
}

}  // namespace

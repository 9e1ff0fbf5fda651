/*
 * Checks the utility functions for tag lists, hooks and Latin-1 case folding, called directly and,
 * for two of them, through the library's function table with arguments in registers. Most tag
 * tests spell their lists out as arrays; the one for C callers gets its list from the C probe and
 * reads it back, in the end through GetTagData.
 */
#include "common/platform.h"
#include "exec/exec_test.h"
#include "utility/utility.h"

namespace {

const bool g_platform = test_platform_stop_after_run();

using UtilityTest = ExecTest;

enum : ULONG { T_A = TAG_USER + 1, T_B, T_C, T_D };

TEST_F(UtilityTest, TagListsFollowTheControlTags) {
    // The T_D entries in both lists are decoys. TAG_SKIP 2 passes over the pair after it, TAG_MORE
    // moves to tail without coming back for the last one, and TAG_DONE hides the one in tail.
    const TagItem tail[] = {{T_C, 3}, {TAG_DONE, 0}, {T_D, 99}};
    const TagItem list[] = {{TAG_IGNORE, 0}, {T_A, 1}, {TAG_SKIP, 2}, {T_D, 7}, {T_D, 8},
                            {T_B, 2},        {TAG_MORE, reinterpret_cast<IPTR>(tail)}, {T_D, 100}};
    const TagItem* walk = list;
    std::vector<ULONG> seen;
    while (TagItem* t = NextTagItem(&walk)) seen.push_back(t->ti_Tag);
    EXPECT_EQ(seen, (std::vector<ULONG>{T_A, T_B, T_C}));
    // A finished walk leaves null behind, so calling again stays at the end.
    EXPECT_EQ(walk, nullptr);
    EXPECT_EQ(NextTagItem(&walk), nullptr);

    struct Case {
        ULONG tag;
        IPTR expected;
    } cases[] = {{T_A, 1}, {T_B, 2}, {T_C, 3}, {T_D, 55}};
    for (const Case& c : cases) EXPECT_EQ(GetTagData(c.tag, 55, list), c.expected) << c.tag;
    EXPECT_EQ(FindTagItem(T_D, list), nullptr) << "skipped and ended tags are not found";
    EXPECT_EQ(GetTagData(T_A, 5, nullptr), 5u);
    // A TAG_MORE that leads nowhere ends the list, so the default 6 comes back.
    const TagItem brokenMore[] = {{T_A, 1}, {TAG_MORE, 0}};
    EXPECT_EQ(GetTagData(T_B, 6, brokenMore), 6u);

    size_t bytes = host_allocated_bytes();
    // The clone is flat: control tags are followed while copying, leaving three tags and a
    // TAG_DONE.
    TagItem* clone = CloneTagItems(list);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone[0].ti_Tag, T_A);
    EXPECT_EQ(clone[1].ti_Tag, T_B);
    EXPECT_EQ(clone[2].ti_Tag, T_C);
    EXPECT_EQ(clone[3].ti_Tag, TAG_DONE);
    FreeTagItems(clone);
    // Cloning no list still allocates one holding just TAG_DONE, which has to be freed like any
    // other.
    TagItem* empty = CloneTagItems(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0].ti_Tag, TAG_DONE);
    FreeTagItems(empty);
    FreeTagItems(nullptr);
    EXPECT_EQ(host_allocated_bytes(), bytes);
}

extern "C" size_t tag_args_probe(TagItem* out, size_t room, IPTR tag1, ...);

// A C caller's tag form reads words up to TAG_DONE, or to a TAG_MORE pair, which ends the list
// without one (what follows it is never read); control tags and whole pointers pass as given.
TEST_F(UtilityTest, TagFormsOfCCallersMakeTheListTheirArgumentsSpell) {
    const TagItem more[] = {{T_C, 3}, {TAG_DONE, 0}};
    const IPTR pointer = reinterpret_cast<IPTR>(more);
    TagItem out[6];
    // Variadic arguments are not converted to IPTR, hence the cast on constants, which would
    // otherwise be passed at their own width.
    ASSERT_EQ(tag_args_probe(out, 6, (IPTR)TAG_DONE), 1u);
    EXPECT_EQ(out[0].ti_Tag, TAG_DONE);

    // Nine words make five items: four pairs, and a TAG_DONE that needs no data word.
    ASSERT_EQ(tag_args_probe(out, 6, (IPTR)T_A, pointer, (IPTR)TAG_IGNORE, (IPTR)9, (IPTR)TAG_SKIP, (IPTR)1,
                             (IPTR)T_B, ~(IPTR)0, (IPTR)TAG_DONE),
              5u);
    const TagItem spelt[] = {{T_A, pointer}, {TAG_IGNORE, 9}, {TAG_SKIP, 1}, {T_B, ~(IPTR)0}, {TAG_DONE, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[i].ti_Tag, spelt[i].ti_Tag) << i;
        EXPECT_EQ(out[i].ti_Data, spelt[i].ti_Data) << i;
    }

    // No TAG_DONE is passed here, yet the list is closed with one, so two pairs count as three
    // items.
    ASSERT_EQ(tag_args_probe(out, 6, (IPTR)T_A, (IPTR)1, (IPTR)TAG_MORE, pointer), 3u);
    EXPECT_EQ(out[1].ti_Tag, TAG_MORE);
    EXPECT_EQ(out[2].ti_Tag, TAG_DONE);
    EXPECT_EQ(GetTagData(T_C, 0, out), 3u);
}

TEST_F(UtilityTest, PackBoolTagsSetsAndClearsMappedBits) {
    const TagItem map[] = {{T_A, 0x1}, {T_B, 0x4}, {TAG_DONE, 0}};
    const TagItem tags[] = {{T_A, TRUE}, {T_B, FALSE}, {T_C, TRUE}, {TAG_DONE, 0}};
    // T_A sets 0x1 and T_B clears 0x4, while 0x10 is in no map entry and stays; T_C is not mapped
    // and is ignored. So 0x14 becomes 0x11.
    EXPECT_EQ(PackBoolTags(0x4 | 0x10, tags, map), 0x1u | 0x10u);
}

// Leaves proof of what it was given: the object in h_Data and the message plus one as the result.
// The message is a plain number here and is never followed as a pointer.
IPTR recordHook(Hook* hook, APTR object, APTR message) {
    hook->h_Data = object;
    return reinterpret_cast<IPTR>(message) + 1;
}

TEST_F(UtilityTest, CallHookPktPassesHookObjectAndMessage) {
    Hook hook{};
    hook.h_Entry = recordHook;
    int object = 0;
    EXPECT_EQ(CallHookPkt(&hook, &object, reinterpret_cast<APTR>(41)), 42u);
    EXPECT_EQ(hook.h_Data, &object);
    EXPECT_EQ(CallHookPkt(nullptr, &object, nullptr), 0u);
    Hook empty{};
    EXPECT_EQ(CallHookPkt(&empty, &object, nullptr), 0u);
}

TEST_F(UtilityTest, CaseFoldingCoversLatin1) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"Zarn", "zARN", 0},
        {"\xC4pfel", "\xE4PFEL", 0},   // Ä / ä
        {"\xD7", "\xF7", -1},          // × and ÷ are not a pair
        {"abc", "abd", -1},
        {"abcd", "abc", 1},
        {"", "", 0},
        {"\xDF", "\xDF", 0},           // ß has no capital here
    };
    for (const Case& c : cases) {
        LONG r = Stricmp(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(Strnicmp("Workbench", "WORKSHOP", 4), 0);
    // The fifth letters, b and S, are the first to differ.
    EXPECT_NE(Strnicmp("Workbench", "WORKSHOP", 5), 0);
    EXPECT_EQ(Strnicmp("a", "b", 0), 0);
    EXPECT_LT(Stricmp(nullptr, "a"), 0);
    EXPECT_EQ(ToLower('Q'), 'q');
    EXPECT_EQ(ToUpper(0xE9), 0xC9);
    // The capital of this letter lies outside Latin-1, so it stays as it is.
    EXPECT_EQ(ToUpper(0xFF), 0xFF);
    EXPECT_EQ(ToLower(0xD7), 0xD7);
}

TEST_F(UtilityTest, UtilityIsAHostLibraryWithItsFunctionsInTheTable) {
    host_utility_register();  // defining it again changes nothing
    Library* utility = OpenLibrary("utility.library", 39);
    ASSERT_NE(utility, nullptr);
    Regs68k regs{};
    regs.a[0] = reinterpret_cast<IPTR>("abc");
    regs.a[1] = reinterpret_cast<IPTR>("ABC");
    EXPECT_EQ(CallLVO(utility, LVO_Stricmp, regs), 0u);
    regs = Regs68k{};
    regs.d[0] = 17;
    regs.d[1] = 5;
    // 17 / 5 returns the quotient 3 and leaves the remainder 2 in d1.
    EXPECT_EQ(CallLVO(utility, LVO_UDivMod32, regs), 3u);
    EXPECT_EQ(regs.d[1], 2u);
    CloseLibrary(utility);
}

}  // namespace

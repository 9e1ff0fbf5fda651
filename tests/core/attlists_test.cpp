/*
 * Checks the Att_List functions and the helpers for plain Exec lists against exact node orders,
 * return values and lock states. The parameterised tests run once for each of three list kinds, so
 * ordering, searching and removal must give the same results whether the list is plain, locked, or
 * pooled and locked. They build a list with L_Att_NewList, fill it with L_Att_NewNode and end with
 * L_Att_RemList, while small helpers flatten the nodes into a string or vector so that one
 * comparison covers a whole order. The unparameterised tests cover null arguments, lock release
 * after a failed addition, and the name search, sorted insertion and swap on hand-built lists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memhandles.h"
#include "ipc_support.h"
#include "libraries/zarn5/lists.h"

namespace {

using ipc_test::HostTest;

// Joins the names from head to tail with commas and shows a null name as "-". The loop stops at
// the node whose ln_Succ is null, which is the end marker inside the List header and not an entry;
// an empty list therefore gives "".
std::string names_of(List* list) {
    std::string out;
    for (Node* n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        if (!out.empty()) out += ',';
        out += n->ln_Name ? n->ln_Name : "-";
    }
    return out;
}

// Collects the data values from head to tail. They tell nodes with equal names apart, which
// names_of cannot do. The cast relies on the Node being the first member of Att_Node.
std::vector<IPTR> data_of(Att_List* list) {
    std::vector<IPTR> out;
    for (Node* n = list->list.lh_Head; n->ln_Succ; n = n->ln_Succ) out.push_back(((Att_Node*)n)->data);
    return out;
}

// One row of the insertion table. A refused addition still uses up its number: "Foo", "foo", "bar"
// with the second refused leaves {3, 1}, and 2 appears nowhere.
struct Insertion {
    const char* label;
    ULONG flags;
    std::vector<const char*> names;   // added in this order, data = 1, 2, 3 ...
    std::vector<IPTR> order;          // data of the nodes afterwards, head to tail
    std::vector<bool> refused;        // which additions returned NULL
};

// The parameter is the flag word handed to L_Att_NewList, so a test body must hold for all the
// list kinds given below.
class AttLists : public HostTest, public ::testing::WithParamInterface<ULONG> {};

TEST_P(AttLists, InsertionHonoursEveryOrderAndUniquenessMode) {
    // Some rows turn on how names compare. As numbers 9 sorts before 10 and 100, and "010" equals
    // "10"; as text "10" sorts before "9", which shows that ALPHA wins. UNIQUE alone drops the
    // older "x" and adds the new one at the tail, but keeps "X" because case counts there. Null
    // names go to the tail and are not duplicates of one another, while the later "a" is still
    // sorted in front of "b".
    const std::vector<Insertion> cases = {
        {"tail", 0, {"b", "a", "b"}, {1, 2, 3}, {false, false, false}},
        {"alpha: equal names go before", ATTNODE_ALPHA, {"b", "a", "B"}, {2, 3, 1}, {false, false, false}},
        {"alpha unique ignores case", ATTNODE_ALPHA | ATTNODE_UNIQUE, {"Foo", "foo", "bar"}, {3, 1}, {false, true, false}},
        {"numeric: equal values go after", ATTNODE_NUMERIC, {"10", "9", "10", "100"}, {2, 1, 3, 4}, {false, false, false, false}},
        {"numeric unique", ATTNODE_NUMERIC | ATTNODE_UNIQUE, {"10", "010", "2"}, {3, 1}, {false, true, false}},
        {"unique alone replaces", ATTNODE_UNIQUE, {"x", "y", "x", "X"}, {2, 3, 4}, {false, false, false, false}},
        {"alpha wins over numeric", ATTNODE_ALPHA | ATTNODE_NUMERIC, {"9", "10"}, {2, 1}, {false, false}},
        {"nameless nodes skip the orders", ATTNODE_ALPHA | ATTNODE_UNIQUE, {"b", nullptr, nullptr, "a"}, {4, 1, 2, 3}, {false, false, false, false}},
    };
    for (const Insertion& c : cases) {
        SCOPED_TRACE(c.label);
        Att_List* list = L_Att_NewList(GetParam());
        ASSERT_NE(list, nullptr);
        for (size_t i = 0; i < c.names.size(); ++i) {
            Att_Node* node = L_Att_NewNode(list, (char*)c.names[i], i + 1, c.flags);
            // A null result must match the refused entry for this position, so names and refused
            // need the same length in each row.
            EXPECT_EQ(node == nullptr, c.refused[i]) << "addition " << i;
            if (node) {
                EXPECT_EQ(node->list, list);
            }
        }
        EXPECT_EQ(data_of(list), c.order);
        L_Att_RemList(list, 0);
    }
}

// Only the low eight bits of data set the priority, read as signed: 0x1FF ends in 0xFF, which is
// -1, and 0x205 ends in 5. "first" and "second" thus tie at 5 and keep their order of addition,
// ahead of "low".
TEST_P(AttLists, PriorityIsTheSignedLowByteOfData) {
    Att_List* list = L_Att_NewList(GetParam());
    Att_Node* low = L_Att_NewNode(list, (char*)"low", 0x1FF, ATTNODE_PRIORITY);
    Att_Node* first = L_Att_NewNode(list, (char*)"first", 0x205, ATTNODE_PRIORITY);
    Att_Node* second = L_Att_NewNode(list, (char*)"second", 5, ATTNODE_PRIORITY);
    ASSERT_TRUE(low && first && second);
    EXPECT_EQ(low->node.ln_Pri, -1);
    EXPECT_EQ(names_of(&list->list), "first,second,low");
    L_Att_RemList(list, 0);
}

// Positions count from 0, so the four nodes are 0 to 3 and the nameless one is last. A search that
// fails returns null where a node or name is expected and -1 where a number is expected. Names
// match without regard to case, and a null name finds nothing even though a nameless node is
// present.
TEST_P(AttLists, SearchesByPositionNameAndData) {
    Att_List* list = L_Att_NewList(GetParam());
    const char* names[] = {"Alpha", "beta", "Gamma"};
    for (IPTR i = 0; i < 3; ++i) L_Att_NewNode(list, (char*)names[i], 10 + i, 0);
    Att_Node* nameless = L_Att_NewNode(list, nullptr, 13, 0);
    EXPECT_EQ(L_Att_NodeCount(list), 4);
    EXPECT_STREQ(L_Att_NodeName(list, 1), "beta");
    EXPECT_EQ(L_Att_FindNode(list, 3), nameless);
    EXPECT_EQ(L_Att_FindNode(list, 4), nullptr);
    EXPECT_EQ(L_Att_FindNode(list, -1), nullptr);
    EXPECT_EQ(L_Att_NodeName(list, -1), nullptr);
    EXPECT_EQ(L_Att_NodeNumber(list, (char*)"GAMMA"), 2);
    EXPECT_EQ(L_Att_NodeNumber(list, (char*)"delta"), -1);
    EXPECT_EQ(L_Att_NodeNumber(list, nullptr), -1);
    EXPECT_EQ(L_Att_FindNodeData(list, 11), L_Att_FindNode(list, 1));
    EXPECT_EQ(L_Att_NodeDataNumber(list, 13), 3);
    EXPECT_EQ(L_Att_NodeDataNumber(list, 99), -1);
    EXPECT_EQ(L_Att_FindNodeNumber(list, nameless), 3);
    EXPECT_EQ(L_Att_FindNodeNumber(list, nullptr), -1);
    L_Att_RemList(list, 0);
}

TEST_P(AttLists, RenamingMovingAndRemovingNodes) {
    Att_List* list = L_Att_NewList(GetParam());
    Att_Node* a = L_Att_NewNode(list, (char*)"a", 1, 0);
    Att_Node* b = L_Att_NewNode(list, (char*)"b", 2, 0);
    Att_Node* c = L_Att_NewNode(list, (char*)"c", 3, 0);
    L_Att_ChangeNodeName(b, b->node.ln_Name);  // its own name: copied before the old one goes
    EXPECT_STREQ(b->node.ln_Name, "b");
    L_Att_ChangeNodeName(b, (char*)"a much longer name");
    EXPECT_STREQ(b->node.ln_Name, "a much longer name");
    L_Att_ChangeNodeName(a, nullptr);
    EXPECT_EQ(a->node.ln_Name, nullptr);
    // Moves c directly in front of a, turning 1, 2, 3 into 3, 1, 2.
    L_Att_PosNode(list, c, a);
    EXPECT_EQ(data_of(list), (std::vector<IPTR>{3, 1, 2}));
    L_Att_PosNode(list, c, c);  // onto itself: nothing changes
    EXPECT_EQ(data_of(list), (std::vector<IPTR>{3, 1, 2}));
    L_Att_RemNode(a);
    EXPECT_EQ(data_of(list), (std::vector<IPTR>{3, 2}));
    L_Att_RemList(list, 0);
}

TEST_P(AttLists, RemListFreesDataAndCanKeepTheList) {
    Att_List* list = L_Att_NewList(GetParam());
    // Each data value is the address of an AllocVec block, so ownership passes to the list and
    // ATTREM_FREEDATA must release it.
    for (int i = 0; i < 3; ++i) L_Att_NewNode(list, (char*)"n", (IPTR)AllocVec(32, MEMF_CLEAR), 0);
    L_Att_RemList(list, ATTREM_FREEDATA | ATTREM_KEEPLIST);
    EXPECT_EQ(L_Att_NodeCount(list), 0);
    // This data comes from L_AllocMemH instead, which is why the last removal adds
    // ATTREM_DATAMEMH. The flags apply to the whole list, so one list should not mix the two kinds
    // of memory. The addition also shows that a list emptied with ATTREM_KEEPLIST can be filled
    // again.
    ASSERT_NE(L_Att_NewNode(list, (char*)"again", (IPTR)L_AllocMemH(nullptr, 16), ATTNODE_ALPHA), nullptr);
    EXPECT_EQ(L_Att_NodeCount(list), 1);
    L_Att_RemList(list, ATTREM_FREEDATA | ATTREM_DATAMEMH);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AttLists, ::testing::Values(0u, ATTLIST_LOCKED, ATTLIST_POOLED | ATTLIST_LOCKED),
                         [](const auto& info) {
                             // Gives the suffixes Plain, PlainLocked and PooledLocked. GoogleTest
                             // requires them to be unique and free of punctuation, so a new kind
                             // that differs in another flag needs its own word here.
                             return std::string(info.param & ATTLIST_POOLED ? "Pooled" : "Plain") +
                                    (info.param & ATTLIST_LOCKED ? "Locked" : "");
                         });

using ListFunctions = HostTest;

TEST_F(ListFunctions, NullListsAndNodesDoNothing) {
    L_Att_RemList(nullptr, ATTREM_FREEDATA);
    L_Att_RemNode(nullptr);
    L_Att_PosNode(nullptr, nullptr, nullptr);
    L_Att_ChangeNodeName(nullptr, (char*)"x");
    L_LockAttList(nullptr, TRUE);
    L_UnlockAttList(nullptr);
    EXPECT_EQ(L_Att_NewNode(nullptr, (char*)"x", 0, 0), nullptr);
    EXPECT_EQ(L_Att_NodeCount(nullptr), 0);
    EXPECT_EQ(L_Att_NodeNumber(nullptr, (char*)"x"), -1);
    EXPECT_EQ(L_Att_FindNodeData(nullptr, 0), nullptr);
    EXPECT_EQ(L_FindNameI(nullptr, (char*)"x"), nullptr);
}

TEST_F(ListFunctions, FailedAllocationReleasesTheLock) {
    Att_List* list = L_Att_NewList(ATTLIST_LOCKED);
    // Makes an allocation inside the next L_Att_NewNode fail, so the call has to back out after it
    // has started work on a locked list.
    host_fail_allocations(1);
    EXPECT_EQ(L_Att_NewNode(list, (char*)"x", 0, 0), nullptr);
    host_reset_allocation_failures();
    EXPECT_NE(L_Att_NewNode(list, (char*)"x", 0, 0), nullptr);  // would block on a kept lock
    // "X" is a duplicate of "x" when case is ignored. This refusal is a second early exit that
    // must give the lock back.
    EXPECT_EQ(L_Att_NewNode(list, (char*)"X", 0, ATTNODE_ALPHA | ATTNODE_UNIQUE), nullptr);
    EXPECT_TRUE(AttemptSemaphore(&list->lock));
    // The successful attempt above took the semaphore, so it is given back before the list goes
    // away.
    ReleaseSemaphore(&list->lock);
    L_Att_RemList(list, 0);
}

// A plain List over nodes kept in a vector. The vector gets its full size before the first
// AddTail, because the list stores node addresses and a later resize would leave them dangling;
// copying the struct would break them too. The names are borrowed, not copied.
struct NamedNodes {
    std::vector<Node> nodes;
    List list{};
    explicit NamedNodes(const std::vector<const char*>& names) : nodes(names.size()) {
        NewList(&list);
        for (size_t i = 0; i < names.size(); ++i) {
            nodes[i].ln_Name = (char*)names[i];
            AddTail(&list, &nodes[i]);
        }
    }
};

TEST_F(ListFunctions, FindNameIIgnoresCaseAndASeparatedSuffix) {
    struct Case {
        const char* node;
        bool found;
    };
    // A tab or the character 7 ends the compared part of a node's name, so "Name\tmore text"
    // matches "name". A space does not end it, and neither a longer nor a shorter word matches.
    for (const Case& c : {Case{"NAME", true}, Case{"Name\tmore text", true}, Case{"name\x07x", true},
                          Case{"names", false}, Case{"nam", false}, Case{"name x", false}}) {
        NamedNodes l({"other", c.node});
        EXPECT_EQ(L_FindNameI(&l.list, (char*)"name") == &l.nodes[1], c.found) << c.node;
    }
    NamedNodes l({"x"});
    EXPECT_EQ(L_FindNameI(&l.list, nullptr), nullptr);
}

// A new node goes in front of an equal name: "beta", then "Alpha" before it, then the null name at
// the head, then "alpha" ahead of "Alpha" because the two are equal without case.
TEST_F(ListFunctions, AddSortedPutsNamesInOrderNullFirst) {
    NamedNodes l({});
    Node n[4]{};
    const char* names[] = {"beta", "Alpha", nullptr, "alpha"};
    for (int i = 0; i < 4; ++i) {
        n[i].ln_Name = (char*)names[i];
        L_AddSorted(&l.list, &n[i]);
    }
    EXPECT_EQ(names_of(&l.list), "-,alpha,Alpha,beta");
}

TEST_F(ListFunctions, SwapListNodesInEveryArrangement) {
    struct Case {
        int first, second;
        const char* result;
    };
    // Covers neighbours and distant nodes in both argument orders, both ends of the list, and a
    // node swapped with itself. Neighbours are the delicate case, since each one's links point at
    // the other.
    for (const Case& c : {Case{0, 1, "b,a,c,d"}, Case{1, 0, "b,a,c,d"}, Case{0, 3, "d,b,c,a"}, Case{3, 0, "d,b,c,a"},
                          Case{2, 3, "a,b,d,c"}, Case{0, 2, "c,b,a,d"}, Case{1, 1, "a,b,c,d"}}) {
        NamedNodes l({"a", "b", "c", "d"});
        L_SwapListNodes(&l.list, &l.nodes[c.first], &l.nodes[c.second]);
        EXPECT_EQ(names_of(&l.list), c.result) << c.first << "<->" << c.second;
        // names_of follows just the forward links. This checks from the other end that the
        // header's last node is the one linked to the end marker, which matters when the swap
        // moves the tail.
        EXPECT_EQ(l.list.lh_TailPred->ln_Succ, (Node*)&l.list.lh_Tail);
    }
}

}  // namespace

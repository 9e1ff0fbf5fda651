// The Att_ list family and the plain list functions (sorted insertion, lookup ignoring case).
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "exec/exec.h"
#include "core/memhandles.h"
#include "libraries/zarn5/lists.h"

static_assert(offsetof(Att_List, list) == offsetof(ListLock, list) && offsetof(Att_List, lock) == offsetof(ListLock, lock),
              "an Att_List starts with a ListLock");

namespace {

// NULL sorts before any string; bytes compare unsigned after tolower.
int strcmpi(const char* a, const char* b) {
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    for (;; ++a, ++b) {
        int ca = std::tolower((unsigned char)*a);
        int cb = std::tolower((unsigned char)*b);
        if (ca != cb || !ca) return ca - cb;
    }
}

Node* first_node(List* list) { return list->lh_Head; }
bool is_end(Node* node) { return node->ln_Succ == nullptr; }

void link_before(Node* node, Node* next) {
    node->ln_Succ = next;
    node->ln_Pred = next->ln_Pred;
    next->ln_Pred->ln_Succ = node;
    next->ln_Pred = node;
}

void link_after(Node* node, Node* pred) { link_before(node, pred->ln_Succ); }

bool locked(Att_List* list) { return list && (list->flags & ATTLIST_LOCKED); }

void lock_exclusive(Att_List* list) {
    if (locked(list)) ObtainSemaphore(&list->lock);
}

void unlock(Att_List* list) {
    if (locked(list)) ReleaseSemaphore(&list->lock);
}

APTR node_memory(Att_List* list) { return list ? list->memory : nullptr; }

char* copy_name(APTR memory, const char* name) {
    size_t len = std::strlen(name);
    char* copy = (char*)L_AllocMemH(memory, (ULONG)(len + 1));
    if (copy) std::memcpy(copy, name, len + 1);
    return copy;
}

void free_node(Att_Node* node) {
    L_FreeMemH(node->node.ln_Name);
    L_FreeMemH(node);
}

long name_value(const char* name) { return name ? std::atol(name) : 0; }

// Where a new node goes in alphabetical order; NULL when UNIQUE refuses it.
Node* alpha_place(List* list, const char* name, bool unique, bool* refused) {
    for (Node* n = first_node(list); !is_end(n); n = n->ln_Succ) {
        int cmp = strcmpi(name, n->ln_Name);
        if (cmp <= 0) {
            if (unique && cmp == 0) *refused = true;
            return n;
        }
    }
    return (Node*)&list->lh_Tail;
}

// Where a new node goes in numeric order: after equal values, before the first larger one.
Node* numeric_place(List* list, const char* name, bool unique, bool* refused) {
    long value = name_value(name);
    for (Node* n = first_node(list); !is_end(n); n = n->ln_Succ) {
        long other = name_value(n->ln_Name);
        if (other == value && unique) {
            *refused = true;
            return n;
        }
        if (other > value) return n;
    }
    return (Node*)&list->lh_Tail;
}

void replace_same_name(Att_List* list, const char* name) {
    Att_Node* old = (Att_Node*)FindName(&list->list, name);
    if (!old) return;
    Remove(&old->node);
    free_node(old);
}

// Links a filled node into its place; false when the ordering refuses it.
bool place_node(Att_List* list, Att_Node* node, ULONG flags) {
    const char* name = node->node.ln_Name;
    bool unique = (flags & ATTNODE_UNIQUE) != 0;
    bool refused = false;
    if ((flags & ATTNODE_ALPHA) && name) {
        Node* next = alpha_place(&list->list, name, unique, &refused);
        if (refused) return false;
        link_before(&node->node, next);
    } else if ((flags & ATTNODE_NUMERIC) && name) {
        Node* next = numeric_place(&list->list, name, unique, &refused);
        if (refused) return false;
        link_before(&node->node, next);
    } else if (flags & ATTNODE_PRIORITY) {
        node->node.ln_Pri = (BYTE)(node->data & 0xFF);
        Enqueue(&list->list, &node->node);
    } else {
        if (unique && name) replace_same_name(list, name);
        AddTail(&list->list, &node->node);
    }
    return true;
}

}  // namespace

// Allocates an empty list of named nodes with a lock of its own.
// flags: ATTLIST_LOCKED (Att_NewNode(), Att_RemNode() and LockAttList() use the lock),
// ATTLIST_POOLED (nodes come from a memory handle of the list's own; without memory for the handle
// the list allocates plainly).
// Returns the list, or NULL.
extern "C" Att_List* L_Att_NewList(ULONG flags) {
    Att_List* list = (Att_List*)AllocVec(sizeof(Att_List), MEMF_CLEAR);
    if (!list) return nullptr;
    L_InitListLock((ListLock*)list, nullptr);
    if (flags & ATTLIST_POOLED) {
        // Unlocked: the list's own lock guards it.
        list->memory = L_NewMemHandle(1024, 256, MEMF_CLEAR);
        if (!list->memory) flags &= ~ATTLIST_POOLED;
    }
    list->flags = flags;
    return list;
}

// Add a node to an attribute list.
// list: the list (NULL gives NULL); name: the name, copied (may be NULL); data: the caller's data
// word (may carry a pointer); flags: ATTNODE_ALPHA (name order, case ignored), ATTNODE_NUMERIC
// (order of the names' decimal values), ATTNODE_PRIORITY (by the low byte of data), ATTNODE_UNIQUE
// (no two nodes with the same key; alone it replaces a node of the same name).
// Returns the new node, or NULL without memory or when ATTNODE_UNIQUE refuses it.
extern "C" Att_Node* L_Att_NewNode(Att_List* list, char* name, IPTR data, ULONG flags) {
    if (!list) return nullptr;
    lock_exclusive(list);
    Att_Node* node = (Att_Node*)L_AllocMemH(list->memory, sizeof(Att_Node));
    if (node && name) {
        node->node.ln_Name = copy_name(list->memory, name);
        if (!node->node.ln_Name) {
            L_FreeMemH(node);
            node = nullptr;
        }
    }
    if (node) {
        node->data = data;
        node->list = list;
        if (!place_node(list, node, flags)) {
            free_node(node);
            node = nullptr;
        }
    }
    unlock(list);
    return node;
}

// Unlinks the node and frees it and its name.
// node: the node (NULL is ignored).
extern "C" void L_Att_RemNode(Att_Node* node) {
    if (!node) return;
    Att_List* list = node->list;
    lock_exclusive(list);
    Remove(&node->node);
    free_node(node);
    unlock(list);
}

// Moves node (linked or not) in front of before. Nothing happens without before, when before is
// not linked, or for a move in front of itself.
// list: the list the node then belongs to; node: the node to move; before: the node to put it in
// front of.
extern "C" void L_Att_PosNode(Att_List* list, Att_Node* node, Att_Node* before) {
    if (!list || !node || !before || !before->node.ln_Pred || node == before) return;
    if (node->node.ln_Pred) Remove(&node->node);
    link_before(&node->node, &before->node);
    node->list = list;
}

// Frees every node and, unless ATTREM_KEEPLIST, the list itself.
// list: the list (NULL is ignored); flags: ATTREM_FREEDATA (free each node's data too: with
// FreeVec(), or with FreeMemH() when ATTREM_DATAMEMH is also given), ATTREM_KEEPLIST (empty the
// list and keep it usable).
extern "C" void L_Att_RemList(Att_List* list, LONG flags) {
    if (!list) return;
    bool free_data = (flags & ATTREM_FREEDATA) != 0;
    if (free_data || !list->memory) {
        Node* next;
        for (Node* n = first_node(&list->list); !is_end(n); n = next) {
            next = n->ln_Succ;
            Att_Node* node = (Att_Node*)n;
            if (free_data) {
                if (flags & ATTREM_DATAMEMH)
                    L_FreeMemH((APTR)node->data);
                else
                    FreeVec((APTR)node->data);
            }
            if (!list->memory) free_node(node);
        }
    }
    if (flags & ATTREM_KEEPLIST) {
        L_ClearMemHandle(list->memory);
        NewList(&list->list);
        return;
    }
    L_FreeMemHandle(list->memory);
    FreeVec(list);
}

// Counts nodes from 0 at the head.
// list: the list; number: the position.
// Returns the node, or NULL for a negative or too high number.
extern "C" Att_Node* L_Att_FindNode(Att_List* list, LONG number) {
    if (!list || number < 0) return nullptr;
    Node* n = first_node(&list->list);
    for (; !is_end(n) && number > 0; n = n->ln_Succ) --number;
    return is_end(n) ? nullptr : (Att_Node*)n;
}

// Finds the first node with that name, case ignored.
// list: the list; name: the name.
// Returns its position from 0, or -1.
extern "C" LONG L_Att_NodeNumber(Att_List* list, char* name) {
    if (!list || !name) return -1;
    LONG pos = 0;
    for (Node* n = first_node(&list->list); !is_end(n); n = n->ln_Succ, ++pos)
        if (n->ln_Name && strcasecmp(n->ln_Name, name) == 0) return pos;
    return -1;
}

// Searches the list for a node whose data equals data.
// list: the list; data: the data word.
// Returns the node, or NULL.
extern "C" Att_Node* L_Att_FindNodeData(Att_List* list, IPTR data) {
    if (!list) return nullptr;
    for (Node* n = first_node(&list->list); !is_end(n); n = n->ln_Succ)
        if (((Att_Node*)n)->data == data) return (Att_Node*)n;
    return nullptr;
}

// As Att_FindNodeData(), giving the position.
// list: the list; data: the data word.
// Returns the position from 0, or -1.
extern "C" LONG L_Att_NodeDataNumber(Att_List* list, IPTR data) {
    if (!list) return -1;
    LONG pos = 0;
    for (Node* n = first_node(&list->list); !is_end(n); n = n->ln_Succ, ++pos)
        if (((Att_Node*)n)->data == data) return pos;
    return -1;
}

// As Att_FindNode(), giving the node's name.
// list: the list; number: the position.
// Returns the name, or NULL.
extern "C" char* L_Att_NodeName(Att_List* list, LONG number) {
    Att_Node* node = L_Att_FindNode(list, number);
    return node ? node->node.ln_Name : nullptr;
}

// Counts the nodes.
// list: the list.
// Returns the number of nodes, 0 for NULL.
extern "C" LONG L_Att_NodeCount(Att_List* list) {
    if (!list) return 0;
    LONG count = 0;
    for (Node* n = first_node(&list->list); !is_end(n); n = n->ln_Succ) ++count;
    return count;
}

// Gives the node a copy of name in place of its old one (a node may be given its own name).
// node: the node; name: the new name, or NULL.
extern "C" void L_Att_ChangeNodeName(Att_Node* node, char* name) {
    if (!node) return;
    // Copy before freeing: the new name may be the old one.
    char* copy = name ? copy_name(node_memory(node->list), name) : nullptr;
    L_FreeMemH(node->node.ln_Name);
    node->node.ln_Name = copy;
}

// Counts the nodes in front of node.
// list: the list; node: the node.
// Returns its position from 0, or -1 when it is not in the list.
extern "C" LONG L_Att_FindNodeNumber(Att_List* list, Att_Node* node) {
    if (!list || !node) return -1;
    LONG pos = 0;
    for (Node* n = first_node(&list->list); !is_end(n); n = n->ln_Succ, ++pos)
        if (n == &node->node) return pos;
    return -1;
}

// Inserts node into an exec list in front of the first node whose name does not sort before its
// own, case ignored; at the end when there is none.
// list: the exec list; node: the node.
extern "C" void L_AddSorted(List* list, Node* node) {
    if (!list || !node) return;
    for (Node* n = first_node(list); !is_end(n); n = n->ln_Succ) {
        if (strcmpi(node->ln_Name, n->ln_Name) <= 0) {
            link_before(node, n);
            return;
        }
    }
    AddTail(list, node);
}

// Searches an exec list for a node whose name equals name, case ignored; a node's name that goes
// on after name with a tab or a 0x07 character also matches.
// list: the list; name: the name (NULL gives NULL).
// Returns the node, or NULL.
extern "C" Node* L_FindNameI(List* list, char* name) {
    if (!list || !name) return nullptr;
    size_t len = std::strlen(name);
    for (Node* n = first_node(list); !is_end(n); n = n->ln_Succ) {
        const char* other = n->ln_Name;
        if (!other) continue;
        if (strcasecmp(other, name) == 0) return n;
        if (strncasecmp(other, name, len) == 0 && (other[len] == '\t' || other[len] == 0x07)) return n;
    }
    return nullptr;
}

// Exchanges the places of swap1 and swap2.
// list: the list; swap1: one node; swap2: the other.
extern "C" void L_SwapListNodes(List* list, Node* swap1, Node* swap2) {
    if (!list || !swap1 || !swap2 || swap1 == swap2) return;
    if (swap1->ln_Succ == swap2) {
        Remove(swap1);
        link_after(swap1, swap2);
    } else if (swap2->ln_Succ == swap1) {
        Remove(swap2);
        link_after(swap2, swap1);
    } else {
        Node* pred2 = swap2->ln_Pred;
        Remove(swap2);
        link_after(swap2, swap1);
        Remove(swap1);
        link_after(swap1, pred2);
    }
}

// Takes the list's lock, for a list made with ATTLIST_LOCKED; other lists are not locked.
// list: the list; exclusive: TRUE for exclusive, FALSE for shared.
extern "C" void L_LockAttList(Att_List* list, BOOL exclusive) {
    if (locked(list)) L_GetSemaphore(&list->lock, exclusive ? SEMF_EXCLUSIVE : SEMF_SHARED, nullptr);
}

// Releases the lock taken by LockAttList().
// list: the list.
extern "C" void L_UnlockAttList(Att_List* list) { unlock(list); }

// exec's doubly linked lists: the header overlaps a head and a tail sentinel node.
#include <cstring>

#include "exec/exec.h"

void NewList(List* list) {
    if (!list) return;
    list->lh_Head = reinterpret_cast<Node*>(&list->lh_Tail);
    list->lh_Tail = nullptr;
    list->lh_TailPred = reinterpret_cast<Node*>(list);
}

void NewMinList(MinList* list) {
    if (!list) return;
    list->mlh_Head = reinterpret_cast<MinNode*>(&list->mlh_Tail);
    list->mlh_Tail = nullptr;
    list->mlh_TailPred = reinterpret_cast<MinNode*>(list);
}

void Insert(List* list, Node* node, Node* pred) {
    if (!list || !node) return;
    if (!pred) {
        AddHead(list, node);
        return;
    }
    if (!pred->ln_Succ) {  // pred is the tail sentinel: add at the end
        AddTail(list, node);
        return;
    }
    Node* succ = pred->ln_Succ;
    node->ln_Succ = succ;
    node->ln_Pred = pred;
    succ->ln_Pred = node;
    pred->ln_Succ = node;
}

void AddHead(List* list, Node* node) {
    if (!list || !node) return;
    Node* first = list->lh_Head;
    node->ln_Succ = first;
    node->ln_Pred = reinterpret_cast<Node*>(&list->lh_Head);
    first->ln_Pred = node;
    list->lh_Head = node;
}

void AddTail(List* list, Node* node) {
    if (!list || !node) return;
    Node* last = list->lh_TailPred;
    node->ln_Succ = reinterpret_cast<Node*>(&list->lh_Tail);
    node->ln_Pred = last;
    last->ln_Succ = node;
    list->lh_TailPred = node;
}

void Remove(Node* node) {
    if (!node || !node->ln_Succ || !node->ln_Pred) return;
    node->ln_Pred->ln_Succ = node->ln_Succ;
    node->ln_Succ->ln_Pred = node->ln_Pred;
}

Node* RemHead(List* list) {
    if (!list) return nullptr;
    Node* first = list->lh_Head;
    if (!first->ln_Succ) return nullptr;
    Remove(first);
    return first;
}

Node* RemTail(List* list) {
    if (!list) return nullptr;
    Node* last = list->lh_TailPred;
    if (!last->ln_Pred) return nullptr;
    Remove(last);
    return last;
}

void Enqueue(List* list, Node* node) {
    if (!list || !node) return;
    Node* n = list->lh_Head;
    while (n->ln_Succ && n->ln_Pri >= node->ln_Pri) n = n->ln_Succ;
    // Insert before n (n may be the tail sentinel).
    node->ln_Succ = n;
    node->ln_Pred = n->ln_Pred;
    n->ln_Pred->ln_Succ = node;
    n->ln_Pred = node;
}

// Searches the nodes after `start`; start may be a list header (its lh_Head is the first
// node's predecessor link) or a node found by an earlier search.
Node* FindName(List* start, CONST_STRPTR name) {
    if (!start || !name) return nullptr;
    for (Node* n = reinterpret_cast<Node*>(start)->ln_Succ; n && n->ln_Succ; n = n->ln_Succ)
        if (n->ln_Name && std::strcmp(n->ln_Name, name) == 0) return n;
    return nullptr;
}

#pragma once
#include "exec/nodes.h"

// A list header overlaps two sentinel nodes: (lh_Head, lh_Tail) and (lh_Tail, lh_TailPred).
typedef struct List List;
struct List {
    Node* lh_Head;
    Node* lh_Tail;
    Node* lh_TailPred;
    UBYTE lh_Type;
    UBYTE l_pad;
};

typedef struct MinList MinList;
struct MinList {
    MinNode* mlh_Head;
    MinNode* mlh_Tail;
    MinNode* mlh_TailPred;
};

#define IsListEmpty(l) ((((List*)(l))->lh_TailPred) == (Node*)(l))
#define IsMinListEmpty(l) ((((MinList*)(l))->mlh_TailPred) == (MinNode*)(l))

// Locked lists and the Att_ list family.
#pragma once
#include "exec/lists.h"
#include "exec/semaphores.h"
#include "libraries/zarn5/entries.h"

// A list with its own semaphore: taken shared to read, exclusive to change.
typedef struct ListLock ListLock;
struct ListLock {
    List list;
    SignalSemaphore lock;
};

typedef struct Att_Node Att_Node;

// A list of named nodes with a data word. Its first two fields have the layout of a ListLock.
typedef struct Att_List Att_List;
struct Att_List {
    List list;
    SignalSemaphore lock;
    ULONG flags;           // ATTLIST_ flags
    APTR memory;           // the list's own memory handle, or NULL
    Att_Node* current;     // a cursor kept by the list's user; the list functions never touch it
};

typedef struct Att_Node Att_Node;
struct Att_Node {
    Node node;             // ln_Name is a private copy
    Att_List* list;        // the owning list
    IPTR data;             // caller data; may carry a pointer (see ATTREM_FREEDATA)
};

// Att_List flags.
ZARN_ENUM(ULONG) {
    ATTLIST_LOCKED = 1,    // the list's lock is used by Att_NewNode/Att_RemNode and LockAttList
    ATTLIST_POOLED = 2,    // the list allocates its nodes from its own memory handle
};

// Att_NewNode flags, honoured in the order ALPHA, NUMERIC, PRIORITY, UNIQUE.
ZARN_ENUM(ULONG) {
    ATTNODE_ALPHA = 1,     // case-insensitive name order
    ATTNODE_UNIQUE = 2,    // no two nodes with the same key (alone: replace a same-named node)
    ATTNODE_NUMERIC = 4,   // order of the names' decimal values
    ATTNODE_PRIORITY = 8,  // by priority: the low byte of data, signed
};

// Att_RemList flags.
ZARN_ENUM(ULONG) {
    ATTREM_FREEDATA = 1,   // free every node's data too
    ATTREM_KEEPLIST = 2,   // empty the list but keep it usable
    ATTREM_DATAMEMH = 4,   // with FREEDATA: the data came from AllocMemH (else AllocVec)
};

// GetSemaphore modes (a flag word).
ZARN_ENUM(LONG) {
    SEMF_SHARED = 0,
    SEMF_EXCLUSIVE = 1,
    SEMF_ATTEMPT = 2,
};


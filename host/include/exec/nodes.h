/*
 * Defines the links that exec's lists are threaded through and the type codes stored in ln_Type.
 */
#pragma once
#include "exec/types.h"

typedef struct Node Node;
struct Node {
    Node* ln_Succ;
    Node* ln_Pred;
    UBYTE ln_Type;
    BYTE ln_Pri;
    char* ln_Name;
};

typedef struct MinNode MinNode;
/* Matches Node's first two fields, so code that touches only the links can handle both; it has no
   priority to sort by. */
struct MinNode {
    MinNode* mln_Succ;
    MinNode* mln_Pred;
};

ZARN_ENUM(UBYTE) {
    NT_UNKNOWN = 0,
    NT_TASK = 1,
    NT_INTERRUPT = 2,
    NT_DEVICE = 3,
    NT_MSGPORT = 4,
    NT_MESSAGE = 5,
    NT_FREEMSG = 6,
    NT_REPLYMSG = 7,
    NT_RESOURCE = 8,
    NT_LIBRARY = 9,
    NT_MEMORY = 10,
    NT_SOFTINT = 11,
    NT_FONT = 12,
    NT_PROCESS = 13,
    NT_SEMAPHORE = 14,
    NT_SIGNALSEM = 15,
    NT_BOOTNODE = 16,
    NT_KICKMEM = 17,
    NT_GRAPHICS = 18,
    NT_DEATHMESSAGE = 19,
    NT_INTERFACE = 20,
    NT_USER = 254,
    NT_EXTENDED = 255,
};

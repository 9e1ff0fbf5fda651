#pragma once
#include "exec/nodes.h"

typedef struct Regs68k Regs68k;

// is_Code is a vector on the 68k register convention (exec/libraries.h): for a memory
// handler A0 = MemHandlerData*, A1 = is_Data, the result in D0.
typedef struct Interrupt Interrupt;
struct Interrupt {
    Node is_Node;
    APTR is_Data;
    IPTR (*is_Code)(Regs68k*);
};

#pragma once
#include "exec/nodes.h"

struct Hook;
typedef IPTR (*HOOKFUNC)(Hook* hook, APTR object, APTR message);

struct Hook {
    MinNode h_MinNode;
    HOOKFUNC h_Entry;
    HOOKFUNC h_SubEntry;
    APTR h_Data;
};

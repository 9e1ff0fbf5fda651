/*
 * A callback record: h_Entry gets the Hook itself, so h_Data can carry context.
 */
#pragma once
#include "exec/nodes.h"

typedef struct Hook Hook;
typedef IPTR (*HOOKFUNC)(Hook* hook, APTR object, APTR message);

typedef struct Hook Hook;
struct Hook {
    MinNode h_MinNode;
    HOOKFUNC h_Entry;
    HOOKFUNC h_SubEntry;
    APTR h_Data;
};

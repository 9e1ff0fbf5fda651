#pragma once
#include "exec/tasks.h"

typedef struct MsgPort MsgPort;
struct MsgPort {
    Node mp_Node;
    UBYTE mp_Flags;        // PA_ action on arrival
    UBYTE mp_SigBit;
    APTR mp_SigTask;
    List mp_MsgList;
};

ZARN_ENUM(UBYTE) { PF_ACTION = 3, PA_SIGNAL = 0, PA_SOFTINT = 1, PA_IGNORE = 2 };

typedef struct Message Message;
struct Message {
    Node mn_Node;          // NT_MESSAGE while queued, NT_REPLYMSG once replied, NT_FREEMSG when replied with no port
    MsgPort* mn_ReplyPort;
    UWORD mn_Length;
};

// Extended application messages: an AppMessage with a drop position per argument, the drag
// offset and the sender's flags. Receivers that know only AppMessage read it as one.
#pragma once
#include "graphics/gfx.h"
#include "workbench/workbench.h"

// In one block: the record, then am_NumArgs WBArgs (am_ArgList), then am_NumArgs Points
// (da_DropPos). The mark of an extended message is its own address in am_Reserved: a host
// pointer does not fit one 32-bit word, so am_Reserved[7] holds the low half and am_Reserved[6]
// the high half.
typedef struct _ZarnAppMessage _ZarnAppMessage;
struct _ZarnAppMessage {
    AppMessage da_Msg;
    Point* da_DropPos;
    Point da_DragOffset;
    ULONG da_Flags;
    ULONG da_Pad[2];
};

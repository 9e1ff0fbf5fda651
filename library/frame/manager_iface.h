// The library-manager interface ("__library") of the AmigaOS 4 style frame: the four standard
// methods, then Open, Close, Expunge and an unused GetInterface slot.
#pragma once
#include "exec/interfaces.h"

struct ZarnManagerIFace {
    InterfaceData Data;
    ULONG (*Obtain)(Interface* self);
    ULONG (*Release)(Interface* self);
    void (*Expunge)(Interface* self);
    Interface* (*Clone)(Interface* self);
    // Called by exec as methods of an Interface, so they take one.
    Library* (*Open)(Interface* self, ULONG version);
    BPTR (*Close)(Interface* self);
    BPTR (*LibExpunge)(Interface* self);
    APTR GetInterface;  // not provided
};

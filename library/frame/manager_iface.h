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
    Library* (*Open)(ZarnManagerIFace* self, ULONG version);
    BPTR (*Close)(ZarnManagerIFace* self);
    BPTR (*LibExpunge)(ZarnManagerIFace* self);
    Interface* (*GetInterface)(ZarnManagerIFace* self, CONST_STRPTR name, ULONG version, const TagItem* tags);
};

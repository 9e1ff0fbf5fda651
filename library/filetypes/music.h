// The product's music library as the module test calls it: IsModule(name), the third function,
// at 68k offset -42 (name in A0) and as the interface method after the first two functions.
#pragma once
#include <cstddef>

#include "exec/interfaces.h"

struct MUSICIFace {
    InterfaceData Data;
    ULONG (*Obtain)(MUSICIFace* self);
    ULONG (*Release)(MUSICIFace* self);
    void (*Expunge)(MUSICIFace* self);
    MUSICIFace* (*Clone)(MUSICIFace* self);
    APTR function1;
    APTR function2;
    LONG (*IsModule)(MUSICIFace* self, char* name);
};

enum : LONG { LVO_IsModule = -42 };

// True when the low 16 bits of an IsModule answer say "module" (1 to 99).
inline bool music_answer_is_module(LONG answer) {
    UWORD low = UWORD(answer & 0xFFFF);
    return low >= 1 && low <= 99;
}

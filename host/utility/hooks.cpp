// Hooks and the small arithmetic functions.
#include "utility/utility.h"

// Answers 0 for a missing hook, a hook without an entry, or a zero divisor instead of faulting.
IPTR CallHookPkt(Hook* hook, APTR object, APTR paramPacket) {
    if (!hook || !hook->h_Entry) return 0;
    return hook->h_Entry(hook, object, paramPacket);
}

ULONG UDivMod32(ULONG dividend, ULONG divisor) { return divisor ? dividend / divisor : 0; }

// Widening to 64 bits avoids signed overflow; the result is the low 32 bits.
ULONG SMult32(LONG a, LONG b) { return static_cast<ULONG>(static_cast<int64_t>(a) * b); }

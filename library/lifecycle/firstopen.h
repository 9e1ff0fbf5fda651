// The first-open initialisation and the last-close tear-down, called by the frame under libSem.
#pragma once
#include "core/library_base.h"
#include "exec/exec.h"

// Non-zero when the library is ready; 0 when the open must fail (everything set up is undone).
LONG initBase(LibraryHeader* base);
// The tear-down, in two halves: UserLibCleanup undoes UserLibInit, freeBase closes the libraries.
void UserLibCleanup(LibraryHeader* base);
void freeBase(LibraryHeader* base);
LONG UserLibInit(LibraryHeader* base);

// The exec low-memory handler the first open installs (A0 = MemHandlerData, A1 = the record).
IPTR low_mem_handler(Regs68k* regs);

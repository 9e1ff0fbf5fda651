// The first-open initialisation and the last-close tear-down, called by the frame under libSem.
#pragma once
#include "frame/library_base.h"

// Non-zero when the library is ready; 0 when the open must fail (everything set up is undone).
LONG initBase(LibraryHeader* base);
// The tear-down, in two halves: UserLibCleanup undoes UserLibInit, freeBase closes the libraries.
void UserLibCleanup(LibraryHeader* base);
void freeBase(LibraryHeader* base);
LONG UserLibInit(LibraryHeader* base);

// The library base, seen two ways over the same memory: the frame's LibraryHeader and the
// MyLibrary view the rest of the library uses. ml_UserData lies in libSem's node link, which is
// free because libSem is never added to the system's semaphore list.
#pragma once
#include <cstddef>

#include "exec/libraries.h"
#include "exec/semaphores.h"

struct LibraryHeader {
    Library libBase;
    UWORD initialized;     // 1 while the first-open initialisation is in force
    APTR sysBase;
    BPTR segList;
    SignalSemaphore libSem;
};

struct LibData;

struct MyLibrary {
    Library ml_Lib;
    IPTR ml_SegList;
    IPTR ml_Flags;
    APTR ml_ExecBase;
    LibData* ml_UserData;
};

static_assert(offsetof(MyLibrary, ml_UserData) == offsetof(LibraryHeader, libSem) + offsetof(SignalSemaphore, ss_Link),
              "ml_UserData must lie in libSem's node link");
static_assert(sizeof(MyLibrary) <= sizeof(LibraryHeader), "MyLibrary is a view of LibraryHeader");

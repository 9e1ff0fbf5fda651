// The MorphOS style frame: the classic function table whose vectors are gates reading the
// caller's 68k registers, the auto-init table and the extended resident tag.
#include "frame/frame_morphos.h"

#include "exec/exec.h"
#include "frame/entry_table.h"
#include "frame/frame.h"
#include "libraries/zarn5/install.h"

using namespace regs68k;

namespace {

LibraryHeader* base_in_a6(const Regs68k* regs) { return reinterpret_cast<LibraryHeader*>(regs->a[6]); }

// The function table's Open, Close and Expunge: the library-manager functions of frame.cpp for
// the base in A6; their results come back in D0.
// The version in D0 is not consulted: the system has compared it already.
IPTR LibOpen(Regs68k* regs) { return reinterpret_cast<IPTR>(zarn_frame::open_library(base_in_a6(regs))); }
IPTR LibClose(Regs68k* regs) { return zarn_frame::close_library(base_in_a6(regs)); }
IPTR LibExpunge(Regs68k* regs) { return zarn_frame::expunge_library(base_in_a6(regs)); }
// Reserved, removed and unused slots: take anything, do nothing.
IPTR LibNull(Regs68k*) { return 0; }

template <auto Impl, unsigned... Specs>
IPTR gate(Regs68k* regs) {
    return call_with_registers<Specs...>(Impl, regs);
}

#define ZARN_VECTOR(fn) reinterpret_cast<APTR>(fn)
#define ZARN_STD(slot, name)
#define ZARN_NULL(slot, name, result) ZARN_VECTOR(LibNull),
#define ZARN_ENTRY(slot, name, result, params, ...) ZARN_VECTOR((&gate<&L_##name __VA_OPT__(, ) __VA_ARGS__>)),
#define ZARN_LATER ZARN_ENTRY
const APTR kFunctionTable[] = {
    FUNCARRAY_32BIT_NATIVE,
    ZARN_VECTOR(LibOpen),
    ZARN_VECTOR(LibClose),
    ZARN_VECTOR(LibExpunge),
    ZARN_VECTOR(LibNull),  // Reserved
#include "libraries/zarn5/entries.def"
    reinterpret_cast<APTR>(IPTR(-1)),
};
#undef ZARN_VECTOR
#undef ZARN_STD
#undef ZARN_NULL
#undef ZARN_ENTRY
#undef ZARN_LATER
static_assert(sizeof(kFunctionTable) / sizeof(APTR) == 1 + ZARN_SLOT_COUNT + 1, "marker, 384 vectors, end");

Library* LibInit(Library* library, BPTR segList, ExecBase* exec) {
    zarn_frame::init_base(reinterpret_cast<LibraryHeader*>(library), segList, exec);
    return library;
}

}  // namespace

extern "C" {
const AutoInitTable libAutoInit = {
    sizeof(LibraryHeader),
    kFunctionTable,
    nullptr,
    reinterpret_cast<APTR>(LibInit),
};

const Resident ROMTag = {
    RTC_MATCHWORD,
    const_cast<Resident*>(&ROMTag),
    const_cast<Resident*>(&ROMTag + 1),
    RTF_AUTOINIT | RTF_PPC | RTF_EXTENDED,
    zarn_frame::kVersion,
    NT_LIBRARY,
    0,
    const_cast<char*>(UserLibName),
    const_cast<char*>(UserLibID + 6),  // the id string
    const_cast<AutoInitTable*>(&libAutoInit),
    zarn_frame::kRevision,
    nullptr,
};
}

BPTR LibDelete(LibraryHeader* base) {
    // The base and its function table are one block of exec's memory, the table below the base.
    BPTR segList = base->segList;
    zarn_frame::unlink_library(base);
    Library* library = &base->libBase;
    UBYTE* block = reinterpret_cast<UBYTE*>(library) - library->lib_NegSize;
    FreeMem(block, ULONG(library->lib_NegSize) + library->lib_PosSize);
    return segList;
}

namespace zarn_frame {
const char* frame_name() { return "morphos"; }
const APTR* function_table() { return kFunctionTable; }
}  // namespace zarn_frame

const Resident* zarn5_resident() { return &ROMTag; }

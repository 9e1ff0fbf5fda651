// Host libraries "on disk": definitions made by the platform's libraries, the library made from
// one on its first open, and the standard vectors such a library gets (Open, Close and Expunge
// counting lib_OpenCnt; for a device also BeginIO and AbortIO calling the definition).
#include <algorithm>
#include <map>
#include <memory>

#include "exec_private.h"

namespace exec_private {

namespace {

// Host library definitions outlive exec's stop and start: the platform defines them once.
std::map<std::string, const HostLibraryDef*>& definitions() {
    // The map is never destroyed, so it stays usable while static objects are torn down at exit.
    // It borrows its definitions and does not free them.
    static auto& defs = *new std::map<std::string, const HostLibraryDef*>;
    return defs;
}
std::vector<std::unique_ptr<HostLibraryDef>>& plainDefinitions() {
    // definitions() holds raw pointers to these objects; owning each through a unique_ptr keeps
    // its address fixed when the vector grows.
    static auto& defs = *new std::vector<std::unique_ptr<HostLibraryDef>>;
    return defs;
}
std::vector<std::unique_ptr<std::string>>& plainNames() {
    // A short string may keep its characters inside the string object, so the objects themselves
    // must not move while a definition points at their text.
    static auto& names = *new std::vector<std::unique_ptr<std::string>>;
    return names;
}

// The standard vectors of a host library (A6 = base).
Library* baseOf(Regs68k* regs) { return reinterpret_cast<Library*>(regs->a[6]); }

// Opening also cancels an expunge that was waiting for the last close.
IPTR hostLibOpen(Regs68k* regs) {
    Library* lib = baseOf(regs);
    lib->lib_Flags &= static_cast<UBYTE>(~LIBF_DELEXP);
    ++lib->lib_OpenCnt;
    return reinterpret_cast<IPTR>(lib);
}

// While the library is open this only sets a mark. Otherwise the base is freed here, and callers
// must not touch it afterwards.
IPTR hostLibExpunge(Regs68k* regs) {
    Library* lib = baseOf(regs);
    if (lib->lib_OpenCnt) {
        lib->lib_Flags |= LIBF_DELEXP;
        return 0;
    }
    deleteHostLibrary(lib);
    return 0;  // a host library has no segment list; exec has already forgotten it
}

IPTR hostLibClose(Regs68k* regs) {
    Library* lib = baseOf(regs);
    // The test keeps an extra close from wrapping the unsigned count below zero.
    if (lib->lib_OpenCnt) --lib->lib_OpenCnt;
    // With two openers, an expunge sets the mark and returns; the first close takes the count from
    // 2 to 1, and the second reaches 0 and deletes the library.
    if (lib->lib_OpenCnt == 0 && (lib->lib_Flags & LIBF_DELEXP)) return hostLibExpunge(regs);
    return 0;
}

IPTR hostLibNull(Regs68k*) { return 0; }

// Devices: Open gets A1 = request, D0 = unit, D1 = flags; Close gets A1 = request.
IORequest* requestOf(Regs68k* regs) { return reinterpret_cast<IORequest*>(regs->a[1]); }

IPTR hostDevOpen(Regs68k* regs) {
    Library* lib = baseOf(regs);
    IORequest* io = requestOf(regs);
    LibraryRecord* rec = recordOf(lib);
    BYTE error = 0;
    // Without an openUnit hook every open succeeds. With one, a nonzero error leaves the open
    // count as it was.
    if (rec && rec->def && rec->def->openUnit)
        error = rec->def->openUnit(lib, io, static_cast<ULONG>(regs->d[0]), static_cast<ULONG>(regs->d[1]));
    io->io_Error = error;
    if (!error) {
        lib->lib_Flags &= static_cast<UBYTE>(~LIBF_DELEXP);
        ++lib->lib_OpenCnt;
    }
    return 0;
}

IPTR hostDevClose(Regs68k* regs) {
    Library* lib = baseOf(regs);
    LibraryRecord* rec = recordOf(lib);
    // The hook runs before the count drops, because the expunge below may free the base it is
    // given.
    if (rec && rec->def && rec->def->closeUnit) rec->def->closeUnit(lib, requestOf(regs));
    if (lib->lib_OpenCnt) --lib->lib_OpenCnt;
    if (lib->lib_OpenCnt == 0 && (lib->lib_Flags & LIBF_DELEXP)) return hostLibExpunge(regs);
    return 0;
}

// Records are read under Forbid, which BeginIO and AbortIO do not take for their callers. The
// definition may be used after Permit, since the record only points at it.
const HostLibraryDef* defOf(Library* lib) {
    Forbid();
    LibraryRecord* rec = recordOf(lib);
    const HostLibraryDef* def = rec ? rec->def : nullptr;
    Permit();
    return def;
}

IPTR hostDevBeginIO(Regs68k* regs) {
    Library* lib = baseOf(regs);
    IORequest* io = requestOf(regs);
    const HostLibraryDef* def = defOf(lib);
    // A beginIO hook takes over the whole request, the reply included.
    if (def && def->beginIO) {
        def->beginIO(lib, io);
        return 0;
    }
    io->io_Error = IOERR_NOCMD;
    // A request that is not quick must be replied even on an error, or WaitIO would go on waiting
    // for it.
    if (!(io->io_Flags & IOF_QUICK)) ReplyMsg(&io->io_Message);
    return 0;
}

IPTR hostDevAbortIO(Regs68k* regs) {
    Library* lib = baseOf(regs);
    const HostLibraryDef* def = defOf(lib);
    // The cast through SIPTR keeps a negative result negative when it is widened to the register
    // size.
    if (def && def->abortIO) return static_cast<IPTR>(static_cast<SIPTR>(def->abortIO(lib, requestOf(regs))));
    return 0;
}

ULONG slotsNeeded(const HostLibraryDef* def) {
    // These are the standard vectors: four for a library, two more for a device's BeginIO and
    // AbortIO. The loop raises the number to cover the farthest function; slot index 9 needs 10
    // slots.
    ULONG slots = def->device ? 6 : 4;
    for (ULONG i = 0; i < def->functionCount; ++i)
        if (def->functions[i].offset < 0) slots = std::max(slots, LVO_SLOT(def->functions[i].offset) + 1);
    return slots;
}

}  // namespace

// The result is on exec's list but not yet opened; the caller still has to go through its open
// vector. Null means that memory or the definition's init failed.
Library* createHostLibrary(const HostLibraryDef* def) {
    ULONG minSize = def->device ? sizeof(Device) : sizeof(Library);
    // A definition may ask for a larger base to hold its own data, but never gets less than the
    // structure itself.
    Library* lib = makeJumpTableLibrary(slotsNeeded(def), std::max<ULONG>(def->baseSize, minSize));
    if (!lib) return nullptr;
    LibraryRecord& rec = makeRecord(lib);
    rec.def = def;
    lib->lib_Node.ln_Type = def->device ? NT_DEVICE : NT_LIBRARY;
    lib->lib_Node.ln_Name = const_cast<char*>(def->name);
    lib->lib_Flags = LIBF_CHANGED | LIBF_SUMUSED;
    lib->lib_Version = knobbedVersion(def);
    lib->lib_Revision = def->revision;
    rec.idString = std::string(def->name) + " " + std::to_string(lib->lib_Version) + "." + std::to_string(def->revision) +
                   " (host)";
    // The text belongs to the record, so it lasts only until forgetLibrary.
    lib->lib_IdString = rec.idString.data();
    host_set_slot(lib, LVO_LIB_OPEN, def->device ? hostDevOpen : hostLibOpen);
    host_set_slot(lib, LVO_LIB_CLOSE, def->device ? hostDevClose : hostLibClose);
    host_set_slot(lib, LVO_LIB_EXPUNGE, hostLibExpunge);
    host_set_slot(lib, LVO_LIB_RESERVED, hostLibNull);
    if (def->device) {
        host_set_slot(lib, LVO_DEV_BEGINIO, hostDevBeginIO);
        host_set_slot(lib, LVO_DEV_ABORTIO, hostDevAbortIO);
    }
    // The definition's functions go in after the standard vectors, so one at the same offset
    // replaces the standard one.
    for (ULONG i = 0; i < def->functionCount; ++i) host_set_slot(lib, def->functions[i].offset, def->functions[i].vector);
    // The checksum covers the jump table, so it is taken once the slots are filled.
    SumLibrary(lib);
    // init runs before the library is on a list, so no search finds it half made. After a failure
    // there is nothing to remove from a list, and cleanup is not called.
    if (def->init && !def->init(lib)) {
        forgetLibrary(lib);
        freeLibraryMemory(lib);
        return nullptr;
    }
    Enqueue(def->device ? &SysBase->DeviceList : &SysBase->LibList, &lib->lib_Node);
    return lib;
}

void deleteHostLibrary(Library* lib) {
    LibraryRecord* rec = recordOf(lib);
    const HostLibraryDef* def = rec ? rec->def : nullptr;
    // The library leaves the list first, so it cannot be found while it is being taken apart.
    // cleanup still has the base and its record; the memory goes last.
    Remove(&lib->lib_Node);
    if (def && def->cleanup) def->cleanup(lib);
    forgetLibrary(lib);
    freeLibraryMemory(lib);
}

}  // namespace exec_private

using namespace exec_private;

// Host library definitions.

void host_define_library(const HostLibraryDef* def) {
    if (!def || !def->name) return;
    Forbid();
    // The pointer is stored, not a copy, so the definition must stay alive. A second one under the
    // same name replaces the first for later searches, while libraries already made keep theirs.
    definitions()[def->name] = def;
    Permit();
}

const HostLibraryDef* host_find_library_def(CONST_STRPTR name) {
    if (!name) return nullptr;
    Forbid();
    auto& defs = definitions();
    auto it = defs.find(name);
    // The full name wins over its file part: "libs/x.library" is tried as it stands, then as
    // "x.library".
    if (it == defs.end()) it = defs.find(baseName(name));
    const HostLibraryDef* def = it == defs.end() ? nullptr : it->second;
    Permit();
    return def;
}

void host_define_plain_library(const char* name, UWORD version, UWORD revision) {
    if (!name) return;
    Forbid();
    // The name is copied, so the caller's string may go away after the call.
    plainNames().push_back(std::make_unique<std::string>(name));
    auto def = std::make_unique<HostLibraryDef>();
    def->name = plainNames().back()->c_str();
    def->version = version;
    def->revision = revision;
    def->baseSize = sizeof(Library);
    // Moving the unique_ptr below does not move the definition, so this pointer stays good. A
    // definition replaced by name also stays in plainDefinitions, where libraries made from it can
    // still reach it.
    definitions()[def->name] = def.get();
    plainDefinitions().push_back(std::move(def));
    Permit();
}


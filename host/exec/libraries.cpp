// The library list: OpenLibrary by name and version, CloseLibrary, expunge and removal, host
// libraries "on disk" (defined, made on their first open), the classic and tag-based creation
// calls, and the library knobs. All of it runs under Forbid, which is what serialises open,
// close and expunge calls.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "exec_private.h"
#include "utility/utility.h"

namespace exec_private {

UWORD execVersion = 50;

namespace {

// exec's own bookkeeping is never destroyed: threads may still call exec while the process
// exits, and what it refers to stays reachable for the leak checker.
auto& g_records = *new std::unordered_map<const Library*, std::unique_ptr<LibraryRecord>>;

// Host library definitions outlive exec's stop and start: the platform defines them once.
std::map<std::string, const HostLibraryDef*>& definitions() {
    static auto& defs = *new std::map<std::string, const HostLibraryDef*>;
    return defs;
}
std::vector<std::unique_ptr<HostLibraryDef>>& plainDefinitions() {
    static auto& defs = *new std::vector<std::unique_ptr<HostLibraryDef>>;
    return defs;
}
std::vector<std::unique_ptr<std::string>>& plainNames() {
    static auto& names = *new std::vector<std::unique_ptr<std::string>>;
    return names;
}

struct Knobs {
    std::map<std::string, UWORD> versions;
    std::map<std::string, bool> absent;
    std::map<std::string, int> failOpens;
};
Knobs& g_knobs = *new Knobs;

bool takeFailure(std::map<std::string, int>& counts, CONST_STRPTR name) {
    auto it = counts.find(baseName(name));
    if (it == counts.end() || it->second <= 0) return false;
    --it->second;
    return true;
}

Library* findLoaded(List* list, CONST_STRPTR name) {
    if (Node* n = FindName(list, name)) return reinterpret_cast<Library*>(n);
    CONST_STRPTR base = baseName(name);
    return base != name ? reinterpret_cast<Library*>(FindName(list, base)) : nullptr;
}

// The standard vectors of a host library (A6 = base).
Library* baseOf(Regs68k* regs) { return reinterpret_cast<Library*>(regs->a[6]); }

IPTR hostLibOpen(Regs68k* regs) {
    Library* lib = baseOf(regs);
    lib->lib_Flags &= static_cast<UBYTE>(~LIBF_DELEXP);
    ++lib->lib_OpenCnt;
    return reinterpret_cast<IPTR>(lib);
}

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
    if (lib->lib_OpenCnt) --lib->lib_OpenCnt;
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
    if (rec && rec->def && rec->def->closeUnit) rec->def->closeUnit(lib, requestOf(regs));
    if (lib->lib_OpenCnt) --lib->lib_OpenCnt;
    if (lib->lib_OpenCnt == 0 && (lib->lib_Flags & LIBF_DELEXP)) return hostLibExpunge(regs);
    return 0;
}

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
    if (def && def->beginIO) {
        def->beginIO(lib, io);
        return 0;
    }
    io->io_Error = IOERR_NOCMD;
    if (!(io->io_Flags & IOF_QUICK)) ReplyMsg(&io->io_Message);
    return 0;
}

IPTR hostDevAbortIO(Regs68k* regs) {
    Library* lib = baseOf(regs);
    const HostLibraryDef* def = defOf(lib);
    if (def && def->abortIO) return static_cast<IPTR>(static_cast<SIPTR>(def->abortIO(lib, requestOf(regs))));
    return 0;
}

ULONG slotsNeeded(const HostLibraryDef* def) {
    ULONG slots = def->device ? 6 : 4;
    for (ULONG i = 0; i < def->functionCount; ++i)
        if (def->functions[i].offset < 0) slots = std::max(slots, LVO_SLOT(def->functions[i].offset) + 1);
    return slots;
}

UWORD versionFor(const HostLibraryDef* def) {
    auto it = g_knobs.versions.find(def->name);
    return it != g_knobs.versions.end() ? it->second : def->version;
}

template <class Fn>
void forEachLoaded(Fn fn) {
    for (List* list : {&SysBase->LibList, &SysBase->DeviceList}) {
        Node* next = nullptr;
        for (Node* n = list->lh_Head; n->ln_Succ; n = next) {
            next = n->ln_Succ;
            fn(reinterpret_cast<Library*>(n));
        }
    }
}

}  // namespace

CONST_STRPTR baseName(CONST_STRPTR name) {
    if (!name) return name;
    CONST_STRPTR part = name;
    for (CONST_STRPTR p = name; *p; ++p)
        if (*p == ':' || *p == '/') part = p + 1;
    return part;
}

LibraryRecord* recordOf(const Library* lib) {
    auto it = g_records.find(lib);
    return it == g_records.end() ? nullptr : it->second.get();
}

LibraryRecord& makeRecord(const Library* lib) {
    auto& slot = g_records[lib];
    if (!slot) slot = std::make_unique<LibraryRecord>();
    return *slot;
}

void forgetLibrary(Library* lib) {
    auto it = g_records.find(lib);
    if (it == g_records.end()) return;
    freeInterfaces(*it->second);
    g_records.erase(it);
}

Library* makeJumpTableLibrary(ULONG slots, ULONG baseSize) {
    ULONG negSize = (slots * LIB_VECTSIZE + 15u) & ~15u;  // keeps the base aligned
    if (negSize > 0xFFFF || baseSize > 0xFFFF) return nullptr;
    UBYTE* memory = static_cast<UBYTE*>(allocInternal(negSize + baseSize, MEMF_PUBLIC | MEMF_CLEAR));
    if (!memory) return nullptr;
    Library* lib = reinterpret_cast<Library*>(memory + negSize);
    lib->lib_NegSize = static_cast<UWORD>(negSize);
    lib->lib_PosSize = static_cast<UWORD>(baseSize);
    return lib;
}

void freeLibraryMemory(Library* lib) {
    if (!lib) return;
    FreeMem(reinterpret_cast<UBYTE*>(lib) - lib->lib_NegSize, lib->lib_NegSize + lib->lib_PosSize);
}

Library* createHostLibrary(const HostLibraryDef* def) {
    ULONG minSize = def->device ? sizeof(Device) : sizeof(Library);
    Library* lib = makeJumpTableLibrary(slotsNeeded(def), std::max<ULONG>(def->baseSize, minSize));
    if (!lib) return nullptr;
    LibraryRecord& rec = makeRecord(lib);
    rec.def = def;
    lib->lib_Node.ln_Type = def->device ? NT_DEVICE : NT_LIBRARY;
    lib->lib_Node.ln_Name = const_cast<char*>(def->name);
    lib->lib_Flags = LIBF_CHANGED | LIBF_SUMUSED;
    lib->lib_Version = versionFor(def);
    lib->lib_Revision = def->revision;
    rec.idString = std::string(def->name) + " " + std::to_string(lib->lib_Version) + "." + std::to_string(def->revision) +
                   " (host)";
    lib->lib_IdString = rec.idString.data();
    host_set_slot(lib, LVO_LIB_OPEN, def->device ? hostDevOpen : hostLibOpen);
    host_set_slot(lib, LVO_LIB_CLOSE, def->device ? hostDevClose : hostLibClose);
    host_set_slot(lib, LVO_LIB_EXPUNGE, hostLibExpunge);
    host_set_slot(lib, LVO_LIB_RESERVED, hostLibNull);
    if (def->device) {
        host_set_slot(lib, LVO_DEV_BEGINIO, hostDevBeginIO);
        host_set_slot(lib, LVO_DEV_ABORTIO, hostDevAbortIO);
    }
    for (ULONG i = 0; i < def->functionCount; ++i) host_set_slot(lib, def->functions[i].offset, def->functions[i].vector);
    SumLibrary(lib);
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
    Remove(&lib->lib_Node);
    if (def && def->cleanup) def->cleanup(lib);
    forgetLibrary(lib);
    freeLibraryMemory(lib);
}

namespace {
// An interface exec did not build may leave its size 0: its methods are then taken on trust.
bool hasMethod(const Interface* iface, ULONG index) {
    ULONG size = iface->Data.PositiveSize;
    return size == 0 || size >= offsetof(Interface, Obtain) + (index + 1) * sizeof(APTR);
}
}  // namespace

Library* callLibOpen(Library* lib, ULONG version) {
    if (Interface* manager = findInterface(lib, "__library", 0)) {
        APTR* methods = reinterpret_cast<APTR*>(&manager->Obtain);
        if (hasMethod(manager, LIBMGR_OPEN) && methods[LIBMGR_OPEN])
            return reinterpret_cast<LibManagerOpen>(methods[LIBMGR_OPEN])(manager, version);
        return nullptr;
    }
    Regs68k regs{};
    regs.d[0] = version;
    return reinterpret_cast<Library*>(CallLVO(lib, LVO_LIB_OPEN, regs));
}

namespace {
BPTR callManager(Library* lib, ULONG index, LONG offset) {
    if (Interface* manager = findInterface(lib, "__library", 0)) {
        APTR* methods = reinterpret_cast<APTR*>(&manager->Obtain);
        if (hasMethod(manager, index) && methods[index])
            return reinterpret_cast<LibManagerClose>(methods[index])(manager);
        return 0;
    }
    Regs68k regs{};
    return static_cast<BPTR>(CallLVO(lib, offset, regs));
}
}  // namespace

BPTR callLibClose(Library* lib) { return callManager(lib, LIBMGR_CLOSE, LVO_LIB_CLOSE); }
BPTR callLibExpunge(Library* lib) { return callManager(lib, LIBMGR_EXPUNGE, LVO_LIB_EXPUNGE); }

void freeAllLibraries() {
    forEachLoaded([](Library* lib) {
        if (lib == &SysBase->LibNode) return;
        LibraryRecord* rec = recordOf(lib);
        if (!rec) return;  // a library someone else made and added: theirs to free
        if (rec->def) {
            deleteHostLibrary(lib);
            return;
        }
        Remove(&lib->lib_Node);
        forgetLibrary(lib);
        freeLibraryMemory(lib);
    });
    for (auto& [lib, rec] : g_records) freeInterfaces(*rec);
    g_records.clear();
}

void resetLibraryKnobs() {
    Knobs old = std::move(g_knobs);
    g_knobs = Knobs{};
    if (!SysBase) return;
    forEachLoaded([](Library* lib) {
        LibraryRecord* rec = recordOf(lib);
        if (rec && rec->def) lib->lib_Version = rec->def->version;
    });
}

}  // namespace exec_private

using namespace exec_private;

// Host library definitions.

void host_define_library(const HostLibraryDef* def) {
    if (!def || !def->name) return;
    Forbid();
    definitions()[def->name] = def;
    Permit();
}

const HostLibraryDef* host_find_library_def(CONST_STRPTR name) {
    if (!name) return nullptr;
    Forbid();
    auto& defs = definitions();
    auto it = defs.find(name);
    if (it == defs.end()) it = defs.find(baseName(name));
    const HostLibraryDef* def = it == defs.end() ? nullptr : it->second;
    Permit();
    return def;
}

void host_define_plain_library(const char* name, UWORD version, UWORD revision) {
    if (!name) return;
    Forbid();
    plainNames().push_back(std::make_unique<std::string>(name));
    auto def = std::make_unique<HostLibraryDef>();
    def->name = plainNames().back()->c_str();
    def->version = version;
    def->revision = revision;
    def->baseSize = sizeof(Library);
    definitions()[def->name] = def.get();
    plainDefinitions().push_back(std::move(def));
    Permit();
}

// Knobs.

void host_set_library_version(CONST_STRPTR name, UWORD version) {
    if (!name) return;
    Forbid();
    g_knobs.versions[baseName(name)] = version;
    if (SysBase)
        for (List* list : {&SysBase->LibList, &SysBase->DeviceList})
            if (Library* lib = findLoaded(list, name); lib && lib != &SysBase->LibNode) lib->lib_Version = version;
    Permit();
}

void host_set_library_present(CONST_STRPTR name, bool present) {
    if (!name) return;
    Forbid();
    g_knobs.absent[baseName(name)] = !present;
    // An absent library is not loaded either, as far as it can be unloaded.
    if (!present && SysBase)
        if (Library* lib = findLoaded(&SysBase->LibList, name); lib && lib != &SysBase->LibNode && !lib->lib_OpenCnt)
            RemLibrary(lib);
    Permit();
}

void host_fail_open(CONST_STRPTR name, int count) {
    if (!name) return;
    Forbid();
    g_knobs.failOpens[baseName(name)] = count;
    Permit();
}

void host_set_exec_version(UWORD version) {
    Forbid();
    execVersion = version;
    if (SysBase) SysBase->LibNode.lib_Version = version;
    Permit();
}

void host_reset_knobs() {
    Forbid();
    resetLibraryKnobs();
    execVersion = 50;
    if (SysBase) SysBase->LibNode.lib_Version = execVersion;
    Permit();
    resetMemoryKnobs();
    resetInterfaceKnobs();
}

namespace exec_private {
bool libraryAbsent(CONST_STRPTR name) {
    auto it = g_knobs.absent.find(baseName(name));
    return it != g_knobs.absent.end() && it->second;
}
bool takeOpenFailure(CONST_STRPTR name) { return takeFailure(g_knobs.failOpens, name); }
}  // namespace exec_private

// Opening and closing.

Library* OpenLibrary(CONST_STRPTR name, ULONG version) {
    if (!name || !execUp()) return nullptr;
    Forbid();
    Library* result = nullptr;
    if (SysBase && !libraryAbsent(name) && !takeOpenFailure(name)) {
        Library* lib = findLoaded(&SysBase->LibList, name);
        if (!lib) {
            if (const HostLibraryDef* def = host_find_library_def(name); def && !def->device)
                lib = createHostLibrary(def);
            else
                lib = loadResidentByName(name);
        }
        if (lib && lib->lib_Version >= version) result = callLibOpen(lib, version);
    }
    Permit();
    return result;
}

Library* OldOpenLibrary(CONST_STRPTR name) { return OpenLibrary(name, 0); }

void CloseLibrary(Library* library) {
    if (!library) return;
    Forbid();
    if (callLibClose(library)) forgetLibrary(library);  // it deleted itself and gave its segments back
    Permit();
}

void RemLibrary(Library* library) {
    if (!library) return;
    Forbid();
    if (callLibExpunge(library)) forgetLibrary(library);
    Permit();
}

void AddLibrary(Library* library) {
    if (!library) return;
    if (!execUp()) return;
    Forbid();
    library->lib_Node.ln_Type = NT_LIBRARY;
    library->lib_Flags |= LIBF_CHANGED;
    SumLibrary(library);
    if (SysBase) Enqueue(&SysBase->LibList, &library->lib_Node);
    Permit();
}

// Creation.

namespace {

ULONG countVectors(const APTR* vectors) {
    ULONG n = 0;
    while (vectors[n] != reinterpret_cast<APTR>(-1)) ++n;
    return n;
}

typedef Library* (*LibInitFunc)(Library* base, BPTR segList, ExecBase* exec);

}  // namespace

Library* MakeLibrary(const APTR* vectors, APTR structure, APTR init, ULONG dataSize, BPTR segList) {
    (void)structure;  // data tables (InitStruct) are not used on this host
    if (!vectors || dataSize < sizeof(Library)) return nullptr;
    if (vectors[0] == FUNCARRAY_32BIT_NATIVE) ++vectors;
    ULONG count = countVectors(vectors);
    Forbid();
    Library* lib = makeJumpTableLibrary(std::max<ULONG>(count, 4), dataSize);
    if (lib) {
        for (ULONG i = 0; i < count; ++i)
            if (vectors[i]) host_set_slot(lib, SLOT_LVO(i), reinterpret_cast<Vector68k>(vectors[i]));
        makeRecord(lib).segList = segList;
        if (init) {
            Library* made = reinterpret_cast<LibInitFunc>(init)(lib, segList, SysBase);
            if (!made) {
                forgetLibrary(lib);
                freeLibraryMemory(lib);
            }
            lib = made;
        }
    }
    Permit();
    return lib;
}

namespace exec_private {

Library* createLibrary(const TagItem* tags, BPTR segList) {
    ULONG dataSize = static_cast<ULONG>(GetTagData(CLT_DataSize, sizeof(Library), tags));
    if (dataSize < sizeof(Library)) return nullptr;
    auto init = reinterpret_cast<LibInitFunc>(GetTagData(CLT_InitFunc, 0, tags));
    auto interfaces = reinterpret_cast<const TagItem* const*>(GetTagData(CLT_Interfaces, 0, tags));
    auto traps = reinterpret_cast<const EmuTrap* const*>(GetTagData(CLT_Vector68K, 0, tags));
    segList = static_cast<BPTR>(GetTagData(CLT_Seglist, segList, tags));
    ULONG trapCount = 0;
    while (traps && traps[trapCount] != reinterpret_cast<const EmuTrap*>(-1)) ++trapCount;
    Forbid();
    Library* lib = makeJumpTableLibrary(std::max<ULONG>(trapCount, 4), dataSize);
    if (!lib) {
        Permit();
        return nullptr;
    }
    LibraryRecord& rec = makeRecord(lib);
    rec.segList = segList;
    // A 68k caller's jump lands on the slot's trap record; the host calls the trap's function.
    for (ULONG i = 0; i < trapCount; ++i)
        if (traps[i] && traps[i]->Func) host_set_slot(lib, SLOT_LVO(i), traps[i]->Func);
    bool ok = true;
    if (interfaces) {
        rec.ownInterfaces = true;
        for (ULONG i = 0; interfaces[i] && ok; ++i) ok = buildInterface(lib, interfaces[i]) != nullptr;
    }
    Library* result = ok ? lib : nullptr;
    if (ok && init) result = init(lib, segList, SysBase);
    if (!result) {
        forgetLibrary(lib);
        freeLibraryMemory(lib);
    }
    Permit();
    return result;
}
}  // namespace exec_private

Library* CreateLibrary(const TagItem* tags) { return createLibrary(tags, 0); }

void DeleteLibrary(Library* library) {
    if (!library) return;
    Forbid();
    forgetLibrary(library);
    freeLibraryMemory(library);
    Permit();
}

// The library list: OpenLibrary by name and version, CloseLibrary, expunge and removal, and the
// classic and tag-based creation calls. All of it runs under Forbid, which is what serialises
// open, close and expunge calls.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "exec_private.h"
#include "utility/utility.h"

namespace exec_private {

namespace {

// exec's own bookkeeping is never destroyed: threads may still call exec while the process
// exits, and what it refers to stays reachable for the leak checker.
auto& g_records = *new std::unordered_map<const Library*, std::unique_ptr<LibraryRecord>>;

}  // namespace

Library* findLoaded(List* list, CONST_STRPTR name) {
    if (Node* n = FindName(list, name)) return reinterpret_cast<Library*>(n);
    // The full name is tried first, then the part after the last ':' or '/'. baseName returns the
    // same pointer when there is no separator, which spares a second identical search.
    CONST_STRPTR base = baseName(name);
    return base != name ? reinterpret_cast<Library*>(FindName(list, base)) : nullptr;
}

CONST_STRPTR baseName(CONST_STRPTR name) {
    if (!name) return name;
    // Each separator moves the start on, so "LIBS:sub/foo.library" gives "foo.library". The result
    // points into the caller's string and is not a copy.
    CONST_STRPTR part = name;
    for (CONST_STRPTR p = name; *p; ++p)
        if (*p == ':' || *p == '/') part = p + 1;
    return part;
}

LibraryRecord* recordOf(const Library* lib) {
    auto it = g_records.find(lib);
    return it == g_records.end() ? nullptr : it->second.get();
}

// Returns the existing record or creates an empty one. The reference stays valid until
// forgetLibrary or freeAllLibraries erases the record.
LibraryRecord& makeRecord(const Library* lib) {
    auto& slot = g_records[lib];
    if (!slot) slot = std::make_unique<LibraryRecord>();
    return *slot;
}

void forgetLibrary(Library* lib) {
    auto it = g_records.find(lib);
    if (it == g_records.end()) return;
    // The interfaces have to go first, since the record about to be erased holds the only list of
    // them used for freeing.
    freeInterfaces(*it->second);
    g_records.erase(it);
}

// Lays out one block with the jump table below the base and the library structure from the base
// upwards. The memory is cleared, so unset slots are zero.
Library* makeJumpTableLibrary(ULONG slots, ULONG baseSize) {
    // Rounds up to a multiple of 16: 40 bytes of vectors become 48, while 48 stay 48.
    ULONG negSize = (slots * LIB_VECTSIZE + 15u) & ~15u;  // keeps the base aligned
    // Both sizes are stored in 16-bit fields, and freeLibraryMemory rebuilds the block's start and
    // length from them, so a truncated size would make the free fail.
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
    // The allocation begins lib_NegSize bytes below the base. Both size fields must be unchanged
    // since makeJumpTableLibrary, or FreeMem will not recognise the block.
    FreeMem(reinterpret_cast<UBYTE*>(lib) - lib->lib_NegSize, lib->lib_NegSize + lib->lib_PosSize);
}

namespace {
// An interface exec did not build may leave its size 0: its methods are then taken on trust.
bool hasMethod(const Interface* iface, ULONG index) {
    ULONG size = iface->Data.PositiveSize;
    // The method at index 3 needs room for four pointers counted from Obtain, hence index + 1.
    return size == 0 || size >= offsetof(Interface, Obtain) + (index + 1) * sizeof(APTR);
}
}  // namespace

Library* callLibOpen(Library* lib, ULONG version) {
    // A "__library" interface takes over completely: if it has no open method the open fails, and
    // the jump table is not tried. Only libraries without that interface are opened through their
    // LVO, with the version in d0.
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
// Shared by close and expunge, which both take no argument but the library. A non-zero result
// tells CloseLibrary and RemLibrary that the library is gone; a manager lacking the method yields
// 0, so the library stays.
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
        // exec's own base is in the list too but is not freed here.
        if (lib == &SysBase->LibNode) return;
        LibraryRecord* rec = recordOf(lib);
        if (!rec) return;  // a library someone else made and added: theirs to free
        if (rec->def) {
            deleteHostLibrary(lib);
            return;
        }
        // Unlinking comes before the free, because the list node lies inside the memory being
        // released.
        Remove(&lib->lib_Node);
        forgetLibrary(lib);
        freeLibraryMemory(lib);
    });
    // What remains are records whose library was not freed above, for example one that was made
    // but never added to the list. Their interfaces are released, but not the library memory.
    for (auto& [lib, rec] : g_records) freeInterfaces(*rec);
    g_records.clear();
}

}  // namespace exec_private

using namespace exec_private;

// Opening and closing.

Library* OpenLibrary(CONST_STRPTR name, ULONG version) {
    if (!name || !execUp()) return nullptr;
    Forbid();
    Library* result = nullptr;
    // The order matters: an absent library is refused before takeOpenFailure runs, so it does not
    // use up an injected failure.
    if (SysBase && !libraryAbsent(name) && !takeOpenFailure(name)) {
        Library* lib = findLoaded(&SysBase->LibList, name);
        if (!lib) {
            // Device definitions are skipped here, so a name that belongs to one goes on to the
            // resident search.
            if (const HostLibraryDef* def = host_find_library_def(name); def && !def->device)
                lib = createHostLibrary(def);
            else
                lib = loadResidentByName(name);
        }
        // The version is checked after loading, so a library that is too old stays loaded although
        // the caller gets null, and its open vector is not called.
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
    // By now the library's memory may be gone; the pointer serves only as the key of its record.
    if (callLibExpunge(library)) forgetLibrary(library);
    Permit();
}

void AddLibrary(Library* library) {
    if (!library) return;
    if (!execUp()) return;
    Forbid();
    library->lib_Node.ln_Type = NT_LIBRARY;
    // Marks the checksum as out of date so that SumLibrary computes it anew.
    library->lib_Flags |= LIBF_CHANGED;
    SumLibrary(library);
    // Enqueue sorts by priority and puts the library after those of equal priority, so FindName
    // meets older entries of the same name first.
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

// Builds the library and runs its init function, but does not put it in the library list; that is
// left to AddLibrary or to init itself.
Library* MakeLibrary(const APTR* vectors, APTR structure, APTR init, ULONG dataSize, BPTR segList) {
    (void)structure;  // data tables (InitStruct) are not used on this host
    if (!vectors || dataSize < sizeof(Library)) return nullptr;
    // The marker is a format tag and not a function, so it must not take up slot 0.
    if (vectors[0] == FUNCARRAY_32BIT_NATIVE) ++vectors;
    ULONG count = countVectors(vectors);
    Forbid();
    // At least four slots are reserved, so the standard open, close, expunge and reserved vectors
    // have space even with a shorter table.
    Library* lib = makeJumpTableLibrary(std::max<ULONG>(count, 4), dataSize);
    if (lib) {
        // A null vector still uses its position, so the functions after it keep their offsets.
        for (ULONG i = 0; i < count; ++i)
            if (vectors[i]) host_set_slot(lib, SLOT_LVO(i), reinterpret_cast<Vector68k>(vectors[i]));
        makeRecord(lib).segList = segList;
        if (init) {
            // Init may return a base other than the one it was given, and that one goes to the
            // caller. Null means failure, and the library is taken apart here.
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
    // A CLT_Seglist tag overrides the segList argument, which serves as the default.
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
        // Set even if the list turns out empty, so GetInterface will not make a generic "main" for
        // this library.
        rec.ownInterfaces = true;
        for (ULONG i = 0; interfaces[i] && ok; ++i) ok = buildInterface(lib, interfaces[i]) != nullptr;
    }
    Library* result = ok ? lib : nullptr;
    // Init runs after the vectors and interfaces are in place, so it can already use them. It is
    // skipped if an interface could not be built, and forgetLibrary then frees those built before
    // it.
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
    // The library is not unlinked here, so it must already be off any list when its memory is
    // released.
    forgetLibrary(library);
    freeLibraryMemory(library);
    Permit();
}


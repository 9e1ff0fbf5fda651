// The AmigaOS 4 style frame: the manager interface, the main interface with one method per
// entry, the 68k trap records that lead 68k callers into the main interface, the resident tag
// and its creation tags.
#include <array>
#include <atomic>
#include <type_traits>
#include <utility>

#include "core/debugtrace.h"
#include "exec/exec.h"
#include "frame/entry_table.h"
#include "frame/frame.h"
#include "frame/frame_os4.h"
#include "frame/manager_iface.h"
#include "interfaces/zarn5.h"
#include "libraries/zarn5/install.h"

using namespace regs68k;

// The exec base and its interface, and the runtime library the frame keeps open while loaded.
ExecBase* zarn_SysBase = nullptr;
Interface* zarn_IExec = nullptr;
Library* zarn_NewlibBase = nullptr;
Interface* zarn_INewlib = nullptr;

namespace {

constexpr char kRuntimeName[] = "newlib.library";
constexpr ULONG kRuntimeVersion = 3;

LibraryHeader* header_of(Library* base) { return reinterpret_cast<LibraryHeader*>(base); }

void close_runtime() {
    if (zarn_INewlib) DropInterface(zarn_INewlib);
    if (zarn_NewlibBase) CloseLibrary(zarn_NewlibBase);
    zarn_INewlib = nullptr;
    zarn_NewlibBase = nullptr;
}

// ---- manager interface ----

ULONG _manager_Obtain(Interface* self) { return std::atomic_ref<ULONG>(self->Data.RefCount).fetch_add(1) + 1; }
ULONG _manager_Release(Interface* self) { return std::atomic_ref<ULONG>(self->Data.RefCount).fetch_sub(1) - 1; }

// The manager interface's Open, Close and Expunge: the library-manager functions of frame.cpp
// for the base behind the interface; their results are those functions' results.
// The system has already compared the caller's version with lib_Version.
Library* LibOpen(Interface* self, ULONG /*version*/) { return zarn_frame::open_library(header_of(self->Data.LibBase)); }
BPTR LibClose(Interface* self) { return zarn_frame::close_library(header_of(self->Data.LibBase)); }
BPTR LibExpunge(Interface* self) { return zarn_frame::expunge_library(header_of(self->Data.LibBase)); }

const APTR lib_manager_vectors[] = {
    reinterpret_cast<APTR>(_manager_Obtain),
    reinterpret_cast<APTR>(_manager_Release),
    nullptr,  // Expunge
    nullptr,  // Clone
    reinterpret_cast<APTR>(LibOpen),
    reinterpret_cast<APTR>(LibClose),
    reinterpret_cast<APTR>(LibExpunge),
    nullptr,
    reinterpret_cast<APTR>(IPTR(-1)),
};

// ---- main interface ----

// The main interface keeps no count.
ULONG LibObtain(Interface*) { return 0; }
ULONG LibRelease(Interface*) { return 0; }

// Method k drops the interface and calls the implementation with the caller's arguments.
template <auto Impl>
struct Method;
template <class R, class... A, R (*Impl)(A...)>
struct Method<Impl> {
    static R call(ZarnIFace*, A... args) { return Impl(args...); }
};

template <class R>
R LibNullMethod(ZarnIFace*) {
    if constexpr (!std::is_void_v<R>) return 0;
}

#define ZARN_STD(slot, name)
#define ZARN_NULL(slot, name, result) reinterpret_cast<APTR>(&LibNullMethod<result>),
#define ZARN_ENTRY(slot, name, result, params, ...) reinterpret_cast<APTR>(&Method<&L_##name>::call),
#define ZARN_LATER ZARN_ENTRY
const APTR main_vectors[] = {
    reinterpret_cast<APTR>(LibObtain),
    reinterpret_cast<APTR>(LibRelease),
    nullptr,  // Expunge
    nullptr,  // Clone
#include "libraries/zarn5/entries.def"
    reinterpret_cast<APTR>(IPTR(-1)),
};
#undef ZARN_STD
#undef ZARN_NULL
#undef ZARN_ENTRY
#undef ZARN_LATER
static_assert(sizeof(main_vectors) / sizeof(APTR) == 4 + 380 + 1, "main interface: 4 standard and 380 entry methods");

// ---- 68k traps ----

Interface* as_interface(ZarnManagerIFace* iface) { return reinterpret_cast<Interface*>(iface); }

Library* base_in_a6(const Regs68k* regs) { return reinterpret_cast<Library*>(regs->a[6]); }

// Looks the interface up through the base in A6 for the length of one call.
template <class Iface>
struct BorrowedInterface {
    explicit BorrowedInterface(const Regs68k* regs, const char* name)
        : iface(reinterpret_cast<Iface*>(GetInterface(base_in_a6(regs), name, 1, nullptr))) {}
    ~BorrowedInterface() {
        if (iface) DropInterface(reinterpret_cast<Interface*>(iface));
    }
    BorrowedInterface(const BorrowedInterface&) = delete;
    BorrowedInterface& operator=(const BorrowedInterface&) = delete;
    Iface* iface;
};

IPTR trap_open(Regs68k* regs) {
    BorrowedInterface<ZarnManagerIFace> manager(regs, "__library");
    return manager.iface ? reinterpret_cast<IPTR>(manager.iface->Open(as_interface(manager.iface), 0)) : 0;
}

IPTR trap_close(Regs68k* regs) {
    // The close may delete the library and its interfaces: let go of the interface first.
    auto* manager = reinterpret_cast<ZarnManagerIFace*>(GetInterface(base_in_a6(regs), "__library", 1, nullptr));
    if (!manager) return 0;
    auto close = manager->Close;
    DropInterface(as_interface(manager));
    return close(as_interface(manager));
}

// Reserved, removed and unused slots; also a 68k Expunge, which never removes the library (the
// system expunges through the manager interface).
IPTR LibNull(Regs68k*) { return 0; }

template <auto Member, unsigned... Specs>
IPTR trap_entry(Regs68k* regs) {
    BorrowedInterface<ZarnIFace> main(regs, "main");
    if (!main.iface) return 0;
    return call_method_with_registers<Specs...>(main.iface->*Member, main.iface, regs);
}

constexpr UWORD trap_type(bool has_result) { return has_result ? TRAPTYPE : TRAPTYPENR; }

#define ZARN_STD(slot, name)
#define ZARN_NULL(slot, name, result) {TRAPINST, trap_type(!std::is_void_v<result>), LibNull},
#define ZARN_ENTRY(slot, name, result, params, ...) \
    {TRAPINST, trap_type(!std::is_void_v<result>), &trap_entry<&ZarnIFace::name __VA_OPT__(, ) __VA_ARGS__>},
#define ZARN_LATER ZARN_ENTRY
const EmuTrap kTraps[] = {
    {TRAPINST, TRAPTYPE, trap_open},
    {TRAPINST, TRAPTYPE, trap_close},
    {TRAPINST, TRAPTYPE, LibNull},  // Expunge
    {TRAPINST, TRAPTYPE, LibNull},  // Reserved
#include "libraries/zarn5/entries.def"
};
#undef ZARN_STD
#undef ZARN_NULL
#undef ZARN_ENTRY
#undef ZARN_LATER
static_assert(sizeof(kTraps) / sizeof(kTraps[0]) == ZARN_SLOT_COUNT, "one trap record per slot");

template <size_t... I>
constexpr auto make_vector_table(std::index_sequence<I...>) {
    return std::array<const EmuTrap*, sizeof...(I) + 1>{&kTraps[I]..., reinterpret_cast<const EmuTrap*>(IPTR(-1))};
}

// ---- creation ----

const TagItem lib_managerTags[] = {
    {MIT_Name, reinterpret_cast<IPTR>("__library")},
    {MIT_VectorTable, reinterpret_cast<IPTR>(lib_manager_vectors)},
    {MIT_Version, 1},
    {TAG_DONE, 0},
};

const TagItem mainTags[] = {
    {MIT_Name, reinterpret_cast<IPTR>("main")},
    {MIT_VectorTable, reinterpret_cast<IPTR>(main_vectors)},
    {MIT_Version, 1},
    {TAG_DONE, 0},
};

const TagItem* const libInterfaces[] = {lib_managerTags, mainTags, nullptr};

Library* LibInit(Library* library, BPTR segList, ExecBase* exec) {
    zarn_SysBase = exec;
    InitDebug(zarn_frame::id_string());
    zarn_IExec = exec ? GetInterface(&exec->LibNode, "main", 1, nullptr) : nullptr;

    zarn_NewlibBase = OpenLibrary(kRuntimeName, kRuntimeVersion);
    if (zarn_NewlibBase) zarn_INewlib = GetInterface(zarn_NewlibBase, "main", 1, nullptr);
    if (!zarn_INewlib) {
        close_runtime();
        if (zarn_IExec) DropInterface(zarn_IExec);
        zarn_IExec = nullptr;
        return nullptr;
    }

    zarn_frame::init_base(header_of(library), segList, exec);
    return library;
}

}  // namespace

const std::array<const EmuTrap*, ZARN_SLOT_COUNT + 1> VecTable68K = make_vector_table(std::make_index_sequence<ZARN_SLOT_COUNT>());

extern "C" {

const TagItem libCreateTags[] = {
    {CLT_DataSize, sizeof(LibraryHeader)},
    {CLT_InitFunc, reinterpret_cast<IPTR>(LibInit)},
    {CLT_Interfaces, reinterpret_cast<IPTR>(libInterfaces)},
    {CLT_Vector68K, reinterpret_cast<IPTR>(VecTable68K.data())},
    {TAG_DONE, 0},
};

const Resident ROMTag = {
    RTC_MATCHWORD,
    const_cast<Resident*>(&ROMTag),
    const_cast<Resident*>(&ROMTag + 1),
    RTF_AUTOINIT | RTF_NATIVE,
    zarn_frame::kVersion,
    NT_LIBRARY,
    0,
    const_cast<char*>(UserLibName),
    const_cast<char*>(UserLibID + 6),  // the id string
    const_cast<TagItem*>(libCreateTags),
    zarn_frame::kRevision,
    nullptr,
};
}

BPTR LibDelete(LibraryHeader* base) {
    zarn_SysBase = static_cast<ExecBase*>(base->sysBase);
    BPTR segList = base->segList;
    zarn_frame::unlink_library(base);
    close_runtime();
    if (zarn_IExec) DropInterface(zarn_IExec);
    zarn_IExec = nullptr;
    DeleteLibrary(&base->libBase);
    return segList;
}

namespace zarn_frame {
LONG frame_run_guarded(GuardedRoutine routine, LibraryHeader* base) { return routine(base); }
const char* frame_name() { return "os4"; }
const EmuTrap* const* vector_table_68k() { return VecTable68K.data(); }
const APTR* main_vector_table() { return main_vectors; }
const APTR* manager_vector_table() { return lib_manager_vectors; }
const TagItem* creation_tags() { return libCreateTags; }
}  // namespace zarn_frame

const Resident* zarn5_resident() { return &ROMTag; }

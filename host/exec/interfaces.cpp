// Interfaces in the AmigaOS 4 style. A library made with CLT_Interfaces keeps the interfaces it
// describes; every other library gets a generic "main" interface (version 1) on request, which
// carries only the four standard methods.
#include <cstring>
#include <map>

#include "exec_private.h"
#include "utility/utility.h"

namespace {

// Maps a library's base name to the number of coming GetInterface calls that must fail. It is read
// and changed only under Forbid, and it is allocated once and never destroyed.
auto& g_failInterface = *new std::map<std::string, int>;

ULONG genericObtain(Interface* self) { return std::atomic_ref<ULONG>(self->Data.RefCount).fetch_add(1) + 1; }
ULONG genericRelease(Interface* self) {
    std::atomic_ref<ULONG> count(self->Data.RefCount);
    ULONG now = count.load();
    // A failed exchange reloads now, so the loop retries with the current count and stops at 0. An
    // extra release therefore returns 0 instead of wrapping round to a huge count.
    while (now && !count.compare_exchange_weak(now, now - 1)) {
    }
    return now ? now - 1 : 0;
}

char g_mainName[] = "main";

Interface* allocInterface(Library* lib, ULONG methods) {
    // Methods are counted from Obtain itself, so 4 covers just the standard ones and a larger
    // count extends the block past them.
    ULONG size = static_cast<ULONG>(offsetof(Interface, Obtain) + methods * sizeof(APTR));
    auto* iface = static_cast<Interface*>(exec_private::allocInternal(size, MEMF_PUBLIC | MEMF_CLEAR));
    if (!iface) return nullptr;
    iface->Data.Link.ln_Type = NT_INTERFACE;
    iface->Data.LibBase = lib;
    // This must stay the exact allocation size, because freeInterfaces hands it to FreeMem, which
    // rejects a size that differs from the registered one.
    iface->Data.PositiveSize = size;
    return iface;
}

Interface* makeGenericMain(Library* lib) {
    Interface* iface = allocInterface(lib, 4);
    if (!iface) return nullptr;
    iface->Data.Link.ln_Name = g_mainName;
    iface->Data.Version = 1;
    iface->Obtain = genericObtain;
    iface->Release = genericRelease;
    // Being owned, the interface is found by findInterface next time, so later requests share this
    // one and its reference count.
    exec_private::makeRecord(lib).owned.push_back(iface);
    return iface;
}

bool matches(Interface* iface, CONST_STRPTR name, ULONG version) {
    return iface->Data.Link.ln_Name && std::strcmp(iface->Data.Link.ln_Name, name) == 0 && iface->Data.Version >= version;
}

bool takeInterfaceFailure(Library* lib) {
    if (!lib->lib_Node.ln_Name) return false;
    auto it = g_failInterface.find(exec_private::baseName(lib->lib_Node.ln_Name));
    if (it == g_failInterface.end() || it->second <= 0) return false;
    // A count of 2 fails two requests and then rests at 0, which the test above treats as no
    // failure.
    --it->second;
    return true;
}

}  // namespace

namespace exec_private {

Interface* findInterface(Library* lib, CONST_STRPTR name, ULONG version) {
    LibraryRecord* rec = recordOf(lib);
    if (!rec) return nullptr;
    // Owned interfaces are searched first, so an added one with the same name is reached only when
    // no owned one is new enough.
    for (auto* list : {&rec->owned, &rec->added})
        for (Interface* iface : *list)
            if (matches(iface, name, version)) return iface;
    return nullptr;
}

Interface* buildInterface(Library* lib, const TagItem* tags) {
    auto vectors = reinterpret_cast<const APTR*>(GetTagData(MIT_VectorTable, 0, tags));
    auto name = reinterpret_cast<char*>(GetTagData(MIT_Name, 0, tags));
    if (!vectors || !name) return nullptr;
    ULONG count = 0;
    while (vectors[count] != reinterpret_cast<APTR>(-1)) ++count;
    // Room for the four standard methods is kept even for a shorter table: with 2 vectors, the
    // last two slots stay null from MEMF_CLEAR.
    Interface* iface = allocInterface(lib, count < 4 ? 4 : count);
    if (!iface) return nullptr;
    std::memcpy(&iface->Obtain, vectors, count * sizeof(APTR));
    // Only the pointer is kept, so the name in the tags must live as long as the interface.
    iface->Data.Link.ln_Name = name;
    iface->Data.Version = static_cast<ULONG>(GetTagData(MIT_Version, 1, tags));
    iface->Data.Flags = static_cast<ULONG>(GetTagData(MIT_Flags, 0, tags));
    makeRecord(lib).owned.push_back(iface);
    return iface;
}

void freeInterfaces(LibraryRecord& record) {
    // Added interfaces were allocated by someone else, so they are merely dropped from the record
    // below.
    for (Interface* iface : record.owned) FreeMem(iface, iface->Data.PositiveSize);
    record.owned.clear();
    record.added.clear();
}

}  // namespace exec_private

namespace exec_private {
void resetInterfaceKnobs() {
    Forbid();
    g_failInterface.clear();
    Permit();
}
}  // namespace exec_private

using namespace exec_private;

void host_fail_interface(CONST_STRPTR name, int count) {
    if (!name) return;
    Forbid();
    g_failInterface[baseName(name)] = count;
    Permit();
}

Interface* GetInterface(Library* library, CONST_STRPTR name, ULONG version, const TagItem* tags) {
    (void)tags;
    if (!library || !name) return nullptr;
    Forbid();
    Interface* iface = nullptr;
    // An injected failure is used up before any lookup, even when the library has no such
    // interface.
    if (!takeInterfaceFailure(library)) {
        iface = findInterface(library, name, version);
        LibraryRecord* rec = recordOf(library);
        // The generic interface has version 1, so a request for version 2 gets null. A library
        // with ownInterfaces set never gets a generic one.
        if (!iface && std::strcmp(name, "main") == 0 && version <= 1 && !(rec && rec->ownInterfaces))
            iface = makeGenericMain(library);
        if (iface && iface->Obtain) iface->Obtain(iface);
    }
    Permit();
    return iface;
}

void DropInterface(Interface* iface) {
    if (iface && iface->Release) iface->Release(iface);
}

void AddInterface(Library* library, Interface* iface) {
    if (!library || !iface) return;
    Forbid();
    // An interface that already names a library keeps it, even when it is added to another.
    if (!iface->Data.LibBase) iface->Data.LibBase = library;
    makeRecord(library).added.push_back(iface);
    Permit();
}

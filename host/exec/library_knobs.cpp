// The library knobs tests use: versions, presence, open failures, and exec's own version.
#include <map>
#include <string>

#include "exec_private.h"

namespace exec_private {

// 50 is the default that host_reset_knobs restores, so the two values must be changed together.
UWORD execVersion = 50;

namespace {

// The setters key all three maps by base name, so a path and the bare name reach the same entry.
struct Knobs {
    std::map<std::string, UWORD> versions;
    std::map<std::string, bool> absent;
    std::map<std::string, int> failOpens;
};
Knobs& g_knobs = *new Knobs;

bool takeFailure(std::map<std::string, int>& counts, CONST_STRPTR name) {
    auto it = counts.find(baseName(name));
    // Spent entries stay in the map at 0 and no longer fail anything; a negative count has no
    // effect either.
    if (it == counts.end() || it->second <= 0) return false;
    --it->second;
    return true;
}

}  // namespace

UWORD knobbedVersion(const HostLibraryDef* def) {
    // A version set by a knob wins over the one in the definition.
    auto it = g_knobs.versions.find(def->name);
    return it != g_knobs.versions.end() ? it->second : def->version;
}

void resetLibraryKnobs() {
    g_knobs = Knobs{};
    if (!SysBase) return;
    // Clearing the maps does not touch bases already loaded, so their versions are put back from
    // their definitions.
    forEachLoaded([](Library* lib) {
        LibraryRecord* rec = recordOf(lib);
        if (rec && rec->def) lib->lib_Version = rec->def->version;
    });
}

}  // namespace exec_private

using namespace exec_private;

// Knobs.

void host_set_library_version(CONST_STRPTR name, UWORD version) {
    if (!name) return;
    Forbid();
    // Remembered by name so that it also holds for a library that is not loaded yet; the loop
    // below changes those already loaded. exec is left out because host_set_exec_version handles
    // it.
    g_knobs.versions[baseName(name)] = version;
    if (SysBase)
        for (List* list : {&SysBase->LibList, &SysBase->DeviceList})
            if (Library* lib = findLoaded(list, name); lib && lib != &SysBase->LibNode) lib->lib_Version = version;
    Permit();
}

void host_set_library_present(CONST_STRPTR name, bool present) {
    if (!name) return;
    Forbid();
    // A library that is still open stays loaded, yet OpenLibrary refuses it from now on, because
    // it checks this entry before searching the list.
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
    // These two do their own locking, so they can run after Permit.
    resetMemoryKnobs();
    resetInterfaceKnobs();
}

namespace exec_private {
bool libraryAbsent(CONST_STRPTR name) {
    auto it = g_knobs.absent.find(baseName(name));
    return it != g_knobs.absent.end() && it->second;
}
// Each call that returns true uses up one failure, so it must be asked once per open.
bool takeOpenFailure(CONST_STRPTR name) { return takeFailure(g_knobs.failOpens, name); }
}  // namespace exec_private


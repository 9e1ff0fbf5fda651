/*
 * Two tables tie each library's name to its global base pointer and its interface, and opening and
 * closing both walk them. Opening stores a base before asking for its interface; closing undoes
 * the two in reverse and clears them, so closing after a partial open, or twice, skips what is not
 * there.
 */
#include "core/system_libraries.h"

#include "core/libdata.h"

Library* DOSBase = nullptr;
Library* UtilityBase = nullptr;
Library* GfxBase = nullptr;
Library* IntuitionBase = nullptr;
Library* GadToolsBase = nullptr;
Library* AslBase = nullptr;
Library* LayersBase = nullptr;
Library* DiskfontBase = nullptr;
Library* IconBase = nullptr;
Library* WorkbenchBase = nullptr;
Library* DataTypesBase = nullptr;
Library* RexxSysBase = nullptr;
Library* LocaleBase = nullptr;
Library* NewIconBase = nullptr;
Library* CyberGfxBase = nullptr;

namespace {

struct SystemLibrary {
    const char* name;
    Library** base;
    Interface* iface;
};

constexpr ULONG kSystemVersion = 37;

// In the order they are opened; closing runs backwards, after the optional ones.
SystemLibrary g_required[] = {
    {"dos.library", &DOSBase, nullptr},           {"utility.library", &UtilityBase, nullptr},
    {"graphics.library", &GfxBase, nullptr},      {"intuition.library", &IntuitionBase, nullptr},
    {"gadtools.library", &GadToolsBase, nullptr}, {"asl.library", &AslBase, nullptr},
    {"layers.library", &LayersBase, nullptr},     {"diskfont.library", &DiskfontBase, nullptr},
    {"icon.library", &IconBase, nullptr},         {"workbench.library", &WorkbenchBase, nullptr},
    {"datatypes.library", &DataTypesBase, nullptr}, {"rexxsyslib.library", &RexxSysBase, nullptr},
    {"locale.library", &LocaleBase, nullptr},
};
SystemLibrary g_optional[] = {
    {"cybergraphics.library", &CyberGfxBase, nullptr},
    {"newicon.library", &NewIconBase, nullptr},
};

SystemLibrary* optional_entry(Library** base) {
    for (SystemLibrary& lib : g_optional)
        if (lib.base == base) return &lib;
    return nullptr;
}

void close_one(SystemLibrary& lib) {
    // The interface is obtained from the base, so it is dropped while that library is still open.
    if (lib.iface) DropInterface(lib.iface);
    lib.iface = nullptr;
    if (*lib.base) CloseLibrary(*lib.base);
    *lib.base = nullptr;
}

}  // namespace

bool open_system_libraries() {
    for (SystemLibrary& lib : g_required) {
        *lib.base = OpenLibrary(lib.name, kSystemVersion);
        if (!*lib.base) return false;
        lib.iface = GetInterface(*lib.base, "main", 1, nullptr);
        // The base is already stored, so close_system_libraries() still closes a library that gave
        // no interface.
        if (!lib.iface) return false;
    }
    return true;
}

void open_optional_library(CONST_STRPTR name, Library** base) {
    // A base in neither table gets its library but no interface, and its caller must close it.
    SystemLibrary* lib = optional_entry(base);
    *base = OpenLibrary(name, 0);
    if (*base && lib) lib->iface = GetInterface(*base, "main", 1, nullptr);
}

bool library_is_loaded(CONST_STRPTR name) {
    // Keeps other tasks from changing the list during the search; the answer can be outdated after
    // Permit().
    Forbid();
    bool loaded = FindName(&SysBase->LibList, name) != nullptr;
    Permit();
    return loaded;
}

void close_system_libraries() {
    for (SystemLibrary& lib : g_optional) close_one(lib);
    // The test reads i before decrementing it, so thirteen entries are closed from index 12 down
    // to 0.
    for (size_t i = sizeof(g_required) / sizeof(g_required[0]); i-- > 0;) close_one(g_required[i]);
}

// intuition.library as a host library: its base, the vectors programs replace, and the typed
// wrappers that call through them.
#include "intuition_private.h"
#include "exec/host.h"
#include "host/platform.h"

IntuitionBase* host_IntuitionBase = nullptr;

Window* intuition_open_window(const NewWindow* nw, const TagItem* tags);  // windows.cpp
void intuition_close_window(Window* w);                                 // windows.cpp
IPTR intuition_open_workbench();                                        // screens.cpp
BOOL intuition_close_workbench();                                       // screens.cpp

namespace {

IPTR vOpenWindowTagList(Regs68k* r) {
    return (IPTR)intuition_open_window((const NewWindow*)r->a[0], (const TagItem*)r->a[1]);
}
IPTR vCloseWindow(Regs68k* r) {
    intuition_close_window((Window*)r->a[0]);
    return 0;
}
IPTR vOpenWorkBench(Regs68k*) { return intuition_open_workbench(); }
IPTR vCloseWorkBench(Regs68k*) { return (IPTR)intuition_close_workbench(); }

const HostFunction kFunctions[] = {
    {LVO_CloseWindow, vCloseWindow},
    {LVO_CloseWorkBench, vCloseWorkBench},
    {LVO_OpenWorkBench, vOpenWorkBench},
    {LVO_OpenWindowTagList, vOpenWindowTagList},
};

bool initIntuition(Library* base) {
    host_IntuitionBase = (IntuitionBase*)base;
    intuition_classes_init();
    intuition_input_start();
    return true;
}

std::vector<void (*)()> gCleanups;

void cleanupIntuition(Library*) {
    intuition_input_stop();
    for (auto fn : gCleanups) fn();
    gCleanups.clear();
    intuition_close_all_screens();
    intuition_classes_cleanup();
    host_IntuitionBase = nullptr;
}

HostLibraryDef kIntuitionDef = {
    "intuition.library", 50, 1, sizeof(IntuitionBase), false,
    kFunctions, sizeof(kFunctions) / sizeof(kFunctions[0]),
    initIntuition, cleanupIntuition, nullptr, nullptr, nullptr, nullptr,
};

// The platform's own callers reach intuition's vectors through a base the host keeps open.
Library* intuitionLibrary() {
    if (!host_IntuitionBase) OpenLibrary("intuition.library", 0);
    return (Library*)host_IntuitionBase;
}

}  // namespace

void intuition_add_cleanup(void (*fn)()) {
    IntuitionLock lock;
    gCleanups.push_back(fn);
}

void host_intuition_register() { host_define_library(&kIntuitionDef); }

Window* OpenWindowTagList(const NewWindow* nw, const TagItem* tags) {
    Library* lib = intuitionLibrary();
    if (!lib) return nullptr;
    Regs68k r{};
    r.a[0] = (IPTR)nw;
    r.a[1] = (IPTR)tags;
    return (Window*)CallLVO(lib, LVO_OpenWindowTagList, r);
}

Window* OpenWindow(const NewWindow* nw) { return OpenWindowTagList(nw, nullptr); }

void CloseWindow(Window* w) {
    Library* lib = intuitionLibrary();
    if (!lib) return;
    Regs68k r{};
    r.a[0] = (IPTR)w;
    CallLVO(lib, LVO_CloseWindow, r);
}

IPTR OpenWorkBench() {
    Library* lib = intuitionLibrary();
    if (!lib) return 0;
    Regs68k r{};
    return CallLVO(lib, LVO_OpenWorkBench, r);
}

BOOL CloseWorkBench() {
    Library* lib = intuitionLibrary();
    if (!lib) return FALSE;
    Regs68k r{};
    return (BOOL)CallLVO(lib, LVO_CloseWorkBench, r);
}

ULONG LockIBase(ULONG) {
    Forbid();
    return 1;
}

void UnlockIBase(ULONG) { Permit(); }

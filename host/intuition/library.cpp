// intuition.library as a host library: its base, the vectors programs replace, and the typed
// wrappers that call through them.
#include "intuition_private.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"

IntuitionBase* host_IntuitionBase = nullptr;

namespace {
// The platform's own callers reach intuition's vectors through a base the host keeps open.
struct IntuitionCalls : host_table::DefaultCalls {
    static Library* base(LONG) {
        if (!host_IntuitionBase) OpenLibrary("intuition.library", 0);
        return (Library*)host_IntuitionBase;
    }
};
}  // namespace

#define HOST_TABLE "intuition/intuition.def"
#define HOST_TABLE_IMPL(name) intuition_##name
#define HOST_TABLE_CALLS IntuitionCalls
#include "exec/host_table_gen.h"

namespace {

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
    host_table_functions, host_table_function_count,
    initIntuition, cleanupIntuition, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void intuition_add_cleanup(void (*fn)()) {
    IntuitionLock lock;
    gCleanups.push_back(fn);
}

void host_intuition_register() { host_define_library(&kIntuitionDef); }

Window* OpenWindow(const NewWindow* nw) { return OpenWindowTagList(nw, nullptr); }

ULONG LockIBase(ULONG) {
    Forbid();
    return 1;
}

void UnlockIBase(ULONG) { Permit(); }

// dos.library's base and jump table (dos.def). Every function is a vector on the 68k register
// convention (arguments in D1, D2, D3, ... as the platform passes them); the typed functions load
// a frame and call through the table, so a SetFunction replacement is seen by every caller.
#include <array>
#include <atomic>
#include <mutex>

#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/dostags.h"
#include "dos/hostdos.h"
#include "dos/rdargs.h"
#include "dos/var.h"
#include "dosprivate.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"

using namespace hostdos;

BPTR dos_Lock(CONST_STRPTR n, LONG m) { return do_Lock(n, m); }
void dos_UnLock(BPTR l) { do_UnLock(l); }
BPTR dos_Open(CONST_STRPTR n, LONG m) { return do_Open(n, m); }
LONG dos_Close(BPTR f) { return do_Close(f); }
LONG dos_Read(BPTR f, APTR b, LONG n) { return do_Read(f, b, n); }
LONG dos_Write(BPTR f, CONST_APTR b, LONG n) { return do_Write(f, b, n); }
LONG dos_DeleteFile(CONST_STRPTR n) { return do_DeleteFile(n); }
BPTR dos_CreateDir(CONST_STRPTR n) { return do_CreateDir(n); }
LONG dos_IoErr() { return *here().result2; }
LONG dos_SetIoErr(LONG code) {
    LONG old = *here().result2;
    *here().result2 = code;
    return old;
}

namespace {
constexpr int SLOTS = 200;
std::array<std::atomic<ULONG>, SLOTS> g_counts{};
struct Failure {
    int skip = 0;  // calls that still succeed before the failures
    int count = 0;
    SIPTR result = 0;
    LONG error = 0;
};
std::mutex g_fail_mutex;
std::array<Failure, SLOTS> g_failures{};
std::atomic<bool> g_any_failure{false};
std::atomic<ULONG> g_faults_fired{0};

bool injected_failure(LONG offset, IPTR& result) {
    if (!g_any_failure.load(std::memory_order_relaxed)) return false;
    std::lock_guard<std::mutex> g(g_fail_mutex);
    Failure& f = g_failures[LVO_SLOT(offset)];
    if (f.count <= 0) return false;
    if (f.skip > 0) {
        f.skip--;
        return false;
    }
    f.count--;
    g_faults_fired.fetch_add(1, std::memory_order_relaxed);
    *here().result2 = f.error;
    result = (IPTR)f.result;
    return true;
}

}  // namespace

namespace {

// Every call of a function of the table is counted and may be made to fail.
struct DosCalls : host_table::DefaultCalls {
    static Library* base(LONG) { return host_dos_base(); }
    static bool intercept(LONG offset, Regs68k* regs, IPTR& result) {
        task_state();
        count_call(offset);
        if (!injected_failure(offset, result)) return false;
        // A Close that fails still gives the handle up, as on the platform: only its result and
        // IoErr tell of the failure.
        if (offset == LVO_Close) {
            const LONG error = *here().result2;
            do_Close((BPTR)regs->d[1]);
            *here().result2 = error;
        }
        return true;
    }
};

}  // namespace

#define HOST_TABLE "dos/dos.def"
#define HOST_TABLE_IMPL(name) dos_##name
#define HOST_TABLE_CALLS DosCalls
#include "exec/host_table_gen.h"

namespace {

std::atomic<Library*> g_base{nullptr};
SignalSemaphore g_dos_list_sem;

bool dos_init(Library* base) {
    InitSemaphore(&g_dos_list_sem);
    g_base.store(base);
    return true;
}
void dos_cleanup(Library*) { g_base.store(nullptr); }

const HostLibraryDef g_def = {
    "dos.library", 50, 1, (ULONG)sizeof(Library), false, host_table_functions, host_table_function_count, dos_init, dos_cleanup,
    nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void hostdos::count_call(LONG offset) { g_counts[LVO_SLOT(offset)].fetch_add(1, std::memory_order_relaxed); }
SignalSemaphore* hostdos::dos_list_semaphore() {
    host_dos_base();
    return &g_dos_list_sem;
}

void host_dos_register() { host_define_library(&g_def); }

Library* host_dos_base() {
    Library* base = g_base.load();
    if (!base) {
        static std::mutex m;
        std::lock_guard<std::mutex> g(m);
        base = g_base.load();
        if (!base) {
            if (!host_find_library_def("dos.library")) host_dos_register();
            OpenLibrary("dos.library", 0);  // held for the life of exec
            base = g_base.load();
        }
    }
    return base;
}

ULONG host_dos_call_count(LONG offset) { return g_counts[LVO_SLOT(offset)].load(); }
void host_dos_reset_counts() {
    for (auto& c : g_counts) c.store(0);
}
void host_dos_fail_calls(LONG offset, int count, SIPTR result, LONG error) {
    host_dos_fail_calls_after(offset, 0, count, result, error);
}
void host_dos_fail_calls_after(LONG offset, int skip, int count, SIPTR result, LONG error) {
    std::lock_guard<std::mutex> g(g_fail_mutex);
    g_failures[LVO_SLOT(offset)] = {skip, count, result, error};
    g_any_failure.store(true);
}
void host_dos_reset_failures() {
    std::lock_guard<std::mutex> g(g_fail_mutex);
    g_failures.fill({});
    g_any_failure.store(false);
}
ULONG host_dos_faults_fired() { return g_faults_fired.load(); }
void host_dos_reset_faults_fired() { g_faults_fired.store(0); }

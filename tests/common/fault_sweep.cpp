/*
 * Runs a scenario repeatedly with one host fault armed at a time and adds up runs and failures in
 * a SweepResult. Allocation kinds move the fault one allocation further per run until a run meets
 * none; the DOS kind first counts calls in a run without faults, then fails the functions it
 * found. Both paths go through run_once, which disarms the faults and clears the fired counters at
 * its end, so a fault has to be armed anew before the next run.
 */
#include "common/fault_sweep.h"

#include <vector>

#include "common/platform.h"
#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/hostdos.h"
#include "exec/host.h"

namespace {

// The dos.library functions that can fail on a real system, with what they return then.
struct DosFault {
    const char* name;
    LONG offset;
    SIPTR result;
};
#define FALLIBLE(name, result) {#name, LVO_##name, result}
// In jump-table order.
constexpr DosFault kFallibleDos[] = {
    FALLIBLE(Open, 0), FALLIBLE(Read, -1), FALLIBLE(Write, -1), FALLIBLE(Seek, -1), FALLIBLE(DeleteFile, 0),
    FALLIBLE(Rename, 0), FALLIBLE(Lock, 0), FALLIBLE(DupLock, 0), FALLIBLE(Examine, 0), FALLIBLE(ExNext, 0),
    FALLIBLE(Info, 0), FALLIBLE(CreateDir, 0), FALLIBLE(LoadSeg, 0), FALLIBLE(SetComment, 0), FALLIBLE(SetProtection, 0),
    FALLIBLE(ParentDir, 0), FALLIBLE(AllocDosObject, 0), FALLIBLE(DupLockFromFH, 0),
    FALLIBLE(OpenFromLock, 0), FALLIBLE(ParentOfFH, 0), FALLIBLE(ExamineFH, 0), FALLIBLE(SetFileDate, 0),
    FALLIBLE(NameFromLock, 0), FALLIBLE(NameFromFH, 0), FALLIBLE(SystemTagList, -1), FALLIBLE(GetDeviceProc, 0), FALLIBLE(MakeDosEntry, 0),
    FALLIBLE(ReadArgs, 0), FALLIBLE(SetVar, 0), FALLIBLE(GetVar, -1), FALLIBLE(DeleteVar, 0),
};
#undef FALLIBLE

LONG g_failing_dos = 0;

size_t faults_fired(FaultKind kind) {
    return kind == FaultKind::DosFunctions ? host_dos_faults_fired() : host_allocation_faults_fired();
}

int allocation_faults(FaultKind kind) {
    switch (kind) {
    // A count far beyond what a run should use up, so the failures last until they are cleared.
    case FaultKind::AllocationsFromNth: return 1 << 30;
    case FaultKind::NthAllocationAndItsRetry: return 2;
    default: return 1;
    }
}

void clear_faults() {
    sweep_end_faults();
    host_reset_allocation_faults_fired();
    host_dos_reset_faults_fired();
}

// One run with whatever fault is set; true when the fault was met.
bool run_once(FaultKind kind, const std::function<bool()>& scenario, const std::string& place, SweepResult& result) {
    ExecBlocks blocks;
    bool done;
    {
        SCOPED_TRACE(place);
        done = scenario();
    }
    // Read before clear_faults, which resets the fired counters.
    bool fired = faults_fired(kind) > 0;
    clear_faults();
    ++result.runs;
    result.failures += !done;
    EXPECT_TRUE(blocks.all_back()) << place;
    // After a fault a failed scenario is accepted and only counted in the result; without one it
    // fails the test.
    if (!fired) {
        EXPECT_TRUE(done) << place << " met no fault, yet the scenario failed";
    }
    return fired;
}

// The fallible functions a faultless run calls, in jump-table order.
std::vector<DosFault> dos_functions_used(const std::function<bool()>& scenario, SweepResult& result) {
    // The counters are read after run_once, so they are reset here to hold this run's calls alone.
    host_dos_reset_counts();
    run_once(FaultKind::DosFunctions, scenario, "no fault", result);
    std::vector<DosFault> used;
    for (const DosFault& f : kFallibleDos)
        if (host_dos_call_count(f.offset) > 0) used.push_back(f);
    return used;
}

SweepResult sweep_dos(const std::function<bool()>& scenario) {
    SweepResult result;
    for (const DosFault& f : dos_functions_used(scenario, result)) {
        for (int count : {1, 1 << 30}) {
            std::string place = std::string("dos.library ") + f.name + (count == 1 ? " failing once" : " failing always");
            host_dos_fail_calls(f.offset, count, f.result, ERROR_NO_FREE_STORE);
            g_failing_dos = f.offset;
            EXPECT_TRUE(run_once(FaultKind::DosFunctions, scenario, place, result)) << place << " was not called again";
            g_failing_dos = 0;
        }
    }
    // Shows that the scenario still works once the faults are gone. With three functions used, the
    // sweep makes 1 + 3 * 2 + 1 = 8 runs.
    run_once(FaultKind::DosFunctions, scenario, "no fault after the faults", result);
    return result;
}

}  // namespace

LONG sweep_failing_dos_function() { return g_failing_dos; }

void sweep_end_faults() {
    host_reset_allocation_failures();
    host_dos_reset_failures();
}

SweepResult sweep_faults(FaultKind kind, const std::function<bool()>& scenario, int limit) {
    clear_faults();
    // limit plays no part here: the number of runs follows from the functions used.
    if (kind == FaultKind::DosFunctions) return sweep_dos(scenario);
    SweepResult result;
    // nth counts from 0: a scenario with three allocations meets faults at 0, 1 and 2, and the run
    // at 3 ends the sweep with runs at 4. A limit of 3 would end in the failure below.
    for (int nth = 0; nth < limit; ++nth) {
        host_fail_allocations(allocation_faults(kind), ULONG(nth));
        if (!run_once(kind, scenario, "fault at allocation " + std::to_string(nth + 1), result)) return result;
    }
    ADD_FAILURE() << "the scenario still met a fault after " << limit << " runs";
    return result;
}

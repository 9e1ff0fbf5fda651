
#include <vector>

#include "common/fault_sweep.h"
#include "common/platform.h"
#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/hostdos.h"
#include "exec/host.h"

namespace {

// The dos.library functions that can fail on a real system, with what they return then.
struct DosFault {
    LONG offset;
    SIPTR result;
};
constexpr DosFault kFallibleDos[] = {
    {LVO_Open, 0},         {LVO_Read, -1},          {LVO_Write, -1},        {LVO_Seek, -1},
    {LVO_DeleteFile, 0},   {LVO_Rename, 0},         {LVO_Lock, 0},          {LVO_DupLock, 0},
    {LVO_Examine, 0},      {LVO_ExNext, 0},         {LVO_Info, 0},          {LVO_CreateDir, 0},
    {LVO_SetComment, 0},   {LVO_SetProtection, 0},  {LVO_ParentDir, 0},     {LVO_AllocDosObject, 0},
    {LVO_DupLockFromFH, 0}, {LVO_OpenFromLock, 0},  {LVO_ParentOfFH, 0},    {LVO_ExamineFH, 0},
    {LVO_SetFileDate, 0},  {LVO_NameFromLock, 0},   {LVO_NameFromFH, 0},    {LVO_GetDeviceProc, 0},
    {LVO_ReadArgs, 0},     {LVO_SetVar, 0},         {LVO_GetVar, -1},       {LVO_DeleteVar, 0},
    {LVO_MakeDosEntry, 0},
};

LONG g_failing_dos = 0;

size_t faults_fired(FaultKind kind) {
    return kind == FaultKind::DosFunctions ? host_dos_faults_fired() : host_allocation_faults_fired();
}

int allocation_faults(FaultKind kind) {
    switch (kind) {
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
    bool fired = faults_fired(kind) > 0;
    clear_faults();
    ++result.runs;
    result.failures += !done;
    EXPECT_TRUE(blocks.all_back()) << place;
    if (!fired) EXPECT_TRUE(done) << place << " met no fault, yet the scenario failed";
    return fired;
}

// The fallible functions a faultless run calls, in jump-table order.
std::vector<DosFault> dos_functions_used(const std::function<bool()>& scenario) {
    host_dos_reset_counts();
    bool done = scenario();
    EXPECT_TRUE(done) << "the scenario fails without any fault";
    std::vector<DosFault> used;
    for (const DosFault& f : kFallibleDos)
        if (host_dos_call_count(f.offset) > 0) used.push_back(f);
    return used;
}

SweepResult sweep_dos(const std::function<bool()>& scenario) {
    SweepResult result;
    for (const DosFault& f : dos_functions_used(scenario)) {
        for (int count : {1, 1 << 30}) {
            std::string place = "dos function at offset " + std::to_string(f.offset) + (count == 1 ? ", once" : ", always");
            host_dos_fail_calls(f.offset, count, f.result, ERROR_NO_FREE_STORE);
            g_failing_dos = f.offset;
            EXPECT_TRUE(run_once(FaultKind::DosFunctions, scenario, place, result)) << place << " was not called again";
            g_failing_dos = 0;
        }
    }
    host_dos_reset_counts();
    SweepResult last;
    run_once(FaultKind::DosFunctions, scenario, "no fault", last);
    result.runs += last.runs;
    result.failures += last.failures;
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
    if (kind == FaultKind::DosFunctions) return sweep_dos(scenario);
    SweepResult result;
    for (int nth = 0; nth < limit; ++nth) {
        host_fail_allocations(allocation_faults(kind), ULONG(nth));
        if (!run_once(kind, scenario, "fault at allocation " + std::to_string(nth + 1), result)) return result;
    }
    ADD_FAILURE() << "the scenario still met a fault after " << limit << " runs";
    return result;
}

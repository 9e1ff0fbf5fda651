// Failure paths walked one by one: a scenario is run again and again with a fault injected at
// the 1st, 2nd, ... n-th place it could meet one, until a run meets none. After every run nothing
// may be left allocated; a run that met a fault must end in a clean failure (or have absorbed
// it), and the run that met none must succeed.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "exec/types.h"

enum class FaultKind {
    // Every exec allocation from the n-th on fails. Exec's low-memory handlers cannot win a retry,
    // so the failure branch after the n-th allocation is the one taken, and the clean-up that
    // follows runs short of memory as well.
    AllocationsFromNth,
    // Only the n-th allocation fails. With the library open its low-memory handler has exec try
    // again, and the retry succeeds: this walks the handler's path and checks that a fault
    // absorbed that way changes nothing.
    NthAllocation,
    // The n-th allocation fails, and so does the next one, which is exec's retry of it where a
    // low-memory handler asked for one: with the library open this is how one allocation fails
    // for good while the rest succeed.
    NthAllocationAndItsRetry,
    // The first call of the n-th fallible dos.library function the scenario uses (in jump-table
    // order, found by a first run without faults) fails, and then every call of it: each DOS
    // failure branch in turn. Calls that give something back (Close, UnLock, ...) are never failed.
    // The first run resets dos.library's call counters.
    DosFunctions,
};

// Every kind, in the order a sweep over all of them runs.
constexpr FaultKind kEveryFaultKind[] = {FaultKind::NthAllocation, FaultKind::NthAllocationAndItsRetry,
                                         FaultKind::AllocationsFromNth, FaultKind::DosFunctions};

struct SweepResult {
    int runs = 0;        // runs made, the last one without a fault
    int failures = 0;    // runs whose scenario reported a failure
};

// Runs `scenario` (true: it did its job) under each fault of `kind` until a run meets no fault,
// at most `limit` runs. The scenario gives back what it obtained, itself, before returning; it
// may check its result itself (a failure must say so, not hand out half an object). Reports
// leaks and a faultless run that failed as test failures naming the fault's place.
// Expectations inside the scenario are reported with the place of the fault.
SweepResult sweep_faults(FaultKind kind, const std::function<bool()>& scenario, int limit = 2000);

// Ends the faults of the current run (what fired still counts), for a scenario whose clean-up
// is not what it tests: a close that finds memory still exhausted fails in ways of its own.
void sweep_end_faults();

// The offset of the dos.library function the current DosFunctions run fails (0 in other runs),
// for a scenario whose check depends on it: a failed DeleteFile leaves its file behind.
LONG sweep_failing_dos_function();

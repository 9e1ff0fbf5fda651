// The share of processor time spent in tasks since the previous call, for GetStatistics.
#pragma once
#include "exec/types.h"

// Percent, 0 to 100, from exec's idle and dispatch counts.
ULONG GetCPUUsage();
// The same rule on given counts: the differences to the previous counts (which this keeps).
ULONG cpu_usage_from_counts(ULONG idle_count, ULONG dispatch_count);

// The bodies behind the replacement table's rows.
#pragma once
#include "core/libdata.h"

// Runs the body of a row for a call with these registers; returns the call's result.
IPTR run_patch_body(int row, Regs68k* regs);

// Calls the function a row replaced with the caller's registers and that library's base in A6.
IPTR patch_pass_on(int row, Regs68k* regs);

// The global record of the listed library, held until patch_drop_record; NULL when the library
// is no longer listed or has no record.
LibData* patch_take_record();
void patch_drop_record(LibData* data);

// What the MorphOS style frame shows of itself beyond the resident tag (for checks), and the
// stack guard around the first open and the last close.
#pragma once
#include "exec/exec.h"
#include "frame/frame.h"

// The stack-swap record: lower bound, upper bound, initial stack pointer. Three words, each
// pointer-wide on this host.
struct StackSwapStruct {
    APTR stk_Lower;
    IPTR stk_Upper;
    APTR stk_Pointer;
};

namespace zarn_frame {

inline constexpr ULONG kGuardStackSize = 512;
inline constexpr ULONG kTaskAttrStack = 15;  // the task-attribute query's stack figure

const APTR* function_table();  // FUNCARRAY_32BIT_NATIVE, 384 vectors, (APTR)-1

// The task-attribute query for the stack figure of a task: the bytes of stack recorded for it,
// or, for a thread whose stack exec did not record, the host thread's own (always ample).
ULONG task_stack_figure(Task* task);
// Makes the query answer `figure` for every task until cleared (for checking the guard).
void set_stack_figure_override(ULONG figure);
void clear_stack_figure_override();

// The swap record of the guard stack the calling routine runs on, or NULL when the guard
// called it directly.
const StackSwapStruct* current_guard_stack();

}  // namespace zarn_frame

extern "C" {
extern const AutoInitTable libAutoInit;
extern const Resident ROMTag;
}

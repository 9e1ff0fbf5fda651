// The MorphOS style frame runs the first-open initialisation and the last-close tear-down on a
// stack of its own when the calling task's stack is small. This host has no stack swap: the
// guard still allocates and frees the 512-byte stack and its record exactly as it would on the
// target, and runs the routine with a plain call while the record is in force.
#include <atomic>
#include <optional>

#include "frame/frame_morphos.h"

namespace zarn_frame {

namespace {

std::atomic<bool> g_override_set{false};
std::atomic<ULONG> g_override_figure{0};
thread_local const StackSwapStruct* t_guard_stack = nullptr;

// What the target's PowerPC stack-swap call does, minus the swap itself.
LONG run_on_stack(StackSwapStruct* swap, GuardedRoutine routine, LibraryHeader* base) {
    const StackSwapStruct* outer = t_guard_stack;
    t_guard_stack = swap;
    LONG result = routine(base);
    t_guard_stack = outer;
    return result;
}

}  // namespace

ULONG task_stack_figure(Task* task) {
    if (g_override_set.load()) return g_override_figure.load();
    if (task && task->tc_SPLower && task->tc_SPUpper > task->tc_SPLower)
        return ULONG(static_cast<UBYTE*>(task->tc_SPUpper) - static_cast<UBYTE*>(task->tc_SPLower));
    return 0xFFFFFFFFu;
}

void set_stack_figure_override(ULONG figure) {
    g_override_figure.store(figure);
    g_override_set.store(true);
}

void clear_stack_figure_override() { g_override_set.store(false); }

const StackSwapStruct* current_guard_stack() { return t_guard_stack; }

LONG frame_run_guarded(GuardedRoutine routine, LibraryHeader* base) {
    if (task_stack_figure(FindTask(nullptr)) >= kGuardStackSize) return LONG(WORD(routine(base)));

    auto* swap = static_cast<StackSwapStruct*>(AllocMem(sizeof(StackSwapStruct), MEMF_PUBLIC));
    if (!swap) return 0;
    auto* stack = static_cast<UBYTE*>(AllocMem(kGuardStackSize, MEMF_PUBLIC));
    if (!stack) {
        FreeMem(swap, sizeof(StackSwapStruct));
        return 0;
    }
    swap->stk_Lower = stack;
    swap->stk_Upper = reinterpret_cast<IPTR>(stack + kGuardStackSize);
    swap->stk_Pointer = stack + kGuardStackSize;

    LONG result = run_on_stack(swap, routine, base);

    FreeMem(stack, kGuardStackSize);
    FreeMem(swap, sizeof(StackSwapStruct));
    return result;
}

}  // namespace zarn_frame

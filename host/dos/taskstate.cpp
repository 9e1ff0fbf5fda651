// Per-task DOS state. A process keeps IoErr in pr_Result2, its current directory in
// pr_CurrentDir, its local variables in pr_LocalVars and its Shell in pr_CLI; a plain task (or a
// thread exec knows only as a task) gets the same state in a record of its own thread.
#include "dosprivate.h"

namespace hostdos {
namespace {
struct Fallback {
    LONG result2 = 0;
    BPTR currentDir = 0;
    MinList localVars;
    Fallback() {
        localVars.mlh_Head = (MinNode*)&localVars.mlh_Tail;
        localVars.mlh_Tail = nullptr;
        localVars.mlh_TailPred = (MinNode*)&localVars.mlh_Head;
    }
    ~Fallback() { free_local_vars(&localVars); }
};
thread_local Fallback t_fallback;
thread_local TaskState t_state{&t_fallback.result2, &t_fallback.currentDir, &t_fallback.localVars, nullptr, nullptr};
}  // namespace

TaskState task_state() {
    Task* task = FindTask(nullptr);
    if (task && task->tc_Node.ln_Type == NT_PROCESS) {
        auto* pr = (Process*)task;
        t_state = {&pr->pr_Result2, &pr->pr_CurrentDir, &pr->pr_LocalVars,
                   (CommandLineInterface*)BADDR(pr->pr_CLI), pr};
    } else {
        t_state = {&t_fallback.result2, &t_fallback.currentDir, &t_fallback.localVars, nullptr, nullptr};
    }
    return t_state;
}

TaskState& here() { return t_state; }

}  // namespace hostdos

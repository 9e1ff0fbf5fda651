// Requesters wait on their caller's task. The launcher serves commands that other tasks wait
// for synchronously (the string fields' edit hook among them), so it never waits in one.
#pragma once
#include "core/libdata.h"
#include "dos/dosextens.h"
#include "exec/exec.h"
#include "libraries/zarn5/ipc.h"

inline bool running_on_launcher() {
    LibData* data = zarn_libdata();
    IPCData* launcher = data ? data->launcher : nullptr;
    return launcher && launcher->proc && FindTask(nullptr) == &launcher->proc->pr_Task;
}

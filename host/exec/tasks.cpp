// Tasks are host threads. AddTask runs the task's code on a new (detached) thread; a thread that
// exec did not start gets a record on its first FindTask(NULL). AddTask, RemTask and FindTask are
// vectors in exec's jump table, so a SetFunction replacement sees every caller.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unordered_set>

#include "exec_private.h"

namespace exec_private {

Task* mainTask = nullptr;
std::atomic<unsigned> generation{1};
std::atomic<bool> everStarted{false};

namespace {

char g_foreignName[] = "host thread";

// The calling thread's task. `adopted` records belong to the thread and go when it ends.
struct ThreadTask {
    Task* task = nullptr;
    unsigned gen = 0;
    bool adopted = false;
    ~ThreadTask() {
        releaseForbidAtExit();
        Task* mine = adopted ? task : nullptr;
        task = nullptr;
        if (!mine) return;
        // A stop frees the records of its generation under Forbid; ask under Forbid too.
        Forbid();
        bool stillMine = gen == generation.load();
        if (stillMine && mine->tc_State != TS_REMOVED) Remove(&mine->tc_Node);
        Permit();
        if (!stillMine) return;
        destroyHostTask(mine->tc_Host);
        std::free(mine);
    }
};
thread_local ThreadTask t_current;

std::mutex& g_countMutex = *new std::mutex;
std::condition_variable& g_countChanged = *new std::condition_variable;
int g_running = 0;
// The tasks exec started that have not yet finished ending (their memory given back).
std::unordered_set<Task*>& g_runningTasks = *new std::unordered_set<Task*>;

Task* newTaskRecord(char* name) {
    Task* task = static_cast<Task*>(std::calloc(1, sizeof(Task)));
    task->tc_Node.ln_Type = NT_TASK;
    task->tc_Node.ln_Name = name;
    task->tc_SigAlloc = 0xFFFF;  // the low 16 signals are exec's
    task->tc_State = TS_READY;
    NewList(&task->tc_MemEntry);
    task->tc_Host = new HostTask;
    task->tc_Host->task = task;
    return task;
}

// A list a task is on follows its state (waiting tasks on TaskWait).
// A thread that calls exec after a stop (before any new start) gets a record of its own that
// is on no list.
Task* orphanTask() {
    struct Orphan {
        Task task{};
        HostTask host;
        Orphan() {
            task.tc_Node.ln_Type = NT_TASK;
            task.tc_Node.ln_Name = g_foreignName;
            task.tc_SigAlloc = 0xFFFF;
            task.tc_State = TS_REMOVED;
            task.tc_Host = &host;
            host.task = &task;
        }
    };
    thread_local Orphan orphan;
    return &orphan.task;
}

List* listOf(Task* task) { return task->tc_State == TS_WAIT ? &SysBase->TaskWait : &SysBase->TaskReady; }

void freeMemEntries(Task* task) {
    if (!task->tc_MemEntry.lh_Head) return;  // the creator never set up the list
    std::vector<MemList*> lists;
    while (Node* n = RemHead(&task->tc_MemEntry)) lists.push_back(reinterpret_cast<MemList*>(n));
    for (MemList* ml : lists) FreeEntry(ml);  // may free the task record itself
}

void runTask(HostTask* host, TaskEntry init, TaskEntry final) {
    Task* task = host->task;
    t_current.task = task;
    t_current.gen = generation.load();
    t_current.adopted = false;
    joinAccount(host->account);
    try {
        init();
        if (final) final();
        // A task that returns ends the way the platform's own final code ends it: through the
        // RemTask vector, so that a replacement sees every task go, not only those that call it.
        RemTask(nullptr);
    } catch (const TaskEnded&) {
    } catch (...) {
        std::fprintf(stderr, "exec: task \"%s\" ended by an uncaught exception\n",
                     task->tc_Node.ln_Name ? task->tc_Node.ln_Name : "");
    }
    releaseForbidAtExit();
    Forbid();
    if (task->tc_State != TS_REMOVED) {
        Remove(&task->tc_Node);
        task->tc_State = TS_REMOVED;
    }
    task->tc_Host = nullptr;
    Permit();
    freeMemEntries(task);
    t_current.task = nullptr;
    destroyHostTask(host);
    taskEnded(task);
}

}  // namespace
}  // namespace exec_private

using namespace exec_private;

APTR exec_AddTask(Task* task, APTR initialPC, APTR finalPC) {
    TaskEntry init = reinterpret_cast<TaskEntry>(initialPC);
    TaskEntry final = reinterpret_cast<TaskEntry>(finalPC);
    if (!task || !init) return nullptr;
    HostTask* host = new HostTask;
    host->task = task;
    host->startedByExec = true;
    host->account = currentAccount();
    Forbid();
    if (!SysBase) {
        Permit();
        delete host;
        return nullptr;
    }
    task->tc_Host = host;
    if (task->tc_Node.ln_Type != NT_PROCESS) task->tc_Node.ln_Type = NT_TASK;
    task->tc_SigAlloc |= 0xFFFF;
    task->tc_SigWait = 0;
    task->tc_State = TS_READY;
    Enqueue(&SysBase->TaskReady, &task->tc_Node);
    taskStarted(task);
    Permit();
    try {
        std::thread(runTask, host, init, final).detach();
    } catch (...) {
        Forbid();
        Remove(&task->tc_Node);
        task->tc_State = TS_REMOVED;
        task->tc_Host = nullptr;
        Permit();
        destroyHostTask(host);
        taskEnded(task);
        return nullptr;
    }
    return task;
}

void exec_RemTask(Task* task) {
    Task* me = currentTask();
    if (!task || task == me) {
        if (me->tc_Host && me->tc_Host->startedByExec) throw TaskEnded{};
        // A thread exec did not start cannot be unwound: its record just leaves the list.
        Forbid();
        if (me->tc_State != TS_REMOVED) {
            Remove(&me->tc_Node);
            me->tc_State = TS_REMOVED;
        }
        Permit();
        return;
    }
    Forbid();
    if (task->tc_State != TS_REMOVED && task->tc_Host) {
        Remove(&task->tc_Node);
        task->tc_State = TS_REMOVED;
        // The thread itself ends at its next Wait.
        task->tc_Host->removeRequested = true;
        wakeTask(task->tc_Host);
    }
    Permit();
    return;
}

Task* exec_FindTask(CONST_STRPTR name) {
    if (!name) return currentTask();
    Forbid();
    Node* found = SysBase ? FindName(&SysBase->TaskReady, name) : nullptr;
    if (!found && SysBase) found = FindName(&SysBase->TaskWait, name);
    Permit();
    return reinterpret_cast<Task*>(found);
}

namespace exec_private {

bool execUp() {
    if (!SysBase && !everStarted.load()) host_exec_start();
    return SysBase != nullptr;
}

Task* currentTask() {
    if (!execUp()) return orphanTask();
    if (t_current.task && t_current.gen == generation.load()) return t_current.task;
    Task* task = newTaskRecord(g_foreignName);
    task->tc_Host->adopted = true;
    Forbid();
    if (!SysBase) {
        Permit();
        destroyHostTask(task->tc_Host);
        std::free(task);
        return orphanTask();
    }
    AddTail(&SysBase->TaskReady, &task->tc_Node);
    Permit();
    t_current.task = task;
    t_current.gen = generation.load();
    t_current.adopted = true;
    return task;
}

// exec's start-up thread becomes the task "main". Its record is static and outlives a stop, so
// a late Signal from a thread that has not noticed the stop lands somewhere harmless.
Task* makeMainTask() {
    static char mainName[] = "main";
    static Task record;
    static HostTask& host = *new HostTask;  // never destroyed: a detached thread may still wake it
    std::memset(&record, 0, sizeof(record));
    record.tc_Node.ln_Type = NT_TASK;
    record.tc_Node.ln_Name = mainName;
    record.tc_SigAlloc = 0xFFFF;
    record.tc_State = TS_READY;
    NewList(&record.tc_MemEntry);
    host.task = &record;
    host.removeRequested = false;
    host.sharedHolds.clear();
    record.tc_Host = &host;
    AddTail(&SysBase->TaskReady, &record.tc_Node);
    t_current.task = &record;
    t_current.gen = generation.load();
    t_current.adopted = false;
    return &record;
}

void freeTaskRecords() {
    // Only records exec made itself are left (no started task runs any more).
    for (List* list : {&SysBase->TaskReady, &SysBase->TaskWait}) {
        while (Node* n = RemHead(list)) {
            Task* task = reinterpret_cast<Task*>(n);
            task->tc_State = TS_REMOVED;
            if (task != mainTask && task->tc_Host && task->tc_Host->adopted) {
                destroyHostTask(task->tc_Host);
                std::free(task);
            }
        }
    }
    mainTask = nullptr;
    t_current.task = nullptr;
}

void taskStarted(Task* task) {
    std::lock_guard<std::mutex> lock(g_countMutex);
    ++g_running;
    g_runningTasks.insert(task);
}

void taskEnded(Task* task) {
    std::lock_guard<std::mutex> lock(g_countMutex);
    --g_running;
    g_runningTasks.erase(task);
    g_countChanged.notify_all();
}

}  // namespace exec_private

using namespace exec_private;

BYTE SetTaskPri(Task* task, LONG priority) {
    if (!task) return 0;
    Forbid();
    BYTE old = task->tc_Node.ln_Pri;
    bool listed = SysBase && task->tc_Host && task->tc_State != TS_REMOVED;
    if (listed) Remove(&task->tc_Node);
    task->tc_Node.ln_Pri = static_cast<BYTE>(priority);
    if (listed) Enqueue(listOf(task), &task->tc_Node);
    Permit();
    return old;
}

Task* CreateTask(CONST_STRPTR name, LONG priority, TaskEntry entry, ULONG stackSize) {
    if (!entry) return nullptr;
    size_t nameLen = name ? std::strlen(name) + 1 : 1;
    struct TaskMemory {
        MemList list;
        MemEntry second;  // ml_ME[1]: the name
    };
    TaskMemory layout{};
    layout.list.ml_NumEntries = 2;
    layout.list.ml_ME[0].me_Un.meu_Reqs = MEMF_PUBLIC | MEMF_CLEAR;
    layout.list.ml_ME[0].me_Length = sizeof(Task);
    layout.second.me_Un.meu_Reqs = MEMF_PUBLIC | MEMF_CLEAR;
    layout.second.me_Length = static_cast<ULONG>(nameLen);
    MemList* ml = AllocEntry(&layout.list);
    if (!ml) return nullptr;
    Task* task = static_cast<Task*>(ml->ml_ME[0].me_Un.meu_Addr);
    char* taskName = static_cast<char*>(ml->ml_ME[1].me_Un.meu_Addr);
    if (name) std::memcpy(taskName, name, nameLen);
    task->tc_Node.ln_Type = NT_TASK;
    task->tc_Node.ln_Pri = static_cast<BYTE>(priority);
    task->tc_Node.ln_Name = taskName;
    (void)stackSize;  // the host thread has its own stack
    NewList(&task->tc_MemEntry);
    AddHead(&task->tc_MemEntry, &ml->ml_Node);
    if (!AddTask(task, reinterpret_cast<APTR>(entry), nullptr)) {
        FreeEntry(ml);
        return nullptr;
    }
    return task;
}

void DeleteTask(Task* task) { RemTask(task); }

int host_task_count() {
    std::lock_guard<std::mutex> lock(g_countMutex);
    return g_running;
}

bool host_wait_tasks(int count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(g_countMutex);
    return g_countChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return g_running <= count; });
}

bool host_wait_task_ended(const Task* task, int timeoutMs) {
    std::unique_lock<std::mutex> lock(g_countMutex);
    return g_countChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return !g_runningTasks.count(const_cast<Task*>(task)); });
}

// exec's private state shared by its source files. Nothing outside host/exec includes this.
#pragma once
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "exec/host.h"

// The thread behind a task.
struct HostTask {
    HostTask() { pthread_cond_init(&wake, nullptr); }
    ~HostTask() { pthread_cond_destroy(&wake); }
    HostTask(const HostTask&) = delete;
    HostTask& operator=(const HostTask&) = delete;
    pthread_cond_t wake;            // waits on the Forbid mutex
    std::atomic<int> pins{0};       // wake-ups still to be delivered (see wakeTask)
    Task* task = nullptr;
    bool startedByExec = false;     // AddTask's thread: can be unwound by RemTask
    bool adopted = false;           // a record made for a foreign thread on its first FindTask(NULL)
    bool removeRequested = false;   // RemTask from another task: ends at its next Wait
    HostAllocationAccount* account = nullptr;  // the allocation account of the task that started it
    std::vector<std::pair<SignalSemaphore*, int>> sharedHolds;  // shared semaphore nests of this task
};

namespace exec_private {

// A lock for critical sections of a few instructions taken by many threads at once (the memory
// registry): spinning briefly beats sleeping in the kernel and being woken again.
class SpinLock {
public:
    void lock() {
        for (int spins = 0; flag_.test_and_set(std::memory_order_acquire); ++spins)
            if (spins >= 64) std::this_thread::yield();
    }
    void unlock() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

// The one Forbid lock. The owner is the thread that holds the mutex; nest is its depth. A POSIX
// mutex, so that each task's condition variable can wait on it directly.
extern pthread_mutex_t forbidMutex;
extern std::atomic<std::thread::id> forbidOwner;
extern int forbidNest;
bool holdsForbid();
// Hand over the lock completely (Wait) and take it back with the saved depth.
int dropForbidForWait();
void retakeForbidAfterWait(int nest);
// A task's thread is ending: whatever Forbid depth it holds goes.
void releaseForbidAtExit();
// Sleep on the task's condition (the caller holds the mutex, not as a Forbid owner).
void sleepOnForbid(HostTask* host);
// Wake a sleeping task. Called under Forbid; the wake-up is delivered once the caller has let go
// of Forbid, so the woken task does not run straight into the lock its waker still holds.
void wakeTask(HostTask* host);
// Deletes a task's thread record once no wake-up for it is on its way.
void destroyHostTask(HostTask* host);

// Thrown to end a task's thread from RemTask; caught at the thread's base only.
struct TaskEnded {};

// The calling thread's task, without going through the jump table.
Task* currentTask();
// exec is running; it is started on first use, but never again by a stray call after a stop.
bool execUp();
// The task record of exec's own start-up thread, and the adoption generation (bumped at stop).
extern Task* mainTask;
extern std::atomic<unsigned> generation;
extern std::atomic<bool> everStarted;
void freeTaskRecords();

// Memory that exec takes for itself: registered (TypeOfMem, FreeMem checks) but neither counted
// nor failed by the injection knobs.
APTR allocInternal(ULONG size, ULONG flags);
// Allocation accounts (accounts.cpp): the calling thread's, joining one; a counted block
// allocated (in the calling thread's account, if any), freed, or gone with its pool.
HostAllocationAccount* currentAccount();
void joinAccount(HostAllocationAccount* account);
void accountAllocated(const void* block, size_t bytes, const void* pool);
void accountFreed(const void* block);
void accountPoolDeleted(const void* pool);
// The address is readable memory of the process (stack, static data, heap, mapped files).
bool addressReadable(uintptr_t at);

// What exec keeps about a library beside its base (under Forbid).
struct LibraryRecord {
    const HostLibraryDef* def = nullptr;   // made from a host definition
    const Resident* resident = nullptr;    // made from a resident module
    BPTR segList = 0;
    std::string idString;
    std::vector<Interface*> owned;         // interfaces exec made (freed with the library)
    std::vector<Interface*> added;         // interfaces added by their owner (AddInterface)
    bool ownInterfaces = false;            // created with CLT_Interfaces: no generic "main"
};
LibraryRecord* recordOf(const Library* lib);          // NULL when exec made nothing for it
LibraryRecord& makeRecord(const Library* lib);
void forgetLibrary(Library* lib);  // drops the record and the interfaces exec made for it
Interface* findInterface(Library* lib, CONST_STRPTR name, ULONG version);
void freeInterfaces(LibraryRecord& record);

// Libraries
void installExecVectors(Library* exec);
Task* makeMainTask();
Library* makeJumpTableLibrary(ULONG slots, ULONG baseSize);
void freeLibraryMemory(Library* lib);
Library* createHostLibrary(const HostLibraryDef* def);
void deleteHostLibrary(Library* lib);
Library* loadResidentByName(CONST_STRPTR name);
void freeAllLibraries();
void freeResidentNodes();
void resetLibraryKnobs();
void resetMemoryKnobs();
CONST_STRPTR baseName(CONST_STRPTR name);  // "dir:libs/x.library" -> "x.library"
Library* findLoaded(List* list, CONST_STRPTR name);  // by the full name, then by its file part
UWORD knobbedVersion(const HostLibraryDef* def);     // the version a new library gets
// Every library and device on exec's lists (the callback may remove the one it is given).
template <class Fn>
void forEachLoaded(Fn fn) {
    for (List* list : {&SysBase->LibList, &SysBase->DeviceList}) {
        Node* next = nullptr;
        for (Node* n = list->lh_Head; n->ln_Succ; n = next) {
            next = n->ln_Succ;
            fn(reinterpret_cast<Library*>(n));
        }
    }
}
// Calls the library manager's Open/Close/Expunge or the jump-table vectors.
Library* callLibOpen(Library* lib, ULONG version);
BPTR callLibClose(Library* lib);
BPTR callLibExpunge(Library* lib);
extern UWORD execVersion;
bool libraryAbsent(CONST_STRPTR name);
bool takeOpenFailure(CONST_STRPTR name);
void resetInterfaceKnobs();
Interface* buildInterface(Library* lib, const TagItem* tags);
Library* createLibrary(const TagItem* tags, BPTR segList);
// Vector calls
IPTR callVector(Library* lib, LONG offset, Regs68k& regs);

// Started tasks
void taskStarted(Task* task);
void taskEnded(Task* task);

}  // namespace exec_private

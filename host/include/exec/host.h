// exec's host-side controls: starting the platform, defining host libraries, the vector registry,
// and the knobs tests use (versions, failures, low memory). The library itself never calls these,
// except the vector registry through the frame.
#pragma once
#include "exec/exec.h"

ZARN_C_BEGIN

// Start and stop exec. Start is idempotent; the calling thread becomes the first task ("main").
void host_exec_start(void);
void host_exec_stop(void);

// Vector registry: jump slots hold a number, this maps it to the host function.
ULONG host_register_vector(Vector68k fn);
Vector68k host_vector_of(ULONG number);
// Fill one jump slot of a library.
void host_set_slot(Library* library, LONG offset, Vector68k fn);

// A host library "on disk": made and added to the library list on its first OpenLibrary.
typedef struct HostFunction HostFunction;
struct HostFunction {
    LONG offset;           // negative jump-table offset
    Vector68k vector;
};
typedef struct HostLibraryDef HostLibraryDef;
struct HostLibraryDef {
    const char* name;
    UWORD version;
    UWORD revision;
    ULONG baseSize;        // size of the base record (at least sizeof(Library), or sizeof(Device))
    bool device;           // true: a device (goes on the device list, opened with OpenDevice)
    const HostFunction* functions;
    ULONG functionCount;
    // Optional: called after the base is made (before it is listed) and before it is freed.
    bool (*init)(Library* base);
    void (*cleanup)(Library* base);
    // Devices: open a unit, close it, and the I/O vectors (each gets A1 = the request).
    BYTE (*openUnit)(Library* base, IORequest* io, ULONG unit, ULONG flags);
    void (*closeUnit)(Library* base, IORequest* io);
    void (*beginIO)(Library* base, IORequest* io);
    LONG (*abortIO)(Library* base, IORequest* io);
};
void host_define_library(const HostLibraryDef* def);  // the def must live as long as exec
const HostLibraryDef* host_find_library_def(CONST_STRPTR name);
// A library with only the standard vectors, for a library whose functions nobody calls yet.
void host_define_plain_library(const char* name, UWORD version, UWORD revision);

// Knobs. Names may carry a path; the file part counts.
void host_set_library_version(CONST_STRPTR name, UWORD version);  // for the next creation (and a loaded one now)
void host_set_library_present(CONST_STRPTR name, bool present);   // absent: OpenLibrary fails (an unopened
                                                                  // loaded library is expunged)
void host_fail_open(CONST_STRPTR name, int count);                // the next count opens fail (devices too)
void host_fail_interface(CONST_STRPTR name, int count);           // the next count GetInterface calls fail
void host_set_exec_version(UWORD version);
void host_reset_knobs(void);  // every knob above and the allocation knobs below

// Memory knobs: the next `count` allocations fail; or every allocation of exactly `size` bytes.
void host_fail_allocations(int count, ULONG fromNth ZARN_DEFAULT(0));
void host_fail_allocation_size(ULONG size);
void host_reset_allocation_failures(void);
// How many allocations the knobs above made fail since the last reset of this count (a knob set
// but never reached counts nothing).
size_t host_allocation_faults_fired(void);
void host_reset_allocation_faults_fired(void);
// Run the low-memory handlers as exec does when memory runs short (each once, in priority order);
// returns MEM_TRY_AGAIN if any said so, else MEM_ALL_DONE if any said so, else MEM_DID_NOTHING.
LONG host_low_memory(ULONG requestSize, ULONG flags);
// Bytes and blocks currently allocated through exec (for leak checks).
size_t host_allocated_bytes(void);
size_t host_allocated_blocks(void);
// Counting what one piece of code allocates, apart from what runs beside it (timers, the input
// task, processes started earlier). While an account is open on a task, the exec memory that
// task allocates counts into it and what it frees counts out of it; tasks it starts meanwhile
// count in it for their whole life. Close it on the task that opened it; accounts nest.
typedef struct HostAllocationAccount HostAllocationAccount;
HostAllocationAccount* host_account_open(void);
void host_account_close(HostAllocationAccount* account);
long host_account_blocks(const HostAllocationAccount* account);
long long host_account_bytes(const HostAllocationAccount* account);

// Tasks: how many tasks started by AddTask are still running (threads exec did not start are
// not counted), and wait until at most `count` remain (false on timeout).
int host_task_count(void);
bool host_wait_tasks(int count, int timeoutMs);
// Wait until one task exec started has ended and given back what it held (false on timeout).
bool host_wait_task_ended(const Task* task, int timeoutMs);

ZARN_C_END

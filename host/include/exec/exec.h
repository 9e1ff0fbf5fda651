// exec's functions. The ones another program may replace with SetFunction (AddTask, RemTask,
// FindTask, AddPort, and every library's Open/Close/Expunge) are typed wrappers that call through
// exec's jump table; the rest are direct calls.
#pragma once
#include "exec/execbase.h"
#include "exec/interfaces.h"
#include "exec/interrupts.h"
#include "exec/io.h"
#include "exec/memory.h"
#include "exec/ports.h"
#include "exec/resident.h"
#include "exec/semaphores.h"
#include "exec/tasks.h"

// The LVO_ offsets of exec's jump table (exec/exec.def); arguments travel in the platform's
// registers (for example AllocMem: size D0, flags D1; FreeMem: memory A1, size D0).
#define HOST_TABLE "exec/exec.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

// Lists
void NewList(List* list);
void NewMinList(MinList* list);
void AddHead(List* list, Node* node);
void AddTail(List* list, Node* node);
void Insert(List* list, Node* node, Node* pred);
void Remove(Node* node);
Node* RemHead(List* list);
Node* RemTail(List* list);
void Enqueue(List* list, Node* node);  // by ln_Pri, after nodes of the same priority
Node* FindName(List* list, CONST_STRPTR name);
// MinList forms (the same code; MinNode is the head of Node)
ZARN_INLINE void AddHeadMin(MinList* l, MinNode* n) { AddHead((List*)l, (Node*)n); }
ZARN_INLINE void AddTailMin(MinList* l, MinNode* n) { AddTail((List*)l, (Node*)n); }
ZARN_INLINE void RemoveMin(MinNode* n) { Remove((Node*)n); }
ZARN_INLINE MinNode* RemHeadMin(MinList* l) { return (MinNode*)RemHead((List*)l); }

// Forbid/Permit: one process-wide recursive lock; Wait releases it while blocked.
void Forbid(void);
void Permit(void);

// Memory
APTR AllocMem(ULONG size, ULONG flags);
void FreeMem(APTR memory, ULONG size);
APTR AllocVec(ULONG size, ULONG flags);
void FreeVec(APTR memory);
ULONG TypeOfMem(CONST_APTR address);  // 0 when the address is not inside memory exec handed out
ULONG AvailMem(ULONG flags);
APTR CreatePool(ULONG flags, ULONG puddleSize, ULONG threshSize);
void DeletePool(APTR pool);
APTR AllocPooled(APTR pool, ULONG size);
void FreePooled(APTR pool, APTR memory, ULONG size);
void AddMemHandler(Interrupt* handler);
void RemMemHandler(Interrupt* handler);
// Allocates every entry of `request` (me_Un.meu_Reqs, me_Length) into a new MemList; NULL when
// any fails (nothing is left allocated then). FreeEntry frees the entries and the list.
MemList* AllocEntry(const MemList* request);
void FreeEntry(MemList* entry);
void CopyMem(CONST_APTR source, APTR dest, ULONG size);
void CopyMemQuick(CONST_APTR source, APTR dest, ULONG size);

// Tasks and signals
Task* FindTask(CONST_STRPTR name);  // NULL: the calling task
APTR AddTask(Task* task, APTR initialPC, APTR finalPC);  // initialPC/finalPC are TaskEntry
void RemTask(Task* task);  // NULL: the calling task ends now
BYTE SetTaskPri(Task* task, LONG priority);
BYTE AllocSignal(BYTE signalNum);  // -1: any free bit; returns -1 when none
void FreeSignal(BYTE signalNum);
ULONG SetSignal(ULONG newSignals, ULONG signalMask);
void Signal(Task* task, ULONG signals);
ULONG Wait(ULONG signalSet);
ULONG SetExcept(ULONG newSignals, ULONG signalMask);
// A task with its record and name in its tc_MemEntry (freed when it ends), started through
// AddTask. DeleteTask is RemTask.
Task* CreateTask(CONST_STRPTR name, LONG priority, TaskEntry entry, ULONG stackSize);
void DeleteTask(Task* task);

// Ports and messages
MsgPort* CreateMsgPort(void);
void DeleteMsgPort(MsgPort* port);
void AddPort(MsgPort* port);
void RemPort(MsgPort* port);
MsgPort* FindPort(CONST_STRPTR name);
void PutMsg(MsgPort* port, Message* message);
Message* GetMsg(MsgPort* port);
void ReplyMsg(Message* message);
Message* WaitPort(MsgPort* port);

// Semaphores
void InitSemaphore(SignalSemaphore* sem);
void ObtainSemaphore(SignalSemaphore* sem);
void ObtainSemaphoreShared(SignalSemaphore* sem);
ULONG AttemptSemaphore(SignalSemaphore* sem);
ULONG AttemptSemaphoreShared(SignalSemaphore* sem);
void ReleaseSemaphore(SignalSemaphore* sem);
void AddSemaphore(SignalSemaphore* sem);
void RemSemaphore(SignalSemaphore* sem);
SignalSemaphore* FindSemaphore(CONST_STRPTR name);

// Libraries
// The name may carry a path ("dir:libs/x.library"); the library is found by its file part.
Library* OpenLibrary(CONST_STRPTR name, ULONG version);
Library* OldOpenLibrary(CONST_STRPTR name);
void CloseLibrary(Library* library);
void RemLibrary(Library* library);
void AddLibrary(Library* library);
// Classic creation: vectors is a table of Vector68k (optionally led by FUNCARRAY_32BIT_NATIVE),
// ended by (APTR)-1; the base gets dataSize bytes, cleared.
Library* MakeLibrary(const APTR* vectors, APTR structure, APTR init, ULONG dataSize, BPTR segList);
// Creation from tags (CLT_); the interfaces named in CLT_Interfaces are built and kept with it.
Library* CreateLibrary(const TagItem* tags);
void DeleteLibrary(Library* library);  // frees the base and its jump table (and its interfaces)
APTR SetFunction(Library* library, LONG offset, APTR newFunction);  // returns the old vector
void SumLibrary(Library* library);
Library* InitResident(const Resident* resident, BPTR segList);
void AddResidentModule(const Resident* resident);  // makes a module loadable by name ("on disk")
Resident* FindResident(CONST_STRPTR name);

// Interfaces (the AmigaOS 4 style)
Interface* GetInterface(Library* library, CONST_STRPTR name, ULONG version, const TagItem* tags);
void DropInterface(Interface* iface);
void AddInterface(Library* library, Interface* iface);  // keep an interface with its library

// Devices
BYTE OpenDevice(CONST_STRPTR name, ULONG unit, IORequest* ioRequest, ULONG flags);
void CloseDevice(IORequest* ioRequest);
void AddDevice(Device* device);
LONG RemDevice(Device* device);
IORequest* CreateIORequest(MsgPort* port, ULONG size);
void DeleteIORequest(IORequest* ioRequest);
BYTE DoIO(IORequest* ioRequest);
void SendIO(IORequest* ioRequest);
IORequest* CheckIO(IORequest* ioRequest);
BYTE WaitIO(IORequest* ioRequest);
LONG AbortIO(IORequest* ioRequest);
void BeginIO(IORequest* ioRequest);

// Vectors: call a library's slot with a register frame (A6 is set to the library).
#ifdef __cplusplus
IPTR CallLVO(Library* library, LONG offset, Regs68k& regs);
#endif
Vector68k GetLVO(Library* library, LONG offset);

ZARN_C_END

// exec's own jump table: every exec function at its platform offset, taking its arguments from
// the platform's registers. AddTask, RemTask, FindTask and AddPort are the real implementations
// (their C++ names call through here); the rest forward to the direct functions.
#include "exec_private.h"

namespace {

template <class T>
T arg(IPTR r) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(r);
    else
        return static_cast<T>(r);
}

#define D(n) regs->d[n]
#define A(n) regs->a[n]
#define RET(expr) return static_cast<IPTR>(expr)
#define RETP(expr) return reinterpret_cast<IPTR>(expr)

IPTR vExecOpen(Regs68k*) {
    ++SysBase->LibNode.lib_OpenCnt;
    RETP(SysBase);
}
IPTR vExecClose(Regs68k*) {
    if (SysBase->LibNode.lib_OpenCnt) --SysBase->LibNode.lib_OpenCnt;
    return 0;
}
IPTR vNull(Regs68k*) { return 0; }

IPTR vForbid(Regs68k*) { Forbid(); return 0; }
IPTR vPermit(Regs68k*) { Permit(); return 0; }
IPTR vMakeLibrary(Regs68k* regs) {
    RETP(MakeLibrary(arg<const APTR*>(A(0)), arg<APTR>(A(1)), arg<APTR>(A(2)), arg<ULONG>(D(0)), arg<BPTR>(D(1))));
}
IPTR vFindResident(Regs68k* regs) { RETP(FindResident(arg<CONST_STRPTR>(A(1)))); }
IPTR vInitResident(Regs68k* regs) { RETP(InitResident(arg<const Resident*>(A(1)), arg<BPTR>(D(1)))); }
IPTR vAllocMem(Regs68k* regs) { RETP(AllocMem(arg<ULONG>(D(0)), arg<ULONG>(D(1)))); }
IPTR vFreeMem(Regs68k* regs) { FreeMem(arg<APTR>(A(1)), arg<ULONG>(D(0))); return 0; }
IPTR vAvailMem(Regs68k* regs) { RET(AvailMem(arg<ULONG>(D(1)))); }
IPTR vAllocEntry(Regs68k* regs) { RETP(AllocEntry(arg<const MemList*>(A(0)))); }
IPTR vFreeEntry(Regs68k* regs) { FreeEntry(arg<MemList*>(A(0))); return 0; }
IPTR vInsert(Regs68k* regs) { Insert(arg<List*>(A(0)), arg<Node*>(A(1)), arg<Node*>(A(2))); return 0; }
IPTR vAddHead(Regs68k* regs) { AddHead(arg<List*>(A(0)), arg<Node*>(A(1))); return 0; }
IPTR vAddTail(Regs68k* regs) { AddTail(arg<List*>(A(0)), arg<Node*>(A(1))); return 0; }
IPTR vRemove(Regs68k* regs) { Remove(arg<Node*>(A(1))); return 0; }
IPTR vRemHead(Regs68k* regs) { RETP(RemHead(arg<List*>(A(0)))); }
IPTR vRemTail(Regs68k* regs) { RETP(RemTail(arg<List*>(A(0)))); }
IPTR vEnqueue(Regs68k* regs) { Enqueue(arg<List*>(A(0)), arg<Node*>(A(1))); return 0; }
IPTR vFindName(Regs68k* regs) { RETP(FindName(arg<List*>(A(0)), arg<CONST_STRPTR>(A(1)))); }
IPTR vSetTaskPri(Regs68k* regs) { RET(static_cast<LONG>(SetTaskPri(arg<Task*>(A(1)), static_cast<LONG>(D(0))))); }
IPTR vSetSignal(Regs68k* regs) { RET(SetSignal(arg<ULONG>(D(0)), arg<ULONG>(D(1)))); }
IPTR vSetExcept(Regs68k* regs) { RET(SetExcept(arg<ULONG>(D(0)), arg<ULONG>(D(1)))); }
IPTR vWait(Regs68k* regs) { RET(Wait(arg<ULONG>(D(0)))); }
IPTR vSignal(Regs68k* regs) { Signal(arg<Task*>(A(1)), arg<ULONG>(D(0))); return 0; }
IPTR vAllocSignal(Regs68k* regs) { RET(static_cast<LONG>(AllocSignal(static_cast<BYTE>(D(0))))); }
IPTR vFreeSignal(Regs68k* regs) { FreeSignal(static_cast<BYTE>(D(0))); return 0; }
IPTR vRemPort(Regs68k* regs) { RemPort(arg<MsgPort*>(A(1))); return 0; }
IPTR vPutMsg(Regs68k* regs) { PutMsg(arg<MsgPort*>(A(0)), arg<Message*>(A(1))); return 0; }
IPTR vGetMsg(Regs68k* regs) { RETP(GetMsg(arg<MsgPort*>(A(0)))); }
IPTR vReplyMsg(Regs68k* regs) { ReplyMsg(arg<Message*>(A(1))); return 0; }
IPTR vWaitPort(Regs68k* regs) { RETP(WaitPort(arg<MsgPort*>(A(0)))); }
IPTR vFindPort(Regs68k* regs) { RETP(FindPort(arg<CONST_STRPTR>(A(1)))); }
IPTR vAddLibrary(Regs68k* regs) { AddLibrary(arg<Library*>(A(1))); return 0; }
IPTR vRemLibrary(Regs68k* regs) { RemLibrary(arg<Library*>(A(1))); return 0; }
IPTR vOldOpenLibrary(Regs68k* regs) { RETP(OpenLibrary(arg<CONST_STRPTR>(A(1)), 0)); }
IPTR vCloseLibrary(Regs68k* regs) { CloseLibrary(arg<Library*>(A(1))); return 0; }
IPTR vSetFunction(Regs68k* regs) {
    RETP(SetFunction(arg<Library*>(A(1)), static_cast<LONG>(static_cast<SIPTR>(A(0))), arg<APTR>(D(0))));
}
IPTR vSumLibrary(Regs68k* regs) { SumLibrary(arg<Library*>(A(1))); return 0; }
IPTR vAddDevice(Regs68k* regs) { AddDevice(arg<Device*>(A(1))); return 0; }
IPTR vRemDevice(Regs68k* regs) { RET(RemDevice(arg<Device*>(A(1)))); }
IPTR vOpenDevice(Regs68k* regs) {
    RET(static_cast<LONG>(OpenDevice(arg<CONST_STRPTR>(A(0)), arg<ULONG>(D(0)), arg<IORequest*>(A(1)), arg<ULONG>(D(1)))));
}
IPTR vCloseDevice(Regs68k* regs) { CloseDevice(arg<IORequest*>(A(1))); return 0; }
IPTR vDoIO(Regs68k* regs) { RET(static_cast<LONG>(DoIO(arg<IORequest*>(A(1))))); }
IPTR vSendIO(Regs68k* regs) { SendIO(arg<IORequest*>(A(1))); return 0; }
IPTR vCheckIO(Regs68k* regs) { RETP(CheckIO(arg<IORequest*>(A(1)))); }
IPTR vWaitIO(Regs68k* regs) { RET(static_cast<LONG>(WaitIO(arg<IORequest*>(A(1))))); }
IPTR vAbortIO(Regs68k* regs) { RET(AbortIO(arg<IORequest*>(A(1)))); }
IPTR vTypeOfMem(Regs68k* regs) { RET(TypeOfMem(arg<CONST_APTR>(A(1)))); }
IPTR vOpenLibrary(Regs68k* regs) { RETP(OpenLibrary(arg<CONST_STRPTR>(A(1)), arg<ULONG>(D(0)))); }
IPTR vInitSemaphore(Regs68k* regs) { InitSemaphore(arg<SignalSemaphore*>(A(0))); return 0; }
IPTR vObtainSemaphore(Regs68k* regs) { ObtainSemaphore(arg<SignalSemaphore*>(A(0))); return 0; }
IPTR vReleaseSemaphore(Regs68k* regs) { ReleaseSemaphore(arg<SignalSemaphore*>(A(0))); return 0; }
IPTR vAttemptSemaphore(Regs68k* regs) { RET(AttemptSemaphore(arg<SignalSemaphore*>(A(0)))); }
IPTR vFindSemaphore(Regs68k* regs) { RETP(FindSemaphore(arg<CONST_STRPTR>(A(1)))); }
IPTR vAddSemaphore(Regs68k* regs) { AddSemaphore(arg<SignalSemaphore*>(A(1))); return 0; }
IPTR vRemSemaphore(Regs68k* regs) { RemSemaphore(arg<SignalSemaphore*>(A(1))); return 0; }
IPTR vCopyMem(Regs68k* regs) { CopyMem(arg<CONST_APTR>(A(0)), arg<APTR>(A(1)), arg<ULONG>(D(0))); return 0; }
IPTR vCreateIORequest(Regs68k* regs) { RETP(CreateIORequest(arg<MsgPort*>(A(0)), arg<ULONG>(D(0)))); }
IPTR vDeleteIORequest(Regs68k* regs) { DeleteIORequest(arg<IORequest*>(A(0))); return 0; }
IPTR vCreateMsgPort(Regs68k*) { RETP(CreateMsgPort()); }
IPTR vDeleteMsgPort(Regs68k* regs) { DeleteMsgPort(arg<MsgPort*>(A(0))); return 0; }
IPTR vObtainSemaphoreShared(Regs68k* regs) { ObtainSemaphoreShared(arg<SignalSemaphore*>(A(0))); return 0; }
IPTR vAllocVec(Regs68k* regs) { RETP(AllocVec(arg<ULONG>(D(0)), arg<ULONG>(D(1)))); }
IPTR vFreeVec(Regs68k* regs) { FreeVec(arg<APTR>(A(1))); return 0; }
IPTR vCreatePool(Regs68k* regs) { RETP(CreatePool(arg<ULONG>(D(0)), arg<ULONG>(D(1)), arg<ULONG>(D(2)))); }
IPTR vDeletePool(Regs68k* regs) { DeletePool(arg<APTR>(A(0))); return 0; }
IPTR vAllocPooled(Regs68k* regs) { RETP(AllocPooled(arg<APTR>(A(0)), arg<ULONG>(D(0)))); }
IPTR vFreePooled(Regs68k* regs) { FreePooled(arg<APTR>(A(0)), arg<APTR>(A(1)), arg<ULONG>(D(0))); return 0; }
IPTR vAttemptSemaphoreShared(Regs68k* regs) { RET(AttemptSemaphoreShared(arg<SignalSemaphore*>(A(0)))); }
IPTR vAddMemHandler(Regs68k* regs) { AddMemHandler(arg<Interrupt*>(A(1))); return 0; }
IPTR vRemMemHandler(Regs68k* regs) { RemMemHandler(arg<Interrupt*>(A(1))); return 0; }

struct Entry {
    LONG offset;
    Vector68k fn;
};

const Entry kEntries[] = {
    {LVO_LIB_OPEN, vExecOpen},
    {LVO_LIB_CLOSE, vExecClose},
    {LVO_LIB_EXPUNGE, vNull},
    {LVO_LIB_RESERVED, vNull},
    {LVO_MakeLibrary, vMakeLibrary},
    {LVO_FindResident, vFindResident},
    {LVO_InitResident, vInitResident},
    {LVO_Forbid, vForbid},
    {LVO_Permit, vPermit},
    {LVO_AllocMem, vAllocMem},
    {LVO_FreeMem, vFreeMem},
    {LVO_AvailMem, vAvailMem},
    {LVO_AllocEntry, vAllocEntry},
    {LVO_FreeEntry, vFreeEntry},
    {LVO_Insert, vInsert},
    {LVO_AddHead, vAddHead},
    {LVO_AddTail, vAddTail},
    {LVO_Remove, vRemove},
    {LVO_RemHead, vRemHead},
    {LVO_RemTail, vRemTail},
    {LVO_Enqueue, vEnqueue},
    {LVO_FindName, vFindName},
    {LVO_SetTaskPri, vSetTaskPri},
    {LVO_SetSignal, vSetSignal},
    {LVO_SetExcept, vSetExcept},
    {LVO_Wait, vWait},
    {LVO_Signal, vSignal},
    {LVO_AllocSignal, vAllocSignal},
    {LVO_FreeSignal, vFreeSignal},
    {LVO_RemPort, vRemPort},
    {LVO_PutMsg, vPutMsg},
    {LVO_GetMsg, vGetMsg},
    {LVO_ReplyMsg, vReplyMsg},
    {LVO_WaitPort, vWaitPort},
    {LVO_FindPort, vFindPort},
    {LVO_AddLibrary, vAddLibrary},
    {LVO_RemLibrary, vRemLibrary},
    {LVO_OldOpenLibrary, vOldOpenLibrary},
    {LVO_CloseLibrary, vCloseLibrary},
    {LVO_SetFunction, vSetFunction},
    {LVO_SumLibrary, vSumLibrary},
    {LVO_AddDevice, vAddDevice},
    {LVO_RemDevice, vRemDevice},
    {LVO_OpenDevice, vOpenDevice},
    {LVO_CloseDevice, vCloseDevice},
    {LVO_DoIO, vDoIO},
    {LVO_SendIO, vSendIO},
    {LVO_CheckIO, vCheckIO},
    {LVO_WaitIO, vWaitIO},
    {LVO_AbortIO, vAbortIO},
    {LVO_TypeOfMem, vTypeOfMem},
    {LVO_OpenLibrary, vOpenLibrary},
    {LVO_InitSemaphore, vInitSemaphore},
    {LVO_ObtainSemaphore, vObtainSemaphore},
    {LVO_ReleaseSemaphore, vReleaseSemaphore},
    {LVO_AttemptSemaphore, vAttemptSemaphore},
    {LVO_FindSemaphore, vFindSemaphore},
    {LVO_AddSemaphore, vAddSemaphore},
    {LVO_RemSemaphore, vRemSemaphore},
    {LVO_CopyMem, vCopyMem},
    {LVO_CopyMemQuick, vCopyMem},
    {LVO_CreateIORequest, vCreateIORequest},
    {LVO_DeleteIORequest, vDeleteIORequest},
    {LVO_CreateMsgPort, vCreateMsgPort},
    {LVO_DeleteMsgPort, vDeleteMsgPort},
    {LVO_ObtainSemaphoreShared, vObtainSemaphoreShared},
    {LVO_AllocVec, vAllocVec},
    {LVO_FreeVec, vFreeVec},
    {LVO_CreatePool, vCreatePool},
    {LVO_DeletePool, vDeletePool},
    {LVO_AllocPooled, vAllocPooled},
    {LVO_FreePooled, vFreePooled},
    {LVO_AttemptSemaphoreShared, vAttemptSemaphoreShared},
    {LVO_AddMemHandler, vAddMemHandler},
    {LVO_RemMemHandler, vRemMemHandler},
};

}  // namespace

namespace exec_private {

void installExecVectors(Library* exec) {
    for (const Entry& e : kEntries) host_set_slot(exec, e.offset, e.fn);
    installTaskVectors(exec);
    installPortVectors(exec);
}

}  // namespace exec_private

// Starting the library's processes: the launch, and both sides of the start-up handshake.
#include "core/libdata.h"
#include "core/memhandles.h"
#include "dos/dostags.h"
#include "libraries/zarn5/ipc.h"

namespace ipc_detail {
void await_reply(MsgPort* port, IPCMessage* msg);
}  // namespace ipc_detail

namespace {

constexpr ULONG kStackSizeMask = 0x00FFFFFF;
constexpr ULONG kWantCli = 0x80000000u;

BPTR copy_library_path(LibData* data) {
    if (!data) return 0;
    ObtainSemaphoreShared(&data->path_lock);
    BPTR copy = L_GetDosPathList(data->path_list);
    ReleaseSemaphore(&data->path_lock);
    return copy;
}

void free_path(BPTR path) {
    if (path) L_FreeDosPathList(path);
}

Process* create_child(char* name, FUNCPTR entry, ULONG stack, BPTR path) {
    bool cli = (stack & kWantCli) != 0;
    TagItem tags[] = {
        {NP_Entry, (IPTR)entry},
        {NP_Name, (IPTR)name},
        {NP_WindowPtr, (IPTR)(SIPTR)-1},
        {NP_StackSize, stack & kStackSizeMask},
        {NP_Priority, 0},
        {cli ? NP_Cli : (ULONG)TAG_IGNORE, TRUE},
        {cli ? NP_Path : (ULONG)TAG_IGNORE, path},
        {TAG_DONE, 0},
    };
    return CreateNewProc(tags);
}

// Refuses the start: the parent sees command 0 and the process keeps no record.
IPCData* refuse(Process* me, IPCMessage* startup) {
    me->pr_Task.tc_UserData = nullptr;
    startup->command = 0;
    ReplyMsg(&startup->msg);
    return nullptr;
}

bool make_ports(IPCData* ipc) {
    MsgPort* command = CreateMsgPort();
    MsgPort* reply = CreateMsgPort();
    if (command && reply) {
        ipc->command_port = command;
        ipc->reply_port = reply;
        return true;
    }
    if (command) DeleteMsgPort(command);
    if (reply) DeleteMsgPort(reply);
    return false;
}

void join_list(IPCData* ipc) {
    ListLock* list = ipc->list;
    if (!list) return;
    ObtainSemaphore(&list->lock);
    AddTail(&list->list, (Node*)&ipc->node);
    Forbid();
    ipc->flags |= IPCF_LISTED;
    Permit();
    ReleaseSemaphore(&list->lock);
}

bool init_routine_accepts(Vector68k code, IPCData* ipc, APTR data) {
    if (!code) return true;
    Regs68k regs{};
    regs.a[0] = (IPTR)ipc;
    regs.a[1] = (IPTR)data;
    return code(&regs) != 0;
}

}  // namespace

// Start a process with an IPC record.
// list: the list to add the record to, or NULL; storage: receives the record (even when the
// handshake was refused), or NULL; name: the process name; entry: the process's code; stack: the
// stack size in its low 24 bits; bit 31 gives the process a CLI with a copy of the library's path
// list; data: handed to the child; dos_base: not used.
// Returns TRUE when the process was created and accepted the handshake.
extern "C" BOOL L_IPC_Launch(ListLock* list, IPCData** storage, char* name, FUNCPTR entry, ULONG stack,
                             IPTR data, Library* /*dos_base*/) {
    if (storage) *storage = nullptr;
    IPCData* ipc = (IPCData*)AllocVec(sizeof(IPCData), MEMF_CLEAR);
    if (!ipc) return FALSE;
    LibData* libdata = zarn_libdata();
    ipc->memory = libdata ? libdata->memory : nullptr;
    ipc->list = list;
    // The reply port is made before the child: a child whose handshake could never be sent
    // would wait for it for ever.
    MsgPort* reply = CreateMsgPort();
    if (!reply) {
        FreeVec(ipc);
        return FALSE;
    }
    BPTR path = (stack & kWantCli) ? copy_library_path(libdata) : 0;
    Process* proc = create_child(name, entry, stack, path);
    if (!proc) {
        free_path(path);
        DeleteMsgPort(reply);
        FreeVec(ipc);
        return FALSE;
    }
    ipc->proc = proc;
    if (storage) *storage = ipc;
    BOOL accepted = L_IPC_Startup(ipc, (APTR)data, reply);
    DeleteMsgPort(reply);
    // A refused record the caller cannot see would be lost; one it holds is its to free.
    if (!accepted && !storage) L_IPC_Free(ipc);
    return accepted;
}

// Sends the start-up message with data to the process of ipc and waits for its handshake.
// ipc: the new process's record; data: the data handed to it; reply: the reply port, or NULL for a
// temporary one.
// Returns TRUE when the process accepted the handshake.
extern "C" BOOL L_IPC_Startup(IPCData* ipc, APTR data, MsgPort* reply) {
    if (!ipc || !ipc->proc) return FALSE;
    MsgPort* port = reply ? reply : CreateMsgPort();
    if (!port) return FALSE;
    IPCMessage startup{};
    startup.msg.mn_Node.ln_Type = NT_MESSAGE;
    startup.msg.mn_Length = sizeof(IPCMessage);
    startup.msg.mn_ReplyPort = port;
    startup.command = IPC_STARTUP;
    startup.flags = (IPTR)ipc;
    startup.data = data;
    PutMsg(&ipc->proc->pr_MsgPort, &startup.msg);
    ipc_detail::await_reply(port, &startup);
    if (!reply) DeleteMsgPort(port);
    return startup.command == IPC_STARTUP ? TRUE : FALSE;
}

// Called first by the child: takes the start-up message, makes the record's ports, runs the init
// routine and accepts or refuses the handshake.
// data: receives the parent's data, or NULL; code: an init routine on the 68k register convention,
// called with the record in A0 and the data in A1 (D0 = 0 refuses the start), or NULL.
// Returns the process's record, or NULL when it was refused or failed (the process then ends).
extern "C" IPCData* L_IPC_ProcStartup(IPTR* data, FUNCPTR code) {
    Process* me = (Process*)FindTask(nullptr);
    if (me->pr_Task.tc_Node.ln_Type != NT_PROCESS) return nullptr;
    WaitPort(&me->pr_MsgPort);
    IPCMessage* startup = (IPCMessage*)GetMsg(&me->pr_MsgPort);
    if (!startup) return nullptr;
    IPCData* ipc = (IPCData*)startup->flags;
    me->pr_Task.tc_UserData = ipc;
    if (data) *data = (IPTR)startup->data;
    if (!ipc || !init_routine_accepts((Vector68k)code, ipc, startup->data)) return refuse(me, startup);
    if (!make_ports(ipc)) return refuse(me, startup);
    join_list(ipc);
    ReplyMsg(&startup->msg);
    return ipc;
}

// Message ports and messages. Every queue change happens under Forbid, so code that walks a
// port's message list under Forbid sees it whole.
#include "exec_private.h"

using namespace exec_private;

namespace {

// Both callers hold Forbid. The message is linked before anyone is notified, so whoever reacts
// finds it in the list.
void queueAndNotify(MsgPort* port, Message* message) {
    AddTail(&port->mp_MsgList, &message->mn_Node);
    switch (port->mp_Flags & PF_ACTION) {
    case PA_SIGNAL:
        if (port->mp_SigTask) Signal(static_cast<Task*>(port->mp_SigTask), 1u << port->mp_SigBit);
        break;
    case PA_SOFTINT:
        // For this action mp_SigTask holds an Interrupt, not a task. Its code runs right here,
        // inside the sender's PutMsg or ReplyMsg call and still under Forbid.
        if (Interrupt* is = static_cast<Interrupt*>(port->mp_SigTask); is && is->is_Code) {
            Regs68k regs{};
            regs.a[1] = reinterpret_cast<IPTR>(is->is_Data);
            is->is_Code(&regs);
        }
        break;
    default:
        break;
    }
}

}  // namespace

void exec_AddPort(MsgPort* port) {
    if (!port) return;
    Forbid();
    port->mp_Node.ln_Type = NT_MSGPORT;
    // This empties the queue, so a port must be added before messages are sent to it.
    NewList(&port->mp_MsgList);
    if (SysBase) Enqueue(&SysBase->PortList, &port->mp_Node);
    Permit();
}

MsgPort* CreateMsgPort() {
    MsgPort* port = static_cast<MsgPort*>(AllocMem(sizeof(MsgPort), MEMF_PUBLIC | MEMF_CLEAR));
    if (!port) return nullptr;
    // The signal bit comes from the calling task, so the task that will wait on the port has to
    // create it.
    BYTE bit = AllocSignal(-1);
    if (bit < 0) {
        FreeMem(port, sizeof(MsgPort));
        return nullptr;
    }
    port->mp_Node.ln_Type = NT_MSGPORT;
    port->mp_Flags = PA_SIGNAL;
    port->mp_SigBit = static_cast<UBYTE>(bit);
    port->mp_SigTask = FindTask(nullptr);
    NewList(&port->mp_MsgList);
    return port;
}

void DeleteMsgPort(MsgPort* port) {
    if (!port) return;
    // A signal bit belongs to one task, so it is freed only when that task is the one deleting the
    // port. The port is not unlinked from the public list here; RemPort must come first if it was
    // added.
    if (port->mp_SigTask == currentTask() && (port->mp_Flags & PF_ACTION) == PA_SIGNAL) FreeSignal(port->mp_SigBit);
    port->mp_Node.ln_Type = 0xFF;  // a stale pointer to a deleted port is easier to spot
    FreeMem(port, sizeof(MsgPort));
}

void RemPort(MsgPort* port) {
    if (!port) return;
    Forbid();
    Remove(&port->mp_Node);
    Permit();
}

MsgPort* FindPort(CONST_STRPTR name) {
    if (!SysBase || !name) return nullptr;
    Forbid();
    // Forbid ends before the caller sees the pointer. A caller who needs the port to stay must
    // hold its own Forbid around both the lookup and the use.
    MsgPort* port = SysBase ? reinterpret_cast<MsgPort*>(FindName(&SysBase->PortList, name)) : nullptr;
    Permit();
    return port;
}

void PutMsg(MsgPort* port, Message* message) {
    if (!port || !message) return;
    Forbid();
    // Set on each send, because a message that is sent again still carries the type ReplyMsg gave
    // it.
    message->mn_Node.ln_Type = NT_MESSAGE;
    queueAndNotify(port, message);
    Permit();
}

Message* GetMsg(MsgPort* port) {
    if (!port) return nullptr;
    Forbid();
    // One signal can stand for several messages, so a receiver should call this until it returns
    // nullptr.
    Message* message = reinterpret_cast<Message*>(RemHead(&port->mp_MsgList));
    Permit();
    return message;
}

void ReplyMsg(Message* message) {
    if (!message) return;
    Forbid();
    if (MsgPort* port = message->mn_ReplyPort) {
        message->mn_Node.ln_Type = NT_REPLYMSG;
        queueAndNotify(port, message);
    } else {
        // Without a reply port the message is queued nowhere; the changed type is the only trace
        // of the reply.
        message->mn_Node.ln_Type = NT_FREEMSG;
    }
    Permit();
}

Message* WaitPort(MsgPort* port) {
    if (!port) return nullptr;
    Forbid();
    while (IsListEmpty(&port->mp_MsgList)) Wait(1u << port->mp_SigBit);
    // The message is only looked at, not unlinked: until GetMsg takes it, another WaitPort returns
    // the same one at once.
    Message* first = reinterpret_cast<Message*>(port->mp_MsgList.lh_Head);
    Permit();
    return first;
}

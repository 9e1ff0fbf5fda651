// IPC messages: sending in the six reply modes, replying, flushing and freeing a process record,
// hello, goodbye and quit.
//
// A synchronous message belongs to its sender, which frees it after the reply; an asynchronous
// one belongs to the receiver from PutMsg on and is freed by its IPC_Reply. data_free travels
// with the message. The check of the target and the PutMsg happen under Forbid, and IPC_Free
// marks the record dead under Forbid before it flushes, so no message can slip in behind the
// flush.
#include <cstring>

#include "core/memhandles.h"
#include "dos/dosextens.h"
#include "exec/exec.h"
#include "exec/semaphore_hold.h"
#include "libraries/zarn5/ipc.h"

namespace ipc_detail {
void await_reply(MsgPort* port, IPCMessage* msg);
void leave_list(IPCData* ipc);
}  // namespace ipc_detail

namespace {

IPCData* own_record() { return (IPCData*)FindTask(nullptr)->tc_UserData; }

bool is_mode(MsgPort* reply, MsgPort* mode) { return reply == mode; }

// How one send is carried out, chosen from the reply argument.
struct SendPlan {
    IPCData* sender = nullptr;
    MsgPort* port = nullptr;   // where the reply goes; NULL: none
    bool temporary = false;    // make a port for this call
    bool wait = false;         // wait for the reply
};

SendPlan plan_for(MsgPort* reply) {
    SendPlan plan;
    if (is_mode(reply, IPC_REPLY_DETACHED)) return plan;
    if (is_mode(reply, IPC_REPLY_TEMP)) {
        plan.temporary = plan.wait = true;
        return plan;
    }
    IPCData* own = own_record();
    if (is_mode(reply, IPC_REPLY_ASYNC)) {
        plan.sender = own;
        return plan;
    }
    if (is_mode(reply, IPC_REPLY_OWN)) {
        if (!own || !own->reply_port) {
            plan.temporary = plan.wait = true;
            return plan;
        }
        plan.port = own->reply_port;
    } else {
        plan.port = reply;
    }
    plan.sender = own;
    plan.wait = plan.port->mp_Node.ln_Pri != IPC_COLLECT_PRI;
    return plan;
}

bool accepts_commands(IPCData* ipc) { return ipc->command_port && !(ipc->flags & IPCF_DEAD); }

void free_message(IPCMessage* msg) {
    FreeVec(msg->data_free);
    L_FreeMemH(msg);
}

// Queues the message unless the target cannot take it any more.
bool post(IPCData* ipc, IPCMessage* msg) {
    Forbid();
    bool ok = accepts_commands(ipc);
    if (ok) PutMsg(ipc->command_port, &msg->msg);
    Permit();
    return ok;
}

// A message on its way: made and queued by begin_send, finished by finish_send.
struct Send {
    IPCMessage* msg = nullptr;
    MsgPort* temporary = nullptr;
    bool wait = false;
};

// 0 not sent, 1 queued; the send then needs finish_send when it waits.
ULONG begin_send(Send& send, IPCData* ipc, ULONG command, ULONG flags, APTR data, APTR data_free, MsgPort* reply) {
    if (!ipc) return 0;
    SendPlan plan = plan_for(reply);
    IPCMessage* msg = (IPCMessage*)L_AllocMemH(plan.sender ? plan.sender->memory : nullptr, sizeof(IPCMessage));
    if (!msg) return 0;
    if (plan.temporary) {
        // A synchronous sender may have handed over data on its stack; sending it without
        // waiting would let the receiver write into a frame that is gone. Not sent, then.
        plan.port = send.temporary = CreateMsgPort();
        if (!plan.port) {
            L_FreeMemH(msg);
            return 0;
        }
    }
    *msg = IPCMessage{};  // the sender's handle need not clear its blocks
    msg->msg.mn_Node.ln_Type = NT_MESSAGE;
    msg->msg.mn_Length = sizeof(IPCMessage);
    msg->msg.mn_ReplyPort = plan.port;
    msg->command = command;
    msg->flags = flags;
    msg->data = data;
    msg->data_free = data_free;
    msg->sender = plan.sender;
    if (!post(ipc, msg)) {
        // The caller keeps data_free when nothing was sent.
        L_FreeMemH(msg);
        if (send.temporary) DeleteMsgPort(send.temporary);
        send.temporary = nullptr;
        return 0;
    }
    send.msg = msg;
    send.wait = plan.wait;
    return 1;
}

ULONG finish_send(Send& send) {
    ipc_detail::await_reply(send.msg->msg.mn_ReplyPort, send.msg);
    ULONG answer = send.msg->command;
    free_message(send.msg);
    if (send.temporary) DeleteMsgPort(send.temporary);
    return answer;
}

bool is_member(ListLock* list, IPCData* ipc) {
    for (Node* n = list->list.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == (Node*)&ipc->node) return true;
    return false;
}

// Takes the message off the port if it is queued there; the other messages stay.
bool take_if_queued(MsgPort* port, IPCMessage* msg) {
    for (Node* n = port->mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        if (n == &msg->msg.mn_Node) {
            Remove(n);
            return true;
        }
    }
    return false;
}

}  // namespace

namespace ipc_detail {

// Waits until this message comes back to the port. Anything else arriving there meanwhile is
// left queued for the port's owner, and its signal is raised again for it.
void await_reply(MsgPort* port, IPCMessage* msg) {
    ULONG signal = 1u << port->mp_SigBit;
    Forbid();
    while (!take_if_queued(port, msg)) Wait(signal);  // Wait lets go of Forbid while it sleeps
    if (!IsListEmpty(&port->mp_MsgList)) SetSignal(signal, signal);
    Permit();
}

void leave_list(IPCData* ipc) {
    ListLock* list = ipc->list;
    if (!list) return;
    ObtainSemaphore(&list->lock);
    Forbid();
    bool listed = (ipc->flags & IPCF_LISTED) != 0;
    ipc->flags &= ~IPCF_LISTED;
    Permit();
    if (listed) Remove((Node*)&ipc->node);
    ReleaseSemaphore(&list->lock);
}

}  // namespace ipc_detail

// Send a command to an IPC process.
// ipc: the target; command: the command; flags: the command's flags; data: the command's data;
// data_free: a block freed with the message, or NULL; reply: IPC_REPLY_ASYNC (no wait; the
// receiver frees the message), IPC_REPLY_DETACHED (as ASYNC without a sender record),
// IPC_REPLY_OWN (wait on the sender's own reply port), IPC_REPLY_TEMP (wait on a port made for the
// call), a port of priority IPC_COLLECT_PRI (no wait; the replies are collected there), or any
// other port (wait on it).
// Returns 0 when not sent (a dead target, or no temporary port for a synchronous send); 1 when
// sent without waiting; otherwise the replied command field.
extern "C" ULONG L_IPC_Command(IPCData* ipc, ULONG command, ULONG flags, APTR data, APTR data_free, MsgPort* reply) {
    Send send;
    if (!begin_send(send, ipc, command, flags, data, data_free, reply)) return 0;
    return send.wait ? finish_send(send) : 1;
}

// As IPC_Command(), when ipc is still in list; membership and sending happen under the list's
// lock.
// ipc: the target; command: the command; flags: its flags; data: its data; data_free: a block
// freed with the message, or NULL; reply: the reply mode, as IPC_Command(); list: the list.
// Returns as IPC_Command(), or -1 (0xFFFFFFFF) when ipc is not in list.
//
// Membership is checked and the message queued under the list's lock; the wait for the answer
// happens after the lock is let go, since a receiver that leaves the list before replying (as
// a quitting process does) needs the lock exclusive. A queued message is always answered, by the
// receiver or by its flush.
extern "C" ULONG L_IPC_SafeCommand(IPCData* ipc, ULONG command, ULONG flags, APTR data, APTR data_free,
                                   MsgPort* reply, ListLock* list) {
    if (!list) return 0xFFFFFFFFu;
    Send send;
    SemaphoreHold hold(&list->lock, SemaphoreHold::Shared);
    if (!ipc || !is_member(list, ipc)) return 0xFFFFFFFFu;
    ULONG sent = begin_send(send, ipc, command, flags, data, data_free, reply);
    hold.release();
    if (!sent) return 0;
    return send.wait ? finish_send(send) : 1;
}

// Replies the message to its sender, or frees it (and its data_free block) when the sender does
// not wait.
// msg: the message.
extern "C" void L_IPC_Reply(IPCMessage* msg) {
    if (!msg) return;
    if (msg->msg.mn_ReplyPort && msg->msg.mn_Node.ln_Type != NT_REPLYMSG)
        ReplyMsg(&msg->msg);
    else
        free_message(msg);
}

// Replies every message waiting on the record's command port, its command set to IPC_ABORT.
// ipc: the record.
extern "C" void L_IPC_Flush(IPCData* ipc) {
    if (!ipc || !ipc->command_port) return;
    while (IPCMessage* msg = (IPCMessage*)GetMsg(ipc->command_port)) {
        msg->command = IPC_ABORT;
        L_IPC_Reply(msg);
    }
}

// Marks the record dead so that it refuses commands, answers every queued message, deletes its
// ports and frees it.
// ipc: the record (NULL is ignored).
extern "C" void L_IPC_Free(IPCData* ipc) {
    if (!ipc) return;
    Forbid();
    ipc->flags |= IPCF_DEAD;
    Permit();
    ipc_detail::leave_list(ipc);
    L_IPC_Flush(ipc);
    Forbid();
    MsgPort* command_port = ipc->command_port;
    MsgPort* reply_port = ipc->reply_port;
    ipc->command_port = ipc->reply_port = nullptr;
    Task* me = FindTask(nullptr);
    if (me->tc_UserData == ipc) me->tc_UserData = nullptr;
    Permit();
    if (command_port) DeleteMsgPort(command_port);
    if (reply_port) DeleteMsgPort(reply_port);
    FreeVec(ipc);
}

// Sends IPC_HELLO from ipc to the owner's command port and waits for the reply.
// ipc: the own record; owner: the owner.
extern "C" void L_IPC_Hello(IPCData* ipc, IPCData* owner) { L_IPC_Command(owner, IPC_HELLO, 0, ipc, nullptr, IPC_REPLY_OWN); }

// Sends IPC_GOODBYE with goodbye_flags to the owner without waiting; the packet is freed when the
// goodbye cannot be sent.
// ipc: the own record; owner: the owner; goodbye_flags: the flags the owner reads with
// IPC_GetGoodbye().
extern "C" void L_IPC_Goodbye(IPCData* ipc, IPCData* owner, ULONG goodbye_flags) {
    if (!ipc) return;
    ipc_detail::leave_list(ipc);
    Goodbye_Packet* packet = nullptr;
    if (ipc->list) {
        packet = (Goodbye_Packet*)AllocVec(sizeof(Goodbye_Packet), MEMF_CLEAR);
        if (packet) {
            packet->ipc = ipc;
            packet->list = ipc->list;
        }
    }
    if (!L_IPC_Command(owner, IPC_GOODBYE, goodbye_flags, ipc, packet, IPC_REPLY_ASYNC)) FreeVec(packet);
}

// Reads the flags of an IPC_GOODBYE message.
// msg: the message.
// Returns its flags.
extern "C" ULONG L_IPC_GetGoodbye(IPCMessage* msg) { return msg ? (ULONG)msg->flags : 0; }

// Signals CTRL-F to the process and sends it IPC_QUIT with quit_flags, waiting for the answer when
// wait is set.
// ipc: the process; quit_flags: the command's flags; wait: TRUE to wait for the reply.
extern "C" void L_IPC_Quit(IPCData* ipc, ULONG quit_flags, BOOL wait) {
    if (!ipc) return;
    if (ipc->proc) Signal(&ipc->proc->pr_Task, SIGBREAKF_CTRL_F);
    L_IPC_Command(ipc, IPC_QUIT, quit_flags, nullptr, nullptr, wait ? IPC_REPLY_OWN : IPC_REPLY_ASYNC);
}

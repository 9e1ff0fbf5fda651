// Commands to every member of a process list, quitting a whole list, and finding members by name.
#include <cstring>
#include <thread>
#include <vector>

#include "dos/dosextens.h"
#include "exec/exec.h"
#include "libraries/zarn5/ipc.h"

namespace {

template <typename Fn>
void for_each_member(ListLock* list, Fn fn) {
    Node* next;
    for (Node* n = list->list.lh_Head; (next = n->ln_Succ); n = next) fn((IPCData*)n);
}

IPCData* find_by_name(ListLock* list, const char* name) {
    IPCData* found = nullptr;
    for_each_member(list, [&](IPCData* ipc) {
        const char* proc_name = ipc->proc ? ipc->proc->pr_Task.tc_Node.ln_Name : nullptr;
        if (!found && proc_name && std::strcmp(proc_name, name) == 0) found = ipc;
    });
    return found;
}

void collect_replies(MsgPort* port, LONG count) {
    while (count > 0) {
        WaitPort(port);
        while (count > 0) {
            IPCMessage* msg = (IPCMessage*)GetMsg(port);
            if (!msg) break;
            msg->msg.mn_ReplyPort = nullptr;
            L_IPC_Reply(msg);
            --count;
        }
    }
}

// A goodbye from a member of this list. Only the packet is read: a goodbye without one may come
// from a record its process has freed already.
bool is_goodbye_from(IPCMessage* msg, ListLock* list) {
    if (msg->command != IPC_GOODBYE) return false;
    Goodbye_Packet* packet = (Goodbye_Packet*)msg->data_free;
    return packet && packet->list == list;
}

// Takes this list's goodbyes off the owner's command port, newest first, and frees them.
void eat_goodbyes(MsgPort* port, ListLock* list) {
    std::vector<IPCMessage*> eaten;
    Forbid();
    for (Node* n = port->mp_MsgList.lh_TailPred; n->ln_Pred; ) {
        Node* pred = n->ln_Pred;
        if (is_goodbye_from((IPCMessage*)n, list)) {
            Remove(n);
            eaten.push_back((IPCMessage*)n);
        }
        n = pred;
    }
    Permit();
    for (IPCMessage* msg : eaten) L_IPC_Reply(msg);
}

// A member that ends without a goodbye leaves the list without a word to the owner, so the wait
// looks at the list again now and then instead of sleeping on the port alone.
void wait_for_news(MsgPort* port) {
    ULONG signal = 1u << port->mp_SigBit;
    for (int i = 0; i < 20; ++i) {
        if (SetSignal(0, signal) & signal) return;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

}  // namespace

// Sends the command to each member under the list's shared lock; with wait, collects every reply
// on a port of its own before returning.
// list: the list; command: the command; flags: its flags; data: its data; wait: TRUE to wait for
// each reply.
extern "C" void L_IPC_ListCommand(ListLock* list, ULONG command, ULONG flags, APTR data, BOOL wait) {
    if (!list) return;
    MsgPort* port = wait ? CreateMsgPort() : nullptr;
    if (port) port->mp_Node.ln_Pri = IPC_COLLECT_PRI;
    LONG sent = 0;
    ObtainSemaphoreShared(&list->lock);
    for_each_member(list, [&](IPCData* ipc) {
        if (L_IPC_Command(ipc, command, flags, data, nullptr, port ? port : IPC_REPLY_ASYNC)) ++sent;
    });
    ReleaseSemaphore(&list->lock);
    if (!port) return;
    collect_replies(port, sent);
    DeleteMsgPort(port);
}

// Sends IPC_QUIT to each member of the list; with wait and an owner, takes the members' goodbyes
// from the owner's command port until the list is empty.
// list: the list; owner: the owner whose port collects the goodbyes, or NULL; quit_flags: the
// command's flags; wait: TRUE to wait until the list is empty.
// Returns the number of processes told to quit.
extern "C" LONG L_IPC_ListQuit(ListLock* list, IPCData* owner, ULONG quit_flags, BOOL wait) {
    if (!list) return 0;
    LONG count = 0;
    ObtainSemaphoreShared(&list->lock);
    for_each_member(list, [&](IPCData* ipc) {
        L_IPC_Quit(ipc, quit_flags, FALSE);
        ++count;
    });
    ReleaseSemaphore(&list->lock);
    if (!wait || !owner || !owner->command_port) return count;
    for (;;) {
        eat_goodbyes(owner->command_port, list);
        if (L_IsListLockEmpty(list)) break;
        wait_for_news(owner->command_port);
    }
    // Goodbyes that came in after the last look are this list's too.
    eat_goodbyes(owner->command_port, list);
    return count;
}

// Finds the member with that name and sends it IPC_QUIT.
// list: the list; name: the process name; quit_flags: the command's flags.
extern "C" void L_IPC_QuitName(ListLock* list, char* name, ULONG quit_flags) {
    if (!list || !name) return;
    ObtainSemaphoreShared(&list->lock);
    if (IPCData* ipc = find_by_name(list, name)) L_IPC_Quit(ipc, quit_flags, FALSE);
    ReleaseSemaphore(&list->lock);
}

// Searches a list of IPC records for one whose process has that name; with activate, sends it
// IPC_ACTIVATE with data.
// list: the list; name: the process name; activate: TRUE to activate the process found; data: the
// data of the activation.
// Returns the record, or NULL.
extern "C" IPCData* L_IPC_FindProc(ListLock* list, char* name, BOOL activate, APTR data) {
    if (!list || !name) return nullptr;
    ObtainSemaphoreShared(&list->lock);
    IPCData* ipc = find_by_name(list, name);
    if (ipc && activate) L_IPC_Command(ipc, IPC_ACTIVATE, 0, data, nullptr, IPC_REPLY_ASYNC);
    ReleaseSemaphore(&list->lock);
    return ipc;
}

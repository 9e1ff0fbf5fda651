// Change notification: registrations in notify_list, one message block per matching
// registration, and the wait for replies when the sender asks for it.
#include <cstring>

#include "desktop/desktop_private.h"
#include "exec/exec.h"
#include "libraries/zarn5/notify.h"

namespace {

constexpr UBYTE kReplySignalBit = 5;  // the temporary port signals a bit nobody allocates
constexpr ULONG kFibSize = sizeof(FileInfoBlock);

// PutMsg marks every queued message NT_MESSAGE, so a queued block is recognised by this name.
const char kNotifyMarker[] = "zarn notify";

bool is_notify_block(Message* msg) { return msg->mn_Node.ln_Name == kNotifyMarker; }

// The copy lies at the first address after the name's NUL that suits a FileInfoBlock on this
// host (even on a 68k system, where that is enough).
size_t fib_offset(size_t name_length) {
    constexpr size_t align = alignof(FileInfoBlock);
    return (ZARN_NOTIFY_HEADER + name_length + 1 + align - 1) & ~(align - 1);
}

ULONG block_size(size_t name_length, bool with_fib) {
    return (ULONG)(with_fib ? fib_offset(name_length) + kFibSize : ZARN_NOTIFY_HEADER + name_length + 1);
}

ZarnNotify* build_block(const NotifyNode* client, ULONG type, IPTR data, ULONG flags, const char* name,
                        size_t name_length, const FileInfoBlock* fib) {
    ULONG size = block_size(name_length, fib != nullptr);
    auto* msg = static_cast<ZarnNotify*>(AllocVec(size, MEMF_CLEAR | MEMF_PUBLIC));
    if (!msg) return nullptr;
    msg->dn_Msg.mn_Node.ln_Type = NT_ZARN_NOTIFY;
    msg->dn_Msg.mn_Node.ln_Name = const_cast<char*>(kNotifyMarker);
    msg->dn_Msg.mn_Length = (UWORD)size;
    msg->dn_Type = type;
    msg->dn_UserData = client->userdata;
    msg->dn_Data = data;
    msg->dn_Flags = flags;
    if (name_length) std::memcpy(msg->dn_Name, name, name_length);
    if (fib) {
        msg->dn_Fib = reinterpret_cast<FileInfoBlock*>(reinterpret_cast<UBYTE*>(msg) + fib_offset(name_length));
        std::memcpy(msg->dn_Fib, fib, kFibSize);
    }
    return msg;
}

void init_reply_port(MsgPort* port) {
    std::memset(port, 0, sizeof(*port));
    port->mp_Node.ln_Type = NT_MSGPORT;
    port->mp_Flags = PA_SIGNAL;
    port->mp_SigBit = kReplySignalBit;
    port->mp_SigTask = FindTask(nullptr);
    NewList(&port->mp_MsgList);
}

void collect_replies(MsgPort* port, ULONG expected) {
    while (expected > 0) {
        while (expected > 0) {
            Message* reply = GetMsg(port);
            if (!reply) break;
            FreeVec(reply);
            --expected;
        }
        if (expected > 0) Wait(1u << kReplySignalBit);
    }
    SetSignal(0, 1u << kReplySignalBit);
}

// Broadcasts to every matching registration; returns how many replies to wait for.
ULONG broadcast(LibData* data, ULONG type, IPTR payload, ULONG flags, const char* name, const FileInfoBlock* fib,
                MsgPort* reply_port) {
    size_t name_length = name ? std::strlen(name) : 0;
    Task* me = reply_port ? (Task*)reply_port->mp_SigTask : nullptr;
    ULONG expected = 0;
    ObtainSemaphoreShared(&data->notify_lock);
    for (auto* client = (NotifyNode*)data->notify_list.mlh_Head; client->node.mln_Succ;
         client = (NotifyNode*)client->node.mln_Succ) {
        if (!(__atomic_load_n(&client->type, __ATOMIC_RELAXED) & type)) continue;
        ZarnNotify* msg = build_block(client, type, payload, flags, name, name_length, fib);
        if (!msg) continue;
        // A sender cannot wait for a message sent to its own port.
        if (reply_port && client->port->mp_SigTask != me) {
            msg->dn_Msg.mn_ReplyPort = reply_port;
            ++expected;
        }
        PutMsg(client->port, &msg->dn_Msg);
    }
    ReleaseSemaphore(&data->notify_lock);
    return expected;
}

// Takes this registration's unread messages off its port; the caller holds Forbid.
void withdraw_queued(NotifyNode* node) {
    List* queue = &node->port->mp_MsgList;
    Node* next = nullptr;
    for (Node* n = queue->lh_Head; (next = n->ln_Succ); n = next) {
        auto* msg = reinterpret_cast<ZarnNotify*>(n);
        if (!is_notify_block(&msg->dn_Msg) || !(msg->dn_Type & __atomic_load_n(&node->type, __ATOMIC_RELAXED)))
            continue;
        Remove(n);
        if (msg->dn_Msg.mn_ReplyPort)
            ReplyMsg(&msg->dn_Msg);
        else
            FreeVec(msg);
    }
}

}  // namespace

// Adds a registration: every later notification whose type is in type arrives on port.
// type: NTFY_ type bits; userdata: the caller's data, handed back in each message; port: the port;
// it must stay valid until the registration is removed.
// Returns the registration, or NULL without memory.
NotifyNode* L_AddNotifyRequest(ULONG type, IPTR userdata, MsgPort* port) {
    LibData* data = zarn_libdata();
    if (!data) return nullptr;
    auto* node = static_cast<NotifyNode*>(AllocVec(sizeof(NotifyNode), MEMF_CLEAR | MEMF_PUBLIC));
    if (!node) return nullptr;
    node->port = port;
    node->userdata = userdata;
    node->type = type;
    ObtainSemaphore(&data->notify_lock);
    AddTail((List*)&data->notify_list, (Node*)&node->node);
    ReleaseSemaphore(&data->notify_lock);
    return node;
}

// Removes the registration and takes the notifications of its types still queued on its port off
// the port (replying those with a reply port, freeing the others).
// node: the registration (NULL is ignored).
void L_RemoveNotifyRequest(NotifyNode* node) {
    LibData* data = zarn_libdata();
    if (!node || !data) return;
    ObtainSemaphore(&data->notify_lock);
    Remove((Node*)&node->node);
    Forbid();
    if (node->port) withdraw_queued(node);
    Permit();
    ReleaseSemaphore(&data->notify_lock);
    FreeVec(node);
}

// Replaces the mask bits of the registration's type by those of new_flags.
// node: the registration (NULL is ignored); new_flags: the new bits; mask: the bits to replace.
void L_SetNotifyRequest(NotifyNode* node, ULONG new_flags, ULONG mask) {
    if (!node) return;
    ULONG type = __atomic_load_n(&node->type, __ATOMIC_RELAXED);
    __atomic_store_n(&node->type, (type & ~mask) | new_flags, __ATOMIC_RELAXED);
}

void notify_send(LibData* record, ULONG type, IPTR data, ULONG flags, WORD wait, const char* name,
                 const FileInfoBlock* fib) {
    if (!record) return;
    MsgPort reply_port;
    if (wait) init_reply_port(&reply_port);
    ULONG expected = broadcast(record, type, data, flags, name, fib, wait ? &reply_port : nullptr);
    if (expected) collect_replies(&reply_port, expected);
}

// Sends a message to every registration whose type mask holds type, with a copy of name and fib;
// with wait, waits until every client has replied.
// type: the notification's type; data: its data word; flags: its flags; wait: TRUE to wait for the
// clients; name: a name, or NULL; fib: an information block, or NULL.
void L_SendNotifyMsg(ULONG type, IPTR data, ULONG flags, short wait, char* name, FileInfoBlock* fib) {
    notify_send(zarn_libdata(), type, data, flags, wait, name, fib);
}

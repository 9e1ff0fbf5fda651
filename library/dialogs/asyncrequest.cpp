// The asynchronous requester: a file or simple requester on a process of its own, while the
// caller's task keeps refreshing its window and passes abort and quit commands on.
#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include "core/libdata.h"
#include "dialogs/requester_task.h"
#include "exec/exec.h"
#include "libraries/asl.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/ipc.h"
#include "libraries/zarn5/requesters.h"
#include "utility/utility.h"

namespace {

constexpr ULONG kRequesterStack = 6144;
char kProcessName[] = "zarn_requester_proc";
constexpr LONG kMsgRequestTitle = 112;
constexpr int kMaxButtons = 10;

struct ReqStartup {
    ULONG command;
    Window* window;
    TagItem* data;
    IPCData* ipc;
    APTR a4;
    Library* libbase;
};

struct RequestData {
    ZarnSimpleRequest request;
    char* gadgets[kMaxButtons + 1];
    LONG return_values[kMaxButtons];
};

// Buttons in the order of their tags; a value tag sets the button just before it.
void read_buttons(RequestData* rd, TagItem* tags) {
    int count = 0;
    const TagItem* state = tags;
    while (const TagItem* tag = NextTagItem(&state)) {
        if (tag->ti_Tag == ZAR_Button && count < kMaxButtons) {
            rd->gadgets[count] = (char*)tag->ti_Data;
            rd->return_values[count] = count + 1;
            ++count;
        } else if (tag->ti_Tag == ZAR_ButtonValue && count > 0) {
            rd->return_values[count - 1] = (LONG)tag->ti_Data;
        }
    }
    if (count >= 2) rd->return_values[count - 1] = 0;
    rd->gadgets[count] = nullptr;
}

LONG run_simple(IPCData* own, TagItem* tags) {
    auto* rd = (RequestData*)AllocVec(sizeof(RequestData), MEMF_CLEAR);
    if (!rd) return 0;
    ZarnSimpleRequest& r = rd->request;
    r.flags = (ULONG)GetTagData(ZAR_Flags, 0, tags);
    APTR parent = (APTR)GetTagData(ZAR_Window, 0, tags);
    if (!parent) {
        if (TagItem* screen = FindTagItem(ZAR_Screen, tags)) {
            parent = (APTR)screen->ti_Data;
            r.flags |= ZSRF_ScreenParent;
        }
    }
    LibData* data = zarn_libdata();
    r.title = (char*)GetTagData(ZAR_Title, (IPTR)L_GetString(data ? &data->locale : nullptr, kMsgRequestTitle), tags);
    r.message = (char*)GetTagData(ZAR_Message, 0, tags);
    r.gadgets = rd->gadgets;
    r.return_values = rd->return_values;
    r.string_buffer = (char*)GetTagData(ZAR_Buffer, 0, tags);
    r.string_len = (LONG)GetTagData(ZAR_BufferLength, 0, tags);
    r.string_buffer_2 = (char*)GetTagData(ZAR_Buffer2, 0, tags);
    r.string_len_2 = (LONG)GetTagData(ZAR_BufferLength2, 0, tags);
    r.history = (Att_List*)GetTagData(ZAR_History, 0, tags);
    r.check_text = (char*)GetTagData(ZAR_CheckText, 0, tags);
    r.check_ptr = (short*)GetTagData(ZAR_CheckPtr, 0, tags);
    r.flags |= ZSRF_WaitIPC;
    r.ipc = own;
    read_buttons(rd, tags);
    r.filereq = (APTR)GetTagData(ZAR_FileRequester, 0, tags);
    if (r.filereq) r.flags |= ZSRF_FileButton;
    const LONG result = L_DoSimpleRequest((Window*)parent, &r);
    FreeVec(rd);
    return result;
}

void requester_proc() {
    IPTR word = 0;
    IPCData* own = L_IPC_ProcStartup(&word, nullptr);
    if (!own) return;
    auto* startup = (ReqStartup*)word;
    LONG result = 0;
    if (startup->command == REQTYPE_FILE) {
        if (APTR requester = (APTR)GetTagData(ZAR_FileRequester, 0, startup->data))
            result = AslRequest(requester, startup->data);
    } else if (startup->command == REQTYPE_SIMPLE) {
        result = run_simple(own, startup->data);
    }
    // The result waits for the caller's answer: until then this record stays alive for the
    // commands the caller passes on, and the caller passes none on once it has the result.
    L_IPC_Command(startup->ipc, ASYNCREQ_RESULT, (ULONG)result, nullptr, nullptr, IPC_REPLY_TEMP);
    Forbid();
    L_IPC_Free(own);
    // Ends under Forbid; the end of the process releases it.
}

void refresh_messages(Window* window, AsyncRefreshFunc callback, APTR data) {
    if (!window || !callback) return;
    while (IntuiMessage* msg = L_CheckRefreshMsg(window, IDCMP_REFRESHWINDOW | IDCMP_CHANGEWINDOW)) {
        callback(msg->Class, window, data);
        ReplyMsg(&msg->ExecMessage);
    }
}

}  // namespace

extern "C" IntuiMessage* L_CheckRefreshMsg(Window* window, ULONG mask) {
    if (!window || !window->UserPort) return nullptr;
    IntuiMessage* found = nullptr;
    // Walked and changed under Forbid; a port shared by several windows gives only this
    // window's messages.
    Forbid();
    for (Node* node = window->UserPort->mp_MsgList.lh_Head; node->ln_Succ; node = node->ln_Succ) {
        auto* msg = (IntuiMessage*)node;
        if ((msg->Class & mask) && msg->IDCMPWindow == window) {
            Remove(node);
            found = msg;
            break;
        }
    }
    Permit();
    return found;
}

extern "C" LONG L_AsyncRequest(IPCData* my_ipc, ULONG type, Window* window, FUNCPTR callback, APTR data,
                               TagItem* tags) {
    // Without a command port of the caller's the result could never arrive.
    if (!my_ipc || !my_ipc->command_port || running_on_launcher()) return 0;
    auto* startup = (ReqStartup*)AllocVec(sizeof(ReqStartup), MEMF_CLEAR);
    if (!startup) return 0;
    startup->command = type;
    startup->window = window;
    startup->data = tags;
    startup->ipc = my_ipc;
    startup->libbase = (Library*)zarnlibbase_global;
    IPCData* child = nullptr;
    if (!L_IPC_Launch(nullptr, &child, kProcessName, (FUNCPTR)requester_proc, kRequesterStack, (IPTR)startup,
                      DOSBase)) {
        L_IPC_Free(child);
        FreeVec(startup);
        return 0;
    }
    LONG result = 0;
    bool ended = false;
    while (!ended) {
        refresh_messages(window, reinterpret_cast<AsyncRefreshFunc>(callback), data);
        while (auto* msg = (IPCMessage*)GetMsg(my_ipc->command_port)) {
            if (msg->command == ASYNCREQ_RESULT && !ended) {
                result = (LONG)msg->flags;
                ended = true;
            } else if ((msg->command == IPC_ABORT || msg->command == IPC_QUIT) && !ended) {
                L_IPC_Command(child, msg->command, (ULONG)msg->flags, msg->data, nullptr, IPC_REPLY_DETACHED);
            }
            L_IPC_Reply(msg);
        }
        if (ended) break;
        ULONG mask = 1UL << my_ipc->command_port->mp_SigBit;
        if (window && window->UserPort) mask |= 1UL << window->UserPort->mp_SigBit;
        Wait(mask);
    }
    FreeVec(startup);
    return result;
}

// The desktop services: a client registers for change notifications, the Workbench is opened and
// closed through the replaced system functions, and the client prints what it was told.
#include <cstdio>

#include "exec/exec.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5/notify.h"

namespace {

const char* kind_of(ULONG type) {
    switch (type) {
        case NTFY_WBOPEN: return "Workbench opened";
        case NTFY_WBCLOSE: return "Workbench closing";
        case NTFY_REXXPORT: return "a REXX port appears";
        default: return "something else";
    }
}

void print_notifications(MsgPort* port) {
    // GetMsg does not wait: the loop prints what has arrived so far and ends when the port is
    // empty.
    while (auto* msg = (ZarnNotify*)GetMsg(port)) {
        std::printf("  told: %s (type 0x%lx, user data %lu)\n", kind_of(msg->dn_Type), (unsigned long)msg->dn_Type,
                    (unsigned long)msg->dn_UserData);
        // A message with a reply port goes back to its sender; one without belongs to the
        // receiver, who frees it. Either way it must not be read afterwards, so the printing comes
        // first.
        if (msg->dn_Msg.mn_ReplyPort)
            ReplyMsg(&msg->dn_Msg);
        else
            FreeVec(msg);
    }
}

}  // namespace

void desktop_demo() {
    std::printf("Desktop notifications:\n");
    MsgPort* port = CreateMsgPort();
    if (!port) return;
    // The 42 is the user data that print_notifications shows, by which a client can tell its
    // requests apart.
    NotifyNode* node = L_AddNotifyRequest(NTFY_WBOPEN | NTFY_WBCLOSE | NTFY_REXXPORT, 42, port);
    if (!node) {
        DeleteMsgPort(port);
        return;
    }
    std::printf("  CloseWorkBench() -> %s\n", CloseWorkBench() ? "closed" : "still in use");
    // The port is emptied after each call, so that every notification is printed under the call
    // that caused it.
    print_notifications(port);
    std::printf("  OpenWorkBench() -> %s\n", OpenWorkBench() ? "open" : "failed");
    print_notifications(port);
    Task* workbench = FindTask("Workbench");
    std::printf("  FindTask(\"Workbench\") -> %s\n",
                workbench && workbench->tc_Node.ln_Name ? workbench->tc_Node.ln_Name : "none");
    L_RemoveNotifyRequest(node);
    // With the request removed, this last pass answers or frees what is still queued before the
    // port is deleted.
    print_notifications(port);
    DeleteMsgPort(port);
}

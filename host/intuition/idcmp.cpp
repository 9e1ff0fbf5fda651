// IDCMP: making, posting and taking back intuition's messages; ModifyIDCMP's port rules.
#include "intuition_private.h"
#include "devices/timer.h"
#include "utility/utility.h"

UWORD intuition_current_qualifier = 0;

namespace {

// Every message intuition posts comes back here when replied; it is freed on the next post or
// close. One port for all windows: a message replied after its window closed is still taken back.
MsgPort gReplyPort;
bool gReplyReady = false;

void freeMessage(IntuiMessage* m) {
    if (m->Class == IDCMP_IDCMPUPDATE && m->IAddress) FreeTagItems((TagItem*)m->IAddress);
    FreeVec(m);
}

}  // namespace

MsgPort* intuition_reply_port() {
    IntuitionLock lock;
    if (!gReplyReady) {
        memset(&gReplyPort, 0, sizeof(gReplyPort));
        gReplyPort.mp_Node.ln_Type = NT_MSGPORT;
        gReplyPort.mp_Node.ln_Name = (char*)"intuition replies";
        gReplyPort.mp_Flags = PA_IGNORE;
        NewList(&gReplyPort.mp_MsgList);
        gReplyReady = true;
    }
    return &gReplyPort;
}

void intuition_reclaim_replies() {
    IntuitionLock lock;
    MsgPort* port = intuition_reply_port();
    while (Message* m = GetMsg(port)) freeMessage((IntuiMessage*)m);
}

void intuition_idcmp_cleanup() { intuition_reclaim_replies(); }

bool intuition_post_ex(Window* w, ULONG cls, UWORD code, UWORD qualifier, APTR iaddress, WORD mx, WORD my) {
    IntuitionLock lock;
    if (!w || !(w->IDCMPFlags & cls) || !w->UserPort) return false;
    intuition_reclaim_replies();
    auto* m = (ExtIntuiMessage*)AllocVec(sizeof(ExtIntuiMessage), MEMF_CLEAR | MEMF_PUBLIC);
    if (!m) return false;
    IntuiMessage* im = &m->eim_IntuiMessage;
    im->ExecMessage.mn_Node.ln_Type = NT_MESSAGE;
    im->ExecMessage.mn_ReplyPort = intuition_reply_port();
    im->ExecMessage.mn_Length = sizeof(IntuiMessage);
    im->Class = cls;
    im->Code = code;
    im->Qualifier = qualifier;
    im->IAddress = iaddress;
    im->MouseX = mx;
    im->MouseY = my;
    TimeVal now;
    host_clock_now(&now);
    im->Seconds = now.tv_secs;
    im->Micros = now.tv_micro;
    im->IDCMPWindow = w;
    PutMsg(w->UserPort, &im->ExecMessage);
    return true;
}

bool intuition_post(Window* w, ULONG cls, UWORD code, UWORD qualifier, APTR iaddress) {
    if (!w) return false;
    return intuition_post_ex(w, cls, code, qualifier ? qualifier : intuition_current_qualifier, iaddress,
                             w->MouseX, w->MouseY);
}

// Take this window's queued messages off its port (another window's stay) and free them.
void intuition_drain_window_messages(HostWindow* hw) {
    IntuitionLock lock;
    Window* w = &hw->window;
    MsgPort* port = w->UserPort;
    if (port) {
        Node* n = port->mp_MsgList.lh_Head;
        while (n->ln_Succ) {
            Node* next = n->ln_Succ;
            auto* im = (IntuiMessage*)n;
            if (im->IDCMPWindow == w && im->ExecMessage.mn_ReplyPort == intuition_reply_port()) {
                Remove(n);
                freeMessage(im);
            }
            n = next;
        }
    }
    intuition_reclaim_replies();
}

// The port intuition made goes with the window; a port the caller set stays the caller's.
void intuition_free_window_ports(HostWindow* hw) {
    IntuitionLock lock;
    Window* w = &hw->window;
    MsgPort* own = hw->ownedPort;
    hw->ownedPort = nullptr;
    if (w->UserPort == own) w->UserPort = nullptr;
    if (!own) return;
    while (Message* m = GetMsg(own)) ReplyMsg(m);
    DeleteMsgPort(own);
    intuition_reclaim_replies();
}

BOOL ModifyIDCMP(Window* w, ULONG flags) {
    IntuitionLock lock;
    if (!w) return FALSE;
    HostWindow* hw = host_window(w);
    if (flags == 0) {
        intuition_drain_window_messages(hw);
        intuition_free_window_ports(hw);
        w->UserPort = nullptr;
        w->IDCMPFlags = 0;
        return TRUE;
    }
    if (!w->UserPort) {
        MsgPort* port = CreateMsgPort();
        if (!port) return FALSE;
        // A port made earlier and since replaced by the caller goes now.
        if (hw->ownedPort) intuition_free_window_ports(hw);
        hw->ownedPort = port;
        w->UserPort = port;
    }
    w->IDCMPFlags = flags;
    return TRUE;
}

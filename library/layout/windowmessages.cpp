// Windows that share one message port: taking one window's messages off the port, and closing
// a window without leaving its messages behind for the others.
#include "exec/exec.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5.h"

namespace {

// Removes and replies every message of `port` that `match` picks. Run under Forbid: other
// windows and Intuition keep posting to a shared port.
template <typename Match>
void strip_port(MsgPort* port, Match&& match) {
    Forbid();
    Node* node = port->mp_MsgList.lh_Head;
    while (Node* next = node->ln_Succ) {
        auto* msg = reinterpret_cast<IntuiMessage*>(node);
        if (match(msg)) {
            Remove(node);
            ReplyMsg(&msg->ExecMessage);
        }
        node = next;
    }
    Permit();
}

}  // namespace

extern "C" void L_StripIntuiMessagesZarn(Window* window) {
    if (!window || !window->UserPort) return;
    strip_port(window->UserPort, [window](IntuiMessage* msg) { return msg->IDCMPWindow == window; });
}

extern "C" void L_StripWindowMessages(MsgPort* port, IntuiMessage* except) {
    if (!port || !except) return;
    const ULONG cls = except->Class;
    strip_port(port, [except, cls](IntuiMessage* msg) { return msg != except && msg->Class == cls; });
}

extern "C" void L_CloseWindowSafely(Window* window) {
    if (!window) return;
    Forbid();
    L_StripIntuiMessagesZarn(window);
    window->UserPort = nullptr;
    ModifyIDCMP(window, 0);
    Permit();
    CloseWindow(window);
}

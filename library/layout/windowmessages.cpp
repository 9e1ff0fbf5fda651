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

// Removes from the window's user port every queued message of this window and replies it.
// window: the window.
extern "C" void L_StripIntuiMessagesZarn(Window* window) {
    if (!window || !window->UserPort) return;
    strip_port(window->UserPort, [window](IntuiMessage* msg) { return msg->IDCMPWindow == window; });
}

// With task switching forbidden, removes and replies every message on port of the class of except,
// but not except itself.
// port: the port; except: the message to keep.
extern "C" void L_StripWindowMessages(MsgPort* port, IntuiMessage* except) {
    if (!port || !except) return;
    const ULONG cls = except->Class;
    strip_port(port, [except, cls](IntuiMessage* msg) { return msg != except && msg->Class == cls; });
}

// With task switching forbidden, strips the window's messages from its port, detaches the port and
// clears its IDCMP; then closes the window.
// window: the window.
extern "C" void L_CloseWindowSafely(Window* window) {
    if (!window) return;
    Forbid();
    L_StripIntuiMessagesZarn(window);
    window->UserPort = nullptr;
    ModifyIDCMP(window, 0);
    Permit();
    CloseWindow(window);
}

// A busy window: the busy pointer, and a zero-size requester that blocks its input.
#include "core/memhandles.h"
#include "intuition/intuition_protos.h"
#include "layout/windowdata.h"
#include "libraries/zarn5.h"

// Shows the busy pointer and, in a configuration window, blocks its input with an empty requester.
// A second call while busy adds no second requester; without memory only the pointer shows the
// state.
// window: the window (NULL is ignored).
extern "C" void L_SetWindowBusy(Window* window) {
    if (!window) return;
    L_SetBusyPointer(window);
    WindowData* data = window_data(window);
    if (!data || data->busy_req) return;
    auto* req = static_cast<Requester*>(L_AllocMemH(data->memory, sizeof(Requester)));
    if (!req) return;  // without memory only the pointer shows the state
    if (Request(req, window))
        data->busy_req = req;
    else
        L_FreeMemH(req);
}

// Removes the blocking requester and the busy pointer.
// window: the window (NULL is ignored).
extern "C" void L_ClearWindowBusy(Window* window) {
    if (!window) return;
    ClearPointer(window);
    WindowData* data = window_data(window);
    if (!data || !data->busy_req) return;
    EndRequest(data->busy_req, window);
    L_FreeMemH(data->busy_req);
    data->busy_req = nullptr;
}

// Window identity: any window may point its UserData at a WindowID; the record is trusted only
// when it lies in memory the system knows, carries the magic and points back to the window.
#include "exec/exec.h"
#include "layout/windowdata.h"
#include "libraries/zarn5.h"

const char config_window_mark[] = "zarn config window";

WindowID* valid_window_id(Window* window) {
    if (!window) return nullptr;
    auto* id = static_cast<WindowID*>(window->UserData);
    if (!id || (IPTR)id <= 4095 || !TypeOfMem(id)) return nullptr;
    if (id->magic != WINDOW_MAGIC || id->window != window) return nullptr;
    return id;
}

WindowData* window_data(Window* window) {
    WindowID* id = valid_window_id(window);
    if (!id) return nullptr;
    auto* data = reinterpret_cast<WindowData*>(id);
    return data->pad3 == (APTR)config_window_mark ? data : nullptr;
}

extern "C" void L_SetWindowID(Window* window, WindowID* id, ULONG window_id, MsgPort* port) {
    if (!window) return;
    if (id) {
        window->UserData = id;
    } else {
        // Only the record already in UserData is tested: a small number or an address that is no
        // memory is not written through. A record the caller names is the caller's to give.
        id = static_cast<WindowID*>(window->UserData);
        if (!id || (IPTR)id <= 4095 || !TypeOfMem(id)) return;
    }
    id->magic = WINDOW_MAGIC;
    id->window = window;
    id->window_id = window_id;
    id->app_port = port;
}

extern "C" ULONG L_GetWindowID(Window* window) {
    WindowID* id = valid_window_id(window);
    return id ? id->window_id : (ULONG)-1;
}

extern "C" MsgPort* L_GetWindowAppPort(Window* window) {
    WindowID* id = valid_window_id(window);
    return id ? id->app_port : nullptr;
}

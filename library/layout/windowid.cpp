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

// Fills the window's identity record (in its user data): a magic number, the window, an id and an
// application port.
// window: the window (NULL is ignored); id: the record, or NULL to fill the record already in the
// window's user data; window_id: the window's id; port: the application port, or NULL.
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

// Reads the id from the window's identity record.
// window: the window.
// Returns the id, or -1 (0xFFFFFFFF) for NULL or a window without a valid record.
extern "C" ULONG L_GetWindowID(Window* window) {
    WindowID* id = valid_window_id(window);
    return id ? id->window_id : (ULONG)-1;
}

// Reads the port from the window's identity record.
// window: the window.
// Returns the port, or NULL without a valid record.
extern "C" MsgPort* L_GetWindowAppPort(Window* window) {
    WindowID* id = valid_window_id(window);
    return id ? id->app_port : nullptr;
}

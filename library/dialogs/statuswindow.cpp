// The status window: an ordinary busy configuration window with one centred text area that
// the caller updates while it works and closes with L_CloseConfigWindow.
#include "exec/exec.h"
#include "intuition/intuition.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/layout.h"
#include "libraries/zarn5/statuswindow.h"

namespace {

ConfigWindow status_window_box = {{POS_CENTER, POS_CENTER, 36, 3}, {0, 0, 8, 6}};

ObjectDef status_objects[] = {
    {ZOT_Area, 2 /* TEXTPEN */, {0, 0, SIZE_MAXIMUM, SIZE_MAXIMUM}, {2, 2, -2, -2}, 0,
     ZOF_UpdateText | ZOF_ThinFrame | ZOF_Recessed | ZOF_TextCentre, STATUS_TEXT_ID, nullptr},
    {ZOT_End, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, nullptr},
};

const char kDefaultTitle[] = "Zarn";

// The window's first object list, or NULL when it has none (its objects could not be added).
ObjectList* first_object_list(Window* window) {
    auto* data = DATA(window);
    if (!data) return nullptr;
    Node* head = data->object_list.lh_Head;
    return (head && head->ln_Succ) ? reinterpret_cast<ObjectList*>(head) : nullptr;
}

}  // namespace

// Opens a configuration window on the screen with a title and a line of text, and makes it busy
// (it takes no input). Close it with CloseConfigWindow().
// title: the window title (NULL: the built-in "Zarn"); text: the text, or NULL; screen: the screen
// (NULL: the default public screen); graph: not used; flags: further ZWF_ window flags.
// Returns the window, or NULL.
extern "C" struct Window* L_OpenStatusWindow(char* title, char* text, struct Screen* screen, ULONG /*graph*/,
                                             ULONG flags) {
    NewConfigWindow nw{};
    nw.parent = screen;
    nw.dims = &status_window_box;
    nw.title = title ? title : kDefaultTitle;
    nw.flags = flags | ZWF_ScreenParent | ZWF_ReqBackfill;
    Window* window = L_OpenConfigWindow(&nw);
    if (!window) return nullptr;
    ObjectList* objects = L_AddObjectList(window, status_objects);
    if (objects && text) L_SetGadgetValue(objects, STATUS_TEXT_ID, reinterpret_cast<IPTR>(text));
    L_SetWindowBusy(window);
    return window;
}

// Replaces the line of text.
// window: the status window (NULL is ignored); text: the new text.
extern "C" void L_SetStatusText(struct Window* window, char* text) {
    if (!window) return;
    if (ObjectList* objects = first_object_list(window))
        L_SetGadgetValue(objects, STATUS_TEXT_ID, reinterpret_cast<IPTR>(text));
}

// Does nothing.
// window: not used; text: not used; total: not used; count: not used.
extern "C" void L_UpdateStatusGraph(struct Window* /*window*/, char* /*text*/, ULONG /*total*/, ULONG /*count*/) {}

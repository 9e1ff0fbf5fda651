// Object records of a window: lookup by id across the window's later lists, boxes, re-kinding,
// per-object memory and freeing.
#include "layout/objects.h"

#include "core/memhandles.h"
#include "exec/exec.h"
#include "intuition/intuition_protos.h"
#include "layout/windowdata.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "utility/utility.h"

namespace {

void fill_rect(const IBox& box, Rectangle* rect) {
    rect->MinX = box.Left;
    rect->MinY = box.Top;
    rect->MaxX = (WORD)(box.Left + box.Width - 1);
    rect->MaxY = (WORD)(box.Top + box.Height - 1);
}

bool in_box(const IBox& box, LONG x, LONG y) {
    return x >= box.Left && x < box.Left + box.Width && y >= box.Top && y < box.Top + box.Height;
}

// The next object list of the same window, or NULL after the last.
ObjectList* next_list(ObjectList* list) {
    auto* next = reinterpret_cast<ObjectList*>(list->node.mln_Succ);
    return (next && next->node.mln_Succ) ? next : nullptr;
}

// The gadget object's chain: cut behind its last gadget and taken out of the window.
void remove_gadget_chain(ObjectList* list, GL_Object* object) {
    GL_GadgetInfo& g = object->gl_info.gadget;
    Gadget* first = g.context ? g.context : g.gadget;
    if (!first) return;
    Gadget* last = first;
    for (ULONG i = 1; i < g.components && last->NextGadget; ++i) last = last->NextGadget;
    if (list->window) RemoveGList(list->window, first, (LONG)g.components);
    last->NextGadget = nullptr;
    if (g.context)
        FreeGadgets(g.context);
    else
        DisposeObject(reinterpret_cast<Object*>(g.gadget));
    g.context = g.gadget = nullptr;
}

void unlink_object(ObjectList* list, GL_Object* object) {
    for (GL_Object** link = &list->firstobject; *link; link = &(*link)->next) {
        if (*link == object) {
            *link = object->next;
            return;
        }
    }
}

}  // namespace

APTR alloc_object_memory(GL_Object* object, ULONG size) {
    if (!object) return nullptr;
    if (!object->memory) object->memory = L_NewMemHandle(0, 0, MEMF_CLEAR);
    return object->memory ? L_AllocMemH(object->memory, size) : nullptr;
}

// Searches list and every object list after it in the window's chain.
// list: the first list; id: the object's id (0 to 65535).
// Returns the first object with that id, or NULL.
extern "C" GL_Object* L_GetObject(ObjectList* list, ULONG id) {
    if (id > 0xFFFF) return nullptr;
    for (; list; list = next_list(list)) {
        for (GL_Object* ob = list->firstobject; ob; ob = ob->next)
            if (ob->id == id) return ob;
    }
    return nullptr;
}

// Fills rect from the text box of a text, the frame of an area or the gadget's box.
// list: the object list; id: the object's id; rect: receives the rectangle.
// Returns FALSE when the object is missing or has no box.
extern "C" BOOL L_GetObjectRect(ObjectList* list, ULONG id, Rectangle* rect) {
    GL_Object* ob = L_GetObject(list, id);
    if (!ob || !rect) return FALSE;
    switch (ob->type) {
        case ZOT_Text: fill_rect(ob->gl_info.text.text_pos, rect); return TRUE;
        case ZOT_Area: fill_rect(ob->gl_info.area.area_pos, rect); return TRUE;
        case ZOT_Gadget: {
            Gadget* g = ob->gl_info.gadget.gadget;
            if (!g) return FALSE;
            fill_rect(IBox{g->LeftEdge, g->TopEdge, g->Width, g->Height}, rect);
            return TRUE;
        }
        default: return FALSE;
    }
}

// Tests x, y against the object's box: the gadget's for a gadget, the text box of a text, the
// frame of an area.
// object: the object; x: window x; y: window y.
// Returns TRUE when the point lies inside; FALSE for other object types.
extern "C" BOOL L_CheckObjectArea(GL_Object* object, LONG x, LONG y) {
    if (!object) return FALSE;
    switch (object->type) {
        case ZOT_Gadget: return in_box(object->dims, x, y);
        case ZOT_Text: return in_box(object->gl_info.text.text_pos, x, y);
        case ZOT_Area: return in_box(object->gl_info.area.area_pos, x, y);
        default: return FALSE;
    }
}

// Sets the object's kind, for example to make a button a requester button (kinds 1000 and 1001).
// list: the object list; id: the object's id; kind: the new kind.
extern "C" void L_SetObjectKind(ObjectList* list, ULONG id, UWORD kind) {
    if (GL_Object* ob = L_GetObject(list, id)) ob->object_kind = kind;
}

// Removes the object's gadget from the window and frees the object.
// list: the list holding it; object: the object (NULL is ignored).
extern "C" void L_FreeObject(ObjectList* list, GL_Object* object) {
    if (!list || !object) return;
    if (object->type == ZOT_Gadget) {
        remove_gadget_chain(list, object);
        DisposeObject(object->gl_info.gadget.image);
        object->gl_info.gadget.image = nullptr;
    }
    L_FreeMemHandle(object->memory);
    object->memory = nullptr;
    FreeTagItems(object->tags);
    object->tags = nullptr;
    unlink_object(list, object);
    L_FreeMemH(object);
}

// Removes the list's gadgets from the window, frees its objects and unlinks the list.
// list: the list (NULL is ignored).
extern "C" void L_FreeObjectList(ObjectList* list) {
    if (!list) return;
    while (list->firstobject) L_FreeObject(list, list->firstobject);
    if (list->node.mln_Succ && list->node.mln_Pred) Remove(reinterpret_cast<Node*>(&list->node));
    L_FreeMemH(list);
}

ObjectList* first_object_list(Window* window) {
    WindowData* data = window ? window_data(window) : nullptr;
    if (!data) return nullptr;
    auto* first = reinterpret_cast<ObjectList*>(data->object_list.lh_Head);
    return first->node.mln_Succ ? first : nullptr;
}

ObjectList* next_object_list(ObjectList* list) { return list ? next_list(list) : nullptr; }

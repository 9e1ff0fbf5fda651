// Relayout of a configuration window after its size changed, size limits in font units, and a
// window's normal and zoomed boxes kept from one run to the next.
#include "core/libdata.h"
#include "graphics/graphics.h"
#include "intuition/intuition_protos.h"
#include "layout/objects.h"
#include "layout/windowdata.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"
#include "libraries/zarn5/layout.h"
#include "utility/utility.h"

namespace {

bool library_class_kind(UWORD kind) {
    switch (kind) {
        case BUTTON_KIND:
        case CHECKBOX_KIND:
        case INTEGER_KIND:
        case NUMBER_KIND:
        case STRING_KIND:
        case TEXT_KIND:
        case ZK_Frame:
        case ZK_FontButton:
        case ZK_DirButton:
        case ZK_FileButton:
        case ZK_ListView: return true;
        default: return false;
    }
}

void set_box(Gadget* g, const IBox& box) {
    g->LeftEdge = box.Left;
    g->TopEdge = box.Top;
    g->Width = box.Width;
    g->Height = box.Height;
}

void resize_gadget(Window* window, GL_Object* object) {
    GL_GadgetInfo& g = object->gl_info.gadget;
    Gadget* first = g.context ? g.context : g.gadget;
    if (!first) return;
    UWORD position = RemoveGList(window, first, (LONG)g.components);
    const IBox& box = object->dims;
    if (library_class_kind(object->object_kind)) {
        gpResize msg{ZGM_RESIZE, nullptr, nullptr, box, 0, window, nullptr};
        if (IntuitionBase && IntuitionBase->lib_Version < 39)
            IDoMethodA(reinterpret_cast<Object*>(g.gadget), reinterpret_cast<Msg>(&msg));
        else
            DoGadgetMethodA(g.gadget, window, nullptr, reinterpret_cast<Msg>(&msg));
    } else if (object->object_kind == SLIDER_KIND && g.context && g.context->NextGadget) {
        Gadget* knob = g.context->NextGadget;
        set_box(knob, IBox{(WORD)(box.Left + 4), (WORD)(box.Top + 2), (WORD)(box.Width - 8), (WORD)(box.Height - 4)});
        if (knob->NextGadget) set_box(knob->NextGadget, box);
    } else {
        set_box(g.gadget, box);
    }
    AddGList(window, first, position, (LONG)g.components, nullptr);
}

GL_Object* resize_target(ObjectList* first, const GL_Object* object, ULONG* flags) {
    TagItem* tag = FindTagItem(ZOA_RelativeTo, object->tags);
    *flags = 0;
    if (!tag) {
        tag = FindTagItem(ZOA_InsideArea, object->tags);
        if (tag) *flags = ZCOD_InsideParent;
    }
    return tag ? L_GetObject(first, (ULONG)tag->ti_Data) : nullptr;
}

}  // namespace

// Erases the inner area, computes every object's box again for the window's new size, moves and
// resizes the gadgets and redraws.
// window: the window.
extern "C" void L_LayoutResize(Window* window) {
    WindowData* data = window ? window_data(window) : nullptr;
    if (!data) return;
    EraseRect(window->RPort, window->BorderLeft, window->BorderTop, window->BorderLeft + window->GZZWidth - 1,
              window->BorderTop + window->GZZHeight - 1);
    ObjectList* first = first_object_list(window);
    for (ObjectList* list = first; list; list = next_object_list(list)) {
        GL_Object* previous = nullptr;
        for (GL_Object* ob = list->firstobject; ob; previous = ob, ob = ob->next) {
            ULONG flags = 0;
            GL_Object* target = resize_target(first, ob, &flags);
            if (!target) flags = data->flags & ZWF_GrowToFit;
            ConfigWindow pos{ob->char_dims, ob->fine_dims};
            IBox box{};
            L_CalcObjectDims(window, window->RPort->Font, &pos, &box, previous, flags, ob, target);
            ob->dims = box;
            if (ob->type == ZOT_Gadget) {
                resize_gadget(window, ob);
            } else if (ob->type == ZOT_Area) {
                ob->flags &= ~(ULONG)ZOF_Drawn;
                AREA(ob).area_pos = box;
            }
        }
    }
    if (data->flags & ZWF_ReqBackfill) fill_requester_dither(window, data->drawinfo);
    RefreshWindowFrame(window);
    L_RefreshObjectList(window, nullptr);
    RefreshGadgets(window->FirstGadget, window, nullptr);
}

// Converts the font-unit sizes to pixels in the screen's font and gives them to WindowLimits(); a
// missing size gives 0 (no change).
// window: the window; mindims: the smallest size, or NULL; maxdims: the largest size, or NULL.
extern "C" void L_SetConfigWindowLimits(Window* window, ConfigWindow* mindims, ConfigWindow* maxdims) {
    if (!window || !window->WScreen) return;
    const RastPort& rp = window->WScreen->RastPort;
    auto width = [&](const ConfigWindow* d) {
        return d ? (LONG)d->fine_dim.Width + (LONG)d->char_dim.Width * rp.TxWidth : 0;
    };
    auto height = [&](const ConfigWindow* d) {
        return d ? (LONG)d->char_dim.Height * rp.TxHeight + d->fine_dim.Height : 0;
    };
    WindowLimits(window, width(mindims), height(mindims), (ULONG)width(maxdims), (ULONG)height(maxdims));
}

// Unless dims is already valid, stores the window's box as its normal size and its minimum size as
// its zoomed size, and marks the record valid.
// window: the window; dims: the record.
extern "C" void L_InitWindowDims(Window* window, WindowDimensions* dims) {
    if (!window || !dims || (dims->wd_Flags & WDF_Valid)) return;
    dims->wd_Normal = IBox{window->LeftEdge, window->TopEdge, window->Width, window->Height};
    dims->wd_Zoomed = IBox{window->LeftEdge, window->TopEdge, window->MinWidth, window->MinHeight};
    dims->wd_Flags |= WDF_Valid;
}

// Stores the window's current box in dims (as the zoomed or unzoomed size, by the window's state).
// window: the window; dims: the record.
extern "C" void L_StoreWindowDims(Window* window, WindowDimensions* dims) {
    if (!window || !dims) return;
    IBox box{window->LeftEdge, window->TopEdge, window->Width, window->Height};
    if (window->Flags & WFLG_ZOOMED) {
        dims->wd_Zoomed = box;
        dims->wd_Flags |= WDF_Zoomed;
    } else {
        dims->wd_Normal = box;
        dims->wd_Flags &= (UWORD)~WDF_Zoomed;
    }
}

// Compares the window's box with dims.
// window: the window; dims: the record.
// Returns TRUE when the window's width or height differs from the size dims holds for its zoom
// state.
extern "C" BOOL L_CheckWindowDims(Window* window, WindowDimensions* dims) {
    if (!window || !dims) return FALSE;
    const IBox& last = (dims->wd_Flags & WDF_Zoomed) ? dims->wd_Zoomed : dims->wd_Normal;
    return window->Width != last.Width || window->Height != last.Height;
}

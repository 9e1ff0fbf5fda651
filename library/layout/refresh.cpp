// Drawing texts and areas (frames, group boxes, separators, rulers, changing text fields), a
// window's redraw, and the two halves of a configuration window's refresh.
#include "core/libdata.h"
#include "core/memhandles.h"
#include "graphics/graphics.h"
#include "graphics/layers.h"
#include "graphics/text.h"
#include "intuition/intuition_protos.h"
#include "layout/objects.h"
#include "layout/windowdata.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/layout.h"

#include <cstring>

namespace {

constexpr IPTR kOriginalText = ~(IPTR)0;

UWORD pen(const DrawInfo* dri, UWORD index) { return dri ? dri->dri_Pens[index] : 1; }

// The object's text becomes `txt` when it differs from its copy; no memory leaves no copy.
void replace_text(GL_Object* object, const char* txt) {
    if (object->text && std::strcmp(object->text, txt) == 0) return;
    if (object->text) L_FreeMemH(object->text);
    object->text = nullptr;
    size_t len = std::strlen(txt);
    auto* copy = static_cast<char*>(alloc_object_memory(object, (ULONG)len + 1));
    if (copy) std::memcpy(copy, txt, len + 1);
    object->text = copy;
}

void line(RastPort* rp, LONG x0, LONG y0, LONG x1, LONG y1) {
    Move(rp, x0, y0);
    Draw(rp, x1, y1);
}

// Clears a rectangle to the back-fill, or paints it with the background pen.
void clear_rect(RastPort* rp, const GL_Object* object, LONG x0, LONG y0, LONG x1, LONG y1) {
    if (x1 < x0 || y1 < y0) return;
    if (object->bg == 0 && !(object->flags & ZOF_Cancel)) {
        EraseRect(rp, x0, y0, x1, y1);
    } else {
        SetAPen(rp, object->bg);
        RectFill(rp, x0, y0, x1, y1);
    }
}

void draw_text_object(RastPort* rp, GL_Object* object, const char* text) {
    if (!text) return;
    const GL_TextInfo& t = object->gl_info.text;
    SetAPen(rp, object->fg);
    SetBPen(rp, object->bg);
    Move(rp, t.text_pos.Left, t.text_pos.Top + rp->TxBaseline);
    ULONG len = (ULONG)std::strlen(text);
    Text(rp, text, len);
    if (t.uscore_pos < 0 || (ULONG)t.uscore_pos >= len) return;
    LONG x0 = t.text_pos.Left + TextLength(rp, text, (ULONG)t.uscore_pos);
    LONG w = TextLength(rp, text + t.uscore_pos, 1);
    LONG y = t.text_pos.Top + rp->TxBaseline + 1;
    line(rp, x0, y, x0 + w - 1, y);
}

void clear_inside(RastPort* rp, const GL_Object* object) {
    IBox r = AREA(object).area_pos;
    WORD th = (WORD)rp->TxHeight;
    if (object->flags & (ZOF_Raised | ZOF_Recessed)) {
        r.Top += 1;
        r.Height -= 2;
        WORD side = (object->flags & ZOF_ThinFrame) ? 1 : 2;
        r.Left += side;
        r.Width -= (WORD)(side * 2);
    }
    if (object->flags & ZOF_Titled) {
        r.Left += 2;
        r.Width -= 4;
        r.Top += (WORD)(th / 2);
        r.Height -= (WORD)(th / 2 + 2);
    }
    clear_rect(rp, object, r.Left - 1, r.Top, r.Left + r.Width - 1, r.Top + r.Height - 1);
}

// The groove of a group frame with a gap of `title_w` pixels for its title.
void draw_group_frame(RastPort* rp, const DrawInfo* dri, const IBox& f, LONG title_w) {
    LONG L = f.Left, T = f.Top, W = f.Width, H = f.Height;
    LONG gap = L + title_w + 2 * rp->TxWidth + 4;
    SetAPen(rp, pen(dri, SHADOWPEN));
    Move(rp, L + 3, T);
    Draw(rp, L, T);
    Draw(rp, L, T + H - 1);
    Move(rp, gap, T);
    Draw(rp, L + W - 2, T);
    Draw(rp, L + W - 2, T + H - 2);
    Draw(rp, L + 1, T + H - 2);
    SetAPen(rp, pen(dri, SHINEPEN));
    Move(rp, L + 3, T + 1);
    Draw(rp, L + 1, T + 1);
    Draw(rp, L + 1, T + H - 1);
    Draw(rp, L + W - 1, T + H - 1);
    Draw(rp, L + W - 1, T);
    line(rp, gap, T + 1, L + W - 3, T + 1);
}

void draw_ruler(RastPort* rp, const DrawInfo* dri, const IBox& f) {
    LONG L = f.Left, T = f.Top, W = f.Width, H = f.Height;
    SetAPen(rp, pen(dri, SHADOWPEN));
    for (LONG x : {L, L + W / 4, L + W / 2, L + W - 1 - W / 4, L + W - 2}) RectFill(rp, x, T + H, x + 1, T + H + 2);
}

void draw_frame(RastPort* rp, Window* window, const GL_Object* object, bool first) {
    WindowData* data = DATA(window);
    const IBox& f = AREA(object).area_pos;
    bool recessed = (object->flags & ZOF_Recessed) != 0;
    if ((first && (object->flags & ZOF_Raised)) || recessed) {
        if (object->flags & ZOF_ThinFrame) {
            Rectangle r{f.Left, f.Top, (WORD)(f.Left + f.Width - 1), (WORD)(f.Top + f.Height - 1)};
            L_DrawBox(rp, &r, data->drawinfo, recessed);
        } else {
            TagItem tags[] = {{GTBB_Recessed, (IPTR)recessed},
                              {GTBB_FrameType, AREA(object).frametype},
                              {GT_VisualInfo, (IPTR)data->visinfo},
                              {TAG_DONE, 0}};
            DrawBevelBoxA(rp, f.Left, f.Top, f.Width, f.Height, tags);
        }
        if (object->flags & ZOF_Ruler) draw_ruler(rp, data->drawinfo, f);
    } else if (first && (object->flags & ZOF_Separator)) {
        SetAPen(rp, pen(data->drawinfo, SHINEPEN));
        line(rp, f.Left, f.Top, f.Left + f.Width - 1, f.Top);
        SetAPen(rp, pen(data->drawinfo, SHADOWPEN));
        line(rp, f.Left, f.Top + 1, f.Left + f.Width - 1, f.Top + 1);
    }
}

ULONG fit_chars(RastPort* rp, const char* text, LONG width, LONG height) {
    if (width <= 0 || height <= 0) return 0;
    TextExtent ext{};
    return TextFit(rp, text, (ULONG)std::strlen(text), &ext, nullptr, 1, (ULONG)width, (ULONG)height);
}

void draw_area_object(RastPort* rp, Window* window, GL_Object* object, const char* text, bool first) {
    const IBox& f = AREA(object).area_pos;
    bool update = (object->flags & ZOF_UpdateText) != 0;
    if ((object->flags & ZOF_Clear) || (first && !(object->flags & ZOF_Default))) {
        clear_inside(rp, object);
        update = false;
    } else if (update) {
        SetDrMd(rp, JAM2);
    }
    LONG tx = 0, ty = 0;
    ULONG count = 0;
    if (object->flags & ZOF_Titled) {
        SetSoftStyle(rp, FSF_BOLD, FSF_BOLD);
        if (text) count = fit_chars(rp, text, f.Width - 2 * rp->TxWidth - 8, 0x7FFF);
        tx = f.Left + rp->TxWidth + 3;
        ty = f.Top - rp->TxHeight / 2;
        LONG w = count ? TextLength(rp, text, count) : 0;
        if (first) draw_group_frame(rp, DATA(window)->drawinfo, f, w);
    } else {
        draw_frame(rp, window, object, first);
        if (text) {
            count = fit_chars(rp, text, f.Width, f.Height);
            if (object->flags & ZOF_TextCentre) {
                tx = f.Left + (f.Width - TextLength(rp, text, count)) / 2;
                ty = f.Top + (f.Height - rp->TxHeight) / 2;
            } else {
                tx = AREA(object).text_pos.Left;
                ty = AREA(object).text_pos.Top;
            }
        }
    }
    LONG text_end = tx;
    if (count) {
        SetAPen(rp, object->fg);
        SetBPen(rp, object->bg);
        Move(rp, tx, ty + rp->TxBaseline);
        Text(rp, text, count);
        text_end = rp->cp_x;
    }
    if (!update) return;
    LONG top = f.Top + 1, bottom = f.Top + f.Height - 2, right = f.Left + f.Width - 3;
    if (!count) {
        clear_rect(rp, object, f.Left + 2, top, right, bottom);
        return;
    }
    if (tx > f.Left + 2) clear_rect(rp, object, f.Left + 2, top, tx - 1, bottom);
    if (text_end < right) clear_rect(rp, object, text_end, top, right, bottom);
}

}  // namespace

// Draws the object; optionally changes its pens and its text first.
// window: the window; object: the object; fg: the text pen, -1 to keep it; bg: the background pen,
// -1 to keep it; txt: a new text, NULL to keep it, -1 for the definition's text.
extern "C" void L_DisplayObject(Window* window, GL_Object* object, LONG fg, LONG bg, char* txt) {
    if (!window || !object || object->type == ZOT_Gadget) return;
    if (fg != -1) object->fg = (UBYTE)fg;
    if (bg != -1) object->bg = (UBYTE)bg;
    if ((IPTR)txt == kOriginalText) txt = const_cast<char*>(object->original_text);
    if (txt) replace_text(object, txt);
    const char* text = object->text ? object->text : object->original_text;
    bool first = !(object->flags & ZOF_Drawn);
    object->flags |= ZOF_Drawn;
    if (!window->RPort) return;
    RastPort rp = *window->RPort;
    if (object->type == ZOT_Text)
        draw_text_object(&rp, object, text);
    else if (object->type == ZOT_Area)
        draw_area_object(&rp, window, object, text, first);
}

// Draws every object of ref_list, or of all the window's lists when ref_list is NULL.
// window: the window; ref_list: the list, or NULL for all.
extern "C" void L_RefreshObjectList(Window* window, ObjectList* ref_list) {
    if (!window) return;
    if (ref_list) {
        for (GL_Object* ob = ref_list->firstobject; ob; ob = ob->next) L_DisplayObject(window, ob, -1, -1, nullptr);
        return;
    }
    for (ObjectList* list = first_object_list(window); list; list = next_object_list(list))
        for (GL_Object* ob = list->firstobject; ob; ob = ob->next) L_DisplayObject(window, ob, -1, -1, nullptr);
}

// Begins a GadTools refresh and draws the window's texts and areas (after the requester back-fill
// of a ZWF_ReqBackfill window); the caller may draw its own contents before ending it with
// EndRefreshConfigWindow().
// window: the window; final_state: non-zero to end the refresh at once.
extern "C" void L_StartRefreshConfigWindow(Window* window, LONG final_state) {
    WindowData* data = window ? window_data(window) : nullptr;
    if (!data) return;
    if (data->flags & ZWF_ReqBackfill) {
        LockLayerInfo(&window->WScreen->LayerInfo);
        GT_BeginRefresh(window);
        fill_requester_dither(window, data->drawinfo);
        GT_EndRefresh(window, FALSE);
    }
    GT_BeginRefresh(window);
    L_RefreshObjectList(window, nullptr);
    if (final_state) L_EndRefreshConfigWindow(window);
}

// Ends a refresh begun by StartRefreshConfigWindow(), redrawing the gadgets of a ZWF_ReqBackfill
// window.
// window: the window.
extern "C" void L_EndRefreshConfigWindow(Window* window) {
    WindowData* data = window ? window_data(window) : nullptr;
    if (!data) return;
    if (data->flags & ZWF_ReqBackfill) {
        RefreshGadgets(window->FirstGadget, window, nullptr);
        GT_RefreshWindow(window, nullptr);
        UnlockLayerInfo(&window->WScreen->LayerInfo);
    }
    GT_EndRefresh(window, TRUE);
}

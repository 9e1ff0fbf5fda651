// Gadget values kept in the object records: set and shown kind by kind, read back after input,
// choices replaced, gadgets disabled.
#include "core/libdata.h"
#include "intuition/gadgetclass.h"
#include "intuition/intuition_protos.h"
#include "layout/objects.h"
#include "layout/values.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"
#include "libraries/zarn5/layout.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr IPTR kNoSelection = ~(IPTR)0;

Window* list_window(const ObjectList* list) { return list->window; }

// The list the object was found in (the lists after `list` included).
ObjectList* owner_list(ObjectList* list, const GL_Object* object) {
    for (; list; list = next_object_list(list))
        for (GL_Object* ob = list->firstobject; ob; ob = ob->next)
            if (ob == object) return list;
    return nullptr;
}

StringInfo* string_info(const GL_Object* object) {
    Gadget* g = GADGET(object);
    return g ? static_cast<StringInfo*>(g->SpecialInfo) : nullptr;
}

void show_button(Window* window, Gadget* g, bool selected) {
    if (selected)
        g->Flags |= GFLG_SELECTED;
    else
        g->Flags &= (UWORD)~GFLG_SELECTED;
    RefreshGList(g, window, nullptr, 1);
}

// A secure field shows stars; the real text goes to the hidden half of its buffer.
void set_secure_text(Window* window, GL_Object* object, const char* value) {
    StringInfo* si = string_info(object);
    if (!si || !si->Buffer || si->MaxChars < 2) return;
    size_t half = (size_t)si->MaxChars / 2;
    size_t len = std::strlen(value);
    if (len > half - 1) len = half - 1;
    if (si->UndoBuffer) {
        std::memcpy(si->UndoBuffer, value, len);
        std::memset(si->UndoBuffer, '*', len);
        si->UndoBuffer[len] = '\0';
    }
    char stars[256];
    size_t shown = len < sizeof(stars) - 1 ? len : sizeof(stars) - 1;
    std::memset(stars, '*', shown);
    stars[shown] = '\0';
    set_gadget_attrs(window, object, STRINGA_TextVal, (IPTR)stars);
    std::memcpy(si->Buffer + half, value, len);
    si->Buffer[half + len] = '\0';
    std::memset(stars, 0, sizeof(stars));
}

void set_list_selection(Window* window, GL_Object* object, IPTR value) {
    object->gl_info.gadget.data = value;
    set_gadget_attrs(window, object, GTLV_Selected, value, value == kNoSelection ? (ULONG)TAG_IGNORE : (ULONG)GTLV_MakeVisible,
                     value);
}

void set_value(ObjectList* list, GL_Object* object, IPTR value) {
    Window* window = list_window(list);
    GL_GadgetInfo& g = object->gl_info.gadget;
    switch (object->object_kind) {
        case BUTTON_KIND:
            if (!g.gadget || !(g.gadget->Activation & GACT_TOGGLESELECT)) return;
            g.data = value;
            show_button(window, g.gadget, value != 0);
            return;
        case CHECKBOX_KIND:
            g.data = value ? 1 : 0;
            set_gadget_attrs(window, object, GTCB_Checked, g.data);
            if (object->control_id != 0xFFFF) L_DisableObject(list, object->control_id, (BOOL)g.data);
            return;
        case INTEGER_KIND: g.data = value; set_gadget_attrs(window, object, GTIN_Number, value); return;
        case LISTVIEW_KIND:
        case ZK_ListView: set_list_selection(window, object, value); return;
        case MX_KIND:
            g.data = value > 127 ? 0 : value;
            set_gadget_attrs(window, object, GTMX_Active, g.data);
            return;
        case NUMBER_KIND: g.data = value; set_gadget_attrs(window, object, GTNM_Number, value); return;
        case CYCLE_KIND: g.data = value; set_gadget_attrs(window, object, GTCY_Active, value); return;
        case PALETTE_KIND: g.data = value; set_gadget_attrs(window, object, ZPA_Selected, value); return;
        case SCROLLER_KIND: g.data = value; set_gadget_attrs(window, object, GTSC_Top, value); return;
        case SLIDER_KIND: g.data = value; set_gadget_attrs(window, object, GTSL_Level, value); return;
        case STRING_KIND:
            if ((object->flags2 & ZHF_Secure) && value)
                set_secure_text(window, object, reinterpret_cast<const char*>(value));
            else
                set_gadget_attrs(window, object, STRINGA_TextVal, value);
            return;
        case TEXT_KIND: set_gadget_attrs(window, object, GTTX_Text, value ? value : (IPTR) ""); return;
        default: g.data = value; return;
    }
}

// The number in an integer field, clamped to its range; with a message a change is shown and beeped.
void update_integer(Window* window, GL_Object* object, bool with_message) {
    GL_GadgetInfo& g = object->gl_info.gadget;
    StringInfo* si = string_info(object);
    LONG value = (si && si->Buffer) ? std::atoi(si->Buffer) : 0;
    if (g.choice_min || g.choice_max) {
        LONG clamped = value < g.choice_min ? g.choice_min : (value > g.choice_max ? g.choice_max : value);
        if (clamped != value && with_message) {
            set_gadget_attrs(window, object, GTIN_Number, (IPTR)clamped);
            DisplayBeep(nullptr);
        }
        value = clamped;
    }
    g.data = (IPTR)value;
}

void update_value(ObjectList* list, GL_Object* object, IntuiMessage* msg) {
    Window* window = list_window(list);
    GL_GadgetInfo& g = object->gl_info.gadget;
    switch (object->object_kind) {
        case BUTTON_KIND:
            if (g.gadget && (g.gadget->Activation & GACT_TOGGLESELECT))
                g.data = (g.gadget->Flags & GFLG_SELECTED) ? 1 : 0;
            if (msg) msg->Code = (UWORD)g.data;
            return;
        case CHECKBOX_KIND:
            g.data = (g.gadget && (g.gadget->Flags & GFLG_SELECTED)) ? 1 : 0;
            if (!msg) return;
            msg->Code = (UWORD)g.data;
            if (object->control_id != 0xFFFF) L_DisableObject(list, object->control_id, (BOOL)g.data);
            return;
        case INTEGER_KIND: update_integer(window, object, msg != nullptr); return;
        case LISTVIEW_KIND:
        case MX_KIND:
        case CYCLE_KIND:
        case PALETTE_KIND:
        case SCROLLER_KIND:
        case SLIDER_KIND:
        case ZK_ListView:
            if (msg) g.data = msg->Code;
            return;
        case ZK_FontButton: run_font_button(list, object, msg); return;
        case ZK_DirButton:
        case ZK_FileButton:
        case ZK_FileReqButton:
        case ZK_DirReqButton: run_file_button(list, object, msg); return;
        default: return;
    }
}

// A choice count replacing the old one; a selection at or beyond it moves to the last choice.
void set_count(GL_Object* object, LONG count) {
    GL_GadgetInfo& g = object->gl_info.gadget;
    g.choice_max = (WORD)count;
    if ((LONG)g.data >= count) g.data = (IPTR)(count - 1);
}

}  // namespace

ULONG set_gadget_attrs_a(Window* window, GL_Object* object, const TagItem* tags) {
    GL_GadgetInfo& g = object->gl_info.gadget;
    if (!g.gadget) return 0;
    if (g.context) {
        GT_SetGadgetAttrsA(g.gadget, window, nullptr, tags);
        return 1;
    }
    return SetGadgetAttrsA(g.gadget, window, nullptr, tags);
}

// Sets the gadget's value by its kind: a number, a check state, a text, a list selection, a cycle
// or radio choice, a pen. For a text or area object, value is its new text.
// list: the object list; id: the object's id; value: the value (a text or list pointer for those
// kinds).
extern "C" void L_SetGadgetValue(ObjectList* list, UWORD id, IPTR value) {
    GL_Object* object = L_GetObject(list, id);
    if (!object) return;
    ObjectList* owner = owner_list(list, object);
    if (object->type == ZOT_Text || object->type == ZOT_Area) {
        L_DisplayObject(owner->window, object, -1, -1, reinterpret_cast<char*>(value));
    } else if (object->type == ZOT_Gadget) {
        set_value(owner, object, value);
    }
}

// Reads the object's value as kept from the gadget's messages; for a string field, its text (the
// hidden text of a secure field).
// list: the object list; id: the object's id.
// Returns the value (a number, a state, a text pointer), 0 for a missing object.
extern "C" IPTR L_GetGadgetValue(ObjectList* list, UWORD id) {
    GL_Object* object = L_GetObject(list, id);
    if (!object) return 0;
    if (object->type != ZOT_Gadget || object->object_kind != STRING_KIND) return object->gl_info.gadget.data;
    StringInfo* si = string_info(object);
    if (si && si->Buffer) {
        if (object->flags2 & ZHF_Secure) return (IPTR)L_GetSecureString(GADGET(object));
        return (IPTR)si->Buffer;
    }
    LibData* ld = zarn_libdata();
    return ld ? (IPTR)ld->null_string : (IPTR) "";
}

// Clamps the value of an integer gadget to min..max and shows the clamped value.
// list: the object list; id: the object's id; min: the lowest value; max: the highest value.
// Returns the value after clamping; 0 when the object is no integer gadget.
extern "C" int L_BoundsCheckGadget(ObjectList* list, ULONG id, LONG min, LONG max) {
    GL_Object* object = L_GetObject(list, id);
    if (!object || object->type != ZOT_Gadget || object->object_kind != INTEGER_KIND) return 0;
    LONG value = (LONG)object->gl_info.gadget.data;
    if (value < min)
        value = min;
    else if (value > max)
        value = max;
    if (value != (LONG)object->gl_info.gadget.data) L_SetGadgetValue(list, (UWORD)id, (IPTR)value);
    return value;
}

// Stores the gadget's current value (number, text, check state, selection) in its object.
// list: the object list; msg: the message about the gadget, or NULL; id: the object's id.
extern "C" void L_UpdateGadgetValue(ObjectList* list, IntuiMessage* msg, UWORD id) {
    GL_Object* object = L_GetObject(list, id);
    if (!object || object->type != ZOT_Gadget) return;
    update_value(owner_list(list, object), object, msg);
}

// UpdateGadgetValue() for every gadget of list and of the lists after it.
// list: the first object list.
extern "C" void L_UpdateGadgetList(ObjectList* list) {
    for (ObjectList* l = list; l; l = next_object_list(l))
        for (GL_Object* ob = l->firstobject; ob; ob = ob->next)
            if (ob->type == ZOT_Gadget) update_value(l, ob, nullptr);
}

// For a gadget-down, gadget-up or mouse-move message, reads the state of the gadget in
// msg->IAddress back into its object; other classes are ignored.
// list: the object list; msg: the message.
extern "C" void L_StoreGadgetValue(ObjectList* list, IntuiMessage* msg) {
    if (!list || !msg) return;
    if (msg->Class != IDCMP_MOUSEMOVE && msg->Class != IDCMP_GADGETDOWN && msg->Class != IDCMP_GADGETUP) return;
    auto* gadget = static_cast<Gadget*>(msg->IAddress);
    if (!gadget) return;
    L_UpdateGadgetValue(list, msg, gadget->GadgetID);
}

// Gives a list view new labels or a cycle or radio gadget new texts.
// list: the object list; id: the object's id; choices: the new list (an Att_List for a list view)
// or text array; NULL gives a list view no labels.
extern "C" void L_SetGadgetChoices(ObjectList* list, ULONG id, IPTR choices) {
    GL_Object* object = L_GetObject(list, id);
    if (!object || object->type != ZOT_Gadget || !GADGET(object)) return;
    Window* window = owner_list(list, object)->window;
    GL_GadgetInfo& g = object->gl_info.gadget;
    switch (object->object_kind) {
        case LISTVIEW_KIND:
            if (!choices) {
                g.choice_max = 0;
                g.data = (IPTR)-1;
            } else if (choices == kNoSelection) {
                g.choice_max = 0;
            } else {
                set_count(object, L_Att_NodeCount(reinterpret_cast<Att_List*>(choices)));
            }
            set_gadget_attrs(window, object, GTLV_Labels, choices);
            return;
        case CYCLE_KIND: {
            if (!choices) {
                g.choice_max = 0;
                g.data = (IPTR)-1;
            } else {
                LONG n = 0;
                for (auto* s = reinterpret_cast<const char* const*>(choices); s[n]; ++n) {}
                set_count(object, n);
            }
            set_gadget_attrs(window, object, GTCY_Labels, choices);
            return;
        }
        case SCROLLER_KIND: {
            LONG total = (LONG)(choices & 0xFFFF);
            IPTR visible = (choices >> 16) & 0xFFFF;
            set_count(object, total);
            set_gadget_attrs(window, object, GTSC_Total, (IPTR)total, visible ? (ULONG)GTSC_Visible : (ULONG)TAG_IGNORE,
                             visible);
            return;
        }
        case SLIDER_KIND: {
            WORD min = (WORD)(choices & 0xFFFF);
            WORD max = (WORD)((choices >> 16) & 0xFFFF);
            g.choice_min = min;
            g.choice_max = (WORD)(max + 1);
            LONG v = (LONG)g.data;
            g.data = (IPTR)(v < min ? min : (v > max ? max : v));
            set_gadget_attrs(window, object, GTSL_Min, (IPTR)(LONG)min, GTSL_Max, (IPTR)(LONG)max);
            return;
        }
        case ZK_ListView: set_gadget_attrs(window, object, GTLV_Labels, choices); return;
        default: return;
    }
}

// Sets the disabled state of the object's gadget; objects without a gadget are left alone.
// list: the object list; id: the object's id; state: TRUE to disable.
extern "C" void L_DisableObject(ObjectList* list, ULONG id, BOOL state) {
    GL_Object* object = L_GetObject(list, id);
    if (!object || object->type != ZOT_Gadget || !GADGET(object)) return;
    set_gadget_attrs(owner_list(list, object)->window, object, GA_Disabled, (IPTR)(state != 0));
}

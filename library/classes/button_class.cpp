// The button family's dispatcher: creation (the string field's buffers), attributes, the press
// logic of buttons and check boxes, the string field's change signal, disposal and resizing.
#include "classes/button_class.h"
#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include <cstdio>
#include <cstring>

#include "classes/classfamily.h"
#include "core/conversions.h"
#include "devices/inputevent.h"
#include "exec/exec.h"
#include "graphics/graphics.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5/classes.h"
#include "utility/utility.h"

namespace {

// One dispatcher serves the whole family: button_new turns the class's user data into a kind bit
// in ButtonData's flags, and later methods branch on it. Handlers change the instance data and the
// Gadget's own Flags, then redraw through render_self when something visible changed.
// GFLG_SELECTED is the state shown, while BUTTONF_INSIDE and BUTTONF_WAS_SELECTED carry a press
// from GM_GOACTIVE through GM_HANDLEINPUT to GM_GOINACTIVE. Editing in a string field is left to
// the super class; the code here supplies its buffers and shrinks its box to the text line before
// it is first drawn.
constexpr UWORD kLeftRelease = IECODE_LBUTTON | IECODE_UP_PREFIX;
constexpr LONG kDefaultStringSize = 42;

// A push button has no bit of its own: it gets 0 and is recognised by the absence of the others.
ULONG kind_flag(IClass* cl) {
    switch (cl->cl_UserData) {
        case CLASS_STRING: return BUTTONF_STRING;
        case CLASS_CHECK: return BUTTONF_CHECK;
        case CLASS_VIEW: return BUTTONF_VIEW;
        case CLASS_FRAME: return BUTTONF_FRAME;
        case CLASS_GAUGE: return BUTTONF_GAUGE;
        default: return 0;
    }
}

WORD default_place(ULONG kind) {
    if (kind == BUTTONF_CHECK) return PLACETEXT_RIGHT;
    if (kind == BUTTONF_STRING || kind == BUTTONF_VIEW) return PLACETEXT_LEFT;
    return PLACETEXT_IN;
}

StringInfo* string_info(Gadget* g) { return static_cast<StringInfo*>(g->SpecialInfo); }

// The tag list a string field's super class gets in front of the caller's: the block's buffers
// where the caller gave none.
struct StringBuffers {
    char* block = nullptr;
    TagItem tags[6]{};
};

// Returns true with a null block when the caller gave all three buffers, and the caller's list is
// then used as it is. False means the allocation failed.
bool prepare_string_buffers(TagItem* caller, StringBuffers& out) {
    const bool given_text = FindTagItem(STRINGA_Buffer, caller), given_undo = FindTagItem(STRINGA_UndoBuffer, caller),
               given_work = FindTagItem(STRINGA_WorkBuffer, caller);
    if (given_text && given_undo && given_work) return true;
    LONG size = kDefaultStringSize;
    const TagItem* max = FindTagItem(STRINGA_MaxChars, caller);
    // When the caller supplied a buffer, STRINGA_MaxChars is taken as the buffer size unchanged.
    // Otherwise the maximum counts characters and gets one more for the NUL, so 20 becomes 21.
    if ((given_text || given_undo || given_work) && max) {
        size = (WORD)(max->ti_Data & 0xFFFF);
    } else {
        // The order of this array decides which tag wins, not the order in the caller's list.
        for (ULONG tag : {(ULONG)GTST_MaxChars, (ULONG)GTIN_MaxChars, (ULONG)STRINGA_MaxChars}) {
            if (const TagItem* t = FindTagItem(tag, caller)) {
                size = (LONG)t->ti_Data + 1;
                break;
            }
        }
    }
    // A size below one would make a block with no room for the terminating NUL.
    if (size < 1) size = 1;
    // One block holds three equal parts. A size of 21 gives 66 bytes, with text at 0, undo at 22
    // and work at 44, and clearing makes each an empty string.
    out.block = static_cast<char*>(AllocVec((ULONG)(3 * (size + 1)), MEMF_CLEAR));
    if (!out.block) return false;
    const IPTR step = (IPTR)(size + 1);
    // These items stand ahead of the caller's, so a first-match lookup such as FindTagItem meets
    // this size before the caller's own.
    out.tags[0] = {STRINGA_MaxChars, (IPTR)size};
    // A buffer the caller gave turns its item into TAG_IGNORE, so the lookup goes on to the
    // caller's tag.
    out.tags[1] = {given_text ? (ULONG)TAG_IGNORE : (ULONG)STRINGA_Buffer, (IPTR)out.block};
    out.tags[2] = {given_undo ? (ULONG)TAG_IGNORE : (ULONG)STRINGA_UndoBuffer, (IPTR)out.block + step};
    out.tags[3] = {given_work ? (ULONG)TAG_IGNORE : (ULONG)STRINGA_WorkBuffer, (IPTR)out.block + 2 * step};
    out.tags[4] = {GA_TabCycle, TRUE};
    // Continues into the caller's list without copying it, so both lists must stay valid during
    // the super class call.
    out.tags[5] = {TAG_MORE, (IPTR)caller};
    return true;
}

void free_string_block(char* block, LONG size) {
    if (!block) return;
    // The field may have held a password.
    std::memset(block, 0, (size_t)size);
    FreeVec(block);
}

// Keeps the string class's counts true after the buffer was written directly.
void string_written(StringInfo* si) {
    si->NumChars = (WORD)strlen(si->Buffer);
    // Positions past the new end are pulled back: a cursor at 8 becomes 3 when the new text has
    // three characters.
    if (si->BufferPos > si->NumChars) si->BufferPos = si->NumChars;
    if (si->DispPos > si->NumChars) si->DispPos = si->NumChars;
}

// Does nothing without a buffer of at least one byte. MaxChars includes the NUL, so longer text is
// cut, and null text empties the field.
void set_string_text(Gadget* g, const char* text) {
    StringInfo* si = string_info(g);
    if (!si || !si->Buffer || si->MaxChars < 1) return;
    if (text)
        stccpy(si->Buffer, text, si->MaxChars);
    else
        si->Buffer[0] = 0;
    string_written(si);
}

// The view owns its copy, so the caller may free or change the text afterwards. Null text or a
// failed allocation leaves no text.
void set_view_text(ButtonData* data, const char* text) {
    FreeVec(data->data);
    data->data = nullptr;
    if (!text) return;
    const size_t n = strlen(text) + 1;
    data->data = static_cast<char*>(AllocVec((ULONG)n, 0));
    if (data->data) std::memcpy(data->data, text, n);
}

// The result says whether to redraw, not whether the flag changed: with BUTTONF_NO_GHOST the flag
// still flips but false comes back.
bool set_disabled(Gadget* g, ButtonData* data, const TagItem* t) {
    const bool want = t->ti_Data != 0, now = (g->Flags & GFLG_DISABLED) != 0;
    if (want == now) return false;
    g->Flags ^= GFLG_DISABLED;
    return !(data->flags & BUTTONF_NO_GHOST);
}

// The text attributes of the string and view kinds; each kind takes only its own.
bool set_text_attribute(Gadget* g, ButtonData* data, TagItem* tags) {
    static const ULONG kTextTags[] = {STRINGA_TextVal, GTST_String, GTTX_Text, GTIN_Number, GTNM_Number};
    TagItem* t = nullptr;
    // The first tag in table order wins, whatever the order in the list, and the other text tags
    // are then disregarded.
    for (ULONG tag : kTextTags)
        if ((t = FindTagItem(tag, tags))) break;
    if (!t) return false;
    const bool string = data->flags & BUTTONF_STRING;
    switch (t->ti_Tag) {
        case GTIN_Number:
            if (string) {
                char number[16];
                // The cast keeps 32 signed bits, so 0xFFFFFFFF prints as -1. The longest result,
                // -2147483648, takes 12 bytes with its NUL.
                std::snprintf(number, sizeof(number), "%ld", (long)(LONG)t->ti_Data);
                set_string_text(g, number);
            }
            break;
        case GTNM_Number:
            if (!string) {
                data->value = (LONG)t->ti_Data;
                data->flags |= BUTTONF_NUMBER;
            }
            break;
        case GTTX_Text:
            if (!string) set_view_text(data, reinterpret_cast<const char*>(t->ti_Data));
            break;
        default:
            if (string) set_string_text(g, reinterpret_cast<const char*>(t->ti_Data));
            break;
    }
    // A tag meant for the other kind also counts as handled, though it changed nothing.
    return true;
}

// The attribute handling of OM_NEW and OM_SET; true when something changed that shows.
struct SetResult {
    bool changed = false;
    bool to_super = false;
};

SetResult set_attributes(Gadget* g, ButtonData* data, TagItem* tags) {
    SetResult r;
    const ULONG flags = data->flags;
    if (flags & (BUTTONF_STRING | BUTTONF_VIEW)) {
        bool handled = false;
        // String fields and views look at the disabled state and the text tags here, and no
        // others.
        if (TagItem* t = FindTagItem(GA_Disabled, tags)) {
            r.changed |= set_disabled(g, data, t);
            handled = true;
        }
        if (set_text_attribute(g, data, tags)) {
            r.changed = true;
            handled = true;
        }
        // A single handled tag keeps the whole list from the super class. For the remaining kinds
        // to_super stays false.
        r.to_super = !handled;
        return r;
    }
    if (flags & BUTTONF_GAUGE) {
        auto* gauge = reinterpret_cast<GaugeData*>(data);
        // Total and amount count as a change even when the value is the same, whereas the pens
        // below count only when they differ.
        if (TagItem* t = FindTagItem(ZBA_GaugeTotal, tags)) gauge->total = (LONG)t->ti_Data, r.changed = true;
        if (TagItem* t = FindTagItem(ZBA_GaugeAmount, tags)) gauge->free = (LONG)t->ti_Data, r.changed = true;
        for (auto [tag, pen] : {std::pair{(ULONG)ZBA_GaugePen, &gauge->fillpen},
                                std::pair{(ULONG)ZBA_GaugeAlertPen, &gauge->fillpen_alert}}) {
            // Both sides are compared as WORDs, so a pen passed as -1 matches a stored -1 whatever
            // the width of ti_Data.
            if (TagItem* t = FindTagItem(tag, tags); t && *pen != (WORD)t->ti_Data) {
                *pen = (WORD)t->ti_Data;
                r.changed = true;
            }
        }
        return r;
    }
    if (TagItem* t = FindTagItem(GA_Disabled, tags)) r.changed |= set_disabled(g, data, t);
    if (flags & BUTTONF_CHECK) {
        if (TagItem* t = FindTagItem(GTCB_Checked, tags)) {
            const bool want = t->ti_Data != 0, now = (g->Flags & GFLG_SELECTED) != 0;
            if (want != now) {
                // Flipping the bit is enough, since the wanted and current states are known to
                // differ.
                g->Flags ^= GFLG_SELECTED;
                r.changed = true;
            }
        }
    }
    return r;
}

void take_label(Gadget* g, ButtonData* data) {
    // Stays -1 for a gadget without a string label and for a frame, whose label is copied as
    // written with no key character looked for.
    data->title_uscore = -1;
    if (!g->GadgetText || (g->Flags & GFLG_LABELMASK) != GFLG_LABELSTRING) return;
    const char* label = reinterpret_cast<const char*>(g->GadgetText);
    if (data->flags & BUTTONF_FRAME)
        stccpy(data->title, label, sizeof(data->title));
    else
        data->title_uscore = (WORD)copy_label_key(data->title, sizeof(data->title) - 1, label);
    // The title now holds the text, so the gadget no longer points at the caller's string.
    g->GadgetText = nullptr;
}

// Must run before set_options and set_attributes: it assigns the flags outright, which would wipe
// option bits set earlier, and both of those test the kind bit.
void set_kind(IClass* cl, Gadget* g, ButtonData* data, TagItem* tags, char* block) {
    const ULONG kind = kind_flag(cl);
    data->flags = kind;
    switch (kind) {
        case BUTTONF_STRING: {
            auto* s = reinterpret_cast<StringData*>(data);
            // Keeps the full box, because button_field_shrink later reduces the gadget's own edges
            // in place.
            s->border = {g->LeftEdge, g->TopEdge, g->Width, g->Height};
            // Null when the caller supplied all the buffers, in which case button_dispose has no
            // block to free.
            s->buffer = block;
            // May stay null here; button_field_shrink then looks for a font once a window is
            // known.
            s->string_font = reinterpret_cast<TextFont*>(GetTagData(STRINGA_Font, 0, tags));
            s->change_task = reinterpret_cast<Task*>(GetTagData(ZBA_ChangeTask, 0, tags));
            s->change_bit = (WORD)GetTagData(ZBA_ChangeBit, 0, tags);
            // Puts the cursor at the end of the text the field was created with.
            if (StringInfo* si = string_info(g); si && si->Buffer) si->BufferPos = (WORD)strlen(si->Buffer);
            break;
        }
        case BUTTONF_CHECK: {
            auto* c = reinterpret_cast<CheckData*>(data);
            // A gadget too low for a mark gets none (an image of no height would draw outside).
            if (g->Height > 5)
                c->check_image = NewObject(nullptr, ZARN_IMAGE_CLASS, ZIA_Type, IM_CHECK, IA_Width, 13, IA_Height,
                                           g->Height - 5, TAG_DONE);
            // With this bit button_press keeps the new state after the release instead of
            // springing back.
            g->Activation |= GACT_TOGGLESELECT;
            break;
        }
        case BUTTONF_FRAME: data->value = (LONG)GetTagData(ZBA_FrameFlags, 0, tags); break;
        case BUTTONF_GAUGE: {
            auto* gauge = reinterpret_cast<GaugeData*>(data);
            // The pens hold -1 until set_attributes, which button_new runs afterwards, stores any
            // given in the tags.
            gauge->fillpen = gauge->fillpen_alert = -1;
            break;
        }
        default: break;
    }
}

void set_options(Gadget* g, ButtonData* data, TagItem* tags) {
    // The object owns this opened font, and button_dispose closes it.
    if (auto* attr = reinterpret_cast<TextAttr*>(GetTagData(ZGA_Font, 0, tags))) data->font = OpenFont(attr);
    // No border takes precedence when both border tags are set.
    if (GetTagData(ZBA_NoBorder, 0, tags))
        data->flags |= BUTTONF_NO_BORDER;
    else if (GetTagData(ZGA_ThinBorders, 0, tags))
        data->flags |= BUTTONF_THIN;
    if (GetTagData(ZBA_Bold, 0, tags)) data->flags |= BUTTONF_BOLD;
    if (GetTagData(ZBA_NoGhost, 0, tags)) data->flags |= BUTTONF_NO_GHOST;
    if (GetTagData(ZBA_Recessed, 0, tags)) data->flags |= BUTTONF_INVERT;
    // The style bits only add to ZBA_Bold; a style without FSF_BOLD does not switch bold off.
    const ULONG style = (ULONG)GetTagData(ZBA_TextStyle, 0, tags);
    if (style & FSF_BOLD) data->flags |= BUTTONF_BOLD;
    if (style & FSF_ITALIC) data->flags |= BUTTONF_ITALIC;
    const WORD place = (WORD)GetTagData(ZBA_LabelPlace, 0, tags);
    // A place of 0 counts as not given and falls back to the kind's default, such as
    // PLACETEXT_RIGHT for a check box.
    data->place = place ? place : default_place(data->flags & (BUTTONF_STRING | BUTTONF_CHECK | BUTTONF_VIEW));
    // The default of 2 is neither left nor right, so it means centred.
    data->justify = (WORD)GetTagData(ZBA_Justify, 2, tags);
    // Reads the frame bit, so set_kind must have run.
    take_label(g, data);
}

IPTR button_new(IClass* cl, Object* obj, opSet* msg) {
    StringBuffers buffers;
    // A copy of the message lets the tag list be replaced without altering the caller's message.
    opSet create = *msg;
    if (cl->cl_UserData == CLASS_STRING) {
        if (!prepare_string_buffers(msg->ops_AttrList, buffers)) return 0;
        // buffers lives on this stack frame, which suffices because the extended list is used only
        // during the super class call.
        if (buffers.block) create.ops_AttrList = buffers.tags;
    }
    auto* o = reinterpret_cast<Object*>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(&create)));
    if (!o) {
        // No object exists to take over the block, so it is released here.
        if (buffers.block) free_string_block(buffers.block, (LONG)buffers.tags[0].ti_Data + 1);
        return 0;
    }
    auto* g = reinterpret_cast<Gadget*>(o);
    auto* data = static_cast<ButtonData*>(INST_DATA(cl, o));
    // The order matters: the kind sets the flags, the options add to them, and the attributes act
    // on both. All three read the caller's own list, not the extended one.
    set_kind(cl, g, data, msg->ops_AttrList, buffers.block);
    set_options(g, data, msg->ops_AttrList);
    // The result is dropped, as a gadget still being created needs no redraw.
    set_attributes(g, data, msg->ops_AttrList);
    return (IPTR)o;
}

IPTR button_set(IClass* cl, Object* obj, opSet* msg) {
    auto* g = reinterpret_cast<Gadget*>(obj);
    auto* data = static_cast<ButtonData*>(INST_DATA(cl, obj));
    const SetResult r = set_attributes(g, data, msg->ops_AttrList);
    IPTR result = 0;
    // The super class gets its turn before the redraw, so the drawing shows its changes too. Its
    // answer is the result, or 0 when it is not asked.
    if (msg->MethodID == OM_SET && r.to_super) result = DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
    if (msg->MethodID == OM_SET && r.changed) render_self(obj, msg->ops_GInfo, GREDRAW_REDRAW);
    return result;
}

// Releases what this class owns first and calls the super class last, because the instance data is
// gone after that.
IPTR button_dispose(IClass* cl, Object* obj, Msg msg) {
    auto* data = static_cast<ButtonData*>(INST_DATA(cl, obj));
    if (data->font) CloseFont(data->font);
    if (data->flags & BUTTONF_STRING) {
        auto* s = reinterpret_cast<StringData*>(data);
        StringInfo* si = string_info(reinterpret_cast<Gadget*>(obj));
        // Rebuilds the size of the whole block from the field's limit, so 21 gives 66 as at
        // allocation, and the wipe covers all three parts. The StringInfo must be read before the
        // super class disposes of it.
        if (s->buffer) free_string_block(s->buffer, si ? 3 * ((LONG)si->MaxChars + 1) : 0);
    }
    if (data->flags & BUTTONF_CHECK) DisposeObject(reinterpret_cast<CheckData*>(data)->check_image);
    // Only views fill this pointer with an allocated copy.
    if (data->flags & BUTTONF_VIEW) FreeVec(data->data);
    return DoSuperMethodA(cl, obj, msg);
}

IPTR button_render_method(IClass* cl, Object* obj, gpRender* msg) {
    auto* g = reinterpret_cast<Gadget*>(obj);
    auto* data = static_cast<ButtonData*>(INST_DATA(cl, obj));
    GadgetInfo* gi = msg->gpr_GInfo;
    // Shrinking waits for the first render, because the window's font and size may be needed. The
    // flag stops later renders from repeating it, since each shrink subtracts from the current
    // box.
    if ((data->flags & BUTTONF_STRING) && !(data->flags & BUTTONF_SHRUNK)) {
        button_field_shrink(g, reinterpret_cast<StringData*>(data), gi ? gi->gi_Window : nullptr,
                            gi ? gi->gi_Requester : nullptr);
        data->flags |= BUTTONF_SHRUNK;
    }
    if (!msg->gpr_RPort) return 0;
    // The family's own drawing comes first, and for a string field the super class then draws over
    // it.
    button_render(cl, g, data, msg->gpr_RPort, gi);
    if (!(data->flags & BUTTONF_STRING)) return 0;
    // The super class sees an enabled gadget for the length of this call and so does not ghost the
    // text. The flag must come back straight after, since the field is still disabled.
    const bool unghost = (g->Flags & GFLG_DISABLED) && (data->flags & BUTTONF_NO_GHOST);
    if (unghost) g->Flags &= ~GFLG_DISABLED;
    IPTR result = DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
    if (unghost) g->Flags |= GFLG_DISABLED;
    return result;
}

// The pointer position counts from the gadget's top left corner, so a width of 50 accepts x from 0
// to 49.
bool pointer_inside(const Gadget* g, const gpInput* msg) {
    const LONG x = msg->gpi_Mouse.X, y = msg->gpi_Mouse.Y;
    return x >= 0 && x < g->Width && y >= 0 && y < g->Height;
}

// Press, drag in and out, release: the selected state follows the pointer; a release inside
// reports the gadget (a toggle reports each change).
IPTR button_press(Object* obj, Gadget* g, ButtonData* data, gpInput* msg, bool activating) {
    const InputEvent* ie = msg->gpi_IEvent;
    // Without an input event there is no press to follow, so the activation ends at once with
    // nothing reported.
    if (!ie) return GMR_NOREUSE;
    bool changed = false;
    if (activating) {
        // Remembers the state before the press; the release and button_end_press compare with it.
        data->flags = (g->Flags & GFLG_SELECTED) ? data->flags | BUTTONF_WAS_SELECTED
                                                 : data->flags & ~BUTTONF_WAS_SELECTED;
        g->Flags ^= GFLG_SELECTED;
        // Assumes the pointer is inside; the check further down flips both bits back if it is not.
        data->flags |= BUTTONF_INSIDE;
        changed = true;
    } else if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == kLeftRelease) {
        // A release is reported only when the state differs from the one before the press. A push
        // button goes from off to on and reports, as does a check box going from on to off. After
        // dragging out the state is back where it was, so nothing is reported.
        const bool selected = g->Flags & GFLG_SELECTED, was = data->flags & BUTTONF_WAS_SELECTED;
        data->flags &= ~BUTTONF_INSIDE;
        if (!selected) return was ? GMR_NOREUSE | GMR_VERIFY : GMR_NOREUSE;
        const IPTR result = was ? GMR_NOREUSE : GMR_NOREUSE | GMR_VERIFY;
        // A push button springs back and is redrawn, while a toggle keeps its new state.
        if (!(g->Activation & GACT_TOGGLESELECT)) {
            g->Flags &= ~GFLG_SELECTED;
            render_self(obj, msg->gpi_GInfo, GREDRAW_REDRAW);
        }
        return result;
    }
    // Crossing the edge flips both bits together, so a button that was off is on inside and off
    // outside. Moves that stay on one side redraw nothing.
    const bool inside = pointer_inside(g, msg), marked = data->flags & BUTTONF_INSIDE;
    if (inside != marked) {
        data->flags ^= BUTTONF_INSIDE;
        g->Flags ^= GFLG_SELECTED;
        changed = true;
    }
    if (changed) render_self(obj, msg->gpi_GInfo, GREDRAW_REDRAW);
    // An immediate gadget reports on the press itself and ends. Others stay active to receive
    // further input.
    return (g->Activation & GACT_IMMEDIATE) ? GMR_VERIFY : GMR_MEACTIVE;
}

// A press the system ended (or one the gadget ended at once, as an immediate button does)
// leaves the gadget as it was before the press, so it is never left drawn pressed.
void button_end_press(Object* obj, Gadget* g, ButtonData* data, gpGoInactive* msg) {
    const bool toggle = g->Activation & GACT_TOGGLESELECT;
    const bool selected = g->Flags & GFLG_SELECTED;
    bool want = selected;
    // An abort with the pointer inside restores a toggle's earlier state and releases a push
    // button. With the pointer outside, dragging out has already restored a toggle, so its state
    // is kept.
    if (msg->gpgi_Abort && (data->flags & BUTTONF_INSIDE))
        want = toggle && (data->flags & BUTTONF_WAS_SELECTED);
    else if (!toggle)
        want = false;
    // Cleared only after the test above has used it, so the next press starts fresh.
    data->flags &= ~BUTTONF_INSIDE;
    if (want == selected) return;
    g->Flags ^= GFLG_SELECTED;
    render_self(obj, msg->gpgi_GInfo, GREDRAW_REDRAW);
}

IPTR button_go_inactive(IClass* cl, Object* obj, gpGoInactive* msg) {
    IPTR result = DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
    auto* g = reinterpret_cast<Gadget*>(obj);
    auto* data = static_cast<ButtonData*>(INST_DATA(cl, obj));
    if (data->flags & BUTTONF_STRING) {
        auto* s = reinterpret_cast<StringData*>(data);
        // Signals only when the field was ended by an abort and a task was given. The range test
        // keeps the shift valid: bit 5 gives the mask 0x20.
        if (msg->gpgi_Abort && s->change_task && s->change_bit >= 0 && s->change_bit <= 31)
            Signal(s->change_task, 1UL << s->change_bit);
    } else if (!(data->flags & (BUTTONF_VIEW | BUTTONF_FRAME | BUTTONF_GAUGE))) {
        // Reached only by push buttons and check boxes, the kinds button_press handles.
        button_end_press(obj, g, data, msg);
    }
    return result;
}

IPTR button_resize(IClass* cl, Object* obj, gpResize* msg) {
    auto* g = reinterpret_cast<Gadget*>(obj);
    auto* data = static_cast<ButtonData*>(INST_DATA(cl, obj));
    // Takes the new box as it comes; nothing is drawn here and the super class is not called.
    g->LeftEdge = msg->gpr_Size.Left;
    g->TopEdge = msg->gpr_Size.Top;
    g->Width = msg->gpr_Size.Width;
    g->Height = msg->gpr_Size.Height;
    if (data->flags & BUTTONF_STRING) {
        auto* s = reinterpret_cast<StringData*>(data);
        // Renews the full box before the shrink below changes the gadget's copy.
        s->border = msg->gpr_Size;
        button_field_shrink(g, s, msg->gpr_Window, msg->gpr_Requester);
    }
    return 0;
}

}  // namespace

// Works in place on the gadget's current box, so that box must be the full one on entry. The
// field's own font is tried first, then the extension's, then the window's, and the one found is
// remembered for later calls.
void button_field_shrink(Gadget* g, StringData* s, Window* window, Requester* requester) {
    TextFont* font = s->string_font;
    if (!font) {
        StringInfo* si = string_info(g);
        if (si && si->Extension) font = si->Extension->Font;
        if (!font && window && window->RPort) font = window->RPort->Font;
        s->string_font = font;
    }
    LONG half = 0, reduction = 0;
    if (font) {
        LONG h = g->Height;
        // With a relative height, Height is an offset to the container's, so the real height is
        // their sum. A requester counts before the window.
        if (g->Flags & GFLG_RELHEIGHT) h += requester ? requester->Height : (window ? window->Height : 0);
        const LONG d = h - font->tf_YSize;
        if (d >= 2) {
            // Halving keeps the text line centred. Height 20 with an 8-line font leaves 12, so 6
            // come off above and below; height 21 also loses 12 and keeps the odd line.
            half = d / 2;
            reduction = 2 * half;
        }
    }
    // Leaves room for the border at the sides: a width of 100 becomes 92 with a thin border, 88
    // with the normal one, and stays 100 with none.
    if (s->button.flags & BUTTONF_THIN) {
        g->LeftEdge += 4;
        g->Width -= 8;
    } else if (!(s->button.flags & BUTTONF_NO_BORDER)) {
        g->LeftEdge += 6;
        g->Width -= 12;
    }
    g->Height -= (WORD)reduction;
    g->TopEdge += (WORD)half;
    if (g->Flags & GFLG_RELBOTTOM) g->TopEdge += 1;
}

// In a window 200 wide, a relative Left of -20 becomes 179 and a relative Width of -40 becomes
// 160. A requester is the container when there is one, and with neither the container size counts
// as 0.
IBox gadget_box(const Gadget* g, const IBox& box, const GadgetInfo* gi) {
    IBox out = box;
    LONG cw = 0, ch = 0;
    if (gi && gi->gi_Requester) {
        cw = gi->gi_Requester->Width;
        ch = gi->gi_Requester->Height;
    } else if (gi && gi->gi_Window) {
        cw = gi->gi_Window->Width;
        ch = gi->gi_Window->Height;
    }
    if (g->Flags & GFLG_RELRIGHT) out.Left = (WORD)(out.Left + cw - 1);
    if (g->Flags & GFLG_RELBOTTOM) out.Top = (WORD)(out.Top + ch - 1);
    if (g->Flags & GFLG_RELWIDTH) out.Width = (WORD)(out.Width + cw);
    if (g->Flags & GFLG_RELHEIGHT) out.Height = (WORD)(out.Height + ch);
    return out;
}

IPTR button_dispatch(Hook* hook, APTR object, APTR message) {
    // A class begins with its dispatcher hook, so the hook pointer is also the class pointer.
    auto* cl = reinterpret_cast<IClass*>(hook);
    auto* obj = static_cast<Object*>(object);
    auto* msg = static_cast<Msg>(message);
    auto* g = reinterpret_cast<Gadget*>(obj);
    switch (msg->MethodID) {
        // For OM_NEW the object argument is not yet an instance, so instance data is fetched only
        // inside the cases that have one.
        case OM_NEW: return button_new(cl, obj, reinterpret_cast<opSet*>(msg));
        case OM_SET: return button_set(cl, obj, reinterpret_cast<opSet*>(msg));
        case OM_DISPOSE: return button_dispose(cl, obj, msg);
        case GM_RENDER: return button_render_method(cl, obj, reinterpret_cast<gpRender*>(msg));
        case GM_GOACTIVE:
        case GM_HANDLEINPUT: {
            auto* data = static_cast<ButtonData*>(INST_DATA(cl, obj));
            // Views, frames and gauges cannot be pressed and decline activation at once.
            if (data->flags & (BUTTONF_VIEW | BUTTONF_FRAME | BUTTONF_GAUGE)) return GMR_NOREUSE;
            // Leaves the switch, so the super class handles a string field's activation and
            // typing.
            if (data->flags & BUTTONF_STRING) break;
            return button_press(obj, g, data, reinterpret_cast<gpInput*>(msg), msg->MethodID == GM_GOACTIVE);
        }
        case GM_GOINACTIVE: return button_go_inactive(cl, obj, reinterpret_cast<gpGoInactive*>(msg));
        case ZGM_RESIZE: return button_resize(cl, obj, reinterpret_cast<gpResize*>(msg));
        default: break;
    }
    return DoSuperMethodA(cl, obj, msg);
}

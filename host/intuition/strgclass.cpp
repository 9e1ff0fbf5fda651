// strgclass: a string gadget object on the editing engine, with its buffers, hook and modes.
#include "intuition_private.h"
#include "utility/utility.h"

namespace {

// Implements a BOOPSI string gadget class whose objects keep a StringInfo, its extension and their
// buffers in StrData. OM_NEW fixes the buffers first and then applies the attribute tags, because
// setting text writes into them. Input methods pass keys and clicks to the shared editing engine,
// turn the actions it returns into gadget return codes, redraw, and send the value to listeners
// through notifyValue. The engine works on the same StringInfo that SpecialInfo points to, so
// attribute changes and typed edits meet in one state.
struct StrData {
    StringInfo si;
    StringExtend sx;
    // Null here means the caller owns the matching buffer, so freeOwn must not wipe or free it.
    // The pointers in si and sx are the ones used for editing; these three record ownership.
    char* ownBuffer;      // buffers made here when the caller gave none
    char* ownUndo;
    char* ownWork;
    // Capacity in bytes with the terminator counted, so 10 leaves room for 9 characters. freeOwn
    // takes its wipe sizes from it, so it must keep the value used for the allocations.
    ULONG maxChars;
    // Big enough for the longest 32-bit value, "-2147483648", which needs 11 characters and a
    // terminator.
    char numberText[16];
};

// Wipes each buffer before freeing it, so typed text does not linger in released memory. Clearing
// the pointers makes a second call harmless, which matters when a failed OM_NEW cleans up and then
// sends OM_DISPOSE, whose handler comes here again.
void freeOwn(StrData* d) {
    size_t size = d->maxChars;
    if (d->ownBuffer) intuition_wipe(d->ownBuffer, size);
    if (d->ownUndo) intuition_wipe(d->ownUndo, size);
    // The work buffer was allocated one byte longer than the other two.
    if (d->ownWork) intuition_wipe(d->ownWork, size + 1);
    FreeVec(d->ownBuffer);
    FreeVec(d->ownUndo);
    FreeVec(d->ownWork);
    d->ownBuffer = d->ownUndo = d->ownWork = nullptr;
}

// Replaces the whole text, cutting it to MaxChars - 1 characters, and puts the cursor at its end.
// A null text empties the field. With MaxChars 4, "hello" becomes "hel" and BufferPos 3.
void copyText(StrData* d, const char* text) {
    if (!d->si.Buffer || d->si.MaxChars <= 0) return;
    size_t max = (size_t)d->si.MaxChars - 1;
    size_t n = text ? strnlen(text, max) : 0;
    // The new text may lie inside the gadget's own buffer, for instance when a value read with
    // OM_GET is set again, so the copy has to tolerate overlap.
    if (n) memmove(d->si.Buffer, text, n);
    d->si.Buffer[n] = 0;
    d->si.BufferPos = (WORD)n;
    d->si.DispPos = 0;
    intuition_string_fix(&d->si);
}

void setLong(StrData* d, LONG v) {
    snprintf(d->numberText, sizeof(d->numberText), "%ld", (long)v);
    copyText(d, d->numberText);
    d->si.LongInt = v;
}

// Applies the tags in list order and returns true when one of them can alter what is drawn; hook,
// mode and key map tags take effect without a redraw. Order matters to the caller: a text tag
// moves the cursor to the end, so a cursor tag has to follow it to survive.
bool setStringAttrs(IClass*, Gadget* g, StrData* d, const TagItem* tags) {
    bool changed = false;
    const TagItem* state = tags;
    while (TagItem* t = NextTagItem(&state)) {
        IPTR v = t->ti_Data;
        switch (t->ti_Tag) {
            case STRINGA_TextVal: copyText(d, (const char*)v); changed = true; break;
            // Setting a number also turns the gadget into an integer field, so later typing is
            // limited to digits and a sign, and notifications carry STRINGA_LongVal.
            case STRINGA_LongVal: g->Activation |= GACT_LONGINT; setLong(d, (LONG)v); changed = true; break;
            case STRINGA_BufferPos: d->si.BufferPos = (WORD)v; intuition_string_fix(&d->si); changed = true; break;
            // The fix holds DispPos at or below BufferPos. With the cursor at 0, asking for 5
            // gives 0 unless a STRINGA_BufferPos tag came earlier in the list.
            case STRINGA_DispPos: d->si.DispPos = (WORD)v; intuition_string_fix(&d->si); changed = true; break;
            case STRINGA_Font: d->sx.Font = (TextFont*)v; changed = true; break;
            // Two pens travel in one value, text pen in the low byte and background pen in the
            // next. For example, 0x0201 selects text pen 1 and background pen 2.
            case STRINGA_Pens: d->sx.Pens[0] = (UBYTE)(v & 0xFF); d->sx.Pens[1] = (UBYTE)((v >> 8) & 0xFF); changed = true; break;
            case STRINGA_ActivePens: d->sx.ActivePens[0] = (UBYTE)(v & 0xFF); d->sx.ActivePens[1] = (UBYTE)((v >> 8) & 0xFF); changed = true; break;
            case STRINGA_EditHook: d->sx.EditHook = (Hook*)v; break;
            // This replaces every mode bit, while the single-mode tags below change one bit each,
            // so a single-mode tag placed before it in the list is lost.
            case STRINGA_EditModes: d->sx.InitialModes = (ULONG)v; break;
            case STRINGA_ReplaceMode:
                if (v) d->sx.InitialModes |= SGM_REPLACE;
                else d->sx.InitialModes &= ~SGM_REPLACE;
                break;
            case STRINGA_FixedFieldMode:
                if (v) d->sx.InitialModes |= SGM_FIXEDFIELD;
                else d->sx.InitialModes &= ~SGM_FIXEDFIELD;
                break;
            case STRINGA_NoFilterMode:
                if (v) d->sx.InitialModes |= SGM_NOFILTER;
                else d->sx.InitialModes &= ~SGM_NOFILTER;
                break;
            case STRINGA_ExitHelp:
                if (v) d->sx.InitialModes |= SGM_EXITHELP;
                else d->sx.InitialModes &= ~SGM_EXITHELP;
                break;
            case STRINGA_Justification:
                // Both alignment bits are cleared before the new ones go in, so a value of 0 means
                // left alignment and the other activation flags survive.
                g->Activation = (UWORD)((g->Activation & ~(GACT_STRINGCENTER | GACT_STRINGRIGHT)) |
                                        (v & (GACT_STRINGCENTER | GACT_STRINGRIGHT)));
                changed = true;
                break;
            case STRINGA_AltKeyMap: d->si.AltKeyMap = (const KeyMap*)v; break;
            default: break;
        }
    }
    return changed;
}

// Buffers: the caller's when given (STRINGA_Buffer, _UndoBuffer, _WorkBuffer, MaxChars bytes each),
// else made here.
bool makeBuffers(StrData* d, const TagItem* tags) {
    ULONG max = (ULONG)GetTagData(STRINGA_MaxChars, SG_DEFAULTMAXCHARS, tags);
    if (max < 1) max = 1;
    // MaxChars is a signed 16-bit WORD in StringInfo, so a larger count would turn negative there.
    // The lower bound of 1 keeps room for the terminator and makes the index max - 1 valid.
    if (max > 0x7FFF) max = 0x7FFF;
    d->maxChars = max;
    d->si.MaxChars = (WORD)max;
    d->si.Buffer = (STRPTR)GetTagData(STRINGA_Buffer, 0, tags);
    d->si.UndoBuffer = (STRPTR)GetTagData(STRINGA_UndoBuffer, 0, tags);
    d->sx.WorkBuffer = (STRPTR)GetTagData(STRINGA_WorkBuffer, 0, tags);
    // The own pointer is assigned together with the working one, so a buffer allocated before a
    // later allocation fails is still released by freeOwn.
    if (!d->si.Buffer) d->si.Buffer = d->ownBuffer = (char*)AllocVec(max, MEMF_CLEAR);
    if (!d->si.UndoBuffer) d->si.UndoBuffer = d->ownUndo = (char*)AllocVec(max, MEMF_CLEAR);
    if (!d->sx.WorkBuffer) d->sx.WorkBuffer = d->ownWork = (char*)AllocVec(max + 1, MEMF_CLEAR);
    if (!d->si.Buffer || !d->si.UndoBuffer || !d->sx.WorkBuffer) return false;
    // A caller's buffer may arrive holding text, which is kept as the initial contents. The forced
    // terminator bounds it, and the fix then counts its characters and clamps the cursor fields.
    d->si.Buffer[max - 1] = 0;
    intuition_string_fix(&d->si);
    return true;
}

void render(Gadget* g, StrData* d, GadgetInfo* gi, RastPort* rp, bool active) {
    if (!gi || !gi->gi_Window || !rp) return;
    IBox box = intuition_gadget_box(g, gi->gi_Window, gi->gi_Requester);
    intuition_string_render(g, &d->si, rp, box, gi->gi_DrInfo, active);
}

// For drawing outside GM_RENDER, where no RastPort is supplied. The port obtained here has to be
// released on the same path, so render's early returns stay inside the pair.
void redraw(Gadget* g, StrData* d, GadgetInfo* gi, bool active) {
    RastPort* rp = ObtainGIRPort(gi);
    if (!rp) return;
    render(g, d, gi, rp, active);
    ReleaseGIRPort(rp);
}

// Sends the value in the form the gadget holds, a number or a pointer to the live text buffer. The
// flags separate interim reports during typing from the final one, which passes 0.
void notifyValue(Object* o, StrData* d, GadgetInfo* gi, ULONG flags) {
    auto* g = (Gadget*)o;
    if (g->Activation & GACT_LONGINT) {
        // Going through the signed pointer-sized type extends the sign, so -1 stays -1 in a tag
        // value wider than LONG.
        TagItem tags[] = {{STRINGA_LongVal, (IPTR)(SIPTR)d->si.LongInt}, {GA_ID, g->GadgetID}, {TAG_DONE, 0}};
        intuition_notify(o, gi, tags, flags);
    } else {
        TagItem tags[] = {{STRINGA_TextVal, (IPTR)d->si.Buffer}, {GA_ID, g->GadgetID}, {TAG_DONE, 0}};
        intuition_notify(o, gi, tags, flags);
    }
}

IPTR strDispatch(Hook* hook, APTR obj, APTR message) {
    // The dispatcher hook is the first member of IClass, so the hook's address is also the class's
    // address.
    auto* cl = (IClass*)hook;
    auto* o = (Object*)obj;
    auto* msg = (Msg)message;
    auto* g = (Gadget*)o;
    switch (msg->MethodID) {
        case OM_NEW: {
            // For OM_NEW the object argument is the class being instantiated, not a gadget. The
            // superclass has to create the object before there is instance data to fill, and from
            // here on no and ng are used instead of o and g.
            auto* no = (Object*)DoSuperMethodA(cl, o, msg);
            if (!no) return 0;
            auto* d = (StrData*)INST_DATA(cl, no);
            auto* ng = (Gadget*)no;
            const TagItem* tags = ((opSet*)msg)->ops_AttrList;
            if (!makeBuffers(d, tags)) {
                freeOwn(d);
                // Sent to this class, so the dispose case below runs too; it finds the own
                // pointers already null and passes the object on to the superclass.
                CoerceMethod(cl, no, OM_DISPOSE);
                return 0;
            }
            d->si.Extension = &d->sx;
            // Default pens are set before the tags are applied, so STRINGA_Pens and
            // STRINGA_ActivePens can override them.
            d->sx.Pens[0] = 1;
            d->sx.Pens[1] = 0;
            d->sx.ActivePens[0] = 1;
            d->sx.ActivePens[1] = 0;
            ng->SpecialInfo = &d->si;
            // The engine reads the Extension pointer just for gadgets marked as extended or
            // custom, so these flags make the font, pens, hook and work buffer count.
            ng->Flags |= GFLG_STRINGEXTEND;
            ng->Activation |= GACT_STRINGEXTEND;
            setStringAttrs(cl, ng, d, tags);
            return (IPTR)no;
        }
        case OM_DISPOSE:
            // The instance data is part of the object the superclass is about to free, so the
            // buffers have to go first.
            freeOwn((StrData*)INST_DATA(cl, o));
            return DoSuperMethodA(cl, o, msg);
        case OM_SET:
        case OM_UPDATE: {
            // The superclass handles its own attributes first. Its result joins the local change
            // flag, so either one leads to a redraw and to a nonzero return.
            IPTR r = DoSuperMethodA(cl, o, msg);
            auto* d = (StrData*)INST_DATA(cl, o);
            bool changed = setStringAttrs(cl, g, d, ((opSet*)msg)->ops_AttrList);
            GadgetInfo* gi = ((opSet*)msg)->ops_GInfo;
            if ((changed || r) && gi) redraw(g, d, gi, (g->Activation & GACT_ACTIVEGADGET) != 0);
            return r | (changed ? 1 : 0);
        }
        case OM_GET: {
            auto* m = (opGet*)msg;
            auto* d = (StrData*)INST_DATA(cl, o);
            switch (m->opg_AttrID) {
                // Hands out the live buffer, not a copy, so the text behind the pointer changes
                // with later edits.
                case STRINGA_TextVal: *m->opg_Storage = (IPTR)d->si.Buffer; return 1;
                case STRINGA_LongVal: *m->opg_Storage = (IPTR)(SIPTR)d->si.LongInt; return 1;
                case STRINGA_MaxChars: *m->opg_Storage = d->maxChars; return 1;
                case STRINGA_Buffer: *m->opg_Storage = (IPTR)d->si.Buffer; return 1;
                case STRINGA_UndoBuffer: *m->opg_Storage = (IPTR)d->si.UndoBuffer; return 1;
                case STRINGA_WorkBuffer: *m->opg_Storage = (IPTR)d->sx.WorkBuffer; return 1;
                case STRINGA_BufferPos: *m->opg_Storage = (IPTR)(LONG)d->si.BufferPos; return 1;
                case STRINGA_DispPos: *m->opg_Storage = (IPTR)(LONG)d->si.DispPos; return 1;
                case STRINGA_EditHook: *m->opg_Storage = (IPTR)d->sx.EditHook; return 1;
                case STRINGA_Font: *m->opg_Storage = (IPTR)d->sx.Font; return 1;
                case STRINGA_ReplaceMode: *m->opg_Storage = (d->sx.InitialModes & SGM_REPLACE) ? 1 : 0; return 1;
                case STRINGA_Justification: *m->opg_Storage = g->Activation & (GACT_STRINGCENTER | GACT_STRINGRIGHT); return 1;
                default: return DoSuperMethodA(cl, o, msg);
            }
        }
        case GM_RENDER: {
            auto* m = (gpRender*)msg;
            render(g, (StrData*)INST_DATA(cl, o), m->gpr_GInfo, m->gpr_RPort, (g->Activation & GACT_ACTIVEGADGET) != 0);
            return 0;
        }
        case GM_GOACTIVE: {
            auto* m = (gpInput*)msg;
            auto* d = (StrData*)INST_DATA(cl, o);
            if (g->Flags & GFLG_DISABLED) return GMR_NOREUSE;
            g->Activation |= GACT_ACTIVEGADGET;
            g->Flags |= GFLG_SELECTED;
            // Takes the undo snapshot, so it has to come before the click or the jump to the end
            // moves the cursor.
            intuition_string_activate(g, &d->si);
            // Activation by mouse puts the cursor at the clicked character; any other way, such as
            // tabbing in, puts it after the last one.
            if (m->gpi_IEvent && m->gpi_IEvent->ie_Class == IECLASS_RAWMOUSE)
                intuition_string_click(g, &d->si, m->gpi_IEvent, m->gpi_GInfo, m->gpi_Mouse.X);
            else
                d->si.BufferPos = d->si.NumChars;
            redraw(g, d, m->gpi_GInfo, true);
            return GMR_MEACTIVE;
        }
        case GM_HANDLEINPUT: {
            auto* m = (gpInput*)msg;
            auto* d = (StrData*)INST_DATA(cl, o);
            InputEvent* ie = m->gpi_IEvent;
            if (!ie) return GMR_MEACTIVE;
            if (ie->ie_Class == IECLASS_RAWMOUSE) {
                if (ie->ie_Code == IECODE_LBUTTON || ie->ie_Code == IECODE_RBUTTON) {
                    IBox b = intuition_gadget_box(g, m->gpi_GInfo->gi_Window, m->gpi_GInfo->gi_Requester);
                    // The mouse position is relative to the gadget's corner, so the test needs
                    // just the box's size.
                    bool in = m->gpi_Mouse.X >= 0 && m->gpi_Mouse.Y >= 0 && m->gpi_Mouse.X < b.Width && m->gpi_Mouse.Y < b.Height;
                    // GMR_REUSE ends editing and hands the same event back, so the press can still
                    // act on another gadget or open the menu. No final value is sent on this path.
                    if (!in || ie->ie_Code == IECODE_RBUTTON) return GMR_REUSE;
                    intuition_string_click(g, &d->si, ie, m->gpi_GInfo, m->gpi_Mouse.X);
                    redraw(g, d, m->gpi_GInfo, true);
                }
                return GMR_MEACTIVE;
            }
            if (ie->ie_Class != IECLASS_RAWKEY) return GMR_MEACTIVE;
            StringEditResult r = intuition_string_key(g, &d->si, ie, m->gpi_GInfo);
            // The text is redrawn before notification, without the cursor when the edit ends. Key
            // releases and bare qualifier keys come back with no actions and fall through to
            // GMR_MEACTIVE.
            if (r.actions & (SGA_USE | SGA_REDISPLAY)) redraw(g, d, m->gpi_GInfo, !(r.actions & SGA_END));
            if (r.actions & SGA_END) {
                *m->gpi_Termination = r.code;
                notifyValue(o, d, m->gpi_GInfo, 0);
                // GMR_VERIFY makes the end count as a completed gadget action, with Termination as
                // its code: 0 after Return, 9 after Tab unless a hook changed it.
                IPTR ret = GMR_NOREUSE | GMR_VERIFY;
                if (r.actions & SGA_NEXTACTIVE) ret |= GMR_NEXTACTIVE;
                if (r.actions & SGA_PREVACTIVE) ret |= GMR_PREVACTIVE;
                return ret;
            }
            // A hook can ask to move on without SGA_END; in that case neither GMR_VERIFY nor a
            // final notification is given.
            if (r.actions & SGA_NEXTACTIVE) return GMR_NOREUSE | GMR_NEXTACTIVE;
            if (r.actions & SGA_PREVACTIVE) return GMR_NOREUSE | GMR_PREVACTIVE;
            if (r.actions & SGA_REUSE) return GMR_REUSE;
            // SGA_USE also accompanies cursor moves and keys that do nothing, so an interim report
            // does not prove that the text differs.
            if (r.actions & SGA_USE) notifyValue(o, d, m->gpi_GInfo, OPUF_INTERIM);
            return GMR_MEACTIVE;
        }
        case GM_GOINACTIVE: {
            auto* m = (gpGoInactive*)msg;
            auto* d = (StrData*)INST_DATA(cl, o);
            g->Activation &= (UWORD)~GACT_ACTIVEGADGET;
            g->Flags &= (UWORD)~GFLG_SELECTED;
            // Centring and right alignment apply at DispPos 0, so scrolling left over from editing
            // is undone before the redraw. The renderer may still advance it to reach the cursor.
            d->si.DispPos = 0;
            redraw(g, d, m->gpgi_GInfo, false);
            return 0;
        }
        default:
            return DoSuperMethodA(cl, o, msg);
    }
}

}  // namespace

// Creates the class as a subclass of gadgetclass with one StrData per object. The result is null
// when MakeClass fails; otherwise the dispatcher is set before the caller can create objects.
IClass* intuition_make_strgclass() {
    IClass* cl = MakeClass(STRGCLASS, GADGETCLASS, nullptr, sizeof(StrData), 0);
    if (cl) cl->cl_Dispatcher.h_Entry = strDispatch;
    return cl;
}

// The string editing engine: one line editor over the US keymap, with the edit-hook protocol.
// strgclass and classic string gadgets share it; it runs on the input task.
//
// Keys and the edit operation they produce (before the hook sees it):
//   printable character      EO_INSERTCHAR (EO_REPLACECHAR in replace mode); full buffer: EO_NOOP + SGA_BEEP
//   non-digit in a LONGINT   EO_BADFORMAT + SGA_BEEP
//   Backspace / Shift-BS     EO_DELBACKWARD (one character / to the start); at the start EO_NOOP
//   Del / Shift-Del          EO_DELFORWARD (one character / to the end); at the end EO_NOOP
//   Left, Right (+Shift)     EO_MOVECURSOR (one character / to the start or end)
//   Return, Enter            EO_ENTER, SGA_END, Code 0
//   Tab / Shift-Tab          EO_NOOP, SGA_END | SGA_NEXTACTIVE / SGA_PREVACTIVE, Code 9
//   Right-Amiga Q            EO_UNDO (the buffer as it was at activation)
//   Right-Amiga X            EO_CLEAR
//   other Right-Amiga keys   EO_NOOP, Code the character (for the hook)
//   anything else            EO_NOOP
#include "intuition_private.h"
#include "devices/keymap.h"
#include "intuition/sghooks.h"
#include "utility/utility.h"

namespace {

// Edits one line of text held in a StringInfo and draws it. For each key, the text is copied to a
// work buffer, defaultEdit changes the copy and records the operation, an edit hook may revise the
// result, and the copy goes back to Buffer if SGA_USE is still set. Clicks move the cursor alone,
// and rendering scrolls to keep it visible. intuition_string_activate has to run when editing
// starts, since undo restores the snapshot it takes. Entry points re-run intuition_string_fix
// because Buffer can change between calls.
LONG bufferLength(const StringInfo* si) {
    if (!si->Buffer || si->MaxChars <= 0) return 0;
    return (LONG)strnlen(si->Buffer, (size_t)si->MaxChars - 1);
}

// Extension means something just for gadgets flagged as extended or for custom ones, so other
// gadgets get null here and callers fall back to plain defaults.
StringExtend* extensionOf(const Gadget* g, const StringInfo* si) {
    bool extended = (g->Flags & GFLG_STRINGEXTEND) || (g->Activation & GACT_STRINGEXTEND) || intuition_is_custom(g);
    return extended ? si->Extension : nullptr;
}

// Reads an optional minus and then digits, stopping at the first other character: "-12a" gives
// -12. Empty text or a lone "-" gives 0.
LONG parseLong(const char* s) {
    LONG sign = 1, v = 0;
    if (*s == '-') {
        sign = -1;
        ++s;
    }
    while (*s >= '0' && *s <= '9') v = v * 10 + (*s++ - '0');
    return v * sign;
}

// The default edit, applied to the work buffer.
void defaultEdit(SGWork& w, const StringInfo* si, UWORD key, UWORD qual, UBYTE ch, bool replace, bool longInt) {
    bool shift = (qual & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT)) != 0;
    // Both the longest text allowed and the index of the last terminator: MaxChars 4 gives 3.
    LONG max = si->MaxChars - 1;
    char* buf = w.WorkBuffer;
    w.EditOp = EO_NOOP;
    // SGA_USE is the default even for EO_NOOP, so cursor moves and changes made by a hook are
    // written back. The rejecting branches below replace it with SGA_BEEP, which leaves Buffer
    // alone.
    w.Actions = SGA_USE;
    w.Code = 0;
    // Tested before the key switch, so a Right-Amiga combination never inserts a character or ends
    // the edit by default.
    if (qual & IEQUALIFIER_RCOMMAND) {
        if (ch == 'q' || ch == 'Q') {
            w.EditOp = EO_UNDO;
            if (si->UndoBuffer) {
                strncpy(buf, si->UndoBuffer, (size_t)max);
                // strncpy adds no terminator when the source fills the whole count.
                buf[max] = 0;
            }
            w.NumChars = (WORD)strlen(buf);
            // The undo text may be shorter than the saved position, so the position is limited to
            // its length. The undo buffer itself is not changed, so clearing the field can still
            // be undone.
            w.BufferPos = si->UndoBuffer ? (WORD)(si->UndoPos <= w.NumChars ? si->UndoPos : w.NumChars) : w.BufferPos;
        } else if (ch == 'x' || ch == 'X') {
            w.EditOp = EO_CLEAR;
            buf[0] = 0;
            w.NumChars = 0;
            w.BufferPos = 0;
        } else {
            w.Code = ch;
        }
        return;
    }
    switch (key) {
        case RAWKEY_RETURN:
        case RAWKEY_ENTER:
            w.EditOp = EO_ENTER;
            w.Actions = SGA_USE | SGA_END;
            return;
        case RAWKEY_TAB:
            w.Actions = SGA_USE | SGA_END | (shift ? SGA_PREVACTIVE : SGA_NEXTACTIVE);
            w.Code = 9;
            return;
        case RAWKEY_BACKSPACE:
            if (w.BufferPos == 0) return;
            w.EditOp = EO_DELBACKWARD;
            {
                LONG from = shift ? 0 : w.BufferPos - 1;
                // The extra byte carries the terminator along. With "abcd" and the cursor at 2,
                // Backspace moves "cd" and its terminator to index 1, giving "acd" with cursor 1;
                // with Shift they move to index 0, giving "cd".
                memmove(buf + from, buf + w.BufferPos, (size_t)(w.NumChars - w.BufferPos + 1));
                w.NumChars = (WORD)(w.NumChars - (w.BufferPos - from));
                w.BufferPos = (WORD)from;
            }
            return;
        case RAWKEY_DEL:
            if (w.BufferPos >= w.NumChars) return;
            w.EditOp = EO_DELFORWARD;
            if (shift) {
                buf[w.BufferPos] = 0;
                w.NumChars = w.BufferPos;
            } else {
                // The count covers the tail after the deleted character plus the terminator: in
                // "abcd" with the cursor at 1, three bytes move and leave "acd". The cursor stays
                // where it is.
                memmove(buf + w.BufferPos, buf + w.BufferPos + 1, (size_t)(w.NumChars - w.BufferPos));
                w.NumChars--;
            }
            return;
        case RAWKEY_LEFT:
            w.EditOp = EO_MOVECURSOR;
            w.BufferPos = shift ? 0 : (WORD)(w.BufferPos > 0 ? w.BufferPos - 1 : 0);
            return;
        case RAWKEY_RIGHT:
            w.EditOp = EO_MOVECURSOR;
            w.BufferPos = shift ? w.NumChars : (WORD)(w.BufferPos < w.NumChars ? w.BufferPos + 1 : w.NumChars);
            return;
        default:
            break;
    }
    // Control codes and keys without a character end here as EO_NOOP. Codes from 128 up pass, so
    // accented characters can be typed.
    if (ch < 32 || ch == 127) return;
    // A minus sign is accepted just at the start of the field, where parseLong looks for it.
    if (longInt && !((ch >= '0' && ch <= '9') || (ch == '-' && w.BufferPos == 0))) {
        w.EditOp = EO_BADFORMAT;
        w.Actions = SGA_BEEP;
        return;
    }
    // Set before the capacity check, so a hook can see which character a full buffer turned away.
    w.Code = ch;
    // At the end of the text there is nothing to overwrite, so replace mode falls through to
    // insertion. Overwriting needs no free space and therefore works in a full buffer.
    if (replace && w.BufferPos < w.NumChars) {
        w.EditOp = EO_REPLACECHAR;
        buf[w.BufferPos] = (char)ch;
        w.BufferPos++;
        return;
    }
    if (w.NumChars >= max) {
        w.Actions = SGA_BEEP;
        return;
    }
    w.EditOp = EO_INSERTCHAR;
    // Opens a gap and moves the terminator with the tail. Typing b into "ac" at cursor 1 shifts
    // "c" and the terminator to index 2, giving "abc" with cursor 2. The check above guarantees
    // the extra byte fits.
    memmove(buf + w.BufferPos + 1, buf + w.BufferPos, (size_t)(w.NumChars - w.BufferPos + 1));
    buf[w.BufferPos] = (char)ch;
    w.BufferPos++;
    w.NumChars++;
}

// Wipes the scratch copy of a field when the edit is done.
struct ScratchWiper {
    // A reference, because the vector is filled after the wiper is created. The wiper must be
    // declared after the vector, so that it is destroyed first and still finds the memory in
    // place.
    std::vector<char>& buffer;
    ~ScratchWiper() {
        if (!buffer.empty()) intuition_wipe(buffer.data(), buffer.size());
    }
};

}  // namespace

void intuition_wipe(void* memory, size_t size) {
    // Volatile writes cannot be dropped as dead stores, which a compiler might otherwise do when
    // the memory is freed straight afterwards.
    volatile char* p = (volatile char*)memory;
    while (size--) *p++ = 0;
}

// NumChars from the buffer; BufferPos and DispPos kept inside it.
void intuition_string_fix(StringInfo* si) {
    si->NumChars = (WORD)bufferLength(si);
    // The order matters: BufferPos is limited by the new length and DispPos by the corrected
    // BufferPos. With 5 characters, BufferPos 9 and DispPos 7 both become 5.
    if (si->BufferPos > si->NumChars) si->BufferPos = si->NumChars;
    if (si->BufferPos < 0) si->BufferPos = 0;
    if (si->DispPos > si->BufferPos) si->DispPos = si->BufferPos;
    if (si->DispPos < 0) si->DispPos = 0;
}

void intuition_string_activate(Gadget*, StringInfo* si) {
    intuition_string_fix(si);
    // The whole buffer goes to the undo buffer, so a part hidden behind the text survives undo.
    if (si->UndoBuffer && si->Buffer && si->MaxChars > 0) memcpy(si->UndoBuffer, si->Buffer, (size_t)si->MaxChars);
    // Undo brings back this position along with the text, so it is taken after the fix and before
    // the caller moves the cursor.
    si->UndoPos = si->BufferPos;
}

// Runs one key press through the default edit and the hook, then commits or discards the outcome.
// The returned actions and code tell the caller whether to redraw, end or move on; both are 0 when
// the event is not an editing key.
StringEditResult intuition_string_key(Gadget* g, StringInfo* si, InputEvent* ie, GadgetInfo* gi) {
    StringEditResult result{0, 0};
    if (!si || !si->Buffer || si->MaxChars <= 0 || !ie || ie->ie_Class != IECLASS_RAWKEY) return result;
    // Key releases must not edit, or each key would act twice.
    if (ie->ie_Code & IECODE_UP_PREFIX) return result;
    // Pressing a qualifier key alone is no edit; its state reaches later events through
    // ie_Qualifier.
    if (ie->ie_Code >= RAWKEY_LSHIFT && ie->ie_Code <= RAWKEY_RAMIGA) return result;
    intuition_string_fix(si);
    StringExtend* sx = extensionOf(g, si);
    std::vector<char> scratch;
    ScratchWiper wiper{scratch};
    char* work = sx && sx->WorkBuffer ? sx->WorkBuffer : nullptr;
    if (!work) {
        scratch.assign((size_t)si->MaxChars + 1, 0);
        work = scratch.data();
    }
    // All MaxChars bytes are copied, not just the text, so data behind the terminator is not lost
    // when the work buffer is copied back. A supplied WorkBuffer therefore needs at least MaxChars
    // bytes.
    memcpy(work, si->Buffer, (size_t)si->MaxChars);
    work[si->MaxChars - 1] = 0;

    SGWork w{};
    w.Gadget = g;
    w.StringInfo = si;
    w.WorkBuffer = work;
    // Buffer is not modified until after the hook, so the hook can compare the old text here with
    // the proposed one in WorkBuffer.
    w.PrevBuffer = si->Buffer;
    w.Modes = sx ? sx->InitialModes : 0;
    w.IEvent = ie;
    w.BufferPos = si->BufferPos;
    w.NumChars = si->NumChars;
    w.LongInt = si->LongInt;
    w.GadgetInfo = gi;
    bool longInt = (g->Activation & GACT_LONGINT) != 0;
    UBYTE ch = MapRawKeyToChar(ie->ie_Code, ie->ie_Qualifier, si->AltKeyMap);
    defaultEdit(w, si, ie->ie_Code, ie->ie_Qualifier, ch, (w.Modes & SGM_REPLACE) != 0, longInt);
    // Computed from the proposed text, so the hook sees the number that would result from the
    // edit.
    if (longInt) w.LongInt = parseLong(work);

    if (sx && sx->EditHook) {
        ULONG command = SGH_KEY;
        // The hook gets the SGWork as its object and the command's address as its message. It may
        // change the work text, cursor, Code and Actions, so nothing is committed before it
        // returns.
        CallHookPkt(sx->EditHook, &w, &command);
    }
    // The hook's Actions hold whatever it returned.
    if (w.Actions & SGA_USE) {
        LONG max = si->MaxChars - 1;
        work[max] = 0;
        memcpy(si->Buffer, work, (size_t)max + 1);
        si->Buffer[max] = 0;
        // The length is counted again from the text, so a hook that edits WorkBuffer need not keep
        // NumChars right. The cursor is then clamped: 9 in a four-character text becomes 4.
        si->NumChars = (WORD)bufferLength(si);
        si->BufferPos = w.BufferPos < 0 ? 0 : (w.BufferPos > si->NumChars ? si->NumChars : w.BufferPos);
        // Parsed once more because the hook may have altered the text; the number follows the
        // final text and not a LongInt set by the hook.
        if (longInt) si->LongInt = w.LongInt = parseLong(si->Buffer);
    }
    if (w.Actions & SGA_BEEP) DisplayBeep(gi ? gi->gi_Screen : nullptr);
    result.actions = w.Actions;
    result.code = w.Code;
    return result;
}

// Moves the cursor to the character under relX, measured from the gadget's left edge, and lets an
// edit hook adjust or refuse the move.
void intuition_string_click(Gadget* g, StringInfo* si, InputEvent* ie, GadgetInfo* gi, LONG relX) {
    if (!si || !si->Buffer) return;
    intuition_string_fix(si);
    // A private RastPort used just for measuring text, so no drawing port is needed. It should
    // carry the font the text is drawn with, or clicks land on the wrong character.
    RastPort rp;
    InitRastPort(&rp);
    StringExtend* sx = extensionOf(g, si);
    TextFont* font = sx && sx->Font ? sx->Font : (gi && gi->gi_Window ? gi->gi_Window->IFont : nullptr);
    if (font) SetFont(&rp, font);
    LONG x = relX < 0 ? 0 : relX;
    LONG pos = si->DispPos;
    while (pos < si->NumChars) {
        // Measures from the first visible character through pos and stops once that width passes
        // x. With 8-pixel characters and x 20, widths 8 and 16 are passed and 24 is not, so the
        // cursor lands on the third visible character. A click beyond the text ends at NumChars.
        LONG w = TextLength(&rp, si->Buffer + si->DispPos, (ULONG)(pos - si->DispPos + 1));
        if (w > x) break;
        ++pos;
    }
    si->BufferPos = (WORD)pos;
    if (sx && sx->EditHook) {
        SGWork w{};
        std::vector<char> scratch((size_t)si->MaxChars + 1, 0);
        ScratchWiper wiper{scratch};
        memcpy(scratch.data(), si->Buffer, (size_t)si->MaxChars);
        w.Gadget = g;
        w.StringInfo = si;
        w.WorkBuffer = sx->WorkBuffer ? sx->WorkBuffer : scratch.data();
        // The hook's work buffer is loaded with the current text first, since it may still hold
        // the result of an earlier key.
        if (sx->WorkBuffer) memcpy(sx->WorkBuffer, si->Buffer, (size_t)si->MaxChars);
        w.PrevBuffer = si->Buffer;
        w.Modes = sx->InitialModes;
        w.IEvent = ie;
        w.BufferPos = si->BufferPos;
        w.NumChars = si->NumChars;
        w.LongInt = si->LongInt;
        w.GadgetInfo = gi;
        w.EditOp = EO_MOVECURSOR;
        w.Actions = SGA_USE;
        ULONG command = SGH_CLICK;
        CallHookPkt(sx->EditHook, &w, &command);
        // A click hook can change just the cursor: its edits to the work text are not copied back.
        // Without SGA_USE the position found above stays.
        if (w.Actions & SGA_USE) si->BufferPos = w.BufferPos < 0 ? 0 : (w.BufferPos > si->NumChars ? si->NumChars : w.BufferPos);
    }
}

// The text line: from DispPos, as many characters as fit; the cursor cell inverted while active.
void intuition_string_render(Gadget* g, StringInfo* si, RastPort* rp, const IBox& box, const DrawInfo* dri, bool active) {
    if (!si || !si->Buffer || box.Width <= 0 || box.Height <= 0) return;
    intuition_string_fix(si);
    // Font, pens and draw mode are changed on a copy, so the caller's RastPort keeps its settings.
    RastPort r = *rp;
    StringExtend* sx = extensionOf(g, si);
    if (sx && sx->Font) SetFont(&r, sx->Font);
    UBYTE fg = (UBYTE)intuition_pen(dri, TEXTPEN), bg = (UBYTE)intuition_pen(dri, BACKGROUNDPEN);
    // With an extension its own pen pairs replace the DrawInfo pens, one pair for editing and one
    // for rest.
    if (sx) {
        fg = active ? sx->ActivePens[0] : sx->Pens[0];
        bg = active ? sx->ActivePens[1] : sx->Pens[1];
    }
    SetDrMd(&r, JAM1);
    SetAPen(&r, bg);
    RectFill(&r, box.Left, box.Top, box.Left + box.Width - 1, box.Top + box.Height - 1);
    // Keep the cursor in view.
    LONG cellW = r.TxWidth ? r.TxWidth : 8;
    if (si->BufferPos < si->DispPos) si->DispPos = si->BufferPos;
    // Room for a cursor cell is reserved, so a cursor behind the last character still shows. With
    // 8-pixel characters, an 80-pixel box and the cursor at 10, 80 + 8 is too wide; DispPos 1
    // gives 72 + 8, which fits.
    while (si->DispPos < si->BufferPos &&
           TextLength(&r, si->Buffer + si->DispPos, (ULONG)(si->BufferPos - si->DispPos)) + cellW > box.Width) {
        si->DispPos++;
    }
    TextExtent te{};
    ULONG shown = TextFit(&r, si->Buffer + si->DispPos, (ULONG)(si->NumChars - si->DispPos), &te, nullptr, 1,
                          (ULONG)box.Width, (ULONG)box.Height + 1);
    si->DispCount = (WORD)shown;
    LONG tw = TextLength(&r, si->Buffer + si->DispPos, shown);
    LONG x = box.Left;
    // Alignment is for resting, unscrolled text. While active, the text starts at the left edge,
    // which is also where intuition_string_click measures from. In a 100-pixel box, 40 pixels of
    // text start at 30 when centred and at 60 when right-aligned.
    if (!active && si->DispPos == 0) {
        if (g->Activation & GACT_STRINGCENTER) x = box.Left + (box.Width - tw) / 2;
        else if (g->Activation & GACT_STRINGRIGHT) x = box.Left + box.Width - tw;
    }
    // Centres the font's height in the box and then steps down to the baseline: height 20, font
    // height 8 and baseline 6 give Top + 12.
    LONG baseline = box.Top + (box.Height - r.TxHeight) / 2 + r.TxBaseline;
    SetAPen(&r, fg);
    Move(&r, x, baseline);
    Text(&r, si->Buffer + si->DispPos, shown);
    if (active) {
        LONG cx = x + TextLength(&r, si->Buffer + si->DispPos, (ULONG)(si->BufferPos - si->DispPos));
        // The cursor is as wide as the character it covers, or one default cell at the end of the
        // text. It is cut at the box's right edge below.
        LONG cw = si->BufferPos < si->NumChars ? TextLength(&r, si->Buffer + si->BufferPos, 1) : cellW;
        LONG top = baseline - r.TxBaseline;
        if (cx + cw > box.Left + box.Width) cw = box.Left + box.Width - cx;
        if (cw > 0) {
            // Complementing inverts the pixels already drawn, so the text has to be drawn before
            // the cursor.
            SetDrMd(&r, COMPLEMENT);
            RectFill(&r, cx, top, cx + cw - 1, top + r.TxHeight - 1);
        }
    }
    if (g->Flags & GFLG_DISABLED) intuition_ghost(&r, intuition_pen(dri, BLOCKPEN), box.Left, box.Top, box.Width, box.Height);
}

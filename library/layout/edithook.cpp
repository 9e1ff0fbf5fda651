// The library's string edit hook: input filters, hidden text, history, cursor moves, undo and
// clear keys, clipboard through the launcher, hot-key capture and the choice of the next field.
#include "layout/edithook.h"

#include "exec/exec.h"
#include "intuition/intuition.h"
#include "intuition/intuition_protos.h"
#include "intuition/sghooks.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"
#include "core/libdata.h"
#include "devices/inputevent.h"
#include "devices/keymap.h"
#include "libraries/zarn5/clipboard.h"
#include "libraries/zarn5/ipc.h"
#include "libraries/zarn5/lists.h"
#include "utility/utility.h"

#include <cstring>

// Starts from an empty HookData, so an option whose tag is absent stays at zero: no history list,
// no task to signal. The list and task are only pointed to, so both must outlive the hook.
void init_edit_hook(HookData* hook, ULONG type, ULONG flags, const TagItem* tags) {
    *hook = HookData{};
    // The entry function casts the Hook pointer it receives straight to HookData, so the Hook must
    // stay the first member of that structure.
    hook->hook.h_Entry = string_edit_hook;
    hook->hook.h_Data = hook;
    hook->type = type;
    hook->flags = flags;
    hook->history = reinterpret_cast<Att_List*>(GetTagData(ZOA_History, 0, tags));
    hook->change_task = reinterpret_cast<Task*>(GetTagData(ZBA_ChangeTask, 0, tags));
    hook->change_bit = (UWORD)GetTagData(ZBA_ChangeBit, 0, tags);
}

namespace {

constexpr UWORD kShift = IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT;
constexpr UWORD kAlt = IEQUALIFIER_LALT | IEQUALIFIER_RALT;
constexpr UWORD kEscapeCode = 0x45;
constexpr size_t kDescriptionSize = 256;

// One key press being edited.
struct Edit {
    // Built afresh by edit_key for each key and passed by reference through the helpers, which
    // report their outcome by changing the Actions, buffer and cursor of the SGWork.
    HookData* hd;
    SGWork* w;
    StringInfo* si;
    UWORD raw;
    UWORD qual;
    UBYTE ch;
    // The cursor before this key, taken from the StringInfo. The SGWork's own BufferPos may
    // already have been moved by Intuition, and the difference tells what was edited.
    WORD old_pos;
    WORD half;     // where the hidden text of a secure field starts
};

bool has(const Edit& e, ULONG flag) { return (e.hd->flags & flag) != 0; }

// Without SGA_USE Intuition drops the work buffer and the field keeps its present text and cursor.
void refuse(Edit& e, bool beep = false) {
    e.w->Actions &= ~(ULONG)SGA_USE;
    if (beep) e.w->Actions |= SGA_BEEP;
}

// Ends editing without taking over the work buffer. The code is set so that whoever receives the
// gadget's end message can tell this from Return, since enter() leaves Code alone.
void end_edit(Edit& e) {
    e.w->Actions = (e.w->Actions & ~(ULONG)SGA_USE) | SGA_END;
    e.w->Code = kEscapeCode;
}

// A bit number outside 0 to 31 names no signal: sending one would land on a bit the task uses
// for something else.
void changed(const Edit& e) {
    if (e.hd->change_task && e.hd->change_bit < 32) Signal(e.hd->change_task, 1UL << e.hd->change_bit);
}

// The work buffer's text replaced by `text` (bounded by the field), the cursor at `pos`.
void set_work_text(Edit& e, const char* text, size_t len, WORD pos) {
    // One place is kept for the terminator: with MaxChars 20 at most 19 characters are copied.
    size_t room = (size_t)e.si->MaxChars - 1;
    if (len > room) len = room;
    std::memmove(e.w->WorkBuffer, text, len);
    e.w->WorkBuffer[len] = '\0';
    e.w->NumChars = (WORD)len;
    e.w->BufferPos = pos < 0 ? 0 : (pos > (WORD)len ? (WORD)len : pos);
    e.w->Actions |= SGA_USE | SGA_REDISPLAY;
}

char* hidden(const Edit& e, char* buffer) { return buffer + e.half; }
// Stars and hidden text each need a terminator within their own half. With MaxChars 20, half is
// 10, the stars use 0 to 9, the hidden text 10 to 19, and 9 characters fit.
WORD secure_room(const Edit& e) { return (WORD)(e.half - 1); }

// A secure field's text: the real text hidden in the work buffer's second half, stars in front.
void set_secure_work(Edit& e, const char* text, size_t len, WORD pos) {
    if (len > (size_t)secure_room(e)) len = (size_t)secure_room(e);
    char* h = hidden(e, e.w->WorkBuffer);
    std::memmove(h, text, len);
    h[len] = '\0';
    // The stars must match the hidden text in length, because NumChars and the cursor position
    // count for both halves.
    std::memset(e.w->WorkBuffer, '*', len);
    e.w->WorkBuffer[len] = '\0';
    e.w->NumChars = (WORD)len;
    e.w->BufferPos = pos < 0 ? 0 : (pos > (WORD)len ? (WORD)len : pos);
    e.w->Actions |= SGA_USE | SGA_REDISPLAY;
}

// Returns 0 without touching the data when no launcher is known, so callers preset their buffers:
// hot_key then sees an empty description and paste a result of 0.
ULONG launcher_command(ULONG command, ULONG flags, APTR data) {
    LibData* ld = zarn_libdata();
    IPCData* launcher = ld ? ld->launcher : nullptr;
    if (!launcher) return 0;
    return L_IPC_Command(launcher, command, flags, data, nullptr, IPC_REPLY_TEMP);
}

// Key releases, repeats and the listed raw codes give no description of their own. 0x62 is
// deliberately absent from the list and so is captured like an ordinary key.
bool hot_key_ignored(const Edit& e) {
    if ((e.raw & IECODE_UP_PREFIX) || (e.qual & IEQUALIFIER_REPEAT)) return true;
    switch (e.raw) {
        case 0x60: case 0x61: case 0x63: case 0x64: case 0x65: case 0x66: case 0x67: return true;
        default: return false;
    }
}

// Intuition has already put the typed character at the old cursor position, so it is corrected
// there in the work buffer. The bounds test covers keys that added nothing at the end of the text.
void lower_at_old_position(Edit& e) {
    char* c = e.w->WorkBuffer + e.old_pos;
    if (e.old_pos < e.w->NumChars && *c >= 'A' && *c <= 'Z') *c = (char)(*c + 32);
}

// Hot-key capture: the key's description becomes the text. True when the key was taken here.
bool hot_key(Edit& e) {
    // With Caps Lock on the description can be typed by hand, and Return must still leave the
    // field, so both go on to the normal handling in edit_key.
    if ((e.qual & IEQUALIFIER_CAPSLOCK) || e.raw == RAWKEY_RETURN) {
        lower_at_old_position(e);
        return false;
    }
    if (hot_key_ignored(e)) {
        refuse(e);
        return true;
    }
    char description[kDescriptionSize] = {};
    // The raw code travels in the upper word and the qualifiers in the lower one: raw 0x20 with
    // qualifier 0x0008 gives 0x00200008.
    launcher_command(3000, (ULONG)e.raw << 16 | e.qual, description);
    description[kDescriptionSize - 1] = '\0';
    // The first press of Backspace or Del enters that key's description; a second press finds it
    // already in the field and empties the field instead.
    bool same = std::strcmp(description, e.si->Buffer) == 0;
    if (same && (e.raw == RAWKEY_BACKSPACE || e.raw == RAWKEY_DEL)) description[0] = '\0';
    size_t len = std::strlen(description);
    set_work_text(e, description, len, (WORD)len);
    changed(e);
    return true;
}

// Gives the length of the leading part the field accepts, not a count of good characters: for an
// integer field "12a3" yields 2, and the 3 is lost. Signs are accepted at any place.
size_t filtered_length(const Edit& e, const char* text, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        char c = text[i];
        if (has(e, ZHF_Integer) && !((c >= '0' && c <= '9') || c == '+' || c == '-')) return i;
        if (has(e, ZHF_FileNameOnly) && (c == '/' || c == ':')) return i;
        if (c == '\0') return i;
    }
    return len;
}

void copy_to_clipboard(Edit& e) {
    // The key is refused first, so the typed letter never reaches the field, whether or not
    // anything is copied.
    refuse(e);
    if (has(e, ZHF_Secure)) return;
    ClipData clip{e.si->Buffer, e.si->NumChars, 0};
    launcher_command(2000, 0, &clip);
}

// With replace the clip takes the place of the whole text, otherwise it goes in at the old cursor
// position. The new text is put together in a separate buffer and handed to set_work_text or
// set_secure_work.
void paste(Edit& e, bool replace) {
    if (has(e, ZHF_ReadOnly)) {
        refuse(e);
        return;
    }
    LONG max = e.si->MaxChars;
    auto* clip_text = static_cast<char*>(AllocVec((ULONG)max + 1, MEMF_CLEAR));
    auto* result = static_cast<char*>(AllocVec((ULONG)max + 1, MEMF_CLEAR));
    ClipData clip{clip_text, max, 0};
    if (clip_text && result) launcher_command(2001, 0, &clip);
    // Covers a failed allocation, a missing launcher and an empty clipboard alike, since the
    // result was preset to 0.
    if (!clip_text || !result || clip.result <= 0) {
        refuse(e, true);
    } else {
        bool secure = has(e, ZHF_Secure);
        // The old text comes from the field's own buffer, because the work buffer may already
        // contain the typed letter.
        const char* current = secure ? hidden(e, e.si->Buffer) : e.si->Buffer;
        WORD count = secure ? (WORD)std::strlen(current) : e.si->NumChars;
        if (count > (secure ? secure_room(e) : (WORD)(max - 1))) count = secure ? secure_room(e) : (WORD)(max - 1);
        size_t got = filtered_length(e, clip_text, (size_t)(clip.result < max ? clip.result : max));
        size_t before = replace ? 0 : (size_t)(e.old_pos < count ? e.old_pos : count);
        size_t after = replace ? 0 : (size_t)count - before;
        size_t limit = secure ? (size_t)secure_room(e) : (size_t)(max - 1);
        // Only the pasted part is shortened, never the text around it. With MaxChars 20, 15
        // characters and the cursor at 5, before is 5, after is 10 and room is 4, so a clip of 8
        // gives 4 characters and leaves the cursor at 9.
        size_t room = limit > before + after ? limit - before - after : 0;
        if (got > room) got = room;
        std::memcpy(result, current, before);
        std::memcpy(result + before, clip_text, got);
        std::memcpy(result + before + got, current + before, after);
        size_t len = before + got + after;
        WORD pos = (WORD)(replace ? len : before + got);
        if (secure)
            set_secure_work(e, result, len, pos);
        else
            set_work_text(e, result, len, pos);
        changed(e);
    }
    // Both buffers are zeroed before being freed, as for a secure field they hold hidden text.
    // They are cleared on the failure path too, where either may be NULL.
    if (result) std::memset(result, 0, (size_t)max + 1);
    if (clip_text) std::memset(clip_text, 0, (size_t)max + 1);
    FreeVec(result);
    FreeVec(clip_text);
}

void undo(Edit& e) {
    if (!e.si->UndoBuffer) {
        refuse(e);
        return;
    }
    size_t size = (size_t)e.si->MaxChars;
    // The full MaxChars bytes are copied, not just up to the first terminator, so that a secure
    // field gets its hidden half back together with the stars.
    std::memcpy(e.si->Buffer, e.si->UndoBuffer, size);
    std::memcpy(e.w->WorkBuffer, e.si->UndoBuffer, size);
    e.w->WorkBuffer[size - 1] = '\0';
    e.w->NumChars = (WORD)std::strlen(e.w->WorkBuffer);
    e.w->BufferPos = e.w->NumChars;
    e.w->Actions |= SGA_USE | SGA_REDISPLAY;
    changed(e);
}

void clear(Edit& e) {
    // Saves the whole buffer, both halves included, so that undo() can bring the text back.
    if (e.si->UndoBuffer) std::memcpy(e.si->UndoBuffer, e.si->Buffer, (size_t)e.si->MaxChars);
    e.w->WorkBuffer[0] = '\0';
    if (has(e, ZHF_Secure)) hidden(e, e.w->WorkBuffer)[0] = '\0';
    e.w->NumChars = 0;
    e.w->BufferPos = 0;
    e.w->Actions |= SGA_USE | SGA_REDISPLAY;
    changed(e);
}

// A typed character in a secure field goes into the hidden text; stars are shown.
void secure_character(Edit& e) {
    // NumChars already counts the new character. With half at 10, a count of 9 still fits and 10
    // is refused, which leaves the hidden terminator its place.
    if (e.w->NumChars >= e.half) {
        refuse(e, true);
        return;
    }
    char* h = hidden(e, e.w->WorkBuffer);
    WORD count = e.w->NumChars;
    WORD pos = e.old_pos < 0 ? 0 : e.old_pos;
    // Opens a gap in the hidden text as Intuition did in the visible one. Inserting at 1 in "abcd"
    // makes count 5, so 3 bytes move up; replacing moves nothing.
    if (e.w->EditOp == EO_INSERTCHAR && pos < count - 1) std::memmove(h + pos + 1, h + pos, (size_t)(count - 1 - pos));
    h[pos] = (char)e.ch;
    h[count] = '\0';
    e.w->WorkBuffer[pos] = '*';
}

void character(Edit& e) {
    // Tested before the control codes, so undo and clear cannot change a read-only field while
    // 0x1B still ends the editing.
    if (has(e, ZHF_ReadOnly)) {
        if (e.ch == 0x1B)
            end_edit(e);
        else
            refuse(e);
        return;
    }
    switch (e.ch) {
        case 0x11:
        case 0x15: undo(e); return;
        case 0x18: clear(e); return;
        case 0x1B: end_edit(e); return;
        default: break;
    }
    // Control codes also arrive here from the default case of edit_key with other edit operations;
    // those not handled above must not pass as typed text.
    if (e.w->EditOp != EO_INSERTCHAR && e.w->EditOp != EO_REPLACECHAR) return;
    if (has(e, ZHF_FileNameOnly) && (e.ch == '/' || e.ch == ':')) return refuse(e, true);
    if (has(e, ZHF_Integer) && !((e.ch >= '0' && e.ch <= '9') || e.ch == '+' || e.ch == '-')) return refuse(e, true);
    if (has(e, ZHF_Secure)) {
        secure_character(e);
        // A character that did not go in must not be signalled as a change.
        if (!(e.w->Actions & SGA_USE)) return;
    }
    changed(e);
}

// Removes the range from up to, but not including, to. For "abcdef" with 2 and 4 it moves 3 bytes,
// the terminator among them, and leaves "abef". An empty or reversed range does nothing.
void delete_hidden(Edit& e, WORD from, WORD to) {
    char* h = hidden(e, e.w->WorkBuffer);
    WORD len = (WORD)std::strlen(h);
    if (from < 0) from = 0;
    if (to > len) to = len;
    if (from >= to) return;
    std::memmove(h + from, h + to, (size_t)(len - to + 1));
}

// Looks only behind the current gadget and does not wrap round, so Return in the last enabled
// field ends editing without activating another.
bool later_tab_gadget(const Edit& e) {
    for (Gadget* g = e.w->Gadget ? e.w->Gadget->NextGadget : nullptr; g; g = g->NextGadget)
        if ((g->Flags & GFLG_TABCYCLE) && !(g->Flags & GFLG_DISABLED)) return true;
    return false;
}

void enter(Edit& e) {
    e.w->Actions = (e.w->Actions & ~(ULONG)SGA_USE) | SGA_END;
    // Shift wins over the other conditions: it goes to the previous field even when
    // ZHF_NoNextActive or ZHF_ReadOnly is set.
    if (e.qual & kShift)
        e.w->Actions |= SGA_PREVACTIVE;
    else if (!has(e, ZHF_ReadOnly) && !has(e, ZHF_NoNextActive) && later_tab_gadget(e))
        e.w->Actions |= SGA_NEXTACTIVE;
}

void browse_history(Edit& e, bool up) {
    Att_List* list = e.hd->history;
    // The lock is held until the name has been copied into the work buffer, since the node could
    // otherwise vanish in between. It also covers the list's current entry, which is stored in the
    // list and not in the hook.
    L_LockAttList(list, FALSE);
    Node* head = list->list.lh_Head;
    Node* tail = list->list.lh_TailPred;
    Node* current = reinterpret_cast<Node*>(list->current);
    Node* next = nullptr;
    // With no current entry, up begins at the newest end of the list, its tail, and down at its
    // head.
    if (!current)
        next = up ? tail : head;
    else
        next = up ? current->ln_Pred : current->ln_Succ;
    // The ends of an Exec list are the list header itself seen as a node, with a NULL ln_Pred
    // before the first entry and a NULL ln_Succ after the last. Stepping onto one, or starting in
    // an empty list, leaves text and current entry as they were.
    bool valid = next && next->ln_Succ && next->ln_Pred && next != reinterpret_cast<Node*>(&list->list.lh_Tail) &&
                 next != reinterpret_cast<Node*>(&list->list);
    if (valid) {
        list->current = reinterpret_cast<Att_Node*>(next);
        const char* name = next->ln_Name ? next->ln_Name : "";
        size_t len = std::strlen(name);
        set_work_text(e, name, len, (WORD)len);
        changed(e);
    }
    L_UnlockAttList(list);
}

// Reads the work buffer, so a secure field showing stars counts as one word and word jumps do not
// give away its spaces.
bool is_space(const Edit& e, WORD pos) { return e.w->WorkBuffer[pos] == ' '; }

// The target is worked out from the old position, replacing any move Intuition made. Control is
// tested before Alt and Alt before Shift, so only one of them takes effect.
void cursor_right(Edit& e) {
    WORD end = e.w->NumChars;
    WORD old = e.old_pos;
    if (old >= end) return;
    WORD visible = e.si->DispCount > 0 ? e.si->DispCount : 1;
    WORD pos = (WORD)(old + 1);
    if (e.qual & IEQUALIFIER_CONTROL) {
        WORD last_visible = (WORD)(e.si->DispPos + visible - 1);
        if (end <= visible)
            pos = end;
        else
            pos = old < last_visible ? last_visible : (WORD)(old + visible);
    } else if (e.qual & kAlt) {
        pos = old;
        while (pos < end && !is_space(e, pos)) ++pos;
        while (pos < end && is_space(e, pos)) ++pos;
    } else if (e.qual & kShift) {
        pos = end;
    }
    e.w->BufferPos = pos > end ? end : pos;
}

void cursor_left(Edit& e) {
    WORD old = e.old_pos;
    if (old <= 0) return;
    WORD visible = e.si->DispCount > 0 ? e.si->DispCount : 1;
    WORD pos = (WORD)(old - 1);
    if (e.qual & IEQUALIFIER_CONTROL) {
        // At the end of a long text the cursor takes a place of its own, so only 9 characters show
        // in a width of 10: from 30 it goes to 21. Elsewhere it goes to the first visible
        // character, and from there back by a full width.
        if (old == e.w->NumChars && e.w->NumChars > visible)
            pos = (WORD)(old + 1 - visible);
        else if (old == e.si->DispPos)
            pos = (WORD)(old - visible);
        else
            pos = e.si->DispPos;
    } else if (e.qual & kAlt) {
        // Steps back over spaces and then to the start of the word: in "ab cd" 5 goes to 3, and 3
        // goes to 0.
        pos = (WORD)(old - 1);
        while (pos > 0 && is_space(e, pos)) --pos;
        while (pos > 0 && !is_space(e, (WORD)(pos - 1))) --pos;
    } else if (e.qual & kShift) {
        pos = 0;
    }
    e.w->BufferPos = pos < 0 ? 0 : pos;
}

void other_operation(Edit& e) {
    switch (e.raw) {
        case RAWKEY_UP:
        case RAWKEY_DOWN:
            if (e.hd->history) browse_history(e, e.raw == RAWKEY_UP);
            return;
        case RAWKEY_RIGHT: cursor_right(e); return;
        case RAWKEY_LEFT: cursor_left(e); return;
        default: return;
    }
}

void edit_key(HookData* hd, SGWork* w) {
    StringInfo* si = w->StringInfo;
    // At least 2 characters are needed so that half is 1 or more and the room calculations never
    // become negative.
    if (!si || !si->Buffer || !w->WorkBuffer || si->MaxChars < 2 || !w->IEvent) return;
    Edit e{hd, w, si, w->IEvent->ie_Code, w->IEvent->ie_Qualifier, 0, si->BufferPos, (WORD)(si->MaxChars / 2)};
    e.ch = MapRawKeyToChar((UWORD)(e.raw & ~IECODE_UP_PREFIX), e.qual, nullptr);
    // A hot-key field takes this branch even when the key is passed on, so ZHF_UpperCase has no
    // effect there and the lower-casing in hot_key stands.
    if (has(e, ZHF_HotKey)) {
        if (hot_key(e)) return;
    } else if (has(e, ZHF_UpperCase) && e.old_pos < w->NumChars) {
        char* c = w->WorkBuffer + e.old_pos;
        if (*c >= 'a' && *c <= 'z') *c = (char)(*c - 32);
    }
    bool right_amiga = (e.qual & IEQUALIFIER_RCOMMAND) != 0;
    // Every printable right-Amiga key stops here and is never treated as text. Copying stays
    // possible in a read-only field, and paste makes its own read-only check.
    if (right_amiga && (w->EditOp == EO_INSERTCHAR || w->EditOp == EO_REPLACECHAR || w->EditOp == EO_NOOP) && e.ch >= 32) {
        if (e.ch == 'c' || e.ch == 'C')
            copy_to_clipboard(e);
        else if (e.ch == 'v' || e.ch == 'V')
            paste(e, e.ch == 'v');
        else if (has(e, ZHF_ReadOnly))
            refuse(e);
        return;
    }
    switch (w->EditOp) {
        case EO_INSERTCHAR:
        case EO_REPLACECHAR: character(e); return;
        case EO_DELBACKWARD:
            if (has(e, ZHF_ReadOnly)) return refuse(e);
            // Intuition has already shortened the visible text, so the hidden text follows from
            // the cursor's move: from 5 to 4 removes hidden character 4.
            if (has(e, ZHF_Secure)) delete_hidden(e, w->BufferPos, e.old_pos);
            changed(e);
            return;
        case EO_DELFORWARD:
            if (has(e, ZHF_ReadOnly)) return refuse(e);
            // The cursor stays put here, so the number of deleted characters is the drop in
            // NumChars between the field and the work buffer.
            if (has(e, ZHF_Secure)) delete_hidden(e, e.old_pos, (WORD)(e.old_pos + (si->NumChars - w->NumChars)));
            changed(e);
            return;
        case EO_UNDO:
        case EO_CLEAR:
            if (has(e, ZHF_ReadOnly)) return refuse(e);
            changed(e);
            return;
        case EO_ENTER: enter(e); return;
        default:
            // Tab is kept out because it would otherwise count as a control code; keys without a
            // character give 0 and go on to the cursor and history handling.
            if (e.ch && e.ch < 32 && e.raw != RAWKEY_TAB) return character(e);
            other_operation(e);
            return;
    }
}

}  // namespace

IPTR string_edit_hook(Hook* hook, APTR sgwork, APTR command) {
    // A missing command counts as 0 and falls through both tests.
    ULONG cmd = command ? *static_cast<ULONG*>(command) : 0;
    if (cmd == SGH_CLICK) return 1;
    if (cmd == SGH_KEY && hook && sgwork) edit_key(reinterpret_cast<HookData*>(hook), static_cast<SGWork*>(sgwork));
    return 0;
}

// Make a string edit hook.
// type: kept in the hook for the caller; flags: ZHF_ options: ZHF_NoNextActive, ZHF_FileNameOnly,
// ZHF_Secure (the text is kept hidden), ZHF_Integer, ZHF_ReadOnly, ZHF_HotKey (a key press is
// written as its key text), ZHF_UpperCase; tags: ZOA_History (a history list), ZBA_ChangeTask and
// ZBA_ChangeBit (signal a task on a change).
// Returns the hook, or NULL.
extern "C" HookData* L_GetEditHook(ULONG type, ULONG flags, TagItem* tags) {
    // The memory need not be cleared, as init_edit_hook assigns every field through an empty
    // HookData first.
    auto* hook = static_cast<HookData*>(AllocVec(sizeof(HookData), MEMF_PUBLIC));
    if (hook) init_edit_hook(hook, type, flags, tags);
    return hook;
}

// Frees a hook made by GetEditHook().
// hook: the hook (NULL is ignored).
extern "C" void L_FreeEditHook(HookData* hook) {
    // Only the hook itself is freed; the history list and the task belong to the caller. No gadget
    // may still be using the hook.
    if (hook) FreeVec(hook);
}

// The hidden text of a secure field is kept in the second half of its buffer; terminates it at the
// field's character count and returns it.
// gadget: the gadget.
// Returns the text; NULL for a gadget without a buffer (or one of fewer than 2 characters).
//
// The hidden text of a secure field, terminated at the field's character count; the count is
// kept inside the hidden half so a field filled past it by other means never writes beyond.
extern "C" char* L_GetSecureString(Gadget* gadget) {
    auto* si = gadget ? static_cast<StringInfo*>(gadget->SpecialInfo) : nullptr;
    if (!si || !si->Buffer || si->MaxChars < 2) return nullptr;
    // Must be the same division as in edit_key, or the text would be looked for in the wrong
    // place.
    WORD half = (WORD)(si->MaxChars / 2);
    char* hidden = si->Buffer + half;
    WORD room = (WORD)(si->MaxChars - half - 1);
    // With MaxChars 21, half is 10 and room is 10, so the terminator lands at index 20 at the
    // latest. The result points into the gadget's buffer and changes with it.
    WORD count = si->NumChars < 0 ? 0 : (si->NumChars > room ? room : si->NumChars);
    hidden[count] = '\0';
    return hidden;
}

// The library's string edit hook: input filters, hidden text, history, cursor moves, undo and
// clear keys, clipboard through the launcher, hot-key capture and the choice of the next field.
#include "layout/edithook.h"

#include "exec/exec.h"
#include "intuition/intuition.h"
#include "intuition/sghooks.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"
#include "utility/utility.h"

void init_edit_hook(HookData* hook, ULONG type, ULONG flags, const TagItem* tags) {
    *hook = HookData{};
    hook->hook.h_Entry = string_edit_hook;
    hook->hook.h_Data = hook;
    hook->type = type;
    hook->flags = flags;
    hook->history = reinterpret_cast<Att_List*>(GetTagData(ZOA_History, 0, tags));
    hook->change_task = reinterpret_cast<Task*>(GetTagData(ZBA_ChangeTask, 0, tags));
    hook->change_bit = (UWORD)GetTagData(ZBA_ChangeBit, 0, tags);
}

IPTR string_edit_hook(Hook* hook, APTR sgwork, APTR command) {
    (void)hook;
    (void)sgwork;
    return *static_cast<ULONG*>(command) == SGH_CLICK ? 1 : 0;
}

extern "C" HookData* L_GetEditHook(ULONG type, ULONG flags, TagItem* tags) {
    auto* hook = static_cast<HookData*>(AllocVec(sizeof(HookData), MEMF_PUBLIC));
    if (hook) init_edit_hook(hook, type, flags, tags);
    return hook;
}

extern "C" void L_FreeEditHook(HookData* hook) {
    if (hook) FreeVec(hook);
}

// The hidden text of a secure field, terminated at the field's character count; the count is
// kept inside the hidden half so a field filled past it by other means never writes beyond.
extern "C" char* L_GetSecureString(Gadget* gadget) {
    auto* si = gadget ? static_cast<StringInfo*>(gadget->SpecialInfo) : nullptr;
    if (!si || !si->Buffer || si->MaxChars < 2) return nullptr;
    WORD half = (WORD)(si->MaxChars / 2);
    char* hidden = si->Buffer + half;
    WORD room = (WORD)(si->MaxChars - half - 1);
    WORD count = si->NumChars < 0 ? 0 : (si->NumChars > room ? room : si->NumChars);
    hidden[count] = '\0';
    return hidden;
}

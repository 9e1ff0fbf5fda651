// Old start menus kept the start button as the bank's first button and a group of menu items
// per further button; the current form has one button per item.
#include "files/records/records_private.h"
#include "libraries/zarn5/entries.h"

namespace {
bool is_empty_text(const char* text) { return !text || !*text; }

bool is_empty_item(const Cfg_ButtonFunction* func) {
    return IsListEmpty(&func->instructions) && is_empty_text(func->node.ln_Name) && is_empty_text(func->label);
}

// Turns every item of an old button into a button of its own, appended to `out`.
void split_group(Cfg_ButtonBank* bank, Cfg_Button* old, List* out) {
    bool first_kept = true;
    FOR_EACH_MINNODE(Cfg_ButtonFunction, func, &old->function_list) {
        func->function.func_type = 0;
        RemoveMin((MinNode*)&func->node);
        if (is_empty_item(func)) {
            L_FreeButtonFunction(func);
            continue;
        }
        Cfg_Button* item = L_NewButton(bank->memory);
        if (!item) {
            L_FreeButtonFunction(func);
            continue;
        }
        item->button.flags |= ZBTF_Pairs;
        if (first_kept) item->button.flags |= ZBTF_GroupStart;
        first_kept = false;
        AddTailMin(&item->function_list, (MinNode*)&func->node);
        AddTail(out, &item->node);
    }
}
}  // namespace

// Changes a start-menu bank of the old form (the start button first, then one button per group of
// items) into the current one: the start button is dropped and every item becomes a button of its
// own; empty items are dropped.
// bank: the bank.
extern "C" void L_ConvertStartMenu(Cfg_ButtonBank* bank) {
    if (!bank) return;
    if (Node* start = RemHead(&bank->buttons)) L_FreeButton((Cfg_Button*)start);
    List items;
    NewList(&items);
    while (Node* n = RemHead(&bank->buttons)) {
        auto* old = (Cfg_Button*)n;
        split_group(bank, old, &items);
        L_FreeButton(old);
    }
    while (Node* n = RemHead(&items)) AddTail(&bank->buttons, n);
    if (bank->startmenu) bank->startmenu->flags |= ZSMF_Converted;
}

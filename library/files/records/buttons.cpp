// Buttons and button functions.
#include "files/config_strings.h"
#include "files/records/records_private.h"
#include "libraries/zarn5/entries.h"

extern "C" Cfg_Button* L_NewButton(APTR memory) {
    auto* button = new_cleared<Cfg_Button>(memory);
    if (!button) return nullptr;
    NewMinList(&button->function_list);
    button->button.fpen = 1;
    button->current = 0;
    return button;
}

extern "C" Cfg_Button* L_NewButtonWithFunc(APTR memory, char* label, short type) {
    Cfg_Button* button = L_NewButton(memory);
    if (!button) return nullptr;
    Cfg_ButtonFunction* function = L_NewButtonFunction(memory, (UWORD)type);
    if (!function) {
        L_FreeButton(button);
        return nullptr;
    }
    function->label = copy_string(memory, label);
    function->node.ln_Name = copy_string(memory, label);
    AddTailMin(&button->function_list, (MinNode*)&function->node);
    return button;
}

extern "C" void L_FreeButtonFunction(Cfg_ButtonFunction* func) {
    if (!func) return;
    free_string(func->node.ln_Name);
    free_string(func->label);
    L_CloseImage(func->image);
    func->node.ln_Name = nullptr;
    func->label = nullptr;
    func->image = nullptr;
    L_FreeFunction(func);
}

extern "C" void L_FreeButton(Cfg_Button* button) {
    if (!button) return;
    FOR_EACH_MINNODE(Cfg_ButtonFunction, func, &button->function_list) L_FreeButtonFunction(func);
    L_FreeMemH(button);
}

extern "C" void L_FreeButtonList(struct List* list) {
    if (!list) return;
    FOR_EACH_NODE(Cfg_Button, button, list) L_FreeButton(button);
}

extern "C" void L_FreeButtonImages(struct List* list) {
    if (!list) return;
    for (Node* n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto* button = reinterpret_cast<Cfg_Button*>(n);
        for (MinNode* f = button->function_list.mlh_Head; f->mln_Succ; f = f->mln_Succ) {
            auto* func = reinterpret_cast<Cfg_ButtonFunction*>(f);
            L_CloseImage(func->image);
            func->image = nullptr;
        }
    }
}

extern "C" Cfg_ButtonFunction* L_CopyButtonFunction(Cfg_ButtonFunction* func, APTR memory, Cfg_ButtonFunction* newfunc) {
    if (!func || !newfunc) return nullptr;
    newfunc->node.ln_Name = copy_string(memory, func->node.ln_Name);
    newfunc->label = copy_string(memory, func->label);
    // Only a function that shows an image gets one: opening a text label as a file would cost a
    // file access per copy and could load an unrelated picture.
    if (func->image) {
        newfunc->image = L_CopyImage(func->image);
        if (!newfunc->image && func->label) newfunc->image = L_OpenImage(func->label, nullptr);
    }
    return L_CopyFunction(func, memory, newfunc) ? newfunc : nullptr;
}

extern "C" Cfg_Button* L_CopyButton(Cfg_Button* orig, APTR memory, short type) {
    if (!orig) return nullptr;
    Cfg_Button* copy = L_NewButton(memory);
    if (!copy) return nullptr;
    copy->button = orig->button;
    if (type == 0) copy->button.flags &= ~ZBTF_Graphic;
    else if (type != -1) copy->button.flags |= ZBTF_Graphic;
    bool ok = true;
    for (MinNode* n = orig->function_list.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        Cfg_ButtonFunction* func = L_NewButtonFunction(memory, 0);
        if (!func) {
            ok = false;
            break;
        }
        if (!L_CopyButtonFunction(reinterpret_cast<Cfg_ButtonFunction*>(n), memory, func)) ok = false;
        AddTailMin(&copy->function_list, (MinNode*)&func->node);
        if (!ok) break;
    }
    if (!ok) {
        L_FreeButton(copy);
        return nullptr;
    }
    return copy;
}

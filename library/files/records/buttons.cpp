// Buttons and button functions.
#include "files/config_strings.h"
#include "files/records/records_private.h"
#include "libraries/zarn5/entries.h"

// Allocates an empty button from memory.
// memory: the memory handle, or NULL.
// Returns the button, or NULL.
extern "C" Cfg_Button* L_NewButton(APTR memory) {
    auto* button = new_cleared<Cfg_Button>(memory);
    if (!button) return nullptr;
    NewMinList(&button->function_list);
    button->button.fpen = 1;
    button->current = 0;
    return button;
}

// Makes a button with one button function of the kind asked for, whose label and name are copies
// of label.
// memory: the memory handle; label: the label, or NULL; type: the function's kind.
// Returns the button, or NULL.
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

// Frees the button function with its label, image and instructions.
// func: the button function (NULL is ignored).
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

// Frees the button, its label, image and functions.
// button: the button (NULL is ignored).
extern "C" void L_FreeButton(Cfg_Button* button) {
    if (!button) return;
    FOR_EACH_MINNODE(Cfg_ButtonFunction, func, &button->function_list) L_FreeButtonFunction(func);
    L_FreeMemH(button);
}

// Unlinks and frees each button of the list.
// list: the list of buttons.
extern "C" void L_FreeButtonList(struct List* list) {
    if (!list) return;
    FOR_EACH_NODE(Cfg_Button, button, list) L_FreeButton(button);
}

// Closes the image of each button and forgets it; the buttons stay.
// list: the list of buttons.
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

// Copies the name, label, image (a new reference; when that fails, the image opened again from the
// label) and function of func into newfunc.
// func: the button function; memory: the memory handle of the copy; newfunc: the button function
// to fill.
// Returns newfunc, or NULL (also when either is NULL).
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

// Copies the button with its functions, changing its form when asked.
// orig: the button; memory: the memory handle of the copy; type: -1 to keep the form, 0 for a text
// button, other values for a graphic one.
// Returns the copy, or NULL.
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

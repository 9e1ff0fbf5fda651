// File types and file-type lists.
#include "files/config_strings.h"
#include "files/records/records_private.h"
#include "libraries/zarn5/entries.h"

namespace {
void free_actions(Cfg_Filetype* type) {
    if (!type->actions) return;
    for (int i = 0; i < FILETYPE_ACTION_COUNT; i++) free_string(type->actions[i]);
    L_FreeMemH(type->actions);
    type->actions = nullptr;
}

char** new_action_table(APTR memory) {
    auto** table = (char**)L_AllocMemH(memory, sizeof(char*) * FILETYPE_ACTION_COUNT);
    if (table)
        for (int i = 0; i < FILETYPE_ACTION_COUNT; i++) table[i] = nullptr;
    return table;
}
}  // namespace

// Allocates an empty file type from memory.
// memory: the memory handle.
// Returns the file type, or NULL.
extern "C" Cfg_Filetype* L_NewFiletype(APTR memory) {
    auto* type = new_cleared<Cfg_Filetype>(memory);
    if (!type) return nullptr;
    if (!(type->actions = new_action_table(memory))) {
        L_FreeMemH(type);
        return nullptr;
    }
    NewList(&type->function_list);
    return type;
}

// Unlinks the file type from its list and frees it with its recognition program, actions and
// functions.
// type: the file type (NULL is ignored).
extern "C" void L_FreeFiletype(Cfg_Filetype* type) {
    if (!type) return;
    if (type->node.ln_Succ && type->node.ln_Pred) Remove(&type->node);
    free_string((char*)type->recognition);
    free_string(type->icon_path);
    free_actions(type);
    FOR_EACH_NODE(Cfg_Function, function, &type->function_list) L_FreeFunction(function);
    L_FreeMemH(type);
}

// Frees the list and its file types; a fixed list (ZFTLF_Fixed) is left alone.
// list: the list (NULL is ignored).
extern "C" void L_FreeFiletypeList(Cfg_FiletypeList* list) {
    if (!list || (list->flags & ZFTLF_Fixed)) return;
    FOR_EACH_NODE(Cfg_Filetype, type, &list->filetype_list) L_FreeFiletype(type);
    L_FreeMemH(list);
}

// Copies the file type with its recognition program and functions.
// orig: the file type; memory: the memory handle of the copy.
// Returns the copy, or NULL.
extern "C" Cfg_Filetype* L_CopyFiletype(Cfg_Filetype* orig, APTR memory) {
    if (!orig) return nullptr;
    Cfg_Filetype* copy = L_NewFiletype(memory);
    if (!copy) return nullptr;
    copy->type = orig->type;
    copy->recognition = (UBYTE*)copy_string(memory, (const char*)orig->recognition);
    copy->icon_path = copy_string(memory, orig->icon_path);
    if (orig->actions)
        for (int i = 0; i < FILETYPE_ACTION_COUNT; i++) copy->actions[i] = copy_string(memory, orig->actions[i]);
    for (Node* n = orig->function_list.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        Cfg_Function* function = L_CopyFunction(reinterpret_cast<Cfg_Function*>(n), memory, nullptr);
        if (!function) {
            L_FreeFiletype(copy);
            return nullptr;
        }
        AddTail(&copy->function_list, &function->node);
    }
    return copy;
}

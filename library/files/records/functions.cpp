// Functions and their instructions.
#include "files/config_strings.h"
#include "files/records/records_private.h"
#include "libraries/zarn5/entries.h"

namespace {
void init_function(Cfg_Function* function, UWORD type) {
    NewMinList(&function->instructions);
    function->function.func_type = type;
    function->function.code = 0xFFFF;
}

Cfg_Instruction* copy_instruction(const Cfg_Instruction* orig, APTR memory) {
    auto* copy = new_cleared<Cfg_Instruction>(memory);
    if (!copy) return nullptr;
    copy->type = orig->type;
    // An instruction a caller made without text is copied without text.
    if (orig->string && !(copy->string = copy_string(memory, orig->string))) {
        L_FreeMemH(copy);
        return nullptr;
    }
    return copy;
}
}  // namespace

// Allocates an empty function of the given kind from memory.
// memory: the memory handle, or NULL; type: the function's func_type.
// Returns the function, or NULL.
extern "C" Cfg_Function* L_NewFunction(APTR memory, UWORD type) {
    auto* function = new_cleared<Cfg_Function>(memory);
    if (!function) return nullptr;
    init_function(function, type);
    function->function.qual_mask = 0xFFFF;
    return function;
}

// Allocates an empty button function (a function with a label and image) of the given kind.
// memory: the memory handle, or NULL; type: its func_type.
// Returns the button function, or NULL.
extern "C" Cfg_ButtonFunction* L_NewButtonFunction(APTR memory, UWORD type) {
    auto* function = new_cleared<Cfg_ButtonFunction>(memory);
    if (!function) return nullptr;
    init_function(function, type);
    return function;
}

// Allocates an instruction with its type and a copy of its text.
// memory: the memory handle, or NULL; type: the instruction's type; string: its text, or NULL.
// Returns the instruction, or NULL.
extern "C" Cfg_Instruction* L_NewInstruction(APTR memory, short type, char* string) {
    auto* ins = new_cleared<Cfg_Instruction>(memory);
    if (!ins) return nullptr;
    ins->type = type;
    if (string && !(ins->string = copy_string(memory, string))) {
        L_FreeMemH(ins);
        return nullptr;
    }
    return ins;
}

// Frees the instruction and its text.
// ins: the instruction (NULL is ignored).
extern "C" void L_FreeInstruction(Cfg_Instruction* ins) {
    if (!ins) return;
    free_string(ins->string);
    L_FreeMemH(ins);
}

// Unlinks and frees every instruction of the function; the function stays.
// func: the function.
extern "C" void L_FreeInstructionList(Cfg_Function* func) {
    if (!func) return;
    FOR_EACH_MINNODE(Cfg_Instruction, ins, &func->instructions) L_FreeInstruction(ins);
    NewMinList(&func->instructions);
}

// Frees the function with its instructions and texts.
// function: the function (NULL is ignored).
extern "C" void L_FreeFunction(Cfg_Function* function) {
    if (!function) return;
    L_FreeInstructionList(function);
    L_FreeMemH(function);
}

// Copies the function and its instructions, into newfunc or into a new function.
// orig: the function; memory: the memory handle of the copy; newfunc: the function to fill, or
// NULL to make one.
// Returns the copy, or NULL.
extern "C" Cfg_Function* L_CopyFunction(Cfg_Function* orig, APTR memory, Cfg_Function* newfunc) {
    if (!orig) return nullptr;
    Cfg_Function* target = newfunc ? newfunc : L_NewFunction(memory, 0);
    if (!target) return nullptr;
    target->function = orig->function;
    for (MinNode* n = orig->instructions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        Cfg_Instruction* copy = copy_instruction(reinterpret_cast<Cfg_Instruction*>(n), memory);
        if (!copy) {
            if (!newfunc) L_FreeFunction(target);
            return nullptr;
        }
        AddTailMin(&target->instructions, &copy->node);
    }
    return target;
}

// Searches a list of functions for the first of that func_type that is not marked
// ZFNF2_NotFindable.
// list: the list of functions; type: the kind.
// Returns the function, or NULL.
extern "C" Cfg_Function* L_FindFunctionType(struct List* list, UWORD type) {
    if (!list) return nullptr;
    for (Node* n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto* function = reinterpret_cast<Cfg_Function*>(n);
        if (function->function.func_type == type && !(function->function.flags2 & ZFNF2_NotFindable)) return function;
    }
    return nullptr;
}

// 'FUNC' chunks: a CFG_FUNC, then each instruction as its text and its kind in two bytes.
#include "files/codecs.h"
#include "files/config_strings.h"
#include "files/records/records_private.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"

namespace {
constexpr UWORD kAltKeys = 0x30, kShiftKeys = 0x03;

// Functions stored before the qualifier mask existed match every qualifier exactly, with the
// left and right keys of the groups they use counting as the same.
void upgrade_old_function(CFG_FUNC* stored) {
    if (stored->flags2 & ZFNF2_QualMask) return;
    stored->qual_mask = 0xFFFF;
    stored->qual_same = 0;
    if (stored->qual & kAltKeys) stored->qual_same += QUALSAME_ALT;
    if (stored->qual & kShiftKeys) stored->qual_same += QUALSAME_SHIFT;
    stored->flags2 |= ZFNF2_QualMask;
}

void read_instructions(IFFHandle* iff, APTR memory, Cfg_Function* function) {
    string_handle strings;
    init_config_string(iff, &strings);
    while (char* text = read_config_string(memory, &strings)) {
        UWORD type = read_config_short(&strings);
        Cfg_Instruction* ins = L_NewInstruction(memory, (short)type, nullptr);
        if (!ins) {
            L_FreeMemH(text);
            break;
        }
        ins->string = text;
        AddTailMin(&function->instructions, &ins->node);
    }
    free_config_string(&strings);
}
}  // namespace

// Reads the current 'FUNC' chunk (an old function is brought up to date) into function, or into a
// new function that is appended to func_list when given.
// iff: the reader, at a 'FUNC' chunk; memory: the memory handle; func_list: the list to append a
// new function to, or NULL; function: an existing function to fill, or NULL.
// Returns the function, or NULL.
extern "C" Cfg_Function* L_ReadFunction(IFFHandle* iff, APTR memory, struct List* func_list, Cfg_Function* function) {
    if (!iff) return nullptr;
    if (!function) {
        if (!(function = L_NewFunction(memory, 0))) return nullptr;
        if (func_list) AddTail(func_list, &function->node);
    }
    iff_read_record(iff, kFuncLayout, &function->function);
    upgrade_old_function(&function->function);
    read_instructions(iff, memory, function);
    return function;
}

// Writes the function and its instructions as a 'FUNC' chunk.
// iff: the writer; function: a function or button function.
// Returns TRUE when written.
extern "C" BOOL L_SaveFunction(IFFHandle* iff, Cfg_Function* function) {
    if (!iff || !function) return FALSE;
    if (!L_IFFPushChunk(iff, ID_FUNC) || !iff_write_record_bytes(iff, kFuncLayout, &function->function)) return FALSE;
    for (MinNode* n = function->instructions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto* ins = reinterpret_cast<Cfg_Instruction*>(n);
        UBYTE type[2] = {(UBYTE)((UWORD)ins->type >> 8), (UBYTE)ins->type};
        if (!write_string(iff, ins->string) || !L_IFFWriteChunkBytes(iff, (char*)type, 2)) return FALSE;
    }
    return L_IFFPopChunk(iff);
}

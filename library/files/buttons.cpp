// 'BUTN' chunks: a CFG_BUTN, then for each function its label and its name.
#include <cstring>

#include "dos/dos.h"
#include "files/codecs.h"
#include "files/config_strings.h"
#include "files/records/records_private.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"

namespace {
constexpr int kOldFormFunctions = 3;
constexpr size_t kOldImageNameLength = 38;
constexpr char kSameAsLabel[] = "\x01";

// An old graphic button names its function after the image file: its file part, cut to 38
// characters and then at the first dot.
char* name_from_image(APTR memory, const char* label) {
    char name[kOldImageNameLength + 1];
    strncpy(name, FilePart(label), kOldImageNameLength);
    name[kOldImageNameLength] = 0;
    if (char* dot = strchr(name, '.')) *dot = 0;
    return copy_string(memory, name);
}

bool name_is_label(const Cfg_ButtonFunction* func) {
    if (!func->node.ln_Name) return true;
    return func->label && *func->label && strcmp(func->node.ln_Name, func->label) == 0;
}

void read_functions(IFFHandle* iff, APTR memory, Cfg_Button* button) {
    bool pairs = button->button.flags & ZBTF_Pairs;
    bool graphic = button->button.flags & ZBTF_Graphic;
    int wanted = pairs ? button->button.count : kOldFormFunctions;
    if (wanted < 1) return;
    string_handle strings;
    init_config_string(iff, &strings);
    for (int i = 0; i < wanted; i++) {
        char* label = read_config_string(memory, &strings);
        if (!label) break;
        char* name;
        if (pairs) {
            if (!(name = read_config_string(memory, &strings))) {
                L_FreeMemH(label);
                break;
            }
            if (strcmp(name, kSameAsLabel) == 0) {
                L_FreeMemH(name);
                name = copy_string(memory, label);
            }
        } else {
            name = graphic ? name_from_image(memory, label) : copy_string(memory, label);
        }
        Cfg_ButtonFunction* func = L_NewButtonFunction(memory, 0);
        if (!func) {
            L_FreeMemH(label);
            free_string(name);
            break;
        }
        func->node.ln_Name = name;
        func->label = label;
        if (graphic) func->image = L_OpenImage(label, nullptr);
        AddTailMin(&button->function_list, (MinNode*)&func->node);
    }
    free_config_string(&strings);
}

WORD count_functions(const Cfg_Button* button) {
    WORD count = 0;
    for (MinNode* n = button->function_list.mlh_Head; n->mln_Succ; n = n->mln_Succ) count++;
    return count;
}
}  // namespace

// Makes a button from the current 'BUTN' chunk and the function chunks after it.
// iff: the reader, at a 'BUTN' chunk; memory: the memory handle.
// Returns the button, or NULL.
extern "C" Cfg_Button* L_ReadButton(IFFHandle* iff, APTR memory) {
    if (!iff) return nullptr;
    Cfg_Button* button = L_NewButton(memory);
    if (!button) return nullptr;
    iff_read_record(iff, kButnLayout, &button->button);
    read_functions(iff, memory, button);
    return button;
}

// Writes the button and its functions as chunks of an open writer.
// iff: the writer; button: the button.
// Returns TRUE when written.
extern "C" BOOL L_SaveButton(IFFHandle* iff, Cfg_Button* button) {
    if (!iff || !button) return FALSE;
    button->button.count = count_functions(button);
    button->button.flags |= ZBTF_Pairs;
    if (!L_IFFPushChunk(iff, ID_BUTN) || !iff_write_record_bytes(iff, kButnLayout, &button->button)) return FALSE;
    for (MinNode* n = button->function_list.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto* func = reinterpret_cast<Cfg_ButtonFunction*>(n);
        const char* name = name_is_label(func) ? kSameAsLabel : func->node.ln_Name;
        if (!write_string(iff, func->label) || !write_string(iff, name)) return FALSE;
    }
    if (!L_IFFPopChunk(iff)) return FALSE;
    for (MinNode* n = button->function_list.mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (!L_SaveFunction(iff, reinterpret_cast<Cfg_ButtonFunction*>(n))) return FALSE;
    return TRUE;
}

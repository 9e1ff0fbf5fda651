// File-type files: for each file type of a list, its 'TYPE' chunk (the record, the recognition
// program, the icon path and the action strings) followed by one 'FUNC' chunk per function.
#include <cstring>

#include "dos/dos.h"
#include "exec/exec.h"
#include "files/codecs.h"
#include "files/config_save.h"
#include "files/config_strings.h"
#include "files/records/records_private.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"

namespace {
struct FiletypeReader {
    IFFHandle* iff;
    const char* name;
    APTR memory;
    Cfg_FiletypeList* list = nullptr;
    Cfg_Filetype* current = nullptr;  // the type the next 'FUNC' chunks belong to

    bool make_list() {
        if (!(list = new_cleared<Cfg_FiletypeList>(memory))) return false;
        NewList(&list->filetype_list);
        strncpy(list->path, name, sizeof(list->path) - 1);
        APTR file = L_IFFFileHandle(iff);
        alignas(4) FileInfoBlock fib;
        if (file && file != IFF_CLIPBOARD_FILE && L_ExamineBuf(file, &fib)) list->date = fib.fib_Date;
        return true;
    }
    void read_strings(Cfg_Filetype* type) {
        string_handle strings;
        init_config_string(iff, &strings);
        type->recognition = (UBYTE*)read_config_string(memory, &strings);
        type->icon_path = read_config_string(memory, &strings);
        for (int i = 0; i < FILETYPE_ACTION_COUNT; i++) type->actions[i] = read_config_string(memory, &strings);
        free_config_string(&strings);
    }
    void add(Cfg_Filetype* type) {
        type->node.ln_Pri = type->type.priority;
        if (IsListEmpty(&list->filetype_list) || type->node.ln_Pri < list->node.ln_Pri)
            list->node.ln_Pri = type->node.ln_Pri;
        Enqueue(&list->filetype_list, &type->node);
        type->list = list;
    }
    void filetype() {
        // A type that cannot be made takes its functions with it, rather than giving them to the
        // type before it.
        current = nullptr;
        if (!list && !make_list()) return;
        Cfg_Filetype* type = L_NewFiletype(memory);
        if (!type) return;
        iff_read_record(iff, kTypeLayout, &type->type);
        read_strings(type);
        add(type);
        current = type;
    }
    void chunk(ULONG id) {
        if (id == ID_TYPE) filetype();
        else if (id == ID_FUNC && current) L_ReadFunction(iff, memory, &current->function_list, nullptr);
    }
};

bool write_actions(IFFHandle* iff, const Cfg_Filetype* type) {
    for (int i = 0; i < FILETYPE_ACTION_COUNT; i++) {
        const char* action = type->actions ? type->actions[i] : "";
        // Action strings from `count` on are optional: the chunk ends with those written so far.
        if (!write_string(iff, action)) return i >= type->type.count;
    }
    return true;
}

bool write_filetype(IFFHandle* iff, Cfg_Filetype* type) {
    if (!L_IFFPushChunk(iff, ID_TYPE) || !iff_write_record_bytes(iff, kTypeLayout, &type->type) ||
        !write_string(iff, (const char*)type->recognition) || !write_string(iff, type->icon_path) ||
        !write_actions(iff, type) || !L_IFFPopChunk(iff))
        return false;
    for (Node* n = type->function_list.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (!L_SaveFunction(iff, reinterpret_cast<Cfg_Function*>(n))) return false;
    return true;
}

bool write_filetypes(IFFHandle* iff, Cfg_FiletypeList* list) {
    for (Node* n = list->filetype_list.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (!write_filetype(iff, reinterpret_cast<Cfg_Filetype*>(n))) return false;
    return true;
}
}  // namespace

// Reads the file types (definition, recognition program, icon path, actions and their functions)
// of one file into a list.
// name: the file; memory: the memory handle of the list.
// Returns the list, or NULL.
extern "C" Cfg_FiletypeList* L_ReadFiletypes(char* name, APTR memory) {
    if (!name || !*name) return nullptr;
    IFFHandle* iff = L_IFFOpen(name, MODE_OLDFILE, ID_ZARN);
    if (!iff) return nullptr;
    FiletypeReader reader{iff, name, memory};
    while (ULONG id = L_IFFNextChunk(iff, 0)) reader.chunk(id);
    L_IFFClose(iff);
    return reader.list;
}

// Writes the list's file types, safely (as SaveSettings()).
// list: the list; name: the file.
// Returns 0, the DOS error, or -1 for bad arguments or a fixed list (ZFTLF_Fixed).
extern "C" LONG L_SaveFiletypeList(Cfg_FiletypeList* list, char* name) {
    if (!list || (list->flags & ZFTLF_Fixed) || !name || !*name) return -1;
    IFFHandle* iff = open_config_writer(name);
    if (!iff) return IoErr() ? IoErr() : ERROR_NO_FREE_STORE;
    return finish_config_save(iff, write_filetypes(iff, list), "zarn5:icons/Filetype");
}

// The environment file: the whole desktop of the file manager in one 'ZARN' file, read into a
// caller's OpenEnvironmentData. The file manager writes it; the library only reads it.
#include <cstring>
#include <initializer_list>

#include "core/memhandles.h"
#include "dos/dos.h"
#include "exec/bigendian.h"
#include "exec/exec.h"
#include "files/codecs.h"
#include "files/config_strings.h"
#include "files/env_layouts.h"
#include "files/records/records_private.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"

namespace {
constexpr LONG kBankHeadSize = 20, kBoxSize = 8;
constexpr LONG kBankIconX = 8, kBankIconY = 12, kBankFlags = 16;

IBox get_box(const UBYTE* p) {
    return IBox{(WORD)get_be16(p), (WORD)get_be16(p + 2), (WORD)get_be16(p + 4), (WORD)get_be16(p + 6)};
}

// A 256-byte text field of the file into `out` (256 bytes). The last byte stays NUL, so a field
// the file filled to the end still ends inside `out`.
void read_text_field(IFFHandle* iff, char* out) {
    memset(out, 0, ENV_PATH_FIELD_SIZE);
    L_IFFReadChunkBytes(iff, out, ENV_PATH_FIELD_SIZE - 1);
}

struct EnvironmentReader {
    IFFHandle* iff;
    OpenEnvironmentData* data;

    bool wanted(ULONG flag) const { return (data->flags & flag) != 0; }

    void settings() {
        char name[ENV_PATH_FIELD_SIZE];
        read_text_field(iff, name);
        if (*name) L_ReadSettings(&data->env.settings, name);
    }

    // 'BANK' and 'STRT' have a head with the icon position and flags; the old 'BTBK' has none.
    void bank(MinList* list, bool with_head) {
        auto* node = new_cleared<ButtonBankNode>(data->memory);
        if (!node) return;
        UBYTE body[kBankHeadSize + kBoxSize + ENV_PATH_FIELD_SIZE + 1] = {};
        const LONG head = with_head ? kBankHeadSize : 0;
        L_IFFReadChunkBytes(iff, body, head + kBoxSize + ENV_PATH_FIELD_SIZE);
        if (with_head) {
            node->icon_pos_x = (LONG)get_be32(body + kBankIconX);
            node->icon_pos_y = (LONG)get_be32(body + kBankIconY);
            node->flags = get_be32(body + kBankFlags);
        } else {
            node->icon_pos_x = LISTER_NO_ICON_POS;
        }
        node->pos = get_box(body + head);
        char* path = (char*)body + head + kBoxSize;
        path[ENV_PATH_FIELD_SIZE - 1] = 0;
        if (!(node->node.ln_Name = copy_string(data->memory, path))) {
            L_FreeMemH(node);
            return;
        }
        AddTailMin(list, (MinNode*)&node->node);
    }

    void lister(ULONG id) {
        auto* node = new_cleared<OpenListerNode>(data->memory);
        if (!node) return;
        node->lister = L_ReadListerDef(iff, id);
        AddTailMin(&data->listers, (MinNode*)&node->node);
    }

    // The rest of the chunk, as far as the file really holds it, behind a node of `head` bytes,
    // followed by a NUL. Returns the node and the number of bytes.
    UBYTE* raw_node(size_t head, ULONG* size) {
        string_handle rest;
        init_config_string(iff, &rest);
        UBYTE* node = nullptr;
        if (!rest.error && (node = (UBYTE*)L_AllocMemH(data->memory, (ULONG)(head + (size_t)rest.size + 1)))) {
            memset(node, 0, head);
            memcpy(node + head, rest.buffer, (size_t)rest.size);
            node[head + (size_t)rest.size] = 0;
            *size = (ULONG)rest.size;
        }
        free_config_string(&rest);
        return node;
    }

    void desktop() {
        ULONG size = 0;
        auto* entry = (Cfg_Desktop*)raw_node(offsetof(Cfg_Desktop, data), &size);
        if (!entry) return;
        entry->size = size;
        AddTailMin(&data->desktop, &entry->node);
    }

    void path() {
        ULONG size = 0;
        auto* node = (EnvPathNode*)raw_node(offsetof(EnvPathNode, path), &size);
        if (node) AddTailMin(&data->pathlist, &node->node);
    }

    void sound() {
        auto* entry = new_cleared<Cfg_SoundEntry>(data->memory);
        if (!entry) return;
        iff_read_record(iff, kSoundLayout, entry);
        entry->dse_Flags &= (UWORD)~DSEF_ClearedOnRead;
        entry->dse_Node.ln_Name = entry->dse_Name;
        AddTailMin(&data->soundlist, (MinNode*)&entry->dse_Node);
    }

    void chunk(ULONG id) {
        switch (id) {
        case ID_ENVR: if (wanted(ENVREAD_ENVIRONMENT)) iff_read_record(iff, envr_layout(), &data->env); break;
        case ID_SETS: if (wanted(ENVREAD_SETTINGS)) settings(); break;
        case ID_ENV_TBAR: if (wanted(ENVREAD_TOOLBAR)) read_text_field(iff, data->toolbar_path); break;
        case ID_ENV_LMEN: if (wanted(ENVREAD_LISTERMENU)) read_text_field(iff, data->menu_path); break;
        case ID_ENV_UMEN: if (wanted(ENVREAD_USERMENU)) read_text_field(iff, data->user_menu_path); break;
        case ID_ENV_SCRP: if (wanted(ENVREAD_SCRIPTS)) read_text_field(iff, data->scripts_path); break;
        case ID_ENV_HKEY: if (wanted(ENVREAD_HOTKEYS)) read_text_field(iff, data->hotkeys_path); break;
        case ID_ENV_BANK: if (wanted(ENVREAD_BUTTONS)) bank(&data->buttons, true); break;
        case ID_STRT: if (wanted(ENVREAD_BUTTONS)) bank(&data->startmenus, true); break;
        case ID_ENV_BTBK: if (wanted(ENVREAD_BUTTONS)) bank(&data->buttons, false); break;
        case ID_LSTR:
        case ID_DLST: if (wanted(ENVREAD_LISTERS)) lister(id); break;
        case ID_ENV_DESK: if (wanted(ENVREAD_DESKTOP)) desktop(); break;
        case ID_ENV_PATH: if (wanted(ENVREAD_PATHLIST)) path(); break;
        case ID_ENV_SNDX: if (wanted(ENVREAD_SOUNDLIST)) sound(); break;
        default: break;
        }
    }
};

void make_empty(OpenEnvironmentData* data) {
    for (MinList* list : {&data->desktop, &data->pathlist, &data->soundlist, &data->startmenus, &data->buttons,
                          &data->listers})
        NewMinList(list);
    for (char* path : {data->toolbar_path, data->menu_path, data->user_menu_path, data->scripts_path,
                       data->hotkeys_path})
        path[0] = 0;
}
}  // namespace

// Empties the caller's record, then reads an environment file into it: the environment and
// settings, the listers, button banks, start menus and the other things it lists. An environment
// read with its settings is brought up to date (UpdateEnvironment()).
// name: the file; data: the record to fill.
// Returns TRUE when the file was opened; FALSE also for a NULL data or name.
extern "C" BOOL L_OpenEnvironment(char* name, OpenEnvironmentData* data) {
    if (!data) return FALSE;
    make_empty(data);
    if (!name || !*name) return FALSE;
    IFFHandle* iff = L_IFFOpen(name, MODE_OLDFILE, ID_ZARN);
    if (!iff) return FALSE;
    EnvironmentReader reader{iff, data};
    while (ULONG id = L_IFFNextChunk(iff, 0)) reader.chunk(id);
    L_IFFClose(iff);
    if ((data->flags & (ENVREAD_ENVIRONMENT | ENVREAD_SETTINGS)) == (ENVREAD_ENVIRONMENT | ENVREAD_SETTINGS))
        L_UpdateEnvironment(&data->env);
    return TRUE;
}

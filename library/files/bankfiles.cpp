// Button-bank files: 'BTNW', optional 'BPIC' and 'STRT', then per button its 'BUTN' chunk and
// one 'FUNC' chunk per function of the button.
#include <cstring>

#include "dos/dos.h"
#include "files/codecs.h"
#include "files/config_save.h"
#include "files/iff_private.h"
#include "files/records/records_private.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"

namespace {
constexpr ULONG kBtnwClearedOnRead = 0x100;
constexpr ULONG kBtnwClearedOnSave = 0x400;
constexpr UWORD kConvertedSelectedPen = 2, kConvertedLabelPen = 1, kConvertedItemPen = 1;

// The directory a bare bank name is looked up in, made current for the length of the read.
struct BankDirectory {
    BPTR dir = 0;
    BPTR old = 0;
    bool entered = false;
    ~BankDirectory() {
        if (entered) CurrentDir(old);
        if (dir) UnLock(dir);
    }
};

bool is_file(const char* name) {
    BPTR lock = Lock(name, SHARED_LOCK);
    if (!lock) return false;
    alignas(4) FileInfoBlock fib;
    bool file = Examine(lock, &fib) && fib.fib_DirEntryType < 0;
    UnLock(lock);
    return file;
}

// The name to open: `name` itself when it is a file, else its file part in "zarn5:buttons".
const char* locate_bank(const char* name, BankDirectory& where) {
    if (is_file(name)) return name;
    if (!(where.dir = Lock("zarn5:buttons", SHARED_LOCK))) return nullptr;
    where.old = CurrentDir(where.dir);
    where.entered = true;
    const char* part = FilePart(name);
    BPTR lock = Lock(part, SHARED_LOCK);
    if (!lock) return nullptr;
    UnLock(lock);
    return part;
}

void set_path(Cfg_ButtonBank* bank, IFFHandle* iff, const char* name) {
    APTR file = L_IFFFileHandle(iff);
    BPTR fh = file && file != IFF_CLIPBOARD_FILE ? L_FHFromBuf(file) : 0;
    if (fh && NameFromFH(fh, bank->path, sizeof(bank->path))) return;
    strncpy(bank->path, name, sizeof(bank->path) - 1);
    bank->path[sizeof(bank->path) - 1] = 0;
}

struct BankReader {
    IFFHandle* iff;
    const char* name;
    Cfg_ButtonBank* bank = nullptr;
    Cfg_ButtonFunction* target = nullptr;

    void window() {
        // A second window record starts the bank again.
        L_CloseButtonBank(bank);
        target = nullptr;
        if (!(bank = L_NewButtonBank(FALSE, 0))) return;
        set_path(bank, iff, name);
        iff_read_record(iff, kBtnwLayout, &bank->window);
        bank->window.flags &= ~kBtnwClearedOnRead;
    }
    void background() {
        // One byte short of the field, so the name always ends inside it.
        memset(bank->backpic, 0, sizeof(bank->backpic));
        L_IFFReadChunkBytes(iff, bank->backpic, sizeof(bank->backpic) - 1);
    }
    void start_menu() {
        if (!bank->startmenu && !(bank->startmenu = (CFG_STRT*)L_AllocMemH(bank->memory, sizeof(CFG_STRT)))) return;
        memset(bank->startmenu, 0, sizeof(CFG_STRT));
        iff_read_record(iff, kStrtLayout, bank->startmenu);
    }
    void button() {
        Cfg_Button* button = L_ReadButton(iff, bank->memory);
        target = nullptr;  // the functions of a button that could not be read go nowhere
        if (!button) return;
        AddTail(&bank->buttons, &button->node);
        target = (Cfg_ButtonFunction*)button->function_list.mlh_Head;
    }
    void function() {
        if (!is_real_node(&target->node)) return;
        L_ReadFunction(iff, bank->memory, nullptr, target);
        target = (Cfg_ButtonFunction*)target->node.ln_Succ;
    }
    void chunk(ULONG id) {
        if (id == ID_BTNW) return window();
        if (!bank) return;
        if (id == ID_BPIC) background();
        else if (id == ID_STRT) start_menu();
        else if (id == ID_BUTN) button();
        else if (id == ID_FUNC && target) function();
    }
};

void finish_start_menu(Cfg_ButtonBank* bank) {
    if (!bank || !bank->startmenu || (bank->startmenu->flags & ZSMF_Converted)) return;
    L_ConvertStartMenu(bank);
    bank->startmenu->sel_fpen = kConvertedSelectedPen;
    bank->startmenu->label_fpen = kConvertedLabelPen;
    bank->startmenu->fpen = kConvertedItemPen;
}

bool write_bank(IFFHandle* iff, Cfg_ButtonBank* bank) {
    if (!iff_write_record_chunk(iff, ID_BTNW, kBtnwLayout, &bank->window)) return false;
    size_t backpic = strnlen(bank->backpic, sizeof(bank->backpic) - 1);
    if (backpic) {
        char name[sizeof(bank->backpic)];
        memcpy(name, bank->backpic, backpic);
        name[backpic] = 0;
        if (!L_IFFWriteChunk(iff, name, ID_BPIC, (ULONG)backpic + 1)) return false;
    }
    if (bank->startmenu) {
        bank->startmenu->flags |= ZSMF_Converted;
        if (!iff_write_record_chunk(iff, ID_STRT, kStrtLayout, bank->startmenu)) return false;
    }
    for (Node* n = bank->buttons.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (!L_SaveButton(iff, reinterpret_cast<Cfg_Button*>(n))) return false;
    return true;
}
}  // namespace

// Reads the bank's window, start menu, buttons with their functions and instructions. A name that
// is no file is looked for by its file part in "zarn5:buttons".
// name: the file.
// Returns the bank, or NULL.
extern "C" Cfg_ButtonBank* L_OpenButtonBank(char* name) {
    if (!name || !*name) return nullptr;
    BankDirectory where;
    const char* open_name = locate_bank(name, where);
    if (!open_name) return nullptr;
    IFFHandle* iff = L_IFFOpen((char*)open_name, MODE_OLDFILE, ID_ZARN);
    if (!iff) return nullptr;
    BankReader reader{iff, name};
    while (ULONG id = L_IFFNextChunk(iff, 0)) reader.chunk(id);
    L_IFFClose(iff);
    finish_start_menu(reader.bank);
    return reader.bank;
}

// Writes the bank with its window, start menu, buttons, functions and instructions, safely (as
// SaveSettings()).
// bank: the bank; name: the file.
// Returns 0, the DOS error, or -1 for bad arguments.
extern "C" LONG L_SaveButtonBank(Cfg_ButtonBank* bank, char* name) {
    if (!bank || !name || !*name) return -1;
    IFFHandle* iff = open_config_writer(name);
    if (!iff) return IoErr() ? IoErr() : ERROR_NO_FREE_STORE;
    bank->window.flags &= ~kBtnwClearedOnSave;
    if (bank->window.columns == 0) bank->window.columns = 1;
    if (bank->window.rows == 0) bank->window.rows = 1;
    set_path(bank, iff, name);
    return finish_config_save(iff, write_bank(iff, bank), "zarn5:icons/Buttons");
}

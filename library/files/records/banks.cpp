// Button banks: a bank owns a memory handle from which all its parts come.
#include <cstring>

#include "exec/exec.h"
#include "files/records/records_private.h"
#include "graphics/gfxbase.h"
#include "libraries/zarn5/entries.h"

extern Library* GfxBase;

namespace {
constexpr ULONG kBankPuddle = 2048, kBankThreshold = 768;
constexpr size_t kDefaultFontNameLength = 30;

// The system's default font, from the graphics library the library opened, or opened here.
void default_font(CFG_BTNW* window) {
    Library* gfx = GfxBase ? GfxBase : OpenLibrary("graphics.library", 0);
    TextFont* font = gfx ? reinterpret_cast<struct GfxBase*>(gfx)->DefaultFont : nullptr;
    const char* name = font && font->tf_Message.mn_Node.ln_Name ? font->tf_Message.mn_Node.ln_Name : "topaz.font";
    strncpy(window->font_name, name, kDefaultFontNameLength);
    window->font_name[kDefaultFontNameLength] = 0;
    window->font_size = (UBYTE)(font ? font->tf_YSize : 8);
    if (gfx && gfx != GfxBase) CloseLibrary(gfx);
}

void set_defaults(Cfg_ButtonBank* bank, short type) {
    strcpy(bank->window.name, "Untitled");
    bank->window.pos = IBox{-1, 0, 128, -1};
    bank->window.columns = 1;
    bank->window.rows = 1;
    default_font(&bank->window);
    if (type) bank->window.flags |= ZBWF_Graphic;
    if (Cfg_Button* button = L_NewButton(bank->memory)) {
        if (type) button->button.flags |= ZBTF_Graphic;
        AddTail(&bank->buttons, &button->node);
    }
}
}  // namespace

// Allocates a bank with its memory handle and empty button list; with init, gives it the default
// window and button settings.
// init: TRUE to fill in the defaults; type: non-zero for a graphic bank.
// Returns the bank, or NULL.
extern "C" Cfg_ButtonBank* L_NewButtonBank(BOOL init, short type) {
    auto* bank = (Cfg_ButtonBank*)AllocVec(sizeof(Cfg_ButtonBank), MEMF_CLEAR);
    if (!bank) return nullptr;
    if (!(bank->memory = L_NewMemHandle(kBankPuddle, kBankThreshold, MEMF_CLEAR))) {
        FreeVec(bank);
        return nullptr;
    }
    NewList(&bank->buttons);
    InitSemaphore(&bank->lock);
    if (init) set_defaults(bank, type);
    return bank;
}

// Closes the buttons' images and frees the bank with everything it holds.
// bank: the bank (NULL is ignored).
extern "C" void L_CloseButtonBank(Cfg_ButtonBank* bank) {
    if (!bank) return;
    L_FreeButtonImages(&bank->buttons);
    if (bank->startmenu) L_FreeMemH(bank->startmenu);
    L_FreeMemHandle(bank->memory);
    FreeVec(bank);
}

// Makes a new bank with copies of the window settings, buttons and functions.
// orig: the bank.
// Returns the copy, or NULL.
extern "C" Cfg_ButtonBank* L_CopyButtonBank(Cfg_ButtonBank* orig) {
    if (!orig) return nullptr;
    Cfg_ButtonBank* copy = L_NewButtonBank(FALSE, 0);
    if (!copy) return nullptr;
    copy->window = orig->window;
    memcpy(copy->path, orig->path, sizeof(copy->path));
    memcpy(copy->backpic, orig->backpic, sizeof(copy->backpic));
    for (Node* n = orig->buttons.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        Cfg_Button* button = L_CopyButton(reinterpret_cast<Cfg_Button*>(n), copy->memory, -1);
        if (!button) {
            L_CloseButtonBank(copy);
            return nullptr;
        }
        AddTail(&copy->buttons, &button->node);
    }
    if (orig->startmenu && (copy->startmenu = (CFG_STRT*)L_AllocMemH(copy->memory, sizeof(CFG_STRT))))
        *copy->startmenu = *orig->startmenu;
    return copy;
}

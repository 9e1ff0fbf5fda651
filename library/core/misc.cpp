// Small services: activating a string gadget, finding a public screen's node, replying or
// freeing a message, library statistics, and the two withdrawn IFF entries.
#include <cstring>

#include "core/cpu.h"
#include "core/libdata.h"
#include "exec/exec.h"
#include "intuition/classes.h"
#include "intuition/intuition_protos.h"
#include "intuition/screens.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/misc.h"

namespace {

bool is_strgclass_object(const Gadget* gad) {
    for (const IClass* cl = OCLASS(gad); cl; cl = cl->cl_Super)
        if (cl->cl_ID && std::strcmp(cl->cl_ID, "strgclass") == 0) return true;
    return false;
}

// The gadget's StringInfo, or NULL when it is not a string gadget (its SpecialInfo is then
// something else, or nothing).
StringInfo* string_info_of(Gadget* gad) {
    if (!gad->SpecialInfo) return nullptr;
    const UWORD type = gad->GadgetType & GTYP_GTYPEMASK;
    if (type == GTYP_STRGADGET) return static_cast<StringInfo*>(gad->SpecialInfo);
    if (type == GTYP_CUSTOMGADGET && is_strgclass_object(gad)) return static_cast<StringInfo*>(gad->SpecialInfo);
    return nullptr;
}

}  // namespace

// Puts the cursor after the text of the gadget (within its MaxChars), redraws it and activates it;
// nothing happens when the gadget is already selected or is disabled, or is no string gadget (of
// the system's kind, or of a class descending from "strgclass").
// gad: the string gadget; win: its window.
extern "C" void L_ActivateStrGad(Gadget* gad, Window* win) {
    if (!gad || !win) return;
    if (gad->Flags & (GFLG_SELECTED | GFLG_DISABLED)) return;
    StringInfo* info = string_info_of(gad);
    if (!info) return;
    if (info->Buffer) {
        const size_t limit = info->MaxChars > 0 ? (size_t)info->MaxChars : 0;
        info->BufferPos = (WORD)strnlen(info->Buffer, limit);
    }
    RefreshGList(gad, win, nullptr, 1);
    ActivateGadget(gad, win, nullptr);
}

// Finds the node of screen in the public-screen list; with lock, locks the screen by name.
// screen: the screen; lock: TRUE to lock it (the caller unlocks it by the node's name).
// Returns the node, or NULL (not public, no name, or the lock failed).
extern "C" PubScreenNode* L_FindPubScreen(Screen* screen, BOOL lock) {
    if (!screen) return nullptr;
    List* list = LockPubScreenList();
    PubScreenNode* found = nullptr;
    for (Node* node = list ? list->lh_Head : nullptr; node && node->ln_Succ; node = node->ln_Succ) {
        auto* psn = reinterpret_cast<PubScreenNode*>(node);
        if (psn->psn_Screen != screen) continue;
        if (psn->psn_Node.ln_Name && (!lock || LockPubScreen(psn->psn_Node.ln_Name))) found = psn;
        break;
    }
    UnlockPubScreenList();
    return found;
}

// Replies a message with a reply port; frees one without (it must come from AllocVec()).
// msg: the message (NULL is ignored).
extern "C" void L_ReplyFreeMsg(Message* msg) {
    if (!msg) return;
    if (msg->mn_ReplyPort)
        ReplyMsg(msg);
    else
        FreeVec(msg);
}

// Reads one of the library's figures.
// id: STATID_TASKCOUNT (0) the number of tasks the launcher and the task replacements count,
// STATID_CPU_USAGE (1) the processor use in percent since the previous call.
// Returns the figure, 0 for any other id.
extern "C" LONG L_GetStatistics(LONG id) {
    switch (id) {
        case STATID_TASKCOUNT: {
            LibData* data = zarn_libdata();
            return data ? __atomic_load_n(&data->task_count, __ATOMIC_RELAXED) : 0;
        }
        case STATID_CPU_USAGE:
            return (LONG)GetCPUUsage();
        default:
            return 0;
    }
}

// Withdrawn: the IFF functions of the IFF family replace them.
extern "C" APTR L_OpenIFFFile(char*, LONG, ULONG) { return nullptr; }
// Kept for old callers.
// iff: not used.
extern "C" void L_CloseIFFFile(APTR) {}

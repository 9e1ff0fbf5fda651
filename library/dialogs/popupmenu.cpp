// The pop-up menu engine: L_DoPopUpMenu tracks the pointer on the caller's task. It borrows the
// caller's window (port, IDCMP and two flags) and always gives it back, with every message that
// was meant for the caller, whatever way the menu ends.
#include <cstdlib>

#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include "core/libdata.h"
#include "exec/exec.h"
#include "graphics/layers.h"
#include "intuition/screens.h"
#include "libraries/zarn5/entries.h"
#include "popup_private.h"

using namespace zarn_popup;

namespace {

constexpr UWORD kLeftDown = 0x68, kRightDown = 0x69, kUpBit = 0x80;
constexpr UWORD kRawEscape = 0x45, kRawHelp = 0x5F;
constexpr ULONG kBorrowedIdcmp = IDCMP_CHANGEWINDOW | IDCMP_INACTIVEWINDOW | IDCMP_RAWKEY | IDCMP_MOUSEMOVE |
                                 IDCMP_MOUSEBUTTONS | IDCMP_REFRESHWINDOW | IDCMP_NEWSIZE;
constexpr ULONG kBorrowedFlags = WFLG_RMBTRAP | WFLG_REPORTMOUSE;
constexpr ULONG kTickMicros = 20000;
constexpr WORD kDeadZone = 2, kStickyRadius = 5;

// Classes the menu reads; every other message on the borrowed port belongs to the caller.
constexpr ULONG kMenuClasses = IDCMP_MOUSEMOVE | IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | IDCMP_INTUITICKS | IDCMP_INACTIVEWINDOW;
constexpr ULONG kParentRedraw = IDCMP_REFRESHWINDOW | IDCMP_NEWSIZE | IDCMP_CHANGEWINDOW;

bool for_caller(const IntuiMessage* m) { return !(m->Class & kMenuClasses); }

// A caller's message goes back to the caller's own port, unreplied; a window that had no port
// cannot receive it, so it is replied.
void hand_to_caller(PopUpData* data, IntuiMessage* m) {
    if (data->old_port) PutMsg(data->old_port, &m->ExecMessage);
    else ReplyMsg(&m->ExecMessage);
}

void take_over(PopUpData* data) {
    Window* w = data->parent_window;
    data->old_port = w->UserPort;
    data->old_idcmp = w->IDCMPFlags;
    data->old_flags = w->Flags;
    Forbid();
    if (MsgPort* port = w->UserPort) {
        Node* n = port->mp_MsgList.lh_Head;
        while (n->ln_Succ) {
            Node* next = n->ln_Succ;
            if (reinterpret_cast<IntuiMessage*>(n)->IDCMPWindow == w) {
                Remove(n);
                PutMsg(data->port, reinterpret_cast<Message*>(n));
            }
            n = next;
        }
    }
    w->UserPort = data->port;
    Permit();
    // Intuition is not called under Forbid: it posts messages under its own lock.
    ModifyIDCMP(w, kBorrowedIdcmp);
    w->Flags |= kBorrowedFlags;
    data->taken_over = true;
    data->was_active = (w->Flags & WFLG_WINDOWACTIVE) != 0;
}

void give_back(PopUpData* data) {
    Window* w = data->parent_window;
    Forbid();
    w->UserPort = data->old_port;
    // What is still on the borrowed port goes before anything newer reaches the caller's.
    while (auto* m = reinterpret_cast<IntuiMessage*>(GetMsg(data->port))) {
        if (for_caller(m)) hand_to_caller(data, m);
        else ReplyMsg(&m->ExecMessage);
    }
    Permit();
    ModifyIDCMP(w, data->old_idcmp);
    w->Flags = (w->Flags & ~kBorrowedFlags) | (data->old_flags & kBorrowedFlags);
}

void popup_cleanup(PopUpData* data) {
    Screen* screen = data->parent_window->WScreen;
    if (data->drawinfo) FreeScreenDrawInfo(screen, data->drawinfo);
    FreeVec(data->image_block);
    L_FreeTimer(data->timer);
    if (data->taken_over) give_back(data);
    if (data->port) {
        while (Message* m = GetMsg(data->port)) ReplyMsg(m);
        DeleteMsgPort(data->port);
    }
    bool level0 = data->menu_list[0].window != nullptr;
    for (int which = kLevels - 1; which >= 0; --which) popup_close_display(data, which);
    if (level0 && data->was_active) ActivateWindow(data->parent_window);
    FreeVec(data);
}

bool set_up(PopUpData* data, UWORD code) {
    Window* w = data->parent_window;
    Screen* screen = w->WScreen;
    data->menu_current = -1;
    data->button_qualifier = code == kLeftDown ? IEQUALIFIER_LEFTBUTTON : IEQUALIFIER_RBUTTON;
    data->end_code = (UWORD)(code | kUpBit);
    LibData* lib = zarn_libdata();
    data->delay = lib ? lib->popup_delay : 0;
    if (data->delay < 1) data->delay = 10;
    if (data->menu->flags & ZPMF_Sticky) {
        data->locked = true;
        data->end_code = code;
    }
    data->port = CreateMsgPort();
    if (!data->port) return false;
    data->timer = L_AllocTimer(UNIT_VBLANK, nullptr);
    if (!data->timer) return false;
    data->font = (data->menu->flags & ZPMF_OwnFont) && data->menu->font ? data->menu->font : screen->RastPort.Font;
    if (!data->font) return false;
    data->menu_list[0].item_list = &data->menu->item_list;
    if (!popup_make_images(data)) return false;
    data->sep_height = 6;
    data->item_h_pad = (WORD)(data->font->tf_XSize + data->font->tf_YSize + 2);
    if (data->item_h_pad < data->sub.width) data->item_h_pad = data->sub.width;
    data->drawinfo = GetScreenDrawInfo(screen);
    if (!data->drawinfo) return false;
    const UWORD* pens = data->drawinfo->dri_Pens;
    data->fpen = (data->menu->flags & ZPMF_TextPen) ? (UWORD)(data->menu->flags >> 24) : pens[TEXTPEN];
    data->bpen = pens[BACKGROUNDPEN];
    bool backfill = (data->menu->flags & ZPMF_Backfill) && data->menu->backfill;
    data->fpen_sel = backfill ? pens[HIGHLIGHTTEXTPEN] : pens[FILLTEXTPEN];
    data->bpen_sel = backfill ? pens[BACKGROUNDPEN] : pens[FILLPEN];
    take_over(data);
    if (!popup_init_list(data, 0)) return false;
    data->menu_current = 0;
    L_StartTimer(data->timer, 0, kTickMicros);
    data->wait_bits |= (1UL << data->timer->port->mp_SigBit) | (1UL << data->port->mp_SigBit);
    data->start_x = w->MouseX;
    data->start_y = w->MouseY;
    return true;
}

struct Outcome {
    bool done = false;
    UWORD result = POPUP_NONE;
    PopUpItem* item = nullptr;
};

void end_with(Outcome* out, UWORD result, PopUpItem* item = nullptr) {
    out->done = true;
    out->result = result;
    out->item = item;
}

void choose(Outcome* out, PopUpItem* item) {
    if (item->flags & ZPIF_Checkable) item->flags ^= ZPIF_Checked;
    end_with(out, item->id, item);
}

PopUpList* deepest(PopUpData* data) { return &data->menu_list[data->menu_current]; }

// Opens the highlighted item's sub-menu as the next level; false when there is no level left
// or it cannot open (then it is simply not shown).
bool open_next(PopUpData* data) {
    PopUpItem* item = deepest(data)->sel_item;
    if (data->menu_current >= kLevels - 1 || !opens_sub(item)) return false;
    int which = data->menu_current + 1;
    data->menu_list[which] = PopUpList{};
    data->menu_list[which].item_list = static_cast<MinList*>(item->data);
    if (!popup_init_list(data, which)) return false;
    data->menu_current = (WORD)which;
    data->tick_count = 0;
    return true;
}

void close_above(PopUpData* data, int level) {
    for (int which = data->menu_current; which > level; --which) popup_close_display(data, which);
    data->menu_current = (WORD)level;
}

void lock(PopUpData* data) {
    data->locked = true;
    data->end_code = kLeftDown;
}

// The press or release that ends a choice.
void button_rule(PopUpData* data, const IntuiMessage& m, Outcome* out) {
    if (m.Code != data->end_code) {
        if (!(m.Code & kUpBit)) end_with(out, POPUP_NONE);
        return;
    }
    PopUpList* d = deepest(data);
    PopUpItem* sel = d->sel_item;
    if (opens_sub(sel)) {
        // Released over a sub-menu item: it opens, and the menu stays open for the next click.
        if (open_next(data) && (m.Code & kUpBit)) lock(data);
        return;
    }
    if (sel && !is_separator(sel) && !(sel->flags & ZPIF_Disabled)) {
        choose(out, sel);
        return;
    }
    if (sel && (sel->flags & ZPIF_SubMenu) && sel->data && !(sel->flags & ZPIF_Disabled)) return;
    LONG x = m.MouseX + data->parent_window->LeftEdge - d->window->LeftEdge;
    LONG y = m.MouseY + data->parent_window->TopEdge - d->window->TopEdge;
    bool near = std::labs(x - d->o_x) <= kStickyRadius && std::labs(y - d->o_y) <= kStickyRadius;
    bool inside = x >= 0 && y >= 0 && x < d->window->Width && y < d->window->Height;
    if (near && ((data->menu->flags & ZPMF_AboveWindow) || inside)) lock(data);
    else end_with(out, POPUP_NONE);
}

void pointer_moved(PopUpData* data, const IntuiMessage& m) {
    if (!data->moved) {
        if (std::abs(m.MouseX - data->start_x) <= kDeadZone && std::abs(m.MouseY - data->start_y) <= kDeadZone) return;
        data->moved = true;
    }
    if (popup_select(data, data->menu_current, m.MouseX, m.MouseY) || data->menu_current == 0) return;
    Screen* screen = data->parent_window->WScreen;
    Layer* under = WhichLayer(&screen->LayerInfo, m.MouseX + data->parent_window->LeftEdge,
                              m.MouseY + data->parent_window->TopEdge);
    for (int level = data->menu_current - 1; level >= 0; --level) {
        if (!data->menu_list[level].window || data->menu_list[level].window->WLayer != under) continue;
        if (popup_select(data, level, m.MouseX, m.MouseY)) close_above(data, level);
        return;
    }
}

bool level_window_active(PopUpData* data) {
    for (int which = 0; which <= data->menu_current; ++which)
        if (Window* w = data->menu_list[which].window; w && (w->Flags & WFLG_WINDOWACTIVE)) return true;
    return false;
}

void parent_message(PopUpData* data, IntuiMessage* msg, Outcome* out) {
    if (msg->Class & kParentRedraw) {
        PopUpMenu* menu = data->menu;
        if ((menu->flags & ZPMF_Callback) && menu->callback) {
            ULONG cls = msg->Class;
            ReplyMsg(&msg->ExecMessage);
            reinterpret_cast<PopUpCallback>(menu->callback)(cls, data->parent_window, menu->userdata);
        } else {
            hand_to_caller(data, msg);
        }
        return;
    }
    if (for_caller(msg)) {   // queued for the caller before the menu opened
        hand_to_caller(data, msg);
        return;
    }
    IntuiMessage m = *msg;
    ReplyMsg(&msg->ExecMessage);
    if (m.Class == IDCMP_INTUITICKS) return;
    if (m.Class == IDCMP_MOUSEBUTTONS) {
        button_rule(data, m, out);
        return;
    }
    if (!(m.Qualifier & data->button_qualifier) && !data->locked) {
        end_with(out, POPUP_NONE);
        return;
    }
    switch (m.Class) {
    case IDCMP_MOUSEMOVE: pointer_moved(data, m); break;
    case IDCMP_RAWKEY:
        if (m.Code == kRawEscape) {
            end_with(out, POPUP_NONE);
        } else if (m.Code == kRawHelp && (data->menu->flags & ZPMF_HelpKey)) {
            PopUpItem* sel = deepest(data)->sel_item;
            if (sel && !is_separator(sel)) end_with(out, (UWORD)(sel->id + POPUP_HELPFLAG), sel);
        }
        break;
    case IDCMP_INACTIVEWINDOW:
        // A click that chooses on a level window made it active: the parent takes the input back.
        if (data->locked && level_window_active(data)) ActivateWindow(data->parent_window);
        else end_with(out, POPUP_NONE);
        break;
    default: break;
    }
}

void level_messages(PopUpData* data, Outcome* out) {
    for (int which = 0; which <= data->menu_current && !out->done; ++which) {
        Window* w = data->menu_list[which].window;
        if (!w) continue;
        while (auto* msg = reinterpret_cast<IntuiMessage*>(GetMsg(w->UserPort))) {
            ULONG cls = msg->Class;
            UWORD code = msg->Code;
            ReplyMsg(&msg->ExecMessage);
            if (cls == IDCMP_REFRESHWINDOW) {
                BeginRefresh(w);
                popup_init_display(data, which);
                popup_display(data, which);
                EndRefresh(w, TRUE);
            } else if (cls == IDCMP_MOUSEBUTTONS && code == kLeftDown && data->locked && !out->done) {
                PopUpItem* sel = deepest(data)->sel_item;
                if (opens_sub(sel)) open_next(data);
                else if (!sel || is_separator(sel) || (sel->flags & ZPIF_Disabled)) end_with(out, POPUP_NONE);
                else choose(out, sel);
            }
            if (w != data->menu_list[which].window) break;   // the level closed meanwhile
        }
    }
}

void timer_tick(PopUpData* data) {
    if (!L_CheckTimer(data->timer)) return;
    L_StartTimer(data->timer, 0, kTickMicros);
    PopUpList* d = deepest(data);
    if (d->scroll_dir) {
        popup_scroll_step(data, data->menu_current);
        return;
    }
    if (++data->tick_count > data->delay) {
        data->tick_count = 0;
        if (data->menu_current < kLevels - 1) open_next(data);
    }
}

Outcome run(PopUpData* data) {
    Outcome out;
    while (!out.done) {
        level_messages(data, &out);
        if (out.done) break;
        timer_tick(data);
        while (!out.done) {
            auto* msg = reinterpret_cast<IntuiMessage*>(GetMsg(data->port));
            if (!msg) break;
            parent_message(data, msg, &out);
        }
        if (!out.done) Wait(data->wait_bits);
    }
    return out;
}

}  // namespace

// Show a pop-up menu and wait for a choice.
// window: the window the mouse button was pressed in; menu: the menu; sel_item: receives the
// chosen item (or the one HELP was pressed on), or NULL; code: the button that opened it: 0x68
// (left) or 0x69 (right).
// Returns the chosen item's id; 0xFFFF (POPUP_NONE) when nothing was chosen; the highlighted
// item's id + 0x8000 (POPUP_HELPFLAG) when HELP ended the menu (ZPMF_HelpKey). Ids 0 to 0x7FFE are
// the safe range.
extern "C" UWORD L_DoPopUpMenu(Window* window, PopUpMenu* menu, PopUpItem** sel_item, UWORD code) {
    if (sel_item) *sel_item = nullptr;
    if (!window || !menu || !window->WScreen || (code != kLeftDown && code != kRightDown)) return POPUP_NONE;
    auto* data = static_cast<PopUpData*>(AllocVec(sizeof(PopUpData), MEMF_CLEAR));
    if (!data) return POPUP_NONE;
    data->menu = menu;
    data->parent_window = window;
    Outcome out;
    if (set_up(data, code)) out = run(data);
    popup_cleanup(data);
    if (sel_item) *sel_item = out.item;
    return out.result;
}

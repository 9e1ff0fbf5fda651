// The list requester: one entry of a list picked in a resizable window, with an optional path
// row that also takes dropped icons and an optional column of switches.
#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include <cctype>
#include <cstring>
#include <strings.h>

#include "core/conversions.h"
#include "core/format.h"
#include "core/libdata.h"
#include "dialogs/requester_task.h"
#include "dos/dos.h"
#include "exec/exec.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/layout.h"
#include "libraries/zarn5/lists.h"
#include "libraries/zarn5/requesters.h"
#include "workbench/workbench.h"

namespace {

// The assertion below pins the combined value, so a changed flag definition or an added flag stops
// the build instead of quietly altering the window.
constexpr ULONG kWindowFlags = ZWF_KeyEquivalents | ZWF_ReqBackfill | ZWF_PubScreen | ZWF_SizeBottom;
static_assert(kWindowFlags == 0x1540);
constexpr LONG kPathSize = 256;
constexpr LONG kMaxSwitchBits = 32;

// The first box counts in characters and the second adds pixels: 42 columns by 10 rows, plus 30 by
// 20 pixels. define_window works on a copy.
const ConfigWindow kSelectionWindow = {{POS_CENTER, POS_CENTER, 42, 10}, {0, 0, 30, 20}};

TagItem list_tags[] = {{GTLV_ShowSelected, 0}, {TAG_END, 0}};
TagItem dir_button_tags[] = {{ZOA_LinkedObject, GAD_SELECTION_DIR_FIELD}, {TAG_END, 0}};
TagItem path_tags[] = {{GTST_MaxChars, 255}, {TAG_END, 0}};
TagItem switch_tags[] = {{ZOA_InsideArea, GAD_SELECTION_SWITCH_AREA}, {ZOA_KeepTags, 1}, {TAG_END, 0}};

// define_objects patches these entries by index: 0 is the list, 1 and 2 are the buttons, 4 to 6
// the path row. The end mark at 3 closes the template before the path row, so inserting or
// reordering entries means changing the indexes there as well.
const ObjectDef kSelectionObjects[8] = {
    {ZOT_Gadget, ZK_ListView, {0, 0, SIZE_MAXIMUM, -102}, {3, 3, -3, -12}, 0, ZOF_KeyControl, GAD_SELECTION_LISTER,
     list_tags},
    {ZOT_Gadget, BUTTON_KIND, {0, -2, 12, 1}, {3, -3, 4, 6}, 0, ZOF_LiteralText | ZOF_Default, GAD_SELECTION_OKAY,
     nullptr},
    {ZOT_Gadget, BUTTON_KIND, {-2, -2, 12, 1}, {-3, -3, 4, 6}, 0, ZOF_LiteralText | ZOF_Cancel, GAD_SELECTION_CANCEL,
     nullptr},
    {ZOT_End, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, nullptr},
    {ZOT_Gadget, ZK_DirButton, {0, -3, 0, 1}, {3, -11, 28, 6}, 0, 0, GAD_SELECTION_DIR_INFO, dir_button_tags},
    {ZOT_Area, 0, {0, -3, SIZE_MAXIMUM, 1}, {31, -11, -3, 6}, 0, ZOF_Clear, 0, nullptr},
    {ZOT_Gadget, STRING_KIND, {0, -3, SIZE_MAXIMUM, 1}, {31, -11, -3, 6}, 0, 0, GAD_SELECTION_DIR_FIELD, path_tags},
    {ZOT_End, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, nullptr},
};

const ObjectDef kSwitchArea = {ZOT_Area, 0, {0, -3, SIZE_MAXIMUM, 0}, {3, -11, -3, 8}, 0, ZOF_Raised | ZOF_Clear,
                               GAD_SELECTION_SWITCH_AREA, nullptr};

// State of one requester, held on the stack of L_SelectionList. pending is the entry Okay would
// return, with -1 for none. ended stops the loops, while accepted tells an answer from a cancel.
struct Selection {
    Att_List* list;
    ULONG flags;
    char* buffer;
    char** switch_txt;
    ULONG* switch_flags;
    LONG switches = 0;
    char position_name[40];
    ConfigWindow dims;
    ConfigWindow min_dims;
    ObjectDef* objects = nullptr;
    Window* window = nullptr;
    ObjectList* objlist = nullptr;
    MsgPort* app_port = nullptr;
    AppWindow* app_window = nullptr;
    short pending = -1;
    ULONG last_seconds = 0, last_micros = 0;
    bool accepted = false, ended = false;
};

bool path_field(const Selection& s) { return (s.flags & ZSLF_PathField) != 0; }

Screen* screen_for(Window* parent, Screen* screen) {
    if (parent) return parent->WScreen;
    return screen;
}

// Sizes the window from the rows it holds and picks the name its size is stored under. With three
// switches the height becomes 10 + 3 = 13 rows and 20 + 18 + 12 = 50 pixels, and the name ends in
// selection3, so different switch counts keep separate sizes. It must run first, because the later
// steps rely on the switch count made here.
void define_window(Selection& s, Window* parent, Screen* screen) {
    s.dims = kSelectionWindow;
    if (path_field(s)) s.dims.fine_dim.Height += 6;
    // The text array has to end in a null pointer, which is what stops the count. Without the flag
    // or the array the count stays 0.
    if ((s.flags & ZSLF_Switches) && s.switch_txt) {
        while (s.switch_txt[s.switches]) ++s.switches;
        s.dims.char_dim.Height = (WORD)(s.dims.char_dim.Height + s.switches);
        s.dims.fine_dim.Height = (WORD)(s.dims.fine_dim.Height + 6 * s.switches + 12);
        lsnprintf(s.position_name, sizeof(s.position_name), "zarn/windows/selection%ld", s.switches);
    } else {
        std::strcpy(s.position_name, "zarn/windows/selection");
    }
    // Copied before a saved size is applied, so the lower limit stays the built-in size even when
    // the window opens larger.
    s.min_dims = s.dims;
    IBox saved{};
    short font_size = 0;  // no font has size 0, so a partial record never matches
    if (!L_LoadPos(s.position_name, &saved, &font_size)) return;
    Screen* locked = nullptr;
    Screen* on = screen_for(parent, screen);
    if (!on) on = locked = LockPubScreen(nullptr);
    // A saved size is in pixels and suits the font it was made with, so another font height
    // discards it. The default public screen is locked just for this comparison, when the caller
    // gave neither a window nor a screen.
    const bool same_font = on && font_size == (short)on->RastPort.TxHeight;
    if (locked) UnlockPubScreen(nullptr, locked);
    if (!same_font || saved.Width <= 0 || saved.Height <= 0) return;
    // The pixel part now carries the whole size; leaving the character part in place would add its
    // rows on top of the saved height. The saved position is not taken over, so the window still
    // opens centred.
    s.dims.char_dim.Width = 0;
    s.dims.char_dim.Height = 0;
    s.dims.fine_dim.Width = saved.Width;
    s.dims.fine_dim.Height = saved.Height;
}

bool define_objects(Selection& s, char* okay_txt, char* cancel_txt) {
    const LONG n = s.switches;
    // Room for the eight template entries, one entry for each switch and a new end mark: n + 9.
    s.objects = (ObjectDef*)AllocVec(sizeof(ObjectDef) * (ULONG)(n + 9), MEMF_CLEAR);
    if (!s.objects) return false;
    std::memcpy(s.objects, kSelectionObjects, sizeof(kSelectionObjects));
    ObjectDef* o = s.objects;
    o[1].gadget_text = (IPTR)okay_txt;
    o[2].gadget_text = (IPTR)cancel_txt;
    if (path_field(s)) {
        o[0].char_dims.Height = -103;
        o[0].fine_dims.Height = -19;
        // Once the end mark is a skipped entry, the list of objects runs on into the path row.
        o[3].type = ZOT_Skip;
        if (s.flags & ZSLF_FilePath) o[4].object_kind = ZK_FileButton;
    }
    if (n > 0) {
        // The list gives up one row and 6 pixels for each switch, plus 8 pixels, and the path row
        // moves up by the same amount. With a path row and n = 3, the list height goes from -103
        // and -19 to -106 and -45, and the tops in the path row from -3 and -11 to -6 and -37.
        o[0].char_dims.Height = (WORD)(o[0].char_dims.Height - n);
        o[0].fine_dims.Height = (WORD)(o[0].fine_dims.Height - (6 * n + 8));
        for (int i = 4; i <= 6; ++i) {
            o[i].char_dims.Top = (WORD)(o[i].char_dims.Top - n);
            o[i].fine_dims.Top = (WORD)(o[i].fine_dims.Top - (6 * n + 8));
        }
        // This overwrites the template's last end mark, which is why another one is written behind
        // the switches.
        o[7] = kSwitchArea;
        o[7].char_dims.Height = (WORD)n;
        o[7].fine_dims.Height = (WORD)(6 * (n + 1));
        // Switch i lies i rows and 3 + 6 * i pixels down, so the third is at 2 rows and 15 pixels.
        // Its ID is the base plus i, by which prepare and finish match it to bit i.
        for (LONG i = 0; i < n; ++i)
            o[8 + i] = {ZOT_Gadget, CHECKBOX_KIND, {2, (WORD)i, 0, 1}, {3, (WORD)(3 + 6 * i), 26, 4},
                        (IPTR)s.switch_txt[i], ZOF_LiteralText, (UWORD)(GAD_SELECTION_SWITCH_BASE + i), switch_tags};
        o[8 + n] = {ZOT_End, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, nullptr};
    }
    return true;
}

// On failure no window is left open and s.window is null, but s.objects stays allocated for the
// caller to free.
bool open_window(Selection& s, Window* parent, Screen* screen, char* title) {
    NewConfigWindow nw{};
    nw.parent = parent ? (APTR)parent : (APTR)screen;
    nw.dims = &s.dims;
    nw.title = title;
    nw.flags = kWindowFlags | (parent ? 0 : ZWF_ScreenParent);
    s.window = L_OpenConfigWindow(&nw);
    if (!s.window) return false;
    s.objlist = L_AddObjectList(s.window, s.objects);
    if (!s.objlist) {
        L_CloseConfigWindow(s.window);
        s.window = nullptr;
        return false;
    }
    L_SetConfigWindowLimits(s.window, &s.min_dims, nullptr);
    return true;
}

void prepare(Selection& s, short selection) {
    // A missing or empty list leaves the lister disabled and without a shown selection.
    if (!s.list || IsListEmpty((List*)&s.list->list)) {
        L_DisableObject(s.objlist, GAD_SELECTION_LISTER, TRUE);
    } else {
        L_SetGadgetChoices(s.objlist, GAD_SELECTION_LISTER, (IPTR)s.list);
        if (selection != -1) L_SetGadgetValue(s.objlist, GAD_SELECTION_LISTER, (IPTR)(LONG)selection);
    }
    // The flag word is treated as 32 bits, so a switch beyond the 32nd is neither preset here nor
    // reported by finish.
    for (LONG i = 0; i < s.switches && i < kMaxSwitchBits; ++i)
        if (s.switch_flags && (*s.switch_flags & (1UL << i)))
            L_SetGadgetValue(s.objlist, (UWORD)(GAD_SELECTION_SWITCH_BASE + i), 1);
    if (path_field(s)) {
        // Icon dropping is optional: if the port or the app window cannot be made, the requester
        // runs on without it, and the later code tests both pointers.
        s.app_port = CreateMsgPort();
        if (s.app_port) s.app_window = AddAppWindowA(0, 0, s.window, s.app_port, nullptr);
        if ((s.flags & ZSLF_PresetPath) && s.buffer) L_SetGadgetValue(s.objlist, GAD_SELECTION_DIR_FIELD, (IPTR)s.buffer);
    }
}

// The answer is recorded and both loops stop. Cancel and the close gadget set ended alone, which
// turns into -2.
void accept(Selection& s, short result) {
    s.pending = result;
    s.accepted = true;
    s.ended = true;
}

void dropped_icons(Selection& s) {
    if (!s.app_port) return;
    while (auto* msg = (AppMessage*)GetMsg(s.app_port)) {
        // Just the first dropped icon counts. Its lock belongs to the message, so the path must be
        // built before the reply. A drawer path is the lock's name; for a file path the icon's
        // name is appended.
        if (msg->am_NumArgs > 0 && msg->am_ArgList) {
            char path[kPathSize];
            if (L_DevNameFromLockZarn(msg->am_ArgList[0].wa_Lock, path, kPathSize)) {
                if (s.flags & ZSLF_FilePath) AddPart(path, msg->am_ArgList[0].wa_Name, kPathSize);
                L_SetGadgetValue(s.objlist, GAD_SELECTION_DIR_FIELD, (IPTR)path);
            }
        }
        ReplyMsg(&msg->am_Message);
    }
}

void path_changed(Selection& s) {
    if (!(s.flags & ZSLF_PathEnds) || !s.buffer) return;
    const char* text = (const char*)L_GetGadgetValue(s.objlist, GAD_SELECTION_DIR_FIELD);
    // The caller's buffer still holds the old path here, as finish overwrites it later. A
    // difference in more than letter case ends the requester with -1, meaning a new path and no
    // entry.
    if (text && strcasecmp(text, s.buffer) != 0) accept(s, -1);
}

void key_pressed(Selection& s, UWORD code) {
    if (!s.list) return;
    const char key = (char)std::tolower((unsigned char)code);
    LONG index = 0;
    // The walk ends at the list's tail node, whose ln_Succ is null. The first entry with a
    // matching initial wins, so pressing the same key again stays on it.
    for (Node* node = s.list->list.lh_Head; node->ln_Succ; node = node->ln_Succ, ++index) {
        if (node->ln_Name && std::tolower((unsigned char)node->ln_Name[0]) == key) {
            L_SetGadgetValue(s.objlist, GAD_SELECTION_LISTER, (IPTR)index);
            s.pending = (short)index;
            return;
        }
    }
}

void window_messages(Selection& s) {
    while (!s.ended) {
        IntuiMessage* real = L_GetWindowMsg(s.window->UserPort);
        if (!real) break;
        // The message goes back to Intuition before it is handled, so the handlers work from this
        // copy and must not touch the original.
        const IntuiMessage msg = *real;
        L_ReplyWindowMsg(real);
        if (msg.Class == IDCMP_GADGETUP && msg.IAddress) {
            switch (((Gadget*)msg.IAddress)->GadgetID) {
                case GAD_SELECTION_LISTER:
                    // A double click needs the same entry twice in quick succession. The stored
                    // time starts at 0, so a first click on a preselected entry counts as a single
                    // one.
                    if ((short)msg.Code == s.pending &&
                        DoubleClick(s.last_seconds, s.last_micros, msg.Seconds, msg.Micros)) {
                        accept(s, s.pending);
                    } else {
                        s.pending = (short)msg.Code;
                        s.last_seconds = msg.Seconds;
                        s.last_micros = msg.Micros;
                    }
                    break;
                case GAD_SELECTION_OKAY: accept(s, s.pending); break;
                case GAD_SELECTION_CANCEL: s.ended = true; break;
                case GAD_SELECTION_DIR_INFO:
                case GAD_SELECTION_DIR_FIELD: path_changed(s); break;
                default: break;
            }
        } else if (msg.Class == IDCMP_VANILLAKEY) {
            key_pressed(s, msg.Code);
        } else if (msg.Class == IDCMP_CLOSEWINDOW) {
            s.ended = true;
        }
    }
}

// Reads the gadgets while the window still exists, then closes it. The path is copied back even
// after a cancel, and the caller's buffer must hold kPathSize bytes.
void finish(Selection& s) {
    if (path_field(s) && s.buffer) {
        if (const char* text = (const char*)L_GetGadgetValue(s.objlist, GAD_SELECTION_DIR_FIELD))
            stccpy(s.buffer, text, kPathSize);
    }
    // The app window goes first so that no new icon message can arrive while the port is emptied
    // and deleted.
    if (s.app_window) RemoveAppWindow(s.app_window);
    if (s.app_port) {
        while (Message* msg = GetMsg(s.app_port)) ReplyMsg(msg);
        DeleteMsgPort(s.app_port);
    }
    // Switches are written back for an accepted answer alone. The whole word is replaced: with the
    // first and third switch on, it becomes 1 + 4 = 5, whatever it held before.
    if (s.accepted && s.switches && s.switch_flags) {
        ULONG bits = 0;
        for (LONG i = 0; i < s.switches && i < kMaxSwitchBits; ++i)
            if (L_GetGadgetValue(s.objlist, (UWORD)(GAD_SELECTION_SWITCH_BASE + i))) bits |= 1UL << i;
        *s.switch_flags = bits;
    }
    Window* w = s.window;
    // The inner size is stored, without borders, together with the font height that define_window
    // later compares.
    IBox box = {w->LeftEdge, w->TopEdge, (WORD)(w->Width - w->BorderLeft - w->BorderRight),
                (WORD)(w->Height - w->BorderTop - w->BorderBottom)};
    L_SavePos(s.position_name, &box, (short)w->RPort->TxHeight);
    L_CloseConfigWindow(w);
    // Kept until the window is gone: its gadgets point at their definitions.
    FreeVec(s.objects);
}

}  // namespace

// Returns the chosen entry's index, -2 when cancelled or broken off, and -1 when the requester
// could not run. An accepted answer can be -1 too, after a changed path or Okay with nothing
// selected.
extern "C" short L_SelectionList(Att_List* list, Window* parent, Screen* screen, char* title, short selection,
                                 ULONG flags, char* buffer, char* okay_txt, char* cancel_txt, char** switch_txt,
                                 ULONG* switch_flags) {
    if (running_on_launcher()) return -1;
    Selection s;
    s.list = list;
    s.flags = flags;
    s.buffer = buffer;
    s.switch_txt = switch_txt;
    s.switch_flags = switch_flags;
    define_window(s, parent, screen);
    if (!define_objects(s, okay_txt, cancel_txt)) return -1;
    if (!open_window(s, parent, screen, title)) {
        FreeVec(s.objects);
        return -1;
    }
    prepare(s, selection);
    // Okay without a click therefore returns the selection the caller passed in.
    s.pending = selection;
    // Both ports are emptied before waiting, since one signal can stand for several messages.
    // Ctrl-F leaves the loop without an accepted answer.
    for (;;) {
        dropped_icons(s);
        window_messages(s);
        if (s.ended) break;
        ULONG mask = (1UL << s.window->UserPort->mp_SigBit) | SIGBREAKF_CTRL_F;
        if (s.app_port) mask |= 1UL << s.app_port->mp_SigBit;
        if (Wait(mask) & SIGBREAKF_CTRL_F) break;
    }
    finish(s);
    return s.accepted ? s.pending : -2;
}

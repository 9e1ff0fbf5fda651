// Progress windows: each one lives on a process of its own, so that it redraws and answers its
// Abort button while the caller is busy. The caller drives it with tag lists sent as commands.
#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/conversions.h"
#include "core/format.h"
#include "core/libdata.h"
#include "devices/timer.h"
#include "exec/exec.h"
#include "graphics/graphics.h"
#include "graphics/text.h"
#include "intuition/gadgetclass.h"
#include "intuition/icclass.h"
#include "intuition/intuitionbase.h"
#include "layout/windowdata.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"
#include "libraries/zarn5/ipc.h"
#include "libraries/zarn5/progress.h"
#include "libraries/zarn5/timers.h"
#include "utility/utility.h"

namespace {

// Runs a small status window on its own process and gives callers functions to open, update, show,
// hide, query and close it. The opener fills one shared record, launches the process with it, and
// from then on sends commands through an IPC port. The process loops over window messages, queued
// commands and a timer, and does the drawing itself. Commands change fields of the record first
// and redraw after, so values set while the window is hidden show up at the next open. An abort
// travels the other way, as a flag bit in the record plus an optional signal.
constexpr ULONG kProgressStack = 6144;
constexpr char kTaskName[] = "zarn_progressbar";
// How often the process looks whether its opener still runs.
constexpr ULONG kOwnerTickMicros = 100000;
constexpr LONG kMsgSizeMeasure = 107, kMsgSizeFormat = 108, kMsgAbort = 109;
constexpr LONG kMsgCountMeasure = 110, kMsgCountFormat = 111;
constexpr ULONG kWindowFlags = WFLG_DRAGBAR | WFLG_DEPTHGADGET | WFLG_CLOSEGADGET | WFLG_RMBTRAP;
constexpr ULONG kWindowIDCMP = IDCMP_REFRESHWINDOW | IDCMP_GADGETUP | IDCMP_CLOSEWINDOW | IDCMP_RAWKEY;
static_assert(kWindowFlags == 0x1000E && kWindowIDCMP == 0x644);
constexpr UWORD kRawEscape = 0x45;

// The parts a set command may draw.
enum : ULONG {
    // One bit per part, so a command can combine them; PART_ALL is the sum 1+2+4+8+16+32 = 63 and
    // has to grow with any part added.
    PART_NAME = 1,
    PART_SIZE = 2,
    PART_INFO = 4,
    PART_INFO2 = 8,
    PART_INFO3 = 16,
    PART_GRAPH = 32,
    PART_ALL = 63,
};

// pw_Flags is shared by the caller and the process: every change is one atomic operation, so
// an abort set by the process is never lost to a change made by the caller.
std::atomic_ref<ULONG> flags_of(ProgressWindow* prog) { return std::atomic_ref<ULONG>(prog->pw_Flags); }
bool has(ProgressWindow* prog, ULONG flag) { return (flags_of(prog).load() & flag) != 0; }

// The returned text is used in place, as a label or as a format string, and is not copied here.
// Without library data the lookup runs with a null locale.
char* library_string(LONG id) {
    LibData* data = zarn_libdata();
    return L_GetString(data ? &data->locale : nullptr, id);
}

// Text tags whose value is NULL count as absent.
void copy_text(char* field, LONG size, IPTR value) {
    if (value) stccpy(field, (const char*)value, size);
}

// Fills the record before the process is launched, so no other task sees it yet and plain stores
// to pw_Flags do. The record arrives cleared, which is why an absent text tag leaves an empty
// string.
void read_open_tags(ProgressWindow* prog, TagItem* tags) {
    prog->pw_Screen = (Screen*)GetTagData(ZPW_Screen, 0, tags);
    prog->pw_OwnerWindow = (Window*)GetTagData(ZPW_OwnerWindow, 0, tags);
    copy_text(prog->pw_Title, 39, GetTagData(ZPW_Title, 0, tags));
    prog->pw_SigTask = (Task*)GetTagData(ZPW_SigTask, 0, tags);
    prog->pw_SigBit = (LONG)GetTagData(ZPW_SigBit, 0, tags);
    ULONG flags = (ULONG)GetTagData(ZPW_Flags, 0, tags);
    // Size and graph together switch to the automatic mode, where the two displays trade places:
    // the bar follows pw_FileDone of pw_FileSize, and the text shows pw_FileNum and pw_FileCount.
    if ((flags & ZPWF_FileSize) && (flags & ZPWF_Graph)) flags |= ZPWF_Auto;
    prog->pw_Flags = flags;
    copy_text(prog->pw_FileName, 79, GetTagData(ZPW_FileName, 0, tags));
    prog->pw_FileSize = (LONG)GetTagData(ZPW_FileSize, 0, tags);
    prog->pw_FileCount = (LONG)GetTagData(ZPW_FileCount, 0, tags);
    copy_text(prog->pw_Information, 79, GetTagData(ZPW_Info, 0, tags));
    copy_text(prog->pw_Information2, 79, GetTagData(ZPW_Info2, 0, tags));
    copy_text(prog->pw_Information3, 79, GetTagData(ZPW_Info3, 0, tags));
}

// ---------------------------------------------------------------- drawing

IBox& box(ProgressWindow* prog, int index) { return prog->pw_Coords[index]; }

// An empty range, such as the remainder of a box that the text fills completely, arrives with x1 =
// x0 - 1 and must not reach EraseRect.
void erase(RastPort* rp, LONG x0, LONG y0, LONG x1, LONG y1) {
    if (x1 >= x0 && y1 >= y0) EraseRect(rp, x0, y0, x1, y1);
}

// A text in its box: what fits, left- or right-aligned, and the rest of the box erased.
void progress_text(ProgressWindow* prog, const IBox& b, const char* text, bool right) {
    RastPort* rp = prog->pw_Window->RPort;
    // A part that was not laid out has a zero box, so drawing it ends here. The automatic mode
    // without a file name relies on this for its count text.
    if (b.Width <= 0 || b.Height <= 0) return;
    TextExtent extent{};
    // TextFit returns how many characters fit, counted from the start, so a long text loses its
    // end rather than running over the neighbouring box.
    ULONG count = TextFit(rp, text, (ULONG)std::strlen(text), &extent, nullptr, 1, (ULONG)b.Width, (ULONG)b.Height);
    LONG width = count ? extent.te_Width : 0;
    // With Left 200, Width 50 and a text 30 wide, right alignment gives x = 220 and columns 200 to
    // 219 are erased below. If nothing fits, width is 0 and the whole box is erased.
    LONG x = right ? b.Left + b.Width - width : b.Left;
    if (count) {
        // JAM1 draws only the letters' own pixels, so the old text beneath must be erased first.
        // JAM2 paints the background along with the letters.
        if (rp->DrawMode == JAM1) erase(rp, x, b.Top, x + width - 1, b.Top + b.Height - 1);
        Move(rp, x, b.Top + rp->TxBaseline);
        Text(rp, text, count);
    }
    if (right) {
        erase(rp, b.Left, b.Top, x - 1, b.Top + b.Height - 1);
    } else {
        erase(rp, x + width, b.Top, b.Left + b.Width - 1, b.Top + b.Height - 1);
    }
}

// Draws the bar by its filled width in pixels, remembered in pw_ProgWidth so that an update that
// changes nothing visible costs no drawing. A full draw also renews the frame, and is needed
// whenever the window's contents were lost.
void progress_bar(ProgressWindow* prog, LONG total, LONG amount, bool full) {
    RastPort* rp = prog->pw_Window->RPort;
    const IBox& b = box(prog, PROG_GRAPH);
    if (full) {
        Rectangle frame = {b.Left, b.Top, (WORD)(b.Left + b.Width - 1), (WORD)(b.Top + b.Height - 1)};
        L_DrawBox(rp, &frame, prog->pw_DrawInfo, TRUE);
        // No fill is ever -1, so this forces the comparison below to fail and the inside to be
        // painted.
        prog->pw_ProgWidth = -1;
    }
    // The frame takes one pixel on each side; the fill lives between them.
    const LONG inner = b.Width - 2;
    LONG fill = 0;
    if (total > 0 && inner > 0) {
        ULONG percent = L_CalcPercent((ULONG)amount, (ULONG)total);
        // The product is taken in 64 bits. With inner = 320, 50 percent fills 160 pixels; with
        // inner = 50, 1 percent would round down to 0 and is raised to 1, so started work shows.
        // The upper limit holds the bar inside its frame when the amount exceeds the total.
        if (percent) fill = std::clamp<LONG>((LONG)((int64_t)inner * percent / 100), 1, inner);
    }
    if (fill == prog->pw_ProgWidth) return;
    if (fill > 0) {
        SetAPen(rp, prog->pw_DrawInfo->dri_Pens[FILLPEN]);
        RectFill(rp, b.Left + 1, b.Top + 1, b.Left + fill, b.Top + b.Height - 2);
    }
    // Whatever is not filled is erased, so a bar that shrank leaves no stale fill behind.
    if (fill < inner) erase(rp, b.Left + 1 + fill, b.Top + 1, b.Left + b.Width - 2, b.Top + b.Height - 2);
    prog->pw_ProgWidth = (WORD)fill;
}

// The bar leaves the fill pen set in the RastPort, so this has to be called again before any text
// that follows it.
void text_pen(ProgressWindow* prog) { SetAPen(prog->pw_Window->RPort, prog->pw_DrawInfo->dri_Pens[TEXTPEN]); }

// An unknown or zero size gives 0, a pw_FileDone of -1 gives 1, and anything past the end is held
// at 100.
LONG shown_percent(ProgressWindow* prog) {
    if (prog->pw_FileSize < 1) return 0;
    if (prog->pw_FileDone == -1) return 1;
    return (LONG)std::min<ULONG>(L_CalcPercent((ULONG)prog->pw_FileDone, (ULONG)prog->pw_FileSize), 100);
}

// Draws the requested parts that the window's flags also enable. It does nothing while the window
// is closed or has no pens, so callers need not check for either.
void progress_draw(ProgressWindow* prog, ULONG parts, bool full) {
    if (!prog->pw_Window || !prog->pw_DrawInfo) return;
    const bool automatic = has(prog, ZPWF_Auto);
    char text[100];
    text_pen(prog);
    if ((parts & PART_NAME) && has(prog, ZPWF_FileName)) progress_text(prog, box(prog, PROG_NAME), prog->pw_FileName, false);
    if ((parts & PART_SIZE) && has(prog, ZPWF_FileSize) && prog->pw_SizeString) {
        if (automatic) {
            // In the automatic mode the size part has no text of its own: it drives the bar in the
            // graph's box.
            progress_bar(prog, prog->pw_FileSize, prog->pw_FileDone, full);
            text_pen(prog);
        } else {
            lsnprintf(text, sizeof(text), prog->pw_SizeString, shown_percent(prog));
            progress_text(prog, box(prog, PROG_SIZE), text, true);
        }
    }
    if ((parts & PART_INFO) && has(prog, ZPWF_Info)) progress_text(prog, box(prog, PROG_INFO), prog->pw_Information, false);
    if ((parts & PART_INFO2) && has(prog, ZPWF_Info2)) progress_text(prog, box(prog, PROG_INFO2), prog->pw_Information2, false);
    if ((parts & PART_INFO3) && has(prog, ZPWF_Info3)) progress_text(prog, box(prog, PROG_INFO3), prog->pw_Information3, false);
    if ((parts & PART_GRAPH) && has(prog, ZPWF_Graph)) {
        if (automatic) {
            if (prog->pw_SizeString) {
                // Here the text box carries the count, since the bar is already taken by the size.
                lsnprintf(text, sizeof(text), prog->pw_SizeString, prog->pw_FileNum, prog->pw_FileCount);
                progress_text(prog, box(prog, PROG_SIZE), text, true);
            }
        } else {
            progress_bar(prog, prog->pw_FileCount, prog->pw_FileNum, full);
        }
    }
}

// ---------------------------------------------------------------- layout, open and close

struct Extent {
    // Normally the last column and row in use, not a width and height: a single box at 0 that is
    // 320 wide gives e = 319.
    LONG e = 0, c = 0;
};

// Boxes 0 to 5 in content coordinates, from the screen font; returns the content's extent.
Extent layout_boxes(ProgressWindow* prog, Screen* screen) {
    RastPort* srp = &screen->RastPort;
    const LONG X = srp->Font ? srp->Font->tf_XSize : 8, Y = srp->Font ? srp->Font->tf_YSize : 8;
    const bool automatic = has(prog, ZPWF_Auto);
    // Boxes start from zero on every open, because progress_open later shifts them to window
    // coordinates in place; without this the shift would add up over hide and show.
    std::memset(prog->pw_Coords, 0, sizeof(prog->pw_Coords));
    IBox* last = nullptr;
    // Top of the next row: the previous row's bottom plus the gap, or 0 for the first row,
    // whatever the gap. With a row at 0 that is 8 high, a gap of 2 gives 10.
    auto below = [&](LONG gap) { return last ? (LONG)(last->Top + last->Height + gap) : 0L; };
    const bool name = has(prog, ZPWF_FileName);
    // The size text shares the file name's row, so it gets a box only when there is a name.
    const bool size = name && has(prog, ZPWF_FileSize);
    if (name) {
        box(prog, PROG_NAME) = {0, 0, (WORD)(24 * X), (WORD)Y};
        last = &box(prog, PROG_NAME);
        prog->pw_SizeString = nullptr;
        if (has(prog, ZPWF_FileSize)) {
            // The box is as wide as one message, while the text drawn later comes from another.
            // The two must be kept in step in each language, or progress_text cuts the end off.
            const char* measure = library_string(automatic ? kMsgCountMeasure : kMsgSizeMeasure);
            IBox& s = box(prog, PROG_SIZE);
            s = {(WORD)(24 * X + 32), 0, (WORD)TextLength(srp, measure, (ULONG)std::strlen(measure)), (WORD)Y};
            prog->pw_SizeString = library_string(automatic ? kMsgCountFormat : kMsgSizeFormat);
        }
    } else if (automatic) {
        // The bar shows the size in this mode, so it is drawn whether the size box exists or not.
        prog->pw_SizeString = library_string(kMsgCountFormat);
    }
    if (has(prog, ZPWF_Info)) {
        box(prog, PROG_INFO) = {0, (WORD)(name ? Y + 2 : 0), (WORD)(40 * X), (WORD)Y};
        last = &box(prog, PROG_INFO);
    }
    const int info_rows[2] = {PROG_INFO2, PROG_INFO3};
    const ULONG info_flags[2] = {ZPWF_Info2, ZPWF_Info3};
    for (int i = 0; i < 2; ++i) {
        if (!has(prog, info_flags[i])) continue;
        box(prog, info_rows[i]) = {0, (WORD)below(2), (WORD)(40 * X), (WORD)Y};
        last = &box(prog, info_rows[i]);
    }
    if (has(prog, ZPWF_Graph)) {
        box(prog, PROG_GRAPH) = {0, (WORD)below(3), (WORD)(40 * X), (WORD)(Y + 6)};
        last = &box(prog, PROG_GRAPH);
    }
    Extent ext;
    // The Abort box at index PROG_LAST is left out: it is placed afterwards, from the extent found
    // here.
    for (int i = 0; i < PROG_LAST; ++i) {
        const IBox& b = box(prog, i);
        if (b.Width <= 0 && b.Height <= 0) continue;
        ext.e = std::max<LONG>(ext.e, b.Left + b.Width - 1);
        ext.c = std::max<LONG>(ext.c, b.Top + b.Height - 1);
    }
    // Narrower rows are stretched to the common right edge, so that the text and the bar use the
    // full width.
    for (int i : {PROG_INFO, PROG_INFO2, PROG_INFO3, PROG_GRAPH})
        if (box(prog, i).Width > 0 && box(prog, i).Width < ext.e) box(prog, i).Width = (WORD)ext.e;
    if (name && !size && box(prog, PROG_NAME).Width < ext.e) box(prog, PROG_NAME).Width = (WORD)ext.e;
    // Only now is the full width known, so the size box moves from its provisional place beside
    // the name to the right edge.
    if (size) box(prog, PROG_SIZE).Left = (WORD)(ext.e - box(prog, PROG_SIZE).Width);

    // This is the same test as abort_wanted and must stay so, otherwise a button would be made
    // from an empty box or room kept for none.
    if (!(prog->pw_SigTask || has(prog, ZPWF_Abort)) || has(prog, ZPWF_NoAbort)) return ext;
    const char* abort_text = library_string(kMsgAbort);
    const LONG w = TextLength(srp, abort_text, (ULONG)std::strlen(abort_text)) + 16;
    IBox& button = box(prog, PROG_LAST);
    button.Width = (WORD)w;
    button.Height = (WORD)(Y + 6);
    if (has(prog, ZPWF_Graph)) {
        // The button shares the bar's row, 8 pixels being taken from the bar as well. With e =
        // 399, a bar 400 wide and w = 60, the bar shrinks to 332 and the button starts at 339. The
        // graph is the lowest row and also Y + 6 high, so both tops agree.
        box(prog, PROG_GRAPH).Width = (WORD)(box(prog, PROG_GRAPH).Width - (w + 8));
        button.Left = (WORD)(ext.e - w);
        button.Top = (WORD)(ext.c + 1 - (Y + 6));
    } else {
        // Without a bar the button gets a row of its own below the rest, and the content grows by
        // its height, and in width too if the button is the widest thing.
        button.Top = (WORD)(ext.c + 1);
        ext.c += Y + 6;
        if (w > ext.e) {
            button.Left = 0;
            ext.e = w;
        } else {
            button.Left = (WORD)(ext.e - w);
        }
    }
    return ext;
}

bool abort_wanted(ProgressWindow* prog) {
    return (prog->pw_SigTask || has(prog, ZPWF_Abort)) && !has(prog, ZPWF_NoAbort);
}

// Runs after the boxes were shifted to window coordinates. If the gadget cannot be made the window
// stays usable without it, since the close gadget and Escape also request an abort.
void make_abort_button(ProgressWindow* prog) {
    const IBox& b = box(prog, PROG_LAST);
    Object* button = NewObject(nullptr, "zarnbuttongclass", GA_Left, (IPTR)b.Left, GA_Top, (IPTR)b.Top, GA_Width,
                               (IPTR)b.Width, GA_Height, (IPTR)b.Height, GA_RelVerify, (IPTR)TRUE, GA_Text,
                               (IPTR)library_string(kMsgAbort), ZGA_ThinBorders, (IPTR)TRUE, ICA_TARGET,
                               ICTARGET_IDCMP, TAG_END);
    if (!button) return;
    prog->pw_Abort = (Gadget*)button;
    // Position -1 appends the gadget at the end of the window's list.
    AddGList(prog->pw_Window, prog->pw_Abort, (ULONG)-1, 1, nullptr);
    RefreshGList(prog->pw_Abort, prog->pw_Window, nullptr, 1);
}

// A position remembered by progress_close wins, so a window shown again returns to where the user
// left it. Otherwise it is centred: over an owner at 100 that is 400 wide, a width of 200 gives
// left = 200.
void place_window(ProgressWindow* prog, Screen* screen, LONG width, LONG height, LONG* left, LONG* top) {
    if (prog->pw_PosValid) {
        *left = prog->pw_WindowPos.x;
        *top = prog->pw_WindowPos.y;
    } else if (Window* owner = prog->pw_OwnerWindow) {
        *left = owner->LeftEdge + ((owner->Width - width) >> 1);
        *top = owner->TopEdge + ((owner->Height - height) >> 1);
    } else {
        *left = (screen->Width - width) >> 1;
        *top = (screen->Height - height) >> 1;
    }
}

// Every failure here leaves pw_Window null and the process running, so a later show command can
// try again.
void progress_open(ProgressWindow* prog) {
    if (prog->pw_Window) {
        if (prog->pw_OwnerWindow) MoveWindowInFrontOf(prog->pw_Window, prog->pw_OwnerWindow);
        return;
    }
    Screen* screen = prog->pw_Screen;
    if (!screen && prog->pw_OwnerWindow) screen = prog->pw_OwnerWindow->WScreen;
    Screen* locked = nullptr;
    // The default public screen is the last resort. The lock keeps it from closing until the
    // window is open; after that the window itself holds it.
    if (!screen) screen = locked = LockPubScreen(nullptr);
    if (!screen) return;
    const LONG Y = screen->RastPort.Font ? screen->RastPort.Font->tf_YSize : 8;
    const Extent ext = layout_boxes(prog, screen);
    prog->pw_Offset = {6, 6};
    // The 12 extra pixels are the offset of 6 on both sides.
    const LONG width = ext.e + screen->WBorLeft + screen->WBorRight + 12;
    const LONG height = ext.c + Y + 13 + screen->WBorTop + screen->WBorBottom;
    LONG left = 0, top = 0;
    place_window(prog, screen, width, height, &left, &top);
    prog->pw_Backfill = L_LockReqBackFill(screen);
    Window* window = OpenWindowTags(nullptr, WA_Left, (IPTR)left, WA_Top, (IPTR)top, WA_Width, (IPTR)width,
                                    WA_Height, (IPTR)height, WA_Flags, (IPTR)kWindowFlags, WA_IDCMP,
                                    (IPTR)kWindowIDCMP, WA_SimpleRefresh, (IPTR)TRUE, WA_PubScreen, (IPTR)screen,
                                    WA_Title, (IPTR)prog->pw_Title, WA_AutoAdjust, (IPTR)TRUE,
                                    prog->pw_Backfill ? (ULONG)WA_BackFill : (ULONG)TAG_IGNORE, (IPTR)prog->pw_Backfill, TAG_END);
    if (locked) UnlockPubScreen(nullptr, locked);
    if (!window) {
        if (prog->pw_Backfill) L_UnlockReqBackFill();
        prog->pw_Backfill = nullptr;
        return;
    }
    prog->pw_Window = window;
    L_SetWindowID(window, &prog->pw_ID, 0, nullptr);
    auto* ibase = reinterpret_cast<struct IntuitionBase*>(IntuitionBase);
    // The new window takes the input only if its owner had it, so a user working in another window
    // is not interrupted.
    if (prog->pw_OwnerWindow && ibase && ibase->ActiveWindow == prog->pw_OwnerWindow) ActivateWindow(window);
    for (IBox& b : prog->pw_Coords) {
        b.Left = (WORD)(b.Left + prog->pw_Offset.x + window->BorderLeft);
        b.Top = (WORD)(b.Top + prog->pw_Offset.y + window->BorderTop);
    }
    if (abort_wanted(prog)) make_abort_button(prog);
    prog->pw_DrawInfo = GetScreenDrawInfo(window->WScreen);
    RastPort* rp = window->RPort;
    // The boxes were measured in the screen's font, so the text has to be drawn in it too.
    if (screen->RastPort.Font) SetFont(rp, screen->RastPort.Font);
    const bool pattern = prog->pw_Backfill && !backfill_refuses_dither(prog->pw_Backfill);
    // Over a pattern, JAM1 keeps the text background from being painted in a flat colour;
    // progress_text looks at this mode to decide whether to erase first.
    SetDrMd(rp, pattern ? JAM1 : JAM2);
    if (prog->pw_DrawInfo) SetBPen(rp, prog->pw_DrawInfo->dri_Pens[BACKGROUNDPEN]);
    progress_draw(prog, PART_ALL, true);
}

// Closes the window but keeps the record, so the same call serves both hiding and ending. Calling
// it with no window open does nothing.
void progress_close(ProgressWindow* prog) {
    Window* window = prog->pw_Window;
    if (!window) return;
    // The position has to be read while the window still exists.
    prog->pw_WindowPos = {window->LeftEdge, window->TopEdge};
    prog->pw_PosValid = TRUE;
    if (prog->pw_DrawInfo) FreeScreenDrawInfo(window->WScreen, prog->pw_DrawInfo);
    prog->pw_DrawInfo = nullptr;
    // The gadget is unlinked before the window closes and disposed of only afterwards, so the
    // window never refers to a freed object. The backfill likewise outlives the window that draws
    // with it.
    if (prog->pw_Abort) RemoveGList(window, prog->pw_Abort, 1);
    CloseWindow(window);
    prog->pw_Window = nullptr;
    if (prog->pw_Backfill) L_UnlockReqBackFill();
    prog->pw_Backfill = nullptr;
    if (prog->pw_Abort) DisposeObject((Object*)prog->pw_Abort);
    prog->pw_Abort = nullptr;
}

// ---------------------------------------------------------------- commands

void progress_set(ProgressWindow* prog, TagItem* tags) {
    ULONG parts = 0;
    if (IPTR title = GetTagData(ZPW_Title, 0, tags)) {
        stccpy(prog->pw_Title, (const char*)title, 39);
        // A screen title of -1 tells Intuition to leave that title as it is.
        if (prog->pw_Window) SetWindowTitles(prog->pw_Window, prog->pw_Title, (CONST_STRPTR)(SIPTR)-1);
    }
    if (IPTR name = GetTagData(ZPW_FileName, 0, tags)) {
        stccpy(prog->pw_FileName, (const char*)name, 79);
        parts |= PART_NAME;
    }
    // Numbers are looked up with FindTagItem because 0 is a valid value; GetTagData with a default
    // of 0 could not tell it from a missing tag.
    if (TagItem* t = FindTagItem(ZPW_FileSize, tags)) {
        prog->pw_FileSize = (LONG)t->ti_Data;
        parts |= PART_SIZE;
    }
    if (TagItem* t = FindTagItem(ZPW_FileDone, tags)) {
        prog->pw_FileDone = (LONG)t->ti_Data;
        if (has(prog, ZPWF_CountInName)) lsnprintf(prog->pw_TaskName, sizeof(prog->pw_TaskName), "zarn_progressbar - %ld", prog->pw_FileDone);
        parts |= PART_SIZE;
    }
    char* lines[3] = {prog->pw_Information, prog->pw_Information2, prog->pw_Information3};
    const ULONG line_tags[3] = {ZPW_Info, ZPW_Info2, ZPW_Info3};
    const ULONG line_parts[3] = {PART_INFO, PART_INFO2, PART_INFO3};
    for (int i = 0; i < 3; ++i) {
        if (IPTR text = GetTagData(line_tags[i], 0, tags)) {
            stccpy(lines[i], (const char*)text, 79);
            parts |= line_parts[i];
        }
    }
    // A new total draws the bar anew (and, in the automatic mode, the count text with it).
    if (TagItem* t = FindTagItem(ZPW_FileCount, tags)) {
        prog->pw_FileCount = (LONG)t->ti_Data;
        prog->pw_ProgWidth = -1;
        parts |= PART_GRAPH;
    }
    if (TagItem* t = FindTagItem(ZPW_FileNum, tags)) {
        prog->pw_FileNum = (LONG)t->ti_Data;
        parts |= PART_GRAPH;
    } else if (TagItem* t = FindTagItem(ZPW_FileIncrement, tags)) {
        prog->pw_FileNum += (LONG)t->ti_Data;
        parts |= PART_GRAPH;
    }
    // One draw covers everything the list changed. With the window hidden the values simply wait
    // in the record.
    if (parts && prog->pw_Window) progress_draw(prog, parts, false);
}

void progress_get(ProgressWindow* prog, TagItem* tags) {
    if (TagItem* t = FindTagItem(ZPW_OwnerWindow, tags)) {
        // The tag's data is the address of a caller's variable, which receives this progress
        // window, or null while it is hidden.
        if (t->ti_Data) *(Window**)t->ti_Data = prog->pw_Window;
    }
}

void user_aborted(ProgressWindow* prog) {
    // The flag is set before the signal, so a task woken by the signal finds it when it checks.
    flags_of(prog).fetch_or(ZPWF_AbortRequested);
    if (prog->pw_SigTask && prog->pw_SigBit >= 0 && prog->pw_SigBit < 32) Signal(prog->pw_SigTask, 1UL << prog->pw_SigBit);
}

void window_messages(ProgressWindow* prog) {
    while (prog->pw_Window) {
        auto* msg = (IntuiMessage*)GetMsg(prog->pw_Window->UserPort);
        if (!msg) break;
        // Copied out because the message may not be read once it has been replied to.
        const ULONG cls = msg->Class;
        const UWORD code = msg->Code;
        if (cls == IDCMP_REFRESHWINDOW) {
            // The window is of the simple refresh kind, so damaged areas are not restored by the
            // system. Both calls are needed around the redraw, which EndRefresh(TRUE) marks as
            // complete.
            BeginRefresh(prog->pw_Window);
            progress_draw(prog, PART_ALL, true);
            EndRefresh(prog->pw_Window, TRUE);
        }
        ReplyMsg(&msg->ExecMessage);
        if (cls == IDCMP_GADGETUP || cls == IDCMP_CLOSEWINDOW || (cls == IDCMP_RAWKEY && code == kRawEscape)) user_aborted(prog);
    }
}

// Handles every command queued; returns the quit when one came (still to be answered).
IPCMessage* commands(ProgressWindow* prog) {
    IPCMessage* quit = nullptr;
    while (auto* msg = (IPCMessage*)GetMsg(prog->pw_IPC->command_port)) {
        switch (msg->command) {
            case IPC_QUIT:
                if (!quit) {
                    quit = msg;
                    // Skips the reply: the quit is answered by progress_task after the window is
                    // closed. Commands queued behind it are still handled, and a second quit is
                    // answered at once.
                    continue;
                }
                break;
            case IPC_HIDE: progress_close(prog); break;
            case IPC_SHOW: progress_open(prog); break;
            case PWCMD_SET: progress_set(prog, (TagItem*)msg->data); break;
            case PWCMD_GET: progress_get(prog, (TagItem*)msg->data); break;
            default: break;
        }
        L_IPC_Reply(msg);
    }
    return quit;
}

// A task is alive while exec still lists it as ready or waiting.
bool task_alive(Task* task) {
    // Task switching is held off while the lists are walked. Only addresses are compared, so a
    // task that has already ended is never read through its pointer. The running task is on
    // neither list, so this must not be asked about the caller itself.
    Forbid();
    bool found = false;
    for (List* list : {&SysBase->TaskReady, &SysBase->TaskWait}) {
        for (Node* n = list->lh_Head; n->ln_Succ && !found; n = n->ln_Succ) found = (Node*)task == n;
    }
    Permit();
    return found;
}

// Nobody is left to close the window once its opener has ended, so the process ends by itself.
bool owner_gone(ProgressWindow* prog) { return prog->pw_OwnerTask && !task_alive(prog->pw_OwnerTask); }

void progress_task() {
    IPTR word = 0;
    // The startup hands over the word given to L_IPC_Launch, which is the record. On failure the
    // process just returns, and the opener frees the record.
    IPCData* ipc = L_IPC_ProcStartup(&word, nullptr);
    if (!ipc) return;
    auto* prog = (ProgressWindow*)word;
    // Reads and clears the bit in one step, so it affects the start and no later show.
    const bool hidden = (flags_of(prog).fetch_and(~(ULONG)ZPWF_StartHidden) & ZPWF_StartHidden) != 0;
    if (!hidden) progress_open(prog);
    TimerHandle* tick = L_AllocTimer(UNIT_VBLANK, nullptr);
    IPCMessage* quit = nullptr;
    while (!quit) {
        window_messages(prog);
        quit = commands(prog);
        if (quit || owner_gone(prog)) break;
        ULONG mask = 1UL << ipc->command_port->mp_SigBit;
        // The mask is built anew on each pass because a command may have opened or closed the
        // window, and a new window brings a new port.
        if (prog->pw_Window) mask |= 1UL << prog->pw_Window->UserPort->mp_SigBit;
        if (tick) {
            // Starts the timer on the first pass and again each time it has run out, which wakes
            // the loop about ten times a second for the owner check even when nothing else
            // happens.
            if (!L_TimerActive(tick) || L_CheckTimer(tick)) L_StartTimer(tick, 0, kOwnerTickMicros);
            mask |= 1UL << tick->port->mp_SigBit;
        }
        // Both ports were emptied before this point. A message that came in since has left its
        // signal bit set, so Wait returns at once and nothing is missed.
        Wait(mask);
    }
    L_FreeTimer(tick);
    // The window goes before the quit is answered, so a caller that closes its screen next
    // finds it gone; the record and the process go under Forbid, after the answer.
    progress_close(prog);
    // No Permit follows: the Forbid lasts until the process ends, so the caller woken by the reply
    // cannot run before the record is freed.
    Forbid();
    if (quit) L_IPC_Reply(quit);
    L_IPC_Free(ipc);
    FreeVec(prog);
}

void send(ProgressWindow* prog, ULONG command, APTR data) {
    MsgPort* reply = has(prog, ZPWF_TempReplyPort) ? IPC_REPLY_TEMP : IPC_REPLY_OWN;
    L_IPC_Command(prog->pw_IPC, command, 0, data, nullptr, reply);
}

}  // namespace

// Success means the process started, not that a window is visible: the opening happens over there
// and may fail or be held back by ZPWF_StartHidden. The calling task is recorded as the owner, and
// the process ends by itself once that task is gone.
extern "C" ProgressWindow* L_OpenProgressWindow(TagItem* tags) {
    auto* prog = (ProgressWindow*)AllocVec(sizeof(ProgressWindow), MEMF_CLEAR | MEMF_PUBLIC);
    if (!prog) return nullptr;
    read_open_tags(prog, tags);
    prog->pw_Lib = (Library*)zarnlibbase_global;
    prog->pw_ProgWidth = -1;
    prog->pw_OwnerTask = FindTask(nullptr);
    std::strcpy(prog->pw_TaskName, kTaskName);
    if (!L_IPC_Launch(nullptr, &prog->pw_IPC, prog->pw_TaskName, (FUNCPTR)progress_task, kProgressStack, (IPTR)prog,
                      DOSBase)) {
        // A process that refused its start has ended; its record is still ours to free.
        L_IPC_Free(prog->pw_IPC);
        FreeVec(prog);
        return nullptr;
    }
    return prog;
}

// The process frees the record as it ends, so the pointer must not be used after this call.
extern "C" void L_CloseProgressWindow(ProgressWindow* prog) {
    if (prog) L_IPC_Quit(prog->pw_IPC, 0, TRUE);
}

extern "C" void L_HideProgressWindow(ProgressWindow* prog) {
    if (!prog) return;
    // The owner is forgotten so that a later show without a new window does not follow a pointer
    // to one that may have been closed meanwhile.
    prog->pw_OwnerWindow = nullptr;
    send(prog, IPC_HIDE, nullptr);
}

extern "C" void L_ShowProgressWindow(ProgressWindow* prog, Screen* screen, Window* window) {
    if (!prog) return;
    // Screen and window are replaced as a pair: giving only a window clears the screen, which is
    // then taken from the window. With both null the stored values stay.
    if (screen || window) {
        prog->pw_Screen = screen;
        prog->pw_OwnerWindow = window;
    }
    send(prog, IPC_SHOW, nullptr);
}

extern "C" void L_SetProgressWindow(ProgressWindow* prog, TagItem* tags) {
    if (prog) send(prog, PWCMD_SET, tags);
}

extern "C" void L_GetProgressWindow(ProgressWindow* prog, TagItem* tags) {
    if (prog) send(prog, PWCMD_GET, tags);
}

// Reads and clears the request in one atomic step, so an abort is reported once, and several
// clicks between two checks count as one.
extern "C" BOOL L_CheckProgressAbort(ProgressWindow* prog) {
    if (!prog) return FALSE;
    return (flags_of(prog).fetch_and(~(ULONG)ZPWF_AbortRequested) & ZPWF_AbortRequested) ? TRUE : FALSE;
}

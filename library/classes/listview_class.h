// "zarnlistviewgclass": a framed list of lines from an exec list, with a scroller and arrows.
#pragma once
#include "exec/lists.h"
#include "exec/types.h"
#include "intuition/classes.h"
#include "intuition/intuition.h"
#include "utility/tagitem.h"

struct TextFont;
struct GadgetInfo;
struct ListViewDraw;

struct ListViewData {
    IBox dims;           // the gadget's box
    IBox list_dims;      // less the scroller column
    IBox scroller_dims;  // the scroller column above the arrows
    IBox text_dims;      // the lines
    WORD arrow_height;
    Gadget* scroller;
    Image* check;
    List boopsi_list;    // every child, disposed with the gadget
    UWORD text_width;
    UWORD text_height;
    UWORD text_offset;
    TextFont* list_font;
    WORD top;
    WORD count;
    WORD lines;
    WORD sel;
    WORD last_sel;  // -1: every line is drawn again
    WORD last_top;
    List* labels;   // or ~0 while detached
    Node* top_item;
    ULONG flags;    // LVF_
    ULONG layout_flags;
    TagItem scroll_map[2];
    TagItem arrow_up_map[2];
    TagItem arrow_down_map[2];
    LONG last_selection;
    char title[80];
    WORD title_uscore;
    UWORD scroll_count;
    Gadget* arrows[2];
    WORD drag_x_position, drag_y_position;
    WORD drag_sel;
    TagItem notify_tags[11];
    ULONG seconds, micros;
    WORD click_sel;
    WORD scroller_width;
};

enum : ULONG {
    LVF_SHOW_SELECTED = 0x1,
    LVF_SELECT_CHECK = 0x2,
    LVF_MULTI_SELECT = 0x4,
    LVF_DETACHED = 0x8,
    LVF_OWN_FONT = 0x10,
    LVF_READ_ONLY = 0x20,
    LVF_HIGHLIGHT_CHECKED = 0x40,
    LVF_SHOW_CHECKS = 0x100,
    LVF_NO_SCROLLER = 0x200,
    LVF_TOP_ALIGN = 0x400,
    LVF_TRUNCATE_LEFT = 0x800,
    LVF_DRAG = 0x1000,
    LVF_DRAG_STARTED = 0x2000,
    LVF_DRAG_LINES = 0x4000,
    LVF_CLICK_OVER = 0x8000,
    LVF_FILE_PART = 0x40000,
    LVF_SEPARATORS = 0x80000,
    LVF_SCROLLER_LEFT = 0x100000,
    LVF_THIN = 0x400000,
};

IPTR listview_dispatch(Hook* hook, APTR object, APTR message);

// Drawing (GM_RENDER) and one line on a caller's rast port (ZLV_DrawItem).
IPTR listview_render(Gadget* gadget, ListViewData* data, RastPort* rp, GadgetInfo* gi, LONG redraw);
void listview_draw_foreign(ListViewData* data, const ListViewDraw* draw);

// The last path component of a name ('dh0:work/notes' gives 'notes').
const char* lv_FilePart(const char* name);

// "zarnpalettegclass": a grid of pen colours, one cell per pen.
#pragma once
#include "exec/types.h"
#include "graphics/gfx.h"
#include "intuition/classes.h"
#include "intuition/intuition.h"
#include "utility/tagitem.h"

struct TextFont;

struct PaletteData {
    IBox box;  // the grid
    WORD pen_width, pen_height;
    WORD pen_cols, pen_rows;
    WORD pen_count;
    WORD* pen_array;  // the pen of each cell, -1 unusable; the caller's or def_pen_array
    WORD pen_sel;
    WORD* def_pen_array;  // 0 to pen_count - 1 (owned)
    WORD old_sel;
    BOOL done_first;
    WORD last_row, last_col;
    WORD last_sel;
    Rectangle selection_box;
    char title[80];
    WORD title_uscore;
    TextFont* font;
    WORD flags;  // PALF_
    TagItem notify_tags[3];
    WORD def_count;  // entries in def_pen_array
    WORD redraw_cell;  // the cell of a single-cell redraw
};

enum : WORD { PALF_THIN = 0x1 };

// The redraw value that draws one cell: the cell travels in the instance record, so that cells
// above 127 are not lost in the value's low bits.
constexpr LONG PALETTE_REDRAW_CELL = 0x380;

IPTR palette_dispatch(Hook* hook, APTR object, APTR message);

// What the library's classes share: the 3D box, the ghost pattern and label key letters.
#pragma once
#include "exec/types.h"
#include "intuition/classes.h"
#include "intuition/intuition.h"
#include "libraries/zarn5/classes.h"

#include <initializer_list>

struct RastPort;
struct GadgetInfo;

struct Pt {
    LONG x, y;
};
// A chain of points: Move to the first, Draw to each further one.
void chain(RastPort* rp, std::initializer_list<Pt> points);

// Draws a label at (x, baseline) in the rast port's pen and font, its key character (index key,
// -1 none) underlined one pixel below the baseline.
void draw_label_text(RastPort* rp, LONG x, LONG baseline, const char* title, LONG key);

// Sends the object a GM_RENDER of the given type on the GadgetInfo's rast port; nothing without
// a GadgetInfo.
void render_self(Object* obj, GadgetInfo* gi, LONG type);

// Raised, or recessed when state is exactly 1; single: one pixel on every side.
void listview_border(RastPort* rp, const UWORD* pens, const IBox* box, ULONG state, bool single);
// Dots in SHADOWPEN over the box (what lies under them stays visible).
void ghost_box(RastPort* rp, const UWORD* pens, LONG x0, LONG y0, LONG x1, LONG y1);

// Copies a label without its '_' markers into `dest` (at most `limit` characters, always
// terminated); the result is the index in `dest` of the character after the last '_', or -1.
int copy_label_key(char* dest, ULONG limit, const char* label);

// The class hook data of a class.
inline BoopsiLibs* class_libs(IClass* cl) { return static_cast<BoopsiLibs*>(cl->cl_Dispatcher.h_Data); }

// What the library's classes share: the 3D box, the ghost pattern, label key letters, and the
// family behaviour that stands in for the classes whose own behaviour is not built yet.
#pragma once
#include "exec/types.h"
#include "intuition/classes.h"
#include "intuition/intuition.h"
#include "libraries/zarn5/classes.h"

struct RastPort;

// Raised, or recessed when state is exactly 1; single: one pixel on every side.
void listview_border(RastPort* rp, const UWORD* pens, const IBox* box, ULONG state, bool single);
// Dots in SHADOWPEN over the box (what lies under them stays visible).
void ghost_box(RastPort* rp, const UWORD* pens, LONG x0, LONG y0, LONG x1, LONG y1);

// Copies a label without its '_' markers into `dest` (at most `limit` characters, always
// terminated); the result is the index in `dest` of the character after the last '_', or -1.
int copy_label_key(char* dest, ULONG limit, const char* label);

// The family behaviour: the resize method sets the gadget's box; every other method goes to
// the super class.
IPTR family_placeholder_dispatch(Hook* hook, APTR object, APTR message);

// The class hook data of a class.
inline BoopsiLibs* class_libs(IClass* cl) { return static_cast<BoopsiLibs*>(cl->cl_Dispatcher.h_Data); }

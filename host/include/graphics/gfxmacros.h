// Rast port conveniences that only set fields.
#pragma once
#include "graphics/rastport.h"

// Several macros evaluate w repeatedly, so pass an expression without side effects. SetDrPt also
// restarts the pattern at bit 15.
#define SetDrPt(w, p) ((w)->LinePtrn = (UWORD)(p), (w)->Flags |= FRST_DOT, (w)->linpatcnt = 15)
#define SetAfPt(w, p, n) ((w)->AreaPtrn = (p), (w)->AreaPtSz = (BYTE)(n))
#define SetOPen(w, c) ((w)->AOlPen = (BYTE)(c), (w)->Flags |= AREAOUTLINE)
#define SetWrMsk(w, m) ((w)->Mask = (UBYTE)(m))
#define BNDRYOFF(w) ((w)->Flags &= ~AREAOUTLINE)
#define SetAOlPen(w, c) SetOPen(w, c)

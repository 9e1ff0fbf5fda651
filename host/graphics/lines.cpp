// Lines and ellipses with the rast port's line pattern.
#include <cstdlib>

#include "gfx_private.h"

using namespace gfx;

namespace {

// The next bit of the line pattern (bit 15 first), advancing its phase.
bool nextPatternBit(RastPort* rp) {
    bool bit = (rp->LinePtrn >> (rp->linpatcnt & 15)) & 1;
    rp->linpatcnt = (BYTE)((rp->linpatcnt - 1) & 15);
    return bit;
}

}  // namespace

void Move(RastPort* rp, LONG x, LONG y) {
    if (!rp) return;
    rp->cp_x = (WORD)x;
    rp->cp_y = (WORD)y;
    rp->linpatcnt = 15;
    rp->Flags |= FRST_DOT;
}

void Draw(RastPort* rp, LONG x, LONG y) {
    if (!rp) return;
    Targets t(rp);
    Paint p = paintOf(rp);
    LONG x0 = rp->cp_x, y0 = rp->cp_y;
    LONG dx = std::abs(x - x0), dy = -std::abs(y - y0);
    LONG sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    LONG err = dx + dy;
    // A complemented polyline must not invert its joints twice: after the first line, the first
    // dot of each line is skipped.
    bool skipFirst = (p.mode & COMPLEMENT) && !(rp->Flags & FRST_DOT);
    for (;;) {
        if (skipFirst) skipFirst = false;
        else plot(t, x0, y0, nextPatternBit(rp), p);
        if (x0 == x && y0 == y) break;
        LONG e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
    rp->Flags &= (UWORD)~FRST_DOT;
    rp->cp_x = (WORD)x;
    rp->cp_y = (WORD)y;
}

void PolyDraw(RastPort* rp, LONG count, const WORD* xy) {
    if (!rp || !xy) return;
    for (LONG i = 0; i < count; ++i) Draw(rp, xy[2 * i], xy[2 * i + 1]);
}

void DrawEllipse(RastPort* rp, LONG cx, LONG cy, LONG a, LONG b) {
    if (!rp || a < 0 || b < 0) return;
    Targets t(rp);
    Paint p = paintOf(rp);
    p.mode &= (UBYTE)~JAM2;  // an outline has no background
    auto plot4 = [&](LONG x, LONG y) {
        plot(t, cx + x, cy + y, true, p);
        if (x) plot(t, cx - x, cy + y, true, p);
        if (y) plot(t, cx + x, cy - y, true, p);
        if (x && y) plot(t, cx - x, cy - y, true, p);
    };
    if (a == 0 || b == 0) {
        for (LONG x = -a; x <= a; ++x)
            for (LONG y = -b; y <= b; ++y) plot(t, cx + x, cy + y, true, p);
        return;
    }
    // Midpoint ellipse, in 64-bit so large radii do not overflow.
    long long a2 = (long long)a * a, b2 = (long long)b * b;
    long long x = 0, y = b;
    long long d1 = b2 - a2 * b + a2 / 4;
    while (b2 * x < a2 * y) {
        plot4((LONG)x, (LONG)y);
        if (d1 < 0) d1 += b2 * (2 * x + 3);
        else { d1 += b2 * (2 * x + 3) + a2 * (-2 * y + 2); --y; }
        ++x;
    }
    long long d2 = b2 * (x * x + x) + a2 * (y - 1) * (y - 1) - a2 * b2;
    while (y >= 0) {
        plot4((LONG)x, (LONG)y);
        if (d2 > 0) d2 += a2 * (-2 * y + 3);
        else { d2 += b2 * (2 * x + 2) + a2 * (-2 * y + 3); ++x; }
        --y;
    }
}

// Area fills: polygons and ellipses gathered vertex by vertex, then filled together.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx_private.h"

using namespace gfx;

namespace {

// Flags of the vector table: a vertex starting a polygon, one continuing it, and the two
// entries of an ellipse (centre, then radii).
enum : BYTE { kDraw = 0, kMove = 1, kEllipseCentre = 2, kEllipseRadii = 3 };

// Appends one entry to the table that AreaMove, AreaDraw and AreaEllipse fill and AreaEnd later
// decodes and empties. A full or missing table gives -1 and changes nothing. Count is the index
// that matters here; VctrPtr and FlagPtr are kept in step with it.
LONG addVector(RastPort* rp, LONG x, LONG y, BYTE flag) {
    AreaInfo* ai = rp ? rp->AreaInfo : nullptr;
    if (!ai || !ai->VctrTbl || ai->Count >= ai->MaxCount) return -1;
    ai->VctrTbl[2 * ai->Count] = (WORD)x;
    ai->VctrTbl[2 * ai->Count + 1] = (WORD)y;
    ai->FlagTbl[ai->Count] = flag;
    ++ai->Count;
    ai->VctrPtr = ai->VctrTbl + 2 * ai->Count;
    ai->FlagPtr = ai->FlagTbl + ai->Count;
    return 0;
}

struct Point2 {
    LONG x, y;
};

// One byte per pixel of a box whose corners are inclusive. Writes outside the box are dropped and
// reads there give false, so callers need no clipping. The box must not be empty.
class Mask {
public:
    Mask(const Box& box) : box_(box), bits_((size_t)box.width() * box.height(), 0) {}
    void flip(LONG x, LONG y) {
        if (inside(x, y)) bits_[index(x, y)] ^= 1;
    }
    void set(LONG x, LONG y) {
        if (inside(x, y)) bits_[index(x, y)] = 1;
    }
    bool at(LONG x, LONG y) const { return inside(x, y) && bits_[index(x, y)]; }
private:
    bool inside(LONG x, LONG y) const { return x >= box_.x0 && x <= box_.x1 && y >= box_.y0 && y <= box_.y1; }
    size_t index(LONG x, LONG y) const { return (size_t)(y - box_.y0) * box_.width() + (x - box_.x0); }
    Box box_;
    std::vector<UBYTE> bits_;
};

// Steps a line with an integer error term and marks both ends; equal ends mark one pixel. From 0,0
// to 3,1 it sets 0,0, 1,0, 2,1 and 3,1.
void edgePixels(Mask& m, Point2 a, Point2 b) {
    LONG dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y), sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    LONG err = dx + dy;
    for (;;) {
        m.set(a.x, a.y);
        if (a.x == b.x && a.y == b.y) return;
        LONG e2 = 2 * err;
        if (e2 >= dy) { err += dy; a.x += sx; }
        if (e2 <= dx) { err += dx; a.y += sy; }
    }
}

// The inside of a polygon, even-odd, sampled at pixel centres; flipped into the mask so that
// overlapping shapes cancel as the platform's fill does.
void polygonInterior(Mask& interior, const std::vector<Point2>& poly, const Box& box) {
    for (LONG y = box.y0; y <= box.y1; ++y) {
        // Vertices have whole coordinates, so a row centre never hits one.
        double cy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < poly.size(); ++i) {
            Point2 a = poly[i], b = poly[(i + 1) % poly.size()];
            // Skips edges that don't cross this row. Horizontal ones are among them, so the
            // division below never sees a zero height.
            if ((a.y <= cy) == (b.y <= cy)) continue;
            xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / (double)(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit. For a square from 0,0 to 4,4, row 0 crosses
        // at 0 and 4 and flips pixels 0 to 3; column 4 comes from the edge mask.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (LONG x = (LONG)std::ceil(xs[i] - 0.5); x <= (LONG)std::floor(xs[i + 1] - 0.5); ++x) interior.flip(x, y);
    }
}

void ellipseInterior(Mask& interior, Mask& edges, LONG cx, LONG cy, LONG a, LONG b) {
    for (LONG dy = -b; dy <= b; ++dy) {
        double t = b ? 1.0 - (double)dy * dy / ((double)b * b) : 1.0;
        // Half the row's width, rounded. With a = 4 and b = 2 the rows from the centre outwards
        // get 4, 3 and 0; b = 0 gives a single row of half width a.
        LONG half = (LONG)std::floor(a * std::sqrt(t < 0 ? 0 : t) + 0.5);
        for (LONG dx = -half; dx <= half; ++dx) interior.flip(cx + dx, cy + dy);
        edges.set(cx - half, cy + dy);
        edges.set(cx + half, cy + dy);
    }
}

}  // namespace

void InitArea(AreaInfo* ai, APTR buffer, LONG maxVectors) {
    if (!ai) return;
    *ai = AreaInfo{};
    if (!buffer || maxVectors <= 0) return;
    ai->VctrTbl = (WORD*)buffer;
    ai->VctrPtr = ai->VctrTbl;
    // The flags follow the coordinates in the same buffer: 4 bytes of coordinates and 1 of flag
    // per vector. For 10 vectors the flags start at byte 40 and the buffer needs 50 bytes.
    ai->FlagTbl = (BYTE*)buffer + 4 * maxVectors;
    ai->FlagPtr = ai->FlagTbl;
    ai->MaxCount = (WORD)maxVectors;
}

LONG AreaMove(RastPort* rp, LONG x, LONG y) {
    if (addVector(rp, x, y, kMove) < 0) return -1;
    // Reached only after addVector succeeded, which also proves that rp and its AreaInfo are not
    // null.
    rp->AreaInfo->FirstX = (WORD)x;
    rp->AreaInfo->FirstY = (WORD)y;
    return 0;
}

LONG AreaDraw(RastPort* rp, LONG x, LONG y) { return addVector(rp, x, y, kDraw); }

LONG AreaEllipse(RastPort* rp, LONG cx, LONG cy, LONG a, LONG b) {
    AreaInfo* ai = rp ? rp->AreaInfo : nullptr;
    // Room for both entries is checked up front, so a centre is never stored without its radii.
    if (!ai || ai->Count + 2 > ai->MaxCount || a < 0 || b < 0) return -1;
    addVector(rp, cx, cy, kEllipseCentre);
    return addVector(rp, a, b, kEllipseRadii);
}

LONG AreaEnd(RastPort* rp) {
    AreaInfo* ai = rp ? rp->AreaInfo : nullptr;
    if (!ai) return -1;
    std::vector<std::vector<Point2>> polygons;
    struct Ellipse { LONG cx, cy, a, b; };
    std::vector<Ellipse> ellipses;
    // Starts inside out so that the first grow replaces all four sides; if nothing was gathered it
    // stays empty.
    Box box{0x7FFF, 0x7FFF, -0x8000, -0x8000};
    auto grow = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
        box = {std::min(box.x0, x0), std::min(box.y0, y0), std::max(box.x1, x1), std::max(box.y1, y1)};
    };
    for (WORD i = 0; i < ai->Count; ++i) {
        LONG x = ai->VctrTbl[2 * i], y = ai->VctrTbl[2 * i + 1];
        switch (ai->FlagTbl[i]) {
        case kMove: polygons.push_back({{x, y}}); grow(x, y, x, y); break;
        case kDraw:
            // A draw without a move before it starts a polygon of its own.
            if (polygons.empty()) polygons.push_back({});
            polygons.back().push_back({x, y});
            grow(x, y, x, y);
            break;
        case kEllipseCentre:
            if (i + 1 < ai->Count) {
                LONG a = ai->VctrTbl[2 * i + 2], b = ai->VctrTbl[2 * i + 3];
                ellipses.push_back({x, y, a, b});
                grow(x - a, y - b, x + a, y + b);
                // Steps over the radii entry just read.
                ++i;
            }
            break;
        default: break;
        }
    }
    // The table is emptied before the drawing, so it is ready for new shapes on the early return
    // too.
    ai->Count = 0;
    ai->VctrPtr = ai->VctrTbl;
    ai->FlagPtr = ai->FlagTbl;
    if (box.empty()) return 0;
    Mask interior(box), edges(box);
    for (const auto& poly : polygons) {
        if (poly.empty()) continue;
        polygonInterior(interior, poly, box);
        for (size_t i = 0; i < poly.size(); ++i) edgePixels(edges, poly[i], poly[(i + 1) % poly.size()]);
    }
    for (const Ellipse& e : ellipses) ellipseInterior(interior, edges, e.cx, e.cy, e.a, e.b);
    // AreaPtSz is the power of two of the pattern's height: 3 means 8 rows, and the cap at 8 means
    // 256. No pattern or a negative size gives 0 rows and a solid fill.
    ULONG rows = (rp->AreaPtrn && rp->AreaPtSz >= 0) ? 1u << (rp->AreaPtSz > 8 ? 8 : rp->AreaPtSz) : 0;
    {
        Targets t(rp);
        Paint p = paintOf(rp);
        for (const Target& tg : t.list()) {
            Box b = intersect({box.x0 + tg.dx, box.y0 + tg.dy, box.x1 + tg.dx, box.y1 + tg.dy}, tg.clip);
            for (LONG y = b.y0; y <= b.y1 && !b.empty(); ++y)
                for (LONG x = b.x0; x <= b.x1; ++x) {
                    // Back to the RastPort's coordinates, in which the masks are kept and the
                    // pattern is anchored, whatever the target's offset.
                    LONG rx = x - tg.dx, ry = y - tg.dy;
                    // Edge pixels are filled even where overlapping shapes cancelled the interior.
                    if (!interior.at(rx, ry) && !edges.at(rx, ry)) continue;
                    // Bit 15 is the leftmost pixel: rx = 17 wraps to column 1 and reads bit 14.
                    // The row mask works because rows is a power of two.
                    bool ink = rows ? (rp->AreaPtrn[(ULONG)ry & (rows - 1)] >> (15 - (rx & 15))) & 1 : true;
                    paintPixel(tg.bm, x, y, ink, p);
                }
        }
        // Comes after the fill so that the outline pen replaces the fill on the edge pixels; the
        // area pattern plays no part in it.
        if (rp->Flags & AREAOUTLINE) {
            Paint outline{JAM1, (ULONG)(UBYTE)rp->AOlPen, 0, rp->Mask};
            for (LONG y = box.y0; y <= box.y1; ++y)
                for (LONG x = box.x0; x <= box.x1; ++x)
                    if (edges.at(x, y)) plot(t, x, y, true, outline);
        }
    }
    return 0;
}

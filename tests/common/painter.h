// Plain pixel painting of the drawing rules, for reference pictures: every line and fill is set
// pixel by pixel here, and the host's graphics only render text. Pens are picked by DrawInfo
// index from a pen table, so one painting serves any screen's pens.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "graphics/graphics.h"
#include "intuition/intuition.h"

// A rectangle by its top left and size, with its inclusive right and bottom edges.
struct Box {
    LONG x, y, w, h;
    LONG x1() const { return x + w - 1; }
    LONG y1() const { return y + h - 1; }
};

struct PenPainter {
    RastPort* rp;
    const UWORD* pens;  // by DrawInfo index

    UWORD pen(int which) const { return pens[which]; }
    void dot(LONG x, LONG y, UWORD p) {
        SetAPen(rp, p);
        WritePixel(rp, x, y);
    }
    void rect(LONG x0, LONG y0, LONG x1, LONG y1, UWORD p) {
        for (LONG y = y0; y <= y1; ++y)
            for (LONG x = x0; x <= x1; ++x) dot(x, y, p);
    }
    // The 3D box: two-pixel sides and one-pixel top and bottom (thin: one pixel all round), the
    // light pen top and left, the dark pen bottom and right (swapped when recessed).
    void bevel(LONG x, LONG y, LONG w, LONG h, bool recessed, bool thin) {
        const LONG x1 = x + w - 1, y1 = y + h - 1;
        const UWORD light = pen(recessed ? SHADOWPEN : SHINEPEN), dark = pen(recessed ? SHINEPEN : SHADOWPEN);
        rect(x, y, thin ? x1 : x1 - 1, y, light);
        rect(x, y, x, y1, light);
        if (!thin) rect(x + 1, y + 1, x + 1, y1 - 1, light);
        rect(x + 1, y1, x1, y1, dark);
        rect(x1, y, x1, y1, dark);
        if (!thin) rect(x1 - 1, y + 1, x1 - 1, y1 - 1, dark);
    }
    // A straight line, each step of the longer axis taking the nearest pixel of the other.
    void line(LONG x0, LONG y0, LONG x1, LONG y1, UWORD p) {
        const LONG dx = x1 - x0, dy = y1 - y0, steps = std::max(std::abs(dx), std::abs(dy));
        auto nearest = [steps](LONG from, LONG delta, LONG t) {
            const LONG twice = 2 * delta * t;
            return from + (twice >= 0 ? (twice + steps) / (2 * steps) : -((-twice + steps) / (2 * steps)));
        };
        if (steps == 0) return dot(x0, y0, p);
        for (LONG t = 0; t <= steps; ++t) dot(nearest(x0, dx, t), nearest(y0, dy, t), p);
    }
    // A chain of lines through the points (as one Move and a Draw per further point).
    void chain(std::initializer_list<std::pair<LONG, LONG>> points, UWORD p) {
        const std::pair<LONG, LONG>* last = nullptr;
        for (const auto& point : points) {
            if (last) line(last->first, last->second, point.first, point.second, p);
            last = &point;
        }
    }
    // The double ridge of a text field, one pixel wide.
    void field_box(LONG x, LONG y, LONG w, LONG h) {
        const LONG x1 = x + w - 1, y1 = y + h - 1;
        chain({{x, y1}, {x, y}, {x1 - 1, y}, {x1 - 1, y1 - 1}, {x + 2, y1 - 1}}, pen(SHINEPEN));
        chain({{x1, y}, {x1, y1}, {x + 1, y1}, {x + 1, y + 1}, {x1 - 2, y + 1}}, pen(SHADOWPEN));
    }
    // Ghosting: dots of the shadow pen on every fourth pixel of the even rows and, two to the
    // right, of the odd rows (counted from the rast port's origin).
    void ghost(LONG x0, LONG y0, LONG x1, LONG y1) {
        for (LONG y = y0; y <= y1; ++y)
            for (LONG x = x0; x <= x1; ++x)
                if ((x & 3) == ((y & 1) ? 2 : 0)) dot(x, y, pen(SHADOWPEN));
    }
    // A two-row 16-pixel pattern: set bits in pen `fg`, clear ones in `bg`. (ox, oy) is where the
    // rast port that the pattern is aligned to has its origin.
    void pattern(LONG x0, LONG y0, LONG x1, LONG y1, const UWORD rows[2], UWORD fg, UWORD bg, LONG ox = 0, LONG oy = 0) {
        for (LONG y = y0; y <= y1; ++y)
            for (LONG x = x0; x <= x1; ++x)
                dot(x, y, (rows[(y - oy) & 1] & (0x8000 >> ((x - ox) & 15))) ? fg : bg);
    }
    void text(LONG x, LONG baseline, const char* s, UWORD p, ULONG style = 0) {
        SetAPen(rp, p);
        SetDrMd(rp, JAM1);
        SetSoftStyle(rp, style, FSF_BOLD | FSF_ITALIC);
        Move(rp, x, baseline);
        Text(rp, s, (ULONG)strlen(s));
        SetSoftStyle(rp, 0, FSF_BOLD | FSF_ITALIC);
    }
    LONG text_length(const char* s, ULONG length, ULONG style = 0) {
        SetSoftStyle(rp, style, FSF_BOLD | FSF_ITALIC);
        const LONG width = TextLength(rp, s, length);
        SetSoftStyle(rp, 0, FSF_BOLD | FSF_ITALIC);
        return width;
    }
    // The key letter of a text drawn from x: one pixel below the baseline, under character
    // `index`, measured in the style the text was drawn in.
    void underline_key(LONG x, LONG baseline, const char* s, LONG index, UWORD p, ULONG style = 0) {
        const LONG from = x + text_length(s, (ULONG)index, style);
        rect(from, baseline + 1, from + text_length(s + index, 1, style) - 1, baseline + 1, p);
    }
};

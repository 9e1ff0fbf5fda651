// The proportional gadget engine: knob geometry, drawing, paging and dragging. propgclass and
// classic prop gadgets share it.
#include "intuition_private.h"

namespace {
// Smallest knob sizes per axis, so a knob stays big enough to grab however small the body value
// is.
constexpr LONG kMinKnobH = KNOBHMIN, kMinKnobV = KNOBVMIN;

// Scales body to the room and rounds to nearest: room 100 with body 32768 gives 3309567 / 65535,
// so 50. The minimum is applied before the cap at room, so in a container smaller than the minimum
// the knob fills it and room less size can't go negative for the callers.
LONG knobSize(UWORD body, LONG room, LONG minimum) {
    LONG size = (LONG)(((ULONG)room * body + MAXBODY / 2) / MAXBODY);
    if (size < minimum) size = minimum;
    if (size > room) size = room;
    return size;
}
}  // namespace

// The container: the box less a one-pixel frame (none for borderless props).
IBox intuition_prop_container(const PropInfo* pi, const IBox& box) {
    IBox c = box;
    if (!(pi->Flags & PROPBORDERLESS)) {
        // The frame takes two pixels at each side but one at top and bottom: a 20 by 10 box at 0,0
        // leaves 16 by 8 at 2,1.
        c.Left = (WORD)(c.Left + 2);
        c.Top = (WORD)(c.Top + 1);
        c.Width = (WORD)(c.Width - 4);
        c.Height = (WORD)(c.Height - 2);
    }
    if (c.Width < 1) c.Width = 1;
    if (c.Height < 1) c.Height = 1;
    return c;
}

// An axis without its FREE flag keeps the container's full extent, so a horizontal-only knob is as
// tall as the container.
IBox intuition_prop_knob(const PropInfo* pi, const IBox& container) {
    IBox k = container;
    if (pi->Flags & FREEHORIZ) {
        LONG w = knobSize(pi->HorizBody, container.Width, kMinKnobH);
        LONG room = container.Width - w;
        // The pot places the knob within the space it leaves free: with 50 pixels free, pot 32768
        // gives 25. Container sizes are WORDs, so the product still fits a signed 32-bit value.
        k.Left = (WORD)(container.Left + (room * (LONG)pi->HorizPot + MAXPOT / 2) / MAXPOT);
        k.Width = (WORD)w;
    }
    if (pi->Flags & FREEVERT) {
        LONG h = knobSize(pi->VertBody, container.Height, kMinKnobV);
        LONG room = container.Height - h;
        k.Top = (WORD)(container.Top + (room * (LONG)pi->VertPot + MAXPOT / 2) / MAXPOT);
        k.Height = (WORD)h;
    }
    return k;
}

void intuition_prop_render(RastPort* rp, const PropInfo* pi, const IBox& box, const DrawInfo* dri, bool) {
    if (box.Width <= 0 || box.Height <= 0) return;
    // Pen and draw mode changes go to a copy, so the caller's RastPort keeps its own.
    RastPort r = *rp;
    SetDrMd(&r, JAM1);
    SetAPen(&r, intuition_pen(dri, BACKGROUNDPEN));
    // Filling the whole box first wipes the knob from its former place.
    RectFill(&r, box.Left, box.Top, box.Left + box.Width - 1, box.Top + box.Height - 1);
    if (!(pi->Flags & PROPBORDERLESS)) intuition_draw_frame(&r, dri, box.Left, box.Top, box.Width, box.Height, false);
    IBox c = intuition_prop_container(pi, box);
    IBox k = intuition_prop_knob(pi, c);
    SetAPen(&r, intuition_pen(dri, (pi->Flags & KNOBHIT) ? FILLPEN : BACKGROUNDPEN));
    RectFill(&r, k.Left, k.Top, k.Left + k.Width - 1, k.Top + k.Height - 1);
    intuition_draw_frame(&r, dri, k.Left, k.Top, k.Width, k.Height, false);
}

// A press on the knob starts a drag; elsewhere in the container it pages one body's worth.
bool intuition_prop_press(PropInfo* pi, const IBox& box, LONG x, LONG y, PropDrag* drag) {
    IBox c = intuition_prop_container(pi, box);
    IBox k = intuition_prop_knob(pi, c);
    if (x >= k.Left && y >= k.Top && x < k.Left + k.Width && y < k.Top + k.Height) {
        drag->dragging = true;
        // The offset inside the knob is kept so that intuition_prop_drag holds the same point
        // under the pointer and the knob doesn't jump on the first move.
        drag->grabX = (WORD)(x - k.Left);
        drag->grabY = (WORD)(y - k.Top);
        pi->Flags |= KNOBHIT;
        return true;
    }
    drag->dragging = false;
    // A zero body still moves by one. The sum is clamped as a LONG before narrowing, so pot 60000
    // plus body 10000 stops at 65535 rather than wrapping.
    auto page = [](UWORD& pot, UWORD body, bool forward) {
        ULONG step = body ? body : 1;
        LONG p = (LONG)pot + (forward ? (LONG)step : -(LONG)step);
        if (p < 0) p = 0;
        if (p > MAXPOT) p = MAXPOT;
        pot = (UWORD)p;
    };
    if (pi->Flags & FREEHORIZ) page(pi->HorizPot, pi->HorizBody, x >= k.Left + k.Width);
    if (pi->Flags & FREEVERT) page(pi->VertPot, pi->VertBody, y >= k.Top + k.Height);
    return false;
}

// Needs the grab offsets from a press that returned true; it doesn't test drag->dragging itself.
void intuition_prop_drag(PropInfo* pi, const IBox& box, LONG x, LONG y, const PropDrag* drag) {
    IBox c = intuition_prop_container(pi, box);
    IBox k = intuition_prop_knob(pi, c);
    if (pi->Flags & FREEHORIZ) {
        LONG room = c.Width - k.Width;
        LONG pos = x - drag->grabX - c.Left;
        if (pos < 0) pos = 0;
        if (pos > room) pos = room;
        // The inverse of the placement in intuition_prop_knob: 25 of 50 free pixels gives 1638400
        // / 50, so pot 32768, which places the knob at 25 again. A knob that fills its container
        // has no room, and the test avoids dividing by zero.
        pi->HorizPot = room > 0 ? (UWORD)((pos * MAXPOT + room / 2) / room) : 0;
    }
    if (pi->Flags & FREEVERT) {
        LONG room = c.Height - k.Height;
        LONG pos = y - drag->grabY - c.Top;
        if (pos < 0) pos = 0;
        if (pos > room) pos = room;
        pi->VertPot = room > 0 ? (UWORD)((pos * MAXPOT + room / 2) / room) : 0;
    }
}

// The coordinate model: boxes in font units turned into pixel boxes inside a container.
#pragma once
#include "exec/types.h"
#include "libraries/zarn5/layout.h"

struct TextFont;

// What a box is measured in: the container (window pixels) and the font giving the units.
struct BoxContext {
    IBox container;
    const TextFont* font;
    bool can_grow;         // the parent is a window that may be asked to grow
};

struct BoxResult {
    IBox box;
    int fit;               // 1: fitted or growth asked; 0: width or height clamped
    WORD grow_x;           // growth to ask of the window (0: none)
    WORD grow_y;
};

// Lays out `pos` in `ctx` by the rules of CalcObjectDims; touches no window.
BoxResult layout_box(const BoxContext& ctx, const ConfigWindow& pos, const GL_Object* last_ob, ULONG flags,
                     const GL_Object* this_ob, const GL_Object* parent_ob);

// The area inside an object that another object is laid out in.
IBox inner_area_of(const GL_Object* area, const TextFont* font);
// The inner area of a window and the visible text-overscan part of a screen.
IBox window_container(const Window* window);
IBox screen_container(Screen* screen);

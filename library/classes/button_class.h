// The button family: push button, string field, check box, view, frame and gauge on one
// dispatcher; the class user data word tells the kinds apart.
#pragma once
#include "exec/types.h"
#include "intuition/classes.h"
#include "intuition/intuition.h"

struct TextFont;
struct Task;
struct GadgetInfo;

struct ButtonData {
    char title[80];     // the label without its key marker
    WORD title_uscore;  // index of the key character, -1 none
    TextFont* font;     // from ZGA_Font
    ULONG flags;        // BUTTONF_
    WORD place;         // PLACETEXT_
    LONG value;         // frame: ZBA_FrameFlags; view: the number shown
    char* data;         // view: its own copy of the text shown
    WORD justify;       // view: 0 left, 1 right, else centred
};

struct StringData {
    ButtonData button;
    IBox border;            // the full box, frame included
    TextFont* string_font;  // the field's font
    char* buffer;           // the block of text, undo and work buffers (owned)
    Task* change_task;
    WORD change_bit;
};

struct CheckData {
    ButtonData button;
    Object* check_image;
};

struct GaugeData {
    ButtonData button;
    LONG total;
    LONG free;  // the amount shown
    WORD fillpen;
    WORD fillpen_alert;
};

enum : ULONG {
    BUTTONF_THIN = 0x1,
    BUTTONF_STRING = 0x4,
    BUTTONF_INSIDE = 0x8,
    BUTTONF_BOLD = 0x10,
    BUTTONF_CHECK = 0x20,
    BUTTONF_WAS_SELECTED = 0x40,
    BUTTONF_SHRUNK = 0x80,
    BUTTONF_NO_GHOST = 0x100,
    BUTTONF_VIEW = 0x400,
    BUTTONF_NUMBER = 0x800,
    BUTTONF_ITALIC = 0x1000,
    BUTTONF_FRAME = 0x2000,
    BUTTONF_NO_BORDER = 0x4000,
    BUTTONF_INVERT = 0x8000,
    BUTTONF_GAUGE = 0x10000,
};

IPTR button_dispatch(Hook* hook, APTR object, APTR message);

// Draws the gadget by its kind (the whole gadget, whatever the redraw type).
void button_render(IClass* cl, Gadget* gadget, ButtonData* data, RastPort* rp, GadgetInfo* gi);

// Shrinks a string gadget's box to its text line (window and requester may be NULL).
void button_field_shrink(Gadget* gadget, StringData* data, Window* window, Requester* requester);

// The box of a gadget in its container's coordinates, with the relative flags applied as the
// system applies them (a relative edge counts from the container's last pixel).
IBox gadget_box(const Gadget* gadget, const IBox& box, const GadgetInfo* gi);

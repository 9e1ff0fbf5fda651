// The simple requester: a message, a row of buttons and optionally string fields, a file button
// and a check box, laid out in font units and run on the caller's task until it is answered.
#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/conversions.h"
#include "core/format.h"
#include "core/libdata.h"
#include "dialogs/requester_task.h"
#include "dos/dos.h"
#include "exec/exec.h"
#include "graphics/gfxbase.h"
#include "graphics/graphics.h"
#include "libraries/asl.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"
#include "libraries/zarn5/ipc.h"
#include "libraries/zarn5/layout.h"
#include "libraries/zarn5/requesters.h"
#include "utility/utility.h"

namespace {

constexpr ULONG kWindowFlags = ZWF_NoClose | ZWF_KeyEquivalents | ZWF_ReqBackfill;
static_assert(kWindowFlags == 0x142);
constexpr ULONG kButtonFlags = ZOF_ThinBorders | ZOF_LiteralText | PLACETEXT_IN;
static_assert(kButtonFlags == 0x420010);
constexpr ULONG kAreaFlags = ZOF_Recessed | ZOF_ThinFrame | ZOF_Clear;
static_assert(kAreaFlags == 0x1600);
constexpr LONG kPathSize = 400, kInitialFileSize = 40;
constexpr UWORD kTabCode = 9, kEscapeCode = 0x45;
constexpr UWORD kShiftQualifiers = 0x3;

// Working record of one requester, allocated from a handle opened with MEMF_CLEAR, so counts start
// at 0 and pointers at null. The window description, tags and object definitions live here because
// IPC_HIDE and IPC_SHOW can close the window and open it again from the same data.
struct simplereq_data {
    ConfigWindow req_dims;
    NewConfigWindow new_win;
    short gadget_count;
    short max_gadget_width;
    short max_text_width;
    short text_lines;
    short start_pos;
    short object_count;
    Window* window;
    ObjectDef* objects;
    ObjectList* objlist;
    char* keys;
    TagItem tags[9];
    TagItem tags2[7];
    TagItem rel_tags[2];
    short string_len;
    IPCData* ipc;
    char* string_buffer;
    ULONG waitbits;
    // Index in objects of the first button; the buttons follow one another from there, which
    // layout_buttons depends on.
    short first_object;
    char** gadgets;
    Library* libbase;
    // Number of the signal that ends the requester, or -1 for none, as 0 is a valid signal number.
    short signal;
    ZarnSimpleRequest* simple;
    // A Screen when ZSRF_ScreenParent is set, otherwise a Window. It may be null at the start, and
    // IPC_SHOW replaces it.
    APTR parent;
    APTR memory;
    // Either the caller's second buffer or the second half of the first one; define_fields
    // decides.
    char* string_buffer_2;
    LONG string_len_2;
    // The caller's sizes of the buffers, as the fields may hold them (terminator included).
    LONG field_size;
    LONG field_size_2;
    char** button_texts;     // the texts as shown, with their key marks
    LONG* button_widths;     // text widths measured at the last opening
};

bool has(const simplereq_data* d, ULONG flag) { return (d->simple->flags & flag) != 0; }
bool has_field(const simplereq_data* d) { return d->string_buffer != nullptr; }
bool has_second(const simplereq_data* d) { return has_field(d) && d->string_buffer_2 != nullptr; }
// The flag alone brings no check box: without a text the row is left out, and the file button
// likewise needs a field and a file requester.
bool has_check(const simplereq_data* d) { return has(d, ZSRF_CheckBox) && d->simple->check_text; }
bool has_file_button(const simplereq_data* d) {
    return has_field(d) && has(d, ZSRF_FileButton) && d->simple->filereq;
}

LONG text_width(RastPort* rp, const char* text) { return TextLength(rp, text, (ULONG)std::strlen(text)); }

// The message's lines: a NUL-free walk that counts a trailing "\n" as an empty last line.
template <typename F>
void for_each_line(const char* message, F f) {
    const char* start = message;
    for (;;) {
        const char* end = std::strchr(start, '\n');
        f(start, end ? (size_t)(end - start) : std::strlen(start));
        if (!end) break;
        start = end + 1;
    }
}

// Returns the widest line in pixels and stores the number of lines. An empty message still counts
// as one line of width 0.
LONG widest_line(RastPort* rp, const char* message, short* lines) {
    LONG widest = 0;
    short count = 0;
    for_each_line(message, [&](const char* line, size_t length) {
        widest = std::max<LONG>(widest, TextLength(rp, line, (ULONG)length));
        ++count;
    });
    *lines = count;
    return widest;
}

// Tries the screen's font, the system default and topaz in turn and keeps the first in which the
// message fits. This also fixes the line count and the two widths that the window and button
// layout start from. The font is written into the caller's request as well.
void choose_font(simplereq_data* d, Screen* screen) {
    RastPort rp;
    InitRastPort(&rp);
    TextFont* candidates[3] = {screen->RastPort.Font, GfxBase ? ((struct GfxBase*)GfxBase)->DefaultFont : nullptr,
                               topaz_font};
    TextFont* chosen = nullptr;
    for (TextFont* font : candidates) {
        if (!font) continue;
        SetFont(&rp, font);
        LONG widest = widest_line(&rp, d->simple->message, &d->text_lines);
        // The text needs 16 pixels of slack. On a screen 640 wide a line of 300 pixels fits and
        // gives a text width of 316, while one of 624 sends the loop on to the next font.
        if (widest < screen->Width - 16) {
            chosen = font;
            d->max_text_width = (short)(widest + 16);
            break;
        }
    }
    // No font was narrow enough, so topaz is used at the full width of the screen. The lines are
    // measured again because the loop may have ended on another font.
    if (!chosen) {
        chosen = topaz_font;
        if (chosen) SetFont(&rp, chosen);
        widest_line(&rp, d->simple->message, &d->text_lines);
        d->max_text_width = (short)screen->Width;
    }
    d->simple->font = chosen;
    d->new_win.font = chosen;
    LONG sum = 0;
    for (short i = 0; i < d->gadget_count; ++i) sum += text_width(&rp, d->gadgets[i]) + 16;
    const LONG gaps = 8 * std::max<LONG>(d->gadget_count - 1, 0);
    // The gaps are added when the row would outgrow the text. With a text width of 200, three
    // labels of 40 pixels make 168, and 184 with gaps, so 168 is kept; labels of 60 make 228, and
    // 244 is stored.
    if (sum + gaps > d->max_text_width) sum += gaps;
    d->max_gadget_width = (short)sum;
}

void define_window(simplereq_data* d) {
    const WORD corner = has(d, ZSRF_AtMouse) ? POS_MOUSE_CENTER : POS_CENTER;
    d->req_dims.char_dim = {corner, corner, 0, (WORD)(d->text_lines + 1)};
    // The character width is 0, so pixels alone set the width. Two lines of text give a height of
    // 3 rows and 42 pixels, and a check box adds another row and 9 pixels.
    d->req_dims.fine_dim = {0, 0, (WORD)(std::max(d->max_text_width, d->max_gadget_width) + 10),
                            (WORD)(3 * d->text_lines + 36)};
    auto grow = [&](WORD pixels) {
        d->req_dims.char_dim.Height += 1;
        d->req_dims.fine_dim.Height += pixels;
    };
    if (has_field(d)) grow(5);
    if (has_second(d)) grow(5);
    if (has_check(d)) grow(9);
    d->new_win.dims = &d->req_dims;
    d->new_win.title = d->simple->title;
    d->new_win.flags = kWindowFlags | (has(d, ZSRF_ScreenParent) ? ZWF_ScreenParent : 0);
}

// Field lengths; a negative length gives two fields of that size sharing the caller's buffer.
void define_fields(simplereq_data* d) {
    // The low 16 bits are read as a signed number, so the sign survives whether the caller passed
    // a short or a long.
    const short length = (short)(d->simple->string_len & 0xFFFF);
    if (length < 0) {
        d->string_len = (short)-length;
        // With a length of -40 both fields hold 40 characters and the second text starts 41 bytes
        // into the caller's buffer, just past the first text's terminator.
        if (d->string_buffer) d->string_buffer_2 = d->string_buffer + d->string_len + 1;
        d->string_len_2 = d->string_len;
    } else {
        d->string_len = length;
        if (has(d, ZSRF_SecondBuffer)) {
            d->string_buffer_2 = d->simple->string_buffer_2;
            d->string_len_2 = (short)(d->simple->string_len_2 & 0xFFFF);
            if (d->string_len_2 < 0) d->string_len_2 = 0;
        }
    }
    d->field_size = d->string_len;
    d->field_size_2 = d->string_len_2;
}

ULONG justification(const simplereq_data* d) {
    if (has(d, ZSRF_CentreText)) return GACT_STRINGCENTER;
    if (has(d, ZSRF_RightText)) return GACT_STRINGRIGHT;
    return 0;
}

// Fills the tag arrays that the object definitions point to, using the lengths from define_fields.
// An integer field gets its number through a tag, while a text field has that slot set to
// TAG_IGNORE and is filled by simplereq_open once the gadget exists.
void define_tags(simplereq_data* d) {
    const bool integer = has(d, ZSRF_Integer);
    const ULONG max_tag = integer ? GTIN_MaxChars : GTST_MaxChars;
    TagItem* t = d->tags;
    t[0] = {integer ? (ULONG)GTIN_Number : (ULONG)TAG_IGNORE, integer && d->string_buffer ? (IPTR)(LONG)std::atoi(d->string_buffer) : 0};
    t[1] = {max_tag, (IPTR)d->string_len};
    t[2] = {STRINGA_Justification, justification(d)};
    t[3] = {ZOA_NoNextActive, 1};
    t[4] = {ZOA_History, has(d, ZSRF_History) ? (IPTR)d->simple->history : 0};
    t[5] = {ZOA_FileNameOnly, d->simple->flags & ZSRF_FileNameOnly};
    t[6] = {ZOA_Secure, d->simple->flags & ZSRF_Secure};
    t[7] = {ZGA_ThinBorders, 1};
    t[8] = {TAG_END, 0};
    TagItem* t2 = d->tags2;
    t2[0] = {integer ? (ULONG)GTIN_Number : (ULONG)TAG_IGNORE,
             integer && d->string_buffer_2 ? (IPTR)(LONG)std::atoi(d->string_buffer_2) : 0};
    t2[1] = {max_tag, (IPTR)d->string_len_2};
    t2[2] = {STRINGA_Justification, justification(d)};
    t2[3] = {ZOA_FileNameOnly, d->simple->flags & ZSRF_FileNameOnly};
    t2[4] = {ZOA_Secure, d->simple->flags & ZSRF_Secure};
    t2[5] = {ZGA_ThinBorders, 1};
    t2[6] = {TAG_END, 0};
    d->rel_tags[0] = {ZOA_InsideArea, SIMPLE_AREA_ID};
    d->rel_tags[1] = {TAG_END, 0};
}

char folded(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// Each button takes the first of its characters that no earlier button has; its text is shown
// with the key mark before the first character that folds to it.
void choose_keys(simplereq_data* d) {
    // Without memory for the keys the buttons still appear, just with unmarked labels.
    d->keys = (char*)L_AllocMemH(d->memory, (ULONG)d->gadget_count + 1);
    for (short i = 0; i < d->gadget_count; ++i) {
        const char* text = d->gadgets[i];
        d->button_texts[i] = const_cast<char*>(text);
        if (!d->keys) continue;
        char key = 0;
        for (const char* p = text; *p && !key; ++p) {
            const char candidate = folded(*p);
            // The search covers the i keys given out so far. For Save, Skip and Cancel the keys
            // are s, k and c, and the labels become _Save, S_kip and _Cancel.
            if (!std::memchr(d->keys, candidate, (size_t)i)) key = candidate;
        }
        d->keys[i] = key;
        if (!key) {
            d->keys[i] = (char)0xFF;  // no key: matches no character
            continue;
        }
        const size_t length = std::strlen(text);
        // Two bytes more than the label: one for the mark, one for the terminator, which the
        // second memcpy brings along with the tail.
        auto* marked = (char*)L_AllocMemH(d->memory, (ULONG)length + 2);
        if (!marked) continue;
        size_t mark = 0;
        for (size_t k = 0; k < length; ++k)
            if (folded(text[k]) == key) {
                mark = k;
                break;
            }
        std::memcpy(marked, text, mark);
        marked[mark] = '_';
        std::memcpy(marked + mark + 1, text + mark, length - mark + 1);
        d->button_texts[i] = marked;
    }
}

ObjectDef* next_object(simplereq_data* d, short* index) { return &d->objects[(*index)++]; }

// Writes the objects in a fixed order: area, message lines, fields with their file button, check
// box, buttons, end mark. simple_build sizes the array for all of these, so a new kind of object
// needs a larger count there.
void define_objects(simplereq_data* d) {
    short i = 0;
    const WORD lines = d->text_lines;
    const bool check = has_check(d);
    *next_object(d, &i) = {ZOT_Area, 0, {0, 0, SIZE_MAXIMUM, (WORD)(lines + (check ? 1 : 0))},
                           {3, 3, -3, (WORD)(3 * (lines - 1) + 24 + (check ? 9 : 0))}, 0, kAreaFlags, SIMPLE_AREA_ID,
                           nullptr};
    WORD line = 0;
    for_each_line(d->simple->message, [&](const char* text, size_t length) {
        ObjectDef* o = next_object(d, &i);
        // The spare byte stays zero from the cleared memory and ends the line. If the copy fails,
        // the object is still written, with no text, so the count and the indexes behind it hold.
        auto* copy = (char*)L_AllocMemH(d->memory, (ULONG)length + 1);
        if (copy) std::memcpy(copy, text, length);
        *o = {ZOT_Text, TEXTPEN, {0, line, SIZE_MAXIMUM, 1}, {0, (WORD)(3 * line + 10), 0, 0}, (IPTR)copy,
              copy ? (ULONG)(ZOF_TextCentre | ZOF_LiteralText | ZOF_Default) : (ULONG)ZOF_TextCentre, SIMPLE_TEXT_ID,
              d->rel_tags};
        ++line;
    });
    const UBYTE field_kind = has(d, ZSRF_Integer) ? INTEGER_KIND : STRING_KIND;
    if (has_second(d))
        *next_object(d, &i) = {ZOT_Gadget, field_kind, {0, -4, SIZE_MAXIMUM, 1}, {3, -16, -3, 4}, 0, 0,
                               SIMPLE_FIELD2_ID, d->tags2};
    // The file button takes 28 pixels from position 3, so the first field begins at 31 beside it
    // and at 3 without it.
    if (has_file_button(d))
        *next_object(d, &i) = {ZOT_Gadget, ZK_Glyph, {0, -3, 0, 1}, {3, -11, 28, 4}, 0, 0, SIMPLE_FILE_ID, nullptr};
    if (has_field(d))
        *next_object(d, &i) = {ZOT_Gadget, field_kind, {0, -3, SIZE_MAXIMUM, 1},
                               {(WORD)(has_file_button(d) ? 31 : 3), -11, -3, 4}, 0, 0, SIMPLE_FIELD_ID, d->tags};
    if (check) {
        // A shift of 0 characters is no shift (0x4000 itself would be read as pixels).
        const WORD half = (WORD)(std::strlen(d->simple->check_text) / 2);
        *next_object(d, &i) = {ZOT_Gadget, CHECKBOX_KIND, {-1, -2, 0, 1},
                               {(WORD)(half ? FPOS_TEXT_OFFSET + half : 0), -4, 28, 6},
                               (IPTR)d->simple->check_text, ZOF_LiteralText | PLACETEXT_RIGHT, SIMPLE_CHECK_ID,
                               d->rel_tags};
    }
    d->first_object = i;
    for (short b = 0; b < d->gadget_count; ++b) {
        // The return value doubles as the gadget ID, and gadget_up hands it back as the result.
        // Values must therefore differ from the SIMPLE_ IDs used for the other gadgets. 1 marks
        // the default button and 0 the cancel button; with no value array each button counts as 0.
        const LONG value = d->simple->return_values ? d->simple->return_values[b] : 0;
        ULONG flags = kButtonFlags | (value == 1 ? ZOF_Default : 0) | (value == 0 ? ZOF_Cancel : 0);
        *next_object(d, &i) = {ZOT_Gadget, BUTTON_KIND, {0, 0, 0, 0}, {0, 0, 0, 0}, (IPTR)d->button_texts[b], flags,
                               (UWORD)value, nullptr};
    }
    d->objects[i] = {ZOT_End, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, nullptr};
}

// Prepares everything that does not need an open window. The order matters: the font gives the
// widths and line count, the field lengths feed the tags, and the key marks make the labels that
// the button objects use. After a failure nothing is released here, because the caller frees the
// whole memory handle.
bool simple_build(simplereq_data* d) {
    Screen* screen = nullptr;
    Screen* locked = nullptr;
    if (d->parent) screen = has(d, ZSRF_ScreenParent) ? (Screen*)d->parent : ((Window*)d->parent)->WScreen;
    // The lock keeps the default public screen in place while its font and width are read; the
    // screen is not used after the unlock.
    if (!screen) screen = locked = LockPubScreen(nullptr);
    if (!screen) return false;
    if (!d->simple->message) d->simple->message = const_cast<char*>("");
    choose_font(d, screen);
    if (locked) UnlockPubScreen(nullptr, locked);
    define_window(d);
    define_fields(d);
    define_tags(d);
    short lines = d->text_lines;
    // Area, lines, up to three objects for the fields and file button, the check box, the buttons
    // and the end mark. Two lines and two buttons give 1 + 2 + 3 + 1 + 2 + 1 = 10.
    d->object_count = (short)(1 + lines + 3 + 1 + d->gadget_count + 1);
    d->objects = (ObjectDef*)L_AllocMemH(d->memory, sizeof(ObjectDef) * (ULONG)d->object_count);
    d->button_texts = (char**)L_AllocMemH(d->memory, sizeof(char*) * (ULONG)(d->gadget_count + 1));
    d->button_widths = (LONG*)L_AllocMemH(d->memory, sizeof(LONG) * (ULONG)(d->gadget_count + 1));
    if (!d->objects || !d->button_texts || !d->button_widths) return false;
    choose_keys(d);
    define_objects(d);
    return true;
}

// The button row, laid out anew on each opening with the window's own rastport.
void layout_buttons(simplereq_data* d) {
    const short n = d->gadget_count;
    if (n <= 0) return;
    RastPort* rp = d->window->RPort;
    const LONG T = d->max_text_width;
    LONG G = d->max_gadget_width;
    LONG widest = 0;
    for (short b = 0; b < n; ++b) {
        d->button_widths[b] = text_width(rp, d->gadgets[b]);
        widest = std::max(widest, d->button_widths[b]);
    }
    // Buttons get equal widths if such a row, with 8 pixels between them, fits the text width. For
    // T = 316 and labels of 20, 40 and 60, (60 + 24) * 3 - 8 = 244 fits, so each button becomes 76
    // wide and G is 228.
    if (G < T - 4 && (widest + 24) * n - 8 <= T) {
        for (short b = 0; b < n; ++b) d->button_widths[b] = widest;
        G = (widest + 16) * n;
    }
    LONG gap = 8;
    // The spare room is spread between three or more buttons. T + 4 is the window's T + 10 less 3
    // pixels at either side; with T = 316 and G = 228 the gap is 92 / 2 = 46, which puts the
    // second button at 3 + 76 + 46 = 125.
    if (n >= 3 && G < T - 4) gap = (T + 4 - G) / (n - 1);
    LONG p = 3;
    for (short b = 0; b < n; ++b) {
        ObjectDef* o = &d->objects[d->first_object + b];
        const WORD width = (WORD)(d->button_widths[b] + 16);
        o->char_dims = {0, -2, 0, 1};
        o->fine_dims = {0, -3, width, 6};
        if (n == 1) {
            o->char_dims.Left = POS_CENTER;
        } else if (b == n - 1) {
            // The last button hangs on the right edge, so rounding in the gap cannot shift it out
            // of line.
            o->char_dims.Left = POS_RIGHT_JUSTIFY;
            o->fine_dims.Left = -3;
        } else {
            o->fine_dims.Left = (WORD)p;
            p += width + gap;
        }
    }
}

// Null when the window is closed, the ID is absent or the object is not a gadget.
Gadget* gadget_of(simplereq_data* d, UWORD id) {
    GL_Object* object = d->objlist ? L_GetObject(d->objlist, id) : nullptr;
    return object && object->type == ZOT_Gadget ? GADGET(object) : nullptr;
}

// Opens the window, or reports success if it is open already, so a repeated IPC_SHOW does no harm.
// After a failure window and objlist are both null, and another attempt is possible.
bool simplereq_open(simplereq_data* d, APTR parent) {
    if (d->window) return true;
    d->new_win.parent = parent;
    d->window = L_OpenConfigWindow(&d->new_win);
    if (!d->window) return false;
    // Must come before L_AddObjectList, which builds the gadgets from the positions set here.
    layout_buttons(d);
    d->objlist = L_AddObjectList(d->window, d->objects);
    if (!d->objlist) {
        L_CloseConfigWindow(d->window);
        d->window = nullptr;
        return false;
    }
    if (has_field(d)) {
        if (!has(d, ZSRF_Integer)) {
            // Text comes from the caller's buffer, where simplereq_close has put what was typed,
            // so a hidden and reshown requester keeps its text.
            L_SetGadgetValue(d->objlist, SIMPLE_FIELD_ID, (IPTR)d->string_buffer);
            if (has_second(d)) L_SetGadgetValue(d->objlist, SIMPLE_FIELD2_ID, (IPTR)d->string_buffer_2);
        }
        L_ActivateStrGad(gadget_of(d, SIMPLE_FIELD_ID), d->window);
    }
    if (has_check(d) && d->simple->check_ptr) L_SetGadgetValue(d->objlist, SIMPLE_CHECK_ID, (IPTR)*d->simple->check_ptr);
    return true;
}

// The field's value into the caller's buffer, never more than the field's size.
void copy_back(simplereq_data* d, UWORD id, char* buffer, LONG size) {
    // A size of 0 leaves the caller's buffer untouched, without even a terminator.
    if (!buffer || size <= 0) return;
    if (has(d, ZSRF_Integer)) {
        char number[16];
        L_Itoa((LONG)L_GetGadgetValue(d->objlist, id), number, 0);
        stccpy(buffer, number, size);
    } else if (const char* text = (const char*)L_GetGadgetValue(d->objlist, id)) {
        stccpy(buffer, text, size);
    }
}

// A secure field's text (shown and hidden halves) and its undo copy are wiped before the
// window's memory is given back.
void wipe_field(simplereq_data* d, UWORD id) {
    Gadget* gadget = gadget_of(d, id);
    auto* si = gadget ? (StringInfo*)gadget->SpecialInfo : nullptr;
    if (!si || si->MaxChars <= 0) return;
    if (si->Buffer) std::memset(si->Buffer, 0, (size_t)si->MaxChars);
    if (si->UndoBuffer) std::memset(si->UndoBuffer, 0, (size_t)si->MaxChars);
}

// Takes the field values back and closes the window; with no window open it does nothing. The
// values are returned however the requester ended, a cancel included. Copying has to come before
// wiping, and both before the window goes, since they use its gadgets.
void simplereq_close(simplereq_data* d) {
    if (!d->window) return;
    if (has_field(d) && d->objlist) {
        copy_back(d, SIMPLE_FIELD_ID, d->string_buffer, d->field_size);
        if (has_second(d)) copy_back(d, SIMPLE_FIELD2_ID, d->string_buffer_2, d->field_size_2);
        if (has(d, ZSRF_Secure)) {
            wipe_field(d, SIMPLE_FIELD_ID);
            wipe_field(d, SIMPLE_FIELD2_ID);
        }
    }
    L_CloseConfigWindow(d->window);
    d->window = nullptr;
    d->objlist = nullptr;
}

void run_file_button(simplereq_data* d) {
    char path[kPathSize] = {};
    if (const char* text = (const char*)L_GetGadgetValue(d->objlist, SIMPLE_FIELD_ID)) stccpy(path, text, kPathSize);
    char file[kInitialFileSize] = {};
    char* part = FilePart(path);
    // The name is saved before the path is cut at the same spot, as part points into path.
    // Work:docs/a.txt becomes the drawer Work:docs/ and the file a.txt; a longer name is cut to 39
    // characters.
    stccpy(file, part, kInitialFileSize);
    *part = 0;
    if (!d->simple->filereq) return;
    auto* fr = (FileRequester*)d->simple->filereq;
    TagItem tags[] = {{ASLFR_Window, (IPTR)d->window}, {ASLFR_InitialFile, (IPTR)file},
                      {ASLFR_InitialDrawer, (IPTR)path}, {TAG_END, 0}};
    // Cancelling leaves the field as it was. The call waits on this task, so window messages and
    // commands stay queued until the user is done.
    if (!AslRequest(fr, tags)) return;
    stccpy(path, fr->fr_Drawer ? fr->fr_Drawer : "", kPathSize);
    AddPart(path, fr->fr_File ? fr->fr_File : "", kPathSize);
    L_SetGadgetValue(d->objlist, SIMPLE_FIELD_ID, (IPTR)path);
    L_ActivateStrGad(gadget_of(d, SIMPLE_FIELD_ID), d->window);
}

// The first end counts and later ones are ignored. result may already hold the ID of a gadget used
// before that, which gadget_up stores.
struct Outcome {
    bool done = false;
    short result = 0;
    void end(short value) {
        if (done) return;
        done = true;
        result = value;
    }
};

// Handles the commands queued at the port and replies after acting, so a sender that waits finds
// the window already hidden or shown. A failed IPC_SHOW ends the requester with the result so far,
// as there would be no window left to answer.
void serve_commands(simplereq_data* d, Outcome& out) {
    if (!d->ipc || !d->ipc->command_port) return;
    while (auto* msg = (IPCMessage*)GetMsg(d->ipc->command_port)) {
        switch (msg->command) {
            case IPC_HIDE: simplereq_close(d); break;
            case IPC_SHOW:
                // The window flags are not rebuilt, so the new parent must be of the same kind,
                // window or screen, as the first.
                d->parent = msg->data;
                if (!simplereq_open(d, d->parent)) out.end(out.result);
                break;
            case IPC_ACTIVATE:
                if (d->window) {
                    WindowToFront(d->window);
                    ActivateWindow(d->window);
                }
                break;
            case IPC_ABORT:
            case IPC_QUIT: out.end(SIMPLE_RESULT_FIELD); break;
            default: break;
        }
        L_IPC_Reply(msg);
    }
}

void gadget_up(simplereq_data* d, const IntuiMessage& msg, Outcome& out) {
    const UWORD id = ((Gadget*)msg.IAddress)->GadgetID;
    if (!out.done) out.result = (short)id;
    switch (id) {
        case SIMPLE_CHECK_ID:
            // Stored at once and not at closing, so the caller's value follows each click and is
            // there to preset the box when the window is shown again.
            if (d->simple->check_ptr) *d->simple->check_ptr = (short)msg.Code;
            break;
        case SIMPLE_FIELD2_ID: break;
        case SIMPLE_FIELD_ID:
            // Leaving the field with Tab or Escape, or with Shift held, keeps the requester open;
            // other ways of finishing the entry, such as Return, answer it.
            if (msg.Code == kTabCode || msg.Code == kEscapeCode || (msg.Qualifier & kShiftQualifiers)) break;
            out.end(SIMPLE_RESULT_FIELD);
            break;
        case SIMPLE_FILE_ID: run_file_button(d); break;
        default: out.end((short)id); break;
    }
}

// Every queued message is taken and answered, also after something ended the requester.
void window_messages(simplereq_data* d, Outcome& out) {
    // The window is tested on each pass because the loop must not touch the port of one that a
    // command has closed.
    while (d->window) {
        IntuiMessage* real = L_GetWindowMsg(d->window->UserPort);
        if (!real) break;
        const IntuiMessage msg = *real;
        L_ReplyWindowMsg(real);
        if (msg.Class == IDCMP_GADGETUP && msg.IAddress) {
            gadget_up(d, msg, out);
        } else if (msg.Class == IDCMP_VANILLAKEY) {
            // These two keys answer 1 and 0 directly, whatever values the buttons carry.
            if (msg.Code == 'y' || msg.Code == 'Y') out.end(1);
            if (msg.Code == 'n' || msg.Code == 'N') out.end(0);
        }
    }
}

// Picks what else may wake the requester besides its window: a command port, a signal or Ctrl-F.
// The port comes first, and a missing ipc pointer falls through to the other two.
short run(simplereq_data* d) {
    if (d->simple->flags & ZSRF_WaitIPC && d->simple->ipc) {
        d->ipc = (IPCData*)d->simple->ipc;
        d->waitbits = d->ipc->command_port ? 1UL << d->ipc->command_port->mp_SigBit : 0;
    } else if (d->simple->flags & ZSRF_WaitSignal) {
        // In this mode the ipc member carries a signal number instead of a pointer. Number 5 gives
        // the mask 0x20; a number outside 0 to 31 adds no signal, leaving the window as the sole
        // source.
        const short number = (short)((IPTR)d->simple->ipc & 0xFFFF);
        if (number >= 0 && number < 32) {
            d->signal = number;
            d->waitbits = 1UL << number;
        }
    } else {
        d->waitbits = SIGBREAKF_CTRL_F;
        // Clears a Ctrl-F left over from earlier, which would otherwise cancel the requester as
        // soon as it waits.
        SetSignal(0, SIGBREAKF_CTRL_F);
    }
    if (!simplereq_open(d, d->parent)) return 0;
    Outcome out;
    for (;;) {
        serve_commands(d, out);
        window_messages(d, out);
        if (out.done) break;
        // Worked out anew for each wait, since commands may have closed the window or opened one
        // with another port. While hidden, the requester waits for waitbits alone.
        ULONG mask = d->waitbits | (d->window ? 1UL << d->window->UserPort->mp_SigBit : 0);
        const ULONG got = Wait(mask);
        if (got & SIGBREAKF_CTRL_F) {
            out.end(0);
            break;
        }
        if (d->signal != -1 && (got & (1UL << d->signal))) {
            out.end(SIMPLE_RESULT_SIGNAL);
            break;
        }
    }
    return out.result;
}

}  // namespace

// Runs a described request and returns the value of the button used or one of the SIMPLE_RESULT_
// codes. All working memory hangs on one handle, so a single call releases it on each way out; the
// caller keeps its own request and buffers.
extern "C" short L_DoSimpleRequest(Window* parent, ZarnSimpleRequest* simple) {
    // Failures answer 0, the value of a cancel: a failure must not count as the first button.
    if (!simple || running_on_launcher()) return 0;
    APTR memory = L_NewMemHandle(4096, 256, MEMF_CLEAR);
    if (!memory) return 0;
    auto* d = (simplereq_data*)L_AllocMemH(memory, sizeof(simplereq_data));
    if (!d) {
        L_FreeMemHandle(memory);
        return 0;
    }
    d->memory = memory;
    d->simple = simple;
    d->parent = parent;
    d->string_buffer = simple->string_buffer;
    d->gadgets = simple->gadgets;
    d->libbase = (Library*)zarnlibbase_global;
    // The cleared record would otherwise name signal 0.
    d->signal = -1;
    while (d->gadgets && d->gadgets[d->gadget_count]) ++d->gadget_count;
    short result = 0;
    if (simple_build(d)) {
        // The result is taken before the window closes; closing then copies the fields back. If no
        // window was opened, simplereq_close has nothing to do.
        result = run(d);
        simplereq_close(d);
    }
    L_FreeMemHandle(memory);
    return result;
}

// Builds a request from one button string and a format text, then runs it. Members not set here
// stay null, so a check box or file button asked for in flags does not appear. Running out of
// memory gives 0, the same as a cancel.
extern "C" short L_SimpleRequest(Window* parent, char* title, char* buttons, char* message, char* buffer,
                                 IPTR* params, LONG buffersize, ULONG flags) {
    if (!message) message = const_cast<char*>("");
    // One block for the record, the buttons and the message, sized from what they need.
    size_t count = 0;
    if (buttons) {
        count = 1;
        for (const char* p = buttons; *p; ++p)
            if (*p == '|') ++count;
    }
    const size_t button_length = buttons ? std::strlen(buttons) + 1 : 0;
    // Room for the format itself and 176 bytes more for what the parameters add and the
    // terminator. The size is also given to LSnprintf as its limit.
    const size_t message_room = std::strlen(message) + 176;
    const size_t record = sizeof(ZarnSimpleRequest);
    const size_t pointers = sizeof(char*) * (count + 1);
    const size_t values = sizeof(LONG) * (count + 1);
    // The parts lie in falling order of alignment: record, pointers, values, then plain
    // characters. The extra pointer stays null from the cleared block and ends the button list.
    const size_t size = record + pointers + values + button_length + message_room;
    auto* block = (char*)AllocVec((ULONG)size, MEMF_CLEAR);
    if (!block) return 0;
    auto* simple = (ZarnSimpleRequest*)block;
    auto** texts = (char**)(block + record);
    auto* results = (LONG*)(block + record + pointers);
    char* copy = block + record + pointers + values;
    char* text = copy + button_length;
    size_t made = 0;
    if (buttons) {
        std::memcpy(copy, buttons, button_length);
        texts[made++] = copy;
        // A bar at the very end adds no button. In A||B the second bar opens the next label, so
        // the buttons read A and |B.
        for (char* p = copy; *p && made < count; ++p) {
            if (*p != '|') continue;
            *p = 0;
            if (p[1]) {
                texts[made++] = p + 1;
                ++p;  // the character after a bar always starts the next button, even a bar
            }
        }
        // The values follow the number of bars, as the button texts were counted from them.
        for (size_t b = 0; b < made; ++b) results[b] = (count == 1) ? 1 : (b + 1 < count ? (LONG)(b + 1) : 0);
    }
    LSnprintf(text, (ULONG)message_room, message, params);
    simple->title = title;
    // The parent's title may be read only if the parent really is a window; with ZSRF_ScreenParent
    // the pointer is a screen.
    if (!title && parent && !(flags & ZSRF_ScreenParent)) simple->title = const_cast<char*>(parent->Title);
    simple->message = text;
    simple->gadgets = texts;
    simple->return_values = results;
    if (buffer) {
        simple->string_buffer = buffer;
        // A negative size is passed on as it is and makes define_fields split the buffer between
        // two fields.
        simple->string_len = buffersize;
    }
    simple->flags = flags;
    const short result = L_DoSimpleRequest(parent, simple);
    // The request, labels and message share this block, so it can go only after the requester has
    // returned.
    FreeVec(block);
    return result;
}

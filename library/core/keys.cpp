// Hot-key texts in the system's input-description form, qualifier filtering and the
// conversion of a raw key to its character through console.device.
#include <cstring>

#include "core/format.h"
#include "devices/inputevent.h"
#include "devices/keymap_us.h"
#include "exec/exec.h"
#include "libraries/zarn5/entries.h"

namespace {

struct qual_name {
    UWORD qual;   // qualifier bit, or raw key code in the key rows
    UBYTE group;  // the qual_same bits that stand for this qualifier (3: shift and caps, 4: alt)
    const char* name;
};

const qual_name qualifiers[] = {
    {0x0001, 3, "lshift"},   {0x0002, 3, "rshift"},   {0x0008, 0, "control"}, {0x0010, 4, "lalt"},
    {0x0020, 4, "ralt"},     {0x0040, 0, "lcommand"}, {0x0080, 0, "rcommand"}, {0x0100, 0, "numpad"},
    {0, 0, nullptr},
    {0x40, 0, "space"},      {0x41, 0, "backspace"},  {0x42, 0, "tab"},       {0x43, 0, "enter"},
    {0x44, 0, "return"},     {0x45, 0, "esc"},        {0x46, 0, "del"},       {0x4C, 0, "up"},
    {0x4D, 0, "down"},       {0x4E, 0, "right"},      {0x4F, 0, "left"},      {0x5F, 0, "help"},
    {0xFF, 0, nullptr},
};

const qual_name* key_rows() {
    const qual_name* row = qualifiers;
    while (row->qual != 0) ++row;
    return row + 1;
}

void append_word(char* buffer, const char* prefix, const char* word) {
    strcat(buffer, prefix);
    strcat(buffer, word);
    strcat(buffer, " ");
}

const char* key_name(UWORD code) {
    for (const qual_name* row = key_rows(); row->qual != 0xFF; ++row)
        if (row->qual == code) return row->name;
    return nullptr;
}

}  // namespace

// The text of a hot key from a raw key and qualifiers.
// code: the raw key code; 0xFFFF gives an empty text; qual: the qualifiers; qual_mask: the
// qualifiers that matter; qual_same: the groups where either key will do (1 shift, 2 caps, 4 alt);
// buffer: the buffer (at least 100 bytes; at most 96 characters and a NUL are written).
void L_BuildKeyString(UWORD code, UWORD qual, UWORD qual_mask, UWORD qual_same, char* buffer) {
    if (!buffer) return;
    buffer[0] = '\0';
    if (code == 0xFFFF) return;
    for (const qual_name* row = qualifiers; row->qual != 0; ++row) {
        if ((qual & row->qual) && !(row->group & qual_same))
            append_word(buffer, "", row->name);
        else if (!(qual_mask & row->qual))
            append_word(buffer, "-", row->name);
    }
    if (qual_same & 1) strcat(buffer, "shift ");
    if (qual_same & 2) strcat(buffer, "caps ");
    if (qual_same & 4) strcat(buffer, "alt ");

    size_t end = strlen(buffer);
    if (code >= 0x50 && code <= 0x59) {
        lsprintf(buffer + end, "f%ld", (LONG)(code - 0x4F));
    } else if (const char* name = key_name(code)) {
        strcpy(buffer + end, name);
    } else {
        char key = 0;
        if (L_ConvertRawKey(code, 0, &key)) {
            buffer[end] = key;
            buffer[end + 1] = '\0';
        }
    }
}

// Keeps the shift, control, alt, command and numeric-pad bits; drops caps lock, mouse and repeat.
// qual: the qualifiers.
// Returns qual & 0x1FB.
UWORD L_QualValid(UWORD qual) { return qual & 0x1FB; }

// Converts the raw key with its qualifiers through the default keymap (console.device's
// RawKeyConvert()) into one character.
// code: the raw key code; qual: the qualifiers; key: receives the character (no NUL).
// Returns TRUE when a character came out; FALSE when none did or the console device cannot be had.
BOOL L_ConvertRawKey(UWORD code, UWORD qual, char* key) {
    if (!key) return FALSE;
    IOStdReq request{};
    request.io_Message.mn_Length = sizeof(request);
    if (OpenDevice("console.device", CONU_LIBRARY, (IORequest*)&request, 0) != 0) return FALSE;
    BOOL produced = FALSE;
    if (Interface* iface = GetInterface(&request.io_Device->dd_Library, "main", 1, nullptr)) {
        InputEvent event{};
        event.ie_Class = IECLASS_RAWKEY;
        event.ie_Code = code;
        event.ie_Qualifier = qual;
        event.ie_EventAddress = nullptr;
        char out[1];
        if (RawKeyConvert(&event, out, 1, nullptr) >= 1) {
            *key = out[0];
            produced = TRUE;
        }
        DropInterface(iface);
    }
    CloseDevice((IORequest*)&request);
    return produced;
}

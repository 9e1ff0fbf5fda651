/*
 * Turns a raw key press into the bytes a console would send for it. Cursor, help and function keys
 * are looked up first as fixed control sequences; a key without one goes through the keymap and
 * gives a single character. The caller gets the number of bytes, 0 when the event yields nothing,
 * or -1 when the buffer cannot take them.
 */
#include <cstring>

#include "devices/keymap_us.h"

namespace {

constexpr char kCSI = (char)0x9B;

// The console's sequence for a key without a character, or NULL.
const char* sequence_of(UWORD code, UWORD qualifier, char* scratch) {
    const bool shifted = qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT);
    switch (code) {
        // The literal is split because a hex escape takes every hex digit after it: "\x9BA" would
        // be one character, not CSI and A.
        case RAWKEY_UP: return shifted ? "\x9BT" : "\x9B" "A";
        case RAWKEY_DOWN: return shifted ? "\x9BS" : "\x9B" "B";
        case RAWKEY_RIGHT: return shifted ? "\x9B @" : "\x9B" "C";
        case RAWKEY_LEFT: return shifted ? "\x9B A" : "\x9B" "D";
        case RAWKEY_HELP: return "\x9B?~";
        default: break;
    }
    if (code >= RAWKEY_F1 && code <= RAWKEY_F10) {
        // Unshifted F10 gives 9 and "9~"; shifted F1 gives 10 and "10~".
        int n = code - RAWKEY_F1 + (shifted ? 10 : 0);
        char* p = scratch;
        *p++ = kCSI;
        if (n >= 10) *p++ = (char)('0' + n / 10);
        *p++ = (char)('0' + n % 10);
        *p++ = '~';
        *p = '\0';
        return scratch;
    }
    return nullptr;
}

}  // namespace

LONG RawKeyConvert(const InputEvent* event, STRPTR buffer, LONG length, const KeyMap* keymap) {
    if (!event || event->ie_Class != IECLASS_RAWKEY || (event->ie_Code & IECODE_UP_PREFIX)) return 0;
    // Holds the longest built sequence, CSI, two digits, "~" and the NUL, five bytes; it is
    // declared here because text may point into it until the copy.
    char scratch[8];
    const char* text = sequence_of(event->ie_Code, event->ie_Qualifier, scratch);
    char single[2] = {0, 0};
    if (!text) {
        single[0] = (char)MapRawKeyToChar(event->ie_Code, event->ie_Qualifier, keymap ? keymap : host_us_keymap());
        if (!single[0]) return 0;
        text = single;
    }
    LONG count = (LONG)strlen(text);
    // Nothing is written on -1, and the copied bytes get no terminating NUL.
    if (!buffer || count > length) return -1;
    memcpy(buffer, text, (size_t)count);
    return count;
}

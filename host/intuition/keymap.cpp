// The US keymap and the raw-key-to-character conversion.
#include "devices/keymap.h"

namespace {

// Per raw key 0x00-0x3F and 0x40-0x77: unshifted and shifted characters (0: none).
struct KeyChars {
    UBYTE plain;
    UBYTE shifted;
};

// The index is the raw key code itself, so the order of entries is the keyboard's layout. Code
// 0x20 finds {'a', 'A'}.
const KeyChars kLow[0x40] = {
    {'`', '~'}, {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'}, {'7', '&'},
    {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'}, {'=', '+'}, {'\\', '|'}, {0, 0}, {'0', '0'},
    {'q', 'Q'}, {'w', 'W'}, {'e', 'E'}, {'r', 'R'}, {'t', 'T'}, {'y', 'Y'}, {'u', 'U'}, {'i', 'I'},
    {'o', 'O'}, {'p', 'P'}, {'[', '{'}, {']', '}'}, {0, 0}, {'1', '1'}, {'2', '2'}, {'3', '3'},
    {'a', 'A'}, {'s', 'S'}, {'d', 'D'}, {'f', 'F'}, {'g', 'G'}, {'h', 'H'}, {'j', 'J'}, {'k', 'K'},
    {'l', 'L'}, {';', ':'}, {'\'', '"'}, {0, 0}, {0, 0}, {'4', '4'}, {'5', '5'}, {'6', '6'},
    {0, 0}, {'z', 'Z'}, {'x', 'X'}, {'c', 'C'}, {'v', 'V'}, {'b', 'B'}, {'n', 'N'}, {'m', 'M'},
    {',', '<'}, {'.', '>'}, {'/', '?'}, {0, 0}, {'.', '.'}, {'7', '7'}, {'8', '8'}, {'9', '9'},
};

// 0x40-0x4F: space, backspace, tab, enter, return, esc, del, -, -, -, pad '-', -, cursor keys.
const KeyChars kHigh[0x38] = {
    {' ', ' '}, {8, 8}, {9, 9}, {13, 13}, {13, 13}, {27, 27}, {127, 127}, {0, 0},
    {0, 0}, {0, 0}, {'-', '-'}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  // F1-F8
    {0, 0}, {0, 0}, {'(', '('}, {')', ')'}, {'/', '/'}, {'*', '*'}, {'+', '+'}, {0, 0},  // F9, F10, pad
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},  // qualifier keys
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
};

UBYTE loTypes[0x40];
IPTR loMap[0x40];
UBYTE hiTypes[0x38];
IPTR hiMap[0x38];
UBYTE loCaps[8];
UBYTE loRepeat[8];
UBYTE hiCaps[7];
UBYTE hiRepeat[7];
KeyMap gKeyMap;
bool gReady = false;

// Turns the two character tables into the parallel type, map and bit arrays a KeyMap points to.
// They are static, so the pointers stay good for the program's life.
void build() {
    for (int i = 0; i < 0x40; ++i) {
        loTypes[i] = kLow[i].plain ? KCF_SHIFT : KCF_NOP;
        // The plain character goes in the low byte and the shifted one in the next: 'a' (0x61) and
        // 'A' (0x41) give 0x4161.
        loMap[i] = (IPTR)kLow[i].plain | ((IPTR)kLow[i].shifted << 8);
        bool letter = kLow[i].plain >= 'a' && kLow[i].plain <= 'z';
        // One bit per key, eight keys to a byte. 'a' at 0x20 sets bit 0 of byte 4. Digits and
        // punctuation get no bit, so caps lock leaves them alone.
        if (letter) loCaps[i / 8] |= (UBYTE)(1 << (i & 7));
        loRepeat[i / 8] |= (UBYTE)(1 << (i & 7));
    }
    for (int i = 0; i < 0x38; ++i) {
        hiTypes[i] = kHigh[i].plain ? KCF_SHIFT : KCF_NOP;
        hiMap[i] = (IPTR)kHigh[i].plain | ((IPTR)kHigh[i].shifted << 8);
    }
    gKeyMap = {loTypes, loMap, loCaps, loRepeat, hiTypes, hiMap, hiCaps, hiRepeat};
    gReady = true;
}

}  // namespace

// Built on first use. Callers share one static map and must not free it.
const KeyMap* host_us_keymap() {
    if (!gReady) build();
    return &gKeyMap;
}

// Returns 0 when there is no character: a key release, a code from 0x78 up, or a key marked
// KCF_NOP. A null keymap selects the US one.
UBYTE MapRawKeyToChar(UWORD code, UWORD qualifier, const KeyMap* keymap) {
    if (code & IECODE_UP_PREFIX) return 0;
    if (!keymap) keymap = host_us_keymap();
    const UBYTE* types;
    const IPTR* map;
    const UBYTE* caps;
    UWORD key = code;
    if (key < 0x40) {
        types = keymap->km_LoKeyMapTypes;
        map = keymap->km_LoKeyMap;
        caps = keymap->km_LoCapsable;
    } else if (key < 0x78) {
        // The high tables start at code 0x40, so 0x41 (backspace) becomes index 1.
        key = (UWORD)(key - 0x40);
        types = keymap->km_HiKeyMapTypes;
        map = keymap->km_HiKeyMap;
        caps = keymap->km_HiCapsable;
    } else {
        return 0;
    }
    if (!types || !map || (types[key] & KCF_NOP)) return 0;
    bool shift = (qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT)) != 0;
    // Caps lock inverts shift instead of forcing it on: with both active, 'a' comes out lower case
    // again.
    if ((qualifier & IEQUALIFIER_CAPSLOCK) && caps && (caps[key / 8] & (1 << (key & 7)))) shift = !shift;
    UBYTE c = (UBYTE)((map[key] >> (shift ? 8 : 0)) & 0xFF);
    if (c && (qualifier & IEQUALIFIER_CONTROL)) {
        // Control keeps the low five bits: 'c' (0x63) becomes 3 and '[' (0x5B) becomes 27.
        // Characters below '@', such as digits, pass unchanged.
        if (c >= '@' && c <= 0x7F) c = (UBYTE)(c & 0x1F);
    }
    return c;
}

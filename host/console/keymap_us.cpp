// The host's US keymap and the character rule of a keymap. Defined weak, so that another home
// for the keymap in the host platform (intuition's input task uses the same one) takes over
// without two definitions clashing.
#include "devices/keymap.h"

namespace {

// Packs four characters, lowest byte first: plain, shifted, alt, shift with alt. Alt changes
// nothing in this keymap, so the pair is repeated: map('1', '!') is 0x21312131. The casts to UBYTE
// keep a negative char from spilling into the higher bytes.
constexpr IPTR map(char plain, char shifted) {
    return (IPTR)(UBYTE)plain | ((IPTR)(UBYTE)shifted << 8) | ((IPTR)(UBYTE)plain << 16) |
           ((IPTR)(UBYTE)shifted << 24);
}
// The capital is found by its distance from 'a', so only 'a' to 'z' may be passed.
constexpr IPTR letter(char lower) { return map(lower, (char)(lower - 'a' + 'A')); }

// Shift and alt count but control doesn't, so control with a digit still gives the digit.
constexpr UBYTE kAll = KCF_SHIFT | KCF_ALT;
// Adds control to shift and alt, which lets letters produce control codes.
constexpr UBYTE kLetter = KC_VANILLA;

// Raw keys 0x00-0x3F.
const UBYTE lo_types[64] = {
    kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, KCF_NOP, kAll,  // 00-0F
    kLetter, kLetter, kLetter, kLetter, kLetter, kLetter, kLetter, kLetter, kLetter, kLetter, kAll, kAll,
    KCF_NOP, kAll, kAll, kAll,  // 10-1F
    kLetter, kLetter, kLetter, kLetter, kLetter, kLetter, kLetter, kLetter, kLetter, kAll, kAll, KCF_NOP,
    KCF_NOP, kAll, kAll, kAll,  // 20-2F
    KCF_NOP, kLetter, kLetter, kLetter, kLetter, kLetter, kLetter, kLetter, kAll, kAll, kAll, KCF_NOP,
    kAll, kAll, kAll, kAll,  // 30-3F
};
// Indexed by raw key code, in step with lo_types. Keys that are KCF_NOP there hold 0 here, and
// MapRawKeyToChar doesn't read them.
const IPTR lo_map[64] = {
    map('`', '~'), map('1', '!'), map('2', '@'), map('3', '#'), map('4', '$'), map('5', '%'), map('6', '^'),
    map('7', '&'), map('8', '*'), map('9', '('), map('0', ')'), map('-', '_'), map('=', '+'), map('\\', '|'),
    0, map('0', '0'),
    letter('q'), letter('w'), letter('e'), letter('r'), letter('t'), letter('y'), letter('u'), letter('i'),
    letter('o'), letter('p'), map('[', '{'), map(']', '}'), 0, map('1', '1'), map('2', '2'), map('3', '3'),
    letter('a'), letter('s'), letter('d'), letter('f'), letter('g'), letter('h'), letter('j'), letter('k'),
    letter('l'), map(';', ':'), map('\'', '"'), 0, 0, map('4', '4'), map('5', '5'), map('6', '6'),
    0, letter('z'), letter('x'), letter('c'), letter('v'), letter('b'), letter('n'), letter('m'),
    map(',', '<'), map('.', '>'), map('/', '?'), 0, map('.', '.'), map('7', '7'), map('8', '8'), map('9', '9'),
};
// Caps lock shifts the letters only.
const UBYTE lo_capsable[8] = {0x00, 0x00, 0xFF, 0x03, 0xFF, 0x01, 0xFE, 0x00};
const UBYTE lo_repeatable[8] = {0xFF, 0xBF, 0xFF, 0xEF, 0xFF, 0xEF, 0xFF, 0xF7};

// Raw keys 0x40-0x77. Cursor, function and help keys have no character (console sends
// sequences for them); the qualifier keys have none either.
const UBYTE hi_types[56] = {
    kAll, KC_NOQUAL, KC_NOQUAL, KC_NOQUAL, KC_NOQUAL, KC_NOQUAL, KC_NOQUAL, KCF_NOP,  // 40-47
    KCF_NOP, KCF_NOP, kAll, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP,             // 48-4F
    KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP,         // 50-57
    KCF_NOP, KCF_NOP, kAll, kAll, kAll, kAll, kAll, KCF_NOP,                         // 58-5F
    KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP,         // 60-67
    KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP,         // 68-6F
    KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP, KCF_NOP,         // 70-77
};
// Entry 0 belongs to raw key 0x40. The bare values fill just the lowest byte, which suffices
// because their type is KC_NOQUAL and no qualifier selects another byte. Entries not listed are
// zero.
const IPTR hi_map[56] = {
    map(' ', ' '), 0x08, 0x09, 0x0D, 0x0D, 0x1B, 0x7F, 0, 0, 0, map('-', '-'), 0, 0, 0, 0, 0,  // 40-4F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, map('(', '('), map(')', ')'), map('/', '/'), map('*', '*'),
    map('+', '+'), 0,  // 50-5F
};
const UBYTE hi_capsable[7] = {0, 0, 0, 0, 0, 0, 0};
const UBYTE hi_repeatable[7] = {0x47, 0xF4, 0xFF, 0x03, 0, 0, 0};

const KeyMap us_keymap = {lo_types, lo_map, lo_capsable, lo_repeatable,
                          hi_types, hi_map, hi_capsable, hi_repeatable};

}  // namespace

__attribute__((weak)) const KeyMap* host_us_keymap() { return &us_keymap; }

// Returns 0 for a key without a character. A null keymap means the US one.
__attribute__((weak)) UBYTE MapRawKeyToChar(UWORD code, UWORD qualifier, const KeyMap* keymap) {
    if (!keymap) keymap = host_us_keymap();
    // Key releases give no character, and codes past the last key would index beyond the high
    // tables.
    if (code & IECODE_UP_PREFIX || code > IECODE_KEY_CODE_LAST) return 0;
    const bool low = code < 0x40;
    const UWORD index = low ? code : (UWORD)(code - 0x40);
    const UBYTE type = (low ? keymap->km_LoKeyMapTypes : keymap->km_HiKeyMapTypes)[index];
    // String and dead keys keep a pointer in their mapping instead of four characters, so its
    // bytes can't be used as text.
    if (type & (KCF_NOP | KCF_STRING | KCF_DEAD)) return 0;
    const IPTR mapping = (low ? keymap->km_LoKeyMap : keymap->km_HiKeyMap)[index];
    const UBYTE* capsable = low ? keymap->km_LoCapsable : keymap->km_HiCapsable;

    bool shift = qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT);
    // One bit per key: raw key 0x20 is byte 4, bit 0. That bit is set in the US keymap, so caps
    // lock turns 'a' into 'A'. Caps lock and shift together still give the capital.
    if ((qualifier & IEQUALIFIER_CAPSLOCK) && (capsable[index / 8] & (1 << (index % 8)))) shift = true;
    const bool alt = qualifier & (IEQUALIFIER_LALT | IEQUALIFIER_RALT);
    int slot = 0;
    if ((type & KCF_SHIFT) && shift) slot += 1;
    // With both qualifiers in the type, alt picks byte 2 and shift with alt byte 3; if the type
    // knows alt alone, alt picks byte 1.
    if ((type & KCF_ALT) && alt) slot += (type & KCF_SHIFT) ? 2 : 1;
    UBYTE ch = (UBYTE)(mapping >> (8 * slot));
    // Keeps the low five bits: 'c' is 0x63 and becomes 3, as does 'C'.
    if ((type & KCF_CONTROL) && (qualifier & IEQUALIFIER_CONTROL)) ch &= 0x1F;
    return ch;
}

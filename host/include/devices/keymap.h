// The keymap record and the conversion of raw keys to characters.
#pragma once
#include "devices/inputevent.h"

ZARN_C_BEGIN

// A keymap: for each raw key code 0x00-0x3F ("low") and 0x40-0x77 ("high") a type byte and a
// 32-bit mapping word (four characters: plain, shifted, alted, shift-alted, from the low byte up).
typedef struct KeyMap KeyMap;
struct KeyMap {
    const UBYTE* km_LoKeyMapTypes;
    const IPTR* km_LoKeyMap;
    const UBYTE* km_LoCapsable;
    const UBYTE* km_LoRepeatable;
    const UBYTE* km_HiKeyMapTypes;
    const IPTR* km_HiKeyMap;
    const UBYTE* km_HiCapsable;
    const UBYTE* km_HiRepeatable;
};

ZARN_ENUM(UBYTE) {
    KC_NOQUAL = 0,
    KCF_SHIFT = 0x01,
    KCF_ALT = 0x02,
    KCF_CONTROL = 0x04,
    KC_VANILLA = 0x07,
    KCF_DOWNUP = 0x08,
    KCF_DEAD = 0x20,
    KCF_STRING = 0x40,
    KCF_NOP = 0x80,
};

// The host's US keymap (intuition's input task converts with it).
const KeyMap* host_us_keymap(void);
// Convert one raw key with qualifiers to a character through a keymap (NULL: the US one).
// Returns the character (1-255), or 0 when the key has no character (cursor, function, release).
UBYTE MapRawKeyToChar(UWORD code, UWORD qualifier, const KeyMap* keymap);

ZARN_C_END

// console.device's conversion of raw keys to text, with the host's US keymap as the default.
#pragma once
#include "devices/inputevent.h"
#include "devices/keymap.h"

ZARN_C_BEGIN

// The console unit that opens console.device as a library, for RawKeyConvert alone.
ZARN_ENUM(ULONG) { CONU_LIBRARY = 0xFFFFFFFFu };

// Converts a raw-key event to text in `buffer` (no NUL): printing keys give their character,
// cursor, function and help keys their CSI sequences, releases and other events nothing.
// Returns the number of characters, or -1 when they do not fit in `length`. A NULL keymap
// means the default (US) one.
LONG RawKeyConvert(const InputEvent* event, STRPTR buffer, LONG length, const KeyMap* keymap);

// console.device's jump-table offset of RawKeyConvert.
#define HOST_TABLE "console/console.def"
#include "exec/host_offsets.h"

ZARN_C_END

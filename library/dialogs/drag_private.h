// Shared by the drag image and drag mask sources.
#pragma once
#include "exec/types.h"

struct DragInfo;

namespace zarn_drag {

// Image and mask planes are rows of 16-bit words in the platform's byte order (big-endian), so
// they serve both as bob planes and as bitmap planes.
inline UWORD get_word(const UWORD* words, size_t index) {
    const auto* b = reinterpret_cast<const UBYTE*>(words + index);
    return (UWORD)((b[0] << 8) | b[1]);
}
inline void put_word(UWORD* words, size_t index, UWORD value) {
    auto* b = reinterpret_cast<UBYTE*>(words + index);
    b[0] = (UBYTE)(value >> 8);
    b[1] = (UBYTE)value;
}

// Bytes of the one-plane mask of an image `width` pixels wide and `height` rows tall.
inline size_t mask_bytes(LONG width, LONG height) { return (size_t)(((width + 15) / 8) & ~1) * height; }

// Bobs drawn by the library's own blits carry this in BUserExt, so the custom list drawing
// leaves other bobs on the same list alone.
constexpr WORD kCustomBob = 0x5A44;

}  // namespace zarn_drag

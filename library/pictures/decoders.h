// The picture decoders, bounded by the real size of their input and output. The public entries
// take no sizes, so they pass "unbounded"; the library's own readers pass what they really have.
#pragma once
#include <cstddef>

#include "exec/types.h"
#include "graphics/gfx.h"

inline constexpr size_t kUnbounded = (size_t)-1;

// Bytes of a source reader that stops at the end of its data.
struct ByteSource {
    const UBYTE* data;
    size_t left;
};

// Produces `produce` bytes of one plane row (compression 0: copied, 1: ByteRun1) and stores the
// first `keep` of them at `out` (NULL: consumed without output). False when the source ran out
// before the row was complete.
bool unpack_row(ByteSource& src, UBYTE compression, UBYTE* out, size_t produce, size_t keep);

// L_DecodeILBM with the size of the source.
void decode_body(const UBYTE* source, size_t source_size, UWORD width, UWORD height, UWORD planes, BitMap* dest,
                 ULONG flags, UBYTE compression);

// One plane's ANIM operation 5 stream; writes only inside the plane's `plane_size` bytes.
void apply_byte_vertical_delta(const UBYTE* delta, size_t delta_size, UBYTE* plane, size_t plane_size,
                               UWORD rowbytes, UWORD columns, bool exclusive_or);

// Bytes of one plane row of a picture `width` pixels wide.
inline ULONG plane_row_bytes(ULONG width) { return ((width + 15) / 16) * 2; }

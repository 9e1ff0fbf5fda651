// ANIM operation 5 (byte vertical delta) streams, one plane at a time.
#include "libraries/zarn5/entries.h"
#include "pictures/decoders.h"

namespace {

struct DeltaReader {
    const UBYTE* data;
    size_t left;
    bool next(UBYTE* b) {
        if (left == 0) return false;
        *b = *data++;
        left--;
        return true;
    }
};

struct PlaneWriter {
    UBYTE* plane;
    size_t size;
    size_t step;
    bool exclusive_or;
    void put(size_t at, UBYTE value) const {
        if (at >= size) return;   // a hostile count walks off the plane: dropped
        if (exclusive_or) plane[at] ^= value;
        else plane[at] = value;
    }
};

// One column's ops; false when the stream ended.
bool apply_column(DeltaReader& in, const PlaneWriter& out, size_t at) {
    UBYTE ops;
    if (!in.next(&ops)) return false;
    for (UBYTE op = 0; op < ops; ++op) {
        UBYTE code;
        if (!in.next(&code)) return false;
        if (code == 0) {
            UBYTE count, value;
            if (!in.next(&count) || !in.next(&value)) return false;
            for (UBYTE i = 0; i < count; ++i, at += out.step) out.put(at, value);
        } else if (code & 0x80) {
            for (UBYTE i = 0; i < (code & 0x7F); ++i, at += out.step) {
                UBYTE value;
                if (!in.next(&value)) return false;
                out.put(at, value);
            }
        } else {
            at += (size_t)code * out.step;
        }
    }
    return true;
}

}  // namespace

void apply_byte_vertical_delta(const UBYTE* delta, size_t delta_size, UBYTE* plane, size_t plane_size,
                               UWORD rowbytes, UWORD columns, bool exclusive_or) {
    if (!delta || !plane) return;
    DeltaReader in{delta, delta_size};
    PlaneWriter out{plane, plane_size, rowbytes, exclusive_or};
    for (UWORD column = 0; column < columns; ++column)
        if (!apply_column(in, out, column)) return;
}

// Applies a byte vertical delta (ANIM operation 5) to one plane by exclusive-or.
// delta: the plane's delta stream; plane: the plane; rowbytes: bytes per row of the plane;
// sourcebytes: bytes per row of the picture (the columns the delta covers).
extern "C" void L_AnimDecodeRIFFXor(UBYTE* delta, UBYTE* plane, UWORD rowbytes, UWORD sourcebytes) {
    apply_byte_vertical_delta(delta, kUnbounded, plane, kUnbounded, rowbytes, sourcebytes, true);
}

// As AnimDecodeRIFFXor(), storing the bytes instead.
// delta: the plane's delta stream; plane: the plane; rowbytes: bytes per row of the plane;
// sourcebytes: bytes per row of the picture.
extern "C" void L_AnimDecodeRIFFSet(UBYTE* delta, UBYTE* plane, UWORD rowbytes, UWORD sourcebytes) {
    apply_byte_vertical_delta(delta, kUnbounded, plane, kUnbounded, rowbytes, sourcebytes, false);
}

// BODY decoding: uncompressed and ByteRun1 rows into planar bitmaps or chunky pixel rows, and the
// run-length decoder with separate source and destination geometry.
#include <algorithm>
#include <cstring>

#include "core/libdata.h"
#include "cybergraphx/cybergraphics.h"
#include "exec/exec.h"
#include "graphics/graphics.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/pictures.h"
#include "pictures/decoders.h"

namespace {

constexpr int kTrueColourPlanes = 24;

bool take_byte(ByteSource& src, UBYTE* byte) {
    if (src.left == 0) return false;
    *byte = *src.data++;
    src.left--;
    return true;
}

void store(UBYTE* out, size_t at, size_t keep, UBYTE value) {
    if (out && at < keep) out[at] = value;
}

bool unpack_raw(ByteSource& src, UBYTE* out, size_t produce, size_t keep) {
    size_t have = std::min(produce, src.left);
    if (out) memcpy(out, src.data, std::min(have, keep));
    src.data += have;
    src.left -= have;
    return have == produce;
}

bool unpack_byterun1(ByteSource& src, UBYTE* out, size_t produce, size_t keep) {
    size_t done = 0;
    while (done < produce) {
        UBYTE control;
        if (!take_byte(src, &control)) return false;
        auto n = (BYTE)control;
        if (n >= 0) {
            for (int i = 0; i <= n; ++i) {
                UBYTE b;
                if (!take_byte(src, &b)) return false;
                store(out, done++, keep, b);
            }
        } else if (n != -128) {
            UBYTE b;
            if (!take_byte(src, &b)) return false;
            for (int i = 0; i < 1 - n; ++i) store(out, done++, keep, b);
        }
    }
    return true;
}

struct Destination {
    BitMap* bitmap;
    ULONG rows;
    ULONG depth;
    bool planar;   // a bitmap of the host's true-colour kind has no planes to write
};

Destination describe(BitMap* dest) {
    Destination d{dest, dest->Rows, dest->Depth, !(dest->Flags & BMF_HOST_TRUECOLOR)};
    if (GfxBase && GfxBase->lib_Version >= 39) {
        d.rows = GetBitMapAttr(dest, BMA_HEIGHT);
        d.depth = GetBitMapAttr(dest, BMA_DEPTH);
    }
    return d;
}

UBYTE* planar_target(const Destination& d, ULONG plane, ULONG row) {
    if (!d.planar || plane >= d.depth || plane >= 8) return nullptr;
    PLANEPTR p = d.bitmap->Planes[plane];
    if (!p || p == (PLANEPTR)-1) return nullptr;
    return p + (size_t)row * d.bitmap->BytesPerRow;
}

// Chunky output: a line of pixels (bytes, or RGB triples for 24 planes) written row by row.
struct ChunkyLine {
    UBYTE* buffer = nullptr;   // the pixels, then one packed plane row
    UBYTE* packed = nullptr;
    size_t size = 0;
    RastPort rp{};
    RastPort temp_rp{};
    BitMap* temp = nullptr;
    bool rgb = false;
    bool cyber = false;
};

bool open_chunky(ChunkyLine& line, BitMap* dest, UWORD width, UWORD planes, ULONG bpr) {
    line.rgb = planes == kTrueColourPlanes;
    line.cyber = CyberGfxBase != nullptr;
    // Without cybergraphics there is no way to hand over RGB triples: such rows are not drawn.
    if (line.rgb && !line.cyber) return false;
    line.size = (size_t)bpr * (line.rgb ? 24 : 8);
    if (!(line.buffer = (UBYTE*)AllocVec((ULONG)(line.size + bpr), MEMF_CLEAR))) return false;
    line.packed = line.buffer + line.size;
    InitRastPort(&line.rp);
    line.rp.BitMap = dest;
    if (!line.cyber) {
        line.temp = L_NewBitMap(width, 1, dest->Depth ? dest->Depth : 8, 0, nullptr);
        if (!line.temp) {
            FreeVec(line.buffer);
            line.buffer = nullptr;
            return false;
        }
        InitRastPort(&line.temp_rp);
        line.temp_rp.BitMap = line.temp;
    }
    return true;
}

void close_chunky(ChunkyLine& line) {
    if (line.temp) L_DisposeBitMap(line.temp);
    if (line.buffer) FreeVec(line.buffer);
}

// Spreads one plane row over the line, most significant bit first.
void spread_plane(ChunkyLine& line, const UBYTE* row, ULONG bpr, ULONG plane) {
    if (line.rgb) {
        if (plane >= kTrueColourPlanes) return;   // the mask plane has no colour bit
        const UBYTE bit = (UBYTE)(1u << (plane % 8));
        UBYTE* at = line.buffer + plane / 8;
        for (ULONG i = 0; i < bpr; ++i)
            for (int b = 7; b >= 0; --b, at += 3)
                if (row[i] & (1u << b)) *at |= bit;
        return;
    }
    if (plane >= 8) return;   // a pixel byte has only 8 bits
    const UBYTE bit = (UBYTE)(1u << plane);
    UBYTE* at = line.buffer;
    for (ULONG i = 0; i < bpr; ++i)
        for (int b = 7; b >= 0; --b, ++at)
            if (row[i] & (1u << b)) *at |= bit;
}

void write_chunky_row(ChunkyLine& line, ULONG row, UWORD width) {
    if (line.cyber)
        WritePixelArray(line.buffer, 0, 0, (UWORD)(line.size), &line.rp, 0, (UWORD)row, width, 1,
                        line.rgb ? RECTFMT_RGB : RECTFMT_LUT8);
    else
        WritePixelLine8(&line.rp, 0, row, width, line.buffer, &line.temp_rp);
}

void decode_rows(ByteSource& src, const Destination& d, ChunkyLine* line, UWORD width, ULONG rows,
                 ULONG source_planes, ULONG bpr, UBYTE compression) {
    for (ULONG row = 0; row < rows; ++row) {
        if (line) memset(line->buffer, 0, line->size);
        for (ULONG p = 0; p < source_planes; ++p) {
            const bool wanted = p < d.depth;
            if (line && wanted) {
                if (!unpack_row(src, compression, line->packed, bpr, bpr)) return;
                spread_plane(*line, line->packed, bpr, p);
                continue;
            }
            UBYTE* out = wanted ? planar_target(d, p, row) : nullptr;
            if (!unpack_row(src, compression, out, bpr, std::min<size_t>(bpr, d.bitmap->BytesPerRow))) return;
        }
        if (line) write_chunky_row(*line, row, width);
    }
}

}  // namespace

bool unpack_row(ByteSource& src, UBYTE compression, UBYTE* out, size_t produce, size_t keep) {
    return compression == 0 ? unpack_raw(src, out, produce, keep) : unpack_byterun1(src, out, produce, keep);
}

void decode_body(const UBYTE* source, size_t source_size, UWORD width, UWORD height, UWORD planes, BitMap* dest,
                 ULONG flags, UBYTE compression) {
    if (!source || !dest || compression > 1) return;
    const ULONG source_planes = planes + ((flags & DECODEF_MASK) ? 1 : 0);
    const ULONG bpr = plane_row_bytes(width);
    Destination d = describe(dest);
    const ULONG rows = std::min<ULONG>(height, d.rows);
    ByteSource src{source, source_size};

    ChunkyLine line;
    bool chunky = (flags & DECODEF_CHUNKY) && open_chunky(line, dest, width, planes, bpr);
    decode_rows(src, d, chunky ? &line : nullptr, width, rows, source_planes, bpr, compression);
    if (chunky) close_chunky(line);
}

// Decodes width by height pixels of planes planes, uncompressed or byte-run compressed, into dest,
// bounded by dest's size.
// source: the body data; width: the width; height: the height; planes: the number of planes; dest:
// the bitmap; flags: decoding options; comp: the compression (0 none, 1 byte run).
extern "C" void L_DecodeILBM(UBYTE* source, UWORD width, UWORD height, UWORD planes, BitMap* dest, ULONG flags,
                             UBYTE comp) {
    decode_body(source, kUnbounded, width, height, planes, dest, flags, comp);
}

// Decodes rows of an uncompressed or byte-run body into the destination planes as the RLEinfo
// record describes them (source, sizes, depth, mask plane, offset); rows and bytes beyond the
// destination's are skipped. A compression other than 0 or 1 does nothing.
// rle: the record.
extern "C" void L_DecodeRLE(RLEinfo* rle) {
    if (!rle || !rle->sourceptr || rle->compression < 0 || rle->compression > 1) return;
    const ULONG source_planes = rle->imagedepth + (rle->masking == 1 ? 1 : 0);
    const ULONG rows = std::min(rle->imageheight, rle->destheight);
    // A destination row narrower than the source row takes only what fits.
    const size_t keep = std::min(rle->imagebpr, rle->destbpr);
    ByteSource src{rle->sourceptr, kUnbounded};
    for (ULONG row = 0; row < rows; ++row) {
        for (ULONG p = 0; p < source_planes; ++p) {
            UBYTE* out = nullptr;
            if (p < rle->destdepth && rle->destplanes && rle->destplanes[p])
                out = rle->destplanes[p] + rle->offset + (size_t)row * rle->destbpr;
            if (!unpack_row(src, (UBYTE)rle->compression, out, rle->imagebpr, keep)) return;
        }
    }
}

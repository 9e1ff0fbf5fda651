// BODY decoding: uncompressed and ByteRun1 rows into planar bitmaps or chunky pixel rows, and the
// run-length decoder with separate source and destination geometry.
#include <algorithm>
#include <array>
#include <cstdint>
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

bool unpack_raw(ByteSource& src, UBYTE* out, size_t produce, size_t keep) {
    size_t have = std::min(produce, src.left);
    if (out) memcpy(out, src.data, std::min(have, keep));
    src.data += have;
    src.left -= have;
    return have == produce;
}

// Runs and literals go out whole; what lies beyond `keep` is consumed without output.
bool unpack_byterun1(ByteSource& src, UBYTE* out, size_t produce, size_t keep) {
    if (!out) keep = 0;
    size_t done = 0;
    while (done < produce) {
        if (src.left == 0) return false;
        auto n = (BYTE)*src.data++;
        src.left--;
        if (n >= 0) {
            size_t count = (size_t)n + 1;
            size_t have = std::min(count, src.left);
            if (done < keep) memcpy(out + done, src.data, std::min(have, keep - done));
            src.data += have;
            src.left -= have;
            done += have;
            if (have < count) return false;
        } else if (n != -128) {
            if (src.left == 0) return false;
            UBYTE b = *src.data++;
            src.left--;
            size_t count = (size_t)(1 - n);
            if (done < keep) memset(out + done, b, std::min(count, keep - done));
            done += count;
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

// Eight pixels of one plane byte, most significant bit first: byte k of the entry is bit 7 - k.
constexpr auto kSpread = [] {
    std::array<uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < 8; ++k)
            if (b & (0x80u >> k)) table[b] |= uint64_t(1) << (8 * k);
    return table;
}();

// Chunky output: a line of pixels (bytes, or RGB triples for 24 planes) made from the row's
// plane rows a byte of every plane at a time, then written as one row.
struct ChunkyLine {
    UBYTE* buffer = nullptr;   // the pixels, then the row of each plane that has a bit in them
    UBYTE* planes = nullptr;
    size_t size = 0;
    ULONG plane_count = 0;     // planes with a bit in a pixel
    RastPort rp{};
    RastPort temp_rp{};
    BitMap* temp = nullptr;
    bool rgb = false;
    bool cyber = false;
};

bool open_chunky(ChunkyLine& line, const Destination& d, UWORD width, UWORD planes, ULONG source_planes,
                 ULONG bpr) {
    line.rgb = planes == kTrueColourPlanes;
    line.cyber = CyberGfxBase != nullptr;
    // Without cybergraphics there is no way to hand over RGB triples: such rows are not drawn.
    if (line.rgb && !line.cyber) return false;
    line.size = (size_t)bpr * (line.rgb ? 24 : 8);
    // The mask plane of a 24-plane picture has no colour bit; a pixel byte has only 8 bits.
    line.plane_count = std::min<ULONG>({source_planes, d.depth, line.rgb ? (ULONG)kTrueColourPlanes : 8u});
    if (!(line.buffer = (UBYTE*)AllocVec((ULONG)(line.size + (size_t)line.plane_count * bpr), MEMF_CLEAR)))
        return false;
    line.planes = line.buffer + line.size;
    InitRastPort(&line.rp);
    line.rp.BitMap = d.bitmap;
    if (!line.cyber) {
        line.temp = L_NewBitMap(width, 1, d.bitmap->Depth ? d.bitmap->Depth : 8, 0, nullptr);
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

// Eight pixel bytes of column `i`: plane j sets bit j.
uint64_t gather(const UBYTE* planes, ULONG bpr, ULONG count, ULONG i) {
    uint64_t pixels = 0;
    for (ULONG p = 0; p < count; ++p) pixels |= kSpread[planes[(size_t)p * bpr + i]] << p;
    return pixels;
}

void store_pixels(UBYTE* at, uint64_t pixels) {
    for (int k = 0; k < 8; ++k) at[k] = UBYTE(pixels >> (8 * k));
}

void planes_to_chunky(ChunkyLine& line, ULONG bpr) {
    const UBYTE* planes = line.planes;
    if (!line.rgb) {
        for (ULONG i = 0; i < bpr; ++i) store_pixels(line.buffer + (size_t)i * 8, gather(planes, bpr, line.plane_count, i));
        return;
    }
    // Plane j is bit j mod 8 of component j / 8 (red, green, blue).
    ULONG counts[3];
    for (ULONG c = 0; c < 3; ++c) counts[c] = line.plane_count > c * 8 ? std::min<ULONG>(line.plane_count - c * 8, 8) : 0;
    for (ULONG i = 0; i < bpr; ++i) {
        uint64_t component[3];
        for (ULONG c = 0; c < 3; ++c) component[c] = gather(planes + (size_t)c * 8 * bpr, bpr, counts[c], i);
        UBYTE* at = line.buffer + (size_t)i * 24;
        for (int k = 0; k < 8; ++k, at += 3) {
            at[0] = UBYTE(component[0] >> (8 * k));
            at[1] = UBYTE(component[1] >> (8 * k));
            at[2] = UBYTE(component[2] >> (8 * k));
        }
    }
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
        for (ULONG p = 0; p < source_planes; ++p) {
            if (line) {
                UBYTE* out = p < line->plane_count ? line->planes + (size_t)p * bpr : nullptr;
                if (!unpack_row(src, compression, out, bpr, bpr)) return;
                continue;
            }
            UBYTE* out = p < d.depth ? planar_target(d, p, row) : nullptr;
            if (!unpack_row(src, compression, out, bpr, std::min<size_t>(bpr, d.bitmap->BytesPerRow))) return;
        }
        if (line) {
            planes_to_chunky(*line, bpr);
            write_chunky_row(*line, row, width);
        }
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
    bool chunky = (flags & DECODEF_CHUNKY) && open_chunky(line, d, width, planes, source_planes, bpr);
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

// Colour-icon data after an icon file's classic part: an IFF FORM of type ICON holding a FACE
// chunk (width - 1, height - 1, flags, aspect, largest palette - 1) and then one IMAG chunk per
// image (normal, selected). An IMAG chunk starts with ten bytes: the transparent colour, colours
// - 1, flags (1: a transparent colour, 2: a palette follows), the pixel and the palette encoding
// (0: plain bytes, 1: run-length over `depth`-bit values, 8-bit for the palette), the depth, the
// sizes - 1 of the pixel data and of the palette; the pixel data and the palette follow. An image
// without a palette uses the one before it. Everything is read inside the chunk it belongs to.
// Images are written back plain, the selected one without a palette when it has the normal one's.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "exec/bigendian.h"
#include "icon_store.h"

namespace {

constexpr ULONG kForm = 0x464F524Du, kIcon = 0x49434F4Eu, kFace = 0x46414345u, kImag = 0x494D4147u;
constexpr ULONG kImagHeader = 10;
constexpr UBYTE kHasTransparent = 1, kHasPalette = 2;
constexpr UBYTE kPlain = 0, kRunLength = 1;

// Values of `bits` bits each, the first in the top bits of the first byte.
class BitReader {
public:
    BitReader(const UBYTE* data, ULONG size) : data_(data), bits_left_(uint64_t(size) * 8) {}
    bool read(ULONG bits, ULONG& value) {
        if (bits > bits_left_) return false;
        value = 0;
        for (ULONG i = 0; i < bits; ++i, ++pos_) value = value << 1 | ((data_[pos_ / 8] >> (7 - pos_ % 8)) & 1);
        bits_left_ -= bits;
        return true;
    }

private:
    const UBYTE* data_;
    uint64_t bits_left_;
    uint64_t pos_ = 0;
};

// Run-length data: a signed 8-bit count n, then n + 1 values (n >= 0) or one value repeated
// 1 - n times (n < 0; -128 is nothing); `count` values are wanted.
bool decode_runs(const UBYTE* data, ULONG size, ULONG bits, UBYTE* out, ULONG count) {
    BitReader in(data, size);
    ULONG done = 0, control = 0, value = 0;
    while (done < count) {
        if (!in.read(8, control)) return false;
        const auto n = BYTE(control);
        if (n >= 0) {
            for (int i = 0; i <= n && done < count; ++i, ++done) {
                if (!in.read(bits, value)) return false;
                out[done] = UBYTE(value);
            }
        } else if (n != -128) {
            if (!in.read(bits, value)) return false;
            for (int i = 0; i < 1 - n && done < count; ++i) out[done++] = UBYTE(value);
        }
    }
    return true;
}

bool decode(const UBYTE* data, ULONG size, UBYTE encoding, ULONG bits, UBYTE* out, ULONG count) {
    if (encoding == kPlain) {
        if (size < count) return false;
        std::memcpy(out, data, count);
        return true;
    }
    return encoding == kRunLength && decode_runs(data, size, bits, out, count);
}

bool decode_image(IconRecord* rec, const UBYTE* chunk, ULONG length, UWORD width, UWORD height, ColourImage& image,
                  const ColourImage* before) {
    if (length < kImagHeader) return false;
    const ULONG depth = chunk[5];
    const ULONG pixel_bytes = ULONG(get_be16(chunk + 6)) + 1;
    const bool has_palette = chunk[2] & kHasPalette;
    const ULONG palette_bytes = has_palette ? ULONG(get_be16(chunk + 8)) + 1 : 0;
    if (depth < 1 || depth > 8 || kImagHeader + pixel_bytes + palette_bytes > length) return false;
    image.width = width;
    image.height = height;
    image.transparent = (chunk[2] & kHasTransparent) ? LONG(chunk[0]) : -1;
    const ULONG pixels = ULONG(width) * height;
    if (!(image.pixels = static_cast<UBYTE*>(icon_record_alloc(rec, pixels, 0)))) return false;
    if (!decode(chunk + kImagHeader, pixel_bytes, chunk[3], depth, image.pixels, pixels)) return false;
    if (!has_palette) {
        if (!before) return false;   // the first image brings the palette
        image.colours = before->colours;
        image.palette = before->palette;
        return true;
    }
    image.colours = UWORD(ULONG(chunk[1]) + 1);
    if (!(image.palette = static_cast<UBYTE*>(icon_record_alloc(rec, image.colours * 3u, 0)))) return false;
    return decode(chunk + kImagHeader + pixel_bytes, palette_bytes, chunk[4], 8, image.palette, image.colours * 3u);
}

// The fewest bits that tell every colour of the palette apart.
UBYTE depth_for(UWORD colours) {
    UBYTE depth = 1;
    while (depth < 8 && (1u << depth) < colours) ++depth;
    return depth;
}

bool same_palette(const ColourImage& a, const ColourImage& b) {
    return a.colours == b.colours &&
           (a.palette == b.palette || std::memcmp(a.palette, b.palette, a.colours * 3u) == 0);
}

void append_chunk(std::string& out, ULONG id, const std::string& data) {
    append_be32(out, id);
    append_be32(out, ULONG(data.size()));
    out += data;
    if (data.size() & 1) out.push_back(0);
}

std::string face_data(const IconRecord* rec) {
    const ColourImage& normal = rec->colour[0];
    ULONG largest = normal.colours;
    if (rec->colour_images > 1) largest = std::max<ULONG>(largest, rec->colour[1].colours);
    std::string data{char(normal.width - 1), char(normal.height - 1), char(rec->face_flags), char(rec->face_aspect)};
    append_be16(data, UWORD(largest * 3 - 1));
    return data;
}

std::string imag_data(const ColourImage& image, bool with_palette) {
    const ULONG pixels = ULONG(image.width) * image.height;
    const ULONG palette = with_palette ? image.colours * 3u : 0;
    const bool transparent = image.transparent >= 0;
    std::string data{char(transparent ? image.transparent : 0), char(image.colours - 1),
                     char((transparent ? kHasTransparent : 0) | (with_palette ? kHasPalette : 0)), char(kPlain),
                     char(kPlain), char(depth_for(image.colours))};
    append_be16(data, UWORD(pixels - 1));
    append_be16(data, UWORD(palette ? palette - 1 : 0));
    data.append(reinterpret_cast<const char*>(image.pixels), pixels);
    data.append(reinterpret_cast<const char*>(image.palette), palette);
    return data;
}

}  // namespace

void icon_encode_colour(const IconRecord* rec, std::string& out) {
    if (!rec->colour_images) return;
    std::string chunks;
    append_chunk(chunks, kFace, face_data(rec));
    append_chunk(chunks, kImag, imag_data(rec->colour[0], true));
    if (rec->colour_images > 1)
        append_chunk(chunks, kImag, imag_data(rec->colour[1], !same_palette(rec->colour[0], rec->colour[1])));
    append_be32(out, kForm);
    append_be32(out, ULONG(4 + chunks.size()));
    append_be32(out, kIcon);
    out += chunks;
}

ULONG icon_decode_colour(IconRecord* rec, const UBYTE* data, ULONG size) {
    if (size < 12 || get_be32(data) != kForm || get_be32(data + 8) != kIcon) return 0;
    const ULONG form_size = get_be32(data + 4);
    if (form_size < 4 || form_size > size - 8) return 0;
    const UBYTE* at = data + 12;
    const UBYTE* end = data + 8 + form_size;
    ULONG images = 0;
    UWORD width = 0, height = 0;
    while (end - at >= 8 && images < 2) {
        const ULONG id = get_be32(at), length = get_be32(at + 4);
        if (length > ULONG(end - at) - 8) return 0;
        const UBYTE* chunk = at + 8;
        if (id == kFace) {
            if (length < 2) return 0;
            width = UWORD(chunk[0] + 1);
            height = UWORD(chunk[1] + 1);
            rec->face_flags = length > 2 ? chunk[2] : 0;
            rec->face_aspect = length > 3 ? chunk[3] : 0;
        } else if (id == kImag && width) {
            ColourImage& image = rec->colour[images];
            if (!decode_image(rec, chunk, length, width, height, image, images ? &rec->colour[0] : nullptr)) {
                image = ColourImage{};
                break;   // what came before stays; a broken selected image leaves the normal one
            }
            ++images;
        }
        const ULONG step = 8 + length + (length & 1);
        if (step > ULONG(end - at)) break;
        at += step;
    }
    return images;
}

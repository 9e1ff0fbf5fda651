// Screenshots as PNG: a small encoder (stored deflate blocks) and a bounded decoder with inflate.
#include "testkit/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "exec/bigendian.h"
#include "graphics/hostgfx.h"

namespace {

// ---- CRC-32 and Adler-32 ------------------------------------------------------------------

ULONG crc32(const UBYTE* data, size_t n, ULONG crc = 0) {
    static ULONG table[256];
    static bool made = false;
    if (!made) {
        for (ULONG i = 0; i < 256; ++i) {
            ULONG c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

ULONG adler32(const UBYTE* data, size_t n) {
    ULONG a = 1, b = 0;
    for (size_t i = 0; i < n; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void chunk(std::vector<UBYTE>& out, const char* type, const std::vector<UBYTE>& body) {
    append_be32(out, (ULONG)body.size());
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    append_be32(out, crc32(out.data() + start, out.size() - start));
}

// ---- Inflate (RFC 1951), bounded by its input and by the size the picture needs ---------------

class BitReader {
public:
    BitReader(const UBYTE* data, size_t size) : data_(data), size_(size) {}
    bool bits(int n, ULONG& value) {
        value = 0;
        for (int i = 0; i < n; ++i) {
            if (pos_ >= size_) return false;
            value |= (ULONG)((data_[pos_] >> bit_) & 1) << i;
            if (++bit_ == 8) { bit_ = 0; ++pos_; }
        }
        return true;
    }
    void alignToByte() {
        if (bit_) { bit_ = 0; ++pos_; }
    }
    bool bytes(size_t n, std::vector<UBYTE>& out) {
        if (pos_ + n > size_) return false;
        out.insert(out.end(), data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return true;
    }
private:
    const UBYTE* data_;
    size_t size_;
    size_t pos_ = 0;
    int bit_ = 0;
};

struct Huffman {
    std::vector<UWORD> counts = std::vector<UWORD>(16, 0);
    std::vector<UWORD> symbols;
    bool build(const UBYTE* lengths, int n) {
        std::fill(counts.begin(), counts.end(), 0);
        for (int i = 0; i < n; ++i) ++counts[lengths[i]];
        counts[0] = 0;
        std::vector<UWORD> offsets(16, 0);
        for (int len = 1; len < 16; ++len) offsets[len] = (UWORD)(offsets[len - 1] + counts[len - 1]);
        symbols.assign((size_t)n, 0);
        for (int i = 0; i < n; ++i)
            if (lengths[i]) symbols[offsets[lengths[i]]++] = (UWORD)i;
        return true;
    }
    bool decode(BitReader& in, int& symbol) const {
        LONG code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            ULONG bit;
            if (!in.bits(1, bit)) return false;
            code |= (LONG)bit;
            LONG count = counts[len];
            if (code - count < first) {
                size_t at = (size_t)(index + (code - first));
                if (at >= symbols.size()) return false;
                symbol = symbols[at];
                return true;
            }
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return false;
    }
};

const UWORD kLengthBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const UBYTE kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const UWORD kDistBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const UBYTE kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

bool inflateBlock(BitReader& in, std::vector<UBYTE>& out, const Huffman& lit, const Huffman& dist, size_t limit) {
    for (;;) {
        int sym;
        if (!lit.decode(in, sym)) return false;
        if (sym < 256) {
            if (out.size() >= limit) return false;
            out.push_back((UBYTE)sym);
            continue;
        }
        if (sym == 256) return true;
        sym -= 257;
        if (sym >= 29) return false;
        ULONG extra;
        if (!in.bits(kLengthExtra[sym], extra)) return false;
        size_t length = kLengthBase[sym] + extra;
        int dsym;
        if (!dist.decode(in, dsym) || dsym >= 30) return false;
        if (!in.bits(kDistExtra[dsym], extra)) return false;
        size_t distance = kDistBase[dsym] + extra;
        if (distance > out.size() || out.size() + length > limit) return false;
        for (size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
    }
}

bool inflate(const UBYTE* data, size_t size, std::vector<UBYTE>& out, size_t limit) {
    BitReader in(data, size);
    ULONG last = 0;
    while (!last) {
        ULONG type;
        if (!in.bits(1, last) || !in.bits(2, type)) return false;
        if (type == 0) {
            in.alignToByte();
            std::vector<UBYTE> header;
            if (!in.bytes(4, header)) return false;
            UWORD len = (UWORD)(header[0] | header[1] << 8), nlen = (UWORD)(header[2] | header[3] << 8);
            if ((UWORD)~nlen != len || out.size() + len > limit || !in.bytes(len, out)) return false;
        } else if (type == 1) {
            UBYTE lengths[288 + 30];
            for (int i = 0; i < 144; ++i) lengths[i] = 8;
            for (int i = 144; i < 256; ++i) lengths[i] = 9;
            for (int i = 256; i < 280; ++i) lengths[i] = 7;
            for (int i = 280; i < 288; ++i) lengths[i] = 8;
            for (int i = 0; i < 30; ++i) lengths[288 + i] = 5;
            Huffman lit, dist;
            lit.build(lengths, 288);
            dist.build(lengths + 288, 30);
            if (!inflateBlock(in, out, lit, dist, limit)) return false;
        } else if (type == 2) {
            ULONG hlit, hdist, hclen;
            if (!in.bits(5, hlit) || !in.bits(5, hdist) || !in.bits(4, hclen)) return false;
            hlit += 257;
            hdist += 1;
            hclen += 4;
            static const UBYTE order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            UBYTE codeLengths[19] = {0};
            for (ULONG i = 0; i < hclen; ++i) {
                ULONG v;
                if (!in.bits(3, v)) return false;
                codeLengths[order[i]] = (UBYTE)v;
            }
            Huffman codes;
            codes.build(codeLengths, 19);
            UBYTE lengths[320] = {0};
            ULONG n = 0;
            while (n < hlit + hdist) {
                int sym;
                if (!codes.decode(in, sym)) return false;
                ULONG repeat = 0, value = 0, extra;
                if (sym < 16) {
                    lengths[n++] = (UBYTE)sym;
                    continue;
                }
                if (sym == 16) {
                    if (n == 0 || !in.bits(2, extra)) return false;
                    value = lengths[n - 1];
                    repeat = 3 + extra;
                } else if (sym == 17) {
                    if (!in.bits(3, extra)) return false;
                    repeat = 3 + extra;
                } else {
                    if (!in.bits(7, extra)) return false;
                    repeat = 11 + extra;
                }
                if (n + repeat > hlit + hdist) return false;
                while (repeat--) lengths[n++] = (UBYTE)value;
            }
            Huffman lit, dist;
            lit.build(lengths, (int)hlit);
            dist.build(lengths + hlit, (int)hdist);
            if (!inflateBlock(in, out, lit, dist, limit)) return false;
        } else {
            return false;
        }
    }
    return true;
}

UBYTE paeth(UBYTE a, UBYTE b, UBYTE c) {
    int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

bool unfilter(std::vector<UBYTE>& raw, ULONG width, ULONG height, ULONG bpp) {
    size_t stride = (size_t)width * bpp;
    if (raw.size() < (stride + 1) * height) return false;
    for (ULONG y = 0; y < height; ++y) {
        UBYTE* row = &raw[y * (stride + 1)];
        UBYTE filter = row[0];
        UBYTE* cur = row + 1;
        const UBYTE* prev = y ? &raw[(y - 1) * (stride + 1) + 1] : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            UBYTE a = i >= bpp ? cur[i - bpp] : 0, b = prev ? prev[i] : 0, c = (prev && i >= bpp) ? prev[i - bpp] : 0;
            switch (filter) {
            case 0: break;
            case 1: cur[i] = (UBYTE)(cur[i] + a); break;
            case 2: cur[i] = (UBYTE)(cur[i] + b); break;
            case 3: cur[i] = (UBYTE)(cur[i] + ((a + b) >> 1)); break;
            case 4: cur[i] = (UBYTE)(cur[i] + paeth(a, b, c)); break;
            default: return false;
            }
        }
    }
    return true;
}

}  // namespace

std::vector<ULONG> host_screenshot_pixels(const BitMap* bm, const ColorMap* cm, LONG x, LONG y, LONG w, LONG h) {
    std::vector<ULONG> pixels;
    if (w <= 0 || h <= 0) return pixels;
    pixels.reserve((size_t)w * h);
    for (LONG row = 0; row < h; ++row)
        for (LONG col = 0; col < w; ++col) pixels.push_back(host_bitmap_rgb(bm, x + col, y + row, cm));
    return pixels;
}

std::vector<UBYTE> host_png_encode(const std::vector<ULONG>& pixels, ULONG width, ULONG height) {
    std::vector<UBYTE> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (width == 0 || height == 0 || pixels.size() < (size_t)width * height) return {};
    std::vector<UBYTE> header;
    append_be32(header, width);
    append_be32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB, deflate, no filter method, no interlace
    chunk(out, "IHDR", header);
    std::vector<UBYTE> raw;
    raw.reserve((size_t)height * (width * 3 + 1));
    for (ULONG y = 0; y < height; ++y) {
        raw.push_back(0);
        for (ULONG x = 0; x < width; ++x) {
            ULONG p = pixels[(size_t)y * width + x];
            raw.push_back((UBYTE)(p >> 16));
            raw.push_back((UBYTE)(p >> 8));
            raw.push_back((UBYTE)p);
        }
    }
    std::vector<UBYTE> z{0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back((UBYTE)n);
        z.push_back((UBYTE)(n >> 8));
        z.push_back((UBYTE)~n);
        z.push_back((UBYTE)(~n >> 8));
        z.insert(z.end(), raw.begin() + (long)at, raw.begin() + (long)(at + n));
        at += n;
        if (last) break;
    }
    append_be32(z, adler32(raw.data(), raw.size()));
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

bool host_png_decode(const std::vector<UBYTE>& png, std::vector<ULONG>& pixels, ULONG& width, ULONG& height) {
    static const UBYTE signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || memcmp(png.data(), signature, 8) != 0) return false;
    size_t at = 8;
    ULONG w = 0, h = 0, bpp = 0;
    UBYTE colourType = 0;
    std::vector<UBYTE> idat, palette;
    bool ended = false;
    while (at + 12 <= png.size() && !ended) {
        ULONG length = get_be32(&png[at]);
        if (length > png.size() - at - 12) return false;
        const UBYTE* type = &png[at + 4];
        const UBYTE* body = &png[at + 8];
        if (crc32(type, length + 4) != get_be32(body + length)) return false;
        if (!memcmp(type, "IHDR", 4)) {
            if (length != 13) return false;
            w = get_be32(body);
            h = get_be32(body + 4);
            colourType = body[9];
            if (body[8] != 8 || body[10] || body[11] || body[12] || w == 0 || h == 0 || w > 16384 || h > 16384) return false;
            switch (colourType) {
            case 0: bpp = 1; break;
            case 2: bpp = 3; break;
            case 3: bpp = 1; break;
            case 6: bpp = 4; break;
            default: return false;
            }
        } else if (!memcmp(type, "PLTE", 4)) {
            palette.assign(body, body + length);
        } else if (!memcmp(type, "IDAT", 4)) {
            idat.insert(idat.end(), body, body + length);
        } else if (!memcmp(type, "IEND", 4)) {
            ended = true;
        }
        at += 12 + length;
    }
    if (!ended || !bpp || idat.size() < 6 || (idat[0] & 0x0F) != 8) return false;
    size_t need = (size_t)h * ((size_t)w * bpp + 1);
    std::vector<UBYTE> raw;
    raw.reserve(need);
    if (!inflate(idat.data() + 2, idat.size() - 2, raw, need) || raw.size() != need || !unfilter(raw, w, h, bpp))
        return false;
    pixels.clear();
    pixels.reserve((size_t)w * h);
    for (ULONG y = 0; y < h; ++y) {
        const UBYTE* row = &raw[(size_t)y * (w * bpp + 1) + 1];
        for (ULONG x = 0; x < w; ++x) {
            const UBYTE* p = row + (size_t)x * bpp;
            switch (colourType) {
            case 0: pixels.push_back((ULONG)p[0] * 0x010101); break;
            case 3:
                if ((size_t)p[0] * 3 + 2 >= palette.size()) return false;
                pixels.push_back((ULONG)palette[p[0] * 3] << 16 | (ULONG)palette[p[0] * 3 + 1] << 8 | palette[p[0] * 3 + 2]);
                break;
            default: pixels.push_back((ULONG)p[0] << 16 | (ULONG)p[1] << 8 | p[2]); break;
            }
        }
    }
    width = w;
    height = h;
    return true;
}

bool host_png_load(const char* hostPath, std::vector<ULONG>& pixels, ULONG& width, ULONG& height) {
    if (!hostPath) return false;
    FILE* f = fopen(hostPath, "rb");
    if (!f) return false;
    std::vector<UBYTE> bytes;
    UBYTE buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) {
        if (bytes.size() + n > (256u << 20)) { fclose(f); return false; }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    bool readOk = !ferror(f);
    fclose(f);
    return readOk && host_png_decode(bytes, pixels, width, height);
}

bool host_screenshot_rect(const BitMap* bm, const ColorMap* cm, LONG x, LONG y, LONG w, LONG h, const char* hostPath) {
    if (!bm || !hostPath || w <= 0 || h <= 0) return false;
    std::vector<UBYTE> png = host_png_encode(host_screenshot_pixels(bm, cm, x, y, w, h), (ULONG)w, (ULONG)h);
    if (png.empty()) return false;
    FILE* f = fopen(hostPath, "wb");
    if (!f) return false;
    bool written = fwrite(png.data(), 1, png.size(), f) == png.size();
    bool closed = fclose(f) == 0;
    return written && closed;
}

bool host_screenshot_bitmap(const BitMap* bm, const ColorMap* cm, const char* hostPath) {
    if (!bm) return false;
    return host_screenshot_rect(bm, cm, 0, 0, (LONG)host_bitmap_width(bm), (LONG)GetBitMapAttr(bm, BMA_HEIGHT), hostPath);
}

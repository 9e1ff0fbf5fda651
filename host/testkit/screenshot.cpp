// Screenshots as PNG, written and read by libpng (its simplified interface) with zlib compression.
#include "testkit/screenshot.h"

#include <png.h>

#include <cstdio>

#include "graphics/hostgfx.h"

namespace {

// Pictures larger than this on a side are refused before any pixel memory is taken.
constexpr png_uint_32 kMaxSide = 16384;

}  // namespace

// Pixels come row by row, so the one at (col, row) is at index row * w + col. A zero or negative
// size gives an empty vector.
std::vector<ULONG> host_screenshot_pixels(const BitMap* bm, const ColorMap* cm, LONG x, LONG y, LONG w, LONG h) {
    std::vector<ULONG> pixels;
    if (w <= 0 || h <= 0) return pixels;
    pixels.reserve((size_t)w * h);
    for (LONG row = 0; row < h; ++row)
        for (LONG col = 0; col < w; ++col) pixels.push_back(host_bitmap_rgb(bm, x + col, y + row, cm));
    return pixels;
}

// Returns an empty vector on any failure. Pixels beyond width * height are ignored.
std::vector<UBYTE> host_png_encode(const std::vector<ULONG>& pixels, ULONG width, ULONG height) {
    // The side limit also bounds the memory: 16384 * 16384 * 3 is 805306368 bytes of RGB.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || pixels.size() < (size_t)width * height)
        return {};
    std::vector<UBYTE> rgb;
    rgb.reserve((size_t)width * height * 3);
    for (size_t i = 0; i < (size_t)width * height; ++i) {
        // The top byte is dropped: 0x00112233 becomes 0x11, 0x22, 0x33.
        rgb.push_back((UBYTE)(pixels[i] >> 16));
        rgb.push_back((UBYTE)(pixels[i] >> 8));
        rgb.push_back((UBYTE)pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size needed. The row stride of 0 means the rows
    // are packed without gaps.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
    std::vector<UBYTE> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
    // The second call sets size to the bytes really written, so any spare room is cut off.
    out.resize(size);
    return out;
}

// The output arguments change only on success.
bool host_png_decode(const std::vector<UBYTE>& png, std::vector<ULONG>& pixels, ULONG& width, ULONG& height) {
    if (png.empty()) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    // The header is known by now but no pixels are read, so a huge picture is refused before its
    // buffer is allocated.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which depends on it; libpng then converts
    // other PNG kinds to 8-bit RGB. A 10 by 2 picture needs 60 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<UBYTE> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    pixels.clear();
    pixels.reserve((size_t)image.width * image.height);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) pixels.push_back((ULONG)rgb[i] << 16 | (ULONG)rgb[i + 1] << 8 | rgb[i + 2]);
    width = image.width;
    height = image.height;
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
        // Stops before the collected bytes would pass 256 MiB.
        if (bytes.size() + n > (256u << 20)) { fclose(f); return false; }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // fread returns 0 at the end and on an error alike; ferror tells them apart and must be asked
    // before fclose.
    bool readOk = !ferror(f);
    fclose(f);
    return readOk && host_png_decode(bytes, pixels, width, height);
}

bool host_screenshot_rect(const BitMap* bm, const ColorMap* cm, LONG x, LONG y, LONG w, LONG h, const char* hostPath) {
    if (!bm || !hostPath || w <= 0 || h <= 0) return false;
    // Encoding comes before fopen, so a failed encode does not truncate an existing file.
    std::vector<UBYTE> png = host_png_encode(host_screenshot_pixels(bm, cm, x, y, w, h), (ULONG)w, (ULONG)h);
    if (png.empty()) return false;
    FILE* f = fopen(hostPath, "wb");
    if (!f) return false;
    bool written = fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose flushes buffered bytes, so a full disk may show up only here.
    bool closed = fclose(f) == 0;
    return written && closed;
}

bool host_screenshot_bitmap(const BitMap* bm, const ColorMap* cm, const char* hostPath) {
    if (!bm) return false;
    return host_screenshot_rect(bm, cm, 0, 0, (LONG)host_bitmap_width(bm), (LONG)GetBitMapAttr(bm, BMA_HEIGHT), hostPath);
}

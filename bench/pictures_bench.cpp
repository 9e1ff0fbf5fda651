// Decoding 24-plane ILBM pictures (640 x 480 and 1920 x 1080, ByteRun1 and uncompressed) to RGB
// against netpbm's ilbmtoppm on the same files, less its start-up (ilbmtoppm on a 1 x 1 file).
// The files come from ppmtoilbm. Before timing, pictures of every depth (1 to 8 planes and 24)
// and both compressions are decoded by both programs and their pixels compared.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "cybergraphx/cybergraphics.h"
#include "graphics/graphics.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/pictures.h"

namespace {

struct Size {
    int width, height;
};
// Shared by make_pictures, picture_args and the ratio loop in main, so a size added here is made,
// timed and reported.
const Size kSizes[] = {{640, 480}, {1920, 1080}};

// RGB triples, row by row.
using Pixels = std::vector<unsigned char>;

struct Platform : BenchPlatform {
    bool tools = have_program("ppmtoilbm") && have_program("ilbmtoppm");
};

Platform& platform() {
    // Built on the first call, which main makes after benchmark::Initialize, and not during static
    // initialisation.
    static Platform p;
    return p;
}

bool write_ppm(const std::string& path, int w, int h, const Pixels& rgb) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    bool ok = fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    // fclose is evaluated first, so the file is closed even after a short write, and an error that
    // shows up only on flushing still gives false.
    return fclose(f) == 0 && ok;
}

bool read_ppm(const std::string& path, int w, int h, Pixels* rgb) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    int fw = 0, fh = 0, max = 0;
    // The fgetc takes the single whitespace byte that ends a P6 header; the pixel bytes start
    // right after it. A picture of another size than expected is refused.
    bool ok = fscanf(f, "P6 %d %d %d", &fw, &fh, &max) == 3 && fgetc(f) != EOF && fw == w && fh == h;
    rgb->assign((size_t)w * h * 3, 0);
    ok = ok && fread(rgb->data(), 1, rgb->size(), f) == rgb->size();
    fclose(f);
    return ok;
}

// A photograph-like picture: smooth gradients with a little noise, as scanned pictures have.
Pixels photo(int w, int h) {
    Pixels rgb;
    rgb.reserve((size_t)w * h * 3);
    // A fixed seed gives the same picture on every run, so timings of different runs are
    // comparable.
    unsigned noise = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            // Scaled by the width, so the red ramp ends just under full: at w = 640 the last
            // column is 639 * 255 / 640 = 254.
            rgb.push_back((unsigned char)(x * 255 / w));
            rgb.push_back((unsigned char)(y * 255 / h));
            // The upper bits change in blocks of 16 pixels and the noise touches only the lowest
            // two. At x = 20, y = 5, x ^ y is 17, the mask leaves 16, and blue lies between 16 and
            // 19.
            rgb.push_back((unsigned char)(((x ^ y) & 0xF0) | ((noise >> 16) & 3)));
        }
    return rgb;
}

// A picture of exactly 2^depth distinct colours (depth 1 to 8).
Pixels indexed(int w, int h, int depth) {
    Pixels rgb;
    const int colours = 1 << depth;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red is i itself, so different values of i are always different colours. At depth 3,
            // x = 10, y = 2: (70 + 6 + 2) % 8 = 6, which gives the colour (6, 249, 222).
            int i = (x * 7 + y * 3 + x / 5) % colours;
            rgb.push_back((unsigned char)i);
            rgb.push_back((unsigned char)(255 - i));
            // Wraps at 256: i = 7 gives 259, stored as 3. Red still tells the colours apart.
            rgb.push_back((unsigned char)(i * 37));
        }
    return rgb;
}

std::string ilbm_name(const std::string& stem, int compression) { return stem + (compression ? "_c.ilbm" : "_u.ilbm"); }

// The ILBM of a picture, made by ppmtoilbm; `planes` 24 makes a deep ILBM.
bool make_ilbm(const std::string& stem, int w, int h, const Pixels& rgb, int planes, int compression) {
    // The PPM is named by the stem alone, so both compressions of a picture go through the same
    // intermediate file; only the ILBM name carries the suffix.
    const std::string ppm = platform().host(stem + ".ppm");
    if (!write_ppm(ppm, w, h, rgb)) return false;
    std::vector<std::string> args{"ppmtoilbm"};
    // The plane count is forced in both cases, so that the check covers the depth it asks for and
    // not one ppmtoilbm picks from the colours.
    if (planes == 24) args.push_back("-24force");
    else args.insert(args.end(), {"-fixplanes", std::to_string(planes)});
    args.push_back(compression ? "-compress" : "-nocompress");
    args.push_back(ppm);
    // The ILBM arrives on the tool's standard output, which run_program stores under the second
    // path.
    return run_program(args, platform().host(ilbm_name(stem, compression))) == 0;
}

// The library's decode into a bitmap, then the pixels as RGB: chunky rows (24 planes: RGB
// triples; fewer: pens) or, with `planar`, the bitmap ReadILBM makes.
bool decode_with_library(const std::string& file, bool planar, Pixels* rgb, int* w, int* h) {
    // The DOS name of the file that make_ilbm wrote through its host path.
    std::string name = "T:" + file;
    ILBMHandle* ilbm = L_ReadILBM(name.data(), planar ? ILBMREAD_BITMAP : ILBMREAD_BODY);
    if (!ilbm) return false;
    *w = ilbm->header.w;
    *h = ilbm->header.h;
    const int depth = ilbm->header.nPlanes;
    // Ownership differs: the planar bitmap belongs to the ILBMHandle and goes with L_FreeILBM,
    // while the chunky one is allocated here and needs its own FreeBitMap. Chunky pictures of 1 to
    // 8 planes use an 8-bit bitmap that holds one pen per pixel; 24 planes use an RGB24 one.
    BitMap* bm = planar ? ilbm->image.bitmap.bitmap
                        : AllocBitMap(*w, *h, depth == 24 ? 24 : 8,
                                      BMF_CLEAR | (depth == 24 ? BMF_SPECIALFMT | SHIFT_PIXFMT(PIXFMT_RGB24) : 0), nullptr);
    // Masking 1 in an ILBM header means that each row carries a mask plane after the picture's
    // planes. The decoder must be told, or it would take mask data for the next row.
    if (!planar && bm)
        L_DecodeILBM((UBYTE*)ilbm->image.body.data, *w, *h, depth, bm,
                     DECODEF_CHUNKY | (ilbm->header.masking == 1 ? DECODEF_MASK : 0), ilbm->header.compression);
    bool ok = bm != nullptr;
    // ReadPixel and ReadRGBPixel work through a RastPort. If bm is null, ok is false and the loop
    // below never touches it.
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = bm;
    rgb->clear();
    // The break further down leaves only the inner loop; the test of ok here is what ends the
    // outer one.
    for (int y = 0; ok && y < *h; ++y)
        for (int x = 0; x < *w; ++x) {
            ULONG colour;
            if (depth == 24) {
                colour = ReadRGBPixel(&rp, x, y);
            } else {
                ULONG pen = (ULONG)ReadPixel(&rp, x, y);
                const ULONG* table = ilbm->palette;
                // The upper 16 bits of the first entry hold the number of colours. A missing
                // palette or a pen beyond that number fails the decode rather than reading outside
                // the table.
                ok = table && pen < (table[0] >> 16);
                if (!ok) break;
                // Each colour takes three 32-bit entries, with the 8-bit value in the top byte.
                // Pen 2 uses entries 7, 8 and 9, and an entry of 0xFF000000 becomes 0xFF.
                colour = (table[1 + pen * 3] >> 24) << 16 | (table[2 + pen * 3] >> 24) << 8 | table[3 + pen * 3] >> 24;
            }
            rgb->push_back((unsigned char)(colour >> 16));
            rgb->push_back((unsigned char)(colour >> 8));
            rgb->push_back((unsigned char)colour);
        }
    if (!planar && bm) FreeBitMap(bm);
    // Comes after the pixel loop because the palette, and in the planar case the bitmap too, are
    // read from the handle.
    L_FreeILBM(ilbm);
    return ok;
}

// Every depth and compression, chunky and planar, against ilbmtoppm. Prints what differs.
bool pixels_equal_ilbmtoppm() {
    // ILBM rows are padded to whole 16-bit words: 93 pixels take 6 words or 96 bits, so 3 bits at
    // the end of each row must not turn up as pixels.
    const int w = 93, h = 37;  // a width that is no multiple of 16 leaves padding in each row
    int differ = 0;
    for (int depth : {1, 2, 3, 4, 5, 6, 7, 8, 24})
        for (int compression : {0, 1}) {
            const std::string stem = "check" + std::to_string(depth);
            // A failing tool ends the whole check, as there is nothing to compare with. A pixel
            // difference is only counted, so one run lists every combination that differs.
            if (!make_ilbm(stem, w, h, depth == 24 ? photo(w, h) : indexed(w, h, depth), depth, compression)) {
                std::printf("ppmtoilbm failed for depth %d\n", depth);
                return false;
            }
            const std::string file = ilbm_name(stem, compression);
            Pixels theirs;
            if (run_program({"ilbmtoppm", platform().host(file)}, platform().host("theirs.ppm")) != 0 ||
                !read_ppm(platform().host("theirs.ppm"), w, h, &theirs)) {
                std::printf("ilbmtoppm failed for depth %d\n", depth);
                return false;
            }
            for (bool planar : {false, true}) {
                if (planar && depth > 8) continue;  // a bitmap holds at most 8 planes
                Pixels ours;
                int ow = 0, oh = 0;
                // Comparing the vectors compares their lengths too, so a decode that yields too
                // few or too many pixels also counts as a difference.
                if (!decode_with_library(file, planar, &ours, &ow, &oh) || ours != theirs) {
                    std::printf("pixels differ: depth %d, compression %d, %s\n", depth, compression,
                                planar ? "planar" : "chunky");
                    differ++;
                }
            }
        }
    std::printf("pixels equal ilbmtoppm's for depths 1-8 and 24, both compressions: %s\n", differ ? "NO" : "yes");
    return differ == 0;
}

std::string picture_file(int width, int height, int compression) {
    return ilbm_name("photo" + std::to_string(width) + "x" + std::to_string(height), compression);
}

bool make_pictures() {
    for (const Size& s : kSizes)
        for (int compression : {0, 1})
            if (!make_ilbm("photo" + std::to_string(s.width) + "x" + std::to_string(s.height), s.width, s.height,
                           photo(s.width, s.height), 24, compression))
                return false;
    // Decoding a single pixel costs next to nothing, so the time ilbmtoppm takes for this file
    // stands for its start-up.
    return make_ilbm("tiny", 1, 1, photo(1, 1), 24, 1);
}

// Reading the file and decoding it to RGB pixels in a true-colour bitmap.
void BM_LibraryDecode(benchmark::State& state) {
    std::string name = "T:" + picture_file((int)state.range(0), (int)state.range(1), (int)state.range(2));
    for (auto _ : state) {
        // The file is read again in each iteration, because each run of ilbmtoppm has to read it
        // as well. The bitmap is allocated and freed inside the loop too.
        ILBMHandle* ilbm = L_ReadILBM(name.data(), ILBMREAD_BODY);
        if (!ilbm) {
            state.SkipWithError("the picture could not be read");
            return;
        }
        // A reference into the handle, valid only until L_FreeILBM at the end of the iteration.
        const BitMapHeader& h = ilbm->header;
        BitMap* bm = AllocBitMap(h.w, h.h, 24, BMF_SPECIALFMT | SHIFT_PIXFMT(PIXFMT_RGB24), nullptr);
        if (bm) L_DecodeILBM((UBYTE*)ilbm->image.body.data, h.w, h.h, h.nPlanes, bm, DECODEF_CHUNKY, h.compression);
        FreeBitMap(bm);
        L_FreeILBM(ilbm);
    }
}

void BM_Ilbmtoppm(benchmark::State& state) {
    // Width 0 selects the 1 x 1 picture; any other width names one of the large ones.
    std::string file = state.range(0) ? platform().host(picture_file((int)state.range(0), (int)state.range(1), (int)state.range(2)))
                                      : platform().host(ilbm_name("tiny", 1));
    for (auto _ : state)
        if (run_program({"ilbmtoppm", file}) != 0) {
            state.SkipWithError("ilbmtoppm failed");
            return;
        }
}

void picture_args(benchmark::internal::Benchmark* b) {
    for (const Size& s : kSizes)
        for (int compression : {1, 0}) b->Args({s.width, s.height, compression});
}

BENCHMARK(BM_LibraryDecode)->Apply(picture_args)->Unit(benchmark::kMillisecond)->UseRealTime();
// The extra arguments {0, 0, 1} add the start-up measurement, which main finds as
// BM_Ilbmtoppm/0/0/1/real_time.
BENCHMARK(BM_Ilbmtoppm)->Apply(picture_args)->Args({0, 0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!platform().zarn || !platform().cyber) {
        std::printf("the library or cybergraphics did not open\n");
        return 1;
    }
    // Checked before the comparison, since both the comparison and the pictures for the timing
    // depend on these two programs.
    if (!platform().tools) {
        std::printf("ppmtoilbm and ilbmtoppm (netpbm) are needed\n");
        return 1;
    }
    // A difference does not stop the timing; it is kept for the exit status.
    bool equal = pixels_equal_ilbmtoppm();
    // Has to come before the benchmarks run, because they only read these files.
    if (!make_pictures()) {
        std::printf("ppmtoilbm failed\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double start_up = reporter.seconds("BM_Ilbmtoppm/0/0/1/real_time");
    for (const Size& s : kSizes)
        for (int compression : {1, 0}) {
            // Rebuilds the name Google Benchmark gives a run from its arguments, for example
            // "/640/480/1/real_time". The order must match picture_args.
            std::string args = "/" + std::to_string(s.width) + "/" + std::to_string(s.height) + "/" +
                               std::to_string(compression) + "/real_time";
            double ours = reporter.seconds("BM_LibraryDecode" + args);
            // With 30 ms for ilbmtoppm, 2 ms start-up and 7 ms for the library, theirs is 28 ms,
            // and the line shows 0.250 and 4.0x faster.
            double theirs = reporter.seconds("BM_Ilbmtoppm" + args) - start_up;
            // Skips a size without a usable time, including the case where subtracting the
            // start-up leaves nothing.
            if (ours > 0 && theirs > 0)
                std::printf("%dx%d %s: library / (ilbmtoppm less its start-up of %.2f ms) = %.3f (%.1fx faster)\n",
                            s.width, s.height, compression ? "ByteRun1" : "uncompressed", start_up * 1e3,
                            ours / theirs, theirs / ours);
        }
    benchmark::Shutdown();
    return equal ? 0 : 1;
}

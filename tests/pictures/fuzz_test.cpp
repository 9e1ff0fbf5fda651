// Damaged pictures and deltas: random mutations of valid files, bounded in time. Nothing may
// crash, hang or touch memory outside what it was given (the sanitizer build checks the last).
#include "pictures_fixture.h"

#include "graphics/graphics.h"

#include <chrono>
#include <random>

#include "pictures/decoders.h"

namespace {

// Builds three well-formed files in memory, damages them at random and passes each result to both
// the ILBM reader and the image opener; two further tests feed plain noise straight to the delta
// and BODY decoders. The generators start from constants, so one build sees the same inputs in
// each run, though the clock decides how many of them the first test reaches. Decoded content is
// not compared: the calls have to return and stay within buffers of exactly known size.
std::vector<Bytes> seed_files() {
    Bytes cmap = chunk("CMAP", bytes({0, 0, 0, 255, 255, 255, 10, 20, 30, 40, 50, 60}));
    Bytes packed = bytes({0x01, 0xF0, 0x0F, 0xFF, 0xAA, 0x80, 0x03, 1, 2, 3, 4, 0xFD, 0x11, 0x00, 0x01});
    Bytes picture = form("ILBM", bmhd(16, 2, 2, 0, 1) + cmap + chunk("CAMG", be32(0x8004)) + chunk("BODY", packed));
    Bytes masked = form("ILBM", bmhd(20, 3, 1, 1, 0) + cmap + chunk("BODY", Bytes(4 * 2 * 3, '\x5A')));
    Bytes anim = form("ANIM", form("ILBM", bmhd(16, 4, 2) + cmap + chunk("BODY", Bytes(16, '\x0F'))) +
                                  form("ILBM", anhd(5, 1, 2) + op5_delta({bytes({1, 0x00, 4, 0x33, 1, 0x82, 1, 2}),
                                                                          bytes({1, 0x81, 9, 0})})) +
                                  form("ILBM", anhd(0, 0, 0) + chunk("DLTA", Bytes(16, '\x01'))));
    return {picture, masked, anim};
}

Bytes mutate(const Bytes& seed, std::mt19937& rng) {
    Bytes b = seed;
    int edits = 1 + (int)(rng() % 6);
    // A cut at position 0 leaves nothing, and the next rng() % b.size() would divide by zero, so
    // emptiness is tested before each edit.
    for (int i = 0; i < edits && !b.empty(); ++i) {
        size_t at = rng() % b.size();
        switch (rng() % 5) {
        case 0: b[at] = (char)rng(); break;
        // With the top bit set, a ByteRun1 literal count such as 0x01 becomes a repeat (0x81) or
        // the no-op 0x80.
        case 1: b[at] = (char)(0x80 | rng()); break;
        case 2: b.resize(at); break;                               // cut short
        case 3: b.insert(at, Bytes(1 + rng() % 8, (char)rng())); break;
        default:                                                   // a size or field set to an extreme
            for (size_t k = at; k < at + 4 && k < b.size(); ++k) b[k] = (char)0xFF;
        }
    }
    return b;
}

}  // namespace

TEST_F(PicturesTest, DamagedPicturesNeverCrash) {
    std::mt19937 rng(1234);
    const std::vector<Bytes> seeds = seed_files();
    const ULONG flag_sets[] = {0, ILBMREAD_PLANES | ILBMREAD_ONE_FRAME, ILBMREAD_BITMAP, ILBMREAD_BODY};
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    int runs = 0;
    // A loaded machine shortens the budget, never the first 51 runs.
    while ((runs <= 50 || std::chrono::steady_clock::now() < until) && runs < 3000) {
        Bytes file = mutate(seeds[runs % seeds.size()], rng);
        std::string name = put_file("fuzz.ilbm", file);
        // Three seeds against four flag sets: 3 and 4 share no factor, so twelve runs pair each
        // seed with each set.
        ILBMHandle* ilbm = read(name, flag_sets[runs % 4]);
        // The handle is passed on unchecked and is null when the reader refuses the file, so
        // L_FreeILBM has to accept null.
        L_FreeILBM(ilbm);
        APTR image = L_OpenImage(const_cast<char*>(name.c_str()), nullptr);
        L_CloseImage(image);
        ++runs;
    }
    EXPECT_GT(runs, 50);
}

TEST_F(PicturesTest, RandomDeltaStreamsStayInsideThePlane) {
    std::mt19937 rng(99);
    for (int run = 0; run < 2000; ++run) {
        Bytes stream(rng() % 64, '\0');
        for (char& c : stream) c = (char)rng();
        UWORD rowbytes = (UWORD)(1 + rng() % 6), rows = (UWORD)(1 + rng() % 6);
        std::vector<UBYTE> plane((size_t)rowbytes * rows);
        // The sixth argument may exceed the fifth by up to 2 while the plane stays rowbytes *
        // rows, e.g. 3 and 5 over 6 bytes, so writes have to be bounded by the plane size.
        apply_byte_vertical_delta((const UBYTE*)stream.data(), stream.size(), plane.data(), plane.size(), rowbytes,
                                  (UWORD)(rowbytes + rng() % 3), run & 1);
    }
}

TEST_F(PicturesTest, RandomBodiesStayInsideTheirBitmap) {
    std::mt19937 rng(7);
    for (int run = 0; run < 2000; ++run) {
        Bytes body(rng() % 80, '\0');
        for (char& c : body) c = (char)rng();
        UWORD width = (UWORD)(1 + rng() % 40), height = (UWORD)(1 + rng() % 5), planes = (UWORD)(1 + rng() % 4);
        // The bitmap's dimensions are drawn apart from the picture's, so the picture can be wider,
        // taller or deeper than its destination.
        BitMap* bm = AllocBitMap(1 + rng() % 40, 1 + rng() % 5, 1 + rng() % 4, BMF_CLEAR, nullptr);
        ASSERT_NE(bm, nullptr);
        ULONG flags = (rng() & 1 ? DECODEF_MASK : 0) | (rng() % 4 == 0 ? DECODEF_CHUNKY : 0);
        // Compression 2 is neither raw (0) nor ByteRun1 (1).
        decode_body((const UBYTE*)body.data(), body.size(), width, height, planes, bm, flags, (UBYTE)(rng() % 3));
        FreeBitMap(bm);
    }
}

// Pictures and file types: an ILBM picture written to the DOS tree, decoded by the library and
// shown in a window (its screenshot saved beside the program), then a file-type lookup that
// names each of a few files by the first of a few recognition programs that matches it.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "dos/dos.h"
#include "exec/bigendian.h"
#include "intuition/intuition.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5.h"
#include "testkit/input.h"

namespace {

// Composes an ILBM file in memory, writes it to T:, has the library decode it and shows it in a
// window on the public screen. The same file then joins three small ones in a lookup that tries
// recognition programs in order and stops at the first match. The chunk writer serves both halves,
// for the picture and for a second IFF file that is no picture. These two constants set the
// header, the bitmap and the window size together.
constexpr UWORD kWidth = 96, kHeight = 48;

std::string picture_path() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./zarn5_demo");
    return dir.substr(0, dir.rfind('/')) + "/pictures_demo.png";
}

// The size is stored big-endian and counts the body alone. An odd body gets a pad byte that the
// size leaves out: 5 bytes are stored with size 5 but take 14 bytes in all.
void chunk(std::string& out, const char* id, const std::string& body) {
    out.append(id, 4);
    UBYTE size[4];
    put_be32(size, (ULONG)body.size());
    out.append((const char*)size, 4);
    out += body;
    if (body.size() & 1) out += '\0';
}

// Four colour bars under a diagonal stripe, two planes, uncompressed.
std::string ilbm_picture() {
    // Starting from zeros leaves the position at 0,0 with no masking and no compression, so only
    // the fields that differ are set below.
    std::string bmhd(20, '\0');
    put_be16((UBYTE*)&bmhd[0], kWidth);
    put_be16((UBYTE*)&bmhd[2], kHeight);
    bmhd[8] = 2;   // planes
    bmhd[14] = 10, bmhd[15] = 11;
    put_be16((UBYTE*)&bmhd[16], kWidth);
    put_be16((UBYTE*)&bmhd[18], kHeight);
    const std::string cmap("\x20\x20\x40" "\xF0\x60\x20" "\x40\xC0\x40" "\xF0\xF0\xF0", 12);
    // Rows of a plane are padded to whole 16-bit words: 96 pixels take 12 bytes, and 97 would take
    // 14.
    const size_t rowBytes = ((kWidth + 15) / 16) * 2;
    std::string body;
    // The planes are interleaved by row: row 0 of plane 0, row 0 of plane 1, then row 1 of plane
    // 0. Changing the loop order would scramble the picture.
    for (UWORD y = 0; y < kHeight; ++y)
        for (int plane = 0; plane < 2; ++plane)
            for (size_t byte = 0; byte < rowBytes; ++byte) {
                UBYTE bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = (int)byte * 8 + bit;
                    // The stripe is 6 pixels wide and moves right by 2 per row, so row 10 covers x
                    // = 20 to 25.
                    const bool stripe = x - 2 * y >= 0 && x - 2 * y < 6;
                    // Outside the stripe, x * 3 / 96 gives colour 0 up to x = 31, 1 up to 63 and 2
                    // up to 95; colour 3 is left for the stripe.
                    const int colour = stripe ? 3 : x * 3 / kWidth;
                    // Each plane holds one bit of the colour number, with the leftmost pixel in
                    // the top bit. Colour 2 sets nothing in plane 0 and a bit in plane 1.
                    if (colour >> plane & 1) bits |= (UBYTE)(0x80 >> bit);
                }
                body += (char)bits;
            }
    // The form type and inner chunks are gathered first, because the FORM size that precedes them
    // has to cover them all.
    std::string form("ILBM");
    chunk(form, "BMHD", bmhd);
    chunk(form, "CMAP", cmap);
    chunk(form, "BODY", body);
    std::string file;
    chunk(file, "FORM", form);
    return file;
}

bool write_file(const char* name, const std::string& bytes) {
    BPTR file = Open(name, MODE_NEWFILE);
    if (!file) return false;
    bool written = Write(file, bytes.data(), (LONG)bytes.size()) == (LONG)bytes.size();
    // Close stands first so that it runs even after a short write; success needs both the full
    // length and a good close.
    return Close(file) && written;
}

// The file is read twice: once as an ILBM for the header values, freed at once, and again as an
// image for drawing.
void show_picture(char* name) {
    ILBMHandle* ilbm = L_ReadILBM(name, ILBMREAD_BITMAP);
    if (!ilbm) {
        std::printf("  the picture was not read\n");
        return;
    }
    std::printf("  %s: %dx%d, %d planes\n", name, ilbm->header.w, ilbm->header.h, ilbm->header.nPlanes);
    L_FreeILBM(ilbm);
    APTR image = L_OpenImage(name, nullptr);
    Screen* screen = LockPubScreen(nullptr);
    Window* window = screen ? OpenWindowTags(nullptr, WA_Left, 60, WA_Top, 40, WA_InnerWidth, kWidth + 16,
                                             WA_InnerHeight, kHeight + 16, WA_Title, "ILBM picture", WA_DragBar,
                                             TRUE, WA_PubScreen, screen, TAG_DONE)
                            : nullptr;
    if (image && window) {
        // The picture's colours are matched to pens of the screen.
        ImageRemap remap{};
        L_RemapImage((Image_Data*)image, screen, &remap);
        L_RenderImage(window->RPort, image, window->BorderLeft + 8, window->BorderTop + 8, nullptr);
        std::string picture = picture_path();
        if (testkit_screenshot_window(window, picture)) std::printf("  screenshot: %s\n", picture.c_str());
        // The remap is undone after the screenshot, while the screen it was matched to is still
        // locked.
        L_FreeRemapImage((Image_Data*)image, &remap);
        L_FreeImageRemap(&remap);
    }
    // The window closes before the lock is released, because the lock is what keeps the public
    // screen from going away beneath it.
    if (window) CloseWindow(window);
    if (screen) UnlockPubScreen(nullptr, screen);
    L_CloseImage(image);
    L_FlushImages();
}

// A recognition program: opcodes with their arguments, joined by FTOP_AND, ended by NUL.
std::string program(std::initializer_list<std::pair<UBYTE, const char*>> tests) {
    std::string code;
    for (const auto& [opcode, argument] : tests) {
        // The joining opcode goes before each test but the first, so two tests become opcode,
        // argument, FTOP_AND, opcode, argument. The closing NUL is the one std::string keeps after
        // its contents.
        if (!code.empty()) code += (char)FTOP_AND;
        code += (char)opcode;
        code += argument;
    }
    return code;
}

void lookup_types(char* picture) {
    struct Type {
        const char* name;
        std::string recognition;
    };
    // Order decides the answer: an ILBM file also begins with FORM, so the narrower test must come
    // before the general IFF one.
    const Type types[] = {
        {"ILBM picture", program({{FTOP_MATCHFORM, "ILBM"}})},
        {"IFF file", program({{FTOP_MATCH, "FORM"}})},
        {"text (.txt)", program({{FTOP_MATCHNAME, "#?.txt"}})},
        {"empty file", program({{FTOP_MATCHSIZE, "= 0"}})},
    };
    write_file("T:readme.txt", "plain words\n");
    write_file("T:empty", "");
    std::string iff;
    // A FORM of another type, with a body of 4 + 12 = 16 bytes, passes over the ILBM test and is
    // left for the IFF one.
    chunk(iff, "FORM", std::string("8SVX") + std::string(12, '\0'));
    write_file("T:sound.8svx", iff);
    char text[] = "T:readme.txt", empty[] = "T:empty", sound[] = "T:sound.8svx";
    for (char* name : {picture, text, empty, sound}) {
        const char* found = "no type";
        if (MatchHandle* handle = L_GetMatchHandle(name)) {
            for (const Type& t : types) {
                // The recognition field takes a writable pointer, so it gets a copy that lives
                // until the match call is over.
                std::string code = t.recognition;
                Cfg_Filetype type{};
                type.recognition = (UBYTE*)code.data();
                if (L_MatchFiletype(handle, &type)) {
                    found = t.name;
                    break;
                }
            }
            L_FreeMatchHandle(handle);
        }
        std::printf("  %-14s %s\n", name, found);
    }
}

}  // namespace

void pictures_demo() {
    std::printf("Pictures:\n");
    char name[] = "T:bars.ilbm";
    if (!write_file(name, ilbm_picture())) {
        std::printf("  cannot write %s\n", name);
        return;
    }
    show_picture(name);
    std::printf("File types (first matching of: ILBM picture, IFF file, text, empty file):\n");
    lookup_types(name);
}

// The host libraries' jump tables answer a caller that fills the platform's registers: one call
// per library through the slot its table gives the function.
#include <cstring>
#include <functional>

#include "cybergraphx/cybergraphics.h"
#include "devices/clipboard.h"
#include "exec_test.h"
#include "graphics/graphics.h"
#include "graphics/layers.h"
#include "libraries/asl.h"
#include "libraries/gadtools.h"

namespace {

IPTR word(const void* p) { return reinterpret_cast<IPTR>(p); }

// One row of the table: the library to open, and a call that gets its base, fills a register frame
// and checks the answer.
struct SlotCase {
    const char* library;
    std::function<void(Library*)> call;
};

// A register a function does not read holds garbage, so that a row naming the wrong register is
// caught; narrowed arguments carry garbage in their upper bits.
constexpr IPTR kGarbage = 0xDEAD0000;

// In these rows only the function under test goes through CallLVO. Most of the setup and cleanup
// uses ordinary calls, so a wrong slot or register shows up as a wrong answer.
const SlotCase kCases[] = {
    {"graphics.library",
     [](Library* gfx) {
         BitMap* bm = AllocBitMap(16, 4, 3, BMF_CLEAR, nullptr);
         Regs68k regs{};
         // The bitmap is read from a0 and the attribute from d1, so what d0 holds must not matter.
         regs.d[0] = kGarbage;
         regs.a[0] = word(bm);
         regs.d[1] = BMA_DEPTH;
         EXPECT_EQ(CallLVO(gfx, LVO_GetBitMapAttr, regs), 3u);
         FreeBitMap(bm);
     }},
    {"layers.library",
     [](Library* layers) {
         Regs68k regs{};
         auto* li = reinterpret_cast<Layer_Info*>(CallLVO(layers, LVO_NewLayerInfo, regs));
         ASSERT_NE(li, nullptr);
         BitMap* bm = AllocBitMap(32, 32, 1, BMF_CLEAR, nullptr);
         // The layer covers 4 to 9 in both directions: the point (5, 6) hits it, and x = 20
         // misses.
         Layer* layer = CreateUpfrontLayer(li, bm, 4, 4, 9, 9, LAYERSIMPLE, nullptr);
         regs.a[0] = word(li);
         regs.d[0] = 5;
         regs.d[1] = 6;
         EXPECT_EQ(CallLVO(layers, LVO_WhichLayer, regs), word(layer));
         regs.d[0] = 20;
         EXPECT_EQ(CallLVO(layers, LVO_WhichLayer, regs), 0u);
         // Taken down in reverse order: the layer needs its Layer_Info and the bitmap until it is
         // deleted.
         DeleteLayer(0, layer);
         DisposeLayerInfo(li);
         FreeBitMap(bm);
     }},
    {"gadtools.library",
     [](Library* gadtools) {
         // CreateContext gets the address of this pointer in a0 and stores the new gadget there,
         // so the result and the list must be the same.
         Gadget* list = nullptr;
         Regs68k regs{};
         regs.a[0] = word(&list);
         IPTR context = CallLVO(gadtools, LVO_CreateContext, regs);
         EXPECT_NE(context, 0u);
         EXPECT_EQ(word(list), context);
         FreeGadgets(list);
     }},
    {"asl.library",
     [](Library* asl) {
         const TagItem tags[] = {{ASLFR_InitialFile, word("Notes")}, {TAG_DONE, 0}};
         Regs68k regs{};
         regs.d[0] = ASL_FileRequest;
         regs.a[0] = word(tags);
         auto* request = reinterpret_cast<FileRequester*>(CallLVO(asl, LVO_AllocAslRequest, regs));
         ASSERT_NE(request, nullptr);
         EXPECT_STREQ(request->fr_File, "Notes");
         FreeAslRequest(request);
     }},
    {"cybergraphics.library",
     [](Library* cgx) {
         BitMap* bm = AllocBitMap(8, 4, 0, BMF_SPECIALFMT | SHIFT_PIXFMT(PIXFMT_ARGB32), nullptr);
         RastPort rp;
         InitRastPort(&rp);
         rp.BitMap = bm;
         Regs68k regs{};
         regs.a[1] = word(&rp);
         // The register holds 0xDEAD0005, and the function has to use only the low 16 bits, which
         // give x = 5.
         regs.d[0] = kGarbage | 5;
         regs.d[1] = kGarbage | 2;
         // The top byte is not part of the colour read back, so 0x123456 is expected.
         regs.d[2] = 0xFF123456;
         CallLVO(cgx, LVO_WriteRGBPixel, regs);
         EXPECT_EQ(ReadRGBPixel(&rp, 5, 2), 0x123456u);
         FreeBitMap(bm);
     }},
};

class JumpTables : public ExecTest {};

TEST_F(JumpTables, EachLibraryAnswersThroughItsSlots) {
    for (const SlotCase& c : kCases) {
        SCOPED_TRACE(c.library);
        Library* base = OpenLibrary(c.library, 0);
        ASSERT_NE(base, nullptr);
        // A failed ASSERT inside a row leaves only that function, so the library is still closed
        // and the next rows run.
        c.call(base);
        CloseLibrary(base);
    }
}

// A device without functions of its own still has exec's slots: BeginIO through its slot.
TEST_F(JumpTables, ClipboardBeginsIOThroughItsSlot) {
    IOClipReq request{};
    ASSERT_EQ(OpenDevice("clipboard.device", 0, reinterpret_cast<IORequest*>(&request), 0), 0);
    request.io_Command = CBD_CURRENTWRITEID;
    // The request has no reply port, so it has to complete in place without a reply.
    request.io_Flags = IOF_QUICK;
    // Starts negative, so a result of 0 or more proves that the device wrote the field.
    request.io_ClipID = -1;
    Regs68k regs{};
    regs.a[1] = word(&request);
    CallLVO(&request.io_Device->dd_Library, LVO_DEV_BEGINIO, regs);
    EXPECT_EQ(request.io_Error, 0);
    EXPECT_GE(request.io_ClipID, 0);
    CloseDevice(reinterpret_cast<IORequest*>(&request));
}

}  // namespace

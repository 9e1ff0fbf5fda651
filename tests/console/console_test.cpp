// console.device's RawKeyConvert with the US keymap.
#include <gtest/gtest.h>

#include <string>

#include "common/platform.h"
#include "devices/keymap_us.h"
#include "exec/exec.h"
#include "host/platform.h"
#include "locale/locale_fixture.h"

namespace {

const bool g_platform = test_platform_stop_after_run();

// Converts one event and returns the bytes written, or "<overflow>" for a negative count. The
// buffer holds 16 bytes, so room must not exceed 16.
std::string convert(UWORD code, UWORD qual, LONG room = 16, UBYTE cls = IECLASS_RAWKEY) {
    InputEvent event{};
    event.ie_Class = cls;
    event.ie_Code = code;
    event.ie_Qualifier = qual;
    char buffer[16];
    LONG n = RawKeyConvert(&event, buffer, room, nullptr);
    if (n < 0) return "<overflow>";
    return std::string(buffer, (size_t)n);
}

TEST(RawKeyConvert, UsKeymap) {
    constexpr UWORD shift = IEQUALIFIER_LSHIFT, caps = IEQUALIFIER_CAPSLOCK, ctrl = IEQUALIFIER_CONTROL;
    struct Case {
        UWORD code, qual;
        const char* expect;
    };
    // Literals such as "\x9b" "A" are split because the A would otherwise be read as one more hex
    // digit of the escape; "\x9b?~" needs no split. Code 0xA0 is 0x20 with the key-up bit 0x80
    // set, so releasing the key is expected to give no text.
    const Case cases[] = {
        {0x20, 0, "a"},          {0x20, shift, "A"},           {0x20, caps, "A"},
        {0x20, ctrl, "\x01"},    {0x01, 0, "1"},               {0x01, shift, "!"},
        {0x01, caps, "1"},       {0x00, IEQUALIFIER_RSHIFT, "~"}, {0x3A, shift, "?"},
        {0x10, 0, "q"},          {0x39, 0, "."},               {0x40, 0, " "},
        {0x41, 0, "\x08"},       {0x42, 0, "\t"},              {0x44, 0, "\r"},
        {0x45, 0, "\x1b"},       {0x46, 0, "\x7f"},            {0x4C, 0, "\x9b" "A"},
        {0x4F, 0, "\x9b" "D"},   {0x50, 0, "\x9b" "0~"},       {0x59, shift, "\x9b" "19~"},
        {0x5F, 0, "\x9b?~"},     {0xA0, 0, ""},                {0x60, 0, ""},
        {0x7F, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(convert(c.code, c.qual), c.expect) << std::hex << c.code << "/" << c.qual;
    EXPECT_EQ(convert(0x20, 0, 16, IECLASS_RAWMOUSE), "");
    // This key gives two bytes, too many for a room of 1, while the single byte of the next case
    // just fits.
    EXPECT_EQ(convert(0x4C, 0, 1), "<overflow>");
    EXPECT_EQ(convert(0x20, 0, 1), "a");
    EXPECT_EQ(RawKeyConvert(nullptr, nullptr, 0, nullptr), 0);
}

TEST(RawKeyConvert, ConsoleOpensOnlyAsALibrary) {
    test_define_text_libraries();
    IOStdReq request{};
    request.io_Message.mn_Length = sizeof(request);
    EXPECT_NE(OpenDevice("console.device", 0, (IORequest*)&request, 0), 0);
    // ASSERT rather than EXPECT, because the call below goes through io_Device.
    ASSERT_EQ(OpenDevice("console.device", CONU_LIBRARY, (IORequest*)&request, 0), 0);
    ASSERT_NE(request.io_Device, nullptr);
    InputEvent event{};
    event.ie_Class = IECLASS_RAWKEY;
    event.ie_Code = 0x21;
    char out[4] = {};
    // The registers of the 68k call: event in a0, buffer in a1, its length in d1. The keymap in a2
    // stays zero, like the nullptr that convert passes.
    Regs68k regs{};
    regs.a[0] = (IPTR)&event;
    regs.a[1] = (IPTR)out;
    regs.d[1] = sizeof(out);
    EXPECT_EQ(CallLVO(&request.io_Device->dd_Library, LVO_RawKeyConvert, regs), 1u);
    // out starts zeroed, so the one byte written is followed by a NUL and compares as a string.
    EXPECT_STREQ(out, "s");
    CloseDevice((IORequest*)&request);
}

}  // namespace

// The demo window's picture is kept as a fixture and must come out the same, pixel for pixel.
// ZARN_UPDATE_FIXTURES=1 writes the fixture anew (look at it before committing it).
#include <cstdlib>
#include <string>
#include "intuition_env.h"
#include "testkit/screenshot.h"

// Runs a demo window through display_demo_picture, which hands back its pixels, its size and a
// text line for each message it received. The messages are compared as an exact ordered list and
// the pixels against a stored PNG. When the fixture is rewritten, it is still loaded back and
// compared in the same run, so encoding and loading must return the same pixels.
bool display_demo_picture(std::vector<ULONG>* pixels, LONG* width, LONG* height, std::vector<std::string>* messages);

TEST_F(IntuitionTest, DemoWindowMatchesItsPicture) {
    std::vector<ULONG> pixels;
    std::vector<std::string> messages;
    LONG w = 0, h = 0;
    ASSERT_TRUE(display_demo_picture(&pixels, &w, &h, &messages));
    ASSERT_EQ(pixels.size(), (size_t)(w * h));
    EXPECT_EQ(messages, (std::vector<std::string>{"GADGETUP     code 0 gadget 1", "GADGETDOWN   code 0 gadget 10",
                                                  "GADGETUP     code 0 gadget 10", "IDCMPUPDATE  code 0",
                                                  "IDCMPUPDATE  code 0", "VANILLAKEY   code 120"}));
    std::string fixture = std::string(ZARN_INTUITION_FIXTURES) + "/display_demo.png";
    if (std::getenv("ZARN_UPDATE_FIXTURES")) {
        std::vector<UBYTE> png = host_png_encode(pixels, (ULONG)w, (ULONG)h);
        FILE* f = std::fopen(fixture.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
    std::vector<ULONG> want;
    ULONG fw = 0, fh = 0;
    ASSERT_TRUE(host_png_load(fixture.c_str(), want, fw, fh)) << fixture;
    // Both dimensions must match before the loop, which uses one index for both pictures.
    ASSERT_EQ(fw, (ULONG)w);
    ASSERT_EQ(fh, (ULONG)h);
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        // Only a mismatch reaches the counter, and only the first one stores its index. Rows are
        // stored one after another, so with width 640 index 1290 is reported as 10,2.
        if (want[i] != pixels[i] && differ++ == 0) first = i;
    }
    EXPECT_EQ(differ, 0u) << "first difference at " << first % (size_t)w << "," << first / (size_t)w;
}

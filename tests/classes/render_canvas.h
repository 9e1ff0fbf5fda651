// Pictures of the classes' drawing: a canvas the gadgets draw on (with a GadgetInfo that names
// the pens), a painter that draws what the drawing rules say independently of the classes, and
// the comparison with committed reference pictures.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/painter.h"
#include "graphics/graphics.h"
#include "intuition/intuition_protos.h"
#include "testkit/screenshot.h"

// Pens by DrawInfo index, each its own colour: TEXT 1, SHINE 2, SHADOW 3, FILL 4, FILLTEXT 5,
// BACKGROUND 6, HIGHLIGHTTEXT 7.
inline UWORD kCanvasPens[NUMDRIPENS] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 1, 2, 1};
enum : UWORD { P_TEXT = 1, P_SHINE = 2, P_SHADOW = 3, P_FILL = 4, P_FILLTEXT = 5, P_BACK = 6, P_HIGH = 7 };

struct Canvas {
    BitMap* bm = nullptr;
    RastPort rp{};
    DrawInfo dri{};
    GadgetInfo gi{};
    Window active{};  // stands for an active window where a gadget asks for one
    TextFont* font = nullptr;
    static inline char topaz_name[] = "topaz.font";
    static inline TextAttr topaz8{topaz_name, 8, 0, 0};
    LONG width, height;
    Canvas(LONG w, LONG h) : width(w), height(h) {
        bm = AllocBitMap((ULONG)w, (ULONG)h, 3, BMF_CLEAR, nullptr);
        InitRastPort(&rp);
        rp.BitMap = bm;
        font = OpenFont(&topaz8);
        SetFont(&rp, font);
        dri.dri_Version = DRI_VERSION;
        dri.dri_NumPens = NUMDRIPENS;
        dri.dri_Pens = kCanvasPens;
        gi.gi_DrInfo = &dri;
        gi.gi_RastPort = &rp;
        active.Flags = WFLG_WINDOWACTIVE;
    }
    ~Canvas() {
        FreeBitMap(bm);
        CloseFont(font);
    }
    void render(Object* o, bool in_active_window = false) {
        gi.gi_Window = in_active_window ? &active : nullptr;
        gpRender msg{GM_RENDER, &gi, &rp, GREDRAW_REDRAW};
        DoMethodA(o, reinterpret_cast<Msg>(&msg));
        SetDrMd(&rp, JAM1);
        SetSoftStyle(&rp, 0, FSF_BOLD | FSF_ITALIC);
    }
    std::vector<ULONG> pixels() { return host_screenshot_pixels(bm, nullptr, 0, 0, width, height); }
    LONG pen_at(LONG x, LONG y) { return ReadPixel(&rp, x, y); }
};

// Plain pixel painting of the drawing rules on a canvas, with its pens.
struct Painter : PenPainter {
    Canvas& c;
    explicit Painter(Canvas& canvas) : PenPainter{&canvas.rp, kCanvasPens}, c(canvas) {}
    // The key letter of a topaz 8 text drawn from x, `chars_before` characters in.
    void underline(LONG x, LONG baseline, LONG chars_before, LONG p) {
        rect(x + 8 * chars_before, baseline + 1, x + 8 * chars_before + 7, baseline + 1, (UWORD)p);
    }
};

// Compares the classes' picture with the committed reference, and the reference with the
// painter's picture (the reference is the painter's: ZARN_UPDATE_REFERENCES=1 writes it).
inline void expect_reference(Canvas& got, Canvas& want, const std::string& name) {
    const std::string path = std::string(ZARN_SOURCE_DIR "/tests/classes/reference/") + name + ".png";
    if (std::getenv("ZARN_UPDATE_REFERENCES")) {
        ASSERT_TRUE(host_screenshot_rect(want.bm, nullptr, 0, 0, want.width, want.height, path.c_str())) << path;
    }
    std::vector<ULONG> ref;
    ULONG w = 0, h = 0;
    ASSERT_TRUE(host_png_load(path.c_str(), ref, w, h)) << path;
    ASSERT_EQ(w, (ULONG)got.width);
    ASSERT_EQ(h, (ULONG)got.height);
    for (auto [pixels, what] : {std::pair{got.pixels(), "drawn"}, std::pair{want.pixels(), "painted"}}) {
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != ref[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << name << " " << what << ": first difference at (" << first % w << ", " << first / w
                              << ")";
    }
}

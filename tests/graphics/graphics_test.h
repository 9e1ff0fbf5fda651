// Helpers of the graphics tests: canvases of either bitmap kind and pictures as text.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "cybergraphx/cybergraphics.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "graphics/graphics.h"
#include "graphics/hostgfx.h"
#include "graphics/layers.h"
#include "host/platform.h"

// The pens of a rectangle of a rast port, one text line per row: '0'..'9', 'a'.. for 10 and up,
// '-' outside the drawable area.
inline std::string penRows(RastPort* rp, LONG x, LONG y, LONG w, LONG h) {
    std::string out;
    for (LONG row = 0; row < h; ++row) {
        for (LONG col = 0; col < w; ++col) {
            LONG pen = ReadPixel(rp, x + col, y + row);
            out += pen < 0 ? '-' : pen < 10 ? (char)('0' + pen) : (char)('a' + pen - 10);
        }
        out += '\n';
    }
    return out;
}

enum class Kind { Planar, TrueColor32, HiColor15 };

inline const char* kindName(Kind k) {
    switch (k) {
    case Kind::Planar: return "Planar";
    case Kind::TrueColor32: return "TrueColor32";
    default: return "HiColor15";
    }
}

// Sixteen pens for every kind: true-colour bitmaps get the colour map a depth-4 screen would have.
inline ColorMap* sixteenPens() {
    static ColorMap* cm = GetColorMap(16);
    return cm;
}

inline BitMap* allocOfKind(Kind kind, ULONG w, ULONG h) {
    BitMap* bm;
    switch (kind) {
    case Kind::Planar: return AllocBitMap(w, h, 4, BMF_CLEAR, nullptr);
    case Kind::TrueColor32: bm = AllocBitMap(w, h, 32, BMF_CLEAR | BMF_SPECIALFMT | SHIFT_PIXFMT(PIXFMT_ARGB32), nullptr); break;
    default: bm = AllocBitMap(w, h, 15, BMF_CLEAR | BMF_SPECIALFMT | SHIFT_PIXFMT(PIXFMT_RGB15), nullptr); break;
    }
    host_bitmap_set_colormap(bm, sixteenPens());
    return bm;
}

// A bitmap with a rast port on it, for each kind.
class Canvas : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        host_platform_start();
        bm = allocOfKind(GetParam(), 64, 32);
        ASSERT_NE(bm, nullptr);
        InitRastPort(&rp);
        rp.BitMap = bm;
        SetRast(&rp, 0);   // a cleared true-colour bitmap is black, which is pen 1
    }
    void TearDown() override { FreeBitMap(bm); }
    std::string pens(LONG x, LONG y, LONG w, LONG h) { return penRows(&rp, x, y, w, h); }
    BitMap* bm = nullptr;
    RastPort rp;
};

#define ALL_KINDS ::testing::Values(Kind::Planar, Kind::TrueColor32, Kind::HiColor15)
#define KIND_NAMES [](const ::testing::TestParamInfo<Kind>& i) { return std::string(kindName(i.param)); }

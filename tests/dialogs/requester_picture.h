// The inner area of a requester window painted from the drawing rules, and its comparison with
// the committed reference and with the window. The border and title bar belong to the system and
// are not part of the picture; boxes the system itself draws into (a string field's text line, a
// scroller's knob) are masked out of both sides.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/painter.h"
#include "graphics/graphics.h"
#include "intuition/intuition_protos.h"
#include "testkit/screenshot.h"

class RequesterPicture {
public:
    // A picture of an inner area of w x h in `font` on the pens of `screen`; its origin is the
    // inner area's top left, (border_left, border_top) of the window's rast port.
    RequesterPicture(Screen* screen, TextFont* font, LONG w, LONG h, LONG border_left, LONG border_top)
        : width(w), height(h), screen_(screen), border_left_(border_left), border_top_(border_top) {
        dri_ = GetScreenDrawInfo(screen);
        bm_ = AllocBitMap((ULONG)w, (ULONG)h, screen->RastPort.BitMap->Depth, BMF_CLEAR, nullptr);
        InitRastPort(&rp_);
        rp_.BitMap = bm_;
        SetFont(&rp_, font);
        paint.rp = &rp_;
        paint.pens = dri_->dri_Pens;
    }
    ~RequesterPicture() {
        FreeBitMap(bm_);
        FreeScreenDrawInfo(screen_, dri_);
    }
    RequesterPicture(const RequesterPicture&) = delete;
    RequesterPicture& operator=(const RequesterPicture&) = delete;

    LONG baseline() const { return rp_.TxBaseline; }
    LONG text_height() const { return rp_.TxHeight; }

    // The requester dither over the whole area: the shine pen on the background pen in the
    // pattern 0xAAAA, 0x5555, aligned to the window's rast port.
    void dither() {
        static const UWORD rows[2] = {0xAAAA, 0x5555};
        paint.pattern(0, 0, width - 1, height - 1, rows, paint.pen(SHINEPEN), paint.pen(BACKGROUNDPEN), -border_left_,
                      -border_top_);
    }
    // A push button: its 3D box, the inside in the background pen, the label centred on the
    // font's baseline with its key letter underlined.
    void button(const Box& b, const char* label, LONG key, bool bold, bool thin) {
        paint.bevel(b.x, b.y, b.w, b.h, false, thin);
        paint.rect(b.x + (thin ? 1 : 2), b.y + 1, b.x1() - (thin ? 1 : 2), b.y1() - 1, paint.pen(BACKGROUNDPEN));
        const ULONG style = bold ? FSF_BOLD : 0;
        const LONG tw = paint.text_length(label, (ULONG)std::strlen(label), style);
        const LONG x = b.x + (b.w - tw) / 2, base = b.y + baseline() + ((b.h - text_height()) >> 1);
        paint.text(x, base, label, paint.pen(TEXTPEN), style);
        if (key >= 0) paint.underline_key(x, base, label, key, paint.pen(TEXTPEN), style);
    }
    // A box whose pixels the system draws; left out of the comparison.
    void mask(const Box& b) { masks_.push_back(b); }

    // The reference is the painting (ZARN_UPDATE_REFERENCES=1 writes it); the window's inner
    // area must show the same.
    void expect_window_shows(Window* window, const std::string& name) {
        ASSERT_EQ(window->Width - window->BorderLeft - window->BorderRight, width) << "inner width";
        ASSERT_EQ(window->Height - window->BorderTop - window->BorderBottom, height) << "inner height";
        const ColorMap* cm = screen_->ViewPort.ColorMap;
        std::vector<ULONG> painted = host_screenshot_pixels(bm_, cm, 0, 0, width, height);
        std::vector<ULONG> shown = host_screenshot_pixels(window->WScreen->RastPort.BitMap, cm,
                                                          window->LeftEdge + window->BorderLeft,
                                                          window->TopEdge + window->BorderTop, width, height);
        apply_masks(painted);
        apply_masks(shown);
        const std::string path = std::string(ZARN_SOURCE_DIR "/tests/dialogs/reference/") + name + ".png";
        if (std::getenv("ZARN_UPDATE_REFERENCES")) write_png(path, painted);
        std::vector<ULONG> reference;
        ULONG w = 0, h = 0;
        ASSERT_TRUE(host_png_load(path.c_str(), reference, w, h)) << path;
        ASSERT_EQ(w, (ULONG)width);
        ASSERT_EQ(h, (ULONG)height);
        EXPECT_EQ(first_difference(painted, reference), "") << name << ": the painting changed; look at it and write it again";
        const std::string shown_differs = first_difference(shown, reference);
        EXPECT_EQ(shown_differs, "") << name << ": the window differs from the rules";
        if (!shown_differs.empty()) write_png(name + "_shown.png", shown);
    }

    LONG width, height;
    PenPainter paint{};

private:
    static constexpr ULONG kMasked = 0xFF00FF;  // no pen of the screen's
    void apply_masks(std::vector<ULONG>& pixels) const {
        for (const Box& b : masks_)
            for (LONG y = std::max<LONG>(b.y, 0); y <= std::min<LONG>(b.y1(), height - 1); ++y)
                for (LONG x = std::max<LONG>(b.x, 0); x <= std::min<LONG>(b.x1(), width - 1); ++x)
                    pixels[(size_t)(y * width + x)] = kMasked;
    }
    std::string first_difference(const std::vector<ULONG>& got, const std::vector<ULONG>& want) const {
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < got.size() && i < want.size(); ++i)
            if (got[i] != want[i] && differ++ == 0) first = i;
        if (!differ) return "";
        return std::to_string(differ) + " pixels, the first at (" + std::to_string(first % (size_t)width) + ", " +
               std::to_string(first / (size_t)width) + ")";
    }
    void write_png(const std::string& path, const std::vector<ULONG>& pixels) const {
        const std::vector<UBYTE> png = host_png_encode(pixels, (ULONG)width, (ULONG)height);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }

    Screen* screen_;
    LONG border_left_, border_top_;
    DrawInfo* dri_ = nullptr;
    BitMap* bm_ = nullptr;
    RastPort rp_{};
    std::vector<Box> masks_;
};

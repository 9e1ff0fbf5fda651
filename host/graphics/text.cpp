// Text: drawing and measuring in a rast port's font and soft styles.
#include <algorithm>
#include <vector>

#include "fonts_private.h"

using namespace gfx;

namespace {

// Measures and draws strings from a font's glyphs, adding bold, italic and underline in software
// where the font lacks them. layoutOf walks the characters and yields the total advance and the
// ink range; the measuring calls turn that into lengths and extents, and Text uses the same
// numbers to size its template. Measuring and drawing therefore have to share the same smear, lean
// and advance rules.
const UBYTE kAlgorithmicStyles = FSF_BOLD | FSF_ITALIC | FSF_UNDERLINED;

// Soft styles in effect: the algorithmic ones the font does not have of itself.
UBYTE softStyles(const RastPort* rp) { return (UBYTE)(rp->AlgoStyle & ~rp->Font->tf_Style & kAlgorithmicStyles); }

// Extra columns each bold pixel is spread to the right, at least 1 when soft bold is in effect and
// the font gives no value.
LONG smearOf(const RastPort* rp) {
    if (!(softStyles(rp) & FSF_BOLD)) return 0;
    return rp->Font->tf_BoldSmear ? rp->Font->tf_BoldSmear : 1;
}

// How far italic leans the top row to the right.
LONG italicLean(const RastPort* rp) { return (softStyles(rp) & FSF_ITALIC) ? rp->Font->tf_Baseline / 2 : 0; }

LONG advanceOf(const RastPort* rp, const Glyph& g) { return g.advance + rp->TxSpacing + smearOf(rp); }

struct Layout {
    LONG width;            // sum of advances
    LONG inkMin, inkMax;   // columns of ink relative to the start (without lean)
};

// A step of -1 reads backwards from s, which then points at the last character of the text.
Layout layoutOf(const RastPort* rp, CONST_STRPTR s, LONG count, LONG step) {
    // inkMax below inkMin means no ink yet; the first glyph with bits sets both.
    Layout l{0, 0, -1};
    for (LONG i = 0; i < count; ++i) {
        Glyph g = glyphOf(rp->Font, (UBYTE)s[i * step]);
        // At the start of the text, kern 1, bit width 6 and smear 1 give ink columns 1 to 7.
        LONG left = l.width + g.kern, right = left + g.bitWidth - 1 + smearOf(rp);
        if (g.bitWidth) {
            if (l.inkMax < l.inkMin) { l.inkMin = left; l.inkMax = right; }
            else { l.inkMin = std::min(l.inkMin, left); l.inkMax = std::max(l.inkMax, right); }
        }
        l.width += advanceOf(rp, g);
    }
    return l;
}

// Rows are counted from the baseline: a height of 8 and a baseline of 6 give MinY -6 and MaxY 1.
// Columns cover both the advance and ink that reaches past it, so the extent can be wider than
// te_Width.
void extentOf(const RastPort* rp, const Layout& l, struct TextExtent* te) {
    const TextFont* f = rp->Font;
    te->te_Width = (UWORD)std::max<LONG>(l.width, 0);
    te->te_Height = f->tf_YSize;
    LONG minX = l.inkMax >= l.inkMin ? std::min<LONG>(l.inkMin, 0) : 0;
    LONG maxX = std::max<LONG>(l.width - 1, l.inkMax) + italicLean(rp);
    te->te_Extent = {(WORD)minX, (WORD)-(LONG)f->tf_Baseline, (WORD)maxX, (WORD)((LONG)f->tf_YSize - f->tf_Baseline - 1)};
}

}  // namespace

LONG SetFont(RastPort* rp, const TextFont* font) {
    if (!rp || !font) return FALSE;
    // The metrics are copied into the rast port, while AlgoStyle stays; softStyles works out its
    // effect against the new font.
    rp->Font = (TextFont*)font;
    rp->TxHeight = font->tf_YSize;
    rp->TxWidth = font->tf_XSize;
    rp->TxBaseline = font->tf_Baseline;
    rp->TxFlags = font->tf_Flags;
    return TRUE;
}

TextAttr* AskFont(RastPort* rp, TextAttr* attr) {
    if (!rp || !attr || !rp->Font) return attr;
    attr->ta_Name = rp->Font->tf_Message.mn_Node.ln_Name;
    attr->ta_YSize = rp->Font->tf_YSize;
    attr->ta_Style = rp->Font->tf_Style;
    attr->ta_Flags = rp->Font->tf_Flags;
    return attr;
}

ULONG AskSoftStyle(RastPort* rp) {
    if (!rp || !rp->Font) return 0;
    return (ULONG)(~rp->Font->tf_Style & kAlgorithmicStyles);
}

ULONG SetSoftStyle(RastPort* rp, ULONG style, ULONG enable) {
    if (!rp || !rp->Font) return 0;
    // Styles the font already has cannot be switched, so those bits are dropped from enable before
    // AlgoStyle changes.
    enable &= AskSoftStyle(rp);
    rp->AlgoStyle = (UBYTE)((rp->AlgoStyle & ~enable) | (style & enable));
    return (ULONG)(rp->Font->tf_Style | softStyles(rp));
}

WORD TextLength(RastPort* rp, CONST_STRPTR string, ULONG count) {
    if (!rp || !rp->Font || !string) return 0;
    return (WORD)layoutOf(rp, string, (LONG)count, 1).width;
}

// The result goes into the record passed as extent, not into the object being constructed. That
// record is zeroed first, so unusable arguments leave it empty.
TextExtent::TextExtent(RastPort* rp, CONST_STRPTR string, LONG count, struct TextExtent* extent) : TextExtent() {
    if (!extent) return;
    *extent = {};
    if (!rp || !rp->Font || !string || count < 0) return;
    extentOf(rp, layoutOf(rp, string, count, 1), extent);
}

void FontExtent(const TextFont* font, struct TextExtent* extent) {
    if (!font || !extent) return;
    LONG widest = 0, minKern = 0;
    // Goes one past tf_HiChar to include the glyph used for characters outside the font's range.
    for (ULONG c = font->tf_LoChar; c <= (ULONG)font->tf_HiChar + 1 && c <= 255; ++c) {
        Glyph g = glyphOf(font, (UBYTE)c);
        // A glyph's ink may reach past its advance, so the larger of the two counts.
        widest = std::max<LONG>(widest, std::max<LONG>(g.advance, g.kern + g.bitWidth));
        minKern = std::min<LONG>(minKern, g.kern);
    }
    extent->te_Width = (UWORD)widest;
    extent->te_Height = font->tf_YSize;
    extent->te_Extent = {(WORD)minKern, (WORD)-(LONG)font->tf_Baseline, (WORD)(widest - 1),
                         (WORD)((LONG)font->tf_YSize - font->tf_Baseline - 1)};
}

// Measures ever longer runs of characters and stops at the first that breaks a limit, returning
// the count before it. The extent gets the measure of that last fitting run, or zeros if none
// fits.
ULONG TextFit(RastPort* rp, CONST_STRPTR string, ULONG count, struct TextExtent* extent,
              const struct TextExtent* constrainingExtent, LONG direction, ULONG widthLimit, ULONG heightLimit) {
    struct TextExtent* out = extent;
    if (out) *out = {};
    if (!rp || !rp->Font || !string || rp->Font->tf_YSize > heightLimit) return 0;
    LONG step = direction < 0 ? -1 : 1;
    ULONG fits = 0;
    struct TextExtent best{};
    for (ULONG n = 1; n <= count; ++n) {
        struct TextExtent te;
        extentOf(rp, layoutOf(rp, string, (LONG)n, step), &te);
        // Taken from the extent rather than te_Width, so lean and overhanging ink count against
        // the limit.
        ULONG inkWidth = (ULONG)(te.te_Extent.MaxX - te.te_Extent.MinX + 1);
        if (inkWidth > widthLimit) break;
        if (constrainingExtent) {
            const Rectangle& c = constrainingExtent->te_Extent;
            if (te.te_Extent.MinX < c.MinX || te.te_Extent.MaxX > c.MaxX || te.te_Extent.MinY < c.MinY ||
                te.te_Extent.MaxY > c.MaxY)
                break;
        }
        fits = n;
        best = te;
    }
    if (out) *out = best;
    return fits;
}

// Collects all glyphs in one template before painting, then moves the pen position. The left edge
// may be negative, so template columns are offset by it throughout.
LONG Text(RastPort* rp, CONST_STRPTR string, ULONG count) {
    if (!rp || !rp->Font || !string || count == 0) return 0;
    const TextFont* f = rp->Font;
    Layout l = layoutOf(rp, string, (LONG)count, 1);
    LONG lean = italicLean(rp), smear = smearOf(rp);
    // The text as a one-plane template: the cell box of all characters plus ink that reaches
    // outside it (kerning to the left, italic to the right).
    LONG left = std::min<LONG>(0, l.inkMax >= l.inkMin ? l.inkMin : 0);
    LONG right = std::max<LONG>(l.width - 1, l.inkMax) + lean;
    LONG w = right - left + 1, h = f->tf_YSize;
    if (w <= 0 || h <= 0) return 0;
    std::vector<UBYTE> ink((size_t)w * h, 0);
    LONG x = 0;
    for (ULONG i = 0; i < count; ++i) {
        Glyph g = glyphOf(f, (UBYTE)string[i]);
        for (LONG row = 0; row < h; ++row) {
            // Rows lean by their height above the baseline: with a baseline of 6, row 0 moves
            // right by 3 and row 6 stays. The top row's shift equals italicLean, which the width
            // already includes.
            LONG shift = lean ? ((LONG)f->tf_Baseline - row) / 2 : 0;
            for (LONG b = 0; b < g.bitWidth; ++b) {
                if (!glyphBit(f, row, g.bitOffset + b)) continue;
                // s of 0 is the glyph's own pixel; the further steps make the bold smear.
                for (LONG s = 0; s <= smear; ++s) {
                    LONG col = x + g.kern + b + s + shift - left;
                    // Rows well below the baseline shift left and may leave the template; such
                    // pixels are cut off.
                    if (col >= 0 && col < w) ink[(size_t)row * w + col] = 1;
                }
            }
        }
        x += advanceOf(rp, g);
    }
    if (softStyles(rp) & FSF_UNDERLINED) {
        // The underline sits just below the baseline, or on it when the font has no row beneath.
        LONG row = (LONG)f->tf_Baseline + 1 < h ? f->tf_Baseline + 1 : f->tf_Baseline;
        // Starts at the text origin and spans the advance: with left -2 and width 20 it fills
        // columns 2 to 21.
        for (LONG col = -left; col < l.width - left && col < w; ++col) ink[(size_t)row * w + col] = 1;
    }
    // cp_y is the baseline, so the template starts tf_Baseline rows above it.
    LONG ox = rp->cp_x + left, oy = rp->cp_y - f->tf_Baseline;
    {
        Targets t(rp);
        paintBox(t, {ox, oy, ox + w - 1, oy + h - 1}, paintOf(rp),
                 [&](LONG px, LONG py) { return ink[(size_t)(py - oy) * w + (px - ox)] != 0; });
    }
    // Moves by the advance alone; lean and overhanging ink do not push the next text along.
    rp->cp_x = (WORD)(rp->cp_x + l.width);
    return 0;
}

// The upper half of the built-in fonts' character set, made from the topaz glyphs: accented
// letters are the plain letter under (or, for capitals, squeezed below) an accent; a few signs are
// drawn here; the rest show the "not defined" box.
#include <cstring>

#include "fonts_private.h"

namespace gfx {

namespace {

// Answers, for a character code and a position in an 8 by 8 cell, whether the pixel there is
// inked. glyphArtBit tries its sources in a fixed order: the plain topaz art, the two upside-down
// signs, kDrawn, then kComposed, and last the "not defined" box. A composed letter is put together
// at lookup from a base glyph and an accent row, so no finished bitmap is stored. The Accent
// values index both accent tables, so their order and number must match those tables.
enum Accent { kNone, kGrave, kAcute, kCircumflex, kTilde, kDiaeresis, kRing, kCedilla };

// Two rows over a small letter; the first of them alone over a capital.
const char* const kAccentRows[][2] = {
    {"........", "........"}, {".##.....", "...##..."}, {"....##..", "..##...."}, {"..###...", ".##.##.."},
    {".###.##.", "##.###.."}, {".##.##..", "........"}, {"..##....", ".#..#..."}, {"........", "........"},
};
// A capital has a single row for its accent, so its shapes are kept apart from kAccentRows: the
// grave sits one column further right here than in the first row there.
const char* const kAccentOverCapital[] = {"........", "..##....", "...##...", ".##.##..",
                                          "##.###..", ".##.##..", "..##....", "........"};

struct Composed {
    UBYTE code;
    char base;
    Accent accent;
};

// kNone still puts a capital through the squeeze, so 0xD0 is a D with a blank top row.
const Composed kComposed[] = {
    {0xC0, 'A', kGrave}, {0xC1, 'A', kAcute}, {0xC2, 'A', kCircumflex}, {0xC3, 'A', kTilde},
    {0xC4, 'A', kDiaeresis}, {0xC5, 'A', kRing}, {0xC7, 'C', kCedilla}, {0xC8, 'E', kGrave},
    {0xC9, 'E', kAcute}, {0xCA, 'E', kCircumflex}, {0xCB, 'E', kDiaeresis}, {0xCC, 'I', kGrave},
    {0xCD, 'I', kAcute}, {0xCE, 'I', kCircumflex}, {0xCF, 'I', kDiaeresis}, {0xD0, 'D', kNone},
    {0xD1, 'N', kTilde}, {0xD2, 'O', kGrave}, {0xD3, 'O', kAcute}, {0xD4, 'O', kCircumflex},
    {0xD5, 'O', kTilde}, {0xD6, 'O', kDiaeresis}, {0xD9, 'U', kGrave}, {0xDA, 'U', kAcute},
    {0xDB, 'U', kCircumflex}, {0xDC, 'U', kDiaeresis}, {0xDD, 'Y', kAcute}, {0xE0, 'a', kGrave},
    {0xE1, 'a', kAcute}, {0xE2, 'a', kCircumflex}, {0xE3, 'a', kTilde}, {0xE4, 'a', kDiaeresis},
    {0xE5, 'a', kRing}, {0xE7, 'c', kCedilla}, {0xE8, 'e', kGrave}, {0xE9, 'e', kAcute},
    {0xEA, 'e', kCircumflex}, {0xEB, 'e', kDiaeresis}, {0xEC, 'i', kGrave}, {0xED, 'i', kAcute},
    {0xEE, 'i', kCircumflex}, {0xEF, 'i', kDiaeresis}, {0xF1, 'n', kTilde}, {0xF2, 'o', kGrave},
    {0xF3, 'o', kAcute}, {0xF4, 'o', kCircumflex}, {0xF5, 'o', kTilde}, {0xF6, 'o', kDiaeresis},
    {0xF9, 'u', kGrave}, {0xFA, 'u', kAcute}, {0xFB, 'u', kCircumflex}, {0xFC, 'u', kDiaeresis},
    {0xFD, 'y', kAcute}, {0xFF, 'y', kDiaeresis},
};

struct Drawn {
    UBYTE code;
    const char* rows[8];
};

// These are searched before kComposed, so a code present in both tables would show the drawing.
const Drawn kDrawn[] = {
    {0xA0, {"........", "........", "........", "........", "........", "........", "........", "........"}},
    {0xB0, {"..###...", ".##.##..", "..###...", "........", "........", "........", "........", "........"}},
    {0xB7, {"........", "........", "........", "...##...", "........", "........", "........", "........"}},
    {0xD7, {"........", "##...##.", ".##.##..", "..###...", ".##.##..", "##...##.", "........", "........"}},
    {0xDF, {".####...", "##..##..", "##.##...", "##..##..", "##..##..", "##.##...", "##......", "........"}},
    {0xF7, {"........", "...##...", "........", ".######.", "........", "...##...", "........", "........"}},
};

// Positions outside the cell read as blank instead of indexing a neighbouring glyph; the
// upside-down signs need this, as they ask for row -1.
bool topazBit(int artGlyph, int row, int col) {
    if (row < 0 || row > 7 || col < 0 || col > 7) return false;
    return kTopazArt[artGlyph * 8 + row][col] == '#';
}

int artOf(char c) { return c - 32; }

}  // namespace

bool glyphArtBit(int code, int row, int col) {
    if (row < 0 || row > 7 || col < 0 || col > 7) return false;
    if (code >= 32 && code <= 126) return topazBit(code - 32, row, col);
    const int notDefined = kTopazGlyphs - 1;
    // Flipping about row 3 swaps rows 0 and 6; row 7 asks for row -1 and stays blank.
    if (code == 0xA1 || code == 0xBF) return topazBit(artOf(code == 0xA1 ? '!' : '?'), 6 - row, col);   // upside down
    for (const Drawn& d : kDrawn)
        if (d.code == code) return d.rows[row][col] == '#';
    for (const Composed& c : kComposed) {
        if (c.code != code) continue;
        bool capital = c.base >= 'A' && c.base <= 'Z';
        // Tested before the capital case, so C and c both keep their full height; the hook
        // replaces whatever the letter has in row 7.
        if (c.accent == kCedilla) return row == 7 ? col == 2 || col == 3 : topazBit(artOf(c.base), row, col);
        if (capital) {
            // The accent on the top row, the letter's seven rows in six (its middle row left out).
            static const int rows[8] = {-1, 0, 1, 2, 4, 5, 6, 7};
            // Row 0 returns here, so the -1 in the table is never used as an art row. Row 4 shows
            // art row 4, which skips art row 3.
            if (row == 0) return c.accent != kNone && kAccentOverCapital[c.accent][col] == '#';
            return topazBit(artOf(c.base), rows[row], col);
        }
        // The accent replaces the base glyph's top two rows, so anything the letter draws there is
        // lost.
        if (row < 2) return kAccentRows[c.accent][row][col] == '#';
        return topazBit(artOf(c.base), row, col);
    }
    return topazBit(notDefined, row, col);
}

}  // namespace gfx

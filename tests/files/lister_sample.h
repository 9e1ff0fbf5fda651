// A list format with a value of its own in every field, and its stored bytes.
#pragma once
#include <cstring>

#include "more_fixture.h"

// Starts from a cleared record, so bytes not set below are zero as in the stored form. The first
// and last bytes of show_pattern_p are set to show that its full 40 bytes are carried.
inline ListFormat make_sample_format() {
    ListFormat f{};
    const UBYTE pens[8] = {1, 0, 2, 1, 3, 0, 2, 3};
    memcpy(f.files_unsel, pens, 8);
    f.sort = SortFormat{4, 5, SEPARATE_FILESFIRST};
    const BYTE columns[16] = {0, 1, 3, 2, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    memcpy(f.display_pos, columns, 16);
    for (int i = 0; i < 15; i++) f.display_len[i] = (BYTE)(0x10 + i);
    f.flags = 0x21;
    f.show_free = -3;
    strcpy(f.show_pattern, "#?.info");
    strcpy(f.hide_pattern, "~(x)");
    f.show_pattern_p[0] = (char)0x80;
    f.show_pattern_p[39] = (char)0x81;
    return f;
}
inline const ListFormat kSampleFormat = make_sample_format();
inline ListFormat sample_format() { return kSampleFormat; }

// Written by hand and not copied from the struct, so a wrong offset or field size shows up. The
// parts add up to 44 bytes and four patterns of 40, 204 in all; a field added to the format must
// be added here too.
inline Bytes sample_format_bytes() {
    return hex(R"(
        01 00 02 01 03 00 02 03     #   0 pens: files, selected files, dirs, selected dirs
        04 05 02                    #   8 sort, sort_flags, separation
        00 01 03 02 04 FF FF FF FF FF FF FF FF FF FF FF   # 11 display_pos
        10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E      # 27 display_len
        21 FD                       #  42 flags, show_free (-3)
    )") + field("#?.info", 40) + field("~(x)", 40) + "\x80" + zeros(38) + "\x81" + zeros(40);
}

// File-type recognition and search in files: the opcodes of a recognition program and the
// flags of SearchFile. A match handle is private to the library; callers hold it as a pointer.
#pragma once
#include "exec/types.h"

// Recognition program: an opcode 1 to 19, its argument text, and the byte that ended the
// argument (a connector, a separator or the program's end).
ZARN_ENUM(UBYTE) {
    FTOP_NOOP = 0,
    FTOP_MATCH = 1,
    FTOP_MATCHNAME = 2,
    FTOP_MATCHBITS = 3,
    FTOP_MATCHCOMMENT = 4,
    FTOP_MATCHSIZE = 5,
    FTOP_MATCHDATE = 6,
    FTOP_MOVETO = 7,
    FTOP_MOVE = 8,
    FTOP_SEARCHFOR = 9,
    FTOP_MATCHFORM = 10,
    FTOP_FINDCHUNK = 11,
    FTOP_MATCHDTGROUP = 12,
    FTOP_MATCHDTID = 13,
    FTOP_MATCHNOCASE = 14,
    FTOP_DIRECTORY = 15,
    FTOP_MODULE = 16,
    FTOP_DISK = 17,
    FTOP_SEARCHRANGE = 18,
    FTOP_MATCHCHUNK = 19,
    FTOP_LAST = 20,
    FTOP_SPECIAL = 252,
    FTOP_OR = 253,
    FTOP_AND = 254,
    FTOP_ENDSECTION = 255,
};

// SearchFile flags.
ZARN_ENUM(ULONG) {
    SEARCHF_IGNORE_CASE = 1,    // letters compared in upper case
    SEARCHF_WILDCARD_CHAR = 2,  // "?" in the pattern matches any byte
    SEARCHF_WHOLE_WORD = 4,     // a match must be a whole word
};

// The music-module check the module test asks for, in the product's own music library.
#define ZARN_MUSIC_LIBRARY "zarn5:libs/tescamusic.library"

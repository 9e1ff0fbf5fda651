// Running a recognition program: commands left to right, no precedence. A success followed by
// OR ends with a match (the two seeks excepted); a failure skips to the next connector: AND
// ends without a match, OR rewinds the file to where the last success left it and goes on.
#include <cstring>

#include "core/libdata.h"
#include "filetypes/ftcache.h"
#include "filetypes/matchhandle.h"
#include "libraries/zarn5/entries.h"

namespace {

constexpr ULONG kMaxArgument = MATCH_ARG_SIZE - 1;

bool ends_argument(UBYTE c) { return c == 0 || c == FTOP_OR || c == FTOP_AND || c == FTOP_ENDSECTION; }
bool is_opcode(UBYTE c) { return c >= FTOP_MATCH && c < FTOP_LAST; }

struct Run {
    MatchHandle* handle;
    Cfg_Filetype* type;
    const UBYTE* program;
    LONG saved_position = 0;
    bool disk_tested = false;
    bool directory_matched = false;
};

// Copies the argument into the handle's buffer and returns the byte that ended it. Text beyond
// the buffer is passed over up to the real end, so it is never taken for commands.
UBYTE read_argument(Run& run, const UBYTE*& p) {
    UBYTE* out = run.handle->buffer;
    memset(out, 0, 4);
    ULONG n = 0;
    for (; !ends_argument(*p); p++)
        if (n < kMaxArgument) out[n++] = *p;
    out[n] = 0;
    UBYTE end = *p;
    if (end) p++;
    return end;
}

bool run_test(Run& run, UBYTE op) {
    MatchHandle* h = run.handle;
    switch (op) {
    case FTOP_MATCH: return filetype_match_chars(h, false);
    case FTOP_MATCHNOCASE: return filetype_match_chars(h, true);
    case FTOP_MATCHNAME: return filetype_match_pattern(h, h->fib.fib_FileName);
    case FTOP_MATCHCOMMENT: return filetype_match_pattern(h, h->fib.fib_Comment);
    case FTOP_MATCHBITS: return filetype_match_bits(h);
    case FTOP_MATCHSIZE: return filetype_match_size(h);
    case FTOP_MATCHDATE: return filetype_match_date(h);
    case FTOP_MOVETO: return filetype_move(h, false);
    case FTOP_MOVE: return filetype_move(h, true);
    case FTOP_SEARCHFOR: return filetype_search(h, false);
    case FTOP_SEARCHRANGE: return filetype_search(h, true);
    case FTOP_MATCHFORM: return filetype_match_form(h);
    case FTOP_FINDCHUNK: return filetype_find_chunk(h, false);
    case FTOP_MATCHCHUNK: return filetype_find_chunk(h, true);
    case FTOP_MATCHDTGROUP: return filetype_match_datatype(h, false);
    case FTOP_MATCHDTID: return filetype_match_datatype(h, true);
    case FTOP_DIRECTORY: return run.directory_matched = !h->file && !(h->flags & MHF_DISK);
    case FTOP_MODULE: return filetype_module(h);
    case FTOP_DISK:
        if (h->file) return false;
        run.disk_tested = true;
        return filetype_disk(h, run.type);
    default: return false;
    }
}

// After a failure: the next AND or OR from the byte that ended the argument; NULL when there is none.
const UBYTE* next_connector(const UBYTE* from) {
    for (const UBYTE* p = from; *p; p++)
        if (*p == FTOP_OR || *p == FTOP_AND) return p;
    return nullptr;
}

bool run_program(Run& run) {
    MatchHandle* h = run.handle;
    bool result = false;
    const UBYTE* p = run.program;
    while (*p) {
        UBYTE op = *p++;
        if (!is_opcode(op)) continue;
        UBYTE end = read_argument(run, p);
        const UBYTE* terminator = end ? p - 1 : p;
        if (run_test(run, op)) {
            if (h->file) run.saved_position = L_SeekBuf(h->file, 0, OFFSET_CURRENT);
            result = true;
            if (end == FTOP_OR && op != FTOP_MOVETO && op != FTOP_MOVE) return true;
            if (!end) break;
            continue;
        }
        const UBYTE* connector = next_connector(terminator);
        if (!connector || *connector == FTOP_AND) return false;
        if (h->file && run.saved_position >= 0) L_SeekBuf(h->file, run.saved_position, OFFSET_BEGINNING);
        result = false;
        p = connector + 1;
    }
    return result;
}

}  // namespace

// Runs the file type's recognition program on the object from its start; results are cached by
// path and type when the cache is on (library flag 0x20), and a cached result is given without
// running the program.
// handle: the object's match handle; type: the file type.
// Returns TRUE when the program matches; FALSE for a NULL handle or a type without a program.
BOOL L_MatchFiletype(MatchHandle* handle, Cfg_Filetype* type) {
    if (!handle) return FALSE;
    LibData* data = zarn_libdata();
    ULONG cached = FindFiletypeCache(handle, type, data);
    if (cached != FTCACHE_NONE) return (BOOL)cached;
    if (!type || !type->recognition || !type->recognition[0]) return FALSE;
    if (handle->file) L_SeekBuf(handle->file, 0, OFFSET_BEGINNING);
    handle->last_chunk = 0;
    handle->chunk_size = 0;
    Run run{handle, type, type->recognition};
    bool result = run_program(run);
    if (!handle->file && !run.disk_tested && !run.directory_matched) result = false;
    AddFiletypeCache(handle, type, result ? TRUE : FALSE, data);
    return result ? TRUE : FALSE;
}

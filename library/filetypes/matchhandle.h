// The match handle: what recognition programs ask about one file, directory or disk, gathered
// once, and the file position the tests move.
#pragma once
#include "dos/dos.h"
#include "exec/types.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/doslist.h"  // DISKTYPE_BAD
#include "libraries/zarn5/filetypes.h"

struct DataType;

enum : ULONG { MATCH_ARG_SIZE = 1024, MATCH_WILD_SIZE = 260, MATCH_WILD_LIMIT = 258, MATCH_NAME_SIZE = 256 };

struct MatchHandle {
    char* name;                  // the caller's string: it must live as long as the handle
    BPTR lock;                   // shared
    APTR file;                   // buffered file; NULL for directories and disks
    UBYTE buffer[MATCH_ARG_SIZE];   // the running test's argument, NUL-terminated
    UBYTE wild_buf[MATCH_WILD_SIZE];  // a parsed pattern, or the bytes a byte test read
    FileInfoBlock fib;
    ULONG iff_form;              // FORM type, or 0
    ULONG last_chunk;            // header position of the chunk the last chunk test found, 0 for none
    ULONG chunk_size;
    DataType* datatype;
    LONG flags;                  // MHF_
    char fullname[MATCH_NAME_SIZE];  // the cache key; empty when the path did not fit
    InfoData info;
    ULONG disk_type;
};

enum : LONG {
    MHF_DATATYPE = 0x01,
    MHF_MODULE_TESTED = 0x02,
    MHF_MODULE = 0x04,
    MHF_EXECUTABLE = 0x08,
    MHF_DISK = 0x10,
};

enum : ULONG {
    DISKTYPE_KICK = 0x4B49434Bu,
    DISKTYPE_NDOS = 0x4E444F53u,
    DISKTYPE_RAM = 0x52414D00u,
};

// The single tests the program runner calls (each returns true on success).
bool filetype_match_chars(MatchHandle* handle, bool nocase);
bool parse_prot_string(const char* string, ULONG* prot);   // prot[0] must be present, prot[1] must be absent
bool parse_date_string(char* string, struct DateStamp* date);     // date[0] start, date[1] end; false when unreadable
bool filetype_match_bits(MatchHandle* handle);
bool filetype_match_size(MatchHandle* handle);
bool filetype_match_date(MatchHandle* handle);
bool filetype_match_pattern(MatchHandle* handle, const char* subject);
bool filetype_move(MatchHandle* handle, bool relative);
bool filetype_search(MatchHandle* handle, bool ranged);
bool filetype_match_form(MatchHandle* handle);
bool filetype_find_chunk(MatchHandle* handle, bool next_only);
bool filetype_match_datatype(MatchHandle* handle, bool by_id);
bool filetype_module(MatchHandle* handle);
bool filetype_disk(MatchHandle* handle, Cfg_Filetype* type);

// The first four bytes of the argument, big-endian (the argument is NUL-padded to four).
ULONG argument_id(const UBYTE* buffer, bool lowercase);

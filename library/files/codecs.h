// One big-endian codec per stored configuration record: each record is described once, as a
// table of its fields in stored order, and converted between its host struct and its stored
// image (68k packing, big-endian) by the same two loops.
#pragma once
#include <cstddef>
#include <cstdint>

#include "exec/types.h"

struct IFFHandle;

// One field: where it lives in the host struct, the width of one element (1, 2 or 4 bytes) and
// how many elements follow each other (arrays).
struct StoredField {
    uint16_t native_offset;
    uint8_t width;
    uint16_t count;
};

struct StoredLayout {
    const StoredField* fields;
    size_t field_count;
    ULONG stored_size;
};

extern const StoredLayout kSetsLayout;  // CFG_SETS, 134 bytes
extern const StoredLayout kBtnwLayout;  // CFG_BTNW, 80
extern const StoredLayout kButnLayout;  // CFG_BUTN, 14
extern const StoredLayout kFuncLayout;  // CFG_FUNC, 22
extern const StoredLayout kStrtLayout;  // CFG_STRT, 382
extern const StoredLayout kTypeLayout;  // CFG_TYPE, 46
extern const StoredLayout kLstrLayout;  // CFG_LSTR, 248

// The largest stored record any layout may describe.
inline constexpr ULONG kMaxStoredSize = 4608;

// Record -> stored image (layout.stored_size bytes at `out`).
void stored_encode(const StoredLayout& layout, const void* record, UBYTE* out);
// Stored image -> record.
void stored_decode(const StoredLayout& layout, const UBYTE* in, void* record);
// A stored image of which only the first `length` bytes are known: those bytes replace the
// record's leading stored bytes, the rest of the record stays as it was.
void stored_merge(const StoredLayout& layout, const UBYTE* in, ULONG length, void* record);

// Reads at most the stored size from the current chunk into the record (a shorter chunk changes
// only the leading bytes). Returns the bytes read, or -1.
LONG iff_read_record(IFFHandle* iff, const StoredLayout& layout, void* record);
// The record's stored image into the pushed chunk.
BOOL iff_write_record_bytes(IFFHandle* iff, const StoredLayout& layout, const void* record);
// The record's stored image as a whole chunk.
BOOL iff_write_record_chunk(IFFHandle* iff, ULONG id, const StoredLayout& layout, const void* record);

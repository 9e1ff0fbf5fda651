/*
 * Converts configuration records between their in-memory structs and a packed, big-endian byte
 * image, so stored data depends on neither the compiler's padding nor the host's byte order. A
 * table per record lists the fields in stored order, and one encode loop and one decode loop serve
 * every table. Reading takes bytes from the current chunk, lays them over the record's present
 * contents and decodes the result; writing encodes into a stack buffer and hands that to the IFF
 * writer. Nothing is kept between calls.
 */
#include "files/codecs.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/config.h"

namespace {
// Strips all array extents first, so an array member yields the width of one element and can be
// byte-swapped element by element.
template <class M>
constexpr uint8_t element_width() {
    using E = std::remove_all_extents_t<M>;
    static_assert(std::is_arithmetic_v<E>, "stored fields are numbers or arrays of numbers");
    static_assert(sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4, "stored numbers are 1, 2 or 4 bytes");
    return (uint8_t)sizeof(E);
}

// Works on a plain number (count 1) or an array: a char[16] member becomes width 1, count 16, and
// a four-element UWORD array width 2, count 4. A struct member fails the assertion in
// element_width, so its numbers have to be listed singly.
#define FIELD(T, m)                                                                                       \
    StoredField {                                                                                         \
        (uint16_t) offsetof(T, m), element_width<decltype(std::declval<T&>().m)>(),                       \
            (uint16_t)(sizeof(std::declval<T&>().m) / element_width<decltype(std::declval<T&>().m)>()) \
    }

// Adds up stored bytes only, without the struct's padding. The assertion after each table compares
// this with the fixed record size, so a forgotten or resized field stops the build; two swapped
// fields of equal size would not.
template <size_t N>
constexpr ULONG stored_total(const StoredField (&fields)[N]) {
    ULONG total = 0;
    for (const StoredField& f : fields) total += (ULONG)f.width * f.count;
    return total;
}

#define BOX(T, b) FIELD(T, b.Left), FIELD(T, b.Top), FIELD(T, b.Width), FIELD(T, b.Height)

// Order here is the order in the file, whatever the struct's own order. Pad fields are listed too,
// because leaving one out would shift everything stored after it.
constexpr StoredField kSetsFields[] = {
    FIELD(CFG_SETS, copy_flags),       FIELD(CFG_SETS, delete_flags),    FIELD(CFG_SETS, error_flags),
    FIELD(CFG_SETS, general_flags),    FIELD(CFG_SETS, icon_flags),      FIELD(CFG_SETS, replace_method),
    FIELD(CFG_SETS, replace_flags),    FIELD(CFG_SETS, update_flags),    FIELD(CFG_SETS, dir_flags),
    FIELD(CFG_SETS, view_flags),       FIELD(CFG_SETS, hide_method),     FIELD(CFG_SETS, pad1),
    FIELD(CFG_SETS, pad2),             FIELD(CFG_SETS, max_buffer_count), FIELD(CFG_SETS, date_format),
    FIELD(CFG_SETS, date_flags),       FIELD(CFG_SETS, pri_main),        FIELD(CFG_SETS, pri_lister),
    FIELD(CFG_SETS, flags),            FIELD(CFG_SETS, pop_code),        FIELD(CFG_SETS, pop_qual),
    FIELD(CFG_SETS, pop_qual_mask),    FIELD(CFG_SETS, pop_qual_same),   FIELD(CFG_SETS, popup_delay),
    FIELD(CFG_SETS, max_openwith),     FIELD(CFG_SETS, command_line_length), FIELD(CFG_SETS, max_filename),
    FIELD(CFG_SETS, pad),
};
static_assert(stored_total(kSetsFields) == CFG_SETS_STORED_SIZE);

constexpr StoredField kBtnwFields[] = {
    FIELD(CFG_BTNW, name),      BOX(CFG_BTNW, pos),     FIELD(CFG_BTNW, font_name), FIELD(CFG_BTNW, font_size),
    FIELD(CFG_BTNW, columns),   FIELD(CFG_BTNW, rows),  FIELD(CFG_BTNW, flags),
};
static_assert(stored_total(kBtnwFields) == CFG_BTNW_STORED_SIZE);

constexpr StoredField kButnFields[] = {
    FIELD(CFG_BUTN, fpen),  FIELD(CFG_BUTN, bpen),  FIELD(CFG_BUTN, flags),
    FIELD(CFG_BUTN, count), FIELD(CFG_BUTN, pad_1), FIELD(CFG_BUTN, pad_2),
};
static_assert(stored_total(kButnFields) == CFG_BUTN_STORED_SIZE);

constexpr StoredField kFuncFields[] = {
    FIELD(CFG_FUNC, flags),     FIELD(CFG_FUNC, flags2),    FIELD(CFG_FUNC, pad_1),
    FIELD(CFG_FUNC, code),      FIELD(CFG_FUNC, qual),      FIELD(CFG_FUNC, func_type),
    FIELD(CFG_FUNC, qual_mask), FIELD(CFG_FUNC, qual_same),
};
static_assert(stored_total(kFuncFields) == CFG_FUNC_STORED_SIZE);

constexpr StoredField kStrtFields[] = {
    FIELD(CFG_STRT, label),      FIELD(CFG_STRT, image),     FIELD(CFG_STRT, flags),
    FIELD(CFG_STRT, fpen),       FIELD(CFG_STRT, label_fpen), FIELD(CFG_STRT, sel_fpen),
    FIELD(CFG_STRT, pad1),       FIELD(CFG_STRT, pad),       FIELD(CFG_STRT, label_fontname),
    FIELD(CFG_STRT, label_fontsize),
};
static_assert(stored_total(kStrtFields) == CFG_STRT_STORED_SIZE);

constexpr StoredField kTypeFields[] = {
    FIELD(CFG_TYPE, name),     FIELD(CFG_TYPE, id),  FIELD(CFG_TYPE, flags),
    FIELD(CFG_TYPE, priority), FIELD(CFG_TYPE, pad), FIELD(CFG_TYPE, count),
};
static_assert(stored_total(kTypeFields) == CFG_TYPE_STORED_SIZE);

#define LISTFORMAT(T, f)                                                                             \
    FIELD(T, f.files_unsel), FIELD(T, f.files_sel), FIELD(T, f.dirs_unsel), FIELD(T, f.dirs_sel),   \
        FIELD(T, f.sort.sort), FIELD(T, f.sort.sort_flags), FIELD(T, f.sort.separation),             \
        FIELD(T, f.display_pos), FIELD(T, f.display_len), FIELD(T, f.flags), FIELD(T, f.show_free), \
        FIELD(T, f.show_pattern), FIELD(T, f.hide_pattern), FIELD(T, f.show_pattern_p),              \
        FIELD(T, f.hide_pattern_p)

constexpr StoredField kLstrFields[] = {
    BOX(CFG_LSTR, pos[0]), BOX(CFG_LSTR, pos[1]), FIELD(CFG_LSTR, icon_x), FIELD(CFG_LSTR, icon_y),
    LISTFORMAT(CFG_LSTR, format), FIELD(CFG_LSTR, flags), FIELD(CFG_LSTR, pad),
};
static_assert(stored_total(kLstrFields) == CFG_LSTR_STORED_SIZE);

// The layout refers to the table instead of copying it, so the table must outlive it; the tables
// above have static storage.
template <size_t N>
constexpr StoredLayout layout_of(const StoredField (&fields)[N]) {
    return StoredLayout{fields, N, stored_total(fields)};
}

// memcpy avoids any alignment demand on the address. Signed fields come back as their raw bit
// pattern, not sign-extended, which is enough because store_native cuts the value to the same
// width again.
ULONG load_native(const UBYTE* at, uint8_t width) {
    switch (width) {
    case 1: return *at;
    case 2: { uint16_t v; memcpy(&v, at, 2); return v; }
    default: { uint32_t v; memcpy(&v, at, 4); return v; }
    }
}

void store_native(UBYTE* at, uint8_t width, ULONG value) {
    switch (width) {
    case 1: *at = (UBYTE)value; break;
    case 2: { uint16_t v = (uint16_t)value; memcpy(at, &v, 2); break; }
    default: { uint32_t v = value; memcpy(at, &v, 4); break; }
    }
}
}  // namespace

const StoredLayout kSetsLayout = layout_of(kSetsFields);
const StoredLayout kBtnwLayout = layout_of(kBtnwFields);
const StoredLayout kButnLayout = layout_of(kButnFields);
const StoredLayout kFuncLayout = layout_of(kFuncFields);
const StoredLayout kStrtLayout = layout_of(kStrtFields);
const StoredLayout kTypeLayout = layout_of(kTypeFields);
const StoredLayout kLstrLayout = layout_of(kLstrFields);

// The caller provides at least stored_size bytes at out.
void stored_encode(const StoredLayout& layout, const void* record, UBYTE* out) {
    const UBYTE* base = static_cast<const UBYTE*>(record);
    for (size_t i = 0; i < layout.field_count; i++) {
        const StoredField& f = layout.fields[i];
        for (uint16_t n = 0; n < f.count; n++) {
            ULONG v = load_native(base + f.native_offset + (size_t)n * f.width, f.width);
            // Most significant byte first: for width 2 and value 0x1234, out[1] gets 0x34 (shift
            // 0) and out[0] gets 0x12 (shift 8).
            for (int b = f.width - 1; b >= 0; b--) out[b] = (UBYTE)(v >> (8 * (f.width - 1 - b)));
            out += f.width;
        }
    }
}

// Reads exactly stored_size bytes from in, so shorter input has to go through stored_merge.
void stored_decode(const StoredLayout& layout, const UBYTE* in, void* record) {
    UBYTE* base = static_cast<UBYTE*>(record);
    for (size_t i = 0; i < layout.field_count; i++) {
        const StoredField& f = layout.fields[i];
        for (uint16_t n = 0; n < f.count; n++) {
            ULONG v = 0;
            // Bytes 0x12, 0x34 build up as 0x12, then 0x1234, on a host of either byte order.
            for (int b = 0; b < f.width; b++) v = v << 8 | in[b];
            store_native(base + f.native_offset + (size_t)n * f.width, f.width, v);
            in += f.width;
        }
    }
}

// Lets a short chunk update just the leading part of a record, while later fields keep the values
// the caller set beforehand.
void stored_merge(const StoredLayout& layout, const UBYTE* in, ULONG length, void* record) {
    UBYTE image[kMaxStoredSize];
    if (length >= layout.stored_size) {  // nothing of the record is kept
        stored_decode(layout, in, record);
        return;
    }
    // The overlay is done in stored form, since length counts stored bytes, not struct bytes. A
    // cut inside a field mixes both: 0x11223344 overlaid with only AA BB becomes 0xAABB3344.
    stored_encode(layout, record, image);
    memcpy(image, in, length);
    stored_decode(layout, image, record);
}

// Asks for at most stored_size bytes, which must fit in kMaxStoredSize. A result of zero or less
// leaves the record untouched and is returned as it is.
LONG iff_read_record(IFFHandle* iff, const StoredLayout& layout, void* record) {
    UBYTE image[kMaxStoredSize];
    LONG got = L_IFFReadChunkBytes(iff, image, (LONG)layout.stored_size);
    if (got > 0) stored_merge(layout, image, (ULONG)got, record);
    return got;
}

// Adds the record to a chunk the caller has already pushed, so more data can follow it, as
// L_SaveButton does with its strings.
BOOL iff_write_record_bytes(IFFHandle* iff, const StoredLayout& layout, const void* record) {
    UBYTE image[kMaxStoredSize];
    stored_encode(layout, record, image);
    return L_IFFWriteChunkBytes(iff, (char*)image, (LONG)layout.stored_size);
}

// Writes the record as a complete chunk of its own, with no push or pop by the caller.
BOOL iff_write_record_chunk(IFFHandle* iff, ULONG id, const StoredLayout& layout, const void* record) {
    UBYTE image[kMaxStoredSize];
    stored_encode(layout, record, image);
    return L_IFFWriteChunk(iff, (char*)image, id, layout.stored_size);
}

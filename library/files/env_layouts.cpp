/*
 * The stored form of lister definitions, sound entries and the environment record is described
 * here as tables that pair each host field with its element width and count. The macros derive
 * these numbers from the structs, and compile-time sums check each table against its stored size.
 * Table order is file order, while the host offset may be anything the compiler chose. The
 * environment table is the exception to fixed tables: it is joined on first use from a head, the
 * shared settings table and a tail.
 */
#include "files/env_layouts.h"

#include <type_traits>
#include <utility>
#include <vector>

#include "libraries/zarn5/config.h"

namespace {
// Strips every array dimension, so an array of strings counts as one flat run of single bytes.
template <class M>
constexpr uint8_t element_width() {
    using E = std::remove_all_extents_t<M>;
    // A struct or pointer has no fixed stored form, so such a member has to be listed through its
    // own numeric fields, as BOX and LISTFORMAT do.
    static_assert(std::is_arithmetic_v<E>, "stored fields are numbers or arrays of numbers");
    static_assert(sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4, "stored numbers are 1, 2 or 4 bytes");
    return (uint8_t)sizeof(E);
}

// Host offset, width and count all come from the member's declaration: a pair of UBYTE pens gives
// width 1 and count 2. Changing a member's type therefore changes the stored format as well.
#define FIELD(T, m)                                                                                       \
    StoredField {                                                                                         \
        (uint16_t) offsetof(T, m), element_width<decltype(std::declval<T&>().m)>(),                       \
            (uint16_t)(sizeof(std::declval<T&>().m) / element_width<decltype(std::declval<T&>().m)>()) \
    }
#define BOX(T, b) FIELD(T, b.Left), FIELD(T, b.Top), FIELD(T, b.Width), FIELD(T, b.Height)
// Used by both the lister definition and the environment, so reordering or adding a field here
// changes two file formats.
#define LISTFORMAT(T, f)                                                                             \
    FIELD(T, f.files_unsel), FIELD(T, f.files_sel), FIELD(T, f.dirs_unsel), FIELD(T, f.dirs_sel),   \
        FIELD(T, f.sort.sort), FIELD(T, f.sort.sort_flags), FIELD(T, f.sort.separation),             \
        FIELD(T, f.display_pos), FIELD(T, f.display_len), FIELD(T, f.flags), FIELD(T, f.show_free), \
        FIELD(T, f.show_pattern), FIELD(T, f.hide_pattern), FIELD(T, f.show_pattern_p),              \
        FIELD(T, f.hide_pattern_p)

// Sums width times count without any alignment, so gaps in the stored record must be listed as pad
// fields. The checks built on it catch a missing or resized field, but not two fields of equal
// size that were swapped.
template <size_t N>
constexpr ULONG stored_total(const StoredField (&fields)[N]) {
    ULONG total = 0;
    for (const StoredField& f : fields) total += (ULONG)f.width * f.count;
    return total;
}

constexpr StoredField kDlstFields[] = {BOX(CFG_DLST, pos), LISTFORMAT(CFG_DLST, format), FIELD(CFG_DLST, flags)};
static_assert(stored_total(kDlstFields) == CFG_DLST_STORED_SIZE);

// The list node of the entry is left out because it belongs to the host's list and has no place in
// the file.
constexpr StoredField kSoundFields[] = {
    FIELD(Cfg_SoundEntry, dse_Name),  FIELD(Cfg_SoundEntry, dse_Volume), FIELD(Cfg_SoundEntry, dse_Flags),
    FIELD(Cfg_SoundEntry, dse_Sound), FIELD(Cfg_SoundEntry, dse_Random), FIELD(Cfg_SoundEntry, dse_RandomVolume),
};
static_assert(stored_total(kSoundFields) == CFG_SOUNDENTRY_STORED_SIZE);

// CFG_ENVR up to its settings record, and from the field after it.
constexpr StoredField kEnvrHead[] = {
    FIELD(CFG_ENVR, screen_mode),       FIELD(CFG_ENVR, screen_flags),
    FIELD(CFG_ENVR, screen_depth),      FIELD(CFG_ENVR, screen_width),
    FIELD(CFG_ENVR, screen_height),     FIELD(CFG_ENVR, palette),
    FIELD(CFG_ENVR, pubscreen_name),    BOX(CFG_ENVR, window_pos),
    FIELD(CFG_ENVR, general_screen_flags), FIELD(CFG_ENVR, source_col),
    FIELD(CFG_ENVR, dest_col),          FIELD(CFG_ENVR, palette_count),
    FIELD(CFG_ENVR, pad1),              FIELD(CFG_ENVR, font_name),
    FIELD(CFG_ENVR, env_Colours),       FIELD(CFG_ENVR, env_ColourFlag),
    FIELD(CFG_ENVR, env_NewIconsFlags), FIELD(CFG_ENVR, pad3),
    FIELD(CFG_ENVR, status_text),       FIELD(CFG_ENVR, font_size),
    FIELD(CFG_ENVR, pad4),              FIELD(CFG_ENVR, display_options),
    FIELD(CFG_ENVR, main_window_type),  FIELD(CFG_ENVR, hotkey_flags),
    FIELD(CFG_ENVR, hotkey_code),       FIELD(CFG_ENVR, hotkey_qual),
    LISTFORMAT(CFG_ENVR, list_format),  FIELD(CFG_ENVR, backdrop_prefs),
    FIELD(CFG_ENVR, desktop_location),  FIELD(CFG_ENVR, output_window),
    FIELD(CFG_ENVR, output_device),     FIELD(CFG_ENVR, default_stack),
    FIELD(CFG_ENVR, scr_title_text),    FIELD(CFG_ENVR, lister_options),
    FIELD(CFG_ENVR, flags),             FIELD(CFG_ENVR, lister_popup_code),
    FIELD(CFG_ENVR, lister_popup_qual), FIELD(CFG_ENVR, env_flags),
    FIELD(CFG_ENVR, clock_left),        FIELD(CFG_ENVR, clock_top),
    FIELD(CFG_ENVR, devices_col),       FIELD(CFG_ENVR, volumes_col),
    FIELD(CFG_ENVR, lister_width),      FIELD(CFG_ENVR, lister_height),
    FIELD(CFG_ENVR, version),           FIELD(CFG_ENVR, gauge_col),
    FIELD(CFG_ENVR, icon_fpen),         FIELD(CFG_ENVR, icon_bpen),
    FIELD(CFG_ENVR, icon_style),        FIELD(CFG_ENVR, env_NewIconsPrecision),
    FIELD(CFG_ENVR, desktop_flags),     FIELD(CFG_ENVR, iconw_fpen),
    FIELD(CFG_ENVR, iconw_bpen),        FIELD(CFG_ENVR, iconw_style),
    FIELD(CFG_ENVR, desktop_popup_default), FIELD(CFG_ENVR, pad),
    FIELD(CFG_ENVR, env_BackgroundPic), FIELD(CFG_ENVR, env_BackgroundFlags),
};
// This is the position in the stored image, not in the host struct, where padding and alignment
// can differ.
constexpr ULONG kEnvrSettingsOffset = 2998;
static_assert(stored_total(kEnvrHead) == kEnvrSettingsOffset);

constexpr StoredField kEnvrTail[] = {
    FIELD(CFG_ENVR, pad2), FIELD(CFG_ENVR, env_BackgroundBorderColour), FIELD(CFG_ENVR, themes_location),
    FIELD(CFG_ENVR, pad_big),
};
// Head, settings and tail must fill the record exactly: 2998 + 134 leaves 1458 of the 4590 bytes
// for the tail.
static_assert(kEnvrSettingsOffset + CFG_SETS_STORED_SIZE + stored_total(kEnvrTail) == CFG_ENVR_STORED_SIZE);
static_assert(CFG_ENVR_STORED_SIZE <= kMaxStoredSize);

// The layout keeps a pointer to the table and does not copy it, so the table has to live as long
// as the layout.
template <size_t N>
constexpr StoredLayout layout_of(const StoredField (&fields)[N]) {
    return StoredLayout{fields, N, stored_total(fields)};
}

// The settings fields taken from their own table, moved to where the record sits in CFG_ENVR.
std::vector<StoredField> envr_fields() {
    // The settings fields have to sit between head and tail, because a field's stored position
    // follows from the sizes of those before it.
    std::vector<StoredField> fields(std::begin(kEnvrHead), std::end(kEnvrHead));
    const auto base = (uint16_t)offsetof(CFG_ENVR, settings);
    for (size_t i = 0; i < kSetsLayout.field_count; i++) {
        // Works on a copy, so the shared settings table keeps offsets relative to its own record;
        // a field at offset 4 there becomes base + 4 here.
        StoredField f = kSetsLayout.fields[i];
        f.native_offset = (uint16_t)(f.native_offset + base);
        fields.push_back(f);
    }
    fields.insert(fields.end(), std::begin(kEnvrTail), std::end(kEnvrTail));
    return fields;
}
}  // namespace

const StoredLayout kDlstLayout = layout_of(kDlstFields);
const StoredLayout kSoundLayout = layout_of(kSoundFields);

// Both objects are built on the first call and then reused. The vector has to be declared first
// and stay unchanged, because the layout points into its storage.
const StoredLayout& envr_layout() {
    static const std::vector<StoredField> fields = envr_fields();
    static const StoredLayout layout{fields.data(), fields.size(), CFG_ENVR_STORED_SIZE};
    return layout;
}

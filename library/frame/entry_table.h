// The entry table as data: what each slot is, its implementation's signature, its registers and
// a decoder that reads its arguments exactly as its gate does. Built from entries.def.
#pragma once
#include <cstdint>
#include <string_view>

#include "exec/registers.h"
#include "libraries/zarn5/entries.h"

namespace zarn_frame {

enum class EntryKind : uint8_t {
    Standard,     // slots 0 to 3, the library manager's
    Null,         // removed or reserved: returns 0
    Implemented,  // L_<name> is written
    Placeholder,  // L_<name> is the shared placeholder until its part is written
};

inline constexpr int kMaxArguments = 11;

struct EntryInfo {
    UWORD slot;
    const char* name;
    EntryKind kind;
    const char* result;   // the C result type; "void" when the entry gives none
    const char* params;   // the parameter list as written in the table, with its parentheses
    uint8_t argc;
    uint8_t specs[kMaxArguments];  // register | width << 4, as regs68k::W16S and friends
    void (*decode)(const Regs68k* regs, IPTR* out);  // NULL for standard and null slots

    constexpr bool has_result() const {
        // Open, Close, Expunge and Reserved give a result; so does every other non-void row.
        return kind == EntryKind::Standard || std::string_view(result) != "void";
    }
    constexpr LONG offset() const { return -6 * (LONG(slot) + 1); }
};

namespace detail {
template <unsigned... Specs>
constexpr uint8_t count_specs() {
    return sizeof...(Specs);
}
template <auto Impl, unsigned... Specs>
void decode(const Regs68k* regs, IPTR* out) {
    regs68k::decode_with_registers<Specs...>(Impl, regs, out);
}
}  // namespace detail

using namespace regs68k;

#define ZARN_STD(slot, name) {slot, #name, EntryKind::Standard, "LONG", "()", 0, {}, nullptr},
#define ZARN_NULL(slot, name, result) {slot, #name, EntryKind::Null, #result, "()", 0, {}, nullptr},
#define ZARN_ROW(kind, slot, name, result, params, ...)                                             \
    {slot,   #name, kind, #result, #params, detail::count_specs<__VA_ARGS__>(), {__VA_ARGS__}, \
     &detail::decode<&L_##name __VA_OPT__(, ) __VA_ARGS__>},
#define ZARN_ENTRY(slot, name, result, params, ...) \
    ZARN_ROW(EntryKind::Implemented, slot, name, result, params __VA_OPT__(, ) __VA_ARGS__)
#define ZARN_LATER(slot, name, result, params, ...) \
    ZARN_ROW(EntryKind::Placeholder, slot, name, result, params __VA_OPT__(, ) __VA_ARGS__)

inline constexpr EntryInfo kEntries[] = {
#include "libraries/zarn5/entries.def"
};

#undef ZARN_STD
#undef ZARN_NULL
#undef ZARN_ROW
#undef ZARN_ENTRY
#undef ZARN_LATER

inline constexpr int kSlotCount = sizeof(kEntries) / sizeof(kEntries[0]);

constexpr int count_entries(bool (*pred)(const EntryInfo&)) {
    int n = 0;
    for (const EntryInfo& e : kEntries) n += pred(e) ? 1 : 0;
    return n;
}

constexpr bool slots_in_order() {
    for (int i = 0; i < kSlotCount; ++i)
        if (kEntries[i].slot != i) return false;
    return true;
}

static_assert(kSlotCount == ZARN_SLOT_COUNT, "the table has 384 slots");
static_assert(slots_in_order(), "the table lists the slots in order, without gaps");
static_assert(count_entries([](const EntryInfo& e) { return e.has_result(); }) == 216,
              "216 entries give a result (trap type 4)");
static_assert(count_entries([](const EntryInfo& e) { return !e.has_result(); }) == 168,
              "168 entries give none (trap type 5)");
static_assert(count_entries([](const EntryInfo& e) { return e.kind == EntryKind::Null; }) == 15,
              "13 removed and 2 reserved slots");

inline constexpr int kPlaceholderCount =
    count_entries([](const EntryInfo& e) { return e.kind == EntryKind::Placeholder; });

}  // namespace zarn_frame

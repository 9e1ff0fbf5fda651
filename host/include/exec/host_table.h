// The machinery behind a host library's jump table. A library lists its functions once, in a
// table file beside its sources (see docs/host-tables.md for the row form); host_table_gen.h
// turns that table into the vectors, the typed wrappers and the slot check, host_offsets.h into
// the LVO_ names. This header holds the templates both rely on.
#pragma once

// The host libraries are C++; the table machinery has nothing for a C caller.
#ifdef __cplusplus
#include <cstddef>
#include <type_traits>

#include "exec/host.h"
#include "exec/registers.h"

// Mapping a macro over the table's arguments, each written as (type, name, register).
#define HOST_TABLE_PARENS ()
#define HOST_TABLE_EXPAND(...) HOST_TABLE_EXPAND3(HOST_TABLE_EXPAND3(HOST_TABLE_EXPAND3(__VA_ARGS__)))
#define HOST_TABLE_EXPAND3(...) HOST_TABLE_EXPAND2(HOST_TABLE_EXPAND2(HOST_TABLE_EXPAND2(__VA_ARGS__)))
#define HOST_TABLE_EXPAND2(...) HOST_TABLE_EXPAND1(HOST_TABLE_EXPAND1(HOST_TABLE_EXPAND1(__VA_ARGS__)))
#define HOST_TABLE_EXPAND1(...) __VA_ARGS__
#define HOST_TABLE_MAP(m, ...) __VA_OPT__(HOST_TABLE_EXPAND(HOST_TABLE_MAP_STEP(m, __VA_ARGS__)))
#define HOST_TABLE_MAP_STEP(m, a, ...) m a __VA_OPT__(, HOST_TABLE_MAP_AGAIN HOST_TABLE_PARENS(m, __VA_ARGS__))
#define HOST_TABLE_MAP_AGAIN() HOST_TABLE_MAP_STEP

#define HOST_TABLE_ARG_TYPE(type, name, reg) type
#define HOST_TABLE_ARG_NAME(type, name, reg) name
#define HOST_TABLE_ARG_REG(type, name, reg) reg
#define HOST_TABLE_ARG_PARAM(type, name, reg) type name

namespace host_table {

// What a library adds around its calls. `base(offset)` (the library's own) is the library the
// wrappers call through, or NULL when the library is not there or has no such slot (an older
// version); `intercept` may answer a vector's call before the implementation runs (true:
// `result` is D0); `without_base` answers a wrapper when there is no base: 0 unless the library
// says otherwise. `direct` is the row's implementation.
struct DefaultCalls {
    static bool intercept(LONG, Regs68k*, IPTR&) { return false; }
    template <class R, LONG Offset, class Direct, class... A>
    static R without_base(Direct, A...) {
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

// A jump slot: read the arguments from the registers of the row, call the implementation, give
// its result in D0 (0 for a function without a result).
template <class Calls, LONG Offset, auto Impl, unsigned... Specs>
IPTR vector(Regs68k* regs) {
    IPTR result = 0;
    if (Calls::intercept(Offset, regs, result)) return result;
    return [regs]<class R, class... A>(R (*fn)(A...)) -> IPTR {
        static_assert(sizeof...(Specs) == sizeof...(A), "one register per argument");
        if constexpr (std::is_void_v<R>) {
            fn(regs68k::read_arg<A, Specs>(regs)...);
            return 0;
        } else {
            return regs68k::result_word(fn(regs68k::read_arg<A, Specs>(regs)...));
        }
    }(Impl);
}

// A typed wrapper: load the row's registers, call through the jump slot, so that a replacement
// made with SetFunction is seen.
template <class Calls, class R, LONG Offset, unsigned... Specs, class Direct, class... A>
R call_through(Direct direct, A... args) {
    Library* base = Calls::base(Offset);
    if (!base) return Calls::template without_base<R, Offset>(direct, args...);
    Regs68k regs{};
    (regs68k::set_register(&regs, Specs, regs68k::argument_word(args)), ...);
    IPTR d0 = CallLVO(base, Offset, regs);
    if constexpr (!std::is_void_v<R>) return regs68k::result_from_word<R>(d0);
}

// The mark that ends a table's list of slots (not a slot).
constexpr int kEndOfSlots = -1;

template <size_t N>
constexpr bool slots_unique(const int (&slots)[N]) {
    for (size_t i = 0; i + 1 < N; ++i)
        for (size_t j = i + 1; j + 1 < N; ++j)
            if (slots[i] == slots[j]) return false;
    return true;
}

template <size_t N>
constexpr bool slots_are_functions(const int (&slots)[N], int first) {
    for (size_t i = 0; i + 1 < N; ++i)
        if (slots[i] < first) return false;
    return true;
}

}  // namespace host_table

#endif  // __cplusplus

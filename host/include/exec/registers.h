// Reading a function's arguments from a 68k register frame, and giving its result back in D0.
// One argument specification per parameter: the register and how much of it is read. Host
// libraries' jump tables and the library's frames decode registers through this one header.
#pragma once

// The frame decoding is C++ (templates over the parameter types); C programs call the typed
// functions instead.
#ifdef __cplusplus
#include <type_traits>

#include "exec/libraries.h"

namespace regs68k {

enum : unsigned { D0, D1, D2, D3, D4, D5, D6, D7, A0, A1, A2, A3, A4, A5, A6, A7 };

enum Width : unsigned { kFull = 0, kSigned16 = 1, kUnsigned16 = 2, kByte = 3 };

constexpr unsigned W16S(unsigned reg) { return reg | (kSigned16 << 4); }
constexpr unsigned W16U(unsigned reg) { return reg | (kUnsigned16 << 4); }
constexpr unsigned W8(unsigned reg) { return reg | (kByte << 4); }

constexpr unsigned spec_register(unsigned spec) { return spec & 15; }
constexpr Width spec_width(unsigned spec) { return static_cast<Width>(spec >> 4); }

inline IPTR register_value(const Regs68k* regs, unsigned reg) { return reg < 8 ? regs->d[reg] : regs->a[reg - 8]; }

// Loading a frame: the whole word goes into the register; a narrowed argument is narrowed by
// whoever reads it, as on the platform.
inline void set_register(Regs68k* regs, unsigned spec, IPTR word) {
    unsigned reg = spec_register(spec);
    (reg < 8 ? regs->d[reg] : regs->a[reg - 8]) = word;
}

// The argument as the implementation's parameter type T. Full registers give a pointer the whole
// word and a 32-bit type its low 32 bits; the narrowed forms read only the low 16 or 8 bits.
template <class T, unsigned Spec>
T read_arg(const Regs68k* regs) {
    IPTR raw = register_value(regs, spec_register(Spec));
    constexpr Width width = spec_width(Spec);
    if constexpr (std::is_pointer_v<T>) {
        static_assert(width == kFull, "a pointer is never narrowed");
        return reinterpret_cast<T>(raw);
    } else if constexpr (width == kSigned16) {
        static_assert(std::is_integral_v<T>, "only numbers are narrowed");
        return static_cast<T>(static_cast<WORD>(raw));
    } else if constexpr (width == kUnsigned16) {
        static_assert(std::is_integral_v<T>, "only numbers are narrowed");
        return static_cast<T>(static_cast<UWORD>(raw));
    } else if constexpr (width == kByte) {
        static_assert(std::is_integral_v<T>, "only numbers are narrowed");
        return static_cast<T>(static_cast<UBYTE>(raw));
    } else {
        return static_cast<T>(raw);
    }
}

// A result as the caller finds it in D0: pointers whole, signed numbers sign-extended.
template <class R>
IPTR result_word(R value) {
    if constexpr (std::is_pointer_v<R>) {
        return reinterpret_cast<IPTR>(value);
    } else if constexpr (std::is_signed_v<R>) {
        return static_cast<IPTR>(static_cast<SIPTR>(value));
    } else {
        return static_cast<IPTR>(value);
    }
}

// D0 as the caller's result type R: pointers whole, numbers their low bits.
template <class R>
R result_from_word(IPTR word) {
    if constexpr (std::is_pointer_v<R>) {
        return reinterpret_cast<R>(word);
    } else {
        return static_cast<R>(word);
    }
}

// The value an argument arrives with, as a word (for checking what a gate passes).
template <class T>
IPTR argument_word(T value) {
    return result_word(value);
}

// Call `fn` with the arguments read by Specs; an entry without a result leaves D0 as it was.
template <unsigned... Specs, class R, class... A>
IPTR call_with_registers(R (*fn)(A...), Regs68k* regs) {
    static_assert(sizeof...(Specs) == sizeof...(A), "one register per parameter");
    if constexpr (std::is_void_v<R>) {
        fn(read_arg<A, Specs>(regs)...);
        return regs->d[0];
    } else {
        return result_word(fn(read_arg<A, Specs>(regs)...));
    }
}

// The same for an interface method, whose first parameter is the interface.
template <unsigned... Specs, class Self, class R, class... A>
IPTR call_method_with_registers(R (*method)(Self*, A...), Self* self, Regs68k* regs) {
    static_assert(sizeof...(Specs) == sizeof...(A), "one register per parameter");
    if constexpr (std::is_void_v<R>) {
        method(self, read_arg<A, Specs>(regs)...);
        return regs->d[0];
    } else {
        return result_word(method(self, read_arg<A, Specs>(regs)...));
    }
}

// The arguments of `fn` as read from the frame, one word each, without calling it.
template <unsigned... Specs, class R, class... A>
void decode_with_registers(R (*)(A...), [[maybe_unused]] const Regs68k* regs, [[maybe_unused]] IPTR* out) {
    static_assert(sizeof...(Specs) == sizeof...(A), "one register per parameter");
    [[maybe_unused]] int i = 0;
    ((out[i++] = argument_word(read_arg<A, Specs>(regs))), ...);
}

}  // namespace regs68k

#endif  // __cplusplus

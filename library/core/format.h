// The library's formatted text, with exec's RawDoFmt conventions: numbers as "%ld" (every value
// 32 bits wide), strings as "%s". On this host the values travel in pointer-wide slots.
#pragma once
#include <type_traits>

#include "exec/types.h"

// Formats into `buffer` with the values in `data` (one slot per conversion). The buffer must
// hold the whole text: callers size it for the longest text they build.
void LSprintf(char* buffer, const char* string, const IPTR* data);
// The bounded form: at most size - 1 characters and a NUL. Returns TRUE when nothing was cut.
BOOL LSnprintf(char* buffer, ULONG size, const char* string, const IPTR* data);

namespace format_detail {
template <typename T>
IPTR slot(T value) {
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
        return (IPTR)value;
    } else if constexpr (std::is_enum_v<T>) {
        return (IPTR)(SIPTR)(std::underlying_type_t<T>)value;
    } else if constexpr (std::is_signed_v<T>) {
        return (IPTR)(SIPTR)value;
    } else {
        return (IPTR)value;
    }
}
}  // namespace format_detail

// lsprintf(buf, fmt, values...): the values as the formatter's slots, one each.
template <typename... Values>
void lsprintf(char* buffer, const char* format, Values... values) {
    const IPTR slots[sizeof...(Values) + 1] = {format_detail::slot(values)..., 0};
    LSprintf(buffer, format, slots);
}

template <typename... Values>
BOOL lsnprintf(char* buffer, ULONG size, const char* format, Values... values) {
    const IPTR slots[sizeof...(Values) + 1] = {format_detail::slot(values)..., 0};
    return LSnprintf(buffer, size, format, slots);
}

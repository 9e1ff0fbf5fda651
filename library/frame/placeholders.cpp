// Definitions of every entry still marked ZARN_LATER in the entry table: each one is a thin
// thunk into the one shared placeholder, so callers link and get 0. The list of such entries is
// the table's ZARN_LATER rows; implementing an entry means flipping its row to ZARN_ENTRY, which
// removes its thunk here (a forgotten flip is a duplicate definition at link time).
#include "frame/placeholders.h"

#include <type_traits>

#include "frame/entry_table.h"

namespace zarn_frame {

IPTR placeholder() { return 0; }

int placeholders_remaining() { return kPlaceholderCount; }

namespace {
template <class R>
R placeholder_as() {
    IPTR zero = placeholder();
    if constexpr (std::is_pointer_v<R>) {
        return reinterpret_cast<R>(zero);
    } else if constexpr (!std::is_void_v<R>) {
        return static_cast<R>(zero);
    }
}
}  // namespace

}  // namespace zarn_frame

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZARN_STD(slot, name)
#define ZARN_NULL(slot, name, result)
#define ZARN_ENTRY(slot, name, result, params, ...)
#define ZARN_LATER(slot, name, result, params, ...) \
    result L_##name params { return zarn_frame::placeholder_as<result>(); }
extern "C" {
#include "libraries/zarn5/entries.def"
}
#undef ZARN_STD
#undef ZARN_NULL
#undef ZARN_ENTRY
#undef ZARN_LATER
#pragma GCC diagnostic pop

// The bodies of the removed entries. They are not in the table (their slots are null slots);
// they stay because older callers inside a program may still link against them.
extern "C" {
void L_RemovedFunc0() {}
void L_RemovedFunc1() {}
void L_RemovedFunc2() {}
void L_RemovedFunc3() {}
void L_RemovedFunc4() {}
void L_RemovedFunc5() {}
void L_RemovedFunc6() {}
void L_RemovedFunc7() {}
void L_RemovedFunc8() {}
void L_RemovedFunc9() {}
void L_RemovedFunc10() {}
void L_RemovedFunc11() {}
void L_RemovedFunc12() {}
}

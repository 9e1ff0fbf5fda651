// Generates a host library's jump table from its table file. Included once, by the library's
// register source, after it defines:
//   HOST_TABLE           the table file, as "<lib>/<lib>.def" ("dos/dos.def")
//   HOST_TABLE_IMPL(N)   the implementation of row N: a HOST_CALL row's takes the row's arguments,
//                        a HOST_FRAME row's is its slot (takes the frame, gives D0)
//   HOST_TABLE_CALLS     a type with `static Library* base()` and, from host_table::DefaultCalls
//                        or its own, `intercept` and `without_base`
//   HOST_TABLE_FIRST_SLOT (optional) the first slot a row may take: 4, or 6 for a device
// and it gets, in an unnamed namespace, `host_table_functions` and `host_table_function_count`
// for its HostLibraryDef, plus the typed wrappers of the HOST_CALL rows.
//
// Checks: a row whose implementation is missing or has another signature leaves an undefined
// implementation (the build fails at link); two rows on one slot, or one below the first slot,
// fail the static_assert; two rows of one name are two definitions of one wrapper and offset.

#if defined(__cplusplus) && defined(HOST_TABLE)
#include "exec/host_table.h"

#ifndef HOST_TABLE_FIRST_SLOT
#define HOST_TABLE_FIRST_SLOT 4
#endif

#define HOST_TABLE_SIGNATURE(result, ...) result (*)(HOST_TABLE_MAP(HOST_TABLE_ARG_TYPE, __VA_ARGS__))

// The implementations, declared with the row's signature.
#define HOST_CALL(slot, name, result, ...) \
    result HOST_TABLE_IMPL(name)(HOST_TABLE_MAP(HOST_TABLE_ARG_TYPE, __VA_ARGS__));
#define HOST_DIRECT(slot, name, result, ...) result name(HOST_TABLE_MAP(HOST_TABLE_ARG_TYPE, __VA_ARGS__));
#define HOST_FRAME(slot, name, result, ...) IPTR HOST_TABLE_IMPL(name)(Regs68k * regs);
#include HOST_TABLE
#undef HOST_CALL
#undef HOST_DIRECT
#undef HOST_FRAME

namespace {
using namespace regs68k;

#define HOST_TABLE_VECTOR(slot, impl, result, ...)                                                            \
    {SLOT_LVO(slot), &host_table::vector<HOST_TABLE_CALLS, SLOT_LVO(slot),                                  \
                                         static_cast<HOST_TABLE_SIGNATURE(result, __VA_ARGS__)>(&impl)      \
                                             __VA_OPT__(, HOST_TABLE_MAP(HOST_TABLE_ARG_REG, __VA_ARGS__))>},
#define HOST_CALL(slot, name, result, ...) HOST_TABLE_VECTOR(slot, HOST_TABLE_IMPL(name), result, __VA_ARGS__)
#define HOST_DIRECT(slot, name, result, ...) HOST_TABLE_VECTOR(slot, ::name, result, __VA_ARGS__)
#define HOST_FRAME(slot, name, result, ...) {SLOT_LVO(slot), &HOST_TABLE_IMPL(name)},
// Each list ends in a mark, so that a device with no functions of its own has a table too: the
// functions are the first host_table_function_count.
const HostFunction host_table_functions[] = {
#include HOST_TABLE
    {0, nullptr}};
#undef HOST_CALL
#undef HOST_DIRECT
#undef HOST_FRAME
#undef HOST_TABLE_VECTOR

constexpr ULONG host_table_function_count = sizeof(host_table_functions) / sizeof(host_table_functions[0]) - 1;

#define HOST_CALL(slot, ...) slot,
#define HOST_DIRECT(slot, ...) slot,
#define HOST_FRAME(slot, ...) slot,
constexpr int host_table_slots[] = {
#include HOST_TABLE
    host_table::kEndOfSlots};
#undef HOST_CALL
#undef HOST_DIRECT
#undef HOST_FRAME
static_assert(host_table::slots_unique(host_table_slots), "each slot has one row");
static_assert(host_table::slots_are_functions(host_table_slots, HOST_TABLE_FIRST_SLOT),
              "the library manager's slots are not rows");

}  // namespace

// The typed wrappers: the platform's names, through the jump table.
#define HOST_TABLE_WRAPPER(slot, name, direct, result, ...)                                                  \
    result name(HOST_TABLE_MAP(HOST_TABLE_ARG_PARAM, __VA_ARGS__)) {                                           \
        using namespace regs68k;                                                                               \
        return host_table::call_through<HOST_TABLE_CALLS, result, SLOT_LVO(slot) __VA_OPT__(, HOST_TABLE_MAP(HOST_TABLE_ARG_REG, __VA_ARGS__))>( \
            direct __VA_OPT__(, HOST_TABLE_MAP(HOST_TABLE_ARG_NAME, __VA_ARGS__)));            \
    }
#define HOST_CALL(slot, name, result, ...) HOST_TABLE_WRAPPER(slot, name, &HOST_TABLE_IMPL(name), result, __VA_ARGS__)
#define HOST_DIRECT(slot, name, result, ...)
#define HOST_FRAME(slot, name, result, ...)
#include HOST_TABLE
#undef HOST_CALL
#undef HOST_DIRECT
#undef HOST_FRAME
#undef HOST_TABLE_WRAPPER
#undef HOST_TABLE_SIGNATURE
#undef HOST_TABLE_FIRST_SLOT

#endif

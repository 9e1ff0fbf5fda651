// The main interface of zarn5.library ("main", version 1): the four standard methods, then one
// method per slot from slot 4 on, in slot order. Each method takes the interface first and then
// exactly the entry's parameters:  IZarn->AllocMemH(IZarn, handle, size).
#pragma once
#include "exec/interfaces.h"
#include "libraries/zarn5/entries.h"

struct ZarnIFace;

namespace zarn_iface_detail {
template <class F> struct MethodOf;
template <class R, class... A> struct MethodOf<R(A...)> {
    using type = R (*)(ZarnIFace* self, A...);
};
}  // namespace zarn_iface_detail

// The type of the method of entry L_<name>.
#define ZARN_METHOD_TYPE(name) zarn_iface_detail::MethodOf<decltype(L_##name)>::type

struct ZarnIFace {
    InterfaceData Data;
    // The standard methods have the shape every interface has (exec calls them as such).
    ULONG (*Obtain)(Interface* self);
    ULONG (*Release)(Interface* self);
    void (*Expunge)(Interface* self);
    Interface* (*Clone)(Interface* self);

#define ZARN_STD(slot, name)
#define ZARN_NULL(slot, name, result) result (*name)(ZarnIFace * self);
#define ZARN_ENTRY(slot, name, result, params, ...) ZARN_METHOD_TYPE(name) name;
#define ZARN_LATER(slot, name, result, params, ...) ZARN_METHOD_TYPE(name) name;
#include "libraries/zarn5/entries.def"
#undef ZARN_STD
#undef ZARN_NULL
#undef ZARN_ENTRY
#undef ZARN_LATER
};

static_assert(sizeof(ZarnIFace) == sizeof(Interface) + 380 * sizeof(void (*)()),
              "the main interface has 380 methods after the standard four");

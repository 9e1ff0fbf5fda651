// Helpers shared by the configuration record constructors, destructors and copies.
#pragma once
#include <cstring>

#include "core/memhandles.h"
#include "libraries/zarn5/config.h"

// A block from `memory` cleared here, whatever the handle's own flags: the destructors rely on
// NULL pointers and unlinked nodes in every record they did not fill.
template <class T>
T* new_cleared(APTR memory) {
    T* record = static_cast<T*>(L_AllocMemH(memory, sizeof(T)));
    if (record) memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
}

inline void free_string(char* string) {
    if (string) L_FreeMemH(string);
}

template <class N>
inline bool is_real_node(const N* node) {
    return node && node->ln_Succ;
}

// The next node of a walk that may free the current one.
#define FOR_EACH_NODE(type, var, list)                                                        \
    for (type* var = (type*)(list)->lh_Head, *var##_next = nullptr;                           \
         var && (var##_next = (type*)((Node*)var)->ln_Succ); var = var##_next)
#define FOR_EACH_MINNODE(type, var, list)                                                     \
    for (type* var = (type*)(list)->mlh_Head, *var##_next = nullptr;                          \
         var && (var##_next = (type*)((MinNode*)var)->mln_Succ); var = var##_next)

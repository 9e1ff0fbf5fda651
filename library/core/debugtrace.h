// The developer trace. Its code is built into the AmigaOS 4 style library only (debugtrace.cpp,
// compiled for that frame alone); the code both frames share reaches it through
// `debug_trace()`, which stays NULL in the MorphOS build, so that build prints nothing, reads
// no setting and carries none of the trace's formatting.
//
// Trace lines are "file:line:message". Messages and the shown values follow the library's
// formatter (exec's conventions: "%ld" for numbers, "%s" for strings).
#pragma once
#include <atomic>

#include "core/format.h"
#include "exec/types.h"
#include "libraries/zarn5/debug.h"

// The trace's functions, as the shared code calls them.
struct DebugTraceFunctions {
    void (*setup)();
    void (*print)(const char* format, const IPTR* data);
    void (*dprintf)(ULONG dclass, ULONG dflags, const char* file, LONG line, const char* format, const IPTR* data);
    void (*show_msg)(ULONG dclass, ULONG dflags, const char* msg, const char* file, LONG line);
    void (*show_string)(ULONG dclass, ULONG dflags, const char* string, const char* name, const char* file, LONG line);
    void (*show_pointer)(ULONG dclass, ULONG dflags, const void* p, const char* name, const char* file, LONG line);
    void (*show_value)(ULONG dclass, ULONG dflags, LONG value, LONG size, const char* name, const char* file, LONG line);
    void (*enter)(ULONG dclass, const char* file, LONG line, const char* function);
    void (*leave)(ULONG dclass, const char* file, LONG line, const char* function);
    void (*ret)(ULONG dclass, const char* file, LONG line, const char* function, LONG result);
};

// Set by InitDebug when the library is created; NULL in a build without the trace.
inline std::atomic<const DebugTraceFunctions*> debug_trace_functions{nullptr};
inline const DebugTraceFunctions* debug_trace() { return debug_trace_functions.load(std::memory_order_acquire); }

// Reads the trace settings; the first-open initialisation calls it once the system libraries
// are open. Does nothing in a build without the trace.
inline void debug_trace_setup() {
    if (const DebugTraceFunctions* t = debug_trace()) t->setup();
}

namespace debug_trace_detail {
template <typename... Values>
void dprintf(ULONG dclass, ULONG dflags, const char* file, LONG line, const char* format, Values... values) {
    if (const DebugTraceFunctions* t = debug_trace()) {
        const IPTR slots[sizeof...(Values) + 1] = {format_detail::slot(values)..., 0};
        t->dprintf(dclass, dflags, file, line, format, slots);
    }
}
template <typename Value>
void show_value(ULONG dclass, ULONG dflags, Value value, const char* name, const char* file, LONG line) {
    if (const DebugTraceFunctions* t = debug_trace())
        t->show_value(dclass, dflags, (LONG)value, (LONG)sizeof(Value), name, file, line);
}
template <typename Result>
Result ret(ULONG dclass, const char* file, LONG line, const char* function, Result result) {
    if (const DebugTraceFunctions* t = debug_trace()) t->ret(dclass, file, line, function, (LONG)(IPTR)result);
    return result;
}
}  // namespace debug_trace_detail

// Trace calls for the library's code; each costs one test of a pointer when there is no trace.
#define DBG_PRINTF(dclass, dflags, ...) debug_trace_detail::dprintf(dclass, dflags, __FILE__, __LINE__, __VA_ARGS__)
#define DBG_SHOWMSG(dclass, dflags, msg)                                                 \
    do {                                                                                 \
        if (const DebugTraceFunctions* t_ = debug_trace()) t_->show_msg(dclass, dflags, msg, __FILE__, __LINE__); \
    } while (0)
#define DBG_SHOWSTRING(dclass, dflags, string)                                                            \
    do {                                                                                                  \
        if (const DebugTraceFunctions* t_ = debug_trace())                                                \
            t_->show_string(dclass, dflags, string, #string, __FILE__, __LINE__);                         \
    } while (0)
#define DBG_SHOWPOINTER(dclass, dflags, p)                                                                \
    do {                                                                                                  \
        if (const DebugTraceFunctions* t_ = debug_trace()) t_->show_pointer(dclass, dflags, p, #p, __FILE__, __LINE__); \
    } while (0)
#define DBG_SHOWVALUE(dclass, dflags, v) debug_trace_detail::show_value(dclass, dflags, v, #v, __FILE__, __LINE__)
#define DBG_ENTER(dclass)                                                                      \
    do {                                                                                       \
        if (const DebugTraceFunctions* t_ = debug_trace()) t_->enter(dclass, __FILE__, __LINE__, __func__); \
    } while (0)
#define DBG_LEAVE(dclass)                                                                      \
    do {                                                                                       \
        if (const DebugTraceFunctions* t_ = debug_trace()) t_->leave(dclass, __FILE__, __LINE__, __func__); \
    } while (0)
// Traces the result and gives it back: `return DBG_RETURN(DBC_CTRACE, result);`
#define DBG_RETURN(dclass, result) debug_trace_detail::ret(dclass, __FILE__, __LINE__, __func__, result)

// ---- the trace itself: defined in the AmigaOS 4 build only ----

// Clears and initialises the output lock, sets the defaults and makes the trace reachable
// through debug_trace(). The frame's creation step calls it before any trace, with the library's
// id string, which each set-up prints first.
void InitDebug(const char* id_line);
// Reads "zarn5.library.debug" and sets the classes and flags from it (starting from the defaults).
void SetupDebug();

// The enabled sets and the state of the output, for the trace and its tests.
extern std::atomic<ULONG> debug_classes;
extern std::atomic<ULONG> debug_flags;
extern std::atomic<LONG> indent_level;
extern std::atomic<UWORD> ansi_output;

void debug_print_args(const char* format, const IPTR* data);
void debug_dprintf_args(ULONG dclass, ULONG dflags, const char* file, LONG line, const char* format,
                        const IPTR* data);

// Prints unconditionally.
template <typename... Values>
void _DBPRINTF(const char* format, Values... values) {
    const IPTR slots[sizeof...(Values) + 1] = {format_detail::slot(values)..., 0};
    debug_print_args(format, slots);
}
// The general trace line.
template <typename... Values>
void _DPRINTF(ULONG dclass, ULONG dflags, const char* file, LONG line, const char* format, Values... values) {
    const IPTR slots[sizeof...(Values) + 1] = {format_detail::slot(values)..., 0};
    debug_dprintf_args(dclass, dflags, file, line, format, slots);
}
void _SHOWMSG(ULONG dclass, ULONG dflags, const char* msg, const char* file, LONG line);
void _SHOWSTRING(ULONG dclass, ULONG dflags, const char* string, const char* name, const char* file, LONG line);
void _SHOWPOINTER(ULONG dclass, ULONG dflags, const void* p, const char* name, const char* file, LONG line);
void _SHOWVALUE(ULONG dclass, ULONG dflags, LONG value, LONG size, const char* name, const char* file, LONG line);
void _ENTER(ULONG dclass, const char* file, LONG line, const char* function);
void _LEAVE(ULONG dclass, const char* file, LONG line, const char* function);
void _RETURN(ULONG dclass, const char* file, LONG line, const char* function, LONG result);

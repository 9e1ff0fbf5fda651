// The developer trace of the AmigaOS 4 build. This file is compiled into that frame's library
// only; in the library code both frames share it compiles to nothing.
#if defined(ZARN_FRAME_OS4)

#include "core/debugtrace.h"

#include <unistd.h>

#include <cstring>
#include <strings.h>

#include "dos/dos.h"
#include "dos/var.h"
#include "exec/exec.h"
#include "exec/rawdofmt.h"

// A trace call is let through only when every bit of its class is set here and every bit of its
// flags is set in debug_flags. Both start from the defaults, and SetupDebug resets them before it
// applies the setting.
std::atomic<ULONG> debug_classes{DBC_DEFAULT};
std::atomic<ULONG> debug_flags{DBF_DEFAULT};
// One depth shared by every task that traces, not one per task. It counts entered functions even
// while their class is switched off.
std::atomic<LONG> indent_level{0};
std::atomic<UWORD> ansi_output{0};

namespace {

// Bounds each message body as well as the assembled output, so a body that nearly fills its own
// buffer can still be cut once file and line are put in front of it.
constexpr ULONG kTextSize = 1024;
constexpr LONG kSettingSize = 256;

constexpr char kColourTrace[] = "\33[0;33m";
constexpr char kColourError[] = "\33[0;31m";
constexpr char kColourWarning[] = "\33[0;35m";
constexpr char kColourOther[] = "\33[0;32m";
constexpr char kColourReset[] = "\33[0m";

// The library's id line, the first line of every set-up; given by the frame that creates it.
std::atomic<const char*> library_id{""};

// A word of the setting and the bits it switches on or off.
struct NamedBits {
    const char* name;
    ULONG bits;
};
constexpr NamedBits dbclasses[] = {
    {"ctrace", DBC_CTRACE}, {"report", DBC_REPORT}, {"assert", DBC_ASSERT}, {"timeval", DBC_TIMEVAL},
    {"debug", DBC_DEBUG},   {"error", DBC_ERROR},   {"warning", DBC_WARNING}, {"all", DBC_ALL},
};
constexpr NamedBits dbflags[] = {
    {"always", DBF_ALWAYS}, {"startup", DBF_STARTUP}, {"utf", DBF_UTF}, {"all", DBF_ALL},
};

// Serialises the output buffer. A whole line (indentation included) is written under it, so
// lines of different tasks never mix.
SignalSemaphore debug_sema;
char output_buffer[kTextSize];

// Stands in for the system's DebugPrintF: the host's debug output is stderr.
void debug_output(const char* text, size_t length) {
    // write() may take only part of the text, so the loop goes on from where it stopped. An error
    // or a zero result drops the rest, since a trace has nowhere to report it.
    while (length > 0) {
        ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written <= 0) return;
        text += written;
        length -= (size_t)written;
    }
}

// All the requested bits must be set, not just one of them: a call with two class bits stays
// silent while either is off. A mask of 0 asks for nothing and passes.
bool enabled(ULONG dclass, ULONG dflags) {
    return (debug_classes.load(std::memory_order_relaxed) & dclass) == dclass &&
           (debug_flags.load(std::memory_order_relaxed) & dflags) == dflags;
}

bool class_enabled(ULONG dclass) { return (debug_classes.load(std::memory_order_relaxed) & dclass) == dclass; }

// The first match wins, so a class that combines error and trace bits is shown in the error
// colour.
const char* colour_of_class(ULONG dclass) {
    if (dclass & (DBC_ASSERT | DBC_ERROR)) return kColourError;
    if (dclass & DBC_WARNING) return kColourWarning;
    if (dclass & DBC_CTRACE) return kColourTrace;
    return kColourOther;
}

const char* text_or_empty(const char* text) { return text ? text : ""; }

// "file:line:body", indented by the current nesting and coloured when asked for.
void print_line(const char* colour, const char* file, LONG line, const char* body) {
    // _DBPRINTF takes the same semaphore again in debug_print_args. Exec semaphores nest within
    // one task, so this does not deadlock, and the outer hold keeps the indentation and the text
    // together.
    ObtainSemaphore(&debug_sema);
    // A depth of zero or below prints no indentation.
    for (LONG i = indent_level.load(std::memory_order_relaxed); i > 0; --i) _DBPRINTF(" ");
    if (ansi_output.load(std::memory_order_relaxed))
        _DBPRINTF("%s%s:%ld:%s%s\n", colour, text_or_empty(file), line, text_or_empty(body), kColourReset);
    else
        _DBPRINTF("%s:%ld:%s\n", text_or_empty(file), line, text_or_empty(body));
    ReleaseSemaphore(&debug_sema);
}

// An address in hexadecimal, at least eight digits (the host's pointers are wider than 32 bits).
void address_text(const void* p, char* out) {
    char digits[2 * sizeof(IPTR)];
    IPTR value = (IPTR)p;
    int count = 0;
    // Digits are collected lowest first, padded with zeros and then reversed: 0x1234 gives "4321",
    // then "43210000", then "00001234". The do loop gives address 0 a digit as well.
    do {
        digits[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value);
    while (count < 8) digits[count++] = '0';
    for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    out[count] = '\0';
}

// Compares only as far as the name's length, ignoring case, so "Errors" matches "error" but the
// shorter "err" does not.
bool name_matches(const char* word, const char* name) { return strncasecmp(word, name, std::strlen(name)) == 0; }

void set_classes(const char* word) {
    for (const NamedBits& c : dbclasses)
        if (name_matches(word, c.name)) {
            debug_classes.fetch_or(c.bits);
            _DBPRINTF("set '%s' debug class flag\n", c.name);
        }
}

void clear_classes(const char* word) {
    for (const NamedBits& c : dbclasses)
        if (name_matches(word, c.name)) {
            debug_classes.fetch_and(~c.bits);
            _DBPRINTF("clear '%s' debug class flag.\n", c.name);
        }
}

void set_flags(const char* word) {
    for (const NamedBits& f : dbflags)
        if (name_matches(word, f.name)) {
            debug_flags.fetch_or(f.bits);
            _DBPRINTF("set '%s' debug flag\n", f.name);
        }
}

void clear_flags(const char* word) {
    for (const NamedBits& f : dbflags)
        if (name_matches(word, f.name)) {
            debug_flags.fetch_and(~f.bits);
            _DBPRINTF("clear '%s' debug flag\n", f.name);
        }
}

// The prefix picks the set: "@error" sets a class, "@!error" clears it, "utf" sets a flag and
// "!utf" clears it. Words act in order on what earlier ones left, so "@!all @error" clears the
// DBC_ALL bits and then puts DBC_ERROR back. An unknown word changes nothing.
void apply_word(const char* word) {
    if (word[0] == '@') {
        if (word[1] == '!')
            clear_classes(word + 2);
        else
            set_classes(word + 1);
    } else if (word[0] == '!') {
        clear_flags(word + 1);
    } else if (strncasecmp(word, "ansi", 4) == 0) {
        ansi_output.store(1);
        _DBPRINTF("ansi output enabled\n");
    } else {
        set_flags(word);
    }
}

// Words run to the next blank, comma or semicolon; empty words are skipped.
void apply_setting(char* text) {
    static const char kSeparators[] = " ,;";
    char* p = text;
    while (*p) {
        p += std::strspn(p, kSeparators);
        if (!*p) break;
        char* end = p + std::strcspn(p, kSeparators);
        // Must be noted before the separator is overwritten: afterwards both cases look like a
        // NUL, and going on from end + 1 would read past the end of the text.
        const bool last = *end == '\0';
        *end = '\0';
        apply_word(p);
        if (last) break;
        p = end + 1;
    }
}

// The size in bytes chooses the hexadecimal width, and one-byte values also get their character:
// 65 named c gives "c = 65, 0x41, 'A'", and 7 ends in '\x07'. body must hold kTextSize bytes.
void show_value_body(LONG value, LONG size, const char* name, char* body) {
    const char* form = size == 1 ? "%s = %ld, 0x%02lx" : size == 2 ? "%s = %ld, 0x%04lx" : "%s = %ld, 0x%08lx";
    lsnprintf(body, kTextSize, form, text_or_empty(name), value, value);
    const ULONG code = (ULONG)value;
    // A negative one-byte value becomes a huge unsigned code, so it is shown without a character.
    if (size != 1 || code >= 256) return;
    const size_t used = std::strlen(body);
    // Codes 127 to 159 are control characters in Latin-1 and are shown as hexadecimal.
    const bool printable = (code >= 32 && code <= 126) || code >= 160;
    if (printable)
        lsnprintf(body + used, kTextSize - (ULONG)used, ", '%lc'", code);
    else
        lsnprintf(body + used, kTextSize - (ULONG)used, ", '\\x%02lx'", code);
}

// Filled by position, so the order must follow DebugTraceFunctions. _ENTER and _LEAVE have the
// same type, and the compiler would not notice them swapped.
const DebugTraceFunctions kTraceFunctions = {
    SetupDebug,    debug_print_args, debug_dprintf_args, _SHOWMSG, _SHOWSTRING,
    _SHOWPOINTER,  _SHOWVALUE,       _ENTER,             _LEAVE,   _RETURN,
};

}  // namespace

void InitDebug(const char* id_line) {
    // Only the pointer is kept, so the id line must stay valid for as long as SetupDebug can run.
    library_id.store(id_line ? id_line : "");
    // InitSemaphore expects a cleared structure.
    std::memset(&debug_sema, 0, sizeof(debug_sema));
    InitSemaphore(&debug_sema);
    debug_classes.store(DBC_DEFAULT);
    debug_flags.store(DBF_DEFAULT);
    indent_level.store(0);
    ansi_output.store(0);
    // Comes last: the release store pairs with the acquire load in debug_trace(), so a task that
    // sees the table also sees the initialised semaphore and defaults.
    debug_trace_functions.store(&kTraceFunctions, std::memory_order_release);
}

void SetupDebug() {
    // Every first open reads the setting afresh: a variable removed since the last one leaves
    // the defaults.
    debug_classes.store(DBC_DEFAULT);
    debug_flags.store(DBF_DEFAULT);
    ansi_output.store(0);

    _DBPRINTF("%s\n", library_id.load());
    _DBPRINTF("Initializing runtime debugging:\n");
    char setting[kSettingSize];
    LONG length = GetVar(ZARN_DEBUG_VARIABLE, setting, sizeof(setting), 0);
    // GetVar returns -1 when the variable does not exist; then, as with an empty one, the defaults
    // stay.
    if (length >= 1) {
        // The reported length can exceed the buffer: 300 puts the NUL at index 255.
        setting[length < kSettingSize ? length : kSettingSize - 1] = '\0';
        apply_setting(setting);
    }
    _DBPRINTF("set debug classes/flags (env:zarn5.library.debug): %08lx/%08lx\n", debug_classes.load(),
              debug_flags.load());
    _DBPRINTF("** Normal processing follows ***************************************\n");
}

void debug_print_args(const char* format, const IPTR* data) {
    ObtainSemaphore(&debug_sema);
    const ULONG length = RawDoFmtBounded(output_buffer, sizeof(output_buffer), format, data);
    // The formatter's result may be longer than the buffer: for 2000, 1023 characters are shown
    // and the last of them, at index 1022, becomes the newline.
    size_t shown = length < sizeof(output_buffer) ? length : sizeof(output_buffer) - 1;
    // A line cut to the buffer still ends its line.
    if (shown < length && shown > 0) {
        const size_t format_length = format ? std::strlen(format) : 0;
        if (format_length > 0 && format[format_length - 1] == '\n') output_buffer[shown - 1] = '\n';
    }
    debug_output(output_buffer, shown);
    ReleaseSemaphore(&debug_sema);
}

void debug_dprintf_args(ULONG dclass, ULONG dflags, const char* file, LONG line, const char* format,
                        const IPTR* data) {
    // Errors and warnings get through even when their class or flags are off; the _SHOW functions
    // make no such exception.
    if (!enabled(dclass, dflags) && !(dclass & (DBC_ERROR | DBC_WARNING))) return;
    // Formatted into a buffer of the caller's own, so that tasks tracing at once do not share it.
    char message[kTextSize];
    LSnprintf(message, sizeof(message), format, data);
    print_line(colour_of_class(dclass), file, line, message);
}

void _SHOWMSG(ULONG dclass, ULONG dflags, const char* msg, const char* file, LONG line) {
    if (!enabled(dclass, dflags)) return;
    print_line(kColourOther, file, line, msg);
}

void _SHOWSTRING(ULONG dclass, ULONG dflags, const char* string, const char* name, const char* file, LONG line) {
    if (!enabled(dclass, dflags)) return;
    char body[kTextSize];
    if (string) {
        char address[2 * sizeof(IPTR) + 1];
        address_text(string, address);
        lsnprintf(body, sizeof(body), "%s = 0x%s \"%s\"", text_or_empty(name), address, string);
    } else {
        lsnprintf(body, sizeof(body), "%s = NULL", text_or_empty(name));
    }
    print_line(kColourOther, file, line, body);
}

void _SHOWPOINTER(ULONG dclass, ULONG dflags, const void* p, const char* name, const char* file, LONG line) {
    if (!enabled(dclass, dflags)) return;
    char body[kTextSize];
    if (p) {
        char address[2 * sizeof(IPTR) + 1];
        address_text(p, address);
        lsnprintf(body, sizeof(body), "%s = 0x%s", text_or_empty(name), address);
    } else {
        lsnprintf(body, sizeof(body), "%s = NULL", text_or_empty(name));
    }
    print_line(kColourOther, file, line, body);
}

void _SHOWVALUE(ULONG dclass, ULONG dflags, LONG value, LONG size, const char* name, const char* file, LONG line) {
    if (!enabled(dclass, dflags)) return;
    char body[kTextSize];
    show_value_body(value, size, name, body);
    print_line(kColourOther, file, line, body);
}

void _ENTER(ULONG dclass, const char* file, LONG line, const char* function) {
    if (class_enabled(dclass)) {
        char body[kTextSize];
        lsnprintf(body, sizeof(body), "Entering %s", text_or_empty(function));
        print_line(kColourTrace, file, line, body);
    }
    // Done outside the class test, so that the count stays balanced with _LEAVE and _RETURN when
    // classes are switched between entry and exit.
    indent_level.fetch_add(1);
}

void _LEAVE(ULONG dclass, const char* file, LONG line, const char* function) {
    // Lowered before printing, so the "Leaving" line stands at the same depth as its "Entering"
    // line: entry prints at 0 and raises to 1, exit drops to 0 and prints.
    indent_level.fetch_sub(1);
    if (!class_enabled(dclass)) return;
    char body[kTextSize];
    lsnprintf(body, sizeof(body), "Leaving %s", text_or_empty(function));
    print_line(kColourTrace, file, line, body);
}

// Takes the place of _LEAVE on a path that returns a value; calling both would lower the depth
// twice. A result of -1 reads "(result 0xffffffff, -1)".
void _RETURN(ULONG dclass, const char* file, LONG line, const char* function, LONG result) {
    indent_level.fetch_sub(1);
    if (!class_enabled(dclass)) return;
    char body[kTextSize];
    lsnprintf(body, sizeof(body), "Leaving %s (result 0x%08lx, %ld)", text_or_empty(function), result, result);
    print_line(kColourTrace, file, line, body);
}

#endif  // ZARN_FRAME_OS4

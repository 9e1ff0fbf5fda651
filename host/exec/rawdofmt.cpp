/*
 * Formats text from an array of IPTR slots, one slot for each value-taking conversion. format()
 * walks the string, has parse() split each conversion into a Conversion, and sends the characters
 * one by one to a sink; the public functions differ in whether that sink calls a routine, fills a
 * buffer or counts against a bound. RawDoFmtCount and RawDoFmtSameConversions print nothing but
 * use the same parse() and takes_value(), so their view of which conversions read a slot matches
 * format()'s.
 */
#include "exec/rawdofmt.h"

#include <cstring>

namespace {

// Widths beyond this are cut: a width is never worth more output than this.
constexpr ULONG kMaxWidth = 1024;

struct Conversion {
    bool left = false;
    bool zero = false;
    ULONG width = 0;
    // Kept apart from the number because a limit of 0 is meaningful: "%.0s" prints no text, while
    // "%s" prints all of it.
    bool has_limit = false;
    ULONG limit = 0;
    bool is_long = false;
    char type = 0;         // 0: the text ended inside the conversion
    const char* end = nullptr;
};

// All digits are consumed, but adding stops once the value reaches kMaxWidth, so long numbers
// cannot overflow: 99999 stops at 9999 and returns 1024. No digits give 0. Limits after the '.'
// are cut the same way.
ULONG read_number(const char*& p) {
    ULONG n = 0;
    while (*p >= '0' && *p <= '9') {
        if (n < kMaxWidth) n = n * 10 + (ULONG)(*p - '0');
        ++p;
    }
    return n < kMaxWidth ? n : kMaxWidth;
}

// p points after the '%'.
Conversion parse(const char* p) {
    // Leading zeros are taken as flags before the width is read: "010ld" gives zero, width 10,
    // is_long and type 'd'.
    Conversion c;
    for (;; ++p) {
        if (*p == '-') c.left = true;
        else if (*p == '0') c.zero = true;
        else break;
    }
    c.width = read_number(p);
    if (*p == '.') {
        ++p;
        c.has_limit = true;
        c.limit = read_number(p);
    }
    if (*p == 'l') {
        c.is_long = true;
        ++p;
    }
    c.type = *p;
    // At the end of the text, `end` stays on the terminator, so the callers' loops stop there
    // instead of running past it.
    c.end = *p ? p + 1 : p;
    return c;
}

// Decides whether a conversion uses up a slot. A new type must be added here as well as in
// format(), or it prints as a plain character.
bool takes_value(char type) {
    return type == 'd' || type == 'u' || type == 'x' || type == 'X' || type == 'c' || type == 's' || type == 'b';
}

template <typename Sink>
void pad(Sink& put, ULONG count, char ch) {
    while (count--) put(ch);
}

// The sign goes before zeros but after spaces. For -42 in width 6, zero fill gives "-00042", space
// fill gives "   -42" and left alignment gives "-42   ". Left alignment overrides the zero flag,
// and text that is not numeric is filled with spaces.
template <typename Sink>
void emit_field(Sink& put, const Conversion& c, const char* text, ULONG length, const char* sign, bool numeric) {
    ULONG sign_len = (ULONG)strlen(sign);
    ULONG total = length + sign_len;
    ULONG fill = c.width > total ? c.width - total : 0;
    if (c.left) {
        for (const char* s = sign; *s; ++s) put(*s);
        for (ULONG i = 0; i < length; ++i) put(text[i]);
        pad(put, fill, ' ');
        return;
    }
    if (c.zero && numeric) {
        for (const char* s = sign; *s; ++s) put(*s);
        pad(put, fill, '0');
    } else {
        pad(put, fill, ' ');
        for (const char* s = sign; *s; ++s) put(*s);
    }
    for (ULONG i = 0; i < length; ++i) put(text[i]);
}

ULONG digits_of(ULONG value, ULONG base, bool upper, char* out) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    ULONG n = 0;
    // The body runs at least once, so 0 gives one digit. Remainders come lowest digit first, hence
    // the reversal below; `out` gets no terminator, and callers use the returned length.
    do {
        reversed[n++] = set[value % base];
        value /= base;
    } while (value);
    for (ULONG i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    return n;
}

template <typename Sink>
void emit_number(Sink& put, const Conversion& c, IPTR slot) {
    char digits[16];
    const char* sign = "";
    ULONG magnitude;
    if (c.type == 'd') {
        // Without 'l' only the low 16 bits of the slot count: 0xFFFF prints as -1 with "%d" and as
        // 65535 with "%u".
        LONG value = c.is_long ? (LONG)(ULONG)slot : (LONG)(WORD)(UWORD)slot;
        if (value < 0) sign = "-";
        // Negating as unsigned also works for the lowest LONG, whose positive value does not fit
        // in a LONG.
        magnitude = value < 0 ? 0u - (ULONG)value : (ULONG)value;
    } else {
        magnitude = c.is_long ? (ULONG)slot : (ULONG)(UWORD)slot;
    }
    ULONG base = (c.type == 'x' || c.type == 'X') ? 16 : 10;
    ULONG length = digits_of(magnitude, base, c.type == 'X', digits);
    emit_field(put, c, digits, length, sign, true);
}

template <typename Sink>
void emit_string(Sink& put, const Conversion& c, const char* text, ULONG length) {
    // The limit cuts the text before the width fills it: "%5.2s" with "abc" gives three spaces and
    // "ab". It applies to 'c', 's' and 'b'; numbers ignore it.
    if (c.has_limit && length > c.limit) length = c.limit;
    emit_field(put, c, text, length, "", false);
}

// Returns the number of slots used.
template <typename Sink>
ULONG format(const char* fmt, const IPTR* args, Sink& put) {
    ULONG used = 0;
    if (!fmt) fmt = "";
    for (const char* p = fmt; *p;) {
        if (*p != '%') {
            put(*p++);
            continue;
        }
        if (p[1] == '%') {
            put('%');
            p += 2;
            continue;
        }
        Conversion c = parse(p + 1);
        p = c.end;
        // A string such as "50%" ends inside its conversion: "50" is printed, the rest is dropped,
        // and the terminator below is still sent.
        if (!c.type) break;
        if (!takes_value(c.type)) {
            put(c.type);
            continue;
        }
        // Without an argument array every value reads as 0, so "%d" prints 0 and "%s" prints
        // nothing.
        IPTR slot = args ? args[used] : 0;
        ++used;
        switch (c.type) {
            case 'c': {
                char ch = (char)(UBYTE)slot;
                emit_string(put, c, &ch, 1);
                break;
            }
            case 's': {
                const char* text = (const char*)slot;
                if (!text) text = "";
                emit_string(put, c, text, (ULONG)strlen(text));
                break;
            }
            case 'b': {
                // A BSTR holds its length in the first byte and the text after it, so the length
                // is read from there rather than by searching for a terminator.
                const UBYTE* bstr = (const UBYTE*)BADDR(slot);
                if (bstr) emit_string(put, c, (const char*)bstr + 1, bstr[0]);
                else emit_string(put, c, "", 0);
                break;
            }
            default:
                emit_number(put, c, slot);
                break;
        }
    }
    // The terminator goes through the sink like any other character, so a putch routine receives a
    // final 0 and RawDoFmtBounded's sink knows when to close its buffer.
    put('\0');
    return used;
}

}  // namespace

// Returns the address after the last slot used, so a further call can go on from there, or nullptr
// without arguments. With no putch, `data` is the output buffer itself; nothing bounds the
// writing, so it must hold the whole text and its terminator.
APTR RawDoFmt(CONST_STRPTR fmt, APTR args, PutChProc putch, APTR data) {
    const IPTR* slots = (const IPTR*)args;
    ULONG used;
    if (putch) {
        auto sink = [&](char ch) { putch((UBYTE)ch, data); };
        used = format(fmt, slots, sink);
    } else {
        char* out = (char*)data;
        auto sink = [&](char ch) {
            if (out) *out++ = ch;
        };
        used = format(fmt, slots, sink);
    }
    return slots ? (APTR)(slots + used) : nullptr;
}

// Returns the length of the full text without the terminator, even when the buffer is too small.
// With size 4, "hello" is stored as "hel" and 5 is returned, so a result of `size` or more means
// the text was cut. A null buffer or size 0 only measures.
ULONG RawDoFmtBounded(STRPTR buffer, ULONG size, CONST_STRPTR fmt, const IPTR* args) {
    ULONG length = 0;
    auto sink = [&](char ch) {
        if (ch == '\0') {
            if (buffer && size) buffer[length < size ? length : size - 1] = '\0';
            return;
        }
        if (buffer && length + 1 < size) buffer[length] = ch;
        ++length;
    };
    format(fmt, args, sink);
    return length;
}

// Gives the number of slots format() would read: "%ld of %s, 100%%" gives 2.
ULONG RawDoFmtCount(CONST_STRPTR fmt) {
    ULONG count = 0;
    for (const char* p = fmt ? fmt : ""; *p;) {
        if (*p++ != '%') continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        Conversion c = parse(p);
        p = c.end;
        if (!c.type) break;
        if (takes_value(c.type)) ++count;
    }
    return count;
}

namespace {
// The next value-taking conversion's text (from its '%' to its end), or false at the end.
bool next_conversion(const char*& p, const char** start, size_t* length) {
    while (*p) {
        if (*p != '%') {
            ++p;
            continue;
        }
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        const char* begin = p;
        Conversion c = parse(p + 1);
        p = c.end;
        if (!takes_value(c.type)) continue;  // prints a character and reads nothing
        *start = begin;
        *length = (size_t)(p - begin);
        return true;
    }
    return false;
}
}  // namespace

// Conversions must match character for character and in order, while the text between them may
// differ. "%ld files" and "Files: %ld" match; "%ld" and "%5ld" do not, although both read one long
// value. A null string counts as empty.
BOOL RawDoFmtSameConversions(CONST_STRPTR a, CONST_STRPTR b) {
    const char* pa = a ? a : "";
    const char* pb = b ? b : "";
    for (;;) {
        const char *sa = nullptr, *sb = nullptr;
        size_t la = 0, lb = 0;
        bool more_a = next_conversion(pa, &sa, &la);
        bool more_b = next_conversion(pb, &sb, &lb);
        if (more_a != more_b) return FALSE;
        if (!more_a) return TRUE;
        if (la != lb || memcmp(sa, sb, la) != 0) return FALSE;
    }
}

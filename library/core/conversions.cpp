// Number texts, hexadecimal parsing, bounded joining and copying, and the pseudo-random
// generator. The texts' exact forms are relied on by callers and stored files.
#include "core/conversions.h"

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/locale_data.h"
#include "libraries/zarn5/entries.h"

namespace {

constexpr ULONG place_lookup[10] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};
constexpr ULONG place_lookup_26[7] = {1, 26, 676, 17576, 456976, 11881376, 308915776};

// Writes the digits of num with an optional separator; returns the end (at the NUL).
char* write_unsigned(ULONG num, char* str, char sep) {
    if (num == 0) {
        *str++ = '0';
        *str = '\0';
        return str;
    }
    int place = 9;
    while (place > 0 && place_lookup[place] > num) --place;
    bool first = true;
    for (; place >= 0; --place) {
        ULONG digit = num / place_lookup[place];
        num -= digit * place_lookup[place];
        if (sep && !first && (place == 8 || place == 5 || place == 2)) *str++ = sep;
        *str++ = (char)('0' + digit);
        first = false;
    }
    *str = '\0';
    return str;
}

void append(char* str, const char* tail) { strcat(str, tail); }

}  // namespace

// Writes num in decimal with sep between groups of three digits when sep is not 0; 0 gives "0".
// num: the number; str: the buffer (at least 14 bytes with a separator); sep: the thousands
// separator, 0 for none.
void L_ItoaU(ULONG num, char* str, char sep) {
    if (str) write_unsigned(num, str, sep);
}

// Writes num in decimal, '-' first for a negative number, with sep between groups of three digits
// when sep is not 0 (1234567 with ',' gives 1,234,567).
// num: the number; str: the buffer (at least 15 bytes with a separator); sep: the thousands
// separator, 0 for none.
void L_Itoa(LONG num, char* str, char sep) {
    if (!str) return;
    if (num < 0) {
        *str++ = '-';
        write_unsigned(0u - (ULONG)num, str, sep);
        return;
    }
    write_unsigned((ULONG)num, str, sep);
}

// Writes num with the letters A (for 0) to Z, most significant first: 1 gives B, 26 gives BA. 0
// gives the text "0".
// num: the number; str: the buffer (at least 8 bytes).
void L_Ito26(ULONG num, char* str) {
    if (!str) return;
    if (num == 0) {
        strcpy(str, "0");
        return;
    }
    int place = 6;
    while (place > 0 && place_lookup_26[place] > num) --place;
    for (; place >= 0; --place) {
        ULONG letter = num / place_lookup_26[place];
        num -= letter * place_lookup_26[place];
        *str++ = (char)('A' + letter);
    }
    *str = '\0';
}

// Writes bytes / div with its whole part grouped by sep and, when places is 1 or 2, the fraction
// rounded to that many places after the locale's decimal point. A fraction that comes out as zeros
// is not shown; div 0 gives "0".
// string: the buffer; bytes: the dividend; div: the divisor; places: decimal places, 0 for none;
// sep: thousands separator, 0 for none.
void L_DivideToString(char* string, ULONG bytes, ULONG div, short places, char sep) {
    if (!string) return;
    if (div == 0) {
        strcpy(string, "0");
        return;
    }
    ULONG whole = bytes / div;
    ULONG rem = bytes % div;
    if (places < 1) {
        L_ItoaU(whole, string, sep);
        return;
    }
    ULONG hundredths = (ULONG)((UQUAD)rem * 100 / div);
    if (places == 1) hundredths += 5;
    if (hundredths > 99) {
        ++whole;
        hundredths -= 100;
    }
    L_ItoaU(whole, string, sep);
    char fraction[3] = {(char)('0' + hundredths / 10), (char)('0' + hundredths % 10), '\0'};
    if (places == 1) fraction[1] = '\0';  // two digits are all the precision there is
    if (fraction[0] == '0' && (fraction[1] == '\0' || fraction[1] == '0')) return;
    char point[2] = {decimal_point, '\0'};
    append(string, point);
    append(string, fraction);
}

// Writes bytes as "0K" for 0, the number and "b" below 1024, whole K up to 4096K, then megabytes
// or gigabytes with places decimals ("4M", "1.5G"); a fraction of zeros is not shown.
// bytes: the count; string: the buffer (at least 16 bytes); places: decimals of the M and G forms
// (0 to 2; more shows the two there are); sep: thousands separator of the whole part ("4,096K"
// with ','), 0 for none.
void L_BytesToString(ULONG bytes, char* string, short places, char sep) {
    if (!string) return;
    if (bytes == 0) {
        strcpy(string, "0K");
        return;
    }
    if (bytes < 1024) {
        L_ItoaU(bytes, string, sep);
        append(string, "b");
        return;
    }
    ULONG k = bytes / 1024;
    if (k <= 4096) {
        L_ItoaU(k, string, sep);
        append(string, "K");
    } else if (k <= 1048576) {
        L_DivideToString(string, k, 1024, places, sep);
        append(string, "M");
    } else {
        L_DivideToString(string, k, 1048576, places, sep);
        append(string, "G");
    }
}

// Divides num by div and stores the remainder.
// num: the dividend; div: the divisor; 0 gives the quotient 0xFFFFFFFF and the remainder num; rem:
// receives num % div (may be NULL).
// Returns num / div.
ULONG L_DivideU(ULONG num, ULONG div, ULONG* rem) {
    if (div == 0) {
        if (rem) *rem = num;
        return 0xFFFFFFFFu;
    }
    if (rem) *rem = num % div;
    return num / div;
}

// Computes amount * 100 / total; an amount above 1000000 scales both down by 1024 first, so that
// the product stays within 32 bits (the result is then close, not exact).
// amount: the part; total: the whole.
// Returns the percentage; 0 for a total of 0 (also after scaling).
ULONG L_CalcPercent(ULONG amount, ULONG total) {
    // Large values are scaled down first so that amount * 100 stays within 32 bits.
    if (amount > 1000000) {
        amount >>= 10;
        total >>= 10;
    }
    if (total == 0) return 0;
    return amount * 100 / total;
}

// Reads the leading hexadecimal digits (0-9, A-F, a-f) of buf, stopping at a NUL, at the first
// other character or after len digits.
// buf: the text; len: the most digits to read; 0 or below sets no limit.
// Returns the value of the digits modulo 2^32, 0 when there are none.
ULONG L_Atoh(char* buf, short len) {
    if (!buf) return 0;
    ULONG value = 0;
    for (LONG count = 0; buf[count] && (len <= 0 || count < len); ++count) {
        char ch = buf[count];
        ULONG digit;
        if (ch >= '0' && ch <= '9') digit = (ULONG)(ch - '0');
        else if (ch >= 'a' && ch <= 'f') digit = (ULONG)(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F') digit = (ULONG)(ch - 'A' + 10);
        else break;
        value = (value << 4) | digit;
    }
    return value;
}

// Appends cat to buf, keeping the text within lim - 1 characters and terminated.
// buf: the buffer, holding a string; cat: the string to append; lim: the buffer's size; below 1
// nothing is written (FALSE).
// Returns TRUE when the joined length is below lim - 1; FALSE when cat was cut, and also on an
// exact fit (length lim - 1), where all of cat is kept.
BOOL L_StrConcat(char* buf, char* cat, LONG lim) {
    if (!buf || !cat || lim < 1) return FALSE;
    size_t have = strlen(buf);
    size_t add = strlen(cat);
    size_t room = (size_t)lim - 1;
    if (have + add < room) {
        memcpy(buf + have, cat, add + 1);
        return TRUE;
    }
    if (have < room) memcpy(buf + have, cat, room - have);
    buf[room] = '\0';
    return FALSE;
}

// Copies one (cut to lim - 1 characters) into buf, then appends two as StrConcat() does.
// buf: the buffer; one: the first string; two: the second string; lim: the buffer's size.
// Returns as StrConcat().
BOOL L_StrCombine(char* buf, char* one, char* two, LONG lim) {
    if (!buf || lim < 1) return FALSE;
    stccpy(buf, one ? one : "", lim);
    return L_StrConcat(buf, two, lim);
}

// Copies the characters of the BCPL string (length byte first) into cstr, at most len - 1 of them,
// and terminates it.
// bstr: the BCPL string; cstr: the buffer; len: the buffer's size; 0 or below writes only the NUL.
void L_BtoCStr(BSTR bstr, char* cstr, LONG len) {
    if (!cstr || len < 1) return;  // no room, not even for the NUL
    const UBYTE* bcpl = (const UBYTE*)BADDR(bstr);
    LONG count = bcpl ? bcpl[0] : 0;
    if (count > len - 1) count = len - 1;
    if (count > 0) memcpy(cstr, bcpl + 1, (size_t)count);
    cstr[count] = '\0';
}

LONG stccpy(char* p, const char* q, LONG n) {
    if (!p || n < 1) return 0;
    LONG count = 0;
    if (q)
        while (count < n - 1 && q[count]) {
            p[count] = q[count];
            ++count;
        }
    p[count] = '\0';
    return count + 1;
}

char* strstri(const char* string, const char* substring) {
    if (!string || !substring) return nullptr;
    size_t length = strlen(string);
    size_t sub = strlen(substring);
    if (sub > length) return nullptr;
    for (size_t at = 0; at + sub <= length; ++at)
        if (strncasecmp(string + at, substring, sub) == 0) return (char*)string + at;
    return nullptr;
}

// The generator. Its state is shared by every caller; the lock only keeps a step whole.
namespace {

ULONG rand0 = 0;
ULONG rand1 = 0;
std::mutex rand_lock;

ULONG shift_right_signed(ULONG value, int bits) { return (ULONG)((LONG)value >> bits); }

void step(ULONG& s0, ULONG& s1, ULONG carry) {
    ULONG a = (s0 & 0xFFFFFF0Eu) | 0x20u;
    ULONG t = (s1 << 1) + carry;
    ULONG u = (a << 17) + shift_right_signed(a << 1, 16);
    ULONG v = ((t << 16) + shift_right_signed(t, 16)) & 0xFFFF0000u;
    s0 = 3 * a + (u & 0xFFFF0000u);
    s1 = s1 + t + 2 * carry + v + (u & 0xFFFFu);
}

ULONG errno_carry() { return errno == ERANGE ? 1u : 0u; }

}  // namespace

// Steps the generator state shared by all callers and returns the upper 16 bits of its new second
// word. A limit whose low 16 bits are 0 returns 0 and leaves the state alone.
// limit: only tested for 0 (its low 16 bits).
// Returns a 16-bit pseudo-random number; not reduced below limit.
UWORD L_RandomZarn(ULONG limit) {
    if ((limit & 0xFFFF) == 0) return 0;
    ULONG carry = errno_carry();
    std::lock_guard<std::mutex> guard(rand_lock);
    step(rand0, rand1, carry);
    return (UWORD)(rand1 >> 16);
}

// Sets the generator's state to one step from seed and its complement.
// seed: the seed.
void L_Seed(ULONG seed) {
    ULONG carry = errno_carry();
    ULONG s0 = seed, s1 = ~seed;
    step(s0, s1, carry);
    std::lock_guard<std::mutex> guard(rand_lock);
    rand0 = s0;
    rand1 = s1;
}

// Search in files: the text becomes a byte pattern, then the data is scanned for the first place
// the restarting compare would find. Files are searched in overlapping windows, so a match
// across a window border is found in the next window; the windows are served from large reads.
#include "filetypes/search.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

#include "dos/dos.h"
#include "exec/exec.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/filetypes.h"

namespace {

constexpr ULONG kWindowSize = 32000;
constexpr ULONG kWindowAlloc = 32004;
constexpr ULONG kReadAheadMost = 1u << 20;

// Character classes of the "C" locale, independent of whatever locale the process runs in.
UBYTE upper(UBYTE c) { return c >= 'a' && c <= 'z' ? UBYTE(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(UBYTE c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_punct(UBYTE c) { return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126); }
bool is_letter(UBYTE c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_boundary(int c) { return c < 0 || c == 0 || is_space(UBYTE(c)) || is_punct(UBYTE(c)); }

LONG hex_pattern(const UBYTE* text, UBYTE* pattern) {
    LONG length = 0;
    for (const UBYTE* p = text; *p; p += p[1] ? 2 : 1) {
        if (length == (LONG)SEARCH_PATTERN_MAX) return -1;
        pattern[length++] = *p == '?' ? UBYTE('?') : UBYTE(L_Atoh((char*)p, 2));
    }
    return length;
}

LONG text_pattern(const UBYTE* text, bool ignore_case, UBYTE* pattern) {
    LONG length = 0;
    for (const UBYTE* p = text; *p;) {
        if (length == (LONG)SEARCH_PATTERN_MAX) return -1;
        if (*p != '\\') {
            pattern[length++] = ignore_case ? upper(*p) : *p;
            p++;
        } else if (p[1] == '\\') {
            pattern[length++] = '\\';
            p += 2;
        } else if (!p[1]) {
            pattern[length++] = 0;
            p++;
        } else {
            pattern[length++] = UBYTE(text_to_long((const char*)p + 1) & 0xFF);
            p += 2;
            while (is_digit(char(*p))) p++;
        }
    }
    return length;
}

}  // namespace

LONG text_to_long(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (is_space(UBYTE(*p))) p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    ULONG value = 0;
    for (; is_digit(*p); p++) value = value * 10 + ULONG(*p - '0');
    return negative ? LONG(0u - value) : LONG(value);
}

LONG build_search_pattern(const UBYTE* text, ULONG* flags, UBYTE* pattern) {
    LONG length;
    if (text[0] == '$') {
        *flags &= ~(SEARCHF_IGNORE_CASE | SEARCHF_WHOLE_WORD);
        length = hex_pattern(text + 1, pattern);
    } else {
        length = text_pattern(text, (*flags & SEARCHF_IGNORE_CASE) != 0, pattern);
    }
    return length > 0 ? length : -1;
}

namespace {

// The scan as described walks byte by byte and restarts after every partial candidate; what it
// finds is the first place where the whole pattern matches (and, for whole words, is bounded).
// This finds the same place by testing only the places where two of the pattern's literal
// bytes are in position, sixteen places at a time where the processor allows.
struct Scan {
    const UBYTE* data;
    ULONG size;
    const UBYTE* pattern;
    ULONG length;
    bool ignore_case, wildcard, whole_word;
    int before;
    bool end_is_boundary;

    bool literal(ULONG i) const { return !(wildcard && pattern[i] == '?'); }

    bool matches_at(ULONG at) const {
        for (ULONG i = 0; i < length; ++i) {
            UBYTE c = ignore_case ? upper(data[at + i]) : data[at + i];
            if (c != pattern[i] && literal(i)) return false;
        }
        if (!whole_word) return true;
        if (!is_boundary(at ? data[at - 1] : before)) return false;
        ULONG end = at + length;
        return end < size ? is_boundary(data[end]) : end_is_boundary;
    }

    // Whether a data byte can be the pattern's literal byte `want` (a filter: `matches_at`
    // decides).
    bool may_be(UBYTE c, UBYTE want) const { return ignore_case && is_letter(want) ? (c | 0x20) == (want | 0x20) : c == want; }

    // Every place, in order, where the data may hold the pattern's literal bytes `first` and
    // `last`, until `found` says stop; false when it never did.
    template <class Found>
    bool candidates(ULONG first, ULONG last, Found found) const {
        const ULONG last_start = size - length;
        ULONG at = 0;
#if defined(__SSE2__)
        const bool fold_first = ignore_case && is_letter(pattern[first]);
        const bool fold_last = ignore_case && is_letter(pattern[last]);
        const __m128i fold1 = _mm_set1_epi8(fold_first ? 0x20 : 0), fold2 = _mm_set1_epi8(fold_last ? 0x20 : 0);
        const __m128i want1 = _mm_set1_epi8(char(fold_first ? pattern[first] | 0x20 : pattern[first]));
        const __m128i want2 = _mm_set1_epi8(char(fold_last ? pattern[last] | 0x20 : pattern[last]));
        for (; size >= 16 + last && at <= size - 16 - last; at += 16) {
            __m128i a = _mm_or_si128(_mm_loadu_si128((const __m128i*)(data + at + first)), fold1);
            __m128i b = _mm_or_si128(_mm_loadu_si128((const __m128i*)(data + at + last)), fold2);
            unsigned mask = (unsigned)_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, want1), _mm_cmpeq_epi8(b, want2)));
            while (mask) {
                ULONG place = at + (ULONG)__builtin_ctz(mask);
                if (place > last_start) return false;
                if (found(place)) return true;
                mask &= mask - 1;
            }
        }
#endif
        for (; at <= last_start; ++at)
            if (may_be(data[at + first], pattern[first]) && may_be(data[at + last], pattern[last]) && found(at))
                return true;
        return false;
    }

    // The first match, or -1.
    LONG first_match() const {
        if (length == 0 || size < length) return -1;
        ULONG first = length, last = 0;
        for (ULONG i = 0; i < length; ++i)
            if (literal(i)) {
                if (first == length) first = i;
                last = i;
                // Data bytes are upper-cased first, so a lower-case letter from an escape never matches.
                if (ignore_case && pattern[i] >= 'a' && pattern[i] <= 'z') return -1;
            }
        LONG result = -1;
        auto take = [&](ULONG at) {
            if (!matches_at(at)) return false;
            result = (LONG)at;
            return true;
        };
        if (first == length) {  // wildcards only: every place is a candidate
            for (ULONG at = 0; at + length <= size; ++at)
                if (take(at)) break;
            return result;
        }
        candidates(first, last, take);
        return result;
    }
};

}  // namespace

LONG search_piece(search_handle* handle, UBYTE* buffer, ULONG buffer_size, const UBYTE* match_buf, ULONG match_size,
                  ULONG flags, int before, bool end_is_boundary) {
    if (!buffer || !match_buf || match_size == 0) return -1;
    const Scan scan{buffer, buffer_size, match_buf, match_size, (flags & SEARCHF_IGNORE_CASE) != 0,
                    (flags & SEARCHF_WILDCARD_CHAR) != 0, (flags & SEARCHF_WHOLE_WORD) != 0, before, end_is_boundary};
    LONG at = scan.first_match();
    if (at < 0) return -1;
    if (handle) {
        handle->v_search_found_position = buffer + at;
        handle->v_search_found_size = match_size;
    }
    return 1;
}

LONG search_buffer(search_handle* handle, UBYTE* buffer, ULONG buffer_size, UBYTE* match_buf, ULONG match_size,
                   ULONG flags) {
    return search_piece(handle, buffer, buffer_size, match_buf, match_size, flags, -1, true);
}

namespace {

// The file's bytes for the windows. With a read-ahead the windows are served from large reads
// (the overlap of the last window is kept in front of the next read); without one, each window
// is read into the window block as described.
class WindowSource {
public:
    WindowSource(APTR file, LONG start, UBYTE* window, UBYTE* ahead, ULONG ahead_size)
        : file_(file), window_(window), ahead_(ahead), capacity_(ahead_size), start_((QUAD)start), end_((QUAD)start) {}

    // The bytes of the window at `offset` (at most `want`), or NULL when nothing could be read;
    // `got` is how many there are.
    const UBYTE* window(LONG offset, ULONG want, ULONG* got) {
        if (!ahead_) {
            LONG n = L_ReadBuf(file_, (char*)window_, (LONG)want);
            *got = n > 0 ? (ULONG)n : 0;
            return n > 0 ? window_ : nullptr;
        }
        QUAD at = offset;
        if (at + want > end_ && !at_end_) fill(at);
        if (at < start_ || at >= end_) return nullptr;
        *got = (ULONG)std::min<QUAD>(want, end_ - at);
        return ahead_ + (at - start_);
    }

    // Leaves the file where reading the windows one by one would have left it: behind the
    // last window read.
    void finish(LONG read_end) {
        if (ahead_ && read_end >= 0) L_SeekBuf(file_, read_end, OFFSET_BEGINNING);
    }

private:
    // Keeps the bytes from `keep_from` on and reads behind them.
    void fill(QUAD keep_from) {
        ULONG kept = keep_from < end_ ? (ULONG)(end_ - keep_from) : 0;
        if (kept) memmove(ahead_, ahead_ + (keep_from - start_), kept);
        start_ = end_ - kept;
        LONG n = L_ReadBuf(file_, (char*)ahead_ + kept, (LONG)(capacity_ - kept));
        if (n < (LONG)(capacity_ - kept)) at_end_ = true;  // a short read is the end of the file
        if (n > 0) end_ += n;
    }

    APTR file_;
    UBYTE* window_;
    UBYTE* ahead_;
    ULONG capacity_;
    QUAD start_, end_;  // the file bytes held in `ahead_`
    bool at_end_ = false;
};

// Bytes of read-ahead for a search of `range` bytes (0: the rest of the file) from `offset`:
// none when one window holds it all.
ULONG read_ahead_size(APTR file, LONG offset, ULONG range) {
    QUAD wanted = range;
    if (!range) {
        FileInfoBlock fib{};
        if (!L_ExamineBuf(file, &fib)) return 0;
        wanted = (QUAD)fib.fib_Size - offset;
    }
    if (wanted <= (QUAD)kWindowSize) return 0;
    return (ULONG)std::min<QUAD>(wanted, kReadAheadMost);
}

// Window by window from the file's current position; `range` 0 means to the end of the file.
LONG search_file(APTR file, const UBYTE* pattern, ULONG size, ULONG flags, ULONG range) {
    auto* window = (UBYTE*)AllocVec(kWindowAlloc, MEMF_CLEAR);
    if (!window) return -1;
    LONG result = -1;
    LONG offset = L_SeekBuf(file, 0, OFFSET_CURRENT);
    ULONG ahead_size = offset >= 0 ? read_ahead_size(file, offset, range) : 0;
    auto* ahead = ahead_size ? (UBYTE*)AllocVec(ahead_size, MEMF_ANY) : nullptr;
    WindowSource source(file, offset, window, ahead, ahead_size);
    ULONG remaining = range;
    int before = -1;
    LONG read_end = -1;
    while (offset >= 0) {
        ULONG want = range && remaining <= kWindowSize ? remaining : kWindowSize;
        ULONG got = 0;
        const UBYTE* bytes = source.window(offset, want, &got);
        if (!bytes) break;
        read_end = offset + (LONG)got;
        bool last = got < want || (range && remaining == want);
        search_handle found{};
        if (search_piece(&found, const_cast<UBYTE*>(bytes), got, pattern, size, flags, before, last) == 1) {
            result = offset + LONG(found.v_search_found_position - bytes);
            break;
        }
        if (last) break;
        if (range) remaining -= want;
        if (!ahead && L_SeekBuf(file, -(LONG)size, OFFSET_CURRENT) < 0) break;
        before = bytes[got - size - 1];
        offset += (LONG)got - (LONG)size;
    }
    source.finish(read_end);
    if (ahead) FreeVec(ahead);
    FreeVec(window);
    return result;
}

}  // namespace

// Search a buffered file or a buffer for a text.
// file: the buffered file (not used with buffer; NULL without buffer gives -1); search_text: the
// text; flags: SEARCHF_IGNORE_CASE, SEARCHF_WILDCARD_CHAR, SEARCHF_WHOLE_WORD; buffer: memory to
// search instead of the file, or NULL; buffer_size: the bytes to search; 0 for the rest of the
// file.
// Returns in a file the offset of the first match, -1 for none; in a buffer 1 for a match, -1 for
// none.
LONG L_SearchFile(APTR file, UBYTE* search_text, ULONG flags, UBYTE* buffer, ULONG buffer_size) {
    if (!search_text || !*search_text) return -1;
    UBYTE pattern[SEARCH_PATTERN_MAX];
    LONG size = build_search_pattern(search_text, &flags, pattern);
    if (size < 0) return -1;
    if (buffer) return search_buffer(nullptr, buffer, buffer_size, pattern, (ULONG)size, flags) == 1 ? 1 : -1;
    if (!file) return -1;
    return search_file(file, pattern, (ULONG)size, flags, buffer_size);
}

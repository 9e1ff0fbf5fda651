// A file's version, revision and date from its "$VER:" text, or, in a hunk executable without
// one, from the identification string of the program's resident tag. The file is read in blocks
// and scanned byte by byte; the scan's state carries over from block to block.
#include <cctype>
#include <cstring>
#include <strings.h>

#include "core/format.h"
#include "dos/datetime.h"
#include "dos/dos.h"
#include "exec/exec.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/progress.h"

namespace {

constexpr LONG kBlockSize = 4096;
constexpr LONG kScanLimit = 4064;
constexpr LONG kResidentRead = 512;
constexpr char kMarker[] = "$VER:";
constexpr LONG kMarkerLength = 5;
constexpr UWORD kHunkHeader = 0x03F3, kHunkCode = 0x03E9, kHunkData = 0x03EA, kResidentMatch = 0x4AFC;
constexpr LONG kResidentLength = 26, kResidentIdString = 18;
constexpr LONG kHunkScanWords = 256;
constexpr const char* kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};

ULONG be32(const UBYTE* p) { return (ULONG)p[0] << 24 | (ULONG)p[1] << 16 | (ULONG)p[2] << 8 | p[3]; }

// The search for the resident tag in the first code or data hunks of an executable.
struct HunkScan {
    bool stopped = false;
    bool executable = false;
    int64_t word_index = -1;      // index of the last whole word, counted from the start of the file
    UBYTE pending_byte = 0;
    bool odd = false;             // a word's first byte is pending
    int64_t window_start = 0;     // the limit counts words from here
    int length_words = 0;         // words of a hunk length still to come
    ULONG length = 0;
    int64_t words_left = 0;       // words of the searched hunk, 0 outside one
    LONG hunk_data_offset = 0;
    UBYTE tag[kResidentLength]{};
    LONG tag_bytes = -1;          // bytes of the resident tag collected, -1 when none began
    bool found = false;
    int64_t id_string = 0;        // file offset of the tag's identification string

    void byte(UBYTE b) {
        if (stopped) return;
        if (tag_bytes >= 0) {
            tag[tag_bytes++] = b;
            if (tag_bytes == kResidentLength) {
                id_string = (int64_t)hunk_data_offset + be32(tag + kResidentIdString);
                found = true;
                stopped = true;
            }
            return;
        }
        if (!odd) {
            pending_byte = b;
            odd = true;
            return;
        }
        odd = false;
        word((UWORD)(pending_byte << 8 | b));
    }

    void word(UWORD w) {
        ++word_index;
        if (word_index == 1 && w == kHunkHeader) executable = true;
        if (length_words > 0) {
            length = length << 16 | w;
            if (--length_words == 0) words_left = ((int64_t)length + 1) * 2 - 2;  // the length field counted
            if (length_words == 0 && words_left <= 0) end_hunk();
            return;
        }
        if (words_left > 0) {
            if (w == kResidentMatch) {
                tag[0] = (UBYTE)(w >> 8);
                tag[1] = (UBYTE)w;
                tag_bytes = 2;
                return;
            }
            if (--words_left == 0) end_hunk();
            return;
        }
        if (word_index - window_start >= kHunkScanWords) {
            stopped = true;
            return;
        }
        if (executable && (w == kHunkCode || w == kHunkData)) {
            length_words = 2;
            length = 0;
            hunk_data_offset = (LONG)((word_index + 3) * 2);
        }
    }

    void end_hunk() {
        words_left = 0;
        window_start = word_index + 1;
    }
};

// ---------------------------------------------------------------- parsing the version text

struct Cursor {
    const char* text;
    LONG size;
    LONG pos;
    bool more() const { return pos < size; }
    char at() const { return text[pos]; }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return std::isalnum((unsigned char)c) != 0; }

LONG read_number(const char* text, LONG pos, LONG size) {
    LONG value = 0;
    for (; pos < size && is_digit(text[pos]) && value < 100000000; ++pos) value = value * 10 + (text[pos] - '0');
    return value;
}

// The index of the next number or word after the one at `pos`, or -1.
LONG version_skip(const char* buffer, LONG pos, LONG size) {
    while (pos < size && is_alnum(buffer[pos])) ++pos;
    while (pos < size && !is_alnum(buffer[pos])) ++pos;
    return pos < size ? pos : -1;
}

// The month at `pos`: 1 to 12, or 0 when it is neither such a number nor a month's name.
LONG read_month(const char* text, LONG pos, LONG size) {
    if (is_digit(text[pos])) {
        LONG month = read_number(text, pos, size);
        return (month >= 1 && month <= 12) ? month : 0;
    }
    if (size - pos < 3) return 0;
    for (LONG m = 0; m < 12; ++m)
        if (strncasecmp(text + pos, kMonths[m], 3) == 0) return m + 1;
    return 0;
}

void parse_date(const char* text, LONG pos, LONG size, struct DateStamp* date) {
    while (pos < size && text[pos] != '(') ++pos;
    if (pos >= size) return;
    const LONG day_pos = pos + 1;
    const LONG day = read_number(text, day_pos, size);
    if (day < 1 || day > 31) return;
    const LONG month_pos = version_skip(text, day_pos, size);
    if (month_pos < 0) return;
    const LONG month = read_month(text, month_pos, size);
    if (!month) return;
    const LONG year_pos = version_skip(text, month_pos, size);
    if (year_pos < 0) return;
    LONG year = read_number(text, year_pos, size);
    if (year >= 1901 && year <= 1999) year -= 1900;
    if (year <= 77) return;
    while (year > 100) year -= 100;
    char date_text[40];
    char time_text[] = "00:00:00";
    lsnprintf(date_text, sizeof(date_text), "%ld-%ld-%ld", month, day, year);
    DateTime dt{};
    dt.dat_Format = FORMAT_USA;
    dt.dat_StrDate = date_text;
    dt.dat_StrTime = time_text;
    StrToDate(&dt);
    *date = dt.dat_Stamp;
}

// Step by step from the character after the marker's ':' (which is passed over).
BOOL parse_version(const char* text, LONG size, short* version, short* revision, struct DateStamp* date) {
    Cursor c{text, size, 1};
    while (c.more() && c.at() == ' ') ++c.pos;
    while (c.more() && c.at() != ' ' && c.at() != '\n') ++c.pos;
    if (!c.more() || c.at() == '\n') return FALSE;
    while (c.more() && !is_digit(c.at())) ++c.pos;
    if (!c.more()) return FALSE;
    *version = (short)read_number(text, c.pos, size);
    while (c.more() && c.at() != '.' && c.at() != ' ') ++c.pos;
    if (size - c.pos <= 1) return FALSE;
    ++c.pos;
    if (is_digit(c.at())) *revision = (short)read_number(text, c.pos, size);
    if (date) parse_date(text, c.pos, size, date);
    return TRUE;
}

struct Search {
    BPTR file;
    char* buffer;
    ProgressWindow* progress;
    LONG file_size;
    short* version;
    short* revision;
    struct DateStamp* date;
};

void send_done(Search& s, LONG done) {
    TagItem tags[] = {{ZPW_FileDone, (IPTR)done}, {TAG_END, 0}};
    L_SetProgressWindow(s.progress, tags);
}

// Parses the text that follows file offset `offset` (the byte there is passed over). The text
// may run on past the block the marker was found in: it is read again from the marker on.
BOOL parse_at(Search& s, int64_t offset, LONG length) {
    if (offset < 0 || offset > 0x7FFFFFFF) return FALSE;
    if (s.progress) send_done(s, s.file_size);
    if (Seek(s.file, (LONG)offset, OFFSET_BEGINNING) < 0) return FALSE;
    LONG got = Read(s.file, s.buffer, length);
    if (got <= 0) return FALSE;
    return parse_version(s.buffer, got, s.version, s.revision, s.date);
}

LONG examine_size(BPTR file) {
    auto* fib = (FileInfoBlock*)AllocVec(sizeof(FileInfoBlock), MEMF_CLEAR);
    if (!fib) return 0;
    LONG size = ExamineFH(file, fib) ? fib->fib_Size : 0;
    FreeVec(fib);
    return size;
}

BOOL search(Search& s) {
    if (s.progress) {
        s.file_size = examine_size(s.file);
        TagItem tags[] = {{ZPW_FileSize, (IPTR)s.file_size}, {TAG_END, 0}};
        L_SetProgressWindow(s.progress, tags);
        if (s.file_size <= 0) s.progress = nullptr;
    }
    HunkScan hunks;
    LONG matched = 0;
    int64_t block_start = 0;
    LONG total = 0;
    for (;;) {
        LONG got = Read(s.file, s.buffer, kBlockSize);
        if (got < 0) return FALSE;
        if (got == 0) return hunks.found ? parse_at(s, hunks.id_string - 1, kResidentRead) : FALSE;
        LONG scanned = got;
        if (got > kScanLimit) {
            scanned = kScanLimit;
            if (Seek(s.file, scanned - got, OFFSET_CURRENT) < 0) return FALSE;
        }
        if (s.progress) {
            if (L_CheckProgressAbort(s.progress)) return FALSE;
            total += scanned;
            send_done(s, total);
        }
        for (LONG i = 0; i < scanned; ++i) {
            const char ch = s.buffer[i];
            matched = (ch == kMarker[matched]) ? matched + 1 : (ch == kMarker[0] ? 1 : 0);
            if (matched == kMarkerLength) return parse_at(s, block_start + i + 1, kBlockSize);
            hunks.byte((UBYTE)ch);
        }
        block_start += scanned;
    }
}

}  // namespace

extern "C" BOOL L_GetFileVersion(char* name, short* version, short* revision, struct DateStamp* date,
                                 ProgressWindow* progress) {
    short version_store = 0, revision_store = 0;
    if (!version) version = &version_store;
    if (!revision) revision = &revision_store;
    *version = 0;
    *revision = 0;
    // The whole stamp, so that a call that finds no date leaves no stale minutes behind.
    if (date) std::memset(date, 0, sizeof(*date));
    if (!name) return FALSE;
    auto* buffer = (char*)AllocVec(kBlockSize, MEMF_ANY);
    if (!buffer) return FALSE;
    BPTR file = Open(name, MODE_OLDFILE);
    if (!file) {
        FreeVec(buffer);
        return FALSE;
    }
    Search s{file, buffer, progress, 0, version, revision, date};
    BOOL result = search(s);
    Close(file);
    FreeVec(buffer);
    return result;
}

// LoadSeg and UnLoadSeg: executable files in the platform's hunk format.
//
// The file is read whole (so every block is bounded by its real size), the header's hunk table
// gives each hunk's memory, and the blocks fill it: code, data and bss contents, relocations,
// symbols and debug data, each hunk closed by HUNK_END. Anything that does not fit is refused
// with ERROR_BAD_HUNK and nothing is kept. A hunk's memory is one segment of the list: the BPTR
// points at its link to the next segment, its contents follow the segment's header.
//
// The host's pointers are wider than the 32-bit fields the relocations patch, so relocations are
// checked (the hunk they point into exists, the field lies inside the hunk), the fields keep
// their offsets into the target hunk and each segment keeps its relocations, so the host's own
// libraries can follow the pointers (segments.h); no code of a segment is ever executed by the host.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "dos/dos.h"
#include "dos/programs.h"
#include "dosprivate.h"
#include "exec/bigendian.h"
#include "exec/exec.h"
#include "segments.h"

using namespace hostdos;

namespace {

constexpr ULONG kSegmentMagic = 0x5345474Du;  // "SEGM"
// Memory one file may ask for (bss hunks need no bytes in the file).
constexpr ULONG kMaxHunkMemory = 16u << 20;

struct Segment {
    BPTR next;  // first: the BPTR of the segment points here
    ULONG magic;
    ULONG type;  // HUNK_CODE, HUNK_DATA or HUNK_BSS once its contents came
    ULONG size;  // bytes of contents
    ULONG relocation_count;
    HunkRelocation* relocations;  // AllocVec'd, ordered by field; NULL when there are none
    UBYTE* contents() { return reinterpret_cast<UBYTE*>(this + 1); }
};

void free_segment(Segment* segment) {
    segment->magic = 0;
    FreeVec(segment->relocations);
    FreeVec(segment);
}

std::atomic<ULONG> g_live_segments{0};

Segment* segment_of(BPTR seglist) {
    auto* segment = (Segment*)BADDR(seglist);
    return segment && segment->magic == kSegmentMagic ? segment : nullptr;
}

void free_segments(BPTR seglist) {
    bool any = seglist != 0;
    while (Segment* segment = segment_of(seglist)) {
        seglist = segment->next;
        free_segment(segment);
    }
    if (any) g_live_segments.fetch_sub(1, std::memory_order_relaxed);
}

class HunkReader {
public:
    HunkReader(const std::vector<UBYTE>& bytes) : bytes_(bytes) {}
    bool at_end() const { return pos_ >= bytes_.size(); }
    bool longword(ULONG& value) {
        if (remaining() < 4) return false;
        value = get_be32(&bytes_[pos_]);
        pos_ += 4;
        return true;
    }
    bool word(ULONG& value) {
        if (remaining() < 2) return false;
        value = get_be16(&bytes_[pos_]);
        pos_ += 2;
        return true;
    }
    bool skip_longwords(ULONG count) {
        if (count > remaining() / 4) return false;
        pos_ += size_t(count) * 4;
        return true;
    }
    bool copy(UBYTE* to, ULONG count) {
        if (count > remaining()) return false;
        std::memcpy(to, &bytes_[pos_], count);
        pos_ += count;
        return true;
    }
    void align_longword() { pos_ = (pos_ + 3) & ~size_t(3); }
    size_t remaining() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }

private:
    const std::vector<UBYTE>& bytes_;
    size_t pos_ = 0;
};

class Loader {
public:
    explicit Loader(const std::vector<UBYTE>& bytes) : in_(bytes) {}
    ~Loader() {
        for (Segment* segment : hunks_) free_segment(segment);
    }
    // The segment list, or 0 with the error in `error`.
    BPTR load() {
        if (!header() || !blocks() || !keep_relocations()) return 0;
        for (size_t i = 0; i + 1 < hunks_.size(); ++i) hunks_[i]->next = MKBADDR(hunks_[i + 1]);
        BPTR seglist = MKBADDR(hunks_.front());
        hunks_.clear();
        g_live_segments.fetch_add(1, std::memory_order_relaxed);
        return seglist;
    }
    LONG error = ERROR_BAD_HUNK;

private:
    bool header() {
        ULONG type = 0, names = 0, table = 0, first = 0, last = 0;
        if (!in_.longword(type) || type != HUNK_HEADER) {
            error = ERROR_FILE_NOT_OBJECT;
            return false;
        }
        // Resident libraries to open first: an executable names none.
        if (!in_.longword(names) || names != 0) return false;
        if (!in_.longword(table) || !in_.longword(first) || !in_.longword(last)) return false;
        if (first > last || last >= table || last - first >= in_.remaining() / 4) return false;
        ULONG memory = 0;
        for (ULONG i = first; i <= last; ++i) {
            ULONG size = 0, attributes = 0;
            if (!in_.longword(size)) return false;
            if ((size & HUNKF_MEMORY_MASK) == HUNKF_MEMORY_MASK && !in_.longword(attributes)) return false;
            ULONG longs = size & HUNK_SIZE_MASK;
            if (longs > (kMaxHunkMemory - memory) / 4) {
                error = ERROR_NO_FREE_STORE;
                return false;
            }
            memory += longs * 4;
            auto* segment = (Segment*)AllocVec(sizeof(Segment) + longs * 4, MEMF_PUBLIC | MEMF_CLEAR);
            if (!segment) {
                error = ERROR_NO_FREE_STORE;
                return false;
            }
            segment->magic = kSegmentMagic;
            segment->size = longs * 4;
            hunks_.push_back(segment);
        }
        relocations_.resize(hunks_.size());
        first_ = first;
        return true;
    }

    bool contents(Segment* hunk, ULONG type) {
        ULONG longs = 0;
        if (hunk->type || !in_.longword(longs)) return false;  // one contents block per hunk
        longs &= HUNK_SIZE_MASK;
        if (longs > hunk->size / 4) return false;
        if (type != HUNK_BSS && !in_.copy(hunk->contents(), longs * 4)) return false;
        hunk->type = type;
        return true;
    }

    // Groups of (count, target hunk, offsets), ended by a count of 0; long or word fields.
    bool relocations(size_t index, bool words) {
        Segment* hunk = hunks_[index];
        if (!hunk->type) return false;
        const size_t width = words ? 2 : 4;
        for (;;) {
            ULONG count = 0, target = 0;
            if (!(words ? in_.word(count) : in_.longword(count))) return false;
            if (count == 0) break;
            if (!(words ? in_.word(target) : in_.longword(target))) return false;
            if (target < first_ || target - first_ >= hunks_.size()) return false;
            if (count > in_.remaining() / width) return false;
            for (ULONG i = 0; i < count; ++i) {
                ULONG offset = 0;
                if (!(words ? in_.word(offset) : in_.longword(offset))) return false;
                if (hunk->size < 4 || offset > hunk->size - 4) return false;
                relocations_[index].push_back({offset, target - first_});
            }
        }
        if (words) in_.align_longword();
        return true;
    }

    bool symbols() {
        for (;;) {
            ULONG longs = 0;
            if (!in_.longword(longs)) return false;
            if (longs == 0) return true;
            if (!in_.skip_longwords(longs & 0x00FFFFFFu) || !in_.skip_longwords(1)) return false;
        }
    }

    bool blocks() {
        size_t index = 0;
        while (index < hunks_.size()) {
            ULONG type = 0, longs = 0;
            if (!in_.longword(type)) {
                // The last hunk's HUNK_END may be missing at the end of the file.
                return in_.remaining() == 0 && index + 1 == hunks_.size() && hunks_[index]->type;
            }
            Segment* hunk = hunks_[index];
            switch (type & HUNK_SIZE_MASK) {
                case HUNK_NAME:
                case HUNK_DEBUG:
                    if (!in_.longword(longs) || !in_.skip_longwords(longs)) return false;
                    break;
                case HUNK_CODE:
                case HUNK_DATA:
                case HUNK_BSS:
                    if (!contents(hunk, type & HUNK_SIZE_MASK)) return false;
                    break;
                case HUNK_RELOC32:
                    if (!relocations(index, false)) return false;
                    break;
                case HUNK_RELOC32SHORT:
                case HUNK_DREL32:
                    if (!relocations(index, true)) return false;
                    break;
                case HUNK_SYMBOL:
                    if (!symbols()) return false;
                    break;
                case HUNK_END:
                    if (!hunk->type) return false;
                    ++index;
                    break;
                default:
                    return false;  // overlays, object-file blocks and anything unknown
            }
        }
        // What follows the last hunk is not ours to read, unless it makes an overlaid program,
        // which the host cannot load.
        ULONG next = 0;
        return !in_.longword(next) || (next & HUNK_SIZE_MASK) != HUNK_OVERLAY;
    }

    // Each hunk's relocations go with its segment, ordered so that a field is found quickly.
    bool keep_relocations() {
        for (size_t i = 0; i < hunks_.size(); ++i) {
            std::vector<HunkRelocation>& list = relocations_[i];
            if (list.empty()) continue;
            std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.field < b.field; });
            auto* kept = (HunkRelocation*)AllocVec(list.size() * sizeof(HunkRelocation), MEMF_PUBLIC);
            if (!kept) {
                error = ERROR_NO_FREE_STORE;
                return false;
            }
            std::copy(list.begin(), list.end(), kept);
            hunks_[i]->relocations = kept;
            hunks_[i]->relocation_count = ULONG(list.size());
        }
        return true;
    }

    HunkReader in_;
    std::vector<Segment*> hunks_;
    std::vector<std::vector<HunkRelocation>> relocations_;  // per hunk, as the file lists them
    ULONG first_ = 0;
};

bool read_whole(BPTR file, std::vector<UBYTE>& bytes) {
    UBYTE chunk[16384];
    for (;;) {
        LONG got = do_Read(file, chunk, sizeof(chunk));
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

}  // namespace

BPTR dos_LoadSeg(CONST_STRPTR name) {
    BPTR file = do_Open(name, MODE_OLDFILE);
    if (!file) return 0;  // IoErr from Open
    std::vector<UBYTE> bytes;
    bool read = read_whole(file, bytes);
    LONG read_error = IoErr();
    do_Close(file);
    if (!read) {
        SetIoErr(read_error);
        return 0;
    }
    Loader loader(bytes);
    BPTR seglist = loader.load();
    if (!seglist) SetIoErr(loader.error);
    return seglist;
}

void dos_UnLoadSeg(BPTR seglist) { free_segments(seglist); }

HostProgramEntry hostdos::program_named_by(BPTR seglist) {
    for (Segment* segment = segment_of(seglist); segment; segment = segment_of(segment->next)) {
        if (segment->type != HUNK_CODE) continue;
        // Only the first code hunk says what the program is.
        const UBYTE* b = segment->contents();
        if (segment->size < 9) return nullptr;
        if (get_be32(b) != HOST_PROGRAM_STUB || get_be32(b + 4) != HOST_PROGRAM_MARKER) return nullptr;
        size_t length = b[8];
        if (length == 0 || 9 + length > segment->size) return nullptr;
        return registered_program(std::string((const char*)b + 9, length));
    }
    return nullptr;
}

ULONG host_dos_live_segments() { return g_live_segments.load(); }

std::vector<LoadedHunk> hostdos::loaded_hunks(BPTR seglist) {
    std::vector<LoadedHunk> hunks;
    for (Segment* segment = segment_of(seglist); segment; segment = segment_of(segment->next))
        hunks.push_back({segment->type, segment->contents(), segment->size, segment->relocations, segment->relocation_count});
    return hunks;
}

bool hostdos::follow_pointer(const std::vector<LoadedHunk>& hunks, size_t hunk, size_t field, HunkBytes& to) {
    to = {};
    if (hunk >= hunks.size()) return false;
    const LoadedHunk& from = hunks[hunk];
    if (from.size < 4 || field > from.size - 4) return false;
    const ULONG value = get_be32(from.contents + field);
    const HunkRelocation* end = from.relocations + from.relocation_count;
    const HunkRelocation* found = std::lower_bound(from.relocations, end, field,
                                                   [](const HunkRelocation& r, size_t at) { return r.field < at; });
    if (found == end || found->field != field) return value == 0;
    // Relocated twice, the field would hold the sum of two addresses.
    if ((found + 1 != end && found[1].field == field) || found->target >= hunks.size()) return false;
    const LoadedHunk& target = hunks[found->target];
    if (value > target.size) return false;
    to = {target.contents + value, size_t(target.size - value)};
    return true;
}

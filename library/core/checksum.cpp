// The checksum of a file: the negated sum of its big-endian 32-bit words, with one region after
// a marker word left out (a file can carry its own checksum there).
#include "dos/dos.h"
#include "exec/bigendian.h"
#include "libraries/zarn5/entries.h"

namespace {

constexpr LONG kBufferSize = 4096;

class ChecksumState {
public:
    explicit ChecksumState(ULONG marker) : marker_(marker) {}

    void add(ULONG word) {
        switch (phase_) {
            case Phase::BeforeMarker:
                sum_ += word;
                if (word == marker_) phase_ = Phase::Skipping;
                break;
            case Phase::Skipping:
                // The region ends with the second complement of the marker; neither is added.
                if (word == ~marker_ && ++complements_ == 2) phase_ = Phase::AfterRegion;
                break;
            case Phase::AfterRegion:
                sum_ += word;
                break;
        }
    }
    ULONG result() const { return 0u - sum_; }

private:
    enum class Phase { BeforeMarker, Skipping, AfterRegion };
    ULONG marker_;
    ULONG sum_ = 0;
    int complements_ = 0;
    Phase phase_ = Phase::BeforeMarker;
};

}  // namespace

// Adds the file's big-endian 32-bit words modulo 2^32 (a trailing partial word is ignored),
// skipping the words after the first skip_marker until two words holding its complement; returns
// the negated sum.
// filename: the file; skip_marker: the word that opens the skipped region.
// Returns the checksum, 0 when the file cannot be opened.
extern "C" ULONG L_ChecksumFile(char* filename, ULONG skip_marker) {
    if (!filename) return 0;
    APTR file = L_OpenBuf(filename, MODE_OLDFILE, kBufferSize);
    if (!file) return 0;
    ChecksumState state(skip_marker);
    UBYTE buffer[kBufferSize];
    LONG kept = 0;  // bytes of a word not yet complete, at the front of the buffer
    for (;;) {
        LONG got = L_ReadBuf(file, (char*)buffer + kept, kBufferSize - kept);
        if (got <= 0) break;
        const LONG have = kept + got;
        const LONG whole = have & ~3;
        for (LONG i = 0; i < whole; i += 4) state.add(get_be32(buffer + i));
        kept = have - whole;
        for (LONG i = 0; i < kept; ++i) buffer[i] = buffer[whole + i];
    }
    L_CloseBuf(file);
    return state.result();  // a trailing partial word is not counted
}

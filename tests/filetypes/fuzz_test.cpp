// Recognition programs and files from outside: random mutations of valid programs run against
// mutated files, directories and disks. Every run must end, without a crash or a leak.
#include <chrono>
#include <random>

#include "filetypes_fixture.h"

using Fuzz = Filetypes;

namespace {

// Makes one to four edits, each at a place drawn from the length the earlier edits left. An empty
// string only ever grows, because changing and erasing are skipped for it.
Bytes mutate(Bytes bytes, std::mt19937& rng) {
    int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; e++) {
        size_t at = bytes.empty() ? 0 : rng() % bytes.size();
        switch (rng() % 4) {
        case 0:
            if (!bytes.empty()) bytes[at] = char(rng());
            break;
        case 1: bytes.insert(at, 1, char(rng() % 2 ? rng() : FTOP_OR + rng() % 3)); break;
        case 2:
            if (!bytes.empty()) bytes.erase(at, 1 + rng() % 4);
            break;
        // Inserts a code from 1 to 19 followed by zero to seven copies of one random byte, so that
        // a command turns up in the middle of another's argument.
        default: bytes.insert(at, Bytes(1, char(1 + rng() % 19)) + Bytes(rng() % 8, char(rng()))); break;
        }
    }
    return bytes;
}

}  // namespace

TEST_F(Fuzz, MutatedProgramsAndFilesAlwaysEnd) {
    const Bytes programs[] = {
        op(FTOP_MATCH, "$464F524D") + AND + op(FTOP_MOVETO, "8") + AND + op(FTOP_MATCH, "ILBM"),
        op(FTOP_MATCHFORM, "ILBM") + AND + op(FTOP_FINDCHUNK, "BODY") + AND + op(FTOP_MATCHCHUNK, "ANNO"),
        op(FTOP_SEARCHFOR, "t?xt") + OR + op(FTOP_SEARCHRANGE, "100 \\65") + END + op(FTOP_MATCHNOCASE, "%1x0"),
        op(FTOP_MATCHNAME, "#?.(txt|iff)") + AND + op(FTOP_MATCHSIZE, "> 4") + OR + op(FTOP_MATCHBITS, "rw-d"),
        op(FTOP_MATCHDATE, "1-Jan-20 > 1-Jan-30") + OR + op(FTOP_MATCHDTGROUP, "pict") + AND + op(FTOP_MATCHDTID, "ilbm"),
        op(FTOP_DISK, "DF?:Emp#?") + OR + op(FTOP_DIRECTORY) + OR + op(FTOP_MODULE) + AND + op(FTOP_MOVE, "-1"),
    };
    const Bytes files[] = {
        form("ILBM", chunk("BMHD", Bytes(20, '\1')) + chunk("ANNO", "text") + chunk("BODY", Bytes(33, 'b'))),
        "some plain text to search through\n",
        Bytes("\0\0\3\363\0\0\0\0", 8) + Bytes(40, '\xFF'),
    };
    // The first three names belong to files[0] to files[2] by index; the last three are a
    // directory and two volumes.
    const char* objects[] = {"T:fz0.iff", "T:fz1.txt", "T:fz2", "T:fzdir", "DF0:", "RAM:"};
    make_dir("fzdir");
    // The seed is fixed, so the run number in a failure message leads back to the same inputs on
    // the same build. The deadline only cuts the sequence short.
    std::mt19937 rng(20261221);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int runs = 0;
    // A loaded machine shortens the budget, never the first 51 runs.
    for (; runs < 600 && (runs <= 50 || std::chrono::steady_clock::now() < deadline); runs++) {
        int f = int(rng() % 3);
        Bytes contents = rng() % 4 ? mutate(files[f], rng) : files[f];
        put(std::string("fz") + char('0' + f) + (f == 0 ? ".iff" : f == 1 ? ".txt" : ""), contents);
        Bytes program = mutate(programs[rng() % 6], rng);
        // Half of the runs use the file just written, the others one of the entries 3 to 5.
        const char* object = objects[rng() % 2 ? f : 3 + rng() % 3];
        int result = match(object, program);
        // A mutated file in T: may give no handle (-1), but DF0: and RAM: must always give one.
        ASSERT_GE(result, object[0] == 'T' ? -1 : 0) << "run " << runs;
    }
    EXPECT_GT(runs, 50);
}

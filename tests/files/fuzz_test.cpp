// Random mutations of valid file-type, environment and lister files: every reader stays inside
// what it read, frees what it made and never hangs. Bounded in time, with a fixed seed.
#include <chrono>
#include <cstring>
#include <memory>
#include <random>

#include "core/memhandles.h"
#include "more_fixture.h"

namespace {
// The strings end after two of the sixteen actions, so even the unchanged seed takes the path for
// a chunk that ends early. The function stands between two equal types, which gives mutations a
// type to damage on either side of it.
Bytes filetype_seed() {
    Bytes type = field("Text", 32) + field("TEXT", 8) + be16(0) + Bytes(1, 2) + zeros(1) + be16(2) + cstr("rec") +
                 cstr("icon") + cstr("read") + cstr("edit");
    Bytes func = hex("00000000 00000004 00000000 FFFF 0000 0001 FFFF 0000") + cstr("more {f}") + be16(1);
    return form("ZARN", chunk("TYPE", type) + chunk("FUNC", func) + chunk("TYPE", type));
}

// Puts many kinds of environment chunk in one file. The SETS chunk names T:fuzz-settings, which
// the test has to write first if the unchanged seed is to lead the reader to a second file.
Bytes environment_seed() {
    return form("ZARN", chunk("ENVR", zeros(200)) + chunk("SETS", cstr("T:fuzz-settings")) + chunk("TBAR", cstr("b")) +
                            chunk("BANK", zeros(20) + zeros(8) + field("x", 256)) + chunk("BTBK", zeros(8) + cstr("y")) +
                            chunk("LSTR", zeros(248) + cstr("p")) + chunk("DLST", zeros(216)) +
                            chunk("DESK", zeros(12) + "data") + chunk("PATH", "C:") + chunk("SNDX", zeros(550)));
}

// Takes its own copy, so the seed stays as it was. One to eight edits are made; cutting at
// position 0 empties the string, and the loop must then stop because the modulo by its size would
// divide by zero.
Bytes mutate(Bytes bytes, std::mt19937& random) {
    const int edits = 1 + (int)(random() % 8);
    for (int i = 0; i < edits && !bytes.empty(); i++) {
        size_t at = random() % bytes.size();
        switch (random() % 5) {
        case 0: bytes[at] = (char)random(); break;
        case 1: bytes[at] = (char)0xFF; break;
        case 2: bytes.erase(at, 1 + random() % 16); break;
        case 3: bytes.insert(at, Bytes(1 + random() % 16, (char)random())); break;
        default: bytes.resize(at); break;
        }
    }
    return bytes;
}

void read_environment(const char* name) {
    auto data = std::make_unique<OpenEnvironmentData>();
    memset(data.get(), 0, sizeof(*data));
    // The caller supplies the memory handle and frees it after the call.
    data->memory = L_NewMemHandle(0, 0, MEMF_CLEAR);
    data->flags = 0xFFF;
    L_OpenEnvironment((char*)name, data.get());
    // Listers are freed one by one, ahead of the memory handle. The loop reads mln_Succ after
    // freeing a lister, so that call must leave the list node alone.
    for (MinNode* n = data->listers.mlh_Head; n->mln_Succ; n = n->mln_Succ) L_FreeListerDef(((OpenListerNode*)n)->lister);
    L_FreeMemHandle(data->memory);
}

// A refused file yields null, which goes straight on to L_FreeFiletypeList.
void read_filetypes(const char* name) { L_FreeFiletypeList(L_ReadFiletypes((char*)name, nullptr)); }

class FuzzTest : public MoreFilesTest {};

TEST_F(FuzzTest, MutatedFilesNeverCrashOrLeak) {
    put("fuzz-settings", form("ZARN", chunk("SETS", zeros(134))));
    struct Target {
        Bytes seed;
        void (*read)(const char*);
    };
    const Target targets[] = {{filetype_seed(), read_filetypes}, {environment_seed(), read_environment}};
    // The fixed seed repeats the same mutations in the same order; the clock decides only how far
    // the sequence gets.
    std::mt19937 random(20261221);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int runs = 0;
    // A loaded machine shortens the budget, never the first 101 runs.
    for (; runs < 1500 && (runs <= 100 || std::chrono::steady_clock::now() < deadline); runs++) {
        // The targets take turns. Runs 0 and 1 read the two seeds unchanged, and later runs mutate
        // the seed afresh, so damage does not pile up from run to run.
        const Target& target = targets[runs % 2];
        put("fuzz", runs < 2 ? target.seed : mutate(target.seed, random));
        target.read("T:fuzz");
    }
    EXPECT_GT(runs, 100);
}
}  // namespace

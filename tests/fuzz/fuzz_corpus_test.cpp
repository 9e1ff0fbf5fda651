// Runs every fuzz target over its seed corpus and over a few thousand mutations of it, bounded
// in time, so the ordinary test run exercises the readers on malformed input without libFuzzer.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace {
constexpr int kMutations = 2000;
// Starts afresh for each target and covers only its mutations. It is checked between runs, so one
// slow input can overrun it.
constexpr auto kTimeBudget = std::chrono::milliseconds(1500);

std::vector<std::string> corpus(const std::string& name) {
    std::vector<std::string> inputs;
    std::string dir = std::string(ZARN_FUZZ_CORPUS) + "/" + name;
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') files.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    // readdir promises no order; sorting keeps each index on the same file from run to run.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        inputs.push_back(ss.str());
    }
    return inputs;
}

// Writes big-endian and stops at the end of the string: 0x7FFFFFFF placed two bytes before the end
// leaves 7F FF.
void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4 && at + i < s.size(); i++) s[at + i] = (char)(v >> (24 - 8 * i));
}

// One mutation of the kinds that break chunk walkers: sizes, cuts, copies and stray bytes.
std::string mutate(std::string s, std::mt19937& rng) {
    // Gives 0 to n - 1, or 0 when n is 0, where the modulo would divide by zero. Callers pass size
    // + 1 to include the end position.
    auto pick = [&](size_t n) { return n ? (size_t)(rng() % n) : 0; };
    static const uint32_t sizes[] = {0, 1, 3, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 22, 14, 80, 134, 382, 4096};
    int steps = 1 + (int)pick(3);
    for (int i = 0; i < steps; i++) {
        switch (pick(6)) {
        case 0:
            if (!s.empty()) s[pick(s.size())] ^= (char)(1 << pick(8));
            break;
        case 1:
            // The mask rounds the offset down to an even one, 7 to 6, as IFF chunks start at even
            // offsets.
            put32(s, pick(s.size() + 1) & ~size_t(1), sizes[pick(std::size(sizes))]);
            break;
        case 2:
            // May leave nothing, so the steps after it must cope with an empty string.
            s.resize(pick(s.size() + 1));
            break;
        case 3: {
            // From offset 7 of 10 bytes, the piece is 0 to 3 bytes long.
            size_t from = pick(s.size() + 1), length = pick(s.size() - from + 1);
            s.insert(pick(s.size() + 1), s.substr(from, length));
            break;
        }
        case 4:
            if (!s.empty()) s.erase(pick(s.size()), 1 + pick(8));
            break;
        default:
            s.insert(pick(s.size() + 1), std::string(1 + pick(4), (char)pick(256)));
            break;
        }
    }
    return s;
}

class FuzzCorpus : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzCorpus, SeedsAndMutationsRunCleanly) {
    const FuzzTarget& target = GetParam();
    std::vector<std::string> seeds = corpus(target.name);
    // Also guards the modulo by seeds.size() below.
    ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << target.name;
    for (const std::string& seed : seeds)
        ASSERT_EQ(target.run((const uint8_t*)seed.data(), seed.size()), 0) << "seed of " << seed.size() << " bytes";
    // The fixed seed repeats the same mutations, so the number in a failure message leads back to
    // its input.
    std::mt19937 rng(20261221);
    auto deadline = std::chrono::steady_clock::now() + kTimeBudget;
    for (int i = 0; i < kMutations && std::chrono::steady_clock::now() < deadline; i++) {
        std::string input = mutate(seeds[rng() % seeds.size()], rng);
        ASSERT_EQ(target.run((const uint8_t*)input.data(), input.size()), 0) << "mutation " << i;
    }
}

// GoogleTest wants unique names of letters, digits and underscores here; the same name also
// selects the corpus directory.
INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpus, ::testing::ValuesIn(kFuzzTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });
}  // namespace

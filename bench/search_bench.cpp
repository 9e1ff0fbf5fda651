// L_SearchFile for a literal in files of 20 MB and 200 MB, text and binary, against
// `grep -F -c` on the same files from a warm page cache. The literal lies near the end, so both
// read the whole file; its position must equal the first offset `grep -b` gives.
#include <cstdio>
#include <string>

#include "bench_support.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/bufferedfiles.h"

namespace {

const char kLiteral[] = "zebracorn";
// Used for making the files, for the benchmark arguments and for the report, which have to agree
// on the sizes.
const int kMegabytes[] = {20, 200};

BenchPlatform& platform() {
    static BenchPlatform p;
    return p;
}

std::string file_name(int megabytes, bool text) { return std::string(text ? "text" : "binary") + std::to_string(megabytes); }

// Text: lines of words; binary: bytes of every value. The literal goes in at nine tenths.
bool make_file(int megabytes, bool text) {
    // Binary megabytes: 20 gives 20971520 bytes.
    const size_t size = (size_t)megabytes << 20;
    static const char* const words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "zebra",
                                        "lister", "buttons", "file", "type", "corner", "scan", "window"};
    std::string data;
    data.reserve(size);
    // The fixed seed makes the same data on every run.
    unsigned seed = 99;
    while (data.size() < size) {
        seed = seed * 1103515245u + 12345u;
        if (text) {
            // A separator follows every word, so "zebra" and "corner" supply partial matches but
            // never form the literal by themselves.
            data += words[(seed >> 16) % 16];
            // Takes other bits of the seed than the word does; about one separator in eleven is a
            // newline, which gives lines of varying length.
            data += (seed >> 8) % 11 == 0 ? '\n' : ' ';
        } else {
            data += char(seed >> 16);
        }
    }
    // The last word may run past the wanted size, so the excess is cut off.
    data.resize(size);
    // Dividing first gives offset 18874368 for 20 MB. The - 1 drops the terminating zero, so nine
    // characters replace nine and the file keeps its size.
    data.replace(size / 10 * 9, sizeof(kLiteral) - 1, kLiteral);
    return platform().root->write_host("Ram/T/" + file_name(megabytes, text), data);
}

// The file offset of the first match, or -1.
LONG library_search(const std::string& file, ULONG flags) {
    std::string name = "T:" + file;
    APTR f = L_OpenBuf(name.data(), MODE_OLDFILE, 4096);
    // A failed open has its own negative value, apart from the -1 for no match. The benchmark
    // treats any negative value as an error.
    if (!f) return -2;
    LONG at = L_SearchFile(f, (UBYTE*)kLiteral, flags, nullptr, 0);
    L_CloseBuf(f);
    return at;
}

// grep's first offset of the literal.
long grep_offset(const std::string& file) {
    const std::string out = platform().host("offset.txt");
    // With -a, binary data is searched as text, so offsets are printed for it too. -b together
    // with -o gives the offset of the match itself and not that of its line, and -m 1 stops after
    // the first matching line.
    if (run_program({"grep", "-a", "-b", "-o", "-m", "1", "-F", kLiteral, platform().host(file)}, out) != 0) return -1;
    long at = -1;
    if (FILE* f = fopen(out.c_str(), "r")) {
        // The output looks like "18874368:zebracorn"; %ld stops at the colon and leaves the
        // offset.
        if (fscanf(f, "%ld", &at) != 1) at = -1;
        fclose(f);
    }
    return at;
}

void BM_SearchFile(benchmark::State& state) {
    const std::string file = file_name((int)state.range(0), state.range(1) != 0);
    const ULONG flags = state.range(2) ? ULONG(SEARCHF_IGNORE_CASE) : 0u;
    // Each iteration opens, searches and closes the file, as each run of grep does.
    for (auto _ : state)
        if (library_search(file, flags) < 0) {
            state.SkipWithError("the literal was not found");
            return;
        }
    state.SetBytesProcessed((int64_t)state.iterations() * (state.range(0) << 20));
}

void BM_GrepCount(benchmark::State& state) {
    const std::string file = platform().host(file_name((int)state.range(0), state.range(1) != 0));
    // -c makes grep count matching lines, so it reads on to the end of the file and prints a
    // single number.
    std::vector<std::string> args{"grep", "-F", "-c"};
    if (state.range(2)) args.push_back("-i");
    args.insert(args.end(), {kLiteral, file});
    for (auto _ : state)
        if (run_program(args) != 0) {
            state.SkipWithError("grep found nothing");
            return;
        }
    state.SetBytesProcessed((int64_t)state.iterations() * (state.range(0) << 20));
}

// Size, text or binary, ignoring case or not.
void search_args(benchmark::internal::Benchmark* b) {
    // The nesting fixes the argument order that both benchmarks read through range(0) to range(2)
    // and that main repeats in the names. It yields 2 * 2 * 2 = 8 runs for each benchmark.
    for (int megabytes : kMegabytes)
        for (int text : {1, 0})
            for (int ignore_case : {0, 1}) b->Args({megabytes, text, ignore_case});
}

BENCHMARK(BM_SearchFile)->Apply(search_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepCount)->Apply(search_args)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!platform().zarn) {
        std::printf("the library did not open\n");
        return 1;
    }
    bool equal = true;
    for (int megabytes : kMegabytes)
        for (bool text : {true, false}) {
            // All files are written and searched once before the timing starts, which also brings
            // them into the page cache.
            if (!make_file(megabytes, text)) {
                std::printf("could not write the data\n");
                return 1;
            }
            const std::string file = file_name(megabytes, text);
            LONG ours = library_search(file, 0);
            long theirs = grep_offset(file);
            std::printf("%s: L_SearchFile finds %ld, grep -b %ld\n", file.c_str(), (long)ours, theirs);
            // One mismatch keeps equal false for good, yet the remaining files are still searched
            // and printed.
            equal = equal && ours == theirs;
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int megabytes : kMegabytes)
        for (int text : {1, 0})
            for (int ignore_case : {0, 1}) {
                std::string args = "/" + std::to_string(megabytes) + "/" + std::to_string(text) + "/" +
                                   std::to_string(ignore_case) + "/real_time";
                double ours = reporter.seconds("BM_SearchFile" + args);
                double theirs = reporter.seconds("BM_GrepCount" + args);
                // The rates divide binary gigabytes by seconds: 200 MB in 0.1 s is 200 / 1024 /
                // 0.1 = 1.95 GB/s.
                if (ours > 0 && theirs > 0)
                    std::printf("%d MB %s%s: L_SearchFile / grep -F%s -c = %.2f (%.2f GB/s against %.2f GB/s)\n",
                                megabytes, text ? "text" : "binary", ignore_case ? ", ignoring case" : "",
                                ignore_case ? " -i" : "", ours / theirs, megabytes / 1024.0 / ours,
                                megabytes / 1024.0 / theirs);
            }
    benchmark::Shutdown();
    return equal ? 0 : 1;
}

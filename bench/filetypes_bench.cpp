// File-type recognition of 10,000 mixed files against four file types, with the result cache
// off, on for a first pass (empty cache) and on for a second pass over the same files, its
// maximum set to the file count. The results must be the same in every case.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/libdata.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/filetypes.h"

namespace {

constexpr int kFiles = 10000;

// The first call, from main, starts the platform and opens the library; later calls return the
// same object, so the files and the benchmarks share one DOS tree.
BenchPlatform& platform() {
    static BenchPlatform p;
    return p;
}

// Most significant byte first, as IFF sizes are stored: 20 becomes the bytes 0, 0, 0, 20.
std::string be32(ULONG v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
// The size counts the four-byte type and the body, but not FORM or the size itself. For file 0 the
// body is 4 + 4 + 20 + 200 = 228 bytes, so the size is 232.
std::string form(const char* type, const std::string& body) {
    return "FORM" + be32(ULONG(4 + body.size())) + type + body;
}

// Pictures, sounds, texts, programs with a version string and other binary data.
std::string file_bytes(int i) {
    std::string noise;
    // The bytes depend on i and b alone, so each run writes the same files. Lengths go from 200 to
    // 499 bytes: file 0 gets 200, file 299 gets 499, file 300 gets 200 again.
    for (int b = 0; b < 200 + i % 300; ++b) noise += char((i * 131 + b * 17) >> 2);
    // The remainder spreads the five kinds evenly, 2,000 files of each.
    switch (i % 5) {
    case 0: return form("ILBM", "BMHD" + be32(20) + std::string(20, '\1') + noise);
    case 1: return form("8SVX", "VHDR" + be32(20) + std::string(20, '\2') + noise);
    case 2: return "hello, this is text number " + std::to_string(i) + "\n";
    case 3: return noise + "$VER: tool " + std::to_string(i) + ".0\n" + noise;
    default: return noise;
    }
}

std::string file_name(int i) { return "T:files/f" + std::to_string(i); }

bool make_files() {
    // This is the host side of the T:files directory that file_name uses; the two paths have to
    // stay in step.
    mkdir(platform().host("files").c_str(), 0755);
    for (int i = 0; i < kFiles; ++i)
        if (!platform().root->write_host("Ram/T/files/f" + std::to_string(i), file_bytes(i))) return false;
    return true;
}

struct FileType {
    explicit FileType(const std::string& program) : code(program + '\0') {
        record.recognition = reinterpret_cast<UBYTE*>(code.data());
    }
    std::string code;
    Cfg_Filetype record{};
};

std::vector<FileType>& file_types() {
    static std::vector<FileType> types = [] {
        std::vector<FileType> t;
        t.emplace_back(std::string(1, char(FTOP_MATCHFORM)) + "ILBM");
        t.emplace_back(std::string(1, char(FTOP_MATCHFORM)) + "8SVX");
        t.emplace_back(std::string(1, char(FTOP_MATCH)) + "hello");
        t.emplace_back(std::string(1, char(FTOP_SEARCHFOR)) + "\\36VER:");  // \36 is "$", which would start hexadecimal
        return t;
    }();
    return types;
}

// One pass over every file with every type: the results in order.
std::vector<bool> recognise_all() {
    std::vector<bool> results;
    // Four results for each file, 40,000 in all; type t of file i is at i * 4 + t, which lets main
    // compare whole passes with ==.
    results.reserve((size_t)kFiles * file_types().size());
    for (int i = 0; i < kFiles; ++i) {
        std::string name = file_name(i);
        MatchHandle* handle = L_GetMatchHandle(name.data());
        // One handle serves all the types of a file. Without a handle each type still records
        // false, so later results keep their positions.
        for (FileType& type : file_types()) results.push_back(handle && L_MatchFiletype(handle, &type.record));
        L_FreeMatchHandle(handle);
    }
    return results;
}

void set_cache(bool on) {
    LibData* data = zarn_libdata();
    // Clearing in both directions means that a pass after this call starts without results from an
    // earlier one. A call between a first and a second pass would therefore spoil the second.
    L_ClearFiletypeCache();
    data->ft_cache_max = kFiles;
    if (on) data->flags |= LIBDF_FT_CACHE;
    else data->flags &= ~ULONG(LIBDF_FT_CACHE);
}

void BM_CacheOff(benchmark::State& state) {
    set_cache(false);
    for (auto _ : state) benchmark::DoNotOptimize(recognise_all());
}

void BM_CacheFirstPass(benchmark::State& state) {
    for (auto _ : state) {
        // The cache is emptied outside the measured time before each iteration; otherwise only the
        // first iteration would be a first pass.
        state.PauseTiming();
        set_cache(true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(recognise_all());
    }
    set_cache(false);
}

void BM_CacheSecondPass(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        set_cache(true);
        // This untimed pass fills the cache, so the timed one below goes over files already seen.
        recognise_all();
        state.ResumeTiming();
        benchmark::DoNotOptimize(recognise_all());
    }
    set_cache(false);
}

BENCHMARK(BM_CacheOff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheFirstPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheSecondPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!platform().zarn || !make_files()) {
        std::printf("the library did not open or the files could not be written\n");
        return 1;
    }
    // The comparison runs before the benchmarks. No set_cache comes between first and second, so
    // the second pass meets the cache the first one filled.
    set_cache(false);
    std::vector<bool> off = recognise_all();
    set_cache(true);
    std::vector<bool> first = recognise_all();
    std::vector<bool> second = recognise_all();
    set_cache(false);
    size_t matched = 0;
    for (bool b : off) matched += b;
    const bool equal = off == first && off == second;
    std::printf("%zu of %zu results are matches; equal with and without the cache: %s\n", matched, off.size(),
                equal ? "yes" : "NO");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // seconds gives 0 for a benchmark that was filtered out, so the ratios are printed only when
    // all three ran. With 200, 220 and 50 ms the line shows 1.10, 0.25 and 0.23.
    double none = reporter.seconds("BM_CacheOff/real_time");
    double cold = reporter.seconds("BM_CacheFirstPass/real_time");
    double warm = reporter.seconds("BM_CacheSecondPass/real_time");
    if (none > 0 && cold > 0 && warm > 0)
        std::printf("cache on, first pass / cache off = %.2f; second pass / cache off = %.2f; second / first = %.2f\n",
                    cold / none, warm / none, warm / cold);
    benchmark::Shutdown();
    // Differing results do not stop the benchmarks, but they make the exit status 1 so that a
    // script can notice.
    return equal ? 0 : 1;
}

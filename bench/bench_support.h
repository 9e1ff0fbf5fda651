// What the benchmarks share: a reporter that keeps every run's time so that ratios can be
// printed at the end, and running another program on the same data.
#pragma once
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "exec/exec.h"
#include "host/platform.h"
#include "libraries/zarn5/install.h"
#include "testkit/dosroot.h"

extern char** environ;

// Seconds per iteration of every run by name ("BM_x/arg/real_time"); with
// --benchmark_repetitions the median stands for the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.iterations > 0 && !run.error_occurred)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    // 0 when the run did not happen.
    double seconds(const std::string& name) const {
        auto median = seconds_.find(name + "_median");
        if (median != seconds_.end()) return median->second;
        auto it = seconds_.find(name);
        return it != seconds_.end() ? it->second : 0;
    }

private:
    std::map<std::string, double> seconds_;
};

// Runs a program with its output going to `output` (a file name); its exit status, or -1 when
// it could not be started.
inline int run_program(const std::vector<std::string>& args, const std::string& output = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool have_program(const std::string& name) { return run_program({"sh", "-c", "command -v " + name}) == 0; }

// The host platform with a fresh DOS tree and the library open (cybergraphics loaded first, so
// that the library uses it). Files for the benchmarks go into T:.
struct BenchPlatform {
    DosRoot* root = nullptr;
    Library* cyber = nullptr;
    Library* zarn = nullptr;
    BenchPlatform() {
        host_platform_start();
        root = new DosRoot();
        zarn5_install();
        cyber = OpenLibrary("cybergraphics.library", 0);
        zarn = OpenLibrary("zarn5.library", 68);
    }
    // The host path of T:name.
    std::string host(const std::string& name) const { return root->host("Ram/T/" + name); }
};

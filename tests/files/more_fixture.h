// The library open on a started platform with one DOS tree for the whole suite; byte builders
// for IFF files and a check that each test gives back the exec memory it took.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "dos/dos.h"
#include "dos/hostdos.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/iff.h"
#include "common/iff_bytes.h"
#include "testkit/dosroot.h"

// The DOS tree the suite runs in.
DosRoot& suite_root();

class MoreFilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file in T: written and read on the host directly.
    static void put(const std::string& name, const Bytes& bytes);
    static Bytes get(const std::string& name);
    static bool exists(const std::string& name);
    static void remove(const std::string& name);
    static std::string path(const std::string& name) { return "T:" + name; }
    // Every exec allocation from the `nth` on fails until reset. With the library open a single
    // failure is not enough: its low-memory handler has exec try again.
    static void fail_allocations_from(ULONG nth) { host_fail_allocations(1 << 30, nth); }
    // An environment variable in ENV: ("zarn/PopUpDelay"); NULL text removes it.
    static void set_env(const std::string& name, const char* text);

private:
    HostAllocationAccount* account_ = nullptr;  // what the test allocates
};

// The library's file services on a fresh DOS tree, with dos.library's call counters.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/hostdos.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5.h"
#include "testkit/dosroot.h"

// Base for tests that need a DOS tree of their own. Calls compares whole sets of counters: a test
// calls mark(), runs the code, then checks calls().
class FilesTest : public ::testing::Test {
public:
    // Calls that reached dos.library since the last mark.
    struct Calls {
        ULONG read, write, seek;
        bool operator==(const Calls& o) const { return read == o.read && write == o.write && seek == o.seek; }
    };

protected:
    // The tree is a member, so it exists before this runs. The counters are reset last to leave
    // the set-up's own calls out.
    void SetUp() override {
        host_platform_start();
        ASSERT_TRUE(root.ok());
        host_dos_reset_failures();
        host_dos_reset_counts();
    }
    void TearDown() override { host_dos_reset_failures(); }

    static Calls calls() {
        return {host_dos_call_count(LVO_Read), host_dos_call_count(LVO_Write), host_dos_call_count(LVO_Seek)};
    }
    static void mark() { host_dos_reset_counts(); }

    DosRoot root;
};

// Lets a failed comparison of Calls print the counters by name.
inline std::ostream& operator<<(std::ostream& os, const FilesTest::Calls& c) {
    return os << "{read " << c.read << ", write " << c.write << ", seek " << c.seek << "}";
}

// A DOS tree per test, byte builders for IFF files, and a check that every test gives back the
// exec memory it took.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "dos/dos.h"
#include "dos/hostdos.h"
#include "exec/host.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/iff.h"
#include "common/iff_bytes.h"
#include "testkit/dosroot.h"

// An open mode word: a DOS mode with IFF open flags.
inline UWORD iff_mode(LONG dos_mode, unsigned flags = 0) { return (UWORD)((unsigned)dos_mode | flags); }

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file in T: ("T:<name>") through the host directly.
    void put(const std::string& name, const Bytes& bytes) { ASSERT_TRUE(root_.write_host("Ram/T/" + name, bytes)); }
    Bytes get(const std::string& name) const { return root_.read_host("Ram/T/" + name); }
    bool exists(const std::string& name) const;
    // The names in T:, sorted.
    std::string listing() const;
    static std::string path(const std::string& name) { return "T:" + name; }
    static char* cpath(std::string& keep) { return keep.data(); }
    LONG protection(const std::string& name) const;

    DosRoot root_;

private:
    HostAllocationAccount* account_ = nullptr;  // what the test allocates
};

// The library open on a fresh DOS tree (with a disk in DF0:), files in T:, and recognition
// programs written as opcodes with their arguments.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "common/iff_bytes.h"
#include "core/libdata.h"
#include "dos/dos.h"
#include "exec/host.h"
#include "filetypes/matchhandle.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/filetypes.h"
#include "testkit/dosroot.h"

// One command: the opcode and its argument.
inline Bytes op(UBYTE code, const Bytes& argument = "") { return Bytes(1, char(code)) + argument; }
inline const Bytes OR(1, char(FTOP_OR));
inline const Bytes AND(1, char(FTOP_AND));
inline const Bytes END(1, char(FTOP_ENDSECTION));

// One row of a table: a program and its result (-1: no handle).
struct ProgramCase {
    Bytes program;
    int expected;
};

class Filetypes : public ::testing::Test {
protected:
    // Runs every row against one object and reports the rows that differ.
    static void expect_all(const std::string& name, std::initializer_list<ProgramCase> cases);
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static LibData* data() { return zarn_libdata(); }
    static void put(const std::string& name, const Bytes& bytes) { ASSERT_TRUE(root_->write_host("Ram/T/" + name, bytes)); }
    static std::string path(const std::string& name) { return "T:" + name; }
    static void make_dir(const std::string& name);

    // Runs one program against one object: 1 or 0, or -1 when no handle could be made.
    static int match(const std::string& name, const Bytes& program, Cfg_Filetype* type = nullptr);
    // The same on a handle the caller keeps.
    static int run(MatchHandle* handle, const Bytes& program, Cfg_Filetype* type = nullptr);
    void cache_on(ULONG max = 10);

    static inline DosRoot* root_ = nullptr;
    static inline Library* base_ = nullptr;

private:
    HostAllocationAccount* account_ = nullptr;  // what the test allocates
};

// A file type whose program the record holds (NUL-terminated, as stored).
struct TypeRecord {
    explicit TypeRecord(const Bytes& program) : code(program + '\0') {
        record.recognition = reinterpret_cast<UBYTE*>(code.data());
    }
    Bytes code;
    Cfg_Filetype record{};
};

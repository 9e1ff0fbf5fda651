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
#include "testkit/dosroot.h"

using Bytes = std::string;

inline Bytes be32(ULONG v) { return Bytes{(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v}; }
inline Bytes be16(UWORD v) { return Bytes{(char)(v >> 8), (char)v}; }
inline Bytes zeros(size_t n) { return Bytes(n, '\0'); }
inline Bytes cstr(const std::string& s) { return s + '\0'; }
// A text field of a fixed size: the text, then NULs.
inline Bytes field(const std::string& text, size_t size) { return (text + zeros(size)).substr(0, size); }
// Whitespace-separated hex bytes; anything after '#' on a line is a comment.
Bytes hex(const char* text);
inline Bytes chunk(const char* id, const Bytes& data) {
    Bytes out = Bytes(id, 4) + be32((ULONG)data.size()) + data;
    if (data.size() & 1) out += '\0';
    return out;
}
inline Bytes form(const char* type, const Bytes& chunks) {
    return "FORM" + be32((ULONG)(4 + chunks.size())) + Bytes(type, 4) + chunks;
}
// `bytes` with `with` written over them at `at`.
inline Bytes patch(Bytes bytes, size_t at, const Bytes& with) { return bytes.replace(at, with.size(), with); }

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
    size_t blocks_ = 0;
};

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
#include "testkit/dosroot.h"

using Bytes = std::string;

inline Bytes be32(ULONG v) {
    return Bytes{(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}
inline Bytes be16(UWORD v) { return Bytes{(char)(v >> 8), (char)v}; }
inline Bytes zeros(size_t n) { return Bytes(n, '\0'); }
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
// An open mode word: a DOS mode with IFF open flags.
inline UWORD iff_mode(LONG dos_mode, unsigned flags = 0) { return (UWORD)((unsigned)dos_mode | flags); }
inline Bytes cstr(const std::string& s) { return s + '\0'; }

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
    size_t blocks_ = 0;
};

// The library open on the host platform with a fresh DOS tree, and small IFF files built in tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/iff_bytes.h"
#include "common/platform.h"
#include "core/libdata.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/install.h"
#include "libraries/zarn5/pictures.h"
#include "testkit/dosroot.h"

inline Bytes bytes(std::initializer_list<int> list) {
    Bytes b;
    for (int v : list) b.push_back((char)v);
    return b;
}

inline Bytes bmhd(unsigned w, unsigned h, int planes, int masking = 0, int compression = 0, int flags = 0) {
    return chunk("BMHD", be16(w) + be16(h) + be16(0) + be16(0) + bytes({planes, masking, compression, flags}) +
                             be16(0) + bytes({10, 11}) + be16(w) + be16(h));
}

inline Bytes anhd(int operation, int interleave, uint32_t bits) {
    Bytes a = bytes({operation, 0}) + be16(0) + be16(0) + be16(0) + be16(0) + be32(0) + be32(1) +
              bytes({interleave, 0}) + be32(bits);
    return chunk("ANHD", a + Bytes(16, '\0'));
}

// An operation 5 DLTA: the plane table, then the streams in plane order.
inline Bytes op5_delta(const std::vector<Bytes>& streams) {
    Bytes table, data;
    uint32_t offset = 32;
    for (int p = 0; p < 8; ++p) {
        if (p < (int)streams.size() && !streams[p].empty()) {
            table += be32(offset);
            data += streams[p];
            offset += (uint32_t)streams[p].size();
        } else {
            table += be32(0);
        }
    }
    return chunk("DLTA", table + data);
}

class PicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_platform_start({.install = zarn5_install});
        root_ = &test_dos_root();
        // cybergraphics counts only when it is loaded before the library opens.
        cyber_ = OpenLibrary("cybergraphics.library", 0);
        base_ = test_open_library();
        ASSERT_NE(base_, nullptr);
    }
    static void TearDownTestSuite() {
        L_FlushImages();
        if (base_) CloseLibrary(base_);
        if (cyber_) CloseLibrary(cyber_);
        base_ = cyber_ = nullptr;
        root_ = nullptr;
        test_platform_stop();
    }
    void TearDown() override { host_reset_knobs(); }

    // Writes a file into RAM: and gives its DOS name.
    static std::string put_file(const std::string& name, const Bytes& content) {
        EXPECT_TRUE(root_->write_host("Ram/" + name, content));
        return "RAM:" + name;
    }
    static ILBMHandle* read(const std::string& name, ULONG flags) {
        return L_ReadILBM(const_cast<char*>(name.c_str()), flags);
    }

    static inline DosRoot* root_ = nullptr;
    static inline Library* base_ = nullptr;
    static inline Library* cyber_ = nullptr;
};

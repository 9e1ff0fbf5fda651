// A fresh DOS tree per test, on the host platform.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/hostdos.h"
#include "exec/exec.h"
#include "host/platform.h"
#include "testkit/dosroot.h"

class DosTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_platform_start();
        ASSERT_TRUE(root.ok());
        host_dos_reset_counts();
        host_dos_reset_failures();
        // Leaves the test with no current directory and keeps the previous lock for TearDown.
        oldDir = CurrentDir(0);
    }
    // CurrentDir puts the old lock back and returns the one the test left current, which is freed
    // here; a zero lock is accepted by UnLock.
    void TearDown() override { UnLock(CurrentDir(oldDir)); }

    // Write a file through DOS.
    void put(const char* name, const std::string& bytes) {
        BPTR f = Open(name, MODE_NEWFILE);
        ASSERT_NE(f, 0u) << name << " IoErr " << IoErr();
        ASSERT_EQ(Write(f, bytes.data(), (LONG)bytes.size()), (LONG)bytes.size());
        ASSERT_EQ(Close(f), DOSTRUE);
    }
    std::string get(const char* name) {
        BPTR f = Open(name, MODE_OLDFILE);
        // Lets a test tell an absent file from an empty one, which gives "".
        if (!f) return "<missing>";
        std::string out;
        // A 600-byte file arrives as 256, 256 and 88 bytes; the next Read returns 0 and ends the
        // loop, as would -1 on error.
        char buf[256];
        LONG n;
        while ((n = Read(f, buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
        Close(f);
        return out;
    }
    std::string name_of(BPTR lock) {
        char buf[256];
        return NameFromLock(lock, buf, sizeof buf) ? std::string(buf) : std::string("<none>");
    }

    DosRoot root;
    BPTR oldDir = 0;
};

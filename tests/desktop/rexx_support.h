// The platform with a fresh DOS tree for the whole run, and a fixture that opens the library
// and checks that a test gives back every exec block it took.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>

#include "core/library_base.h"

class RexxTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    size_t blocks() const;

    MyLibrary* base = nullptr;
    size_t blocks_at_start = 0;
};

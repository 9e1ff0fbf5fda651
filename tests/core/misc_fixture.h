// The library open on the host platform, with a fresh DOS tree and the default public screen.
#pragma once
#include <gtest/gtest.h>

#include "core/libdata.h"
#include "intuition/intuition_protos.h"
#include "testkit/dosroot.h"

class Misc : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static LibData* data() { return zarn_libdata(); }

    static inline DosRoot* root_ = nullptr;
    static inline Library* base_ = nullptr;
};

// The platform for the library's text and timer services: the standard DOS tree (ENV:,
// ENVARC:, LOCALE:), the virtual clock, and the locale back to English afterwards.
#pragma once
#include <gtest/gtest.h>

#include "exec/host.h"

#include <optional>
#include <string>

#include "common/platform.h"
#include "testkit/dosroot.h"

class StringsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The library's catalog for `language`, built from catalogs/zarnlib.cd and catalogs/<ct>.
    void install_catalog(const std::string& ct = "deutsch.ct");
    void install_catalog_image(const std::string& language, const std::string& image);
    std::optional<DosRoot> dos;
    HostAllocationAccount* account_ = nullptr;  // what the test allocates
};

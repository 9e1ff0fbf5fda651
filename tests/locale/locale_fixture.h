// The platform with the standard DOS tree (LOCALE: among its assigns).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/platform.h"
#include "exec/host.h"
#include "host/platform.h"
#include "testkit/dosroot.h"
#include "testkit/locale.h"

class LocaleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        test_define_text_libraries();
        dos.emplace();
        ASSERT_TRUE(dos->ok());
        testkit_locale_reset();
    }
    void TearDown() override {
        testkit_locale_reset();
        dos.reset();
    }
    // Writes a catalog file into LOCALE:Catalogs/<language>/<name>.
    void install(const std::string& language, const std::string& name, const std::string& image) {
        ASSERT_TRUE(testkit_write_file(dos->host("System/Locale/Catalogs/" + language + "/" + name), image));
    }
    std::optional<DosRoot> dos;
};

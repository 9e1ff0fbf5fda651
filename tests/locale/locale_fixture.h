// The platform with a scratch volume "LocTest:" whose "locale" folder is LOCALE:.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dos/hostdos.h"
#include "exec/host.h"
#include "host/platform.h"
#include "testkit/locale.h"

// The host libraries these tests use, defined whether or not the platform's start did it.
inline void define_text_libraries() {
    host_platform_start();
    host_utility_register();
    host_dos_register();
    host_locale_register();
    host_timer_register();
    host_console_register();
}

class LocaleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        define_text_libraries();
        const char* tmp = getenv("ZARN_TEST_TMP");
        root = std::filesystem::path(tmp ? tmp : "/tmp") / ("locale-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "locale" / "Catalogs");
        ASSERT_TRUE(host_dos_mount_device("LT0", "LocTest", root.c_str()));
        ASSERT_TRUE(host_dos_assign("LOCALE", "LocTest:locale"));
        testkit_locale_reset();
    }
    void TearDown() override {
        testkit_locale_reset();
        host_dos_unmount("LOCALE");
        host_dos_unmount("LT0");
        std::filesystem::remove_all(root);
    }
    // Writes a catalog file into LOCALE:Catalogs/<language>/<name>.
    void install(const std::string& language, const std::string& name, const std::string& image) {
        ASSERT_TRUE(testkit_write_file((root / "locale" / "Catalogs" / language / name).string(), image));
    }
    std::filesystem::path root;
};

/*
 * Gives each string test a folder of its own, mounted as a DOS volume, with the ENV, ENVARC and
 * LOCALE assigns leading into it, on the virtual clock and a reset locale. A test can then install
 * a catalog, compiled from a translation or given as a ready image; it is written below the LOCALE
 * folder and its language is set for the test. TearDown compares exec memory and undoes the setup,
 * while the platform stops once, after the last test.
 */
#include "strings_fixture.h"

#include <unistd.h>

#include "core/locale_data.h"
#include "dos/hostdos.h"
#include "exec/host.h"
#include "host/platform.h"
#include "testkit/clock.h"
#include "testkit/locale.h"

namespace {
class PlatformEnvironment : public ::testing::Environment {
public:
    void TearDown() override { host_platform_stop(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PlatformEnvironment);
}  // namespace

void define_text_libraries() {
    host_platform_start();
    host_utility_register();
    host_dos_register();
    host_locale_register();
    host_timer_register();
    host_console_register();
}

void StringsTest::SetUp() {
    define_text_libraries();
    testkit_clock_virtual();
    testkit_locale_reset();
    const char* tmp = getenv("ZARN_TEST_TMP");
    // The process id keeps test processes that run side by side out of each other's folders.
    root = std::filesystem::path(tmp ? tmp : "/tmp") / ("strings-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    for (const char* folder : {"env", "envarc", "locale/Catalogs"}) std::filesystem::create_directories(root / folder);
    ASSERT_TRUE(host_dos_mount_device("ST0", "StrTest", root.c_str()));
    ASSERT_TRUE(host_dos_assign("ENV", "StrTest:env"));
    ASSERT_TRUE(host_dos_assign("ENVARC", "StrTest:envarc"));
    ASSERT_TRUE(host_dos_assign("LOCALE", "StrTest:locale"));
    blocks_before = host_allocated_blocks();
}

void StringsTest::TearDown() {
    EXPECT_EQ(host_allocated_blocks(), blocks_before) << "the test left exec memory behind";
    decimal_point = '.';
    testkit_locale_reset();
    testkit_clock_real();
    // The assigns lead into the volume on ST0, so they go first.
    for (const char* name : {"LOCALE", "ENVARC", "ENV", "ST0"}) host_dos_unmount(name);
    std::filesystem::remove_all(root);
}

void StringsTest::install_catalog(const std::string& ct) {
    std::string image, language, error;
    ASSERT_TRUE(testkit_compile_catalog(ZARN_SOURCE_DIR "/catalogs/zarnlib.cd", ZARN_SOURCE_DIR "/catalogs/" + ct,
                                        image, &language, &error))
        << error;
    install_catalog_image(language, image);
}

void StringsTest::install_catalog_image(const std::string& language, const std::string& image) {
    ASSERT_TRUE(testkit_write_file((root / "locale" / "Catalogs" / language / "zarnlib.catalog").string(), image));
    testkit_locale_languages({language});
}

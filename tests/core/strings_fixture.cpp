/*
 * Builds a clean DOS tree, virtual clock and default locale for each test, and undoes them
 * afterwards. Exec memory is counted through an account that opens last and closes first, so the
 * fixture's own set-up and clean-up stay out of the leak check. Catalogs are compiled or handed in
 * as an image, written into the tree, and then selected by making their language the preferred
 * one.
 */
#include "strings_fixture.h"

#include "common/platform.h"
#include "core/locale_data.h"
#include "exec/host.h"
#include "host/platform.h"
#include "testkit/clock.h"
#include "testkit/locale.h"

namespace {
// A namespace-scope constant, so the call runs during static initialisation, before the tests
// start.
const bool g_platform = test_platform_stop_after_run();
}  // namespace


void StringsTest::SetUp() {
    test_define_text_libraries();
    testkit_clock_virtual();
    testkit_locale_reset();
    dos.emplace();
    ASSERT_TRUE(dos->ok());
    account_ = host_account_open();
}

void StringsTest::TearDown() {
    host_account_close(account_);
    EXPECT_EQ(host_account_blocks(account_), 0) << "the test left exec memory behind";
    // A test that changed the locale may have changed this global too.
    decimal_point = '.';
    testkit_locale_reset();
    testkit_clock_real();
    dos.reset();
}

void StringsTest::install_catalog(const std::string& ct) {
    std::string image, language, error;
    // The compiler also reports the language, which names the catalog's directory below.
    ASSERT_TRUE(testkit_compile_catalog(ZARN_SOURCE_DIR "/catalogs/zarnlib.cd", ZARN_SOURCE_DIR "/catalogs/" + ct,
                                        image, &language, &error))
        << error;
    install_catalog_image(language, image);
}

void StringsTest::install_catalog_image(const std::string& language, const std::string& image) {
    ASSERT_TRUE(testkit_write_file(dos->host("System/Locale/Catalogs/" + language + "/zarnlib.catalog"), image));
    testkit_locale_languages({language});
}

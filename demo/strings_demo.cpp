// A few of the library's texts: a byte count, a hot key and catalog strings in German.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/locale_data.h"
#include "dos/hostdos.h"
#include "libraries/zarn5/entries.h"
#include "testkit/locale.h"

namespace {

// The host folder behind LOCALE:, making one (and the assign) when the demo has none.
std::filesystem::path locale_folder() {
    char path[1024];
    if (host_dos_host_path("LOCALE:", path, sizeof(path))) return path;
    auto folder = std::filesystem::temp_directory_path() / ("zarn5-demo-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "locale");
    if (!host_dos_mount_device("DEMOLOC", "DemoLocale", folder.c_str()) || !host_dos_assign("LOCALE", "DemoLocale:locale"))
        return {};
    return folder / "locale";
}

// The German catalog, built from the catalog description and translation in the sources.
bool install_german_catalog(const std::filesystem::path& folder) {
    const auto sources = std::filesystem::path(__FILE__).parent_path().parent_path() / "catalogs";
    std::string image, language, error;
    if (!testkit_compile_catalog((sources / "zarnlib.cd").string(), (sources / "deutsch.ct").string(), image, &language,
                                 &error)) {
        std::printf("  (no catalog: %s)\n", error.c_str());
        return false;
    }
    return testkit_write_file((folder / "Catalogs" / language / "zarnlib.catalog").string(), image);
}

}  // namespace

void strings_demo() {
    std::printf("Texts:\n");
    char text[128];
    L_BytesToString(5767168, text, 1, ',');
    std::printf("  5767168 bytes: %s\n", text);
    L_BytesToString(1234567890, text, 2, ',');
    std::printf("  1234567890 bytes: %s\n", text);
    L_BuildKeyString(0x20, 0x0009, 0xFFFF, 0, text);
    std::printf("  raw key 0x20 with left shift and control: \"%s\"\n", text);
    L_BuildKeyString(0x44, 0x0010, 0xFFFF, 4, text);
    std::printf("  raw key 0x44 with either alt: \"%s\"\n", text);

    std::filesystem::path folder = locale_folder();
    if (folder.empty() || !install_german_catalog(folder)) return;
    testkit_locale_languages({"deutsch"});
    ZarnLocale li{};
    init_locale_data(&li);
    std::printf("  catalog language: %s\n", li.li_Catalog ? li.li_Catalog->cat_Language : "(none)");
    for (LONG id : {109L, 112L, 1002L}) std::printf("  string %ld: %s\n", (long)id, L_GetString(&li, id));
    free_locale_data(&li);
    testkit_locale_reset();
}

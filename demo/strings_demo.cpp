// A few of the library's texts: a byte count, a hot key and catalog strings in German.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dos/hostdos.h"
#include "exec/exec.h"
#include "libraries/locale.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/locale.h"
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
    // A caller's locale record: its own catalog and its own built-in texts (records of a 32-bit
    // number, a 16-bit even length and the text), as the file manager keeps them. GetString takes
    // a translation only when it reads the same values as the built-in text.
    static const char builtIn[] = "\0\0\0\x6d\0\x06" "Abort\0"
                                  "\0\0\0\x70\0\x0e" "Zarn Request\0\0"
                                  "\0\0\x03\xea\0\x0c" "Wait|Cancel\0";
    ZarnLocale li{};
    li.li_BuiltIn = builtIn;
    li.li_LocaleBase = OpenLibrary("locale.library", 38);
    if (li.li_LocaleBase) li.li_Catalog = OpenCatalogA(nullptr, "zarnlib.catalog", nullptr);
    std::printf("  catalog language: %s\n", li.li_Catalog ? li.li_Catalog->cat_Language : "(none)");
    std::printf("  (1002 has no German text in the catalog, so the built-in English one is shown)\n");
    for (LONG id : {109L, 112L, 1002L}) std::printf("  string %ld: %s\n", (long)id, L_GetString(&li, id));
    if (li.li_LocaleBase) {
        CloseCatalog(li.li_Catalog);
        CloseLibrary(li.li_LocaleBase);
    }
    testkit_locale_reset();
}

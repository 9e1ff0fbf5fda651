// Builds a compiled catalog from the catalog description and one translation:
//   zarn5_catalog_compiler zarnlib.cd deutsch.ct out-folder
// writes out-folder/<language>/zarnlib.catalog, the language being the one the translation names.
#include <cstdio>
#include <filesystem>
#include <string>

#include "testkit/locale.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s description.cd translation.ct out-folder\n", argv[0]);
        return 2;
    }
    std::string image, language, error;
    if (!testkit_compile_catalog(argv[1], argv[2], image, &language, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    const std::filesystem::path name = std::filesystem::path(argv[1]).stem().string() + ".catalog";
    const std::filesystem::path out = std::filesystem::path(argv[3]) / language / name;
    if (!testkit_write_file(out.string(), image)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

// Writes the fonts the project draws besides the ROM font into a fonts folder, in the platform's
// formats (NAME.font and NAME/SIZE):  zarn5_font_writer out-folder
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diskfont/diskfont.h"

namespace {

// Makes missing folders and replaces an older file. An empty image counts as a failure, and the
// stream is closed before it is tested so that an error in the last flush is seen too.
bool write_file(const std::filesystem::path& path, const std::vector<UBYTE>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    out.close();
    return !bytes.empty() && out.good();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out-folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const char* base : {"sans", "topaz"}) {
        const std::string name = std::string(base) + ".font";
        const TextFont* font = host_designed_font(name.c_str(), 11);
        // Each font becomes two files: the image in base/11, and the contents file, which names
        // that image by this relative path. The image goes first, so no contents file is written
        // when it fails.
        const std::string file = std::string(base) + "/11";
        if (!font || !write_file(folder / file, host_diskfont_font_image(font, name.c_str())) ||
            !write_file(folder / name, host_diskfont_contents_image(file.c_str(), font))) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}

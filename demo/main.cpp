// The demo: starts the host platform on a DOS tree in a host folder, opens zarn5.library through
// exec as any caller would, shows what it offers, and closes it again.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "dos/dos.h"
#include "dos/hostdos.h"
#include "exec/exec.h"
#include "host/platform.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/install.h"

// The parts of the demo that show the other services; each lives in its own file.
void strings_demo() __attribute__((weak));
int display_demo() __attribute__((weak));
void desktop_demo() __attribute__((weak));
void launch_demo() __attribute__((weak));
void files_demo();
void config_demo();
void layout_demo();
void popup_demo();
void gadgets_demo();
void dialogs_demo();
void pictures_demo();

namespace {

// The DOS tree lives in the folder named on the command line, else beside the demo program.
std::string tree_folder(int argc, char** argv) {
    if (argc > 1) return argv[1];
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./zarn5_demo");
    return dir.substr(0, dir.rfind('/')) + "/demo-root";
}

// What each library flag in force means for a caller; the first four come from start-up
// switches (ENV: variables of those names), the others from what the library found at first open.
void print_flags(ULONG flags) {
    struct Flag {
        ULONG flag;
        const char* name;
        const char* meaning;
    };
    const Flag known[] = {
        {LIBDF_3DLOOK, "LIBDF_3DLOOK (zarn/3DLook)", "images and title glyphs are drawn in the 3D look"},
        {LIBDF_NOSTIPPLE, "LIBDF_NOSTIPPLE (zarn/OuEstLeMinibar)", "requester windows get no stippled back-fill"},
        {LIBDF_DOS_PATCH, "LIBDF_DOS_PATCH (zarn/DOSPatch)", "the DOS functions are patched to report changes"},
        {LIBDF_FT_CACHE, "LIBDF_FT_CACHE (zarn/FiletypeCache)", "recognised file types are cached"},
        {LIBDF_NO_CACHING, "LIBDF_NO_CACHING", "icons are handed out as read, not shared"},
        {LIBDF_REDIRECT_TOOLS, "LIBDF_REDIRECT_TOOLS", "application icons become application menu items"},
        {LIBDF_USING_OS35, "LIBDF_USING_OS35", "the newer icon library is in use"},
    };
    int shown = 0;
    for (const Flag& f : known) {
        if (flags & f.flag) std::printf("  %s: %s\n", f.name, f.meaning), ++shown;
    }
    if (!shown) std::printf("  none: the classic look, no patches and no caches\n");
}

// One line before each section: what it shows.
void explain(const char* what) { std::printf("\n-- %s\n", what); }

}  // namespace

int main(int argc, char** argv) {
    host_platform_start();
    std::string folder = tree_folder(argc, argv);
    mkdir(folder.c_str(), 0755);
    if (!host_dos_mount_standard(folder.c_str(), false)) {
        std::fprintf(stderr, "cannot set up the DOS tree in %s\n", folder.c_str());
        return 1;
    }
    std::printf("DOS tree: %s\n", folder.c_str());

    zarn5_install();
    Library* zarn = OpenLibrary(ZARN5_NAME, ZARN5_VERSION);
    if (!zarn) {
        std::fprintf(stderr, "cannot open %s %d\n", ZARN5_NAME, ZARN5_VERSION);
        return 1;
    }
    std::printf("opened %s\n", zarn->lib_IdString);
    ULONG flags = L_GetLibraryFlags();
    std::printf("Library flags 0x%lx (GetLibraryFlags: how this copy of the library behaves):\n",
                static_cast<unsigned long>(flags));
    print_flags(flags);

    if (strings_demo) {
        explain("byte counts and hot keys as the file manager shows them, and catalog texts in German");
        strings_demo();
    }
    explain("files read and written through the library's buffers, and a command line parsed by a template");
    files_demo();
    explain("the file manager's settings and a button bank saved as IFF files and read back");
    config_demo();
    explain("a window laid out from a definition table in font units, with the built-in images (PNG)");
    layout_demo();
    explain("an ILBM picture decoded and shown in a window (PNG), and a file-type lookup over a few files");
    pictures_demo();
    explain("every kind of the library's own gadgets in a window, operated by clicks and keys (PNG)");
    gadgets_demo();
    explain("a simple requester answered by a key, and a version search shown in a progress window (PNG)");
    dialogs_demo();
    if (desktop_demo) {
        explain("a client told by the library when the Workbench opens and closes");
        desktop_demo();
    }
    explain("a pop-up menu with a sub-menu chosen by the mouse, and a picture dragged across the screen (PNG)");
    popup_demo();
    if (launch_demo) launch_demo();
    CloseLibrary(zarn);

    int result = 0;
    if (display_demo) {
        explain("a window with gadgets, a click and a key given as a user would, and its screenshot (PNG)");
        result = display_demo();
    }
    host_dos_unmount_all();
    host_platform_stop();
    return result;
}

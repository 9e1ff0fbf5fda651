// The demo: starts the host platform on a DOS tree in a host folder, opens zarn5.library through
// exec as any caller would, shows what it offers, and closes it again.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "core/libdata.h"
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

namespace {

// The DOS tree lives in the folder named on the command line, else beside the demo program.
std::string tree_folder(int argc, char** argv) {
    if (argc > 1) return argv[1];
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./zarn5_demo");
    return dir.substr(0, dir.rfind('/')) + "/demo-root";
}

void print_switches(ULONG flags) {
    struct Switch {
        ULONG flag;
        const char* name;
    };
    const Switch switches[] = {
        {LIBDF_3DLOOK, "zarn/3DLook"},       {LIBDF_NOSTIPPLE, "zarn/OuEstLeMinibar"},
        {LIBDF_DOS_PATCH, "zarn/DOSPatch"},  {LIBDF_FT_CACHE, "zarn/FiletypeCache"},
    };
    int shown = 0;
    for (const Switch& s : switches) {
        if (flags & s.flag) std::printf("  switch in force: %s\n", s.name), ++shown;
    }
    if (!shown) std::printf("  no start-up switches in force\n");
}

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
    std::printf("library flags: 0x%lx\n", static_cast<unsigned long>(flags));
    print_switches(flags);

    if (strings_demo) strings_demo();
    files_demo();
    config_demo();
    layout_demo();
    gadgets_demo();
    dialogs_demo();
    if (desktop_demo) desktop_demo();
    popup_demo();
    if (launch_demo) launch_demo();
    CloseLibrary(zarn);

    int result = display_demo ? display_demo() : 0;
    host_dos_unmount_all();
    host_platform_stop();
    return result;
}

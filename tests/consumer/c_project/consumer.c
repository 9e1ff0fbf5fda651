/* A C program of another project: it finds the installed library, opens it through exec and
 * calls a few entries through the platform's C headers. */
#include <stdio.h>
#include <string.h>

#include <clib/zarn5_protos.h>
#include <dos/hostdos.h>
#include <exec/exec.h>
#include <host/platform.h>
#include <libraries/zarn5.h>
#include <libraries/zarn5/install.h>
#include <proto/zarn5.h>

struct Library* ZarnBase;

int main(int argc, char** argv) {
    char text[64];
    if (argc < 2) return 1;
    host_platform_start();
    if (!host_dos_mount_standard(argv[1], false)) return 2;
    zarn5_install();
    ZarnBase = OpenLibrary(ZARN5_NAME, ZARN5_VERSION);
    if (!ZarnBase) return 3;
    L_BytesToString(5767168, text, 1, ',');
    printf("%s %s\n", ZarnBase->lib_IdString, text);
    CloseLibrary(ZarnBase);
    host_dos_unmount_all();
    host_platform_stop();
    return strcmp(text, "5.5M") == 0 ? 0 : 4;
}

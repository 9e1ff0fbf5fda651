#include <cstdio>

#include "exec/exec.h"
#include "host/platform.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/install.h"
#include "testkit/dosroot.h"

int main() {
    host_platform_start();
    DosRoot root;
    if (!root.ok()) return 1;
    zarn5_install();
    Library* zarn = OpenLibrary(ZARN5_NAME, ZARN5_VERSION);
    if (!zarn) return 2;
    std::printf("%s\n", zarn->lib_IdString);
    CloseLibrary(zarn);
    return 0;
}

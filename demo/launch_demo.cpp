// Launching: a registered program stands in the DOS tree as an executable file with an icon; the
// library starts it from its icon as a Workbench program and from a command line through the
// Shell, and the program tells what it received.
#include <cstdio>
#include <string>

#include "dos/dos.h"
#include "libraries/zarn5/entries.h"
#include "testkit/programs.h"
#include "workbench/icon.h"

namespace {

void put_icon(const char* name, UBYTE type, const char* tool, LONG stack, const char* window) {
    DiskObject* model = GetDefDiskObject(type);
    if (!model) return;
    DiskObject icon = *model;
    icon.do_DefaultTool = const_cast<char*>(tool);
    icon.do_StackSize = stack;
    icon.do_ToolWindow = const_cast<char*>(window);
    PutDiskObject(name, &icon);
    FreeDiskObject(model);
}

void print_last_report() {
    auto reports = testkit_program_reports();
    std::printf("    the program received: %s\n", reports.empty() ? "(nothing)" : reports.back().c_str());
}

}  // namespace

void launch_demo() {
    std::printf("Launching programs:\n");
    testkit_register_programs();
    if (BPTR dir = CreateDir("RAM:Demo")) UnLock(dir);
    if (!testkit_write_program("RAM:Demo/Echo", {"echo", "$VER: Echo 1.0 (27.12.2026)", "Echo", 1, "Echo 1.0"})) {
        std::printf("  cannot write RAM:Demo/Echo\n");
        return;
    }
    put_icon("RAM:Demo/Echo", WBTOOL, nullptr, 6000, "CON:0/0/400/100/Echo");
    if (BPTR file = Open("RAM:Demo/Notes", MODE_NEWFILE)) {
        Write(file, "notes\n", 6);
        Close(file);
    }
    put_icon("RAM:Demo/Notes", WBPROJECT, "RAM:Demo/Echo", 0, nullptr);

    BOOL started = L_WB_Launch(const_cast<char*>("RAM:Demo/Notes"), nullptr, 1);
    std::printf("  L_WB_Launch(\"RAM:Demo/Notes\") from its icon -> %d\n", started);
    print_last_report();

    started = L_WB_Launch(const_cast<char*>("RAM:Demo/Echo RAM:Demo/Notes"), nullptr, 1);
    std::printf("  L_WB_Launch(\"RAM:Demo/Echo RAM:Demo/Notes\") from the tool's icon -> %d\n", started);
    print_last_report();

    BPTR out = Open("RAM:Demo/shell.out", MODE_NEWFILE);
    started = L_CLI_Launch(const_cast<char*>("RAM:Demo/Echo hello \"from a Shell\""), nullptr, 0, 0, out, 1, 0);
    std::printf("  L_CLI_Launch(\"RAM:Demo/Echo hello \\\"from a Shell\\\"\") -> %d\n", started);
    print_last_report();
}

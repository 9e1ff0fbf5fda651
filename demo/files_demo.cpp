// Buffered files and argument parsing, shown on the demo's DOS tree.
#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "libraries/zarn5.h"

// Round-trips two lines of text through a buffered file, closing the writer before the same name
// is reopened for reading, then parses an argument string by a template. The results come back in
// template order, so index 0 is NAME, 1 is SIZE and 2 is QUIET.
void files_demo() {
    std::printf("Buffered files:\n");
    char name[] = "T:zarn5-demo.txt";
    APTR out = L_OpenBuf(name, MODE_NEWFILE, 4096);
    if (!out) {
        std::printf("  cannot write %s\n", name);
        return;
    }
    char text[] = "first line\nsecond line\n";
    L_WriteBuf(out, text, static_cast<LONG>(std::strlen(text)));
    L_CloseBuf(out);

    APTR in = L_OpenBuf(name, MODE_OLDFILE, 4096);
    char line[80];
    while (in && L_ReadBufLine(in, line, sizeof(line) - 1) > 0) std::printf("  read back: \"%s\"\n", line);
    if (in) L_CloseBuf(in);

    char tmpl[] = "NAME/A,SIZE/N,QUIET/S";
    char args[] = "report.txt 12 QUIET";
    FuncArgs* parsed = L_ParseArgs(tmpl, args);
    if (!parsed) {
        std::printf("  the arguments did not parse\n");
        return;
    }
    std::printf("Arguments \"%s\" against %s:\n", args, tmpl);
    std::printf("  NAME = %s\n", reinterpret_cast<const char*>(parsed->FA_Arguments[0]));
    // A /N result is a pointer to a LONG, not the number itself, hence the dereference. SIZE is
    // optional in the template; the slot is filled because the argument string supplies 12.
    std::printf("  SIZE = %ld\n", static_cast<long>(*reinterpret_cast<LONG*>(parsed->FA_Arguments[1])));
    std::printf("  QUIET = %s\n", parsed->FA_Arguments[2] ? "on" : "off");
    L_DisposeArgs(parsed);
}

// A program of its own that uses zarn5.library: it starts the host platform on a scratch DOS
// tree, opens the library as any caller does, and calls its entries through the main interface.
#include <cstdio>

#include "dos/dos.h"
#include "exec/exec.h"
#include "host/platform.h"
#include "interfaces/zarn5.h"
#include "intuition/intuition.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/install.h"
#include "testkit/dosroot.h"

namespace {

// Numbers as texts, the way a file manager shows them.
void texts(ZarnIFace* IZarn) {
    char text[32];
    IZarn->ItoaU(IZarn, 1234567, text, ',');
    std::printf("1234567 with a separator: %s\n", text);
    IZarn->BytesToString(IZarn, 5767168, text, 1, ',');
    std::printf("5767168 bytes: %s\n", text);
}

// A settings file written and read back (an IFF file with a 'SETS' chunk).
void configuration(ZarnIFace* IZarn) {
    char name[] = "ENVARC:consumer.settings";
    CFG_SETS settings = {};
    IZarn->DefaultSettings(IZarn, &settings);
    settings.max_buffer_count = 42;
    LONG error = IZarn->SaveSettings(IZarn, &settings, name);
    CFG_SETS again = {};
    LONG status = IZarn->ReadSettings(IZarn, &again, name);
    std::printf("settings saved (%ld), read (%ld): buffer count %ld\n", (long)error, (long)status,
                (long)again.max_buffer_count);
}

// Which of two files is an ILBM picture: a file type whose recognition program matches the
// FORM type, tried on each file through a match handle.
void file_types(ZarnIFace* IZarn) {
    const char picture[] = "FORM\0\0\0\4ILBM";
    BPTR file = Open("T:picture", MODE_NEWFILE);
    Write(file, (APTR)picture, sizeof(picture) - 1);
    Close(file);
    file = Open("T:notes", MODE_NEWFILE);
    Write(file, (APTR) "just text\n", 10);
    Close(file);

    UBYTE program[] = {FTOP_MATCHFORM, 'I', 'L', 'B', 'M', 0};
    Cfg_Filetype* ilbm = IZarn->NewFiletype(IZarn, nullptr);
    if (!ilbm) return;
    ilbm->recognition = program;
    for (const char* name : {"T:picture", "T:notes"}) {
        MatchHandle* handle = IZarn->GetMatchHandle(IZarn, (char*)name);
        BOOL is_ilbm = handle && IZarn->MatchFiletype(IZarn, handle, ilbm);
        std::printf("%s: %s\n", name, is_ilbm ? "an ILBM picture" : "not a picture");
        IZarn->FreeMatchHandle(IZarn, handle);
    }
    ilbm->recognition = nullptr;  // the program is ours, not the file type's
    IZarn->FreeFiletype(IZarn, ilbm);
}

// A window sized in font units: 30 by 3 characters of its font, plus 8 by 8 pixels, with a
// text laid out in it.
void window(ZarnIFace* IZarn) {
    ConfigWindow dims = {{0, 0, 30, 3}, {0, 0, 8, 8}};
    char title[] = "A configuration window";
    NewConfigWindow definition = {nullptr, &dims, title, nullptr, nullptr, ZWF_NoActivate, nullptr};
    Window* win = IZarn->OpenConfigWindow(IZarn, &definition);
    if (!win) return;
    ObjectDef objects[] = {
        {ZOT_Text, TEXTPEN, {0, 1, 30, 1}, {4, 0, 0, 0}, (IPTR) "Laid out in font units", ZOF_LiteralText, 1, nullptr},
        {ZOT_End, 0, {}, {}, 0, 0, 0, nullptr},
    };
    ObjectList* list = IZarn->AddObjectList(IZarn, win, objects);
    std::printf("window \"%s\": %d x %d pixels, %s\n", title, win->Width, win->Height,
                list ? "with its text" : "without objects");
    IZarn->CloseConfigWindow(IZarn, win);
}

}  // namespace

int main() {
    host_platform_start();
    DosRoot root;  // SYS:, ENV:, ENVARC:, T: ... in a scratch host folder
    if (!root.ok()) return 1;
    zarn5_install();  // the library's resident tag joins exec's modules
    Library* zarn = OpenLibrary(ZARN5_NAME, ZARN5_VERSION);
    if (!zarn) return 2;
    std::printf("%s\n", zarn->lib_IdString);
    auto* IZarn = reinterpret_cast<ZarnIFace*>(GetInterface(zarn, "main", 1, nullptr));
    if (IZarn) {
        texts(IZarn);
        configuration(IZarn);
        file_types(IZarn);
        window(IZarn);
        DropInterface(reinterpret_cast<Interface*>(IZarn));
    }
    CloseLibrary(zarn);
    return IZarn ? 0 : 3;
}

/* A C program of another project: it finds the installed library, opens it through exec, calls a
 * few entries through the platform's C headers, and opens a window with a gadget on the host's
 * headless screen through the C tag forms, drawing a text the library formatted into it. */
#include <stdio.h>
#include <string.h>

#include <clib/zarn5_protos.h>
#include <dos/hostdos.h>
#include <exec/exec.h>
#include <graphics/graphics.h>
#include <host/platform.h>
#include <intuition/intuition_protos.h>
#include <libraries/gadtools.h>
#include <libraries/zarn5.h>
#include <libraries/zarn5/install.h>
#include <proto/zarn5.h>

struct Library* ZarnBase;

enum { kSliderId = 7 };

/* Pixels of the pen inside a box of the rast port. */
static LONG pixels_of_pen(RastPort* rp, LONG left, LONG top, LONG width, LONG height, LONG pen) {
    LONG count = 0;
    for (LONG y = top; y < top + height; ++y)
        for (LONG x = left; x < left + width; ++x)
            if (ReadPixel(rp, x, y) == pen) ++count;
    return count;
}

/* A slider made from tags, in a window opened from tags; the text is drawn below the slider.
 * 0 when every step did what its tags asked. */
static int window_with_text(Screen* screen, APTR visualInfo, CONST_STRPTR text) {
    Gadget* gadgets = NULL;
    Gadget* last = CreateContext(&gadgets);
    NewGadget ng;
    memset(&ng, 0, sizeof(ng));
    ng.ng_LeftEdge = 60, ng.ng_TopEdge = 20, ng.ng_Width = 120, ng.ng_Height = 12;
    ng.ng_GadgetText = "Level", ng.ng_GadgetID = kSliderId, ng.ng_Flags = PLACETEXT_LEFT;
    ng.ng_VisualInfo = visualInfo;
    Gadget* slider = CreateGadget(SLIDER_KIND, last, &ng, (IPTR)GTSL_Min, (IPTR)0, (IPTR)GTSL_Max, (IPTR)20,
                                  (IPTR)GTSL_Level, (IPTR)5, (IPTR)TAG_DONE);
    if (!slider) return 10;
    Window* window = OpenWindowTags(NULL, (IPTR)WA_Left, (IPTR)30, (IPTR)WA_Top, (IPTR)20, (IPTR)WA_Width,
                                    (IPTR)240, (IPTR)WA_Height, (IPTR)80, (IPTR)WA_Title, (IPTR) "C consumer",
                                    (IPTR)WA_DragBar, (IPTR)TRUE, (IPTR)WA_Gadgets, (IPTR)gadgets,
                                    (IPTR)WA_PubScreen, (IPTR)screen, (IPTR)TAG_DONE);
    int failed = 0;
    if (!window) {
        failed = 11;
    } else {
        IPTR level = 0;
        GT_RefreshWindow(window, NULL);
        GT_GetGadgetAttrs(slider, window, NULL, (IPTR)GTSL_Level, (IPTR)&level, (IPTR)TAG_DONE);
        if (window->LeftEdge != 30 || window->TopEdge != 20 || window->Width != 240 || window->Height != 80 ||
            !window->Title || strcmp(window->Title, "C consumer") != 0)
            failed = 12;
        else if (level != 5)
            failed = 13;

        RastPort* rp = window->RPort;
        LONG left = window->BorderLeft + 8, top = 40, length = (LONG)strlen(text);
        struct TextExtent extent;
        SetAPen(rp, 1);
        SetDrMd(rp, JAM1);
        TextExtent(rp, text, length, &extent);
        LONG before = pixels_of_pen(rp, left, top, extent.te_Width, rp->TxHeight, 1);
        Move(rp, left, top + rp->TxBaseline);
        Text(rp, text, (ULONG)length);
        LONG after = pixels_of_pen(rp, left, top, extent.te_Width, rp->TxHeight, 1);
        if (!failed && (extent.te_Width != TextLength(rp, text, (ULONG)length) || before != 0 || after == 0))
            failed = 14;
        printf("window %dx%d, slider at %lu, text \"%s\" in %ld pixels\n", window->Width, window->Height,
               (unsigned long)level, text, (long)after);
        CloseWindow(window);
    }
    FreeGadgets(gadgets);
    return failed;
}

static int open_window(CONST_STRPTR text) {
    struct Library* intuition = OpenLibrary("intuition.library", 39);
    struct Library* gadtools = OpenLibrary("gadtools.library", 39);
    int failed = 0;
    Screen* screen = intuition && gadtools ? LockPubScreen(NULL) : NULL;
    if (!screen) {
        failed = 5;
    } else {
        APTR visualInfo = GetVisualInfo(screen, (IPTR)TAG_DONE);
        failed = visualInfo ? window_with_text(screen, visualInfo, text) : 6;
        FreeVisualInfo(visualInfo);
        UnlockPubScreen(NULL, screen);
    }
    CloseLibrary(gadtools);
    CloseLibrary(intuition);
    return failed;
}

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
    int failed = strcmp(text, "5.5M") == 0 ? open_window(text) : 4;
    CloseLibrary(ZarnBase);
    host_dos_unmount_all();
    host_platform_stop();
    return failed;
}

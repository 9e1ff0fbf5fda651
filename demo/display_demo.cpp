// The display demo: a window on the Workbench screen with gadtools gadgets and two gadgets of
// the built-in classes, a click and a key injected as a user would give them, the messages the
// window got, and a PNG screenshot of it.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "exec/exec.h"
#include "intuition/hostintuition.h"
#include "intuition/intuition_protos.h"
#include "libraries/gadtools.h"
#include "testkit/input.h"

namespace {

// Holds all that display_demo_open acquires. Everything starts as null, so display_demo_close can
// take down a scene that was only partly built.
struct DisplayDemoScene {
    Library* intuition = nullptr;
    Library* gadtools = nullptr;
    Screen* screen = nullptr;
    APTR vi = nullptr;
    Gadget* glist = nullptr;
    Gadget* button = nullptr;
    Object* frame = nullptr;
    Object* boopsiButton = nullptr;
    Object* boopsiProp = nullptr;
    Window* window = nullptr;
};

// These numbers appear after "gadget" in the printed lines; the two class gadgets start at 10,
// apart from the gadtools ones.
enum : UWORD { kIdButton = 1, kIdCheck = 2, kIdSlider = 3, kIdName = 4, kIdBoopsiButton = 10, kIdBoopsiProp = 11 };

const char* className(ULONG cls) {
    switch (cls) {
        case IDCMP_GADGETUP: return "GADGETUP";
        case IDCMP_GADGETDOWN: return "GADGETDOWN";
        case IDCMP_MOUSEMOVE: return "MOUSEMOVE";
        case IDCMP_VANILLAKEY: return "VANILLAKEY";
        case IDCMP_RAWKEY: return "RAWKEY";
        case IDCMP_ACTIVEWINDOW: return "ACTIVEWINDOW";
        case IDCMP_INACTIVEWINDOW: return "INACTIVEWINDOW";
        case IDCMP_IDCMPUPDATE: return "IDCMPUPDATE";
        case IDCMP_MOUSEBUTTONS: return "MOUSEBUTTONS";
        case IDCMP_CLOSEWINDOW: return "CLOSEWINDOW";
        default: return "OTHER";
    }
}

std::string demoPicturePath() {
    char self[PATH_MAX];
    // The returned length is needed because readlink writes no terminating zero. If it fails, the
    // picture goes to ./display_demo.png.
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string dir = n > 0 ? std::string(self, (size_t)n) : std::string("./zarn5_demo");
    return dir.substr(0, dir.rfind('/')) + "/display_demo.png";
}

// Builds in order of dependence: libraries, screen, visual info, gadgets, objects, window. On
// failure it returns at once and leaves what it has in the scene, so the caller must call
// display_demo_close in either case.
bool display_demo_open(DisplayDemoScene& scene) {
    scene = DisplayDemoScene{};
    scene.intuition = OpenLibrary("intuition.library", 39);
    scene.gadtools = OpenLibrary("gadtools.library", 39);
    if (!scene.intuition || !scene.gadtools) return false;
    testkit_auto_ticks(false);
    scene.screen = LockPubScreen(nullptr);
    if (!scene.screen) return false;
    scene.vi = GetVisualInfo(scene.screen, TAG_DONE);
    // Sets glist to the head of the list; every CreateGadget below links its gadget behind last.
    // CreateGadget returns null when given a null predecessor, so a single test of last after the
    // fourth gadget covers them all.
    Gadget* last = CreateContext(&scene.glist);
    NewGadget ng{};
    ng.ng_VisualInfo = scene.vi;
    ng.ng_TextAttr = nullptr;

    ng.ng_LeftEdge = 80, ng.ng_TopEdge = 20, ng.ng_Width = 100, ng.ng_Height = 14;
    ng.ng_GadgetText = "_Hello", ng.ng_GadgetID = kIdButton, ng.ng_Flags = PLACETEXT_IN;
    // GT_Underscore makes the underscore in "_Hello" mark the H as the gadget's key instead of
    // being shown.
    last = scene.button = CreateGadget(BUTTON_KIND, last, &ng, GT_Underscore, '_', TAG_DONE);
    ng.ng_LeftEdge = 80, ng.ng_TopEdge = 40, ng.ng_Width = 26, ng.ng_Height = 11;
    ng.ng_GadgetText = "Check", ng.ng_GadgetID = kIdCheck, ng.ng_Flags = PLACETEXT_LEFT;
    last = CreateGadget(CHECKBOX_KIND, last, &ng, GTCB_Checked, TRUE, TAG_DONE);
    ng.ng_LeftEdge = 80, ng.ng_TopEdge = 58, ng.ng_Width = 160, ng.ng_Height = 12;
    // ng is reused and only the changed fields are set, so the slider and the name field keep
    // PLACETEXT_LEFT from the checkbox.
    ng.ng_GadgetText = "Level", ng.ng_GadgetID = kIdSlider;
    last = CreateGadget(SLIDER_KIND, last, &ng, GTSL_Min, 0, GTSL_Max, 20, GTSL_Level, 5, TAG_DONE);
    ng.ng_LeftEdge = 80, ng.ng_TopEdge = 78, ng.ng_Width = 160, ng.ng_Height = 14;
    ng.ng_GadgetText = "Name", ng.ng_GadgetID = kIdName;
    last = CreateGadget(STRING_KIND, last, &ng, GTST_String, "zarn", GTST_MaxChars, 32, TAG_DONE);
    if (!last) return false;

    // Gadgets of the built-in classes: a framed button and a vertical prop that tells the window.
    scene.frame = NewObject(nullptr, FRAMEICLASS, IA_Width, 60, IA_Height, 16, IA_FrameType, FRAME_BUTTON, TAG_DONE);
    // GA_RelVerify reports the release and GA_Immediate the press, so one click sends both
    // GADGETDOWN and GADGETUP. The button draws itself with frame, which therefore has to outlive
    // it.
    scene.boopsiButton = NewObject(nullptr, BUTTONGCLASS, GA_ID, kIdBoopsiButton, GA_Left, 260, GA_Top, 20, GA_Width, 60,
                                   GA_Height, 16, GA_Image, scene.frame, GA_RelVerify, TRUE, GA_Immediate, TRUE, TAG_DONE);
    // GA_Previous links the prop behind the button, which makes the two a list that can be added
    // in one call. With 10 of 40 visible, the knob fills a quarter of the container and starts a
    // quarter of the way down. ICTARGET_IDCMP turns its changes into IDCMPUPDATE messages for the
    // window.
    scene.boopsiProp = NewObject(nullptr, PROPGCLASS, GA_ID, kIdBoopsiProp, GA_Left, 340, GA_Top, 20, GA_Width, 18,
                                 GA_Height, 80, GA_Previous, scene.boopsiButton, PGA_Freedom, FREEVERT, PGA_Total, 40,
                                 PGA_Visible, 10, PGA_Top, 10, ICA_TARGET, ICTARGET_IDCMP, TAG_DONE);
    if (!scene.frame || !scene.boopsiButton || !scene.boopsiProp) return false;

    // Opened last, so a scene with a window has all its gadgets and objects. The IDCMP flags limit
    // which messages can turn up in the printed lines.
    scene.window = OpenWindowTags(nullptr, WA_Left, 40, WA_Top, 30, WA_Width, 380, WA_Height, 120, WA_Title,
                                  "Display demo", WA_DragBar, TRUE, WA_DepthGadget, TRUE, WA_CloseGadget, TRUE,
                                  WA_Activate, TRUE, WA_Gadgets, scene.glist, WA_PubScreen, scene.screen,
                                  WA_IDCMP, IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_VANILLAKEY | IDCMP_IDCMPUPDATE |
                                      IDCMP_CLOSEWINDOW | IDCMP_ACTIVEWINDOW, TAG_DONE);
    if (!scene.window) return false;
    // Position ~0 appends at the end of the window's list, and 2 covers the button and the prop
    // linked to it. Adding draws nothing, so the refresh calls must follow; gadtools needs its own
    // GT_RefreshWindow for the gadgets the window opened with.
    AddGList(scene.window, (Gadget*)scene.boopsiButton, (ULONG)~0, 2, nullptr);
    RefreshGList((Gadget*)scene.boopsiButton, scene.window, nullptr, 2);
    GT_RefreshWindow(scene.window, nullptr);
    testkit_input_idle();
    return true;
}

// A click on the gadtools button, a click on the class button, the prop paged, and a key.
std::vector<std::string> display_demo_events(DisplayDemoScene& scene) {
    std::vector<std::string> lines;
    // Messages left over from opening the window, such as its activation, are thrown away first,
    // so the lines tell only of the input injected below.
    Window* w = scene.window;
    while (IntuiMessage* im = GT_GetIMsg(w->UserPort)) GT_ReplyIMsg(im);
    // Inside the gadtools button, which spans x 80 to 179 and y 20 to 33.
    testkit_click_window(w, 90, 25);
    // Inside the class button, x 260 to 319 and y 20 to 35.
    testkit_click_window(w, 280, 25);
    // The prop spans y 20 to 99 and its knob roughly y 40 to 59, so a click at y 90 falls below
    // the knob and pages it down.
    testkit_click_window(w, 348, 90);
    testkit_type("x");
    while (IntuiMessage* im = GT_GetIMsg(w->UserPort)) {
        char line[160];
        // IAddress points to a gadget only for the two gadget classes; IDCMPUPDATE puts a tag list
        // there. So g is followed only when gadget is true.
        auto* g = (Gadget*)im->IAddress;
        bool gadget = im->Class == IDCMP_GADGETUP || im->Class == IDCMP_GADGETDOWN;
        // A release of the first button reads "GADGETUP     code 0 gadget 1". The temporary from
        // std::to_string lives until the whole call is over, so its c_str() stays valid for
        // snprintf.
        snprintf(line, sizeof(line), "%-12s code %u%s%s", className(im->Class), (unsigned)im->Code,
                 gadget && g ? " gadget " : "", gadget && g ? std::to_string(g->GadgetID).c_str() : "");
        lines.push_back(line);
        // Only after the line has been stored, since the message goes back to its sender here.
        // What came through GT_GetIMsg must be returned through GT_ReplyIMsg.
        GT_ReplyIMsg(im);
    }
    return lines;
}

// Undoes display_demo_open in reverse and copes with a scene that stopped halfway.
void display_demo_close(DisplayDemoScene& scene) {
    if (scene.window) {
        // Both lists are unlinked before the window closes, so no gadget is still attached to it
        // when it is freed.
        if (scene.boopsiButton) RemoveGList(scene.window, (Gadget*)scene.boopsiButton, 2);
        RemoveGList(scene.window, scene.glist, -1);
        CloseWindow(scene.window);
    }
    DisposeObject(scene.boopsiProp);
    DisposeObject(scene.boopsiButton);
    // After the button that uses it as its image.
    DisposeObject(scene.frame);
    FreeGadgets(scene.glist);
    // After the gadgets created with it and before the screen it describes is unlocked.
    FreeVisualInfo(scene.vi);
    if (scene.screen) UnlockPubScreen(nullptr, scene.screen);
    if (scene.gadtools) CloseLibrary(scene.gadtools);
    if (scene.intuition) CloseLibrary(scene.intuition);
    // Back to null, so no stale pointer remains in the caller's scene.
    scene = DisplayDemoScene{};
}

}  // namespace

// The demo window after its events: the window's pixels and the messages it got (the test that
// keeps the demo's picture compares with them). Needs the platform started.
bool display_demo_picture(std::vector<ULONG>* pixels, LONG* width, LONG* height, std::vector<std::string>* messages) {
    DisplayDemoScene scene;
    bool ok = display_demo_open(scene);
    if (ok) {
        // The events run even if no messages are wanted, because they change what the window
        // shows.
        std::vector<std::string> lines = display_demo_events(scene);
        if (messages) *messages = lines;
        // Has to come after the events and before the close. Each output pointer may be null if
        // the caller does not need that value.
        if (pixels) *pixels = testkit_window_pixels(scene.window);
        if (width) *width = scene.window->Width;
        if (height) *height = scene.window->Height;
    }
    // Runs after a failed open as well, to release whatever part of the scene was built.
    display_demo_close(scene);
    return ok;
}

int display_demo() {
    DisplayDemoScene scene;
    if (!display_demo_open(scene)) {
        std::fprintf(stderr, "display demo: cannot open its window\n");
        display_demo_close(scene);
        return 1;
    }
    std::printf("display demo: window \"%s\" %dx%d on \"%s\"\n", scene.window->Title, scene.window->Width,
                scene.window->Height, scene.screen->Title);
    // All events are injected before the first line is printed, so the screenshot below shows the
    // window as they left it.
    for (const std::string& line : display_demo_events(scene)) std::printf("  %s\n", line.c_str());
    std::string picture = demoPicturePath();
    if (testkit_screenshot_window(scene.window, picture)) std::printf("  screenshot: %s\n", picture.c_str());
    else std::printf("  screenshot could not be written to %s\n", picture.c_str());
    display_demo_close(scene);
    return 0;
}

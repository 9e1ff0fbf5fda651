// The requesters of the demo: a simple requester answered by a key typed into it while it waits
// on a task of its own, and a progress window driven through a file's version search.
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>

#include "intuition/intuition_protos.h"

#include "dos/dos.h"
#include "exec/exec.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/progress.h"
#include "libraries/zarn5/requesters.h"
#include "testkit/input.h"
#include "testkit/screenshot.h"

#include "showcase.h"

namespace {

std::string beside_demo(const char* file) {
    char self[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./zarn5_demo");
    // Replaces the program's name with the file's: /opt/demo/zarn5_demo and a.png give
    // /opt/demo/a.png. If the link cannot be read, the result is ./a.png.
    return dir.substr(0, dir.rfind('/')) + "/" + file;
}

void simple_requester_demo() {
    // Written by the asking thread and read by this one. It starts at -100 and keeps that value
    // until the requester returns.
    std::atomic<short> answer{-100};
    // L_SimpleRequest returns only once it is answered, so it runs on a thread of its own while
    // this one plays the user.
    std::thread asker([&] {
        answer = L_SimpleRequest(nullptr, const_cast<char*>("Demo question"), const_cast<char*>("Save|Skip|Cancel"),
                                 const_cast<char*>("The file has changed.\nSave it before leaving?"), nullptr, nullptr,
                                 0, 0);
    });
    if (Window* window = showcase_wait_for_window("Demo question")) {
        std::string picture = beside_demo("simple_requester.png");
        // Taken before the key is typed, because the answer closes the window.
        if (testkit_screenshot_window(window, picture)) std::printf("  screenshot: %s\n", picture.c_str());
        // Keys go to the active window, so the requester is activated first.
        testkit_activate(window);
        testkit_type("k");  // the key of Skip
    }
    // The thread holds references to locals of this function, so it must end before they do; the
    // answer is printed only after that.
    asker.join();
    std::printf("  simple requester answered by the key k: %d (Skip)\n", (int)answer);
}

void progress_demo() {
    TagItem open_tags[] = {{ZPW_Title, (IPTR) "Demo progress"},
                           {ZPW_Flags, ZPWF_FileName | ZPWF_FileSize | ZPWF_Info | ZPWF_Abort},
                           {ZPW_FileName, (IPTR) "ZARN5:demo-version"},
                           {ZPW_Info, (IPTR) "Looking for the version string"},
                           {TAG_END, 0}};
    ProgressWindow* progress = L_OpenProgressWindow(open_tags);
    if (!progress) return;
    if (BPTR file = Open("RAM:demo-version", MODE_NEWFILE)) {
        // The 20000 filler bytes put the version string deep in the file, so the search has some
        // way to go before it finds it.
        std::string bytes(20000, '.');
        bytes += "$VER: demo 5.3 (24.12.2026)\n";
        Write(file, bytes.data(), (LONG)bytes.size());
        // Closed before L_GetFileVersion opens the same file by name.
        Close(file);
    }
    short version = 0, revision = 0;
    // Cleared like version and revision, so a failed search prints zeros.
    struct DateStamp date{};
    // Passing the progress window lets the search itself drive the display. The result's ds_Days
    // is a running day number, not a day of the month.
    BOOL found = L_GetFileVersion(const_cast<char*>("RAM:demo-version"), &version, &revision, &date, progress);
    std::printf("  version search: %s, version %d.%d, day %ld\n", found ? "found" : "not found", version, revision,
                (long)date.ds_Days);
    TagItem set_tags[] = {{ZPW_Info, (IPTR) "Found"}, {TAG_END, 0}};
    L_SetProgressWindow(progress, set_tags);
    std::string picture = beside_demo("progress_window.png");
    // The progress handle may exist without an open window, in which case no picture is taken.
    if (progress->pw_Window && testkit_screenshot_window(progress->pw_Window, picture))
        std::printf("  screenshot: %s\n", picture.c_str());
    L_CloseProgressWindow(progress);
}

}  // namespace

void dialogs_demo() {
    std::printf("requesters:\n");
    testkit_auto_ticks(false);
    simple_requester_demo();
    progress_demo();
}

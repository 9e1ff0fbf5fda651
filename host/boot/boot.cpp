/*
 * Brings the host platform up and down: exec starts first, then the libraries and devices of this
 * build are registered. The ZARN_HAVE_ macros choose them at compile time, so a build calls the
 * register functions of just the parts it contains. Registration runs once per process, while exec
 * is started and stopped on every call.
 */
#include "host/platform.h"

#include <mutex>

#include "exec/host.h"

namespace {
// Not reset by host_platform_stop, so a later start doesn't define the libraries again. Tasks
// starting at the same time wait here until the first has finished.
std::once_flag g_started;

void define_all_libraries() {
#ifdef ZARN_HAVE_utility
    host_utility_register();
#endif
#ifdef ZARN_HAVE_dos
    host_dos_register();
#endif
#ifdef ZARN_HAVE_graphics
    host_graphics_register();
#endif
#ifdef ZARN_HAVE_layers
    host_layers_register();
#endif
#ifdef ZARN_HAVE_intuition
    host_intuition_register();
#endif
#ifdef ZARN_HAVE_gadtools
    host_gadtools_register();
#endif
#ifdef ZARN_HAVE_asl
    host_asl_register();
#endif
#ifdef ZARN_HAVE_diskfont
    host_diskfont_register();
#endif
#ifdef ZARN_HAVE_icon
    host_icon_register();
#endif
#ifdef ZARN_HAVE_newicon
    host_newicon_register();
#endif
#ifdef ZARN_HAVE_workbench
    host_workbench_register();
#endif
#ifdef ZARN_HAVE_datatypes
    host_datatypes_register();
#endif
#ifdef ZARN_HAVE_rexxsyslib
    host_rexxsyslib_register();
#endif
#ifdef ZARN_HAVE_locale
    host_locale_register();
#endif
#ifdef ZARN_HAVE_cybergraphics
    host_cybergraphics_register();
#endif
#ifdef ZARN_HAVE_runtime
    host_runtime_register();
#endif
#ifdef ZARN_HAVE_timer
    host_timer_register();
#endif
#ifdef ZARN_HAVE_console
    host_console_register();
#endif
#ifdef ZARN_HAVE_clipboard
    host_clipboard_register();
#endif
#ifdef ZARN_HAVE_blockdev
    host_blockdev_register();
#endif
}
}  // namespace

void host_platform_start() {
    host_exec_start();
    std::call_once(g_started, define_all_libraries);
}

void host_platform_stop() { host_exec_stop(); }

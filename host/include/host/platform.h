// Starting the whole host platform: exec, then every host library "on disk" (defined, not yet
// loaded; each is made on its first OpenLibrary or OpenDevice).
#pragma once
#include "exec/types.h"

ZARN_C_BEGIN

void host_platform_start(void);
void host_platform_stop(void);

// Each host library defines itself; host_platform_start calls these.
void host_utility_register(void);
void host_dos_register(void);
void host_graphics_register(void);
void host_layers_register(void);
void host_intuition_register(void);
void host_gadtools_register(void);
void host_asl_register(void);
void host_diskfont_register(void);
void host_icon_register(void);
void host_newicon_register(void);
void host_workbench_register(void);
void host_datatypes_register(void);
void host_rexxsyslib_register(void);
void host_locale_register(void);
void host_cybergraphics_register(void);
void host_runtime_register(void);
void host_timer_register(void);
void host_console_register(void);
void host_clipboard_register(void);
void host_blockdev_register(void);

ZARN_C_END

// Public interface of zarn5.library: entry declarations, records, flags, tags and constants.
// One header per family under libraries/zarn5/; families not built into this copy are absent.
#pragma once

// Gathers the library's declarations into one include, so a caller gets its name, version and flag
// bits together with the records and constants of each family present. lists.h and locale.h are
// included without a test, so a copy lacking either fails to compile here. The other headers sit
// behind __has_include, and a missing one goes unnoticed until a caller uses a name from it. That
// test covers only the header itself: config.h includes iff.h unconditionally, so the two must be
// kept together.
#define ZARN5_NAME "zarn5.library"
// With exec's OpenLibrary this number serves as a minimum: asking for 68 accepts 68 or later and
// refuses 67. It is separate from the version of the "main" interface, which is 1.
#define ZARN5_VERSION 68
// OpenLibrary compares the version only, so a caller that depends on a revision has to check it
// after opening.
#define ZARN5_REVISION 16

#if __has_include("libraries/zarn5/entries.h")
#include "libraries/zarn5/entries.h"
#endif
#include "libraries/zarn5/lists.h"
#include "libraries/zarn5/locale.h"
#if __has_include("libraries/zarn5/ipc.h")
#include "libraries/zarn5/ipc.h"
#endif
#if __has_include("libraries/zarn5/memory.h")
#include "libraries/zarn5/memory.h"
#endif
#if __has_include("libraries/zarn5/timers.h")
#include "libraries/zarn5/timers.h"
#endif
#if __has_include("libraries/zarn5/strings.h")
#include "libraries/zarn5/strings.h"
#endif
#if __has_include("libraries/zarn5/conversions.h")
#include "libraries/zarn5/conversions.h"
#endif
#if __has_include("libraries/zarn5/bufferedfiles.h")
#include "libraries/zarn5/bufferedfiles.h"
#endif
#if __has_include("libraries/zarn5/pathlists.h")
#include "libraries/zarn5/pathlists.h"
#endif
#if __has_include("libraries/zarn5/clipboard.h")
#include "libraries/zarn5/clipboard.h"
#endif
#if __has_include("libraries/zarn5/args.h")
#include "libraries/zarn5/args.h"
#endif
#if __has_include("libraries/zarn5/iff.h")
#include "libraries/zarn5/iff.h"
#endif
#if __has_include("libraries/zarn5/config.h")
#include "libraries/zarn5/config.h"
#endif
#if __has_include("libraries/zarn5/layout.h")
#include "libraries/zarn5/layout.h"
#endif
#if __has_include("libraries/zarn5/classes.h")
#include "libraries/zarn5/classes.h"
#endif
#if __has_include("libraries/zarn5/notify.h")
#include "libraries/zarn5/notify.h"
#endif
#if __has_include("libraries/zarn5/misc.h")
#include "libraries/zarn5/misc.h"
#endif
#if __has_include("libraries/zarn5/debug.h")
#include "libraries/zarn5/debug.h"
#endif
#if __has_include("libraries/zarn5/desktop.h")
#include "libraries/zarn5/desktop.h"
#endif
#if __has_include("libraries/zarn5/filetypes.h")
#include "libraries/zarn5/filetypes.h"
#endif
#if __has_include("libraries/zarn5/doslist.h")
#include "libraries/zarn5/doslist.h"
#endif
#if __has_include("libraries/zarn5/pictures.h")
#include "libraries/zarn5/pictures.h"
#endif
#if __has_include("libraries/zarn5/appentries.h")
#include "libraries/zarn5/appentries.h"
#endif
#if __has_include("libraries/zarn5/icons.h")
#include "libraries/zarn5/icons.h"
#endif
#if __has_include("libraries/zarn5/rexx.h")
#include "libraries/zarn5/rexx.h"
#endif
#if __has_include("libraries/zarn5/appmessages.h")
#include "libraries/zarn5/appmessages.h"
#endif
#if __has_include("libraries/zarn5/dospatches.h")
#include "libraries/zarn5/dospatches.h"
#endif
#if __has_include("libraries/zarn5/popup.h")
#include "libraries/zarn5/popup.h"
#endif
#if __has_include("libraries/zarn5/drag.h")
#include "libraries/zarn5/drag.h"
#endif
#if __has_include("libraries/zarn5/statuswindow.h")
#include "libraries/zarn5/statuswindow.h"
#endif

// Library flags (GetLibraryFlags / SetLibraryFlags).
#define LIBDF_NO_CACHING 0x02
// Each flag is a single bit, so flags combine with OR and are tested with AND: 0x04 | 0x10 gives
// 0x14.
#define LIBDF_NOSTIPPLE 0x04
#define LIBDF_DOS_PATCH 0x08
#define LIBDF_3DLOOK 0x10
#define LIBDF_FT_CACHE 0x20
#define LIBDF_REDIRECT_TOOLS 0x40
// The values step from 0x40 to 0x100, leaving 0x80 without a name here. From this flag on a byte
// is too small to hold the mask; all the named flags together make 0x77E.
#define LIBDF_NO_CUSTOM_DRAG 0x100
#define LIBDF_THIN_BORDERS 0x200
#define LIBDF_USING_OS35 0x400

/* Everything a caller of zarn5.library includes: the records and constants, the entries'
 * prototypes and the library base, which the caller defines and sets from OpenLibrary. */
#pragma once
#include "clib/zarn5_protos.h"
#include "exec/libraries.h"
#include "libraries/zarn5.h"

extern struct Library* ZarnBase;

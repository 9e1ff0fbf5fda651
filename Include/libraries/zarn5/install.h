// Making zarn5.library loadable on the host platform.
#pragma once
#include "exec/resident.h"

ZARN_C_BEGIN

// Adds the library's resident tag to exec's loadable modules (once); afterwards
// OpenLibrary("zarn5.library", 68) creates and opens it.
void zarn5_install();

// The library's resident tag.
const Resident* zarn5_resident();

// Running the library file as a program: does nothing and fails (20).
int zarn5_main();

ZARN_C_END

// Public interface of zarn5.library: records, flags, tags and constants, one header per family.
#pragma once
#include "libraries/zarn5/lists.h"
#include "libraries/zarn5/locale.h"

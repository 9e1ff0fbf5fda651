// The library's string edit hook and the record it runs with.
#pragma once
#include "libraries/zarn5/layout.h"

// Fills a hook record: the entry, the type and flags, and the history and change signal from tags.
void init_edit_hook(HookData* hook, ULONG type, ULONG flags, const TagItem* tags);
// The hook every string field of the library runs on each key.
IPTR string_edit_hook(Hook* hook, APTR sgwork, APTR command);

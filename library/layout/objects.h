// Object records: the memory each object owns.
#pragma once
#include "libraries/zarn5/layout.h"

// A block of the object's own memory handle, made with the first block (cleared, separate
// blocks); NULL without memory, the object staying usable.
APTR alloc_object_memory(GL_Object* object, ULONG size);

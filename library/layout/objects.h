// Object records: the memory each object owns.
#pragma once
#include "libraries/zarn5/layout.h"

// A block of the object's own memory handle, made with the first block (cleared, separate
// blocks); NULL without memory, the object staying usable.
APTR alloc_object_memory(GL_Object* object, ULONG size);

// The first object list of a window, or NULL when it has none (or is no configuration window).
ObjectList* first_object_list(Window* window);
// The next object list of the same window, or NULL after the last.
ObjectList* next_object_list(ObjectList* list);

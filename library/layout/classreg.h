// Making and freeing the library's public classes.
#pragma once
#include "exec/types.h"
#include "intuition/classes.h"

struct LibData;

// A public class `name` over the public class `super` with its own hook data (BoopsiLibs);
// NULL when the name is already taken by a public class, the super class is missing or memory
// runs out.
IClass* init_class(LibData* data, const char* name, const char* super, HOOKFUNC dispatcher, UWORD data_size);
// Frees the class; its hook data goes only when the class could be freed.
void class_free(IClass* cl);

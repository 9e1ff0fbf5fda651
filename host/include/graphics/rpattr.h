// Rast port attribute tags (kept with the rast port).
#pragma once
#include "graphics/rastport.h"

// Display mode ids (kept with the rest of the display database).
#pragma once
#include "graphics/displayinfo.h"

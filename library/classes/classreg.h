// The nine public classes, registered at the first open and freed at the last close.
#pragma once
#include "intuition/classes.h"

struct LibData;

enum LibraryClass {
    CLASS_IMAGE_INDEX,
    CLASS_BUTTON_INDEX,
    CLASS_STRING_INDEX,
    CLASS_CHECK_INDEX,
    CLASS_VIEW_INDEX,
    CLASS_PALETTE_INDEX,
    CLASS_FRAME_INDEX,
    CLASS_GAUGE_INDEX,
    CLASS_LISTVIEW_INDEX,
    LIBRARY_CLASS_COUNT
};

// The classes while the library is open (NULL otherwise), in registration order.
extern IClass* library_classes[LIBRARY_CLASS_COUNT];

// Registers the nine in order and sets the button family's class user data; false when one
// cannot be registered (those made so far are freed again).
bool register_library_classes(LibData* data);
// Frees them in the tear-down's order; NULL entries are skipped.
void free_library_classes();

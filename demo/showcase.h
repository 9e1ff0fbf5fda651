// What the demo and the gallery both show and how they drive it: waiting for a window that a
// task of its own opens, and the pop-up menu opened over a window as a user would open it.
#pragma once
#include <string>

#include "intuition/intuition.h"
#include "libraries/zarn5/popup.h"

// The window of that title on the default public screen once its task waits for input on it;
// NULL when none came within five seconds.
Window* showcase_wait_for_window(const char* title);

// The pop-up menu: Open, Rename, a separator, Sort by (a sub-menu: Name checked, Size, Date
// disabled), Delete. Free it with L_PopUpFreeHandle.
PopUpHandle* showcase_popup_menu();

// Opens the menu with the right button at 100, 60 of the screen (the window under it taking the
// press), rests on "Sort by" until its sub-menu is open, moves onto "Size" and saves a picture of
// the whole screen to `picture` (*saved: whether it was saved); then lets go on "Size" when
// `choose`, else where nothing is chosen. Runs on the virtual clock. Returns the id chosen.
UWORD showcase_popup(Screen* screen, Window* window, PopUpHandle* menu, const std::string& picture, bool choose,
                     bool* saved);

// The record of a configuration window, and telling such windows from others.
#pragma once
#include "libraries/zarn5/layout.h"

// Marks a WindowData as made by OpenConfigWindow (kept in its reserved pad3 word).
extern const char config_window_mark[];

// The identity record in the window's UserData when it is a valid one, else NULL.
WindowID* valid_window_id(Window* window);
// The record of a configuration window, or NULL for any other window.
WindowData* window_data(Window* window);

// Fills the window's inner area with the requester dither (SHINEPEN on BACKGROUNDPEN).
void fill_requester_dither(Window* window, const DrawInfo* dri);

// True when the installer of the shared requester back-fill asked for no dither (the hook's
// pattern is then not in force).
bool backfill_refuses_dither(Hook* hook);

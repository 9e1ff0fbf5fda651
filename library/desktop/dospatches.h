// The DOS replacements as the last close sees them.
#pragma once
struct LibData;

// Gives back every file the replacements still track (files left open, or closed past them):
// each wrapper and the lock on its parent directory.
void dospatch_forget_files(LibData* data);

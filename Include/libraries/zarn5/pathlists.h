// DOS path lists: chains of PathListEntry (dos/dosextens.h) handed around as the BCPL pointer of
// their first entry, exactly as a Shell's cli_CommandDir holds them.
#pragma once

// When this file exists, every path list the library builds is read from it: one directory a
// line, up to the first empty line.
#define ZARN_PATHS_FILE "env:zarn/paths"

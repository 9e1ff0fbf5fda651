// What the desktop facilities share inside the library.
#pragma once
#include "core/libdata.h"

struct FileInfoBlock;

// Broadcasts one change notification with the given global record.
void notify_send(LibData* data, ULONG type, IPTR payload, ULONG flags, WORD wait, const char* name,
                 const FileInfoBlock* fib);

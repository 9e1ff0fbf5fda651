// What the AmigaOS 4 style frame shows of itself beyond the resident tag (for checks).
#pragma once
#include "exec/exec.h"

namespace zarn_frame {
const EmuTrap* const* vector_table_68k();  // 384 trap records, ended by (APTR)-1
const APTR* main_vector_table();           // "main": 4 standard methods, 380 entries, -1
const APTR* manager_vector_table();        // "__library": 8 vectors, -1
const TagItem* creation_tags();            // libCreateTags
}  // namespace zarn_frame

extern "C" {
extern const TagItem libCreateTags[];
extern const Resident ROMTag;
}

// Stored layouts of the records of environment files and old lister definitions, in the form of
// files/codecs.h.
#pragma once
#include "files/codecs.h"

extern const StoredLayout kDlstLayout;   // CFG_DLST, 216 bytes
extern const StoredLayout kSoundLayout;  // the stored part of Cfg_SoundEntry, 550
// CFG_ENVR, 4590: its embedded settings record is described by kSetsLayout alone.
const StoredLayout& envr_layout();

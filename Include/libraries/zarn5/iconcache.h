// The icon cache: request flags of L_GetCachedDiskObject and its relatives, and the icon
// library's tags they use with icon libraries of version 44 and newer.
#pragma once
#include "exec/types.h"

// Hand out the icon as read, without sharing its images (also or-ed into a default icon's type).
#define ZGCF_NoShare 0x10000000u
// L_GetCachedDiskObjectNew: try the object's own icon before a default icon.
#define ZGCF_OwnIcon 0x00000001u

#define ICONGETA_GetDefaultType 0x8000902Du
#define ICONGETA_FailIfUnavailable 0x8000902Fu
#define ICONGETA_Screen 0x80009045u

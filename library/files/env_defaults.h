// Values that the default environment and the upgrade of older environment records share.
#pragma once
#include <cstddef>

#include "libraries/zarn5/config.h"

inline constexpr const char kDefaultStatusText[] = "D:[%ds/%dt] F:[%fs/%ft] B:[%bs/%bt] %h*%";
inline constexpr const char kDefaultDesktopLocation[] = "Zarn5:Desktop/";
inline constexpr const char kDefaultThemesLocation[] = "Zarn5:Themes/";
inline constexpr const char kDefaultOutputDevice[] = "CON:";
inline constexpr const char kIconFontName[] = "topaz.font";
inline constexpr UBYTE kIconFontSize = 8;
inline constexpr ULONG kDefaultStack = 4000;
inline constexpr ULONG kDefaultNewIconsFlags = 1;
inline constexpr BYTE kDefaultNewIconsPrecision = 16;
inline constexpr UWORD kBackgroundFlagsDefault = 0x10;
inline constexpr UWORD kNoKey = 0xFFFF;

// `text` into a fixed field of `size` bytes, cut to fit and padded with NULs.
void set_field_text(char* field, size_t size, const char* text);
#define SET_TEXT(field, text) set_field_text((field), sizeof(field), (text))

// The default pens, sort, columns and free-space display of a list format; other fields stay.
void default_list_format(ListFormat* format);
// The icon font and its text pens: "topaz.font" 8, pens 1 on 0, draw mode 1.
void default_icon_font(CFG_ENVR* env);

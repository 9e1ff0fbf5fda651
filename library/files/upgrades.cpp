// Environment records written by older versions of the file manager, brought to the current
// version one step at a time: every step for a version at or above the record's runs, in order.
#include <cstdlib>
#include <cstring>

#include "dos/dos.h"
#include "dos/var.h"
#include "files/codecs.h"
#include "files/env_defaults.h"
#include "files/env_layouts.h"
#include "libraries/zarn5/entries.h"

namespace {
#define ID_PREF MAKE_ID('P', 'R', 'E', 'F')
#define ID_FONT MAKE_ID('F', 'O', 'N', 'T')

// The system's font preferences record, as far as it is read.
constexpr LONG kFontPrefsSize = 156;
constexpr LONG kFontType = 14, kFrontPen = 16, kBackPen = 17, kDrawMode = 18, kFontHeight = 24, kFontName = 28;
constexpr size_t kFontNameLength = 39;
constexpr ULONG kClearedFrom = 864, kClearedTo = 1384;  // bytes of a first-version record with other meanings
constexpr UWORD kDisplayBackground = 0x100;
constexpr UWORD kListerOptionFlag = 0x100;
constexpr UBYTE kListFormatFlag = 0x20;
constexpr LONG kVarSize = 10;
constexpr LONG kMinCommandLine = 256, kDefaultCommandLine = 512, kDefaultPopUpDelay = 10;
constexpr WORD kMaxWord = 0x7FFF;

void clear_first_version_bytes(CFG_ENVR* env) {
    const StoredLayout& layout = envr_layout();
    UBYTE image[kMaxStoredSize];
    stored_encode(layout, env, image);
    memset(image + kClearedFrom, 0, kClearedTo - kClearedFrom);
    stored_decode(layout, image, env);
}

// The first version kept other data where the list format and the hot key now are: they get
// their defaults rather than zeros (pens 0 on 0, no columns, raw key 0).
void upgrade_from_1(CFG_ENVR* env) {
    env->font_size[0] = 0;
    env->font_name[0][0] = 0;
    clear_first_version_bytes(env);
    env->hotkey_code = kNoKey;
    default_list_format(&env->list_format);
    SET_TEXT(env->status_text, kDefaultStatusText);
}

// The icon font from the system's font preferences: the first 'FONT' chunk of type 0.
void read_font_prefs(CFG_ENVR* env) {
    IFFHandle* iff = L_IFFOpen((char*)"env:sys/font.prefs", MODE_OLDFILE, ID_PREF);
    if (!iff) return;
    UBYTE prefs[kFontPrefsSize + 1];
    while (L_IFFNextChunk(iff, ID_FONT)) {
        memset(prefs, 0, sizeof(prefs));
        // A chunk too short to hold a name is no font.
        if (L_IFFReadChunkBytes(iff, prefs, kFontPrefsSize) <= kFontName) continue;
        if (prefs[kFontType] != 0 || prefs[kFontType + 1] != 0) continue;
        // The name field need not be terminated: take at most kFontNameLength of its bytes.
        char name[kFontNameLength + 1] = {};
        const char* field = (const char*)prefs + kFontName;
        memcpy(name, field, strnlen(field, kFontNameLength));
        SET_TEXT(env->font_name[ENVFONT_ICONS], name);
        env->font_size[ENVFONT_ICONS] = prefs[kFontHeight + 1];
        env->icon_fpen = prefs[kFrontPen];
        env->icon_bpen = prefs[kBackPen];
        env->icon_style = prefs[kDrawMode];
        break;
    }
    L_IFFClose(iff);
}

void upgrade_from_2(CFG_ENVR* env) {
    default_icon_font(env);
    read_font_prefs(env);
}

void upgrade_from_4(CFG_ENVR* env) {
    memcpy(env->font_name[ENVFONT_ICONS_SECOND], env->font_name[ENVFONT_ICONS], sizeof(env->font_name[0]));
    env->font_size[ENVFONT_ICONS_SECOND] = env->font_size[ENVFONT_ICONS];
    env->iconw_fpen = env->icon_fpen;
    env->iconw_bpen = env->icon_bpen;
    env->iconw_style = env->icon_style;
    env->gauge_col[0] = env->gauge_col[1] = 3;
    memset(env->env_Colours, 0, sizeof(env->env_Colours));
    env->env_ColourFlag = 0;
}

void upgrade_from_8(CFG_ENVR* env) {
    env->display_options |= kDisplayBackground;
    for (int i = 0; i < ENV_BACKGROUND_COUNT; i++) {
        SET_TEXT(env->env_BackgroundPic[i], "");
        env->env_BackgroundFlags[i] = kBackgroundFlagsDefault;
    }
}

// A global variable as a decimal number; false when it is not set.
bool number_variable(const char* name, LONG* value) {
    char text[kVarSize + 1] = {};
    if (GetVar(name, text, kVarSize, GVF_GLOBAL_ONLY) < 0) return false;
    *value = (LONG)strtol(text, nullptr, 10);
    return true;
}

WORD to_word(LONG value) { return (WORD)(value > kMaxWord ? kMaxWord : value); }

void upgrade_from_10(CFG_SETS* settings) {
    LONG value;
    if (number_variable("zarn/PopUpDelay", &value)) settings->popup_delay = to_word(value <= 0 ? 1 : value);
    else settings->popup_delay = kDefaultPopUpDelay;
    settings->max_openwith = 10;
    if (number_variable("zarn/CommandLineLength", &value))
        settings->command_line_length = to_word(value < kMinCommandLine ? kMinCommandLine : value);
    else settings->command_line_length = kDefaultCommandLine;
}
}  // namespace

// Fills the fields an older environment file did not hold with their defaults.
// env: the record.
extern "C" void L_UpdateEnvironment(CFG_ENVR* env) {
    if (!env) return;
    const WORD v = env->version;
    if (v <= 1) upgrade_from_1(env);
    if (v <= 2) upgrade_from_2(env);
    if (v <= 3) SET_TEXT(env->output_device, kDefaultOutputDevice);
    if (v <= 4) upgrade_from_4(env);
    if (v <= 5) env->default_stack = kDefaultStack;
    if (v <= 6) {
        SET_TEXT(env->desktop_location, kDefaultDesktopLocation);
        env->desktop_popup_default = DESKTOP_POPUP_NONE;
    }
    if (v <= 7) {
        env->env_NewIconsFlags = kDefaultNewIconsFlags;
        env->env_NewIconsPrecision = kDefaultNewIconsPrecision;
    }
    if (v <= 8) upgrade_from_8(env);
    if (v <= 9 && (env->lister_options & kListerOptionFlag)) env->list_format.flags |= kListFormatFlag;
    if (v <= 10) upgrade_from_10(&env->settings);
    if (v <= 11) env->settings.max_filename = 30;
    env->version = ENVIRONMENT_VERSION;
    if (!env->themes_location[0]) SET_TEXT(env->themes_location, kDefaultThemesLocation);
}

// The built-in configuration: default settings, environment and button bank.
#include <cstring>

#include "core/libdata.h"
#include "exec/exec.h"
#include "files/env_defaults.h"
#include "graphics/gfxbase.h"
#include "graphics/graphics.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5/entries.h"

namespace {
// Pens 0 to 7 are taken from the public screen and pens 8 to 15 from the fixed table below, so the
// first table pen is number kScreenPens.
constexpr int kScreenPens = 8, kTablePens = 8;
constexpr UWORD kNewGraphics = 39;
constexpr size_t kFontNameLength = 39;

// Pens 8 to 15 (red, green, blue).
constexpr ULONG kFixedPens[kTablePens][3] = {
    {0xEFFFFFFF, 0xAFFFFFFF, 0x4FFFFFFF}, {0x7FFFFFFF, 0x00000000, 0x7FFFFFFF},
    {0xFFFFFFFF, 0xFFFFFFFF, 0x00000000}, {0xCFFFFFFF, 0x2FFFFFFF, 0x00000000},
    {0xFFFFFFFF, 0x8FFFFFFF, 0x00000000}, {0xFFFFFFFF, 0x00000000, 0xFFFFFFFF},
    {0x9FFFFFFF, 0x6FFFFFFF, 0x3FFFFFFF}, {0x00000000, 0xFFFFFFFF, 0x9FFFFFFF},
};

// Each pen takes three consecutive words, and the first pen starts at word 1: pen 2 has words 7 to
// 9, pen 15 words 46 to 48. Word 0 is not written through this function.
ULONG* pen_words(CFG_ENVR* env, int pen) { return &env->palette[3 * pen + 1]; }

// The graphics library the library opened, or one opened for the call (closed by the caller).
struct Graphics {
    // Comparing with GfxBase again in the destructor keeps the shared library base open and closes
    // only one opened here. Pass this object by reference: a copy would run the destructor too and
    // close the same base twice.
    Library* base = GfxBase ? GfxBase : OpenLibrary("graphics.library", 0);
    ~Graphics() {
        if (base && base != GfxBase) CloseLibrary(base);
    }
    bool is_new() const { return base && base->lib_Version >= kNewGraphics; }
    TextFont* default_font() const { return base ? reinterpret_cast<struct GfxBase*>(base)->DefaultFont : nullptr; }
};

// Puts a 4-bit component into the top bits of a 32-bit one, so 0xA becomes 0xA0000000. The mask
// drops the neighbouring components that are still in the shifted value.
ULONG nibble_to_component(ULONG nibble) { return (nibble & 0xF) << 28; }

// Fills the three words at rgb with red, green and blue. Graphics from version 39 on delivers
// 32-bit components directly; before that a value such as 0xFA3 is split into F, A and 3. The
// caller has to make sure that colour lies within the map.
void read_pen(const Graphics& gfx, ColorMap* cm, ULONG colour, ULONG* rgb) {
    if (gfx.is_new()) {
        GetRGB32(cm, colour, 1, rgb);
        return;
    }
    ULONG value = GetRGB4(cm, (LONG)colour);
    rgb[0] = nibble_to_component(value >> 8);
    rgb[1] = nibble_to_component(value >> 4);
    rgb[2] = nibble_to_component(value);
}

// The number of colours the screen's colour map really has: 2^depth, but never more than the
// map holds (a deep or true-colour screen would otherwise name pens far beyond it).
ULONG screen_colours(Screen* screen, ColorMap* cm) {
    UBYTE depth = screen->RastPort.BitMap ? screen->RastPort.BitMap->Depth : screen->BitMap.Depth;
    // The cap keeps the shift within its type for deep screens. Depth 3 with a map of 32 gives 8
    // colours, depth 24 with a map of 256 gives 256.
    ULONG colours = depth < 16 ? 1u << depth : 0x10000;
    return colours < cm->Count ? colours : cm->Count;
}

// Fills pens 0 to 7 from the default public screen. Without such a screen they keep what the
// record held before, and a screen without a colour map counts as having 0 colours.
void screen_pens(CFG_ENVR* env, const Graphics& gfx) {
    Screen* screen = LockPubScreen(nullptr);
    if (!screen) return;
    ColorMap* cm = screen->ViewPort.ColorMap;
    const LONG colours = cm ? (LONG)screen_colours(screen, cm) : 0;
    for (int pen = 0; pen < 4; pen++)
        if (pen < colours) read_pen(gfx, cm, (ULONG)pen, pen_words(env, pen));
    // With older graphics, pens 4 to 7 mirror pens 3 to 0 (pen 4 copies pen 3, pen 7 copies pen
    // 0), which is why the loop for pens 0 to 3 has to run first.
    for (int pen = 4; pen < kScreenPens; pen++) {
        if (!gfx.is_new()) {
            memcpy(pen_words(env, pen), pen_words(env, kScreenPens - 1 - pen), 3 * sizeof(ULONG));
            continue;
        }
        // The screen's last four colours, the last first; pens a small screen lacks stay.
        LONG colour = colours - 1 - (pen - 4);
        // With 8 colours, pens 4 to 7 get colours 7 to 4. With 2 colours, pens 4 and 5 get colours
        // 1 and 0, while pen 6 would need colour -1 and is skipped; the arithmetic has to stay
        // signed for this test to work.
        if (colour >= 0) read_pen(gfx, cm, (ULONG)colour, pen_words(env, pen));
    }
    UnlockPubScreen(nullptr, screen);
}

void default_palette(CFG_ENVR* env, const Graphics& gfx) {
    screen_pens(env, gfx);
    for (int i = 0; i < kTablePens; i++) memcpy(pen_words(env, kScreenPens + i), kFixedPens[i], sizeof(kFixedPens[i]));
}

// The general font follows the system's default font; without one, both name and size fall back to
// the icon font. The name is cut to 39 characters in a cleared buffer, so it is terminated before
// SET_TEXT fits it to the field.
void default_fonts(CFG_ENVR* env, const Graphics& gfx) {
    TextFont* font = gfx.default_font();
    const char* name = font && font->tf_Message.mn_Node.ln_Name ? font->tf_Message.mn_Node.ln_Name : kIconFontName;
    char cut[kFontNameLength + 1] = {};
    strncpy(cut, name, kFontNameLength);
    SET_TEXT(env->font_name[ENVFONT_GENERAL], cut);
    env->font_size[ENVFONT_GENERAL] = (UBYTE)(font ? font->tf_YSize : kIconFontSize);
    SET_TEXT(env->font_name[ENVFONT_ICONS_SECOND], kIconFontName);
    env->font_size[ENVFONT_ICONS_SECOND] = kIconFontSize;
}

void set_pens(UBYTE* pair, UBYTE first, UBYTE second) {
    pair[0] = first;
    pair[1] = second;
}

void default_screen(CFG_ENVR* env) {
    env->screen_mode = 2;
    env->screen_flags = 3;
    env->screen_depth = 3;
    env->screen_width = 0xFFFF;
    env->screen_height = 0xFFFF;
    env->window_pos = IBox{-1, -1, -1, -1};
    set_pens(env->source_col, 2, 3);
    set_pens(env->dest_col, 1, 0);
    env->palette_count = 0;
    memset(env->env_Colours, 0, sizeof(env->env_Colours));
    env->env_ColourFlag = 0;
    env->env_NewIconsFlags = kDefaultNewIconsFlags;
    env->env_NewIconsPrecision = kDefaultNewIconsPrecision;
}

void default_desktop(CFG_ENVR* env) {
    SET_TEXT(env->status_text, kDefaultStatusText);
    env->display_options = 0x10D;
    env->main_window_type = MAINWINDOW_ICONS;
    env->hotkey_code = kNoKey;
    env->hotkey_qual = 0x19;
    default_list_format(&env->list_format);
    SET_TEXT(env->backdrop_prefs, "");
    SET_TEXT(env->desktop_location, kDefaultDesktopLocation);
    SET_TEXT(env->output_window, "20/10/600/180/Zarn Output");
    SET_TEXT(env->output_device, kDefaultOutputDevice);
    env->default_stack = kDefaultStack;
    env->desktop_popup_default = DESKTOP_POPUP_NONE;
    // Every background slot gets an empty picture name along with its flags, so no slot keeps a
    // path from an earlier use of the record.
    for (int i = 0; i < ENV_BACKGROUND_COUNT; i++) {
        SET_TEXT(env->env_BackgroundPic[i], "");
        env->env_BackgroundFlags[i] = kBackgroundFlagsDefault;
    }
}

void default_listers(CFG_ENVR* env) {
    env->lister_options = 0;
    env->lister_popup_code = kNoKey;
    env->lister_popup_qual = 0;
    set_pens(env->devices_col, 1, 0);
    set_pens(env->volumes_col, 3, 0);
    env->lister_width = 320;
    env->lister_height = 200;
    set_pens(env->gauge_col, 3, 3);
    default_icon_font(env);
    env->iconw_fpen = 1;
    env->iconw_bpen = 0;
    env->iconw_style = 1;
}
}  // namespace

// Overwrites the whole field, since strncpy fills the remainder with NULs: "topaz" in a field of 4
// bytes becomes "top" and a NUL. The size must be at least 1, and SET_TEXT works only on real
// arrays, because sizeof on a pointer would give the pointer's size.
void set_field_text(char* field, size_t size, const char* text) {
    strncpy(field, text, size - 1);
    field[size - 1] = 0;
}

void default_list_format(ListFormat* format) {
    set_pens(format->files_unsel, 1, 0);
    set_pens(format->files_sel, 2, 1);
    set_pens(format->dirs_unsel, 3, 0);
    set_pens(format->dirs_sel, 2, 3);
    format->sort.sort = ITEM_FILENAME;
    format->sort.separation = SEPARATE_DIRSFIRST;
    const BYTE columns[] = {DISPLAY_NAME, DISPLAY_SIZE, DISPLAY_DATE, DISPLAY_PROTECT, DISPLAY_COMMENT};
    // All positions are set to -1 first and the five default columns are then laid over the start,
    // so the positions behind them remain -1. Reversing the two steps would erase the columns.
    memset(format->display_pos, -1, sizeof(format->display_pos));
    memcpy(format->display_pos, columns, sizeof(columns));
    format->display_len[0] = -1;
    format->show_free = 2;
}

void default_icon_font(CFG_ENVR* env) {
    SET_TEXT(env->font_name[ENVFONT_ICONS], kIconFontName);
    env->font_size[ENVFONT_ICONS] = kIconFontSize;
    env->icon_fpen = 1;
    env->icon_bpen = 0;
    env->icon_style = 1;
}

// Writes the default value of every field.
// settings: the record.
extern "C" void L_DefaultSettings(CFG_SETS* settings) {
    if (!settings) return;
    settings->copy_flags = 7;
    settings->delete_flags = 1;
    settings->error_flags = 2;
    settings->general_flags = 0x100000;
    settings->icon_flags = 2;
    settings->replace_method = REPLACE_ASK;
    settings->replace_flags = 2;
    settings->update_flags = 7;
    settings->dir_flags = 2;
    settings->view_flags = 0x11;
    settings->hide_method = HIDE_CLOCK;
    settings->max_buffer_count = 20;
    settings->date_format = 0;
    settings->date_flags = 3;
    settings->pri_main[0] = settings->pri_main[1] = 0;
    settings->pri_lister[0] = settings->pri_lister[1] = 0;
    settings->flags = 0;
    settings->popup_delay = 10;
    settings->max_openwith = 10;
    settings->command_line_length = 512;
    settings->max_filename = 30;
}

// Writes the default value of every field, the default colours, pens and lister formats included.
// env: the record.
extern "C" void L_DefaultEnvironment(CFG_ENVR* env) {
    if (!env) return;
    // One object serves both the palette and the font step and lives until the function returns,
    // so the default font and its name are read while the library is still open.
    Graphics gfx;
    default_screen(env);
    default_palette(env, gfx);
    default_fonts(env, gfx);
    default_desktop(env);
    default_listers(env);
    env->version = ENVIRONMENT_VERSION;
    // The embedded record gets the same defaults as a separate settings record, so a changed
    // default has to be edited in one place only.
    L_DefaultSettings(&env->settings);
}

// Makes a bank with the default window settings (NewButtonBank() with init) named "Default button
// bank"; it holds no buttons.
// Returns the bank, or NULL.
extern "C" Cfg_ButtonBank* L_DefaultButtonBank() {
    Cfg_ButtonBank* bank = L_NewButtonBank(TRUE, 0);
    if (bank) SET_TEXT(bank->window.name, "Default button bank");
    return bank;
}

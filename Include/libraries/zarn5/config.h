// The file manager's configuration records: the stored parts (written to 'ZARN' IFF files as
// big-endian images with 68k packing, see docs/config-files.md) and the in-memory records the
// library builds, copies and frees.
//
// The stored parts below are host structs with natural field types; their size here is not the
// stored size. The library converts them field by field; the stored sizes are the *_STORED_SIZE
// constants. Records holding pointers follow the host's pointer width.
#pragma once
#include "exec/lists.h"
#include "exec/nodes.h"
#include "exec/semaphores.h"
#include "exec/types.h"
#include "dos/dos.h"
#include "intuition/intuition.h"
#include "libraries/zarn5/iff.h"

// Configuration file chunks.
#define ID_ZARN MAKE_ID('Z', 'A', 'R', 'N')
#define ID_SETS MAKE_ID('S', 'E', 'T', 'S')
#define ID_BTNW MAKE_ID('B', 'T', 'N', 'W')
#define ID_BPIC MAKE_ID('B', 'P', 'I', 'C')
#define ID_STRT MAKE_ID('S', 'T', 'R', 'T')
#define ID_BUTN MAKE_ID('B', 'U', 'T', 'N')
#define ID_FUNC MAKE_ID('F', 'U', 'N', 'C')
#define ID_TYPE MAKE_ID('T', 'Y', 'P', 'E')
#define ID_LSTR MAKE_ID('L', 'S', 'T', 'R')
#define ID_DLST MAKE_ID('D', 'L', 'S', 'T')

// Stored sizes (bytes in a file).
ZARN_ENUM(LONG) {
    CFG_SETS_STORED_SIZE = 134,
    CFG_BTNW_STORED_SIZE = 80,
    CFG_BUTN_STORED_SIZE = 14,
    CFG_FUNC_STORED_SIZE = 22,
    CFG_STRT_STORED_SIZE = 382,
    CFG_TYPE_STORED_SIZE = 46,
    LISTFORMAT_STORED_SIZE = 204,
    CFG_LSTR_STORED_SIZE = 248,
};

// ---- Settings ('SETS' of a settings file) ----

ZARN_ENUM(UWORD) { REPLACE_ALWAYS = 0, REPLACE_NEVER = 1, REPLACE_OLDER = 2, REPLACE_ASK = 3 };
ZARN_ENUM(UBYTE) { HIDE_CLOCK = 0, HIDE_NONE = 1, HIDE_ICON = 2, HIDE_MENU = 3 };

typedef struct CFG_SETS CFG_SETS;
struct CFG_SETS {
    ULONG copy_flags;
    ULONG delete_flags;
    ULONG error_flags;
    ULONG general_flags;
    ULONG icon_flags;
    UWORD replace_method;
    UWORD replace_flags;
    ULONG update_flags;
    ULONG dir_flags;
    ULONG view_flags;
    UBYTE hide_method;
    UBYTE pad1;
    UWORD pad2;
    UWORD max_buffer_count;
    UWORD date_format;
    UWORD date_flags;
    BYTE pri_main[2];
    BYTE pri_lister[2];
    ULONG flags;
    UWORD pop_code;
    UWORD pop_qual;
    UWORD pop_qual_mask;
    UWORD pop_qual_same;
    WORD popup_delay;
    WORD max_openwith;
    WORD command_line_length;
    WORD max_filename;
    ULONG pad[16];
};

// ---- Button banks, buttons and functions ----

typedef struct CFG_BTNW CFG_BTNW;
struct CFG_BTNW {
    char name[32];
    IBox pos;
    char font_name[31];
    UBYTE font_size;
    UWORD columns;
    UWORD rows;
    ULONG flags;
};
ZARN_ENUM(ULONG) { ZBWF_Graphic = 0x2 };

typedef struct CFG_BUTN CFG_BUTN;
struct CFG_BUTN {
    UBYTE fpen;
    UBYTE bpen;
    ULONG flags;
    WORD count;
    UWORD pad_1;
    ULONG pad_2;
};
ZARN_ENUM(ULONG) { ZBTF_Graphic = 0x4, ZBTF_Pairs = 0x10, ZBTF_GroupStart = 0x40 };

typedef struct CFG_FUNC CFG_FUNC;
struct CFG_FUNC {
    ULONG flags;
    ULONG flags2;
    ULONG pad_1;
    UWORD code;
    UWORD qual;
    UWORD func_type;
    UWORD qual_mask;
    UWORD qual_same;
};
ZARN_ENUM(ULONG) {
    ZFNF2_QualMask = 0x4,
    ZFNF2_NotFindable = 0x8,  // passed over by L_FindFunctionType
};
// Qualifier groups of CFG_FUNC.qual_same whose left and right keys count as the same.
ZARN_ENUM(UWORD) { QUALSAME_SHIFT = 1, QUALSAME_CAPS = 2, QUALSAME_ALT = 4 };

typedef struct CFG_STRT CFG_STRT;
struct CFG_STRT {
    char label[40];
    char image[256];
    ULONG flags;
    UWORD fpen;
    UWORD label_fpen;
    UWORD sel_fpen;
    UWORD pad1;
    ULONG pad[8];
    char label_fontname[40];
    UWORD label_fontsize;
};
ZARN_ENUM(ULONG) { ZSMF_Converted = 0x100 };

// Instruction kinds.
ZARN_ENUM(WORD) {
    INST_COMMAND = 0,
    INST_AMIGADOS = 1,
    INST_WORKBENCH = 2,
    INST_SCRIPT = 3,
    INST_AREXX = 4,
    INST_LABEL = 5,
    INST_DIR = 100,
    INST_PROJECT = 101,
};

typedef struct Cfg_Instruction Cfg_Instruction;
struct Cfg_Instruction {
    MinNode node;
    WORD type;
    char* string;  // owned
};

typedef struct Cfg_Function Cfg_Function;
struct Cfg_Function {
    Node node;  // ln_Name is not used for plain functions
    CFG_FUNC function;
    MinList instructions;  // Cfg_Instruction
};

// A function with a label: can be passed wherever a Cfg_Function is expected. Its name
// (owned) is node.ln_Name.
typedef struct Cfg_ButtonFunction Cfg_ButtonFunction;
#ifdef __cplusplus
struct Cfg_ButtonFunction : Cfg_Function {
#else
typedef struct Cfg_ButtonFunction Cfg_ButtonFunction;
struct Cfg_ButtonFunction {
    Cfg_Function function;  // C: the Cfg_Function the record begins with
#endif
    char* label;  // owned; for a graphic button the image file name
    APTR image;   // one reference to the image opened from label, or NULL
};

typedef struct Cfg_Button Cfg_Button;
struct Cfg_Button {
    Node node;
    CFG_BUTN button;
    MinList function_list;  // Cfg_ButtonFunction
    WORD current;
    UWORD pad;
};

typedef struct Cfg_ButtonBank Cfg_ButtonBank;
struct Cfg_ButtonBank {
    Node node;
    CFG_BTNW window;
    List buttons;  // Cfg_Button
    char path[256];
    APTR memory;  // owns every part of the bank
    SignalSemaphore lock;  // for the callers; the library never takes it
    CFG_STRT* startmenu;
    char backpic[256];
};

// ---- File types and listers ----

typedef struct CFG_TYPE CFG_TYPE;
struct CFG_TYPE {
    char name[32];
    char id[8];
    UWORD flags;
    BYTE priority;
    UBYTE pad;
    UWORD count;
};
ZARN_ENUM(UWORD) { ZFTF_Override = 0x2 };
enum { FILETYPE_ACTION_COUNT = 16 };

typedef struct Cfg_FiletypeList Cfg_FiletypeList;

typedef struct Cfg_Filetype Cfg_Filetype;
struct Cfg_Filetype {
    Node node;  // ln_Pri = type.priority
    CFG_TYPE type;
    UBYTE* recognition;  // owned, NUL-terminated
    char* icon_path;     // owned
    char** actions;      // table of FILETYPE_ACTION_COUNT owned strings (a block of its own)
    List function_list;  // Cfg_Function
    Cfg_FiletypeList* list;
};

typedef struct Cfg_FiletypeList Cfg_FiletypeList;
struct Cfg_FiletypeList {
    Node node;  // ln_Pri = the lowest priority of its file types
    char path[256];
    struct DateStamp date;
    List filetype_list;  // Cfg_Filetype, highest priority first
    ULONG flags;
};
ZARN_ENUM(ULONG) { ZFTLF_Fixed = 0x1 };

typedef struct SortFormat SortFormat;
struct SortFormat {
    BYTE sort;
    BYTE sort_flags;
    BYTE separation;
};

typedef struct ListFormat ListFormat;
struct ListFormat {
    UBYTE files_unsel[2];
    UBYTE files_sel[2];
    UBYTE dirs_unsel[2];
    UBYTE dirs_sel[2];
    SortFormat sort;
    BYTE display_pos[16];
    BYTE display_len[15];
    UBYTE flags;
    BYTE show_free;
    char show_pattern[40];
    char hide_pattern[40];
    char show_pattern_p[40];
    char hide_pattern_p[40];
};

typedef struct CFG_LSTR CFG_LSTR;
struct CFG_LSTR {
    IBox pos[2];
    LONG icon_x;
    LONG icon_y;
    ListFormat format;
    ULONG flags;
    ULONG pad[4];
};

// The record is a plain cleared allocation; path is a block of its own (L_AllocMemH with no
// handle), freed by L_FreeListerDef.
typedef struct Cfg_Lister Cfg_Lister;
struct Cfg_Lister {
    Node node;
    CFG_LSTR lister;
    char* path;
};

// ---- Lister definitions of the old form, environment files ----
// Chunks of an environment file (besides ENVR, SETS, STRT, LSTR and DLST).

#define ID_ENVR MAKE_ID('E', 'N', 'V', 'R')
#define ID_ENV_TBAR MAKE_ID('T', 'B', 'A', 'R')
#define ID_ENV_LMEN MAKE_ID('L', 'M', 'E', 'N')
#define ID_ENV_UMEN MAKE_ID('U', 'M', 'E', 'N')
#define ID_ENV_SCRP MAKE_ID('S', 'C', 'R', 'P')
#define ID_ENV_HKEY MAKE_ID('H', 'K', 'E', 'Y')
#define ID_ENV_BANK MAKE_ID('B', 'A', 'N', 'K')
#define ID_ENV_BTBK MAKE_ID('B', 'T', 'B', 'K')
#define ID_ENV_DESK MAKE_ID('D', 'E', 'S', 'K')
#define ID_ENV_PATH MAKE_ID('P', 'A', 'T', 'H')
#define ID_ENV_SNDX MAKE_ID('S', 'N', 'D', 'X')

ZARN_ENUM(LONG) {
    CFG_DLST_STORED_SIZE = 216,
    CFG_ENVR_STORED_SIZE = 4590,
    CFG_DESK_STORED_SIZE = 12,
    CFG_SOUNDENTRY_STORED_SIZE = 550,
    ENV_PATH_FIELD_SIZE = 256,  // 'SETS', 'TBAR', 'LMEN', 'UMEN', 'SCRP', 'HKEY' and bank paths
};

// A lister icon position that is not set.
#define LISTER_NO_ICON_POS ((LONG)0x80000000)

// ListFormat.sort.sort
ZARN_ENUM(BYTE) { ITEM_FILENAME = 0, ITEM_VERSION = 9 };
// ListFormat.sort.separation
ZARN_ENUM(BYTE) { SEPARATE_MIX = 0, SEPARATE_DIRSFIRST = 1, SEPARATE_FILESFIRST = 2 };
// ListFormat.display_pos: columns; -1 ends the list.
ZARN_ENUM(BYTE) {
    DISPLAY_NAME = 0,
    DISPLAY_SIZE = 1,
    DISPLAY_PROTECT = 2,
    DISPLAY_DATE = 3,
    DISPLAY_COMMENT = 4,
    DISPLAY_FILETYPE = 5,
    DISPLAY_OWNER = 6,
    DISPLAY_GROUP = 7,
    DISPLAY_NETPROT = 8,
    DISPLAY_VERSION = 9,
};

// The old lister record ('DLST', read only).
typedef struct CFG_DLST CFG_DLST;
struct CFG_DLST {
    IBox pos;
    ListFormat format;
    ULONG flags;
};

ZARN_ENUM(UWORD) { MAINWINDOW_ICONS = 0, MAINWINDOW_DEVICES = 1, MAINWINDOW_EMPTY = 2 };
ZARN_ENUM(UBYTE) { DESKTOP_POPUP_NONE = 0, DESKTOP_POPUP_LEFTOUT = 1, DESKTOP_POPUP_MOVE = 2, DESKTOP_POPUP_COPY = 3 };
enum { ENVCOL_FILES_UNSEL = 0, ENVCOL_GAUGE = 8, ENVCOL_MAX = 16 };
enum { ENV_FONT_COUNT = 4, ENV_BACKGROUND_COUNT = 4, ENV_PALETTE_WORDS = 50 };
// Fonts of CFG_ENVR.font_name and font_size (index 0 is set by callers).
enum { ENVFONT_GENERAL = 1, ENVFONT_ICONS = 2, ENVFONT_ICONS_SECOND = 3 };
ZARN_ENUM(WORD) { ENVIRONMENT_VERSION = 12 };

// The environment record ('ENVR'). Pen pairs are (text, background).
typedef struct CFG_ENVR CFG_ENVR;
struct CFG_ENVR {
    ULONG screen_mode;
    UWORD screen_flags;
    UWORD screen_depth;
    UWORD screen_width;   // 0xFFFF: default
    UWORD screen_height;  // 0xFFFF: default
    ULONG palette[ENV_PALETTE_WORDS];  // word 0 and 49 the caller's; pen n at words 3n+1..3n+3
    char pubscreen_name[80];
    IBox window_pos;  // -1: default
    ULONG general_screen_flags;
    UBYTE source_col[2];
    UBYTE dest_col[2];
    UWORD palette_count;
    UWORD pad1;
    char font_name[ENV_FONT_COUNT][40];
    ULONG env_Colours[ENVCOL_MAX][2][3];  // two RGB triples of 32-bit components per entry
    ULONG env_ColourFlag;
    ULONG env_NewIconsFlags;
    ULONG pad3[2];
    char status_text[80];
    UBYTE font_size[ENV_FONT_COUNT];
    ULONG pad4[3];
    UWORD display_options;
    UWORD main_window_type;
    ULONG hotkey_flags;
    UWORD hotkey_code;  // 0xFFFF: none
    UWORD hotkey_qual;
    ListFormat list_format;
    char backdrop_prefs[80];
    char desktop_location[240];
    char output_window[80];
    char output_device[80];
    ULONG default_stack;
    char scr_title_text[188];
    UWORD lister_options;
    ULONG flags;
    UWORD lister_popup_code;  // 0xFFFF: none
    UWORD lister_popup_qual;
    ULONG env_flags;
    WORD clock_left;
    WORD clock_top;
    UBYTE devices_col[2];
    UBYTE volumes_col[2];
    UWORD lister_width;
    UWORD lister_height;
    WORD version;
    UBYTE gauge_col[2];
    UBYTE icon_fpen;
    UBYTE icon_bpen;
    UBYTE icon_style;
    BYTE env_NewIconsPrecision;
    ULONG desktop_flags;
    UBYTE iconw_fpen;
    UBYTE iconw_bpen;
    UBYTE iconw_style;
    UBYTE desktop_popup_default;
    ULONG pad[17];
    char env_BackgroundPic[ENV_BACKGROUND_COUNT][256];
    UWORD env_BackgroundFlags[ENV_BACKGROUND_COUNT];
    CFG_SETS settings;
    UWORD pad2;
    ULONG env_BackgroundBorderColour[ENV_BACKGROUND_COUNT];
    char themes_location[256];
    ULONG pad_big[296];
};

// Which chunk kinds L_OpenEnvironment reads.
ZARN_ENUM(ULONG) {
    ENVREAD_ENVIRONMENT = 0x1,
    ENVREAD_SETTINGS = 0x2,
    ENVREAD_TOOLBAR = 0x4,
    ENVREAD_LISTERMENU = 0x8,
    ENVREAD_USERMENU = 0x10,
    ENVREAD_SCRIPTS = 0x20,
    ENVREAD_HOTKEYS = 0x40,
    ENVREAD_BUTTONS = 0x80,
    ENVREAD_LISTERS = 0x100,
    ENVREAD_DESKTOP = 0x200,
    ENVREAD_PATHLIST = 0x400,
    ENVREAD_SOUNDLIST = 0x800,
};

// A button bank or start menu to open ('BANK', 'BTBK', 'STRT' of an environment file).
typedef struct ButtonBankNode ButtonBankNode;
struct ButtonBankNode {
    Node node;  // ln_Name: the bank's path (a terminated copy)
    IBox pos;
    ULONG flags;
    LONG icon_pos_x;  // LISTER_NO_ICON_POS: none
    LONG icon_pos_y;
};

// A lister to open ('LSTR', 'DLST').
typedef struct OpenListerNode OpenListerNode;
struct OpenListerNode {
    Node node;
    Cfg_Lister* lister;  // freed with L_FreeListerDef; NULL when it could not be read
};

// The head of a desktop entry as it is stored (big-endian in `Cfg_Desktop.data`).
typedef struct CFG_DESK CFG_DESK;
struct CFG_DESK {
    UWORD dt_Type;
    UWORD dt_Size;
    ULONG dt_Flags;
    ULONG dt_Data;
};

// A desktop entry ('DESK'): the chunk's bytes as they are in the file.
typedef struct Cfg_Desktop Cfg_Desktop;
struct Cfg_Desktop {
    MinNode node;
    ULONG size;     // bytes in data; may be less than CFG_DESK_STORED_SIZE
    UBYTE data[1];  // the stored CFG_DESK and what follows it, then one NUL
};

// A search path ('PATH').
typedef struct EnvPathNode EnvPathNode;
struct EnvPathNode {
    MinNode node;
    char path[1];  // the text, terminated
};

// A sound event ('SNDX'). The text fields are followed by a NUL of their own, so each is a
// terminated string even when the file filled it.
typedef struct Cfg_SoundEntry Cfg_SoundEntry;
struct Cfg_SoundEntry {
    Node dse_Node;  // ln_Name: dse_Name
    char dse_Name[32];
    char dse_NameEnd;
    UWORD dse_Volume;
    UWORD dse_Flags;
    char dse_Sound[256];
    char dse_SoundEnd;
    char dse_Random[256];
    char dse_RandomEnd;
    UWORD dse_RandomVolume;
};
ZARN_ENUM(UWORD) { DSEF_ClearedOnRead = 0x8000 };

// Filled by L_OpenEnvironment; the caller gives memory, volatile_memory and flags.
typedef struct OpenEnvironmentData OpenEnvironmentData;
struct OpenEnvironmentData {
    APTR memory;           // the nodes read come from here
    APTR volatile_memory;  // kept for the caller
    ULONG flags;           // ENVREAD_
    CFG_ENVR env;
    MinList desktop;     // Cfg_Desktop
    MinList pathlist;    // EnvPathNode
    MinList soundlist;   // Cfg_SoundEntry
    MinList startmenus;  // ButtonBankNode
    MinList buttons;     // ButtonBankNode
    MinList listers;     // OpenListerNode
    char toolbar_path[256];
    char menu_path[256];
    char user_menu_path[256];
    char scripts_path[256];
    char hotkeys_path[256];
};

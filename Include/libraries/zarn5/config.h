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
enum : LONG {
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

enum : UWORD { REPLACE_ALWAYS = 0, REPLACE_NEVER = 1, REPLACE_OLDER = 2, REPLACE_ASK = 3 };
enum : UBYTE { HIDE_CLOCK = 0, HIDE_NONE = 1, HIDE_ICON = 2, HIDE_MENU = 3 };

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

struct CFG_BTNW {
    char name[32];
    IBox pos;
    char font_name[31];
    UBYTE font_size;
    UWORD columns;
    UWORD rows;
    ULONG flags;
};
enum : ULONG { ZBWF_Graphic = 0x2 };

struct CFG_BUTN {
    UBYTE fpen;
    UBYTE bpen;
    ULONG flags;
    WORD count;
    UWORD pad_1;
    ULONG pad_2;
};
enum : ULONG { ZBTF_Graphic = 0x4, ZBTF_Pairs = 0x10, ZBTF_GroupStart = 0x40 };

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
enum : ULONG {
    ZFNF2_QualMask = 0x4,
    ZFNF2_NotFindable = 0x8,  // passed over by L_FindFunctionType
};
// Qualifier groups of CFG_FUNC.qual_same whose left and right keys count as the same.
enum : UWORD { QUALSAME_SHIFT = 1, QUALSAME_CAPS = 2, QUALSAME_ALT = 4 };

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
enum : ULONG { ZSMF_Converted = 0x100 };

// Instruction kinds.
enum : WORD {
    INST_COMMAND = 0,
    INST_AMIGADOS = 1,
    INST_WORKBENCH = 2,
    INST_SCRIPT = 3,
    INST_AREXX = 4,
    INST_LABEL = 5,
    INST_DIR = 100,
    INST_PROJECT = 101,
};

struct Cfg_Instruction {
    MinNode node;
    WORD type;
    char* string;  // owned
};

struct Cfg_Function {
    Node node;  // ln_Name is not used for plain functions
    CFG_FUNC function;
    MinList instructions;  // Cfg_Instruction
};

// A function with a label: can be passed wherever a Cfg_Function is expected. Its name
// (owned) is node.ln_Name.
struct Cfg_ButtonFunction : Cfg_Function {
    char* label;  // owned; for a graphic button the image file name
    APTR image;   // one reference to the image opened from label, or NULL
};

struct Cfg_Button {
    Node node;
    CFG_BUTN button;
    MinList function_list;  // Cfg_ButtonFunction
    WORD current;
    UWORD pad;
};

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

struct CFG_TYPE {
    char name[32];
    char id[8];
    UWORD flags;
    BYTE priority;
    UBYTE pad;
    UWORD count;
};
enum : UWORD { ZFTF_Override = 0x2 };
enum { FILETYPE_ACTION_COUNT = 16 };

struct Cfg_FiletypeList;

struct Cfg_Filetype {
    Node node;  // ln_Pri = type.priority
    CFG_TYPE type;
    UBYTE* recognition;  // owned, NUL-terminated
    char* icon_path;     // owned
    char** actions;      // table of FILETYPE_ACTION_COUNT owned strings (a block of its own)
    List function_list;  // Cfg_Function
    Cfg_FiletypeList* list;
};

struct Cfg_FiletypeList {
    Node node;  // ln_Pri = the lowest priority of its file types
    char path[256];
    struct DateStamp date;
    List filetype_list;  // Cfg_Filetype, highest priority first
    ULONG flags;
};
enum : ULONG { ZFTLF_Fixed = 0x1 };

struct SortFormat {
    BYTE sort;
    BYTE sort_flags;
    BYTE separation;
};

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
struct Cfg_Lister {
    Node node;
    CFG_LSTR lister;
    char* path;
};

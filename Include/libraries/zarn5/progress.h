// Progress windows: a window on a process of its own showing a name, a percentage, up to three
// lines of information and a bar, driven by the caller with tag lists.
#pragma once
#include "exec/types.h"
#include "graphics/gfx.h"
#include "intuition/intuition.h"
#include "libraries/zarn5/layout.h"
#include "libraries/zarn5/forward.h"
#include "utility/tagitem.h"

enum {
    PROG_NAME = 0,
    PROG_SIZE = 1,
    PROG_INFO = 2,
    PROG_INFO2 = 3,
    PROG_INFO3 = 4,
    PROG_GRAPH = 5,
    PROG_LAST = 6,   // the Abort button's box
};

// Shared by the caller and the window's process; the process frees it when it ends.
struct ProgressWindow {
    Window* pw_Window;          // NULL while hidden
    IPCData* pw_IPC;
    Window* pw_OwnerWindow;
    Screen* pw_Screen;
    char pw_Title[40];
    ULONG pw_Flags;             // ZPWF_; read and changed with atomic operations
    char pw_FileName[80];
    LONG pw_FileSize;
    LONG pw_FileDone;
    LONG pw_FileCount;
    LONG pw_FileNum;
    char pw_Information[80];
    Task* pw_SigTask;
    LONG pw_SigBit;
    LONG pw_A4;
    Library* pw_Lib;
    Point pw_Offset;
    Gadget* pw_Abort;
    DrawInfo* pw_DrawInfo;
    const char* pw_SizeString;
    Point pw_WindowPos;
    WORD pw_PosValid;
    WORD pw_ProgWidth;          // -1: not drawn yet
    WindowID pw_ID;
    Hook* pw_Backfill;
    char pw_TaskName[40];
    char pw_Information2[80];
    char pw_Information3[80];
    IBox pw_Coords[PROG_LAST + 1];
};

#define ZPWF_FileName 0x0001
#define ZPWF_FileSize 0x0002
#define ZPWF_Info 0x0004
#define ZPWF_Graph 0x0008
#define ZPWF_NoAbort 0x0010
#define ZPWF_StartHidden 0x0020
#define ZPWF_Abort 0x0040
#define ZPWF_Auto 0x0080
#define ZPWF_CountInName 0x0100
#define ZPWF_TempReplyPort 0x0200
#define ZPWF_Info2 0x0400
#define ZPWF_Info3 0x0800
#define ZPWF_AbortRequested 0x10000

#define ZPW_Screen (TAG_USER + 0x00)
#define ZPW_OwnerWindow (TAG_USER + 0x01)
#define ZPW_Title (TAG_USER + 0x02)
#define ZPW_SigTask (TAG_USER + 0x03)
#define ZPW_SigBit (TAG_USER + 0x04)
#define ZPW_Flags (TAG_USER + 0x05)
#define ZPW_FileName (TAG_USER + 0x06)
#define ZPW_FileSize (TAG_USER + 0x07)
#define ZPW_FileDone (TAG_USER + 0x08)
#define ZPW_FileCount (TAG_USER + 0x09)
#define ZPW_FileNum (TAG_USER + 0x0A)
#define ZPW_Info (TAG_USER + 0x0B)
#define ZPW_Info2 (TAG_USER + 0x0C)
#define ZPW_Info3 (TAG_USER + 0x0D)
#define ZPW_FileIncrement (TAG_USER + 0x0E)

// Commands the window's process answers, besides IPC_SHOW, IPC_HIDE and IPC_QUIT.
#define PWCMD_SET 1000
#define PWCMD_GET 1001

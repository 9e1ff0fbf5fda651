// The ready-made requesters: the simple requester, the list requester and the asynchronous
// requester, with their records, flags and tags.
#pragma once
#include "exec/types.h"
#include "libraries/zarn5/forward.h"
#include "utility/tagitem.h"

// A simple requester's description. The fields are pointer-wide where they carry pointers.
struct ZarnSimpleRequest {
    char* title;               // NULL: an untitled window
    char* message;             // lines separated by "\n"
    char** gadgets;            // button texts, NULL-terminated
    LONG* return_values;       // one per button; the low 16 bits are used
    char* string_buffer;       // non-NULL adds the first string field
    LONG string_len;           // low 16 bits, signed; negative: two fields sharing the buffer
    ULONG flags;               // ZSRF_
    TextFont* font;            // output: the font the requester chose
    APTR ipc;                  // IPCData with ZSRF_WaitIPC; a signal number with ZSRF_WaitSignal
    Att_List* history;         // earlier entries of the first field (ZSRF_History)
    char* check_text;          // label of the check box
    short* check_ptr;          // the check box state
    APTR filereq;              // the caller's file requester for the file button
    char* string_buffer_2;     // the second field's buffer (ZSRF_SecondBuffer)
    LONG string_len_2;
};

#define ZSRF_Integer 0x0001
#define ZSRF_CentreText 0x0002
#define ZSRF_RightText 0x0004
#define ZSRF_ScreenParent 0x0020
#define ZSRF_WaitIPC 0x0040
#define ZSRF_WaitSignal 0x0080
#define ZSRF_History 0x0100
#define ZSRF_FileNameOnly 0x0200
#define ZSRF_CheckBox 0x0800
#define ZSRF_Secure 0x1000
#define ZSRF_AtMouse 0x2000
#define ZSRF_FileButton 0x4000
#define ZSRF_SecondBuffer 0x8000

// Object ids of the simple requester's own objects (a button's id is its value).
#define SIMPLE_FIELD_ID 0xFFFF
#define SIMPLE_TEXT_ID 0xFFFD
#define SIMPLE_FIELD2_ID 0xFFFC
#define SIMPLE_CHECK_ID 0xFFFA
#define SIMPLE_FILE_ID 0xFFF9
#define SIMPLE_AREA_ID 0x7FFF

// Results of the simple requester besides the buttons' values.
#define SIMPLE_RESULT_FIELD (-1)   // Return in the first field, or an abort or quit command
#define SIMPLE_RESULT_SIGNAL (-5)  // the ZSRF_WaitSignal signal arrived

// ---------------------------------------------------------------- list requester

#define GAD_SELECTION_LISTER 0
#define GAD_SELECTION_OKAY 1
#define GAD_SELECTION_CANCEL 2
#define GAD_SELECTION_DIR_INFO 3
#define GAD_SELECTION_DIR_FIELD 4
#define GAD_SELECTION_SWITCH_AREA 5
#define GAD_SELECTION_SWITCH_BASE 6

#define ZSLF_PathField 0x01
#define ZSLF_FilePath 0x02
#define ZSLF_PresetPath 0x04
#define ZSLF_Switches 0x08
#define ZSLF_PathEnds 0x10

// ---------------------------------------------------------------- asynchronous requester

#define REQTYPE_FILE 0
#define REQTYPE_SIMPLE 1

#define ZAR_FileRequester (TAG_USER + 0x01)
#define ZAR_Window (TAG_USER + 0x02)
#define ZAR_Screen (TAG_USER + 0x03)
#define ZAR_Message (TAG_USER + 0x04)
#define ZAR_Button (TAG_USER + 0x05)
#define ZAR_ButtonValue (TAG_USER + 0x06)
#define ZAR_Title (TAG_USER + 0x07)
#define ZAR_Buffer (TAG_USER + 0x08)
#define ZAR_BufferLength (TAG_USER + 0x09)
#define ZAR_History (TAG_USER + 0x0A)
#define ZAR_CheckText (TAG_USER + 0x0B)
#define ZAR_CheckPtr (TAG_USER + 0x0C)
#define ZAR_Flags (TAG_USER + 0x0D)
#define ZAR_Buffer2 (TAG_USER + 0x0E)
#define ZAR_BufferLength2 (TAG_USER + 0x0F)

// Sent by the requester's process to the caller, with the result in the message's flags.
#define ASYNCREQ_RESULT 0x8752

// The caller's refresh callback (class, window, data).
typedef void (*AsyncRefreshFunc)(ULONG cls, struct Window* window, APTR data);

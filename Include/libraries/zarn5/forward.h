// Forward declarations of every record the entry signatures name, so that the declarations of
// all entries compile before (and independently of) the headers that define the records. A
// record must be defined as `struct <Name>` with exactly this name.
#pragma once
#include "exec/types.h"

// Platform records.
struct AppWindow;
struct BitMap;
struct DateStamp;
struct DiskObject;
struct DosList;
struct DrawInfo;
struct FileInfoBlock;
struct Gadget;
struct Hook;
struct IBox;
struct Image;
struct IntuiMessage;
struct Library;
struct List;
struct Menu;
struct MenuItem;
struct Message;
struct MsgPort;
struct Node;
struct Process;
struct PubScreenNode;
struct RastPort;
struct Rectangle;
struct RexxMsg;
struct Screen;
struct SignalSemaphore;
struct TagItem;
struct Task;
struct TextFont;
struct ViewPort;
struct WBArg;
struct Window;

// The library's own records.
struct AppEntry;
struct Att_List;
struct Att_Node;
struct CFG_ENVR;
struct CFG_SETS;
struct Cfg_Button;
struct Cfg_ButtonBank;
struct Cfg_ButtonFunction;
struct Cfg_Filetype;
struct Cfg_FiletypeList;
struct Cfg_Function;
struct Cfg_Instruction;
struct Cfg_Lister;
struct ClipHandle;
struct ConfigWindow;
struct DiskHandle;
struct DragInfo;
struct FuncArgs;
struct GL_Object;
struct HookData;
struct IFFHandle;
struct ILBMHandle;
struct IPCData;
struct IPCMessage;
struct ImageRemap;
struct Image_Data;
struct ListFormat;
struct ListLock;
struct MatchHandle;
struct MenuData;
struct NewConfigWindow;
struct NotifyNode;
struct ObjectDef;
struct ObjectList;
struct OpenEnvironmentData;
struct OpenImageInfo;
struct PopUpHandle;
struct PopUpItem;
struct PopUpMenu;
struct ProgressWindow;
struct RLEinfo;
struct TimerHandle;
struct WindowDimensions;
struct WindowID;
struct ZarnLocale;
struct ZarnSimpleRequest;
struct _ZarnAppMessage;

// A code pointer handed to the library (process entries, callbacks); callers cast their own
// function to it and the library casts it back to the type the entry documents.
#ifndef ZARN_FUNCPTR_DEFINED
#define ZARN_FUNCPTR_DEFINED
typedef void (*FUNCPTR)();
#endif

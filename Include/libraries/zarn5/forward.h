// Forward declarations of every record the entry signatures name, so that the declarations of
// all entries compile before (and independently of) the headers that define the records. A
// record must be defined as `struct <Name>` with exactly this name.
#pragma once
#include "exec/types.h"

// Platform records. DateStamp shares its name with a DOS call, so it is named by its tag only.
struct DateStamp;
typedef struct AppWindow AppWindow;
typedef struct BitMap BitMap;
typedef struct DiskObject DiskObject;
typedef struct DosList DosList;
typedef struct DrawInfo DrawInfo;
typedef struct FileInfoBlock FileInfoBlock;
typedef struct Gadget Gadget;
typedef struct Hook Hook;
typedef struct IBox IBox;
typedef struct Image Image;
typedef struct IntuiMessage IntuiMessage;
typedef struct Library Library;
typedef struct List List;
typedef struct Menu Menu;
typedef struct MenuItem MenuItem;
typedef struct Message Message;
typedef struct MsgPort MsgPort;
typedef struct Node Node;
typedef struct Process Process;
typedef struct PubScreenNode PubScreenNode;
typedef struct RastPort RastPort;
typedef struct Rectangle Rectangle;
typedef struct RexxMsg RexxMsg;
typedef struct Screen Screen;
typedef struct SignalSemaphore SignalSemaphore;
typedef struct TagItem TagItem;
typedef struct Task Task;
typedef struct TextFont TextFont;
typedef struct ViewPort ViewPort;
typedef struct WBArg WBArg;
typedef struct Window Window;

// The library's own records.
typedef struct AppEntry AppEntry;
typedef struct Att_List Att_List;
typedef struct Att_Node Att_Node;
typedef struct CFG_ENVR CFG_ENVR;
typedef struct CFG_SETS CFG_SETS;
typedef struct Cfg_Button Cfg_Button;
typedef struct Cfg_ButtonBank Cfg_ButtonBank;
typedef struct Cfg_ButtonFunction Cfg_ButtonFunction;
typedef struct Cfg_Filetype Cfg_Filetype;
typedef struct Cfg_FiletypeList Cfg_FiletypeList;
typedef struct Cfg_Function Cfg_Function;
typedef struct Cfg_Instruction Cfg_Instruction;
typedef struct Cfg_Lister Cfg_Lister;
typedef struct ClipHandle ClipHandle;
typedef struct ConfigWindow ConfigWindow;
typedef struct DiskHandle DiskHandle;
typedef struct DragInfo DragInfo;
typedef struct FuncArgs FuncArgs;
typedef struct GL_Object GL_Object;
typedef struct HookData HookData;
typedef struct IFFHandle IFFHandle;
typedef struct ILBMHandle ILBMHandle;
typedef struct IPCData IPCData;
typedef struct IPCMessage IPCMessage;
typedef struct ImageRemap ImageRemap;
typedef struct Image_Data Image_Data;
typedef struct ListFormat ListFormat;
typedef struct ListLock ListLock;
typedef struct MatchHandle MatchHandle;
typedef struct MenuData MenuData;
typedef struct NewConfigWindow NewConfigWindow;
typedef struct NotifyNode NotifyNode;
typedef struct ObjectDef ObjectDef;
typedef struct ObjectList ObjectList;
typedef struct OpenEnvironmentData OpenEnvironmentData;
typedef struct OpenImageInfo OpenImageInfo;
typedef struct PopUpHandle PopUpHandle;
typedef struct PopUpItem PopUpItem;
typedef struct PopUpMenu PopUpMenu;
typedef struct ProgressWindow ProgressWindow;
typedef struct RLEinfo RLEinfo;
typedef struct TimerHandle TimerHandle;
typedef struct WindowDimensions WindowDimensions;
typedef struct WindowID WindowID;
typedef struct ZarnLocale ZarnLocale;
typedef struct ZarnSimpleRequest ZarnSimpleRequest;
typedef struct _ZarnAppMessage _ZarnAppMessage;

// A code pointer handed to the library (process entries, callbacks); callers cast their own
// function to it and the library casts it back to the type the entry documents.
#ifndef ZARN_FUNCPTR_DEFINED
#define ZARN_FUNCPTR_DEFINED
typedef void (*FUNCPTR)(void);
#endif

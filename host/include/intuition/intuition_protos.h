// intuition's functions. OpenWindowTagList, CloseWindow, OpenWorkBench and CloseWorkBench are typed
// wrappers that call through intuition's jump table (programs replace them with SetFunction);
// OpenWindow goes through OpenWindowTagList. The rest are direct calls.
#pragma once
#include "intuition/intuition.h"
#include "intuition/intuitionbase.h"
#include "intuition/classes.h"
#include "intuition/classusr.h"
#include "intuition/gadgetclass.h"
#include "intuition/imageclass.h"
#include "intuition/icclass.h"
#include "intuition/cghooks.h"
#include "intuition/sghooks.h"
#include "intuition/screens.h"

// Jump-table offsets of intuition's replaceable functions (the platform's own numbers).
#define HOST_TABLE "intuition/intuition.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

// The intuition base once the platform has made it (NULL before the first OpenLibrary). Its type
// is named in full, as in every header: a program's own base variable called IntuitionBase hides
// the bare type name.
extern struct IntuitionBase* host_IntuitionBase;

// Screens
Screen* OpenScreen(const NewScreen* newScreen);
Screen* OpenScreenTagList(const NewScreen* newScreen, const TagItem* tags);
BOOL CloseScreen(Screen* screen);  // FALSE while windows are open on it or visitors hold it
Screen* LockPubScreen(CONST_STRPTR name);  // NULL: the default public screen
void UnlockPubScreen(CONST_STRPTR name, Screen* screen);
List* LockPubScreenList(void);
void UnlockPubScreenList(void);
UWORD PubScreenStatus(Screen* screen, UWORD statusFlags);
void GetDefaultPubScreen(STRPTR nameBuffer);  // MAXPUBSCREENNAME + 1 bytes
void SetDefaultPubScreen(CONST_STRPTR name);
void ScreenToFront(Screen* screen);
void ScreenToBack(Screen* screen);
void MoveScreen(Screen* screen, LONG dx, LONG dy);
void ShowTitle(Screen* screen, BOOL showIt);
DrawInfo* GetScreenDrawInfo(Screen* screen);
void FreeScreenDrawInfo(Screen* screen, DrawInfo* drawInfo);
BOOL GetScreenData(APTR buffer, UWORD size, UWORD type, Screen* screen);
IPTR OpenWorkBench(void);   // the Workbench screen, or 0
BOOL CloseWorkBench(void);  // FALSE while other windows are open on it
void WBenchToFront(void);
void WBenchToBack(void);

// Windows
Window* OpenWindow(const NewWindow* newWindow);
Window* OpenWindowTagList(const NewWindow* newWindow, const TagItem* tags);
void CloseWindow(Window* window);
BOOL ModifyIDCMP(Window* window, ULONG flags);
void SizeWindow(Window* window, LONG dx, LONG dy);
void MoveWindow(Window* window, LONG dx, LONG dy);
void ChangeWindowBox(Window* window, LONG left, LONG top, LONG width, LONG height);
BOOL WindowLimits(Window* window, LONG minWidth, LONG minHeight, ULONG maxWidth, ULONG maxHeight);
void ZipWindow(Window* window);
void ActivateWindow(Window* window);
void WindowToFront(Window* window);
void WindowToBack(Window* window);
void MoveWindowInFrontOf(Window* window, Window* behindWindow);
void RefreshWindowFrame(Window* window);
void SetWindowTitles(Window* window, CONST_STRPTR windowTitle, CONST_STRPTR screenTitle);
void SetWindowPointerA(Window* window, const TagItem* tags);
void SetPointer(Window* window, UWORD* pointer, LONG height, LONG width, LONG xOffset, LONG yOffset);
void ClearPointer(Window* window);
void DisplayBeep(Screen* screen);  // NULL: every screen
void BeginRefresh(Window* window);
void EndRefresh(Window* window, BOOL complete);
void ReportMouse(BOOL flag, Window* window);

// Gadgets
UWORD AddGadget(Window* window, Gadget* gadget, ULONG position);
UWORD AddGList(Window* window, Gadget* gadget, ULONG position, LONG numGad, Requester* requester);
UWORD RemoveGadget(Window* window, Gadget* gadget);
UWORD RemoveGList(Window* window, Gadget* gadget, LONG numGad);  // position, or 0xFFFF
void RefreshGadgets(Gadget* gadgets, Window* window, Requester* requester);
void RefreshGList(Gadget* gadgets, Window* window, Requester* requester, LONG numGad);
BOOL ActivateGadget(Gadget* gadget, Window* window, Requester* requester);
void OnGadget(Gadget* gadget, Window* window, Requester* requester);
void OffGadget(Gadget* gadget, Window* window, Requester* requester);
void ModifyProp(Gadget* gadget, Window* window, Requester* requester, ULONG flags, ULONG horizPot,
                ULONG vertPot, ULONG horizBody, ULONG vertBody);
void NewModifyProp(Gadget* gadget, Window* window, Requester* requester, ULONG flags, ULONG horizPot,
                   ULONG vertPot, ULONG horizBody, ULONG vertBody, LONG numGad);
RastPort* ObtainGIRPort(GadgetInfo* gInfo);
void ReleaseGIRPort(RastPort* rp);
ULONG SetGadgetAttrsA(Gadget* gadget, Window* window, Requester* requester, const TagItem* tags);
IPTR DoGadgetMethodA(Gadget* gadget, Window* window, Requester* requester, Msg message);

// Images, borders, texts
void DrawImage(RastPort* rp, Image* image, LONG left, LONG top);
void DrawImageState(RastPort* rp, Image* image, LONG left, LONG top, ULONG state, const DrawInfo* drawInfo);
void EraseImage(RastPort* rp, Image* image, LONG left, LONG top);
BOOL PointInImage(ULONG point, Image* image);  // point: x << 16 | y
void DrawBorder(RastPort* rp, const Border* border, LONG left, LONG top);
void PrintIText(RastPort* rp, const IntuiText* iText, LONG left, LONG top);
LONG IntuiTextLength(const IntuiText* iText);

// The object system
IClass* MakeClass(ClassID classID, ClassID superClassID, IClass* superClassPtr, ULONG instanceSize, ULONG flags);
void AddClass(IClass* classPtr);
void RemoveClass(IClass* classPtr);
BOOL FreeClass(IClass* classPtr);  // FALSE while objects or subclasses of it exist
Object* NewObjectA(IClass* classPtr, ClassID classID, const TagItem* tags);
void DisposeObject(Object* object);
ULONG SetAttrsA(Object* object, const TagItem* tags);
ULONG GetAttr(ULONG attrID, Object* object, IPTR* storage);
IPTR DoMethodA(Object* object, Msg message);
IPTR DoSuperMethodA(IClass* classPtr, Object* object, Msg message);
IPTR CoerceMethodA(IClass* classPtr, Object* object, Msg message);
ZARN_INLINE IPTR IDoMethodA(Object* object, Msg message) { return DoMethodA(object, message); }
APTR NextObject(APTR objectPtrPtr);  // walks a list filled by OM_ADDTAIL; *state starts at the list's head
// The class of an object, for a caller that needs it (OCLASS reads the same header).
IClass* ObjectClass(Object* object);

// Menus
BOOL SetMenuStrip(Window* window, Menu* menu);
BOOL ResetMenuStrip(Window* window, Menu* menu);
void ClearMenuStrip(Window* window);
MenuItem* ItemAddress(const Menu* menuStrip, ULONG menuNumber);
void OnMenu(Window* window, ULONG menuNumber);
void OffMenu(Window* window, ULONG menuNumber);

// Requesters
void InitRequester(Requester* requester);
BOOL Request(Requester* requester, Window* window);
void EndRequest(Requester* requester, Window* window);
Window* BuildEasyRequestArgs(Window* window, const EasyStruct* easyStruct, ULONG idcmp, const IPTR* args);
LONG SysReqHandler(Window* window, ULONG* idcmpPtr, BOOL waitInput);  // -2: no answer yet
void FreeSysRequest(Window* window);
LONG EasyRequestArgs(Window* window, const EasyStruct* easyStruct, ULONG* idcmpPtr, const IPTR* args);

// Time
void CurrentTime(ULONG* seconds, ULONG* micros);
BOOL DoubleClick(ULONG sSeconds, ULONG sMicros, ULONG cSeconds, ULONG cMicros);

// intuition's base lock
ULONG LockIBase(ULONG dontKnow);
void UnlockIBase(ULONG ibLock);

ZARN_C_END

// The tag forms (utility/tagitem.h), and the forms of the method calls that take the message
// as their arguments.
#ifdef __cplusplus
template <typename... A> Screen* OpenScreenTags(const NewScreen* ns, A... t) { auto l = host_tags_of(t...); return OpenScreenTagList(ns, l.data()); }
template <typename... A> Window* OpenWindowTags(const NewWindow* nw, A... t) { auto l = host_tags_of(t...); return OpenWindowTagList(nw, l.data()); }
template <typename... A> void SetWindowPointer(Window* w, A... t) { auto l = host_tags_of(t...); SetWindowPointerA(w, l.data()); }
template <typename... A> ULONG SetGadgetAttrs(Gadget* g, Window* w, Requester* r, A... t) { auto l = host_tags_of(t...); return SetGadgetAttrsA(g, w, r, l.data()); }
template <typename... A> IPTR DoGadgetMethod(Gadget* g, Window* w, Requester* r, ULONG id, A... a) { IPTR m[] = {id, (IPTR)a...}; return DoGadgetMethodA(g, w, r, (Msg)m); }
template <typename... A> Object* NewObject(IClass* c, ClassID id, A... t) { auto l = host_tags_of(t...); return NewObjectA(c, id, l.data()); }
template <typename... A> ULONG SetAttrs(Object* o, A... t) { auto l = host_tags_of(t...); return SetAttrsA(o, l.data()); }
template <typename... A> IPTR DoMethod(Object* o, ULONG id, A... a) { IPTR m[] = {id, (IPTR)a...}; return DoMethodA(o, (Msg)m); }
template <typename... A> IPTR DoSuperMethod(IClass* c, Object* o, ULONG id, A... a) { IPTR m[] = {id, (IPTR)a...}; return DoSuperMethodA(c, o, (Msg)m); }
template <typename... A> IPTR CoerceMethod(IClass* c, Object* o, ULONG id, A... a) { IPTR m[] = {id, (IPTR)a...}; return CoerceMethodA(c, o, (Msg)m); }
template <typename... A> LONG EasyRequest(Window* w, const EasyStruct* es, ULONG* idcmp, A... a) { const IPTR v[] = {(IPTR)a..., 0}; return EasyRequestArgs(w, es, idcmp, v); }
#else
Screen* OpenScreenTags(const NewScreen* newScreen, IPTR tag1, ...);
Window* OpenWindowTags(const NewWindow* newWindow, IPTR tag1, ...);
void SetWindowPointer(Window* window, IPTR tag1, ...);
ULONG SetGadgetAttrs(Gadget* gadget, Window* window, Requester* requester, IPTR tag1, ...);
Object* NewObject(IClass* classPtr, ClassID classID, IPTR tag1, ...);
ULONG SetAttrs(Object* object, IPTR tag1, ...);
// The arguments are the values the requester's texts format, each cast to IPTR.
LONG EasyRequest(Window* window, const EasyStruct* easyStruct, ULONG* idcmpPtr, ...);
// The message's words, each cast to IPTR, the method id first.
#define DoMethod(object, ...) DoMethodA((object), (Msg)(IPTR[]){__VA_ARGS__})
#define DoSuperMethod(classPtr, object, ...) DoSuperMethodA((classPtr), (object), (Msg)(IPTR[]){__VA_ARGS__})
#define CoerceMethod(classPtr, object, ...) CoerceMethodA((classPtr), (object), (Msg)(IPTR[]){__VA_ARGS__})
#define DoGadgetMethod(gadget, window, requester, ...) \
    DoGadgetMethodA((gadget), (window), (requester), (Msg)(IPTR[]){__VA_ARGS__})
#endif

// graphics.library: the functions. They are direct functions (nobody replaces them); the library
// node itself is opened like any other (OpenLibrary("graphics.library", v)) for its version and
// GfxBase->DefaultFont, and its jump table holds these functions (graphics/graphics.def).
#pragma once
#include "graphics/displayinfo.h"
#include "graphics/gels.h"
#include "graphics/gfx.h"
#include "graphics/gfxbase.h"
#include "graphics/gfxmacros.h"
#include "graphics/rastport.h"
#include "graphics/regions.h"
#include "graphics/scale.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/view.h"
#include "utility/tagitem.h"

ZARN_C_BEGIN

// Bitmaps.
void InitBitMap(BitMap* bm, BYTE depth, UWORD width, UWORD height);
BitMap* AllocBitMap(ULONG width, ULONG height, ULONG depth, ULONG flags, const BitMap* friendBitMap);
void FreeBitMap(BitMap* bm);               // NULL is ignored
ULONG GetBitMapAttr(const BitMap* bm, ULONG attribute);
PLANEPTR AllocRaster(ULONG width, ULONG height);
void FreeRaster(PLANEPTR plane, ULONG width, ULONG height);
void BltClear(APTR memory, ULONG byteCount, ULONG flags);  // flags bit 1: byteCount is rows<<16|bytes
void WaitBlit(void);
void OwnBlitter(void);
void DisownBlitter(void);
void InitTmpRas(TmpRas* tmpRas, PLANEPTR buffer, LONG size);

// Jump-table offsets.
#define HOST_TABLE "graphics/graphics.def"
#include "exec/host_offsets.h"

// Rast ports and drawing.
void InitRastPort(RastPort* rp);
void SetAPen(RastPort* rp, ULONG pen);
void SetBPen(RastPort* rp, ULONG pen);
void SetDrMd(RastPort* rp, ULONG mode);
ULONG GetAPen(const RastPort* rp);
ULONG GetBPen(const RastPort* rp);
ULONG GetDrMd(const RastPort* rp);
ULONG SetWriteMask(RastPort* rp, ULONG mask);
ULONG GetOutlinePen(const RastPort* rp);
void SetRPAttrsA(RastPort* rp, const TagItem* tags);
void GetRPAttrsA(RastPort* rp, const TagItem* tags);   // each ti_Data points to an IPTR to fill
void SetOutlinePen(RastPort* rp, ULONG pen);
void SetRast(RastPort* rp, ULONG pen);
void Move(RastPort* rp, LONG x, LONG y);
void Draw(RastPort* rp, LONG x, LONG y);
void PolyDraw(RastPort* rp, LONG count, const WORD* xy);
void DrawEllipse(RastPort* rp, LONG cx, LONG cy, LONG a, LONG b);
void RectFill(RastPort* rp, LONG xMin, LONG yMin, LONG xMax, LONG yMax);
LONG WritePixel(RastPort* rp, LONG x, LONG y);   // 0: drawn, -1: outside
LONG ReadPixel(RastPort* rp, LONG x, LONG y);    // pen, or -1 outside
void EraseRect(RastPort* rp, LONG xMin, LONG yMin, LONG xMax, LONG yMax);
void ScrollRaster(RastPort* rp, LONG dx, LONG dy, LONG xMin, LONG yMin, LONG xMax, LONG yMax);
void ScrollRasterBF(RastPort* rp, LONG dx, LONG dy, LONG xMin, LONG yMin, LONG xMax, LONG yMax);
BOOL Flood(RastPort* rp, ULONG mode, LONG x, LONG y);  // mode 1: fill the start pixel's colour region
LONG ReadPixelLine8(RastPort* rp, ULONG x, ULONG y, ULONG width, UBYTE* array, RastPort* tempRp);
LONG WritePixelLine8(RastPort* rp, ULONG x, ULONG y, ULONG width, const UBYTE* array, RastPort* tempRp);
LONG ReadPixelArray8(RastPort* rp, ULONG xStart, ULONG yStart, ULONG xStop, ULONG yStop, UBYTE* array,
                     RastPort* tempRp);
LONG WritePixelArray8(RastPort* rp, ULONG xStart, ULONG yStart, ULONG xStop, ULONG yStop, const UBYTE* array,
                      RastPort* tempRp);

// Area fills: polygons and ellipses collected in an AreaInfo (5 bytes of buffer per vector) and
// filled by AreaEnd with the area pattern, even-odd, edges included. TmpRas is not needed here.
void InitArea(AreaInfo* areaInfo, APTR buffer, LONG maxVectors);
LONG AreaMove(RastPort* rp, LONG x, LONG y);      // 0, or -1 when the table is full
LONG AreaDraw(RastPort* rp, LONG x, LONG y);
LONG AreaEllipse(RastPort* rp, LONG cx, LONG cy, LONG a, LONG b);
LONG AreaEnd(RastPort* rp);
#define AreaCircle(rp, cx, cy, r) AreaEllipse(rp, cx, cy, r, r)

// Blits. A minterm is the blitter's truth table over source B and destination C (A is the mask:
// all ones except in BltMaskBitMapRastPort): bit 7 is ABC, bit 6 ABc, ... bit 0 abc.
LONG BltBitMap(const BitMap* src, LONG srcX, LONG srcY, BitMap* dest, LONG destX, LONG destY, LONG width,
               LONG height, ULONG minterm, ULONG mask, PLANEPTR tempA);
void BltBitMapRastPort(const BitMap* src, LONG srcX, LONG srcY, RastPort* dest, LONG destX, LONG destY,
                       LONG width, LONG height, ULONG minterm);
void BltMaskBitMapRastPort(const BitMap* src, LONG srcX, LONG srcY, RastPort* dest, LONG destX, LONG destY,
                           LONG width, LONG height, ULONG minterm, const UBYTE* mask);
void BltTemplate(const UBYTE* source, LONG srcX, LONG srcMod, RastPort* dest, LONG destX, LONG destY,
                 LONG width, LONG height);
void BltPattern(RastPort* rp, const UBYTE* mask, LONG xMin, LONG yMin, LONG xMax, LONG yMax, ULONG maskBPR);
void ClipBlit(RastPort* src, LONG srcX, LONG srcY, RastPort* dest, LONG destX, LONG destY, LONG width,
              LONG height, ULONG minterm);
void BitMapScale(BitScaleArgs* args);
UWORD ScalerDiv(ULONG factor, ULONG numerator, ULONG denominator);

// Fonts and text.
TextFont* OpenFont(const TextAttr* attr);
void CloseFont(TextFont* font);            // NULL is ignored
void AddFont(TextFont* font);
void RemFont(TextFont* font);
LONG SetFont(RastPort* rp, const TextFont* font);
TextAttr* AskFont(RastPort* rp, TextAttr* attr);
ULONG SetSoftStyle(RastPort* rp, ULONG style, ULONG enable);
ULONG AskSoftStyle(RastPort* rp);
LONG Text(RastPort* rp, CONST_STRPTR string, ULONG count);
WORD TextLength(RastPort* rp, CONST_STRPTR string, ULONG count);
// TextExtent(rp, string, count, extent) is declared with the record (graphics/text.h).
ULONG TextFit(RastPort* rp, CONST_STRPTR string, ULONG count, struct TextExtent* extent,
              const struct TextExtent* constrainingExtent, LONG direction, ULONG widthLimit, ULONG heightLimit);
void FontExtent(const TextFont* font, struct TextExtent* extent);

// Colour maps and pens.
ColorMap* GetColorMap(LONG entries);
void FreeColorMap(ColorMap* cm);
void SetRGB4(ViewPort* vp, LONG pen, ULONG r, ULONG g, ULONG b);
void SetRGB4CM(ColorMap* cm, LONG pen, ULONG r, ULONG g, ULONG b);
void SetRGB32(ViewPort* vp, ULONG pen, ULONG r, ULONG g, ULONG b);
void SetRGB32CM(ColorMap* cm, ULONG pen, ULONG r, ULONG g, ULONG b);
void LoadRGB4(ViewPort* vp, const UWORD* colors, LONG count);
void LoadRGB32(ViewPort* vp, const ULONG* table);   // {count<<16 | first, r, g, b..., 0}
ULONG GetRGB4(ColorMap* cm, LONG pen);              // 0x0RGB, or -1 (as ULONG) for a bad pen
void GetRGB32(const ColorMap* cm, ULONG first, ULONG count, ULONG* table);
LONG ObtainBestPenA(ColorMap* cm, ULONG r, ULONG g, ULONG b, const TagItem* tags);
ULONG ObtainPen(ColorMap* cm, ULONG pen, ULONG r, ULONG g, ULONG b, ULONG flags);  // pen -1: any
void ReleasePen(ColorMap* cm, ULONG pen);            // pen -1 is ignored
LONG FindColor(ColorMap* cm, ULONG r, ULONG g, ULONG b, LONG maxPen);
ULONG SetMaxPen(RastPort* rp, ULONG maxPen);
LONG AttachPalExtra(ColorMap* cm, ViewPort* vp);

// The display database.
ULONG GetVPModeID(const ViewPort* vp);
DisplayInfoHandle FindDisplayInfo(ULONG modeID);
ULONG NextDisplayInfo(ULONG lastID);                 // INVALID_ID starts and ends the walk
ULONG GetDisplayInfoData(DisplayInfoHandle handle, UBYTE* buffer, ULONG size, ULONG tagID, ULONG modeID);
LONG ModeNotAvailable(ULONG modeID);
ULONG BestModeIDA(const TagItem* tags);
LONG QueryOverscan(ULONG modeID, Rectangle* rect, WORD overscanType);

// Regions.
Region* NewRegion(void);
void DisposeRegion(Region* region);                  // NULL is ignored
void ClearRegion(Region* region);
BOOL OrRectRegion(Region* region, const Rectangle* rect);
void AndRectRegion(Region* region, const Rectangle* rect);
BOOL XorRectRegion(Region* region, const Rectangle* rect);
BOOL ClearRectRegion(Region* region, const Rectangle* rect);
BOOL OrRegionRegion(const Region* src, Region* dest);
BOOL AndRegionRegion(const Region* src, Region* dest);
BOOL XorRegionRegion(const Region* src, Region* dest);

// Beam and blitter timing (no display here: WaitTOF waits for the next tick of a 50 Hz beat).
void WaitTOF(void);
LONG VBeamPos(void);

// Sprites and GELs.
WORD GetSprite(SimpleSprite* sprite, LONG number);   // -1: none free
void FreeSprite(LONG number);
void ChangeSprite(ViewPort* vp, SimpleSprite* sprite, UWORD* newData);
void MoveSprite(ViewPort* vp, SimpleSprite* sprite, LONG x, LONG y);
void InitGels(VSprite* head, VSprite* tail, GelsInfo* info);
void InitGMasks(AnimComp* anim);
void InitMasks(VSprite* vs);
void AddBob(Bob* bob, RastPort* rp);
void AddVSprite(VSprite* vs, RastPort* rp);
void RemBob(Bob* bob);                                // marks it to go at the next DrawGList
void RemIBob(Bob* bob, RastPort* rp, ViewPort* vp);   // removes it now, restoring the background
void RemVSprite(VSprite* vs);
void SortGList(RastPort* rp);
void DrawGList(RastPort* rp, ViewPort* vp);
void InitVPortSprite(ViewPort* vp);                   // host: nothing to set up

ZARN_C_END

// The tag form (utility/tagitem.h).
#ifdef __cplusplus
template <typename... A> LONG ObtainBestPen(ColorMap* cm, ULONG r, ULONG g, ULONG b, A... t) { auto l = host_tags_of(t...); return ObtainBestPenA(cm, r, g, b, l.data()); }
#else
LONG ObtainBestPen(ColorMap* cm, ULONG r, ULONG g, ULONG b, IPTR tag1, ...);
#endif

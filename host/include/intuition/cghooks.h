// What a gadget's methods are told about where it lives.
#pragma once
#include "intuition/intuition.h"

typedef struct GadgetInfo GadgetInfo;
struct GadgetInfo {
    Screen* gi_Screen;
    Window* gi_Window;       // NULL for a screen gadget
    Requester* gi_Requester; // NULL unless in a requester
    RastPort* gi_RastPort;   // for drawing in GM_RENDER; else use ObtainGIRPort
    Layer* gi_Layer;
    IBox gi_Domain;          // the box the gadget's relative coordinates refer to
    struct {
        UBYTE DetailPen;
        UBYTE BlockPen;
    } gi_Pens;
    DrawInfo* gi_DrInfo;
    ULONG gi_Reserved[6];
};

// The state passed to a prop gadget's knob drawing.
typedef struct PGX PGX;
struct PGX {
    IBox pgx_Container;
    IBox pgx_NewKnob;
};

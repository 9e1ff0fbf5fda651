// gadtools' private records: visual info, the data every gadget of a kind shares, and the parts
// of a kind's gadget chain.
#pragma once
#include <algorithm>
#include <string>
#include <vector>
#include "../intuition/intuition_private.h"
#include "libraries/gadtools.h"

struct VisualInfo {
    Screen* screen;
    DrawInfo* dri;
    TextFont* font;
};

enum class GTPart : UWORD { Context, Main, Prop, ArrowDec, ArrowInc, Frame, List, String, Generic };

struct GTData {
    ULONG kind;
    VisualInfo* vi;
    Gadget* main;            // the gadget CreateGadgetA returned (the last of the chain)
    std::vector<Gadget*> parts;
    IBox box;                // the NewGadget box
    std::string label;       // without the underscore
    LONG underscoreAt = -1;  // index of the underlined character in label
    ULONG placement = 0;     // PLACETEXT_, NG_HIGHLABEL
    TextFont* font = nullptr;
    bool disabled = false;
    // values
    LONG checked = 0;
    LONG number = 0;
    std::string text;
    const char* const* labels = nullptr;
    LONG labelCount = 0;
    LONG active = 0;
    LONG spacing = 1;
    bool scaled = false;
    LONG top = 0, total = 0, visible = 1;   // scroller and list
    LONG min = 0, max = 15, level = 0;      // slider
    ULONG freedom = FREEHORIZ;
    LONG color = 1, colorOffset = 0, numColors = 2;
    const UBYTE* colorTable = nullptr;
    List* list = nullptr;
    LONG selected = -1;
    bool showSelected = false;
    bool readOnly = false;
    LONG itemHeight = 0;
    LONG arrowSize = 0;
    bool border = false;
    const char* numberFormat = "%ld";
    PropInfo prop{};
    PropDrag drag{};
    Object* stringObject = nullptr;
    int refs = 0;
};

// The class every gadtools gadget part is made of.
IClass* gadtools_class();
GTData* gadtools_data_of(const Gadget* g, GTPart* part = nullptr);
bool gadtools_part_of(const Gadget* g, GTPart* part);
void gadtools_register_part(Gadget* g, GTData* d, GTPart part);
void gadtools_forget_part(Gadget* g);
void gadtools_render_all(GTData* d, Window* w, Requester* r);
void gadtools_set_attrs(GTData* d, const TagItem* tags, bool creating);
void gadtools_sync_prop(GTData* d);
LONG gadtools_prop_value(GTData* d);
void gadtools_draw_label(RastPort* rp, GTData* d, const IBox& box, const DrawInfo* dri);
void gadtools_bevel(RastPort* rp, const DrawInfo* dri, LONG l, LONG t, LONG w, LONG h, ULONG frameType, bool recessed);
LONG gadtools_count_labels(const char* const* labels);
LONG gadtools_list_count(const List* list);

// Object lookup and freeing, border scroll bars, title-bar gadgets and their order.
#include "layout_fixture.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5/classes.h"

namespace {

// An object list of the window, made as the layout engine makes them.
ObjectList* add_list(Window* w) {
    WindowData* data = window_data(w);
    // Nothing sets firstobject before add_object follows it, so this memory has to come zeroed.
    auto* list = static_cast<ObjectList*>(L_AllocMemH(data->memory, sizeof(ObjectList)));
    list->window = w;
    // Lookups go on from a list to those after it, so the order of the add_list calls decides what
    // a test can find.
    AddTail(&data->object_list, reinterpret_cast<Node*>(&list->node));
    return list;
}

GL_Object* add_object(Window* w, ObjectList* list, WORD type, UWORD id) {
    auto* ob = static_cast<GL_Object*>(L_AllocMemH(window_data(w)->memory, sizeof(GL_Object)));
    ob->type = type;
    ob->id = id;
    // Walking the address of each link lets an empty list and a filled one take the same path: the
    // new object goes in at the first null pointer.
    GL_Object** link = &list->firstobject;
    while (*link) link = &(*link)->next;
    *link = ob;
    return ob;
}

int count_gadgets(Window* w) {
    int n = 0;
    for (Gadget* g = w->FirstGadget; g; g = g->NextGadget) ++n;
    return n;
}

}  // namespace

TEST_F(LayoutWindows, ObjectsAreFoundInTheirListAndTheListsAfterIt) {
    ConfigWindow dims{{0, 0, 20, 4}, {0, 0, 0, 0}};
    Window* w = open(&dims);
    ASSERT_NE(w, nullptr);
    ObjectList* first = add_list(w);
    ObjectList* second = add_list(w);
    GL_Object* a5 = add_object(w, first, ZOT_Text, 5);
    GL_Object* b5 = add_object(w, second, ZOT_Area, 5);
    GL_Object* b7 = add_object(w, second, ZOT_Area, 7);
    // Both lists hold an ID 5, and a search returns the one in the list it starts from. ID 7 is
    // found from the first list because the search goes on into the second.
    EXPECT_EQ(L_GetObject(first, 5), a5);
    EXPECT_EQ(L_GetObject(second, 5), b5);
    EXPECT_EQ(L_GetObject(first, 7), b7);
    // The low 16 bits are 5, so an ID cut to a UWORD would wrongly find b5.
    EXPECT_EQ(L_GetObject(second, 0x10005), nullptr);
    EXPECT_EQ(L_GetObject(nullptr, 5), nullptr);

    // The box is kept in a different member of gl_info for each type, so text_pos serves the
    // ZOT_Text object and area_pos the ZOT_Area one.
    a5->gl_info.text.text_pos = IBox{10, 20, 30, 8};
    b5->gl_info.area.area_pos = IBox{40, 50, 10, 10};
    Rectangle r{};
    EXPECT_TRUE(L_GetObjectRect(first, 5, &r));
    EXPECT_EQ(r.MinX, 10);
    // The rectangle's limits are inclusive: left 10 and width 30 give 10 + 30 - 1 = 39, top 20 and
    // height 8 give 27.
    EXPECT_EQ(r.MaxX, 39);
    EXPECT_EQ(r.MaxY, 27);
    EXPECT_TRUE(L_GetObjectRect(second, 5, &r));
    EXPECT_EQ(r.MinY, 50);
    EXPECT_FALSE(L_GetObjectRect(first, 9, &r));
    // Each box is tried on its last pixel and one beyond. The area from y 50 with height 10 holds
    // y 59 but not 60.
    struct {
        GL_Object* ob;
        LONG x, y;
        BOOL in;
    } hits[] = {{a5, 10, 20, TRUE}, {a5, 39, 27, TRUE}, {a5, 40, 20, FALSE}, {b5, 45, 59, TRUE}, {b5, 45, 60, FALSE}};
    for (auto& h : hits) EXPECT_EQ(L_CheckObjectArea(h.ob, h.x, h.y), h.in) << h.x << "," << h.y;

    L_SetObjectKind(second, 7, ZK_FileReqButton);
    EXPECT_EQ(b7->object_kind, ZK_FileReqButton);
    L_SetObjectKind(second, 8, 1);  // missing: nothing happens

    L_FreeObject(second, b5);
    // The first list still has an ID 5, but a search from the second list does not go back to it.
    EXPECT_EQ(L_GetObject(second, 5), nullptr);
    EXPECT_EQ(L_GetObject(first, 5), a5);
    L_FreeObjectList(first);
    EXPECT_EQ(L_GetObject(second, 7), b7);
}

TEST_F(LayoutWindows, FreeingAGadgetObjectRemovesExactlyItsChain) {
    ConfigWindow dims{{0, 0, 30, 6}, {0, 0, 0, 0}};
    Window* w = open(&dims);
    ASSERT_NE(w, nullptr);
    WindowData* data = window_data(w);
    // The window can have gadgets of its own, so the later counts are compared with this one.
    const int system = count_gadgets(w);

    // A context and two GadTools buttons, then a gadget of someone else behind them.
    Gadget* glist = nullptr;
    Gadget* context = CreateContext(&glist);
    NewGadget ng{10, 10, 60, 12, "A", nullptr, 1, 0, data->visinfo, nullptr};
    Gadget* one = CreateGadgetA(BUTTON_KIND, context, &ng, nullptr);
    ng.ng_TopEdge = 30;
    Gadget* two = CreateGadgetA(BUTTON_KIND, one, &ng, nullptr);
    ASSERT_TRUE(context && one && two);
    // Position -1 means the end of the window's list, and count -1 takes the whole chain behind
    // glist.
    AddGList(w, glist, (ULONG)-1, -1, nullptr);
    auto* other = reinterpret_cast<Gadget*>(NewObject(nullptr, BUTTONGCLASS, GA_Left, 100, GA_Top, 10, GA_Width, 20,
                                                      GA_Height, 10, GA_ID, 77, TAG_DONE));
    AddGList(w, other, (ULONG)-1, 1, nullptr);
    // The context gadget counts too: context, two buttons and the foreign gadget make four.
    EXPECT_EQ(count_gadgets(w), system + 4);

    ObjectList* list = add_list(w);
    GL_Object* ob = add_object(w, list, ZOT_Gadget, 1);
    ob->gl_info.gadget.context = context;
    ob->gl_info.gadget.gadget = one;
    // The chain to remove starts at the context and is three gadgets long. The foreign gadget
    // follows directly, so one too many would take it as well.
    ob->gl_info.gadget.components = 3;
    L_FreeObject(list, ob);
    EXPECT_EQ(count_gadgets(w), system + 1);
    bool found = false;
    for (Gadget* g = w->FirstGadget; g; g = g->NextGadget) found |= g == other;
    EXPECT_TRUE(found);
    // No object list knows this gadget, so it is removed and disposed of by hand before TearDown
    // closes the window.
    RemoveGList(w, other, 1);
    DisposeObject(reinterpret_cast<Object*>(other));
}

TEST_F(LayoutWindows, ScrollBarsAreChainedInOrder) {
    ConfigWindow dims{{0, 0, 30, 10}, {0, 0, 0, 0}};
    Window* w = open(&dims, ZWF_NoActivate | ZWF_SizeRight);
    ASSERT_NE(w, nullptr);
    DrawInfo* dri = window_data(w)->drawinfo;
    List list;
    NewList(&list);
    Gadget* last = L_AddScrollBars(w, &list, dri, 0x2);
    ASSERT_NE(last, nullptr);
    // The gadgets are numbered 2, 3 and 4 along the chain, and the call returns the last of them.
    EXPECT_EQ(last->GadgetID, 4);
    Gadget* prop = L_FindBOOPSIGadget(&list, 2);
    ASSERT_NE(prop, nullptr);
    ASSERT_EQ(prop->NextGadget, L_FindBOOPSIGadget(&list, 3));
    EXPECT_EQ(prop->NextGadget->NextGadget, last);
    EXPECT_TRUE(prop->Flags & GFLG_RELRIGHT);
    // With GFLG_RELRIGHT the left edge counts from the window's right side, so it is negative for
    // a wide border: a border of 18 gives -13.
    EXPECT_EQ(prop->LeftEdge, 5 - w->BorderRight);
    EXPECT_EQ(L_FindBOOPSIGadget(&list, 5), nullptr);
    // This leaves the list empty but usable, and the next call fills it again.
    L_BOOPSIFree(&list);
    EXPECT_TRUE(IsListEmpty(&list));

    last = L_AddScrollBars(w, &list, dri, 0x6);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GadgetID, 7);
    Gadget* down = L_FindBOOPSIGadget(&list, 4);
    ASSERT_NE(down, nullptr);
    // The two groups form one chain: ID 4, the end of the first group, links on to ID 5, whose
    // height follows the bottom border.
    EXPECT_EQ(down->NextGadget, L_FindBOOPSIGadget(&list, 5));
    EXPECT_EQ(L_FindBOOPSIGadget(&list, 5)->Height, w->BorderBottom - 4);
    L_BOOPSIFree(&list);
}

TEST_F(LayoutWindows, FindBOOPSIGadgetTakesOnlyDirectGadgetClassChildren) {
    List list;
    NewList(&list);
    Object* image = NewObject(nullptr, IMAGECLASS, IA_Width, 4, IA_Height, 4, TAG_DONE);
    Object* prop = NewObject(nullptr, PROPGCLASS, GA_ID, 3, TAG_DONE);
    Object* string = NewObject(nullptr, ZARN_STRING_CLASS, GA_ID, 3, TAG_DONE);  // over strgclass
    ASSERT_TRUE(image && prop && string);
    // The string gadget comes before the prop gadget and has the same ID 3, but its class lies one
    // level deeper, over strgclass. The search must pass over it and over the image, which is no
    // gadget at all.
    for (Object* o : {image, string, prop}) DoMethod(o, OM_ADDTAIL, &list);
    EXPECT_EQ(L_FindBOOPSIGadget(&list, 3), reinterpret_cast<Gadget*>(prop));
    EXPECT_EQ(L_FindBOOPSIGadget(&list, 0), nullptr);
    L_BOOPSIFree(&list);
}

TEST_F(LayoutWindows, TitleButtonSitsLeftOfTheDepthAndZoomGadgets) {
    DrawInfo* dri = GetScreenDrawInfo(screen);
    // Makes a system image just to read its width, so the expected positions follow the images of
    // this screen.
    auto width_of = [dri](ULONG which) {
        auto* im = reinterpret_cast<Image*>(NewObject(nullptr, SYSICLASS, SYSIA_DrawInfo, dri, SYSIA_Which, which, TAG_DONE));
        LONG width = im->Width;
        DisposeObject(reinterpret_cast<Object*>(im));
        return width;
    };
    const LONG depth = width_of(DEPTHIMAGE), zoom = width_of(ZOOMIMAGE);
    FreeScreenDrawInfo(screen, dri);
    List list;
    NewList(&list);
    Gadget* beside_zoom = L_CreateTitleGadget(screen, &list, FALSE, 0, IM_ICONIFY, 40);
    Gadget* over_zoom = L_CreateTitleGadget(nullptr, &list, TRUE, -3, IM_LOCK, 41);
    ASSERT_TRUE(beside_zoom && over_zoom);
    EXPECT_TRUE(beside_zoom->Flags & GFLG_RELRIGHT);
    // With depth, zoom and button all 24 wide this is 2 - 24 - 24 + 1 - 24 - 1 = -70, counted from
    // the right edge. The second gadget takes the place of the zoom gadget, and its offset of -3
    // moves it further left.
    EXPECT_EQ(beside_zoom->LeftEdge, 2 - depth - zoom + 1 - beside_zoom->Width - 1);
    EXPECT_EQ(over_zoom->LeftEdge, 2 - depth - 3 - over_zoom->Width - 1);
    EXPECT_EQ(beside_zoom->Width, depth);
    EXPECT_EQ(beside_zoom->Height, screen->RastPort.TxHeight + screen->WBorTop + 1);
    EXPECT_TRUE(beside_zoom->Activation & GACT_TOPBORDER);

    // Image number 9 gives a gauge, which belongs to the left border and takes its width from the
    // right one.
    Gadget* gauge = L_CreateTitleGadget(screen, &list, FALSE, 0, 9, 42);
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->Activation & GACT_LEFTBORDER);
    EXPECT_EQ(gauge->Width, screen->WBorRight);

    // Two title gadgets in a window: both go before the system gadgets, in their order.
    Window* w = OpenWindowTags(nullptr, WA_Width, 300, WA_Height, 100, WA_CustomScreen, screen, WA_DragBar, TRUE,
                               WA_DepthGadget, TRUE, WA_CloseGadget, TRUE, TAG_DONE);
    ASSERT_NE(w, nullptr);
    // The links are cut so that each gadget goes in on its own.
    beside_zoom->NextGadget = nullptr;
    over_zoom->NextGadget = nullptr;
    AddGList(w, beside_zoom, (ULONG)-1, 1, nullptr);
    AddGList(w, over_zoom, (ULONG)-1, 1, nullptr);
    // Both were added at the end of the window's list, behind the system gadgets, and this call
    // moves them to the front.
    L_FixTitleGadgets(w);
    EXPECT_EQ(w->FirstGadget, beside_zoom);
    EXPECT_EQ(beside_zoom->NextGadget, over_zoom);
    EXPECT_NE(L_FindGadgetType(w->FirstGadget, GTYP_WDEPTH), nullptr);
    EXPECT_EQ(L_FindGadgetType(w->FirstGadget, GTYP_SIZING), nullptr);
    // After the reordering the two are neighbours, so one call removes both. They belong to the
    // local list, which frees them, and must be out of the window before it closes.
    RemoveGList(w, beside_zoom, 2);
    CloseWindow(w);
    L_BOOPSIFree(&list);
}

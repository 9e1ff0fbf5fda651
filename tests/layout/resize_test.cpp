// Relayout after a resize (the size changed by the program, so no verify message waits for a
// reply), size limits in font units, and the normal and zoomed boxes.
#include "layout_fixture.h"
#include "libraries/gadtools.h"

namespace {

// Objects 2 and 3 ask for SIZE_MAXIMUM as their width and so take up what a resize adds, while
// text 1 has a fixed width and serves as the control. The numbers 1 to 3 are the ids the test
// looks objects up by, and ZOT_End must close the table.
ObjectDef kRow[] = {
    {ZOT_Text, TEXTPEN, {0, 0, 6, 1}, {4, 4, 0, 0}, (IPTR) "Name", ZOF_LiteralText, 1, nullptr},
    {ZOT_Gadget, CYCLE_KIND, {6, 0, SIZE_MAXIMUM, 1}, {8, 4, -4, 4}, 0, 0, 2, nullptr},
    {ZOT_Area, TEXTPEN, {0, 2, SIZE_MAXIMUM, 1}, {4, 8, -4, 4}, 0, ZOF_Raised, 3, nullptr},
    {ZOT_End, 0, {}, {}, 0, 0, 0, nullptr},
};

}  // namespace

TEST_F(LayoutWindows, WideningMovesStretchedGadgetsAndReframesAreas) {
    ConfigWindow dims{{0, 0, 30, 4}, {0, 0, 8, 16}};
    Window* w = open(&dims, ZWF_NoActivate);
    ASSERT_NE(w, nullptr);
    ObjectList* list = L_AddObjectList(w, kRow);
    ASSERT_NE(list, nullptr);
    GL_Object* text = L_GetObject(list, 1);
    GL_Object* cycle = L_GetObject(list, 2);
    GL_Object* area = L_GetObject(list, 3);
    // Copied by value before the resize, because the relayout changes the objects in place.
    const IBox text_pos = text->gl_info.text.text_pos;
    const WORD old_width = GADGET(cycle)->Width;
    const WORD old_area = AREA(area).area_pos.Width;
    ASSERT_TRUE(area->flags & ZOF_Drawn);

    ChangeWindowBox(w, w->LeftEdge, w->TopEdge, w->Width + 40, w->Height);
    L_LayoutResize(w);
    EXPECT_EQ(GADGET(cycle)->Width, old_width + 40) << "a stretched gadget follows the right edge";
    EXPECT_EQ(AREA(area).area_pos.Width, old_area + 40);
    EXPECT_TRUE(area->flags & ZOF_Drawn) << "redrawn, and framed as at its first display";
    EXPECT_EQ(text->gl_info.text.text_pos.Left, text_pos.Left) << "text positions are not recomputed";
    bool found = false;
    // Adding and removing gadgets relinks NextGadget, so the whole list is walked from the window
    // instead of trusting the object's own pointer.
    for (Gadget* g = w->FirstGadget; g; g = g->NextGadget) found |= g == GADGET(cycle);
    EXPECT_TRUE(found) << "the chain is back in the window";
}

TEST_F(LayoutWindows, WindowDimensionsRememberTheLastBox) {
    ConfigWindow dims{{0, 0, 20, 4}, {0, 0, 0, 0}};
    Window* w = open(&dims, ZWF_NoActivate | ZWF_SizeBottom);
    ASSERT_NE(w, nullptr);
    WindowDimensions wd{};
    L_InitWindowDims(w, &wd);
    EXPECT_EQ(wd.wd_Flags, WDF_Valid);
    EXPECT_EQ(wd.wd_Normal.Width, w->Width);
    EXPECT_EQ(wd.wd_Zoomed.Width, w->MinWidth);
    WindowDimensions before = wd;
    // A width of 1 stands out from the window's real one, so a second initialisation that refilled
    // the record would show.
    wd.wd_Normal.Width = 1;
    L_InitWindowDims(w, &wd);
    EXPECT_EQ(wd.wd_Normal.Width, 1) << "an initialised record is kept";
    wd = before;

    L_StoreWindowDims(w, &wd);
    EXPECT_FALSE(L_CheckWindowDims(w, &wd));
    MoveWindow(w, 5, 5);
    // Intuition carries out MoveWindow later, so the move has to be through before the box is
    // compared.
    testkit_input_idle();
    EXPECT_FALSE(L_CheckWindowDims(w, &wd)) << "moving alone is no change";
    ChangeWindowBox(w, w->LeftEdge, w->TopEdge, w->Width + 10, w->Height);
    EXPECT_TRUE(L_CheckWindowDims(w, &wd)) << "a new size is a change";
    EXPECT_FALSE(L_CheckWindowDims(nullptr, &wd));

    // A limit is units times font size plus pixels: with a font 8 wide, 5 columns and 4 pixels
    // give 44.
    ConfigWindow min{{0, 0, 5, 1}, {0, 0, 4, 2}};
    L_SetConfigWindowLimits(w, &min, nullptr);
    const RastPort& srp = w->WScreen->RastPort;
    EXPECT_EQ(w->MinWidth, 4 + 5 * srp.TxWidth);
    EXPECT_EQ(w->MinHeight, srp.TxHeight + 2);
    L_SetConfigWindowLimits(nullptr, &min, nullptr);
}

// Object lists built from definition tables, gadget values kept in the records, texts and areas
// drawn and redrawn.
#include "layout_fixture.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5/classes.h"
#include "libraries/zarn5/lists.h"

#include <cstring>

namespace {

enum : UWORD { ID_LABEL = 1, ID_AREA, ID_CYCLE, ID_SLIDER, ID_MX, ID_LIST, ID_SCROLLER, ID_BROKEN, ID_PLAIN };

// Counts the calls of both hooks. It is global because a hook gets no pointer to the test.
int hook_calls = 0;
// The message of a layout hook is the tag item that named the hook. Turning its tag into
// TAG_IGNORE tells the builder that this item is dealt with and that it should go on to the next
// hook.
IPTR ignore_own_item(Hook*, APTR, APTR message) {
    ++hook_calls;
    static_cast<TagItem*>(message)->ti_Tag = TAG_IGNORE;
    return 0;
}

// Leaves its tag as it is, which ends the series of hooks for this gadget.
IPTR leave_own_item(Hook*, APTR, APTR) {
    ++hook_calls;
    return 0;
}

ULONG cycle_ids[] = {7, 8, 9, 0};
// The first hook ignores its item, so the second is called; that one leaves its item alone, so the
// third is not. This gives the count of 2 that the test expects, and another order of the hooks
// would change it.
TagItem cycle_tags[] = {{ZOA_LabelIds, (IPTR)cycle_ids},
                        {ZOA_LayoutHook, (IPTR)ignore_own_item},
                        {ZOA_LayoutHook, (IPTR)leave_own_item},
                        {ZOA_LayoutHook, (IPTR)leave_own_item},
                        {TAG_DONE, 0}};
TagItem slider_tags[] = {{GTSL_Min, 1}, {GTSL_Max, 10}, {TAG_DONE, 0}};
ULONG mx_ids[] = {7, 8, 0};
TagItem mx_tags[] = {{ZOA_LabelIds, (IPTR)mx_ids}, {TAG_DONE, 0}};

// Two rows are there to leave no object: the skip, and a gadget of a kind that does not exist. The
// first two texts are the same but for ZOF_Default, which decides how the underscore is treated.
ObjectDef kDefs[] = {
    {ZOT_Text, TEXTPEN, {0, 0, 20, 1}, {4, 4, 0, 0}, (IPTR) "Some _label", ZOF_LiteralText, ID_LABEL, nullptr},
    {ZOT_Text, TEXTPEN, {0, 1, 20, 1}, {4, 4, 0, 0}, (IPTR) "Some _label", ZOF_LiteralText | ZOF_Default, ID_PLAIN,
     nullptr},
    {ZOT_Area, TEXTPEN, {0, 2, 20, 1}, {4, 6, 0, 4}, (IPTR) "A long text", ZOF_LiteralText | ZOF_Recessed | ZOF_UpdateText,
     ID_AREA, nullptr},
    {ZOT_Skip, 0, {}, {}, 0, 0, 0, nullptr},
    {ZOT_Gadget, CYCLE_KIND, {0, 4, 12, 1}, {4, 6, 0, 4}, 0, 0, ID_CYCLE, cycle_tags},
    {ZOT_Gadget, SLIDER_KIND, {0, 5, 12, 1}, {4, 10, 0, 4}, 0, 0, ID_SLIDER, slider_tags},
    {ZOT_Gadget, MX_KIND, {14, 4, 2, 2}, {4, 6, 0, 4}, 0, 0, ID_MX, mx_tags},
    {ZOT_Gadget, LISTVIEW_KIND, {0, 7, 12, 4}, {4, 14, 0, 4}, 0, 0, ID_LIST, nullptr},
    {ZOT_Gadget, SCROLLER_KIND, {14, 7, 6, 1}, {4, 14, 0, 4}, 0, 0, ID_SCROLLER, nullptr},
    {ZOT_Gadget, 10, {0, 12, 4, 1}, {4, 14, 0, 4}, 0, 0, ID_BROKEN, nullptr},  // no such gadtools kind
    {ZOT_End, 0, {}, {}, 0, 0, 0, nullptr},
};

class ObjectLists : public LayoutWindows {
protected:
    // The counter must be cleared before the list is added, because the hooks run while the list
    // is built and the count would carry over from the test before.
    void SetUp() override {
        LayoutWindows::SetUp();
        hook_calls = 0;
        window = open(&dims);
        ASSERT_NE(window, nullptr);
        list = L_AddObjectList(window, kDefs);
        ASSERT_NE(list, nullptr);
    }
    int object_count() const {
        int n = 0;
        for (GL_Object* ob = list->firstobject; ob; ob = ob->next) ++n;
        return n;
    }
    ConfigWindow dims{{0, 0, 24, 14}, {0, 0, 8, 24}};
    Window* window = nullptr;
    ObjectList* list = nullptr;
};

}  // namespace

TEST_F(ObjectLists, DefinitionsBecomeObjects) {
    // Ten rows stand before the end mark. Less the skip and the broken gadget, that makes 8.
    EXPECT_EQ(object_count(), 8) << "the skip and the gadget that could not be made leave no record";
    EXPECT_EQ(L_GetObject(list, ID_BROKEN), nullptr);
    // The list is linked into the window's own data through its node, and as the first list added
    // it stands at the head.
    EXPECT_EQ(window_data(window)->object_list.lh_Head, reinterpret_cast<Node*>(&list->node));

    GL_Object* label = L_GetObject(list, ID_LABEL);
    ASSERT_NE(label, nullptr);
    // The underscore is taken out of the text and its place remembered. In "Some _label" it stands
    // at index 5, which in the shortened text is the index of the marked letter l.
    EXPECT_STREQ(label->text, "Some label");
    EXPECT_EQ(label->gl_info.text.uscore_pos, 5);
    EXPECT_TRUE(label->flags & ZOF_Drawn);
    GL_Object* plain = L_GetObject(list, ID_PLAIN);
    // With ZOF_Default the underscore is an ordinary character and stays. The position is then -1,
    // since 0 would mean that the first letter is marked.
    EXPECT_STREQ(plain->text, "Some _label");
    EXPECT_EQ(plain->gl_info.text.uscore_pos, -1);

    GL_Object* cycle = L_GetObject(list, ID_CYCLE);
    ASSERT_NE(GADGET(cycle), nullptr);
    EXPECT_NE(cycle->gl_info.gadget.context, nullptr);
    // The cycle has the ids 7, 8 and 9 before the zero, so choice_max is 3, one more than its
    // highest value.
    EXPECT_EQ(cycle->gl_info.gadget.choice_max, 3);
    EXPECT_EQ(hook_calls, 2) << "the hook that leaves its item alone ends the series";
    GL_Object* slider = L_GetObject(list, ID_SLIDER);
    // The limits are kept as a half-open range: GTSL_Min 1 stays 1, while GTSL_Max 10 becomes 11,
    // one past the last value allowed.
    EXPECT_EQ(slider->gl_info.gadget.choice_min, 1);
    EXPECT_EQ(slider->gl_info.gadget.choice_max, 11);
    EXPECT_EQ(slider->control_id, 0xFFFF);

    bool found = false;
    for (Gadget* g = window->FirstGadget; g; g = g->NextGadget) found |= g == GADGET(cycle);
    EXPECT_TRUE(found) << "gadgets are added to the window";

    EXPECT_EQ(L_AddObjectList(nullptr, kDefs), nullptr);
    EXPECT_EQ(L_AddObjectList(window, nullptr), nullptr);
}

TEST_F(ObjectLists, ValuesAreKeptAndShown) {
    L_SetGadgetValue(list, ID_MX, 200);
    EXPECT_EQ(L_GetGadgetValue(list, ID_MX), 0u) << "an mx value above 127 is 0";
    L_SetGadgetValue(list, ID_MX, 1);
    // Starts at a value no gadget here can have, so that an attribute which was never read cannot
    // pass for the right answer.
    IPTR active = 99;
    GT_GetGadgetAttrs(GADGET(L_GetObject(list, ID_MX)), window, nullptr, GTMX_Active, &active, TAG_DONE);
    EXPECT_EQ(active, 1u);

    L_SetGadgetValue(list, ID_CYCLE, 2);
    EXPECT_EQ(L_GetGadgetValue(list, ID_CYCLE), 2u);
    GT_GetGadgetAttrs(GADGET(L_GetObject(list, ID_CYCLE)), window, nullptr, GTCY_Active, &active, TAG_DONE);
    EXPECT_EQ(active, 2u);

    Att_List* items = L_Att_NewList(0);
    for (const char* name : {"one", "two", "three"}) L_Att_NewNode(items, const_cast<char*>(name), 0, 0);
    // The value 5 is set before the list view has any entries. When the three names arrive it is
    // brought down to the last index, 2, so value and choices can be set in this order.
    L_SetGadgetValue(list, ID_LIST, 5);
    L_SetGadgetChoices(list, ID_LIST, (IPTR)items);
    EXPECT_EQ(L_GetGadgetValue(list, ID_LIST), 2u);
    EXPECT_EQ(L_GetObject(list, ID_LIST)->gl_info.gadget.choice_max, 3);
    // A choices value of 0 takes the names away, and -1 then stands for no selection. The cast is
    // needed because the getter returns an unsigned number.
    L_SetGadgetChoices(list, ID_LIST, 0);
    EXPECT_EQ((LONG)L_GetGadgetValue(list, ID_LIST), -1);

    L_SetGadgetValue(list, ID_SLIDER, 9);
    // For a slider both limits are packed into one number, the minimum in the low word and the
    // maximum in the high word. Here they are 2 and 5, so the value 9 drops to 5 and choice_max
    // becomes 5+1=6.
    L_SetGadgetChoices(list, ID_SLIDER, 2 | (5 << 16));
    EXPECT_EQ(L_GetGadgetValue(list, ID_SLIDER), 5u) << "clamped to the new maximum";
    EXPECT_EQ(L_GetObject(list, ID_SLIDER)->gl_info.gadget.choice_max, 6);

    L_SetGadgetChoices(list, ID_SCROLLER, 10 | (4 << 16));
    L_SetGadgetValue(list, ID_SCROLLER, 30);
    // For a scroller the low word is the total. With 20 entries the last index is 19, so the 30
    // set before comes down to 19. Setting a value does not cut it to the old total of 10, or the
    // result here could not be above 9.
    L_SetGadgetChoices(list, ID_SCROLLER, 20);
    EXPECT_EQ(L_GetGadgetValue(list, ID_SCROLLER), 19u);

    // Input read back from a cooked message.
    IntuiMessage msg{};
    msg.Class = IDCMP_GADGETUP;
    msg.IAddress = GADGET(L_GetObject(list, ID_CYCLE));
    msg.Code = 1;
    L_StoreGadgetValue(list, &msg);
    EXPECT_EQ(L_GetGadgetValue(list, ID_CYCLE), 1u);
    // The message still points at the cycle and now carries Code 0, so the value would change to 0
    // if the class were not looked at first.
    msg.Class = IDCMP_RAWKEY;
    msg.Code = 0;
    L_StoreGadgetValue(list, &msg);
    EXPECT_EQ(L_GetGadgetValue(list, ID_CYCLE), 1u) << "other classes are ignored";

    // An id that is not in the list reads as 0, the same as a real value of 0, so a caller cannot
    // tell the two apart by the result. Setting such an id has to do nothing.
    EXPECT_EQ(L_GetGadgetValue(list, 999), 0u);
    L_SetGadgetValue(list, 999, 1);
    EXPECT_EQ(L_BoundsCheckGadget(list, ID_CYCLE, 0, 1), 0) << "only integer fields are checked";

    L_DisableObject(list, ID_CYCLE, TRUE);
    EXPECT_TRUE(GADGET(L_GetObject(list, ID_CYCLE))->Flags & GFLG_DISABLED);
    L_DisableObject(list, ID_CYCLE, FALSE);
    EXPECT_FALSE(GADGET(L_GetObject(list, ID_CYCLE))->Flags & GFLG_DISABLED);
    // The list view was given an empty choice further up and no longer shows these names, so the
    // list can go while the window is still open.
    L_Att_RemList(items, 0);
}

TEST_F(ObjectLists, AreasAndTextsRedrawWithNewTexts) {
    GL_Object* area = L_GetObject(list, ID_AREA);
    const IBox f = AREA(area).area_pos;
    RastPort* rp = window->RPort;
    // Counts the pixels in the area's text colour between two columns. The top and bottom rows are
    // left out because the area is recessed and its frame is drawn there.
    auto inked = [&](LONG from, LONG to) {
        int n = 0;
        for (LONG x = from; x < to; ++x)
            for (LONG y = f.Top + 1; y < f.Top + f.Height - 1; ++y) n += ReadPixel(rp, x, y) == area->fg;
        return n;
    };
    // The columns between the ends of the two texts can hold ink from the longer text but not from
    // "A". They are checked for ink before the change as well, or finding none afterwards would
    // prove nothing.
    LONG long_end = AREA(area).text_pos.Left + TextLength(rp, "A long text", 11);
    LONG short_end = AREA(area).text_pos.Left + TextLength(rp, "A", 1);
    ASSERT_GT(inked(short_end, long_end), 0);
    L_SetGadgetValue(list, ID_AREA, (IPTR) "A");
    EXPECT_STREQ(area->text, "A");
    EXPECT_EQ(inked(short_end, long_end), 0) << "an updating area clears what the longer text left";

    GL_Object* label = L_GetObject(list, ID_LABEL);
    const IBox t = label->gl_info.text.text_pos;
    // A text object has no frame, so here all rows of its box are counted.
    auto label_ink = [&](LONG from, LONG to) {
        int n = 0;
        for (LONG x = from; x < to; ++x)
            for (LONG y = t.Top; y < t.Top + t.Height; ++y) n += ReadPixel(rp, x, y) == label->fg;
        return n;
    };
    LONG tail_from = t.Left + TextLength(rp, "So", 2);
    int before = label_ink(tail_from, t.Left + t.Width);
    // The new text ends where the tail begins, so ink found in the tail is left from the old text.
    // The count has to stay the same, unlike that of the area above.
    L_DisplayObject(window, label, -1, -1, const_cast<char*>("So"));
    EXPECT_EQ(label_ink(tail_from, t.Left + t.Width), before) << "a text object erases nothing first";
    // A pointer with all bits set is no text but asks for the one in the definition. It comes back
    // with its underscore, which the text made at build time did not have.
    L_DisplayObject(window, label, -1, -1, reinterpret_cast<char*>(~(IPTR)0));
    EXPECT_STREQ(label->text, "Some _label") << "back to the definition's text";

    // A null window has to be accepted, and a gadget object must not take over the colours passed
    // to it.
    L_DisplayObject(nullptr, label, -1, -1, nullptr);
    L_DisplayObject(window, L_GetObject(list, ID_CYCLE), 3, 3, nullptr);
    EXPECT_NE(L_GetObject(list, ID_CYCLE)->fg, 3) << "gadget objects are left alone";
    L_StartRefreshConfigWindow(window, TRUE);
}

TEST_F(ObjectLists, AGadgetThatCouldNotBeMadeStillPlacesTheNextObject) {
    // The same box once as a text, which is always made, and once as a gadget that cannot be.
    ObjectDef made[] = {
        {ZOT_Text, TEXTPEN, {3, 12, 5, 1}, {2, 2, 0, 0}, 0, 0, 30, nullptr},
        {ZOT_Text, TEXTPEN, {POS_PREVIOUS | 1, 12, 3, 1}, {1, 2, 0, 0}, 0, 0, 31, nullptr},
        {ZOT_End, 0, {}, {}, 0, 0, 0, nullptr},
    };
    ObjectDef failed[] = {
        {ZOT_Gadget, 10, {3, 12, 5, 1}, {2, 2, 0, 0}, 0, 0, 40, nullptr},
        {ZOT_Text, TEXTPEN, {POS_PREVIOUS | 1, 12, 3, 1}, {1, 2, 0, 0}, 0, 0, 41, nullptr},
        {ZOT_End, 0, {}, {}, 0, 0, 0, nullptr},
    };
    // Both lists go into the same window, so the positions of their objects can be compared
    // directly.
    ObjectList* reference = L_AddObjectList(window, made);
    ObjectList* after_failure = L_AddObjectList(window, failed);
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(after_failure, nullptr);
    EXPECT_EQ(L_GetObject(after_failure, 40), nullptr);
    GL_Object* expected = L_GetObject(reference, 31);
    GL_Object* placed = L_GetObject(after_failure, 41);
    ASSERT_NE(placed, nullptr);
    // Makes sure that the second text really was placed relative to the first. Read as a plain
    // column, its 1 would lie to the left of the box at column 3, and the comparison below would
    // then prove little.
    EXPECT_GT(expected->dims.Left, L_GetObject(reference, 30)->dims.Left);
    EXPECT_EQ(placed->dims.Left, expected->dims.Left) << "placed after the failed gadget's box";
    EXPECT_EQ(placed->dims.Top, expected->dims.Top);
}

// The list view's behaviour: selection and scrolling at both ends, the held arrow, the item under
// a point, and clicks, double clicks, cancels, drags and autoscroll through injected input.
#include <string>
#include <vector>

#include "classes/listview_class.h"
#include "devices/inputevent.h"
#include "gadget_window.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5/classes.h"

namespace {

// An exec list of n items named "item 0", "item 1", ...
struct Items {
    // The list links straight into nodes, and each ln_Name points into names. Both vectors get
    // their full size in the constructor and are not resized afterwards, so those addresses hold
    // as long as the struct stays where it is. A copy would still be linked to the original's
    // nodes.
    List list{};
    std::vector<Node> nodes;
    std::vector<std::string> names;
    explicit Items(int n) : nodes((size_t)n), names((size_t)n) {
        // The header must be set up before the first AddTail. With n = 0 nothing follows, which
        // leaves a valid empty list.
        NewList(&list);
        for (int i = 0; i < n; ++i) {
            names[(size_t)i] = "item " + std::to_string(i);
            nodes[(size_t)i].ln_Name = names[(size_t)i].data();
            AddTail(&list, &nodes[(size_t)i]);
        }
    }
};

// The variable is both input and output: ZLV_ItemAtPoint reads the point from it and writes the
// item back. It also means that an attribute the object doesn't answer comes back as `in`.
IPTR get(Object* o, ULONG attr, IPTR in = 0) {
    IPTR v = in;
    GetAttr(attr, o, &v);
    return v;
}
// The cast to LONG lets "nothing selected" compare as -1 instead of a huge unsigned number.
LONG selected(Object* o) { return (LONG)get(o, GTLV_Selected); }
LONG top(Object* o) { return (LONG)get(o, GTLV_Top); }

// 10 lines of 8 pixels at (10, 20), 200 wide; topaz 8 is the default font.
Object* new_list(List* labels, std::vector<TagItem> extra = {}) {
    std::vector<TagItem> tags = {{GA_Left, 10},         {GA_Top, 20}, {GA_Width, 200}, {GA_Height, 82},
                                 {GA_ID, 9},            {GA_RelVerify, TRUE}, {GTLV_Labels, (IPTR)labels},
                                 {ICA_TARGET, ICTARGET_IDCMP}};
    // The caller's tags go behind the defaults, so a tag such as GA_Left can be in the list twice,
    // with the caller's value second.
    tags.insert(tags.end(), extra.begin(), extra.end());
    tags.push_back({TAG_DONE, 0});
    return NewObjectA(nullptr, ZARN_LISTVIEW_CLASS, tags.data());
}

}  // namespace

TEST_F(LibraryClasses, ListViewSelectionAndScrollingAtBothEnds) {
    Items three(3), forty(40);
    Object* small = new_list(&three.list);
    Object* big = new_list(&forty.list);
    ASSERT_TRUE(small && big);
    // 80 pixels of lines divided by 8 give the 10 that the page and top figures below are built
    // on.
    EXPECT_EQ(get(big, ZLV_VisibleLines), 10u);
    // Each step starts from the state the one before left behind, so the rows can't be reordered.
    // PageDown goes to the last visible line, top + 9, or 9 further if already there: 4 to 9, then
    // 18. From 39 with top 1 it goes to 10. MakeVisible scrolls just far enough: item 25 needs top
    // 25 - 9 = 16, item 3 then needs top 3, and item 5 is already in view. The highest top is 40 -
    // 10 = 30.
    struct Step {
        Object* o;
        ULONG tag;
        IPTR value;
        LONG sel, top;
    } steps[] = {
        {small, ZLV_SelectLast, 1, 2, 0},      {small, ZLV_SelectNext, 1, 2, 0},
        {small, ZLV_SelectFirst, 1, 0, 0},     {small, ZLV_SelectPrev, 1, 0, 0},
        {small, GTLV_Top, 5, 0, 0},            {small, ZLV_ScrollDown, 1, 0, 0},
        {big, GTLV_Selected, 4, 4, 0},         {big, ZLV_PageDown, 1, 9, 0},
        {big, ZLV_PageDown, 1, 18, 0},         {big, ZLV_PageUp, 1, 0, 0},
        {big, GTLV_MakeVisible, 25, 0, 16},    {big, GTLV_MakeVisible, 3, 0, 3},
        {big, GTLV_MakeVisible, 5, 0, 3},      {big, GTLV_Top, 100, 0, 30},
        {big, ZLV_ScrollDown, 1, 0, 30},       {big, GTLV_Top, 0, 0, 0},
        {big, ZLV_ScrollUp, 1, 0, 0},          {big, ZLV_ScrollDown, 1, 0, 1},
        {big, ZLV_SelectLast, 1, 39, 1},       {big, ZLV_PageDown, 1, 10, 1},
        {big, GTLV_Selected, (IPTR)-5, -1, 1}, {big, GTLV_Selected, 1000, 39, 1},
    };
    int n = 0;
    for (const Step& s : steps) {
        SetAttrs(s.o, s.tag, s.value, TAG_DONE);
        // Selection and top are both checked after every step, because moving one must leave the
        // other alone: SelectLast gives 39 while the top stays at 1.
        EXPECT_EQ(selected(s.o), s.sel) << "step " << n;
        EXPECT_EQ(top(s.o), s.top) << "step " << n;
        ++n;
    }
    // A shorter list drops a selection beyond its end and brings the top back.
    Items five(5);
    // The steps end with item 39 selected and top 1. Moving the top to 30 puts both values beyond
    // the five items that come next.
    SetAttrs(big, GTLV_Top, 30, TAG_DONE);
    SetAttrs(big, GTLV_Labels, (IPTR)&five.list, TAG_DONE);
    // The field is read directly because GTLV_Selected can differ from it, as the disabled case
    // below shows with 3 against 2.
    auto* d = static_cast<ListViewData*>(INST_DATA(library_classes[CLASS_LISTVIEW_INDEX], big));
    EXPECT_EQ(d->sel, -1);
    EXPECT_EQ(top(big), 0);
    // A disabled list moves its highlight but keeps reporting the old selection.
    SetAttrs(big, GTLV_Selected, 2, TAG_DONE);
    // Item 2 has to be selected before the list is disabled, since that is the value it goes on
    // reporting.
    SetAttrs(big, GA_Disabled, TRUE, TAG_DONE);
    SetAttrs(big, GTLV_Selected, 3, TAG_DONE);
    EXPECT_EQ(d->sel, 3);
    EXPECT_EQ(selected(big), 2);
    DisposeObject(small);
    DisposeObject(big);
}

TEST_F(LibraryClasses, HeldArrowScrollsOncePausesThenFollowsEveryNotification) {
    Items forty(40);
    Object* o = new_list(&forty.list);
    ASSERT_NE(o, nullptr);
    // Sends the message an arrow's notification would bring, without a window, and returns the
    // resulting top. OPUF_INTERIM marks a button still held, and flags of 0 mark the release.
    auto update = [&](LONG value, ULONG flags) {
        TagItem tags[] = {{ZLV_ScrollDown, (IPTR)value}, {TAG_DONE, 0}};
        opUpdate msg{OM_UPDATE, tags, nullptr, flags};
        DoMethodA(o, reinterpret_cast<Msg>(&msg));
        return top(o);
    };
    std::vector<LONG> tops;
    // The first notification scrolls to 1, the next two are swallowed as the pause, and the fourth
    // and fifth scroll to 2 and 3.
    for (int i = 0; i < 5; ++i) tops.push_back(update(0xFFFE, OPUF_INTERIM));
    EXPECT_EQ(tops, (std::vector<LONG>{1, 1, 1, 2, 3}));
    EXPECT_EQ(update(-0xFFFE, OPUF_INTERIM), 3) << "the pointer outside the arrow scrolls nothing";
    update(0xFFFE, 0);  // released
    // The release scrolled nothing but ended the hold, so this counts as a new press: it scrolls
    // at once from 3 to 4, and the one after falls into the pause again.
    EXPECT_EQ(update(0xFFFE, OPUF_INTERIM), 4);
    EXPECT_EQ(update(0xFFFE, OPUF_INTERIM), 4);
    DisposeObject(o);
}

TEST_F(LibraryClasses, ItemAtPoint) {
    Items forty(40), three(3), none(0);
    // Lines start at y 21 (centred: (82 - 80) / 2), text area x 12 to 207 (no scroller: 12..207).
    struct Case {
        const char* name;
        List* list;
        IPTR drag;
        // An item of -1 means no item at the point. Otherwise it is (y - 21) / 8, so y 40 gives 2.
        // At y 60 the line is 4, past the last of three items: that gives item 2, or -1 when the
        // drag mode is 2.
        LONG x, y, item;
    } cases[] = {
        {"first line", &forty.list, 0, 50, 21, 0},        {"third line", &forty.list, 0, 50, 40, 2},
        {"on the frame", &forty.list, 0, 10, 40, -1},     {"above the lines", &forty.list, 0, 50, 20, -1},
        {"below the last item", &three.list, 0, 50, 60, 2}, {"below the last, line drag", &three.list, 2, 50, 60, -1},
        {"empty list", &none.list, 0, 50, 30, -1},
    };
    for (const Case& c : cases) {
        Object* o = new_list(c.list, {{ZLV_NoScroller, TRUE}, {ZLV_Drag, c.drag}});
        ASSERT_NE(o, nullptr);
        // The point travels in one value, x in the upper 16 bits and y in the lower: (50, 40) is
        // 0x320028.
        EXPECT_EQ((LONG)get(o, ZLV_ItemAtPoint, ((IPTR)c.x << 16) | (IPTR)c.y), c.item) << c.name;
        DisposeObject(o);
    }
}

class ListViewInput : public GadgetWindow {
protected:
    // The labels belong to the fixture, so the list pointer given to the gadget stays valid for
    // the whole test.
    Items items{40};
    // The window's lines: item i's line centre is y = 21 + 8 i + 4.
    static LONG line_y(int line) { return 25 + 8 * line; }
    // The list view chains its own scroller and arrows behind itself, and they have to enter the
    // window with it. The chain is counted before adding, while it still ends at the last of them.
    Gadget* make(std::vector<TagItem> extra = {}) {
        Object* o = new_list(&items.list, extra);
        LONG count = 1;
        for (Gadget* g = reinterpret_cast<Gadget*>(o)->NextGadget; g; g = g->NextGadget) ++count;
        return add(o, count);
    }
    // Keeps the order in which the messages arrived.
    static std::vector<GadgetMessage> of(const std::vector<GadgetMessage>& all, ULONG cls) {
        std::vector<GadgetMessage> out;
        for (const auto& m : all)
            if (m.cls == cls) out.push_back(m);
        return out;
    }
};

TEST_F(ListViewInput, AClickReportsTheItemAndTwoQuickOnesADoubleClick) {
    Gadget* g = make({{GTLV_ShowSelected, 0}});
    testkit_click(50, line_y(2));
    // Fetched once and filtered twice, so both filters see the same messages.
    auto msgs = messages();
    auto ups = of(msgs, IDCMP_GADGETUP), updates = of(msgs, IDCMP_IDCMPUPDATE);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].code, 2);
    EXPECT_EQ(ups[0].address, g);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].tags[GTLV_Selected], 2u);
    EXPECT_EQ(updates[0].tags[GA_ID], 9u);
    // An ordinary click leaves the tag out altogether, which is why its presence is counted and
    // not its value.
    EXPECT_EQ(updates[0].tags.count(ZLV_DoubleClick), 0u);
    // The same item again at once: a double click; a third click starts anew.
    std::vector<size_t> doubles;
    // The first pass pairs with the click above and is the double click. That uses up the pair, so
    // the second pass counts as a first click again.
    for (int i = 0; i < 2; ++i) {
        testkit_click(50, line_y(2));
        auto u = of(messages(), IDCMP_IDCMPUPDATE);
        ASSERT_EQ(u.size(), 1u);
        doubles.push_back(u[0].tags.count(ZLV_DoubleClick));
    }
    EXPECT_EQ(doubles, (std::vector<size_t>{1, 0}));
    // A selection made by the program is no first click.
    SetGadgetAttrs(g, window, nullptr, GTLV_Selected, 5, TAG_DONE);
    messages();
    // Item 5 is already selected here, so a list that compared the click with the selection alone
    // would take it for a double click.
    testkit_click(50, line_y(5));
    EXPECT_EQ(of(messages(), IDCMP_IDCMPUPDATE)[0].tags.count(ZLV_DoubleClick), 0u);
}

TEST_F(ListViewInput, ARightButtonPressCancelsTheClick) {
    Gadget* g = make({{GTLV_ShowSelected, 0}, {GTLV_Selected, 1}});
    messages();
    // The press lands on item 4 while item 1 is selected. The cancel has to bring 1 back, and the
    // left release that follows must not be reported as a click.
    testkit_mouse_press(50, line_y(4));
    testkit_right_press(50, line_y(4));
    testkit_right_release(50, line_y(4));
    testkit_mouse_release(50, line_y(4));
    auto msgs = messages();
    EXPECT_TRUE(of(msgs, IDCMP_GADGETUP).empty());
    EXPECT_EQ(selected(reinterpret_cast<Object*>(g)), 1);
}

TEST_F(ListViewInput, DragModes) {
    struct Case {
        const char* name;
        IPTR mode;
        // The list spans x 10 to 209, so 300 lies outside it on the right. Mode 1 starts a drag
        // only for such a sideways exit, while in mode 2 moving to another line is enough.
        LONG to_x, to_y;
        bool drag;
    } cases[] = {
        {"sideways out, first mode", 1, 300, line_y(3), true},
        {"another line, first mode", 1, 50, line_y(5), false},
        {"another line, second mode", 2, 50, line_y(5), true},
        {"no dragging", 0, 300, line_y(3), false},
    };
    for (const Case& c : cases) {
        Gadget* g = make({{ZLV_Drag, c.mode}, {ZLV_NoScroller, TRUE}});
        messages();
        testkit_mouse_press(50, line_y(3));
        testkit_mouse_move(c.to_x, c.to_y);
        testkit_mouse_release(c.to_x, c.to_y);
        auto msgs = messages();
        // The checks in the loop run only if a drag message arrives, so the flag is needed to
        // notice one that is absent or unexpected.
        bool dragged = false;
        for (auto& m : of(msgs, IDCMP_IDCMPUPDATE)) {
            if (!m.tags.count(ZLV_Drag)) continue;
            dragged = true;
            EXPECT_EQ(m.tags[ZLV_Drag], 3u) << c.name;
            EXPECT_EQ(m.tags[GA_Top], (IPTR)(21 + 3 * 8)) << c.name;
            EXPECT_EQ(m.tags[ZLV_DragGadget], (IPTR)g) << c.name;
            EXPECT_EQ(m.tags[GA_RelRight], (IPTR)(50 - 12)) << c.name;
        }
        EXPECT_EQ(dragged, c.drag) << c.name;
        // A drag replaces the click: the release sends a GADGETUP exactly when no drag began.
        EXPECT_EQ(of(msgs, IDCMP_GADGETUP).empty(), c.drag) << c.name;
        // The gadget must leave the window before it is disposed. A count of 1 is enough because
        // ZLV_NoScroller leaves no companions. Clearing the fixture's objects then drops the
        // pointer to the disposed gadget.
        RemoveGList(window, g, 1);
        DisposeObject(reinterpret_cast<Object*>(g));
        objects.clear();
    }
}

TEST_F(ListViewInput, ClicksBelowTheLastItemAndMultipleSelection) {
    Items three(3);
    Object* o = new_list(&three.list, {{ZLV_NoScroller, TRUE}, {ZLV_MultiSelect, TRUE}});
    add(o);
    testkit_click(50, line_y(7));
    auto ups = of(messages(), IDCMP_GADGETUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].code, 2) << "the last item";
    // The check of a multiple selection is bit 0 of the node's ln_Type, so it is stored in the
    // caller's list and not in the gadget.
    EXPECT_EQ(three.nodes[2].ln_Type & 1, 1);
    testkit_click(50, line_y(2));
    EXPECT_EQ(three.nodes[2].ln_Type & 1, 0) << "a second click takes the check away";
    messages();
    // Shares the labels with the first list but stands to its right, at x 220, so the click at x
    // 250 can't reach the first one.
    Object* lines = new_list(&three.list, {{ZLV_NoScroller, TRUE}, {ZLV_Drag, 2}, {GA_Left, 220}, {GA_Width, 100}});
    add(lines);
    testkit_click(250, line_y(7));
    EXPECT_TRUE(of(messages(), IDCMP_GADGETUP).empty()) << "ignored in the second drag mode";
}

TEST_F(ListViewInput, HoldingBelowTheLinesScrollsWithTheTicks) {
    Object* o = reinterpret_cast<Object*>(make({{GTLV_ShowSelected, 0}}));
    testkit_mouse_press(50, line_y(9));
    // The lines end at y 100, so 120 is below them. The move itself doesn't scroll; each of the
    // three ticks moves the top by one, and the release reports the last visible line, 3 + 9 = 12.
    testkit_mouse_move(50, 120);
    testkit_tick(3);
    testkit_mouse_release(50, 120);
    auto ups = of(messages(), IDCMP_GADGETUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].code, 12);
    EXPECT_EQ(top(o), 3);
}

TEST_F(ListViewInput, TheArrowsAndTheScrollerMoveTheList) {
    Object* o = reinterpret_cast<Object*>(make());
    auto* d = static_cast<ListViewData*>(INST_DATA(library_classes[CLASS_LISTVIEW_INDEX], o));
    ASSERT_NE(d->arrows[1], nullptr);
    // The position comes from the arrow gadget itself, so the test doesn't depend on how the list
    // lays out its parts. Four pixels in is clear of the arrow's edge.
    const LONG ax = d->arrows[1]->LeftEdge + 4, ay = d->arrows[1]->TopEdge + 4;
    testkit_mouse_press(ax, ay);
    testkit_tick(4);
    // The press scrolls, two ticks pause, the next two scroll.
    EXPECT_EQ(top(o), 3);
    testkit_mouse_release(ax, ay);
    EXPECT_TRUE(of(messages(), IDCMP_GADGETUP).empty()) << "the arrows speak to the list only";
}

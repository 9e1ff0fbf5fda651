// The object system: classes, dispatch order, super methods, notification.
#include <string>
#include "intuition_env.h"
#include "utility/utility.h"

namespace {

// A gadget subclass that records the methods it sees.
std::vector<ULONG> gSeen;
// The hook passed in is the class itself, as cl_Dispatcher is the first member of IClass, hence
// the cast. The method is recorded before anything else is done, so gSeen holds arrival order. The
// one attribute answered here, TAG_USER + 1, never reaches the super class; whatever else comes in
// does.
IPTR recordingDispatcher(Hook* hook, APTR obj, APTR message) {
    auto* cl = (IClass*)hook;
    auto* msg = (Msg)message;
    gSeen.push_back(msg->MethodID);
    if (msg->MethodID == OM_GET && ((opGet*)msg)->opg_AttrID == TAG_USER + 1) {
        *((opGet*)msg)->opg_Storage = 42;
        // A nonzero result is how OM_GET reports that the attribute is known; GetAttr hands it on
        // to its caller.
        return 1;
    }
    return DoSuperMethodA(cl, (Object*)obj, msg);
}

// A root subclass that keeps the attribute lists of the updates it gets.
struct Update {
    // One record stands for one tag, not for one OM_UPDATE, so tags from the same message repeat
    // its flags.
    ULONG attr;
    IPTR value;
    ULONG flags;
};
std::vector<Update> gUpdates;
IPTR targetDispatcher(Hook* hook, APTR obj, APTR message) {
    auto* msg = (Msg)message;
    if (msg->MethodID == OM_UPDATE) {
        auto* up = (opUpdate*)msg;
        // NextTagItem advances the pointer it is given, so a local one is walked and the message's
        // own opu_AttrList stays as it was.
        const TagItem* state = up->opu_AttrList;
        while (TagItem* t = NextTagItem(&state)) gUpdates.push_back({t->ti_Tag, t->ti_Data, up->opu_Flags});
        return 1;
    }
    return DoSuperMethodA((IClass*)hook, (Object*)obj, msg);
}

}  // namespace

TEST_F(IntuitionTest, SubclassSeesMethodsInOrderAndSuperDoesItsPart) {
    IClass* cl = MakeClass(nullptr, GADGETCLASS, nullptr, 8, 0);
    ASSERT_NE(cl, nullptr);
    // The dispatcher has to be in place before NewObject, since OM_NEW already goes through it.
    cl->cl_Dispatcher.h_Entry = recordingDispatcher;
    gSeen.clear();
    Object* o = NewObject(cl, nullptr, GA_ID, 7, GA_Left, 3, TAG_DONE);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(((Gadget*)o)->GadgetID, 7);  // gadgetclass handled the tags
    EXPECT_EQ(((Gadget*)o)->LeftEdge, 3);
    EXPECT_EQ(OCLASS(o), cl);
    SetAttrs(o, GA_ID, 9, TAG_DONE);
    EXPECT_EQ(((Gadget*)o)->GadgetID, 9);
    IPTR v = 0;
    EXPECT_TRUE(GetAttr(TAG_USER + 1, o, &v));
    EXPECT_EQ(v, 42u);
    EXPECT_TRUE(GetAttr(GA_ID, o, &v));  // passed on to the super class
    EXPECT_EQ(v, 9u);
    // The refusal must leave the class intact: the object still needs its dispatcher for
    // OM_DISPOSE, and the last FreeClass has to succeed.
    EXPECT_FALSE(FreeClass(cl));         // an object is alive
    DisposeObject(o);
    // One entry for each call above: the tags given to NewObject arrive within OM_NEW, without an
    // OM_SET of their own, and the refused FreeClass sends the object nothing.
    EXPECT_EQ(gSeen, (std::vector<ULONG>{OM_NEW, OM_SET, OM_GET, OM_GET, OM_DISPOSE}));
    EXPECT_TRUE(FreeClass(cl));
}

extern "C" BOOL c_gadget_from_tags(IPTR* left, IPTR* id);

TEST_F(IntuitionTest, CCallersMakeAndAskObjectsThroughTheirTagAndMessageForms) {
    IPTR left = 0, id = 0;
    ASSERT_TRUE(c_gadget_from_tags(&left, &id));
    EXPECT_EQ(left, 3u);
    EXPECT_EQ(id, 9u);
}

TEST_F(IntuitionTest, PublicClassesAndSubclassCounts) {
    IClass* base = MakeClass("testbaseclass", IMAGECLASS, nullptr, 0, 0);
    ASSERT_NE(base, nullptr);
    base->cl_Dispatcher.h_Entry = [](Hook* h, APTR o, APTR m) -> IPTR { return DoSuperMethodA((IClass*)h, (Object*)o, (Msg)m); };
    AddClass(base);
    IClass* sub = MakeClass(nullptr, "testbaseclass", nullptr, 4, 0);
    ASSERT_NE(sub, nullptr);
    // A subclass's instance data starts where its super class's ends; base adds 0 bytes, so here
    // both offsets are equal.
    EXPECT_EQ(sub->cl_InstOffset, base->cl_InstOffset + base->cl_InstSize);
    // The refused call also leaves the class public, as NewObject still finds it by name below.
    EXPECT_FALSE(FreeClass(base));  // a subclass exists
    EXPECT_TRUE(FreeClass(sub));
    Object* o = NewObject(nullptr, "testbaseclass", IA_Width, 10, TAG_DONE);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(((Image*)o)->Width, 10);
    EXPECT_EQ(((Image*)o)->Depth, CUSTOMIMAGEDEPTH);
    DisposeObject(o);
    // This only takes the name out of public reach; the class itself exists until FreeClass.
    RemoveClass(base);
    EXPECT_EQ(NewObject(nullptr, "testbaseclass", TAG_DONE), nullptr);
    EXPECT_TRUE(FreeClass(base));
    EXPECT_EQ(NewObject(nullptr, "nosuchclass", TAG_DONE), nullptr);
}

TEST_F(IntuitionTest, ObjectListsWalkWithNextObject) {
    List list;
    NewList(&list);
    Object* objs[3];
    for (auto& o : objs) {
        o = NewObject(nullptr, IMAGECLASS, TAG_DONE);
        ASSERT_NE(o, nullptr);
        DoMethod(o, OM_ADDTAIL, &list);
    }
    // The walk's state is a list node, not an object; NextObject moves it on and returns the
    // object belonging to the node.
    APTR state = list.lh_Head;
    std::vector<Object*> seen;
    while (Object* o = (Object*)NextObject(&state)) seen.push_back(o);
    EXPECT_EQ(seen, (std::vector<Object*>{objs[0], objs[1], objs[2]}));
    for (auto o : objs) {
        // Unlink before disposing, or the list would keep a node in freed memory.
        DoMethod(o, OM_REMOVE);
        DisposeObject(o);
    }
    EXPECT_TRUE(IsListEmpty(&list));
}

TEST_F(IntuitionTest, NotificationReachesTargetObjectThroughTheMap) {
    IClass* cl = MakeClass(nullptr, ROOTCLASS, nullptr, 0, 0);
    cl->cl_Dispatcher.h_Entry = targetDispatcher;
    Object* target = NewObject(cl, nullptr, TAG_DONE);
    TagItem map[] = {{PGA_Top, TAG_USER + 77}, {TAG_DONE, 0}};
    Object* prop = NewObject(nullptr, PROPGCLASS, GA_ID, 5, PGA_Total, 100, PGA_Visible, 10, ICA_TARGET, target,
                             ICA_MAP, map, TAG_DONE);
    ASSERT_NE(prop, nullptr);
    // Drops whatever creating the prop may have sent, so that the count below covers the one
    // SetAttrs.
    gUpdates.clear();
    SetAttrs(prop, PGA_Top, 30, TAG_DONE);
    // A single change yields two records: PGA_Top renamed by the map, and GA_ID, which the map
    // doesn't mention and which therefore keeps its tag.
    ASSERT_EQ(gUpdates.size(), 2u);
    EXPECT_EQ(gUpdates[0].attr, TAG_USER + 77);
    EXPECT_EQ(gUpdates[0].value, 30u);
    EXPECT_EQ(gUpdates[1].attr, (ULONG)GA_ID);
    EXPECT_EQ(gUpdates[1].value, 5u);
    IPTR top = 0;
    GetAttr(PGA_Top, prop, &top);
    EXPECT_EQ(top, 30u);
    // The highest top is 100 - 10 = 90, so 500 becomes 90.
    SetAttrs(prop, PGA_Top, 500, TAG_DONE);  // beyond total - visible: kept at the end
    GetAttr(PGA_Top, prop, &top);
    EXPECT_EQ(top, 90u);
    // The prop goes first because it refers to the target; the class goes last because a living
    // target would make FreeClass fail.
    DisposeObject(prop);
    DisposeObject(target);
    EXPECT_TRUE(FreeClass(cl));
}

TEST_F(IntuitionTest, NotificationToIdcmpCarriesACopiedTagList) {
    Window* w = open(WA_Width, 200, WA_Height, 100, WA_IDCMP, IDCMP_IDCMPUPDATE, TAG_DONE);
    ASSERT_NE(w, nullptr);
    Object* prop = NewObject(nullptr, PROPGCLASS, GA_ID, 3, GA_Left, 10, GA_Top, 20, GA_Width, 20, GA_Height, 60,
                             PGA_Total, 50, PGA_Visible, 5, ICA_TARGET, ICTARGET_IDCMP, TAG_DONE);
    ASSERT_NE(prop, nullptr);
    // Updates for ICTARGET_IDCMP need a window to go to, so the gadget joins w's list; position ~0
    // puts it at the end.
    AddGList(w, (Gadget*)prop, (ULONG)~0, 1, nullptr);
    size_t blocks = host_allocated_blocks();
    SetGadgetAttrs((Gadget*)prop, w, nullptr, PGA_Top, 12, TAG_DONE);
    auto* im = (IntuiMessage*)GetMsg(w->UserPort);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->Class, (ULONG)IDCMP_IDCMPUPDATE);
    // The tag list belongs to the message, so it is read before the reply gives it back.
    auto* tags = (TagItem*)im->IAddress;
    EXPECT_EQ(GetTagData(PGA_Top, 0, tags), 12u);
    EXPECT_EQ(GetTagData(GA_ID, 0, tags), 3u);
    ReplyMsg(&im->ExecMessage);
    // Mapped to ICSPECIAL_CODE, the value becomes the message's Code.
    TagItem map[] = {{PGA_Top, ICSPECIAL_CODE}, {TAG_DONE, 0}};
    SetGadgetAttrs((Gadget*)prop, w, nullptr, ICA_MAP, map, TAG_DONE);
    // 20 lies within the range of 50 - 5 = 45 and arrives unclamped. The next message fetched is
    // already this one, so setting the map queued none.
    SetGadgetAttrs((Gadget*)prop, w, nullptr, PGA_Top, 20, TAG_DONE);
    im = (IntuiMessage*)GetMsg(w->UserPort);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->Code, 20);
    ReplyMsg(&im->ExecMessage);
    // The gadget leaves the window before it closes, as the prop is still alive and is disposed of
    // separately.
    RemoveGList(w, (Gadget*)prop, 1);
    close(w);  // takes the replied message back, and its tag list with it
    // At most, not equal: the count was taken with the window open, and closing it releases blocks
    // included there. A leaked message or tag list would push the number up.
    EXPECT_LE(host_allocated_blocks(), blocks);
    DisposeObject(prop);
}

TEST_F(IntuitionTest, SystemImagesHaveFixedSizes) {
    struct Case {
        ULONG which, size;
        WORD w, h;
    };
    const Case cases[] = {{SIZEIMAGE, SYSISIZE_MEDRES, 18, 10}, {SIZEIMAGE, SYSISIZE_LOWRES, 13, 11},
                          {DEPTHIMAGE, SYSISIZE_MEDRES, 23, 11}, {UPIMAGE, SYSISIZE_MEDRES, 18, 11},
                          {LEFTIMAGE, SYSISIZE_LOWRES, 16, 11}, {CHECKIMAGE, SYSISIZE_MEDRES, 26, 11}};
    DrawInfo* dri = GetScreenDrawInfo(screen);
    for (const Case& c : cases) {
        Object* o = NewObject(nullptr, SYSICLASS, SYSIA_Which, c.which, SYSIA_Size, c.size, SYSIA_DrawInfo, dri, TAG_DONE);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(((Image*)o)->Width, c.w) << c.which;
        EXPECT_EQ(((Image*)o)->Height, c.h) << c.which;
        DisposeObject(o);
    }
}

TEST_F(IntuitionTest, PackedPointsInMethodWordListsReadBack) {
    // IM_HITTEST built from a list of words, the point packed as (X << 16) | Y.
    Object* img = NewObject(nullptr, IMAGECLASS, IA_Left, 0, IA_Top, 0, IA_Width, 10, IA_Height, 40, TAG_DONE);
    ASSERT_NE(img, nullptr);
    // The box is 10 wide and 40 high, so mixing up the halves would turn both results round: 5, 30
    // fits, while 30, 5 is too far right.
    EXPECT_TRUE(DoMethod(img, IM_HITTEST, (IPTR)((5 << 16) | 30)));   // x 5, y 30: inside
    EXPECT_FALSE(DoMethod(img, IM_HITTEST, (IPTR)((30 << 16) | 5)));  // x 30, y 5: outside
    DisposeObject(img);
}

// Key equivalents and the window messages a caller of a configuration window sees.
#include "layout_fixture.h"
#include "devices/inputevent.h"
#include "libraries/gadtools.h"

namespace {

// Numbering starts at 1 and runs in the order of the names, so ID_PATH is 6. Lookups go by these
// ids and not by table position.
enum : UWORD { ID_MODE = 1, ID_SPEED, ID_MISS, ID_OK, ID_CANCEL, ID_PATH, ID_FILE };

// The zero ends the list, which leaves three choices with the positions 0 to 2. Both cycles below
// share this table.
ULONG mode_ids[] = {7, 8, 9, 0};
TagItem mode_tags[] = {{ZOA_LabelIds, (IPTR)mode_ids}, {TAG_DONE, 0}};
TagItem speed_tags[] = {{GTSL_Min, 0}, {GTSL_Max, 4}, {TAG_DONE, 0}};
TagItem file_tags[] = {{ZOA_LinkedObject, ID_PATH}, {TAG_DONE, 0}};

// The underscore marks the key letter. "_Speed" and "Mi_s" clash on purpose, one with a capital S
// and one with a small s, and the slider stands first so that table order alone would pick the
// wrong gadget.
ObjectDef kDefs[] = {
    {ZOT_Gadget, CYCLE_KIND, {8, 0, 12, 1}, {4, 4, 0, 4}, (IPTR) "_Mode", ZOF_LiteralText, ID_MODE, mode_tags},
    {ZOT_Gadget, SLIDER_KIND, {8, 1, 12, 1}, {4, 8, 0, 4}, (IPTR) "_Speed", ZOF_LiteralText, ID_SPEED, speed_tags},
    {ZOT_Gadget, CYCLE_KIND, {8, 2, 12, 1}, {4, 12, 0, 4}, (IPTR) "Mi_s", ZOF_LiteralText, ID_MISS, mode_tags},
    {ZOT_Gadget, BUTTON_KIND, {0, 4, 8, 1}, {4, 16, 0, 4}, (IPTR) "OK", ZOF_LiteralText | ZOF_Default, ID_OK, nullptr},
    {ZOT_Gadget, BUTTON_KIND, {10, 4, 8, 1}, {4, 16, 0, 4}, (IPTR) "Cancel", ZOF_LiteralText | ZOF_Cancel, ID_CANCEL,
     nullptr},
    {ZOT_Gadget, STRING_KIND, {0, 6, 14, 1}, {4, 20, 0, 4}, 0, 0, ID_PATH, nullptr},
    {ZOT_Gadget, ZK_FileButton, {15, 6, 4, 1}, {4, 20, 0, 4}, (IPTR) "_File", ZOF_LiteralText, ID_FILE, file_tags},
    {ZOT_End, 0, {}, {}, 0, 0, 0, nullptr},
};

// Fields not set here are zero, so IAddress is null until a lookup fills it in.
IntuiMessage key(UWORD code, UWORD qual = 0, ULONG cls = IDCMP_VANILLAKEY) {
    IntuiMessage msg{};
    msg.Class = cls;
    msg.Code = code;
    msg.Qualifier = qual;
    return msg;
}

class KeyEquivalents : public LayoutWindows {
protected:
    // The window has to be open before the list is added to it. A failed assertion here also keeps
    // the test body from running with a null list.
    void SetUp() override {
        LayoutWindows::SetUp();
        window = open(&dims, ZWF_NoActivate | ZWF_KeyEquivalents);
        ASSERT_NE(window, nullptr);
        list = L_AddObjectList(window, kDefs);
        ASSERT_NE(list, nullptr);
    }
    Gadget* gadget(UWORD id) { return GADGET(L_GetObject(list, id)); }
    ConfigWindow dims{{0, 0, 24, 8}, {0, 0, 8, 28}};
    Window* window = nullptr;
    ObjectList* list = nullptr;
};

}  // namespace

TEST_F(KeyEquivalents, LabelsDefaultAndCancelKeys) {
    // Letters match without regard to case, so 'm' finds "_Mode". Return and space pick the
    // default button and Escape the cancel button; V and B do the same when the left Amiga key is
    // held.
    struct Case {
        UWORD code;
        UWORD qual;
        UWORD id;
    } cases[] = {
        {'m', 0, ID_MODE},       {'M', 0, ID_MODE},          {'s', 0, ID_MISS} /* an exact '_s' wins */,
        {13, IEQUALIFIER_LSHIFT, ID_OK}, {32, 0, ID_OK},     {'v', IEQUALIFIER_LCOMMAND, ID_OK},
        {27, 0, ID_CANCEL},      {'b', IEQUALIFIER_LCOMMAND, ID_CANCEL},
    };
    // A match rewrites the message into the one a mouse click on the gadget would have sent, so
    // the caller needs no separate code for keys.
    for (const Case& c : cases) {
        IntuiMessage msg = key(c.code, c.qual);
        EXPECT_EQ(L_FindKeyEquivalent(list, &msg, FALSE), gadget(c.id)) << c.code;
        EXPECT_EQ(msg.Class, IDCMP_GADGETUP) << c.code;
        EXPECT_EQ(msg.IAddress, gadget(c.id)) << c.code;
    }
    // Without the left Amiga key 'v' and 'b' are plain letters, and no label here marks them or
    // 'x'. A key that finds nothing must leave the class as it was, so that the caller still sees
    // the key.
    for (UWORD code : {'v', 'b', 'x'}) {
        IntuiMessage msg = key(code);
        EXPECT_EQ(L_FindKeyEquivalent(list, &msg, FALSE), nullptr) << code;
        EXPECT_EQ(msg.Class, IDCMP_VANILLAKEY);
    }
    // The '9' is passed with TRUE and comes back as a raw key although no gadget took it, so a
    // null result does not always mean an unchanged message. The '5' below, passed with FALSE,
    // keeps its class.
    IntuiMessage pad = key('9', IEQUALIFIER_NUMERICPAD);
    EXPECT_EQ(L_FindKeyEquivalent(list, &pad, TRUE), nullptr);
    EXPECT_EQ(pad.Class, IDCMP_RAWKEY) << "a pad digit no list view takes stays a navigation key";
    pad = key('5', IEQUALIFIER_NUMERICPAD);
    EXPECT_EQ(L_FindKeyEquivalent(list, &pad, FALSE), nullptr);
    EXPECT_EQ(pad.Class, IDCMP_VANILLAKEY);
    // Bit 0x80 in a raw key code marks the release of the key, so 0x4C becomes 0xCC here. The same
    // key is then tried as a press.
    IntuiMessage release = key(0x4C | 0x80, 0, IDCMP_RAWKEY);
    EXPECT_EQ(L_FindKeyEquivalent(list, &release, TRUE), nullptr);
    IntuiMessage up = key(0x4C, 0, IDCMP_RAWKEY);
    EXPECT_EQ(L_FindKeyEquivalent(list, &up, TRUE), nullptr) << "only key-controlled list views take navigation";
}

TEST_F(KeyEquivalents, KeysStepCyclesAndSliders) {
    // The cycle has the choices 0 to 2, so 2 is the last one and the next step has to wrap. The
    // lookup puts the new value in Code, and L_StoreGadgetValue then writes it to the record.
    L_SetGadgetValue(list, ID_MODE, 2);
    IntuiMessage msg = key('m');
    ASSERT_EQ(L_FindKeyEquivalent(list, &msg, TRUE), gadget(ID_MODE));
    EXPECT_EQ(msg.Code, 0) << "a cycle wraps from its last choice to the first";
    L_StoreGadgetValue(list, &msg);
    EXPECT_EQ(L_GetGadgetValue(list, ID_MODE), 0u);
    // This step starts from the 0 stored above, so going back wraps to 2. Without that store the
    // lookup would start from another value.
    msg = key('M', IEQUALIFIER_LSHIFT);
    ASSERT_EQ(L_FindKeyEquivalent(list, &msg, TRUE), gadget(ID_MODE));
    EXPECT_EQ(msg.Code, 2) << "and back with shift";
    msg = key('m', IEQUALIFIER_REPEAT);
    EXPECT_EQ(L_FindKeyEquivalent(list, &msg, TRUE), nullptr) << "a cycle refuses repeated keys";

    msg = key('z');
    EXPECT_EQ(L_FindKeyEquivalent(list, &msg, TRUE), nullptr);
}

TEST_F(KeyEquivalents, SliderAtItsMaximumStays) {
    // Only the slider answers 'd' here: its label has none, so give it the key directly.
    L_GetObject(list, ID_SPEED)->key = 'd';
    // The slider runs from 0 to 4, so a step up from 4 has nowhere to go and the key is reported
    // as not taken. A slider stops at its ends where a cycle wraps.
    L_SetGadgetValue(list, ID_SPEED, 4);
    IntuiMessage msg = key('d');
    EXPECT_EQ(L_FindKeyEquivalent(list, &msg, TRUE), nullptr);
    // The refused key changed nothing, so the step back starts from 4 and gives 3.
    msg = key('d', IEQUALIFIER_LSHIFT);
    EXPECT_EQ(L_FindKeyEquivalent(list, &msg, TRUE), gadget(ID_SPEED));
    EXPECT_EQ(msg.Code, 3);
}

TEST_F(KeyEquivalents, DisabledFileButtonHandsItsKeyToTheField) {
    ASSERT_NE(gadget(ID_FILE), nullptr);
    ASSERT_NE(gadget(ID_PATH), nullptr);
    // The file button's tags link it to ID_PATH. With the button disabled its key goes to that
    // field, so the path can still be reached from the keyboard.
    L_DisableObject(list, ID_FILE, TRUE);
    IntuiMessage msg = key('f');
    EXPECT_EQ(L_FindKeyEquivalent(list, &msg, FALSE), gadget(ID_PATH));
    EXPECT_EQ(msg.Class, IDCMP_VANILLAKEY) << "a string field is returned with the message unchanged";
}

TEST_F(KeyEquivalents, OneResizeMessageAndKeysAsGadgetMessages) {
    // The messages are local variables, so they need a reply port of the test's own to come back
    // to once they have been answered.
    MsgPort* reply = CreateMsgPort();
    ASSERT_NE(reply, nullptr);
    IntuiMessage queued[3] = {};
    const ULONG classes[] = {IDCMP_NEWSIZE, IDCMP_NEWSIZE, IDCMP_VANILLAKEY};
    for (int i = 0; i < 3; ++i) {
        queued[i].ExecMessage.mn_ReplyPort = reply;
        queued[i].ExecMessage.mn_Length = sizeof(IntuiMessage);
        queued[i].Class = classes[i];
        queued[i].IDCMPWindow = window;
        // Code 27 is Escape and matters for the last message, the one with the key class.
        queued[i].Code = 27;
        PutMsg(window->UserPort, &queued[i].ExecMessage);
    }
    IntuiMessage* got = L_GetWindowMsg(window->UserPort);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->Class, IDCMP_NEWSIZE);
    // Each message is answered before the next one is fetched, and through L_ReplyWindowMsg, the
    // counterpart of the call that delivered it.
    L_ReplyWindowMsg(got);
    got = L_GetWindowMsg(window->UserPort);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->Class, IDCMP_GADGETUP) << "the second resize was stripped; Escape became the cancel button";
    EXPECT_EQ(got->IAddress, gadget(ID_CANCEL));
    L_ReplyWindowMsg(got);
    // Three messages went in and two came out: the resizes were merged into one, and nothing is
    // left over.
    EXPECT_EQ(L_GetWindowMsg(window->UserPort), nullptr);
    // Takes the answered messages off the port before it is deleted, since the array that holds
    // them ends with this function.
    while (GetMsg(reply)) {}
    DeleteMsgPort(reply);
}

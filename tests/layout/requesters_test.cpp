// Requester buttons feeding their linked fields, integer ranges, and refreshes answered for the
// caller.
#include "layout_fixture.h"
#include "intuition/gadgetclass.h"
#include "libraries/asl.h"
#include "libraries/gadtools.h"
#include "testkit/requesters.h"

#include <string>

namespace {

// The size field comes straight after the font name in the ids and in the table. The font button's
// tags link it to the name field and do not mention the size field, so keep the two together.
enum : UWORD { ID_PATH = 1, ID_FILE, ID_DIR, ID_COUNT, ID_FONT_NAME, ID_FONT_SIZE, ID_FONT };

TagItem path_tags[] = {{STRINGA_MaxChars, 256}, {TAG_DONE, 0}};
// Used by both the file and the directory button, so the two work on the same path field.
TagItem file_tags[] = {{ZOA_LinkedObject, ID_PATH}, {TAG_DONE, 0}};
// The range is packed like a slider's limits: 1, the minimum, in the low word and 10, the maximum,
// in the high word.
TagItem count_tags[] = {{ZOA_ChoiceRange, 1 | (10 << 16)}, {TAG_DONE, 0}};
// The default path of a font button holds name and size in one string, split at the slash:
// "courier.font" and 8.
TagItem font_tags[] = {{ZOA_LinkedObject, ID_FONT_NAME}, {ZOA_DefaultPath, (IPTR) "courier.font/8"}, {TAG_DONE, 0}};

ObjectDef kDefs[] = {
    {ZOT_Gadget, STRING_KIND, {0, 0, 18, 1}, {4, 4, 0, 6}, 0, 0, ID_PATH, path_tags},
    {ZOT_Gadget, ZK_FileButton, {18, 0, 3, 1}, {4, 4, 0, 6}, 0, 0, ID_FILE, file_tags},
    {ZOT_Gadget, ZK_DirButton, {21, 0, 3, 1}, {4, 4, 0, 6}, 0, 0, ID_DIR, file_tags},
    {ZOT_Gadget, INTEGER_KIND, {0, 1, 8, 1}, {4, 12, 0, 6}, 0, 0, ID_COUNT, count_tags},
    {ZOT_Gadget, STRING_KIND, {0, 2, 12, 1}, {4, 20, 0, 6}, 0, 0, ID_FONT_NAME, path_tags},
    {ZOT_Gadget, STRING_KIND, {12, 2, 4, 1}, {4, 20, 0, 6}, 0, 0, ID_FONT_SIZE, nullptr},
    {ZOT_Gadget, ZK_FontButton, {17, 2, 3, 1}, {4, 20, 0, 6}, 0, 0, ID_FONT, font_tags},
    {ZOT_End, 0, {}, {}, 0, 0, 0, nullptr},
};

class RequesterButtons : public LayoutWindows {
protected:
    // The scripted answers belong to the testkit and not to the window, so they are cleared before
    // each test and again after the window has been torn down. An answer left over would otherwise
    // reach the next test.
    void SetUp() override {
        LayoutWindows::SetUp();
        testkit_requesters_reset();
        window = open(&dims, ZWF_NoActivate | ZWF_AutoRefresh);
        ASSERT_NE(window, nullptr);
        list = L_AddObjectList(window, kDefs);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        LayoutWindows::TearDown();
        testkit_requesters_reset();
    }
    // Builds the message a click on the gadget would send. Storing it is what makes a requester
    // button open its requester.
    IntuiMessage pressed(UWORD id) {
        IntuiMessage msg{};
        msg.Class = IDCMP_GADGETUP;
        msg.IAddress = GADGET(L_GetObject(list, id));
        return msg;
    }
    // Starts with all bits set, so a tag that was never passed cannot be taken for the 0 that the
    // file button's case expects.
    IPTR tag_value(ULONG tag) {
        IPTR v = ~(IPTR)0;
        testkit_asl_tag(tag, &v);
        return v;
    }
    // The value of a string gadget is a pointer to its text, carried as an integer.
    const char* text(UWORD id) { return reinterpret_cast<const char*>(L_GetGadgetValue(list, id)); }
    ConfigWindow dims{{0, 0, 26, 4}, {0, 0, 8, 30}};
    Window* window = nullptr;
    ObjectList* list = nullptr;
};

}  // namespace

// The texts a requester was started with are read back from its fields after a cancel, since
// the tags pointed at buffers of the call.
TEST_F(RequesterButtons, FileAndDirectoryButtonsSplitTheFieldsPath) {
    // The file requester already exists here, before a button has been pressed, and the same one
    // serves both buttons.
    FileRequester* fr = window_data(window)->request;
    ASSERT_NE(fr, nullptr);
    // The file button splits the path after the last slash into drawer and file. The directory
    // button passes the whole text as the drawer, leaves the file empty and asks for drawers only.
    struct Case {
        UWORD button;
        const char* drawer;
        const char* file;
        IPTR flags2;
    } cases[] = {
        {ID_FILE, "Work:docs/", "notes.txt", 0},
        {ID_DIR, "Work:docs/notes.txt", "", FRF_DRAWERSONLY},
    };
    for (const Case& c : cases) {
        // The path is set again for each case, so that one case does not depend on what the one
        // before left in the field.
        L_SetGadgetValue(list, ID_PATH, (IPTR) "Work:docs/notes.txt");
        testkit_asl_cancel(ASL_FileRequest);
        IntuiMessage msg = pressed(c.button);
        L_StoreGadgetValue(list, &msg);
        EXPECT_STREQ(fr->fr_Drawer, c.drawer);
        EXPECT_STREQ(fr->fr_File, c.file);
        EXPECT_EQ(tag_value(ASLFR_Flags2), c.flags2);
        EXPECT_STREQ(text(ID_PATH), "Work:docs/notes.txt") << "a cancelled requester changes nothing";
        // After a cancel the message still names the button, which lets a caller tell a cancelled
        // requester from a field that was changed.
        EXPECT_EQ(msg.IAddress, GADGET(L_GetObject(list, c.button)));
    }
    // Drawer and file are joined into one path. "RAM:" ends in a colon, so no slash goes between
    // them and the result is "RAM:picked".
    testkit_asl_file("RAM:", "picked");
    IntuiMessage msg = pressed(ID_FILE);
    L_StoreGadgetValue(list, &msg);
    EXPECT_STREQ(text(ID_PATH), "RAM:picked");
    EXPECT_EQ(msg.IAddress, GADGET(L_GetObject(list, ID_PATH))) << "the message now names the field";
}

TEST_F(RequesterButtons, FontButtonStartsFromItsDefault) {
    testkit_asl_cancel(ASL_FontRequest);
    // Nothing has been put into the name field yet, so the requester has to start from the default
    // path of the button's tags.
    IntuiMessage msg = pressed(ID_FONT);
    L_StoreGadgetValue(list, &msg);
    FontRequester* fo = window_data(window)->font_request;
    ASSERT_NE(fo, nullptr);
    EXPECT_STREQ(fo->fo_Attr.ta_Name, "courier.font");
    EXPECT_EQ(fo->fo_Attr.ta_YSize, 8);
    EXPECT_EQ(msg.IAddress, GADGET(L_GetObject(list, ID_FONT)));

    testkit_asl_font("topaz.font", 11);
    // The same message can be used again because the cancel left it naming the font button. After
    // this call it names the font field instead.
    L_StoreGadgetValue(list, &msg);
    EXPECT_STREQ(text(ID_FONT_NAME), "topaz.font");
    EXPECT_STREQ(static_cast<StringInfo*>(GADGET(L_GetObject(list, ID_FONT_SIZE))->SpecialInfo)->Buffer, "11")
        << "a size field that is a string field gets the size as text";
    EXPECT_EQ(msg.IAddress, GADGET(L_GetObject(list, ID_FONT_NAME)));
}

// The field's text is typed through the string attribute: the number attribute is the string
// class's own.
TEST_F(RequesterButtons, IntegerTypedOutsideItsRangeIsCorrected) {
    Gadget* field = GADGET(L_GetObject(list, ID_COUNT));
    // Types straight into the gadget, past the object's record. The 42 is not seen by the list
    // until L_UpdateGadgetList reads the gadgets back, and there it is cut to the maximum, 10.
    SetGadgetAttrs(field, window, nullptr, STRINGA_TextVal, "42", TAG_DONE);
    ULONG beeps = host_intuition_beep_count(window->WScreen);
    L_UpdateGadgetList(list);
    EXPECT_EQ(L_GetGadgetValue(list, ID_COUNT), 10u);
    EXPECT_EQ(host_intuition_beep_count(window->WScreen), beeps) << "no message, no beep";
    SetGadgetAttrs(field, window, nullptr, STRINGA_TextVal, "-3", TAG_DONE);
    // This time the correction comes from a message, so the user is there to be warned: -3 is
    // raised to the minimum, 1, and the screen beeps.
    IntuiMessage msg = pressed(ID_COUNT);
    L_StoreGadgetValue(list, &msg);
    EXPECT_EQ(L_GetGadgetValue(list, ID_COUNT), 1u);
    EXPECT_GT(host_intuition_beep_count(window->WScreen), beeps);
    // The limits passed here replace the field's own 1 to 10. The value 1 left from above is
    // raised to 3, which is returned and also stored in the field.
    EXPECT_EQ(L_BoundsCheckGadget(list, ID_COUNT, 3, 5), 3);
    EXPECT_EQ(L_GetGadgetValue(list, ID_COUNT), 3u);
}

TEST_F(RequesterButtons, AutoRefreshIsNeverSeen) {
    // The window was opened with ZWF_AutoRefresh, so L_GetWindowMsg has to answer the refresh
    // messages from this damage itself and pass on just the others.
    testkit_damage(window);
    testkit_damage(window);
    testkit_input_idle();
    IntuiMessage* msg;
    // The loop also passes when no message comes at all. Messages of other classes may arrive, and
    // they have to be answered like any others.
    while ((msg = L_GetWindowMsg(window->UserPort)) != nullptr) {
        EXPECT_NE(msg->Class, IDCMP_REFRESHWINDOW);
        L_ReplyWindowMsg(msg);
    }
}

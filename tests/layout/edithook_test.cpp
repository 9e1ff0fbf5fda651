// The string edit hook driven by typed keys: hidden text, input filters, history, clear and
// undo keys, and the choice of the next field on Return.
#include "layout_fixture.h"
#include "devices/inputevent.h"
#include "intuition/gadgetclass.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5/clipboard.h"
#include "libraries/zarn5/lists.h"

#include <string>

namespace {

// Types and pastes into real string gadgets and compares the text each edit hook leaves behind.
// The fixture opens one window from kDefs; a test activates a field, sends keys, waits until input
// is idle and then reads the StringInfo buffer or the library's own value calls. The history list
// is shared with the gadget through history_tags, so it is made before the objects and released
// after the window. The last test makes a hook record directly and needs no window.
enum : UWORD { ID_SECRET = 1, ID_NUMBER, ID_HISTORY, ID_NEXT_OFF, ID_NEXT_ON, ID_LAST, ID_HOTKEY };

// A secure field stays below half of STRINGA_MaxChars, so 16 here means at most seven characters.
// The secure tests count on that number.
TagItem secret_tags[] = {{STRINGA_MaxChars, 16}, {ZOA_Secure, TRUE}, {TAG_DONE, 0}};
TagItem number_tags[] = {{STRINGA_MaxChars, 16}, {ZOA_Integer, TRUE}, {TAG_DONE, 0}};
// The 0 is filled in by SetUp, which stores the list pointer in entry 1. ZOA_History must
// therefore stay the second tag.
TagItem history_tags[] = {{STRINGA_MaxChars, 32}, {ZOA_History, 0}, {TAG_DONE, 0}};
TagItem plain_tags[] = {{STRINGA_MaxChars, 16}, {TAG_DONE, 0}};
TagItem hotkey_tags[] = {{STRINGA_MaxChars, 64}, {TAG_DONE, 0}};

// The order of the rows matters: Return moves from ID_HISTORY towards ID_NEXT_OFF and ID_NEXT_ON.
// The ZOT_End row closes the table.
ObjectDef kDefs[] = {
    {ZOT_Gadget, STRING_KIND, {0, 0, 20, 1}, {4, 4, 0, 6}, 0, 0, ID_SECRET, secret_tags},
    {ZOT_Gadget, STRING_KIND, {0, 1, 20, 1}, {4, 12, 0, 6}, 0, 0, ID_NUMBER, number_tags},
    {ZOT_Gadget, STRING_KIND, {0, 2, 20, 1}, {4, 20, 0, 6}, 0, 0, ID_HISTORY, history_tags},
    {ZOT_Gadget, STRING_KIND, {0, 3, 20, 1}, {4, 28, 0, 6}, 0, 0, ID_NEXT_OFF, plain_tags},
    {ZOT_Gadget, STRING_KIND, {0, 4, 20, 1}, {4, 36, 0, 6}, 0, 0, ID_NEXT_ON, plain_tags},
    {ZOT_Gadget, STRING_KIND, {0, 5, 20, 1}, {4, 44, 0, 6}, 0, 0, ID_LAST, plain_tags},
    {ZOT_Gadget, ZK_HotKey, {0, 6, 20, 1}, {4, 52, 0, 6}, 0, 0, ID_HOTKEY, hotkey_tags},
    {ZOT_End, 0, {}, {}, 0, 0, 0, nullptr},
};

class EditHook : public LayoutWindows {
protected:
    void SetUp() override {
        LayoutWindows::SetUp();
        history = L_Att_NewList(0);
        for (const char* name : {"first", "second", "third"}) L_Att_NewNode(history, const_cast<char*>(name), 0, 0);
        // The tag table is static while the list is new for each test, so the pointer has to be
        // stored again before L_AddObjectList reads the table.
        history_tags[1].ti_Data = (IPTR)history;
        window = open(&dims, 0);
        ASSERT_NE(window, nullptr);
        list = L_AddObjectList(window, kDefs);
        ASSERT_NE(list, nullptr);
        testkit_activate(window);
    }
    // The base class closes the window first. Its history field was given this list, so the list
    // must outlive the gadget.
    void TearDown() override {
        LayoutWindows::TearDown();
        L_Att_RemList(history, 0);
    }
    Gadget* gadget(UWORD id) { return GADGET(L_GetObject(list, id)); }
    StringInfo* info(UWORD id) { return static_cast<StringInfo*>(gadget(id)->SpecialInfo); }
    // A failed ASSERT returns from this helper but does not stop the test that called it.
    void activate(UWORD id) {
        ASSERT_NE(gadget(id), nullptr);
        ASSERT_TRUE(ActivateGadget(gadget(id), window, nullptr));
        testkit_input_idle();
    }
    // Waits for input to go idle, so the caller can read the gadget's buffer straight afterwards.
    void press(UWORD raw, UWORD qual = 0) {
        testkit_key_down(raw, qual);
        testkit_key_up(raw, qual);
        testkit_input_idle();
    }
    ConfigWindow dims{{0, 0, 24, 7}, {0, 0, 8, 64}};
    Window* window = nullptr;
    ObjectList* list = nullptr;
    Att_List* history = nullptr;
};

}  // namespace

TEST_F(EditHook, SecureFieldHidesItsTextAndStopsAtHalfItsSize) {
    activate(ID_SECRET);
    // The beep count belongs to the screen and keeps growing, so tests compare it with a value
    // taken beforehand.
    ULONG beeps = host_intuition_beep_count(window->WScreen);
    ASSERT_TRUE(testkit_type("abcdefgh"));
    testkit_input_idle();
    // The gadget's own buffer holds just the stars. The typed text is kept apart, and both
    // L_GetSecureString and L_GetGadgetValue return that.
    EXPECT_STREQ(info(ID_SECRET)->Buffer, "*******");
    EXPECT_STREQ(L_GetSecureString(gadget(ID_SECRET)), "abcdefg");
    EXPECT_STREQ(reinterpret_cast<char*>(L_GetGadgetValue(list, ID_SECRET)), "abcdefg");
    EXPECT_GT(host_intuition_beep_count(window->WScreen), beeps) << "the eighth character is refused with a beep";

    // Two steps left put the cursor between e and f. Backspace then takes the e, giving "abcdfg",
    // and the X typed next replaces the f, so the length stays six.
    press(RAWKEY_LEFT);
    press(RAWKEY_LEFT);
    press(RAWKEY_BACKSPACE);
    EXPECT_STREQ(L_GetSecureString(gadget(ID_SECRET)), "abcdfg") << "the hidden text loses the same character";
    ASSERT_TRUE(testkit_type("X"));
    testkit_input_idle();
    EXPECT_STREQ(L_GetSecureString(gadget(ID_SECRET)), "abcdXg") << "secure fields type over mid-text";
    EXPECT_STREQ(info(ID_SECRET)->Buffer, "******");
}

TEST_F(EditHook, SecureValueSetByTheProgramIsReadBack) {
    L_SetGadgetValue(list, ID_SECRET, (IPTR) "pass");
    EXPECT_STREQ(info(ID_SECRET)->Buffer, "****");
    EXPECT_STREQ(reinterpret_cast<char*>(L_GetGadgetValue(list, ID_SECRET)), "pass");
    // The text has 22 characters and is cut to the first seven, "a-much-", without any key being
    // typed: the limit holds for values set by the program too.
    L_SetGadgetValue(list, ID_SECRET, (IPTR) "a-much-too-long-secret");
    EXPECT_STREQ(reinterpret_cast<char*>(L_GetGadgetValue(list, ID_SECRET)), "a-much-") << "cut below half the size";
}

TEST_F(EditHook, IntegerFieldsRefuseOtherCharacters) {
    activate(ID_NUMBER);
    ULONG beeps = host_intuition_beep_count(window->WScreen);
    // The a and the / are refused with one beep each. The minus is accepted even after a digit,
    // which leaves "1-2".
    ASSERT_TRUE(testkit_type("1a-2/"));
    testkit_input_idle();
    EXPECT_STREQ(info(ID_NUMBER)->Buffer, "1-2");
    EXPECT_EQ(host_intuition_beep_count(window->WScreen), beeps + 2);
}

TEST_F(EditHook, HistoryClearAndUndo) {
    activate(ID_HISTORY);
    // The newest entry is the last node of the list, so the first step up shows "third" and the
    // next goes back to "second".
    press(RAWKEY_UP);
    EXPECT_STREQ(info(ID_HISTORY)->Buffer, "third");
    press(RAWKEY_UP);
    EXPECT_STREQ(info(ID_HISTORY)->Buffer, "second");
    press(RAWKEY_DOWN);
    EXPECT_STREQ(info(ID_HISTORY)->Buffer, "third");
    EXPECT_EQ(info(ID_HISTORY)->BufferPos, 5) << "the cursor goes to the end";

    UWORD raw = 0, qual = 0;
    // The lookup gives the raw key that types this character. The qualifier it returns is not
    // used, as Control is sent in its place.
    ASSERT_TRUE(testkit_key_for_char('x', &raw, &qual));
    press(raw, IEQUALIFIER_CONTROL);
    EXPECT_STREQ(info(ID_HISTORY)->Buffer, "") << "Ctrl-X clears";
    ASSERT_TRUE(testkit_key_for_char('u', &raw, &qual));
    press(raw, IEQUALIFIER_CONTROL);
    EXPECT_STREQ(info(ID_HISTORY)->Buffer, "third") << "Ctrl-U undoes";
}

TEST_F(EditHook, ReturnSkipsDisabledFieldsAndHonoursNoNextActive) {
    // Intuition moves between string gadgets that carry GFLG_TABCYCLE, so the flag is set here by
    // hand. With ID_NEXT_OFF disabled, Return has to pass over it to ID_NEXT_ON.
    for (UWORD id : {ID_NEXT_OFF, ID_NEXT_ON, ID_LAST}) gadget(id)->Flags |= GFLG_TABCYCLE;
    L_DisableObject(list, ID_NEXT_OFF, TRUE);
    activate(ID_HISTORY);
    press(RAWKEY_RETURN);
    EXPECT_EQ(host_active_gadget(), gadget(ID_NEXT_ON));

    L_GetObject(list, ID_NEXT_ON)->flags2 |= ZHF_NoNextActive;
    // The hook record has flags of its own beside the object's flags2, so both are set. The cast
    // from the Hook pointer needs the Hook to be the first member of HookData.
    reinterpret_cast<HookData*>(
        static_cast<StringExtend*>(info(ID_NEXT_ON)->Extension)->EditHook)->flags |= ZHF_NoNextActive;
    // ID_LAST is enabled and could be next, so an active gadget of null shows that the flag
    // stopped the move.
    press(RAWKEY_RETURN);
    EXPECT_EQ(host_active_gadget(), nullptr) << "the edit only ends";
}

namespace {

// Writes to clipboard 0, the same one clipboard() reads, and closes the handle before any key is
// pressed.
void set_clipboard(const char* text) {
    ClipHandle* clip = L_OpenClipBoard(0);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(L_WriteClipString(clip, const_cast<char*>(text), -1));
    L_CloseClipBoard(clip);
}

std::string clipboard() {
    char buffer[64] = {};
    ClipHandle* clip = L_OpenClipBoard(0);
    // A marker text makes a failed open show up in the comparison, where an empty string could
    // pass for an empty clipboard.
    if (!clip) return "<no clipboard>";
    L_ReadClipString(clip, buffer, sizeof(buffer));
    L_CloseClipBoard(clip);
    return buffer;
}

}  // namespace

TEST_F(EditHook, PasteFiltersAndKeepsSecureFieldsBelowHalf) {
    UWORD v = 0, c = 0, qual = 0;
    ASSERT_TRUE(testkit_key_for_char('v', &v, &qual));
    ASSERT_TRUE(testkit_key_for_char('c', &c, &qual));
    set_clipboard("12x3");
    activate(ID_NUMBER);
    // A paste ends at the x and drops the 3 behind it as well. Typing differs: a refused character
    // is skipped and the following ones are still taken.
    press(v, IEQUALIFIER_RCOMMAND);
    EXPECT_STREQ(info(ID_NUMBER)->Buffer, "12") << "cut at the first character an integer field refuses";

    activate(ID_SECRET);
    ASSERT_TRUE(testkit_type("abcd"));
    testkit_input_idle();
    press(RAWKEY_LEFT);
    press(RAWKEY_LEFT);
    set_clipboard("WXYZ");
    // The cursor stands between b and c. Four characters are there and seven are allowed, so W, X
    // and Y go in and Z is left out. Pasting pushes "cd" to the right, where a typed character
    // would replace the c.
    press(v, IEQUALIFIER_RCOMMAND | IEQUALIFIER_LSHIFT);
    EXPECT_STREQ(L_GetSecureString(gadget(ID_SECRET)), "abWXYcd") << "three fit below half of 16";
    EXPECT_STREQ(info(ID_SECRET)->Buffer, "*******");
    // The clipboard still holds the text set above, which shows that the copy key wrote nothing.
    press(c, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(clipboard(), "WXYZ") << "a secure field copies nothing";

    activate(ID_HISTORY);
    ASSERT_TRUE(testkit_type("plain"));
    testkit_input_idle();
    press(c, IEQUALIFIER_RCOMMAND);
    EXPECT_EQ(clipboard(), "plain");
    EXPECT_STREQ(info(ID_HISTORY)->Buffer, "plain") << "the copy key itself is not typed";
}

TEST_F(EditHook, HotKeyFieldsShowKeyDescriptions) {
    activate(ID_HOTKEY);
    press(RAWKEY_LSHIFT);
    EXPECT_STREQ(info(ID_HOTKEY)->Buffer, "") << "a qualifier alone changes nothing";
    press(RAWKEY_F1);
    char f1[64] = {};
    // The expected text comes from the same library call, so the test does not depend on its
    // wording. It must not be empty, or a field that ignored the key would pass.
    L_BuildKeyString(RAWKEY_F1, 0, 0xFFFF, 0, f1);
    ASSERT_NE(f1[0], '\0');
    EXPECT_STREQ(info(ID_HOTKEY)->Buffer, f1);
    // The first Backspace counts as a key like any other and replaces the F1 description with its
    // own. The second finds its own description there and clears the field.
    press(RAWKEY_BACKSPACE);
    char bs[64] = {};
    L_BuildKeyString(RAWKEY_BACKSPACE, 0, 0xFFFF, 0, bs);
    EXPECT_STREQ(info(ID_HOTKEY)->Buffer, bs);
    press(RAWKEY_BACKSPACE);
    EXPECT_STREQ(info(ID_HOTKEY)->Buffer, "") << "Backspace on its own description empties the field";
}

TEST_F(EditHook, AcceptedChangesSignalTheChangeBitAndOnlyBitsZeroToThirtyOne) {
    auto* hd = reinterpret_cast<HookData*>(info(ID_LAST)->Extension->EditHook);
    ASSERT_NE(hd, nullptr);
    BYTE bit = AllocSignal(-1);
    ASSERT_GE(bit, 0);
    const ULONG mask = 1UL << bit;
    activate(ID_LAST);
    struct Case {
        UWORD bit;
        ULONG expected;
    };
    // Shifting by 32 or 64 more can hit the same mask where the processor wraps the shift count:
    // bit 20, 52 and 84 would all become bit 20. The last two cases must signal nothing.
    for (Case c : {Case{(UWORD)bit, mask}, Case{(UWORD)(32 + bit), 0}, Case{(UWORD)(64 + bit), 0}}) {
        // Clears a signal left by the round before. SetSignal returns the old state, so the same
        // call further down both reads and clears the bit.
        SetSignal(0, mask);
        hd->change_task = FindTask(nullptr);
        hd->change_bit = c.bit;
        ASSERT_TRUE(testkit_type("x"));
        testkit_input_idle();
        // The record must stop naming this task before FreeSignal gives the bit back.
        hd->change_task = nullptr;
        EXPECT_EQ(SetSignal(0, mask) & mask, c.expected) << "change bit " << c.bit;
    }
    FreeSignal(bit);
}

TEST(EditHookRecord, MadeFromTags) {
    Task* me = FindTask(nullptr);
    TagItem tags[] = {{ZBA_ChangeTask, (IPTR)me}, {ZBA_ChangeBit, 9}, {TAG_DONE, 0}};
    // The first two arguments end up in type and flags, the tags in the change fields. With no
    // history tag, history stays null.
    HookData* hd = L_GetEditHook(7, ZHF_Integer, tags);
    ASSERT_NE(hd, nullptr);
    EXPECT_EQ(hd->type, 7u);
    EXPECT_EQ(hd->flags, (ULONG)ZHF_Integer);
    EXPECT_EQ(hd->change_task, me);
    EXPECT_EQ(hd->change_bit, 9);
    EXPECT_EQ(hd->history, nullptr);
    EXPECT_NE(hd->hook.h_Entry, nullptr);
    L_FreeEditHook(hd);
    L_FreeEditHook(nullptr);
    EXPECT_EQ(L_GetSecureString(nullptr), nullptr);
}

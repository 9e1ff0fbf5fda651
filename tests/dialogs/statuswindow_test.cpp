/*
 * These tests open a status window, change its text and check the result through the window's
 * object list, its title and its pixels. Each test stores what it opened in the fixture's window
 * field, which the lookup helpers read and the teardown closes. The helpers therefore need a
 * successful open first.
 */
#include <algorithm>
#include <cstring>

#include "dialogs_fixture.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/layout.h"
#include "libraries/zarn5/statuswindow.h"

namespace {

class StatusWindow : public DialogsLibrary {
protected:
    void TearDown() override {
        // Runs after a failed ASSERT too, since that only leaves the test body; window is still
        // null if the open failed.
        if (window) L_CloseConfigWindow(window);
    }
    ObjectList* objects() {
        Node* head = DATA(window)->object_list.lh_Head;
        // In an empty Exec list lh_Head points at the list's own tail field, whose ln_Succ is
        // null, so that case gives nullptr instead of a bogus object.
        return head->ln_Succ ? reinterpret_cast<ObjectList*>(head) : nullptr;
    }
    GL_Object* text_area() { return L_GetObject(objects(), STATUS_TEXT_ID); }

    Window* window = nullptr;
};

char* mutable_text(const char* s) { return const_cast<char*>(s); }

}  // namespace

TEST_F(StatusWindow, OpensBusyWithDefaultTitleAndTheFirstText) {
    window = L_OpenStatusWindow(nullptr, mutable_text("Reading"), nullptr, 0, ZWF_NoActivate);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->Title, "Zarn");
    EXPECT_NE(DATA(window)->busy_req, nullptr);
    GL_Object* area = text_area();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->type, ZOT_Area);
    ASSERT_NE(area->text, nullptr);
    EXPECT_STREQ(area->text, "Reading");
    L_UpdateStatusGraph(window, mutable_text("ignored"), 10, 5);
    EXPECT_STREQ(text_area()->text, "Reading");
}

TEST_F(StatusWindow, OpensOnTheGivenScreenWithTheGivenTitle) {
    Screen* screen = LockPubScreen(nullptr);
    ASSERT_NE(screen, nullptr);
    window = L_OpenStatusWindow(mutable_text("Copying"), nullptr, screen, 0, ZWF_NoActivate);
    // The lock only has to span the open call; an open window keeps its public screen from
    // closing.
    UnlockPubScreen(nullptr, screen);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->WScreen, screen);
    EXPECT_STREQ(window->Title, "Copying");
    ASSERT_NE(text_area(), nullptr);
}

TEST_F(StatusWindow, NewTextRedrawsOnlyTheTextArea) {
    window = L_OpenStatusWindow(mutable_text("Status"), mutable_text("one"), nullptr, 0, ZWF_NoActivate);
    ASSERT_NE(window, nullptr);
    const IBox box = text_area()->dims;
    const std::vector<ULONG> first = testkit_window_pixels(window);
    const char* texts[] = {"a much longer second line of text", "3", ""};
    for (const char* t : texts) {
        // Taken anew on each pass, so "3" is compared with the long line it must erase, and ""
        // with "3".
        std::vector<ULONG> before = testkit_window_pixels(window);
        L_SetStatusText(window, mutable_text(t));
        EXPECT_STREQ(text_area()->text, t);
        std::vector<ULONG> after = testkit_window_pixels(window);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_NE(after, before) << "the text area shows \"" << t << "\"";
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] == before[i]) continue;
            // Pixels are stored row by row: at width 320, index 650 is x 10, y 2.
            int x = (int)(i % window->Width), y = (int)(i / window->Width);
            ASSERT_TRUE(x >= box.Left && x < box.Left + box.Width && y >= box.Top && y < box.Top + box.Height)
                << "pixel " << x << "," << y << " outside the text area changed for \"" << t << "\"";
        }
    }
    L_SetStatusText(window, mutable_text("one"));
    EXPECT_EQ(testkit_window_pixels(window), first) << "the same text draws the same pixels";
    L_SetStatusText(nullptr, mutable_text("nothing"));
}

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "exec/host.h"
#include "graphics/graphics.h"
#include "libraries/zarn5/requesters.h"
#include "requester_picture.h"
#include "requester_support.h"
#include "testkit/screenshot.h"

namespace {

constexpr UWORD kReturn = 0x44, kEscape = 0x45, kTab = 0x42;
constexpr UWORD kShift = 0x1;

char* text(const char* s) { return const_cast<char*>(s); }

// A click at the right end of a field, which puts the cursor after its text.
void click_end(Window* window, Gadget* g) {
    testkit_click_window(window, g->LeftEdge + g->Width - 3, g->TopEdge + g->Height / 2);
}

// The background pen the system string class gives an active field.
UWORD active_field_background(Window* window) {
    Gadget* field = object_gadget(window, SIMPLE_FIELD_ID);
    auto* si = field ? (StringInfo*)field->SpecialInfo : nullptr;
    return si && si->Extension ? si->Extension->ActivePens[1] : 0;
}

class SimpleRequest : public DialogsLibrary {
protected:
    void TearDown() override { EXPECT_EQ(window_count(), windows_before) << "a requester window was left open"; }
    // Runs L_SimpleRequest on its own task; returns its window (titled `title`).
    Window* start(const char* title, const char* buttons, const char* message, char* buffer = nullptr,
                  LONG size = 0, ULONG flags = 0) {
        run = std::make_unique<RequesterTask>([=] {
            return (LONG)L_SimpleRequest(nullptr, text(title), text(buttons), text(message), buffer, nullptr, size, flags);
        });
        return find_window(title);
    }
    int windows_before = window_count();
    std::unique_ptr<RequesterTask> run;
};

}  // namespace

TEST_F(SimpleRequest, ButtonsAnswerByClickAndByTheirKeys) {
    // Save, Skip and Cancel return 1, 2 and 0; their keys are s, k and c; Return is the
    // first button (value 1) and Escape the last (value 0).
    struct Answer {
        const char* how;
        UWORD key;        // a raw key, or 0 for a click
        int button;       // the button clicked
        LONG result;
    };
    const Answer answers[] = {
        {"click Save", 0, 0, 1}, {"click Skip", 0, 1, 2}, {"click Cancel", 0, 2, 0},
        {"key s", 0x21, -1, 1},  {"key k", 0x27, -1, 2},  {"key c", 0x33, -1, 0},
        {"Return", kReturn, -1, 1}, {"Escape", kEscape, -1, 0},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.how);
        Window* window = start("Question", "Save|Skip|Cancel", "Save the file?");
        ASSERT_NE(window, nullptr);
        if (a.key) {
            testkit_activate(window);
            testkit_key(a.key);
        } else {
            const LONG ids[] = {1, 2, 0};
            Gadget* g = object_gadget(window, (UWORD)ids[a.button]);
            ASSERT_NE(g, nullptr);
            click_gadget(window, g);
        }
        EXPECT_EQ(run->finish(), a.result);
    }
}

TEST_F(SimpleRequest, ButtonStringsGiveTheirValues) {
    // One button returns 1; "A||B" gives A and a second button "|B" (three bars' worth of values).
    Window* window = start("One", "Fine", "Only one");
    ASSERT_NE(window, nullptr);
    click_gadget(window, object_gadget(window, 1));
    EXPECT_EQ(run->finish(), 1);

    window = start("Bars", "A||B", "Two buttons");
    ASSERT_NE(window, nullptr);
    GL_Object* second = L_GetObject(first_objects(window), 2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(std::string(second->text).find("|B"), std::string::npos);
    EXPECT_EQ(L_GetObject(first_objects(window), 0), nullptr);
    click_gadget(window, GADGET(second));
    EXPECT_EQ(run->finish(), 2);
}

TEST_F(SimpleRequest, WithoutButtonsTheKeysYAndNAnswer) {
    const struct {
        const char* typed;
        LONG result;
    } keys[] = {{"y", 1}, {"Y", 1}, {"n", 0}, {"N", 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.typed);
        Window* window = start("Keys", nullptr, "Answer with a key\n");
        ASSERT_NE(window, nullptr);
        testkit_activate(window);
        testkit_type("x");  // ignored
        testkit_type(k.typed);
        EXPECT_EQ(run->finish(), k.result);
    }
}

TEST_F(SimpleRequest, ReturnInTheFieldEndsAndWritesTheTextBack) {
    char buffer[32] = "old";
    Window* window = start("Name", "OK|Cancel", "New name:", buffer, 20);
    ASSERT_NE(window, nullptr);
    testkit_activate(window);
    Gadget* field = object_gadget(window, SIMPLE_FIELD_ID);
    ASSERT_NE(field, nullptr);
    click_gadget(window, field);
    testkit_type("er");
    testkit_key(kTab);
    click_gadget(window, field);
    testkit_key(kReturn, kShift);
    EXPECT_FALSE(run->done()) << "Tab and Shift-Return do not end the requester";
    click_gadget(window, field);
    testkit_key(kReturn);
    EXPECT_EQ(run->finish(), -1);
    EXPECT_STREQ(buffer, "older");
}

TEST_F(SimpleRequest, TwoFieldsShareTheBufferAndNeitherWritesPastIt) {
    // -20: two fields of 20 characters; the second starts 21 bytes after the first.
    std::vector<char> buffer(48, '#');
    std::strcpy(buffer.data(), "first");
    std::strcpy(buffer.data() + 21, "second");
    Window* window = start("Two", "OK", "Two fields", buffer.data(), -20);
    ASSERT_NE(window, nullptr);
    testkit_activate(window);
    click_end(window, object_gadget(window, SIMPLE_FIELD_ID));
    testkit_type("1234567890123456789012345");  // more than the field holds
    click_end(window, object_gadget(window, SIMPLE_FIELD2_ID));
    testkit_type("2");
    click_gadget(window, object_gadget(window, 1));
    EXPECT_EQ(run->finish(), 1);
    EXPECT_LE(std::strlen(buffer.data()), 19u);
    EXPECT_EQ(std::string(buffer.data()).substr(0, 5), "first");
    EXPECT_STREQ(buffer.data() + 21, "second2");
    for (size_t i = 21 + 20; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "byte " << i;
}

TEST_F(SimpleRequest, AnIntegerFieldWritesNoMoreThanItsSize) {
    // A preset number longer than the field is written back cut to the field's 4 bytes.
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    std::strcpy(buffer, "123456789");
    Window* window = start("Number", "OK", "How many?", buffer, 4, ZSRF_Integer);
    ASSERT_NE(window, nullptr);
    click_gadget(window, object_gadget(window, 1));
    EXPECT_EQ(run->finish(), 1);
    EXPECT_EQ(std::strlen(buffer), 3u);
    for (size_t i = 4; i < 9; ++i) EXPECT_NE(buffer[i], '\0');
}

TEST_F(SimpleRequest, SecureFieldShowsStarsAndGivesTheText) {
    char buffer[40] = "";
    Window* window = start("Password", "OK", "Password:", buffer, 32, ZSRF_Secure);
    ASSERT_NE(window, nullptr);
    Gadget* field = object_gadget(window, SIMPLE_FIELD_ID);
    ASSERT_NE(field, nullptr);
    testkit_activate(window);
    click_gadget(window, field);
    testkit_type("hush");
    auto* si = (StringInfo*)field->SpecialInfo;
    EXPECT_EQ(std::string(si->Buffer, 4), "****");
    testkit_key(kReturn);
    EXPECT_EQ(run->finish(), -1);
    EXPECT_STREQ(buffer, "hush");
}

TEST_F(SimpleRequest, SignalsEndIt) {
    // CTRL-F in the default mode gives 0; the ZSRF_WaitSignal signal gives -5; with signal 15
    // (which is CTRL-F) the CTRL-F test comes first.
    {
        Window* window = start("Break", "OK", "Waiting");
        ASSERT_NE(window, nullptr);
        Signal(run->task(), SIGBREAKF_CTRL_F);
        EXPECT_EQ(run->finish(), 0);
    }
    for (LONG number : {20L, 15L}) {
        SCOPED_TRACE(number);
        ZarnSimpleRequest req{};
        char* buttons[] = {text("OK"), nullptr};
        LONG values[] = {1};
        req.title = text("Signal");
        req.message = text("Waiting for a signal");
        req.gadgets = buttons;
        req.return_values = values;
        req.flags = ZSRF_WaitSignal;
        req.ipc = (APTR)(IPTR)number;
        run = std::make_unique<RequesterTask>([&] { return (LONG)L_DoSimpleRequest(nullptr, &req); });
        ASSERT_NE(find_window("Signal"), nullptr);
        Signal(run->task(), 1UL << number);
        EXPECT_EQ(run->finish(), number == 15 ? 0 : -5);
    }
}

TEST_F(SimpleRequest, AWindowThatCannotOpenAnswersZero) {
    // More lines than any font can show on the screen.
    std::string message;
    for (int i = 0; i < 200; ++i) message += "line\n";
    run = std::make_unique<RequesterTask>([&] {
        return (LONG)L_SimpleRequest(nullptr, text("Tall"), text("OK"), text(message.c_str()), nullptr, nullptr, 0, 0);
    });
    EXPECT_EQ(run->finish(), 0);
}

TEST_F(SimpleRequest, FailuresAnswerZeroNotTheFirstButton) {
    // The block of L_SimpleRequest, the memory handle and the working state in turn.
    ExecBlocks blocks;
    for (ULONG skip : {0u, 1u, 2u}) {
        SCOPED_TRACE(skip);
        run = std::make_unique<RequesterTask>([skip] {
            // Several in a row: exec tries once more after its low-memory handlers ran.
            host_fail_allocations(4, skip);
            LONG result = L_SimpleRequest(nullptr, text("No memory"), text("Delete|Keep"), text("Delete?"), nullptr,
                                          nullptr, 0, 0);
            host_reset_allocation_failures();
            return result;
        });
        if (Window* opened = find_window("No memory", 200)) {
            ADD_FAILURE() << "the requester opened";
            click_gadget(opened, object_gadget(opened, 0));
        }
        EXPECT_EQ(run->finish(), 0);
        EXPECT_GE(host_allocation_faults_fired(), 1u);
        host_reset_allocation_faults_fired();
    }
    EXPECT_TRUE(blocks.all_back());
}

TEST_F(SimpleRequest, ButtonRowFollowsTheLayoutRules) {
    // Equal widths when the widest text fits n times: each button is the widest text plus 16;
    // the first starts 3 pixels into the window, the last ends 3 pixels before its right edge,
    // and the middle one sits after the first with the computed gap.
    Window* window = start("Row", "Save|Skip|Cancel", "A message wide enough for three equal buttons");
    ASSERT_NE(window, nullptr);
    Gadget* save = object_gadget(window, 1);
    Gadget* skip = object_gadget(window, 2);
    Gadget* cancel = object_gadget(window, 0);
    ASSERT_TRUE(save && skip && cancel);
    RastPort* rp = window->RPort;
    const LONG widest = TextLength(rp, "Cancel", 6);
    EXPECT_EQ(save->Width, widest + 16);
    EXPECT_EQ(skip->Width, widest + 16);
    EXPECT_EQ(cancel->Width, widest + 16);
    EXPECT_EQ(save->LeftEdge, window->BorderLeft + 3);
    EXPECT_EQ(cancel->LeftEdge + cancel->Width, window->Width - window->BorderRight - 3);
    EXPECT_EQ(save->TopEdge, skip->TopEdge);
    EXPECT_EQ(skip->TopEdge, cancel->TopEdge);
    const LONG T = TextLength(rp, "A message wide enough for three equal buttons", 45) + 16;
    const LONG G = 3 * (widest + 16);
    EXPECT_EQ(skip->LeftEdge - (save->LeftEdge + save->Width), (T + 4 - G) / 2);
    testkit_screenshot_window(window, "simple_requester.png");
    click_gadget(window, cancel);
    EXPECT_EQ(run->finish(), 0);
}

namespace {

struct Button {
    const char* text;
    LONG key;   // index of the key letter: the first character no earlier button has
    LONG value;
};

// The requester's inner area as the layout rules place it and the drawing rules draw it, for the
// screen's font (which fits) and the window's borders.
std::unique_ptr<RequesterPicture> paint_simple_requester(Window* window, const std::vector<const char*>& lines,
                                                         const std::vector<Button>& buttons, bool field) {
    Screen* screen = window->WScreen;
    TextFont* font = screen->RastPort.Font;
    RastPort rp;
    InitRastPort(&rp);
    SetFont(&rp, font);
    auto length = [&](const char* s) { return (LONG)TextLength(&rp, s, (ULONG)std::strlen(s)); };
    const LONG Y = font->tf_YSize, n = (LONG)lines.size(), count = (LONG)buttons.size();
    // Widths: the widest line and the buttons' texts, each with 16 pixels of margin.
    LONG widest = 0;
    for (const char* line : lines) widest = std::max(widest, length(line));
    const LONG T = widest + 16;
    LONG G = 0, widest_button = 0;
    for (const Button& b : buttons) {
        G += length(b.text) + 16;
        widest_button = std::max(widest_button, length(b.text));
    }
    if (G + 8 * (count - 1) > T) G += 8 * (count - 1);
    const LONG inner_w = std::max(T, G) + 10, inner_h = (n + 1) * Y + 3 * n + 36 + (field ? Y + 5 : 0);
    auto pic = std::make_unique<RequesterPicture>(screen, font, inner_w, inner_h, window->BorderLeft, window->BorderTop);
    PenPainter& p = pic->paint;
    pic->dither();

    // The message area: erased inside its frame (to pen 0: the window has no back-fill hook of its
    // own), then a one-pixel recessed frame; each line centred across the area less its insets.
    const Box area{3, 3, inner_w - 6, n * Y + 3 * (n - 1) + 24};
    p.rect(area.x, area.y + 1, area.x1() - 1, area.y1() - 1, 0);
    p.bevel(area.x, area.y, area.w, area.h, true, true);
    for (LONG i = 0; i < n; ++i) {
        const LONG top = area.y + 1 + i * Y + 3 * i + 10;
        p.text(area.x + 2 + (area.w - 4 - length(lines[i])) / 2, top + pic->baseline(), lines[i], p.pen(TEXTPEN));
    }

    // The field: its ridge on the full box; inside it the strips beside the text line, which is
    // the box less 4 pixels each side and 2 above and below, in the active background pen (the
    // field is active). The line itself is the system string class's.
    if (field) {
        const Box box{3, inner_h - 2 * Y - 15, inner_w - 6, Y + 4};
        const Box line{box.x + 4, box.y + 2, box.w - 8, Y};
        p.field_box(box.x, box.y, box.w, box.h);
        const UWORD back = active_field_background(window);
        p.rect(box.x + 2, line.y, line.x - 1, line.y1(), back);
        p.rect(line.x1() + 1, line.y, box.x1() - 2, line.y1(), back);
        pic->mask(line);
    }

    // The button row: equal widths when the widest text fits n times with room to spare; spread
    // with an even gap from 3 pixels in to 3 pixels before the right edge.
    std::vector<LONG> widths;
    for (const Button& b : buttons) widths.push_back(length(b.text));
    if (G < T - 4 && (widest_button + 24) * count - 8 <= T) {
        widths.assign((size_t)count, widest_button);
        G = (widest_button + 16) * count;
    }
    const LONG gap = count >= 3 && G < T - 4 ? (T + 4 - G) / (count - 1) : 8;
    LONG left = 3;
    for (LONG i = 0; i < count; ++i) {
        const LONG w = widths[(size_t)i] + 16;
        Box b{left, inner_h - Y - 9, w, Y + 6};
        if (count == 1) b.x = (inner_w - w) / 2;
        else if (i == count - 1) b.x = inner_w - 3 - w;
        left += w + gap;
        pic->button(b, buttons[(size_t)i].text, buttons[(size_t)i].key, buttons[(size_t)i].value == 1, true);
    }
    return pic;
}

}  // namespace

TEST_F(SimpleRequest, LooksAsTheRulesDrawIt) {
    // Two lines and three buttons; then a field with two buttons.
    struct Case {
        const char* name;
        const char* message;
        std::vector<const char*> lines;
        const char* buttons;
        std::vector<Button> shown;
        bool field;
    };
    const Case cases[] = {
        {"simple_requester", "The file \"readme\" exists.\nReplace it with the new one?", {"The file \"readme\" exists.", "Replace it with the new one?"},
         "Save|Skip|Cancel", {{"Save", 0, 1}, {"Skip", 1, 2}, {"Cancel", 0, 0}}, false},
        {"simple_requester_field", "Rename the file\nto what name?", {"Rename the file", "to what name?"}, "Rename|Cancel",
         {{"Rename", 0, 1}, {"Cancel", 0, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[40] = "notes.txt";
        Window* window = start("Picture", c.buttons, c.message, c.field ? buffer : nullptr, 30);
        ASSERT_NE(window, nullptr);
        auto painted = paint_simple_requester(window, c.lines, c.shown, c.field);
        painted->expect_window_shows(window, c.name);
        click_gadget(window, object_gadget(window, 0));
        EXPECT_EQ(run->finish(), 0);
    }
}

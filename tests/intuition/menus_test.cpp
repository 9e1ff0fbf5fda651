// Window menus on the screen while the menu button is held: the strip's titles in the title bar,
// the open menu's box, the entry under the pointer highlighted, sub-item boxes; and the screen
// as it was, pixel for pixel, once the button goes up.
//
// The expected screens are painted here from the drawing rules, dot by dot over a copy of the
// screen (texts and the check mark's lines through graphics). ZARN_UPDATE_FIXTURES=1 writes the
// painted reference picture anew (look at it before committing it).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "intuition_env.h"
#include "graphics/graphics.h"
#include "testkit/screenshot.h"

namespace {

// The Workbench screen: 640 wide, bar 10 high, topaz 8 (baseline 6); bar pens: detail 1,
// block 2; its depth gadget takes the bar's last 23 columns.
constexpr LONG kBarH = 10, kBarRight = 640 - 23 - 1, kBaseline = 6;
constexpr UWORD kDetail = 1, kBlock = 2;
constexpr WORD kItemW = 120, kItemH = 10, kTextX = 23, kSubW = 64;
constexpr LONG kItemsTop = kBarH + 1;

// Two menus laid out by hand. Project: Open (command key O), Backup (checked), Print
// (disabled), Sort (sub-items Name and Date beside it). Edit: Cut (command key X), Paste.
struct Strip {
    IntuiText texts[8] = {};
    MenuItem items[8] = {};  // 0-3 Project, 4-5 Edit, 6-7 Sort's sub-items
    Menu menus[2] = {};
    Strip() {
        const char* labels[8] = {"Open", "Backup", "Print", "Sort", "Cut", "Paste", "Name", "Date"};
        for (int i = 0; i < 8; ++i) {
            texts[i] = {kDetail, 0, JAM1, kTextX, 1, nullptr, (STRPTR)labels[i], nullptr};
            MenuItem& it = items[i];
            bool sub = i >= 6;
            it.LeftEdge = sub ? kItemW - 8 : 0;
            it.TopEdge = (WORD)(kItemH * (sub ? i - 6 : i < 4 ? i : i - 4));
            it.Width = sub ? kSubW : kItemW;
            it.Height = kItemH;
            it.Flags = ITEMTEXT | ITEMENABLED | HIGHCOMP;
            it.ItemFill = &texts[i];
            it.NextSelect = MENUNULL;
            if (i != 3 && i != 5 && i != 7) it.NextItem = &items[i + 1];
        }
        items[0].Flags |= COMMSEQ;
        items[0].Command = 'O';
        items[1].Flags |= CHECKIT | CHECKED;
        items[2].Flags &= (UWORD)~ITEMENABLED;
        items[3].SubItem = &items[6];
        items[4].Flags |= COMMSEQ;
        items[4].Command = 'X';
        menus[0] = {&menus[1], 5, 0, 72, kBarH, MENUENABLED, "Project", &items[0], 0, 0, 0, 0};
        menus[1] = {nullptr, 77, 0, 48, kBarH, MENUENABLED, "Edit", &items[4], 0, 0, 0, 0};
    }
};

// The point in the middle of item i of a menu (sub: of Sort's sub-item i), in screen coordinates.
struct Spot {
    LONG x, y;
};
Spot title(int menu) { return {menu == 0 ? 41 : 101, 5}; }
Spot item(int menu, int i) { return {(menu == 0 ? 5 : 77) + kItemW / 2, kItemsTop + kItemH * i + kItemH / 2}; }
Spot subItem(int i) { return {5 + kItemW - 8 + kSubW / 2, kItemsTop + kItemH * (3 + i) + kItemH / 2}; }

// A copy of the screen (or of another scene) the expected menus are painted on.
struct Scene {
    Screen* screen;
    BitMap* bm;
    RastPort rp{};
    TextFont* font;
    explicit Scene(Screen* s, const Scene* from = nullptr) : screen(s) {
        bm = AllocBitMap((ULONG)s->Width, (ULONG)s->Height, 3, BMF_CLEAR, nullptr);
        BltBitMap(from ? from->bm : s->RastPort.BitMap, 0, 0, bm, 0, 0, s->Width, s->Height, 0xC0, 0xFF, nullptr);
        InitRastPort(&rp);
        rp.BitMap = bm;
        static char name[] = "topaz.font";
        static TextAttr topaz{name, 8, 0, 0};
        font = OpenFont(&topaz);
        SetFont(&rp, font);
    }
    ~Scene() {
        FreeBitMap(bm);
        CloseFont(font);
    }
    std::vector<ULONG> pixels(LONG x = 0, LONG y = 0, LONG w = 640, LONG h = 480) const {
        return host_screenshot_pixels(bm, screen->ViewPort.ColorMap, x, y, w, h);
    }

    void dot(LONG x, LONG y, UWORD pen) {
        SetAPen(&rp, pen);
        WritePixel(&rp, x, y);
    }
    void rect(LONG x0, LONG y0, LONG x1, LONG y1, UWORD pen) {
        for (LONG y = y0; y <= y1; ++y)
            for (LONG x = x0; x <= x1; ++x) dot(x, y, pen);
    }
    void outline(LONG x0, LONG y0, LONG x1, LONG y1, UWORD pen) {
        rect(x0, y0, x1, y0, pen);
        rect(x0, y1, x1, y1, pen);
        rect(x0, y0, x0, y1, pen);
        rect(x1, y0, x1, y1, pen);
    }
    void text(LONG x, LONG top, const char* s, UWORD pen) {
        SetAPen(&rp, pen);
        SetDrMd(&rp, JAM1);
        Move(&rp, x, top + kBaseline);
        Text(&rp, s, (ULONG)strlen(s));
    }
    // Highlighting swaps the two bar pens: pen p becomes p ^ (detail ^ block).
    void flip(LONG x0, LONG y0, LONG x1, LONG y1) {
        for (LONG y = y0; y <= y1; ++y)
            for (LONG x = x0; x <= x1; ++x) dot(x, y, (UWORD)(ReadPixel(&rp, x, y) ^ (kDetail ^ kBlock)));
    }
    // Ghosting: dots of the pen behind on every fourth pixel of the even rows and, two to the
    // right, of the odd rows, counted from the top left of the bar or box drawn on.
    void ghost(LONG x0, LONG y0, LONG x1, LONG y1, LONG ox, LONG oy, UWORD pen) {
        for (LONG y = y0; y <= y1; ++y)
            for (LONG x = x0; x <= x1; ++x)
                if (((x - ox) & 3) == (((y - oy) & 1) ? 2 : 0)) dot(x, y, pen);
    }

    // The bar: the block pen up to the depth gadget, each title centred in its box in the detail
    // pen; the open one the other way round; a disabled one ghosted.
    void bar(const Strip& s, int open) {
        rect(0, 0, kBarRight, kBarH - 1, kBlock);
        for (int n = 0; n < 2; ++n) {
            const Menu& m = s.menus[n];
            LONG x1 = m.LeftEdge + m.Width - 1, len = 8 * (LONG)strlen(m.MenuName);
            if (n == open) rect(m.LeftEdge, 0, x1, kBarH - 1, kDetail);
            text(m.LeftEdge + (m.Width - len) / 2, 1, m.MenuName, n == open ? kBlock : kDetail);
            if (!(m.Flags & MENUENABLED)) ghost(m.LeftEdge, 0, x1, kBarH - 1, 0, 0, n == open ? kDetail : kBlock);
        }
    }
    // One entry at x, y: its text; the check mark 2 in and centred; the command key letter 4 in
    // from the right with the key glyph (a key cap of 23 x 8 with an "A") 4 left of it; ghosted when
    // disabled, else highlighted as its flags say. ox, oy: the box's top left.
    void entry(const MenuItem& it, LONG x, LONG y, bool enabled, bool lit, LONG ox, LONG oy,
               const Image* checkMark) {
        rect(x, y, x + it.Width - 1, y + it.Height - 1, kBlock);
        UWORD mode = it.Flags & HIGHFLAGS;
        auto* t = (const IntuiText*)(lit && enabled && mode == HIGHIMAGE ? it.SelectFill : it.ItemFill);
        text(x + t->LeftEdge, y + t->TopEdge, t->IText, t->FrontPen);
        if (it.Flags & CHECKED) {
            if (checkMark) {
                drawPlanes(checkMark, x + 2, y + (it.Height - checkMark->Height) / 2);
            } else {  // the default: 15 x 8, three points joined
                LONG l = x + 2, top = y + (it.Height - 8) / 2;
                SetAPen(&rp, kDetail);
                Move(&rp, l + 2, top + 4);
                Draw(&rp, l + 5, top + 6);
                Draw(&rp, l + 13, top + 1);
            }
        }
        if (it.Flags & COMMSEQ) {
            char key[2] = {(char)it.Command, 0};
            LONG lx = x + it.Width - 4 - 8;
            text(lx, y + 1, key, kDetail);
            LONG gx = lx - 4 - 23;
            outline(gx, y + 1, gx + 22, y + 8, kDetail);
            // The "A" on the key: from the foot (row 6 of 8) 3 left of the middle up to row 1 and
            // down 3 right of it; the bar one row above the foot.
            SetAPen(&rp, kDetail);
            Move(&rp, gx + 11 - 3, y + 1 + 6);
            Draw(&rp, gx + 11, y + 1 + 1);
            Draw(&rp, gx + 11 + 3, y + 1 + 6);
            rect(gx + 11 - 2, y + 1 + 5, gx + 11 + 2, y + 1 + 5, kDetail);
        }
        LONG x1 = x + it.Width - 1, y1 = y + it.Height - 1;
        if (!enabled) ghost(x, y, x1, y1, ox, oy, kBlock);
        else if (lit && mode == HIGHCOMP) flip(x, y, x1, y1);
        else if (lit && mode == HIGHBOX) {
            flip(x, y, x1, y);
            flip(x, y1, x1, y1);
            flip(x, y + 1, x, y1 - 1);
            flip(x1, y + 1, x1, y1 - 1);
        }
    }
    // A one-plane image of one word a row: its bits in the picked plane, the other planes as
    // PlaneOnOff says.
    void drawPlanes(const Image* img, LONG x, LONG y) {
        UWORD rest = (UWORD)(img->PlaneOnOff & ~img->PlanePick);
        for (LONG r = 0; r < img->Height; ++r)
            for (LONG c = 0; c < img->Width; ++c)
                dot(x + c, y + r, (UWORD)(((img->ImageData[r] & (0x8000 >> c)) ? img->PlanePick : 0) | rest));
    }
    // A box: the items' bounds grown by 2 at the sides and 1 above and below, the block pen
    // inside a one-pixel outline of the detail pen, then the items. lit: the highlighted one.
    void box(const MenuItem* first, LONG ox, LONG oy, bool enabled, const MenuItem* lit,
             const Image* checkMark = nullptr) {
        LONG x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
        for (const MenuItem* it = first; it; it = it->NextItem) {
            x0 = std::min<LONG>(x0, ox + it->LeftEdge);
            y0 = std::min<LONG>(y0, oy + it->TopEdge);
            x1 = std::max<LONG>(x1, ox + it->LeftEdge + it->Width - 1);
            y1 = std::max<LONG>(y1, oy + it->TopEdge + it->Height - 1);
        }
        x0 -= 2, x1 += 2, y0 -= 1, y1 += 1;
        rect(x0, y0, x1, y1, kBlock);
        outline(x0, y0, x1, y1, kDetail);
        for (const MenuItem* it = first; it; it = it->NextItem)
            entry(*it, ox + it->LeftEdge, oy + it->TopEdge, enabled && (it->Flags & ITEMENABLED), it == lit, x0, y0,
                  checkMark);
    }
    void menuBox(const Strip& s, int menu, const MenuItem* lit, const Image* checkMark = nullptr) {
        const Menu& m = s.menus[menu];
        box(m.FirstItem, m.LeftEdge, kItemsTop, (m.Flags & MENUENABLED) != 0, lit, checkMark);
    }
    void sortBox(const Strip& s, const MenuItem* lit) { box(&s.items[6], 5, kItemsTop + 3 * kItemH, true, lit); }
};

void setOpensHighlight(Strip& s, UWORD mode) { s.items[0].Flags = (UWORD)((s.items[0].Flags & ~HIGHFLAGS) | mode); }

class MenuDrawTest : public IntuitionTest {
protected:
    Window* w = nullptr;
    // An active window under the menus, with something of its own drawn where the boxes go.
    Window* openWindow(Strip& strip, Image* checkMark = nullptr) {
        w = open(WA_Left, 0, WA_Top, 14, WA_Width, 300, WA_Height, 120, WA_Activate, TRUE, WA_IDCMP, IDCMP_MENUPICK,
                 WA_Checkmark, checkMark, TAG_DONE);
        if (!w) return nullptr;
        SetAPen(w->RPort, 4);
        RectFill(w->RPort, 8, 20, 200, 60);
        SetAPen(w->RPort, 6);
        RectFill(w->RPort, 60, 30, 280, 40);
        SetMenuStrip(w, &strip.menus[0]);
        testkit_input_idle();
        return w;
    }
    std::vector<ULONG> shown(LONG x = 0, LONG y = 0, LONG width = 640, LONG height = 480) const {
        return host_screenshot_pixels(screen->RastPort.BitMap, screen->ViewPort.ColorMap, x, y, width, height);
    }
    void moveTo(Spot p) { testkit_mouse_move(p.x, p.y); }
};

size_t differences(const std::vector<ULONG>& a, const std::vector<ULONG>& b, size_t* first) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i] && n++ == 0) *first = i;
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

#define EXPECT_SAME_PICTURE(got, want, width, what)                                                                \
    do {                                                                                                           \
        size_t first_ = 0, n_ = differences(got, want, &first_);                                                  \
        EXPECT_EQ(n_, 0u) << (what) << ": first difference at (" << first_ % (width) << ", " << first_ / (width)  \
                          << ")";                                                                                 \
    } while (0)

}  // namespace

TEST_F(MenuDrawTest, MenusFollowThePointerAndTheScreenComesBackExactly) {
    Strip strip;
    ASSERT_TRUE(openWindow(strip));
    const Scene before(screen);
    const std::vector<ULONG> beforePixels = shown();

    testkit_right_press(title(0).x, title(0).y);
    {
        Scene want(screen, &before);
        want.bar(strip, 0);
        want.menuBox(strip, 0, nullptr);
        EXPECT_SAME_PICTURE(shown(), want.pixels(), 640, "Project open");
    }
    moveTo(item(0, 3));
    moveTo(subItem(1));
    {
        Scene want(screen, &before);
        want.bar(strip, 0);
        want.menuBox(strip, 0, &strip.items[3]);
        want.sortBox(strip, &strip.items[7]);
        EXPECT_SAME_PICTURE(shown(), want.pixels(), 640, "Sort's sub-items open, Date under the pointer");
        // The reference picture of that moment: the bar's left part and both boxes.
        const std::string path = std::string(ZARN_INTUITION_FIXTURES) + "/menus.png";
        if (std::getenv("ZARN_UPDATE_FIXTURES")) {
            ASSERT_TRUE(host_screenshot_rect(want.bm, screen->ViewPort.ColorMap, 0, 0, 200, 72, path.c_str()));
        }
        std::vector<ULONG> ref;
        ULONG rw = 0, rh = 0;
        ASSERT_TRUE(host_png_load(path.c_str(), ref, rw, rh)) << path;
        ASSERT_EQ(rw * rh, 200u * 72u);
        EXPECT_SAME_PICTURE(shown(0, 0, 200, 72), ref, 200, "drawn against the reference");
        EXPECT_SAME_PICTURE(want.pixels(0, 0, 200, 72), ref, 200, "painted against the reference");
    }
    moveTo(title(1));
    {
        Scene want(screen, &before);  // Project's boxes gone without a trace
        want.bar(strip, 1);
        want.menuBox(strip, 1, nullptr);
        EXPECT_SAME_PICTURE(shown(), want.pixels(), 640, "Edit open");
    }
    moveTo(title(0));
    moveTo(item(0, 3));
    testkit_right_release(subItem(1).x, subItem(1).y);
    EXPECT_SAME_PICTURE(shown(), beforePixels, 640, "after the release");
    auto msgs = takeMessages(w->UserPort);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].code, FULLMENUNUM(0, 3, 1));
}

TEST_F(MenuDrawTest, EntriesShowTheirStateAndHighlighting) {
    static UWORD tick[6] = {0x0030, 0x0060, 0x80C0, 0xC180, 0x6300, 0x3E00};
    static Image ownMark = {0, 0, 12, 6, 1, tick, 1, 2, nullptr};
    static IntuiText selected = {kDetail, 0, JAM1, kTextX, 1, nullptr, (STRPTR) "OPEN!", nullptr};
    struct Case {
        const char* what;
        void (*change)(Strip&);
        int menu;
        Spot at;
        int lit;  // the entry painted highlighted (when enabled), -1 none
        Image* checkMark = nullptr;
    };
    const Case cases[] = {
        {"complemented", [](Strip&) {}, 0, item(0, 0), 0},
        {"boxed", [](Strip& s) { setOpensHighlight(s, HIGHBOX); }, 0, item(0, 0), 0},
        {"its select fill", [](Strip& s) { setOpensHighlight(s, HIGHIMAGE), s.items[0].SelectFill = &selected; }, 0, item(0, 0), 0},
        {"not highlighted", [](Strip& s) { setOpensHighlight(s, HIGHNONE); }, 0, item(0, 0), 0},
        {"a disabled item", [](Strip&) {}, 0, item(0, 2), 2},
        {"a disabled menu", [](Strip& s) { s.menus[1].Flags &= (UWORD)~MENUENABLED; }, 1, item(1, 0), 4},
        {"the window's check mark", [](Strip&) {}, 0, item(0, 1), 1, &ownMark},
    };
    for (const Case& c : cases) {
        Strip strip;
        c.change(strip);
        ASSERT_TRUE(openWindow(strip, c.checkMark)) << c.what;
        const Scene before(screen);
        const std::vector<ULONG> beforePixels = shown();
        testkit_right_press(title(c.menu).x, title(c.menu).y);
        moveTo(c.at);
        Scene want(screen, &before);
        want.bar(strip, c.menu);
        want.menuBox(strip, c.menu, c.lit >= 0 ? &strip.items[c.lit] : nullptr, c.checkMark);
        EXPECT_SAME_PICTURE(shown(), want.pixels(), 640, c.what);
        testkit_right_release(400, 300);
        EXPECT_SAME_PICTURE(shown(), beforePixels, 640, std::string(c.what) + ", after the release");
        auto msgs = takeMessages(w->UserPort);
        ASSERT_EQ(msgs.size(), 1u) << c.what;
        EXPECT_EQ(msgs[0].code, MENUNULL) << c.what;
        close(w);
    }
}

TEST_F(MenuDrawTest, AStripTakenAwayWhileMenusAreUpIsNotTouchedAgain) {
    auto strip = std::make_unique<Strip>();
    ASSERT_TRUE(openWindow(*strip));
    const std::vector<ULONG> before = shown();
    testkit_right_press(title(0).x, title(0).y);
    moveTo(item(0, 3));
    ClearMenuStrip(w);
    strip.reset();  // the menus must not read it again
    moveTo(subItem(1));
    EXPECT_SAME_PICTURE(shown(), before, 640, "with the strip gone");
    testkit_right_release(subItem(1).x, subItem(1).y);
    EXPECT_TRUE(takeMessages(w->UserPort).empty());
    EXPECT_SAME_PICTURE(shown(), before, 640, "after the release");
}

TEST_F(MenuDrawTest, AnotherTaskDrawsUnderTheMenusOnlyOnceTheyAreGone) {
    Strip strip;
    ASSERT_TRUE(openWindow(strip));
    testkit_right_press(title(0).x, title(0).y);
    std::atomic<bool> drawn{false};
    std::thread other([&] {
        RastPort rp = *w->RPort;
        SetAPen(&rp, 5);
        RectFill(&rp, 10, 20, 30, 30);  // under the open box
        drawn = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(drawn);
    testkit_right_release(400, 300);
    other.join();
    EXPECT_EQ(ReadPixel(&screen->RastPort, 20, 14 + 25), 5);
}

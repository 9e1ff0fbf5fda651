// The test kit's input, over intuition's host controls.
#include "testkit/input.h"
#include "devices/keymap.h"
#include "intuition/hostintuition.h"
#include "intuition/screens.h"
#include "testkit/screenshot.h"

namespace {
// Waits up to five seconds and drops the result; testkit_input_idle hands it to the caller.
void idle() { host_input_run_until_idle(5000); }
}  // namespace

void testkit_mouse_move(LONG x, LONG y) {
    host_input_mouse_move(x, y);
    idle();
}

void testkit_mouse_press(LONG x, LONG y, UWORD qualifier) {
    // The move goes first so that the pointer is already at the spot when the button event
    // arrives.
    host_input_mouse_move(x, y, qualifier);
    host_input_button(IECODE_LBUTTON, x, y, qualifier);
    idle();
}

void testkit_mouse_release(LONG x, LONG y, UWORD qualifier) {
    host_input_mouse_move(x, y, qualifier);
    host_input_button(IECODE_LBUTTON | IECODE_UP_PREFIX, x, y, qualifier);
    idle();
}

// Queues both button events before the single wait, so a test sees nothing between them. To look
// at the pressed state, use testkit_mouse_press and testkit_mouse_release.
void testkit_click(LONG x, LONG y, UWORD qualifier) {
    host_input_mouse_move(x, y, qualifier);
    host_input_button(IECODE_LBUTTON, x, y, qualifier);
    host_input_button(IECODE_LBUTTON | IECODE_UP_PREFIX, x, y, qualifier);
    idle();
}

void testkit_right_press(LONG x, LONG y) {
    host_input_mouse_move(x, y);
    host_input_button(IECODE_RBUTTON, x, y);
    idle();
}

void testkit_right_release(LONG x, LONG y) {
    host_input_mouse_move(x, y);
    host_input_button(IECODE_RBUTTON | IECODE_UP_PREFIX, x, y);
    idle();
}

void testkit_click_window(Window* w, LONG x, LONG y, UWORD qualifier) {
    if (!w) return;
    // Window to screen coordinates: x 5 in a window whose LeftEdge is 20 becomes 25.
    testkit_click(w->LeftEdge + x, w->TopEdge + y, qualifier);
}

void testkit_key_down(UWORD rawCode, UWORD qualifier) {
    // Clears the up bit, so a code that already carries it still counts as a press; testkit_key_up
    // sets the bit in the same way.
    host_input_rawkey((UWORD)(rawCode & ~IECODE_UP_PREFIX), qualifier);
    idle();
}

void testkit_key_up(UWORD rawCode, UWORD qualifier) {
    host_input_rawkey((UWORD)(rawCode | IECODE_UP_PREFIX), qualifier);
    idle();
}

void testkit_key(UWORD rawCode, UWORD qualifier) {
    host_input_rawkey((UWORD)(rawCode & ~IECODE_UP_PREFIX), qualifier);
    host_input_rawkey((UWORD)(rawCode | IECODE_UP_PREFIX), qualifier);
    idle();
}

// Searches the keymap backwards by trying raw codes in rising order, each plain and then with left
// shift. The first match wins: 'a' is found at 0x20 without a qualifier, 'A' at the same code with
// shift. When nothing matches, the outputs are left untouched.
bool testkit_key_for_char(char c, UWORD* rawCode, UWORD* qualifier) {
    for (UWORD code = 0; code < 0x68; ++code) {
        // These keys are tried only for a carriage return, so escape and delete characters are not
        // matched to them.
        if (code >= 0x43 && code <= 0x46 && c != '\r') continue;  // Enter, Return, Esc, Del
        // Leaving these codes out makes digits and signs resolve to the main keyboard.
        if ((code == 0x0F || (code >= 0x1D && code <= 0x1F) || (code >= 0x2D && code <= 0x2F) || code == 0x3C ||
             (code >= 0x3D && code <= 0x3F) || code == 0x4A || (code >= 0x5A && code <= 0x5E)))
            continue;  // the numeric pad
        for (UWORD q : {(UWORD)0, (UWORD)IEQUALIFIER_LSHIFT}) {
            if (MapRawKeyToChar(code, q, nullptr) == (UBYTE)c) {
                *rawCode = code;
                *qualifier = q;
                return true;
            }
        }
    }
    return false;
}

// Shift travels as a qualifier on the down and up events, without key events of its own. Keys are
// queued as the text is read, so a false return leaves the characters before the missing one
// already queued.
bool testkit_type(const std::string& text) {
    for (char c : text) {
        UWORD code, qual;
        if (!testkit_key_for_char(c, &code, &qual)) return false;
        host_input_rawkey(code, qual);
        host_input_rawkey((UWORD)(code | IECODE_UP_PREFIX), qual);
    }
    idle();
    return true;
}

// A count of 0 or less queues no tick and only waits.
void testkit_tick(int count) {
    for (int i = 0; i < count; ++i) host_input_tick();
    idle();
}

void testkit_activate(Window* window) {
    host_input_activate(window);
    idle();
}

void testkit_resize(Window* window, LONG left, LONG top, LONG width, LONG height) {
    host_input_resize(window, left, top, width, height);
    idle();
}

void testkit_damage(Window* window, const Rectangle* rect) {
    host_input_damage(window, rect);
    idle();
}

bool testkit_pick_menu(Window* window, UWORD menuNumber) {
    LONG x, y, tx, ty;
    // Fills in two places: x, y for the entry and tx, ty for the menu title. When it fails,
    // nothing has been queued.
    if (!host_menu_position(window, menuNumber, &x, &y, &tx, &ty)) return false;
    host_input_mouse_move(tx, ty);
    // The order matters: the press on the title opens the menu, the move reaches the entry, and
    // the release there picks it.
    host_input_button(IECODE_RBUTTON, tx, ty);
    host_input_mouse_move(x, y);
    host_input_button(IECODE_RBUTTON | IECODE_UP_PREFIX, x, y);
    idle();
    return true;
}

bool testkit_input_idle(LONG timeoutMs) { return host_input_run_until_idle(timeoutMs); }

void testkit_auto_ticks(bool on) { host_input_set_auto_ticks(on); }

bool testkit_screenshot_screen(Screen* screen, const std::string& hostPath) {
    if (!screen) return false;
    return host_screenshot_bitmap(screen->RastPort.BitMap, screen->ViewPort.ColorMap, hostPath.c_str());
}

bool testkit_screenshot_window(Window* w, const std::string& hostPath) {
    if (!w || !w->WScreen) return false;
    Screen* s = w->WScreen;
    // Reads the screen's bitmap at the window's edges, so whatever lies in front of the window is
    // in the picture.
    return host_screenshot_rect(s->RastPort.BitMap, s->ViewPort.ColorMap, w->LeftEdge, w->TopEdge, w->Width, w->Height,
                                hostPath.c_str());
}

std::vector<ULONG> testkit_window_pixels(Window* w) {
    if (!w || !w->WScreen) return {};
    Screen* s = w->WScreen;
    return host_screenshot_pixels(s->RastPort.BitMap, s->ViewPort.ColorMap, w->LeftEdge, w->TopEdge, w->Width, w->Height);
}

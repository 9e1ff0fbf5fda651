// The test kit's input: events for Intuition's input task, in screen coordinates of the front
// screen, and "run until idle". Every call waits until the input task has handled the events it
// queued (so a test can look at the messages straight after), unless it says otherwise.
#pragma once
#include <string>
#include <vector>
#include "intuition/intuition.h"

// Pointer and buttons.
void testkit_mouse_move(LONG x, LONG y);
void testkit_mouse_press(LONG x, LONG y, UWORD qualifier = 0);    // left button down
void testkit_mouse_release(LONG x, LONG y, UWORD qualifier = 0);  // left button up
void testkit_click(LONG x, LONG y, UWORD qualifier = 0);          // down and up at one place
void testkit_right_press(LONG x, LONG y);
void testkit_right_release(LONG x, LONG y);
// The same at a position inside a window (window coordinates: 0,0 is its top-left corner).
void testkit_click_window(Window* window, LONG x, LONG y, UWORD qualifier = 0);
// Keys: a raw key down and up; a text typed character by character through the US keymap.
void testkit_key(UWORD rawCode, UWORD qualifier = 0);
void testkit_key_down(UWORD rawCode, UWORD qualifier = 0);
void testkit_key_up(UWORD rawCode, UWORD qualifier = 0);
bool testkit_type(const std::string& text);  // false when a character has no key
// The raw key and qualifier that type a character (false: none on the US keyboard).
bool testkit_key_for_char(char c, UWORD* rawCode, UWORD* qualifier);
void testkit_tick(int count = 1);
void testkit_activate(Window* window);
void testkit_resize(Window* window, LONG left, LONG top, LONG width, LONG height);
void testkit_damage(Window* window, const Rectangle* rect = nullptr);
// Picks a menu entry with the right button: press on its title, move to the entry, release.
bool testkit_pick_menu(Window* window, UWORD menuNumber);
// Waits until the input task has handled everything queued; false on timeout.
bool testkit_input_idle(LONG timeoutMs = 5000);
// Ticks on the real clock (the input task makes about ten a second): tests turn them off to stay
// deterministic; on the virtual clock ticks follow testkit_clock_advance.
void testkit_auto_ticks(bool on);

// Screenshots of what intuition shows: a whole screen, or the part of its screen a window
// covers (as a person would see it), as PNG files or as colours (0x00RRGGBB, row after row).
bool testkit_screenshot_screen(Screen* screen, const std::string& hostPath);
bool testkit_screenshot_window(Window* window, const std::string& hostPath);
std::vector<ULONG> testkit_window_pixels(Window* window);

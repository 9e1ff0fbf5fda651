// Host-side controls of intuition for the test kit and the demo: feeding the input task and
// reading state a test checks. The library itself never includes this.
#pragma once
#include "intuition/intuition.h"

ZARN_C_BEGIN

// Input injection. Positions are screen coordinates of the front screen. Each call queues an
// event for Intuition's input task and returns; host_input_run_until_idle waits until the task
// has handled everything queued (call it without holding Forbid).
void host_input_mouse_move(LONG x, LONG y, UWORD qualifier ZARN_DEFAULT(0));
void host_input_button(UWORD code, LONG x, LONG y, UWORD qualifier ZARN_DEFAULT(0));  // IECODE_LBUTTON, | IECODE_UP_PREFIX ...
void host_input_rawkey(UWORD code, UWORD qualifier ZARN_DEFAULT(0));                   // | IECODE_UP_PREFIX for a release
void host_input_tick(void);
void host_input_activate(Window* window);
void host_input_resize(Window* window, LONG left, LONG top, LONG width, LONG height);  // as the user would
void host_input_damage(Window* window, const Rectangle* rect);  // NULL: the whole window
bool host_input_run_until_idle(LONG timeoutMs ZARN_DEFAULT(5000));
// Ticks of about ten a second: on the real clock the input task makes them itself unless this is
// off; on the virtual clock they follow the clock, counted when the input task next runs.
void host_input_set_auto_ticks(bool on);
// How long the input task waits for a reply to IDCMP_SIZEVERIFY before it resizes anyway.
void host_input_set_verify_timeout(LONG ms);

// State for tests.
ULONG host_intuition_beep_count(Screen* screen);
bool host_window_busy_pointer(Window* window);
bool host_window_pointer_delay(Window* window);
Gadget* host_active_gadget(void);
// The double-click interval DoubleClick compares with (default 0.5 s).
void host_set_double_click(ULONG seconds, ULONG micros);
// The screen position of a menu, item and sub-item of a window's strip (for picking with the
// right button); false when there is no such entry.
bool host_menu_position(Window* window, UWORD menuNumber, LONG* screenX, LONG* screenY, LONG* titleX, LONG* titleY);

// System requesters (BuildEasyRequestArgs, EasyRequestArgs): each takes the next answer a test
// queued; with none queued it waits for a click on one of its buttons, and gives 0 (the last
// button) when the timeout passes. Answers: 1, 2, ... for the buttons from the left, 0 for the last.
void host_sysreq_queue_answer(LONG answer);
void host_sysreq_clear(void);
ULONG host_sysreq_count(void);   // requesters built since the last clear
// The last requester's title, text (formatted) and button texts ("Yes|No"); false when none.
bool host_sysreq_last(char* title, ULONG titleSize, char* text, ULONG textSize, char* gadgets, ULONG gadgetsSize);
void host_sysreq_set_timeout(LONG ms);

// The file and font requesters (asl.library) are scripted too: each AslRequest records its tags
// and takes the next answer queued for its kind; with none it is cancelled.
void host_asl_queue_file(const char* drawer, const char* file);
void host_asl_queue_font(const char* name, UWORD size, UBYTE style, UBYTE frontPen, UBYTE backPen, UBYTE drawMode);
void host_asl_queue_cancel(ULONG reqType);
void host_asl_clear(void);
ULONG host_asl_request_count(void);
ULONG host_asl_last_type(void);
// A tag of the last request (its allocation's tags, then the request's own, the later winning).
bool host_asl_last_tag(ULONG tag, IPTR* value);

ZARN_C_END

// The test kit's requester answers, over intuition's and asl's host controls.
#include "testkit/requesters.h"
#include "intuition/hostintuition.h"

// Passes scripted requester answers to the host controls of intuition and asl, and reads back what
// was requested. No state is kept here.
void testkit_sysreq_answer(LONG answer) { host_sysreq_queue_answer(answer); }

ULONG testkit_sysreq_count() { return host_sysreq_count(); }

// When host_sysreq_last fails, the result is false and out is left untouched. A null out is
// allowed and just skips the copying.
bool testkit_sysreq_last(TestkitSysReq* out) {
    char title[256], text[2048], gadgets[512];
    if (!host_sysreq_last(title, sizeof(title), text, sizeof(text), gadgets, sizeof(gadgets))) return false;
    if (out) {
        out->title = title;
        out->text = text;
        out->gadgets = gadgets;
    }
    return true;
}

void testkit_sysreq_timeout(LONG ms) { host_sysreq_set_timeout(ms); }

void testkit_asl_file(const std::string& drawer, const std::string& file) { host_asl_queue_file(drawer.c_str(), file.c_str()); }

void testkit_asl_font(const std::string& name, UWORD size, UBYTE style, UBYTE frontPen, UBYTE backPen, UBYTE drawMode) {
    host_asl_queue_font(name.c_str(), size, style, frontPen, backPen, drawMode);
}

void testkit_asl_cancel(ULONG reqType) { host_asl_queue_cancel(reqType); }

ULONG testkit_asl_count() { return host_asl_request_count(); }

bool testkit_asl_tag(ULONG tag, IPTR* value) { return host_asl_last_tag(tag, value); }

// Clears both the system requester side and the asl side, so one test's leftovers do not reach the
// next.
void testkit_requesters_reset() {
    host_sysreq_clear();
    host_asl_clear();
}

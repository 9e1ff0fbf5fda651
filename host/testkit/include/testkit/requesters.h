// The test kit's answers for the requesters nobody sees: the system requesters (EasyRequest and
// friends) and asl's file and font requesters. Answers are taken in the order queued.
#pragma once
#include <string>
#include "exec/types.h"
#include "utility/tagitem.h"

// System requesters: 1, 2, ... for the buttons from the left, 0 for the last one.
void testkit_sysreq_answer(LONG answer);
ULONG testkit_sysreq_count();
struct TestkitSysReq {
    std::string title, text, gadgets;  // gadgets as "Retry|Cancel"
};
bool testkit_sysreq_last(TestkitSysReq* out);
// How long a requester with no queued answer waits for a click before it gives 0.
void testkit_sysreq_timeout(LONG ms);

// asl requesters.
void testkit_asl_file(const std::string& drawer, const std::string& file);
void testkit_asl_font(const std::string& name, UWORD size, UBYTE style = 0, UBYTE frontPen = 1, UBYTE backPen = 0,
                      UBYTE drawMode = 1);
void testkit_asl_cancel(ULONG reqType);
ULONG testkit_asl_count();
// A tag the last request had (its allocation's or its own); false when it had none.
bool testkit_asl_tag(ULONG tag, IPTR* value);

// Forget every queued answer and what was recorded.
void testkit_requesters_reset();

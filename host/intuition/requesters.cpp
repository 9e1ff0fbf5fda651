// Requesters in windows (Request/EndRequest) and the system requesters, which the test kit answers.
#include <chrono>
#include <string>
#include <thread>
#include "intuition_private.h"
#include "intuition/hostintuition.h"
#include "exec/rawdofmt.h"

// The record behind one system requester, owned by its window through sysRequest and released by
// freeSysRequest. The button texts point into labels, so that vector must stay unchanged while the
// gadgets exist.
struct SysRequest {
    Window* window;          // the requester's own window
    Gadget* gadgets;         // one boolean gadget per answer
    IntuiText* texts;        // button labels
    int count;
    std::string title, text, gadgetText;
    std::vector<std::string> labels;
};

namespace {

// Answers wait in order and belong to no particular window: whichever requester is handled next
// takes the front one.
std::deque<LONG> gAnswers;
// Counts requesters once their texts are formatted, before a screen or window is found, so one
// that fails to open counts too.
ULONG gBuilt = 0;
std::string gLastTitle, gLastText, gLastGadgets;
bool gHaveLast = false;
// Longest wait in SysReqHandler, in milliseconds.
LONG gTimeoutMs = 10000;

// Cuts the text to fit and always ends it with a zero: "Hello" into 4 bytes gives "Hel". A null
// buffer or zero size is skipped, so callers may ask for just some of the texts.
void copyOut(char* dest, ULONG size, const std::string& s) {
    if (!dest || !size) return;
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    memcpy(dest, s.data(), n);
    dest[n] = 0;
}

void drawRequester(Requester* r, Window* w) {
    if (r->Width <= 0 || r->Height <= 0 || !w->RPort) return;
    // A copied RastPort keeps the fill pen and mode away from the window's own drawing state.
    RastPort rp = *w->RPort;
    LONG l = r->LeftEdge, t = r->TopEdge;
    if (!(r->Flags & NOREQBACKFILL)) {
        SetAPen(&rp, r->BackFill);
        SetDrMd(&rp, JAM1);
        RectFill(&rp, l, t, l + r->Width - 1, t + r->Height - 1);
    }
    if (r->ReqBorder) DrawBorder(&rp, r->ReqBorder, l, t);
    if (r->ReqText) PrintIText(&rp, r->ReqText, l, t);
    // Gadgets come last so that they lie over the backfill, border and text; -1 takes the list to
    // its end.
    if (r->ReqGadget) RefreshGList(r->ReqGadget, w, r, -1);
}

// Split "a|b|c" into its parts.
std::vector<std::string> splitBar(const std::string& s) {
    // There is at least one part, even for an empty string, and a trailing bar adds an empty one:
    // "a|" gives "a" and "". The button code relies on a count of one or more.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = s.find('|', start);
        parts.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}

// Formats fmt and sets *next to the first argument it didn't use, so a second format can carry on
// from there. If the text takes two values, the gadget format starts at args[2].
std::string format(const char* fmt, const IPTR* args, const IPTR** next) {
    if (!fmt) {
        *next = args;
        return std::string();
    }
    ULONG count = RawDoFmtCount(fmt);
    // Stands in for a missing argument array when the format needs no values, so the formatter
    // isn't handed a null pointer.
    static const IPTR none[1] = {0};
    const IPTR* a = args ? args : none;
    if (!args && count) {
        *next = args;
        return std::string(fmt);  // no values: the text as it stands
    }
    // The first pass has no buffer and only measures; the second writes into room for the text
    // plus its ending zero, and the resize then drops that zero from the string.
    ULONG need = RawDoFmtBounded(nullptr, 0, fmt, a);
    std::string out(need + 1, '\0');
    RawDoFmtBounded(out.data(), need + 1, fmt, a);
    out.resize(need);
    *next = args ? args + count : nullptr;
    return out;
}

// Releases a requester's buttons and record. closeWindow is false when CloseWindow is already
// under way and must not be entered again.
void freeSysRequest(SysRequest* sr, bool closeWindow) {
    if (!sr) return;
    if (sr->window) {
        HostWindow* hw = host_window(sr->window);
        // Cleared before CloseWindow, which would otherwise find the record through
        // intuition_sysrequest_forget and free it a second time.
        hw->sysRequest = nullptr;
        // The window's gadget list must let go of the buttons before their memory is freed.
        if (sr->gadgets) RemoveGList(sr->window, sr->gadgets, sr->count);
        if (closeWindow) CloseWindow(sr->window);
    }
    FreeVec(sr->gadgets);
    FreeVec(sr->texts);
    delete sr;
}

}  // namespace

// A system requester's window closed by CloseWindow: its buttons and record go with it.
void intuition_sysrequest_forget(Window* w) { freeSysRequest(host_window(w)->sysRequest, false); }

namespace {

}  // namespace

// Clears the whole structure, so it must not be used on a requester that is still linked into a
// window.
void InitRequester(Requester* r) {
    if (r) memset(r, 0, sizeof(*r));
}

bool intuition_window_blocked(Window* w) { return w && w->FirstRequest; }

// A requester blocks the window's gadgets, mouse and menus until EndRequest; a zero-size one
// draws nothing.
BOOL Request(Requester* r, Window* w) {
    IntuitionLock lock;
    if (!r || !intuition_window_valid(w)) return FALSE;
    // Linking the same requester twice would make OlderRequest loop back on itself, so a duplicate
    // is refused.
    for (Requester* x = w->FirstRequest; x; x = x->OlderRequest) {
        if (x == r) return FALSE;
    }
    // A gadget still being held is dropped first, since the requester is about to block the
    // window's gadgets.
    intuition_abort_active_gadget(w);
    // The newest requester goes to the head, and OlderRequest leads back through the earlier ones.
    r->OlderRequest = w->FirstRequest;
    w->FirstRequest = r;
    r->RWindow = w;
    r->Flags |= REQACTIVE;
    w->ReqCount++;
    w->Flags |= WFLG_INREQUEST;
    // Marks the gadgets as belonging to a requester before drawRequester refreshes them.
    for (Gadget* g = r->ReqGadget; g; g = g->NextGadget) g->GadgetType |= GTYP_REQGADGET;
    drawRequester(r, w);
    intuition_post(w, IDCMP_REQSET, 0, 0, r);
    return TRUE;
}

void EndRequest(Requester* r, Window* w) {
    IntuitionLock lock;
    if (!r || !intuition_window_valid(w)) return;
    // Walks the links themselves, so a requester can be taken from anywhere in the chain, not just
    // the top. One that isn't in this window is left alone and no message is posted.
    for (Requester** p = &w->FirstRequest; *p; p = &(*p)->OlderRequest) {
        if (*p != r) continue;
        intuition_abort_active_gadget(w);
        *p = r->OlderRequest;
        r->OlderRequest = nullptr;
        r->Flags &= (UWORD)~REQACTIVE;
        if (w->ReqCount > 0) w->ReqCount--;
        // The window stays blocked while another requester remains: with two open, ending either
        // takes ReqCount from 2 to 1 and keeps the flag.
        if (!w->FirstRequest) w->Flags &= ~WFLG_INREQUEST;
        if (r->Width > 0 && r->Height > 0) {
            // Rectangle edges are inclusive, hence the -1: left 10 and width 20 end at 29. The
            // area is erased and then reported as damage so that what lay beneath can be redrawn.
            Rectangle area = {r->LeftEdge, r->TopEdge, (WORD)(r->LeftEdge + r->Width - 1), (WORD)(r->TopEdge + r->Height - 1)};
            EraseRect(w->RPort, area.MinX, area.MinY, area.MaxX, area.MaxY);
            intuition_window_damage(w, &area);
        }
        intuition_post(w, IDCMP_REQCLEAR, 0, 0, r);
        return;
    }
}

// Formats the texts, sizes and opens a window around them, then adds one button per label. Returns
// null, with everything released, if there is no screen, no window or no memory for the buttons.
// The caller ends a successful one with FreeSysRequest.
Window* BuildEasyRequestArgs(Window* ref, const EasyStruct* es, ULONG idcmp, const IPTR* args) {
    if (!es) return nullptr;
    auto* sr = new SysRequest{};
    const IPTR* next = args;
    // Without a title of its own the requester borrows the reference window's, then falls back to
    // a fixed one.
    sr->title = es->es_Title ? es->es_Title : (ref && ref->Title ? ref->Title : "System Request");
    sr->text = format(es->es_TextFormat, args, &next);
    // Continues with the arguments left over from the text, so the text must be formatted first.
    sr->gadgetText = format(es->es_GadgetFormat, next, &next);
    sr->labels = splitBar(sr->gadgetText);
    sr->count = (int)sr->labels.size();
    {
        // Recorded before anything can fail, so the test kit sees the wording even when no window
        // appears. The lock covers just this block.
        IntuitionLock lock;
        gBuilt++;
        gLastTitle = sr->title;
        gLastText = sr->text;
        gLastGadgets = sr->gadgetText;
        gHaveLast = true;
    }
    Screen* screen = ref ? ref->WScreen : nullptr;
    bool locked = false;
    if (!screen) {
        // With no reference window the default public screen is used. The lock counts as a visitor
        // and stops the screen closing before our window is on it.
        screen = LockPubScreen(nullptr);
        locked = screen != nullptr;
    }
    if (!screen) {
        delete sr;
        return nullptr;
    }
    // A temporary RastPort with the screen's font measures the text, as the window doesn't exist
    // yet.
    RastPort rp;
    InitRastPort(&rp);
    SetFont(&rp, host_screen(screen)->font);
    // The text's widest line and the buttons set the size.
    std::vector<std::string> lines;
    // Splits at newlines; empty lines are kept and take up height.
    for (size_t start = 0;;) {
        size_t nl = sr->text.find('\n', start);
        lines.push_back(sr->text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    LONG textW = 0;
    for (auto& l : lines) textW = std::max<LONG>(textW, TextLength(&rp, l.c_str(), (ULONG)l.size()));
    LONG buttonsW = 0;
    std::vector<LONG> widths;
    for (auto& l : sr->labels) {
        // Each button has 8 pixels either side of its label and 8 after it: labels of 40 and 24
        // pixels make buttons of 56 and 40, and buttonsW 112.
        widths.push_back(TextLength(&rp, l.c_str(), (ULONG)l.size()) + 16);
        buttonsW += widths.back() + 8;
    }
    LONG lineH = rp.TxHeight + 1;
    LONG innerW = std::max<LONG>(textW + 24, buttonsW + 16);
    // Text lines, then spacing and one button row: two lines with lineH 9 give 18 + 16 + 9 + 8, so
    // 51.
    LONG innerH = (LONG)lines.size() * lineH + 16 + lineH + 8;
    if (innerW > screen->Width - 16) innerW = screen->Width - 16;
    sr->window = OpenWindowTags(nullptr, WA_PubScreen, screen, WA_Title, sr->title.c_str(), WA_InnerWidth, innerW,
                                WA_InnerHeight, innerH, WA_Left, (screen->Width - innerW) / 2, WA_Top,
                                (screen->Height - innerH) / 2, WA_DragBar, TRUE, WA_DepthGadget, TRUE,
                                WA_AutoAdjust, TRUE, WA_Activate, TRUE, WA_IDCMP, IDCMP_GADGETUP | idcmp, TAG_DONE);
    // The window now holds the screen open, so the visitor lock can go, whether or not opening
    // worked.
    if (locked) UnlockPubScreen(nullptr, screen);
    if (!sr->window) {
        delete sr;
        return nullptr;
    }
    Window* w = sr->window;
    RastPort wrp = *w->RPort;
    SetAPen(&wrp, intuition_pen(&host_screen(screen)->drawInfo, TEXTPEN));
    SetDrMd(&wrp, JAM1);
    for (size_t i = 0; i < lines.size(); ++i) {
        Move(&wrp, w->BorderLeft + 12, w->BorderTop + 8 + (LONG)i * lineH + wrp.TxBaseline);
        Text(&wrp, lines[i].c_str(), (ULONG)lines[i].size());
    }
    sr->gadgets = (Gadget*)AllocVec(sizeof(Gadget) * (ULONG)sr->count, MEMF_CLEAR);
    sr->texts = (IntuiText*)AllocVec(sizeof(IntuiText) * (ULONG)sr->count, MEMF_CLEAR);
    // Either array may be missing here; freeSysRequest closes the window and releases whichever
    // was allocated.
    if (!sr->gadgets || !sr->texts) {
        freeSysRequest(sr, true);
        return nullptr;
    }
    LONG gap = sr->count > 1 ? (w->GZZWidth - 16 - (buttonsW - 8 * sr->count)) / (sr->count - 1) : 0;
    LONG x = w->BorderLeft + 8;
    // Buttons are lineH + 4 tall, so this leaves 4 pixels between them and the bottom border.
    LONG y = w->Height - w->BorderBottom - lineH - 8;
    for (int i = 0; i < sr->count; ++i) {
        Gadget* g = &sr->gadgets[i];
        g->LeftEdge = (WORD)(sr->count == 1 ? (w->Width - widths[i]) / 2 : x);
        g->TopEdge = (WORD)y;
        g->Width = (WORD)widths[i];
        g->Height = (WORD)(lineH + 4);
        g->Flags = GFLG_GADGHCOMP;
        g->Activation = GACT_RELVERIFY;
        g->GadgetType = GTYP_BOOLGADGET;
        // The rightmost button answers 0 and the others count from 1 at the left: "Yes|No|Cancel"
        // gives 1, 2 and 0.
        g->GadgetID = (UWORD)(i == sr->count - 1 ? 0 : i + 1);
        IntuiText* it = &sr->texts[i];
        it->FrontPen = (UBYTE)intuition_pen(&host_screen(screen)->drawInfo, TEXTPEN);
        it->DrawMode = JAM1;
        it->LeftEdge = 8;
        it->TopEdge = 2;
        // Points into the label string without copying it, so the record must outlive the gadget.
        it->IText = (STRPTR)sr->labels[(size_t)i].c_str();
        g->GadgetText = it;
        // The cleared memory already ends the chain at the last button.
        if (i + 1 < sr->count) g->NextGadget = &sr->gadgets[i + 1];
        x += widths[i] + 8 + gap;
        intuition_draw_frame(&wrp, &host_screen(screen)->drawInfo, g->LeftEdge, g->TopEdge, g->Width, g->Height, false);
    }
    AddGList(w, sr->gadgets, (ULONG)~0, sr->count, nullptr);
    RefreshGList(sr->gadgets, w, nullptr, sr->count);
    // From here FreeSysRequest and a plain CloseWindow can both find the record and free it with
    // the window.
    host_window(w)->sysRequest = sr;
    return w;
}

// A queued answer first; then a button the user clicked; -2 while there is none and we may not
// wait; -1 for one of the caller's IDCMP classes (*idcmpPtr says which).
LONG SysReqHandler(Window* w, ULONG* idcmpPtr, BOOL waitInput) {
    // Null and 1 are results, not windows, and must not be dereferenced; each is returned as the
    // answer itself.
    if (!w) return 0;
    if ((IPTR)w == 1) return 1;
    // The deadline is fixed on entry, so messages that arrive don't extend it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gTimeoutMs);
    for (;;) {
        {
            // Held for one look at the queue and port, and released before the sleep so that other
            // threads can add answers or post messages.
            IntuitionLock lock;
            if (!gAnswers.empty()) {
                LONG a = gAnswers.front();
                gAnswers.pop_front();
                return a;
            }
            if (w->UserPort) {
                while (auto* im = (IntuiMessage*)GetMsg(w->UserPort)) {
                    // Class and gadget are read before ReplyMsg, because the message belongs to
                    // its sender again once replied to.
                    ULONG cls = im->Class;
                    Gadget* g = (Gadget*)im->IAddress;
                    ReplyMsg(&im->ExecMessage);
                    if (cls == IDCMP_GADGETUP && g) return g->GadgetID;
                    if (cls != IDCMP_GADGETUP) {
                        if (idcmpPtr) *idcmpPtr = cls;
                        return -1;
                    }
                }
            }
        }
        if (!waitInput) return -2;
        // Running out of time answers 0, the same as the rightmost button. The port was looked at
        // first, so even a zero timeout gets one check.
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Takes whatever BuildEasyRequestArgs returned, including null. The validity test comes before
// host_window so that a window already closed isn't read, and a window without a record is simply
// closed.
void FreeSysRequest(Window* w) {
    if (!w || (IPTR)w == 1) return;
    IntuitionLock lock;
    if (!intuition_window_valid(w)) return;
    SysRequest* sr = host_window(w)->sysRequest;
    if (sr) freeSysRequest(sr, true);
    else CloseWindow(w);
}

LONG EasyRequestArgs(Window* ref, const EasyStruct* es, ULONG* idcmpPtr, const IPTR* args) {
    // On entry *idcmpPtr holds the extra classes to listen for; on a -1 result it holds the class
    // that arrived.
    ULONG idcmp = idcmpPtr ? *idcmpPtr : 0;
    Window* w = BuildEasyRequestArgs(ref, es, idcmp, args);
    // A requester that can't be built answers 0, just as the rightmost button does.
    if (!w) return 0;
    LONG answer;
    // A waiting call gives -2 only if that value was queued as an answer; it is then used up and
    // the next one is taken.
    while ((answer = SysReqHandler(w, idcmpPtr, TRUE)) == -2) {
    }
    FreeSysRequest(w);
    return answer;
}

// May be called before the requester exists, as the answer waits for the next SysReqHandler call.
void host_sysreq_queue_answer(LONG answer) {
    IntuitionLock lock;
    gAnswers.push_back(answer);
}

// Resets the answers, the count and the last texts, but leaves the timeout as it was set.
void host_sysreq_clear() {
    IntuitionLock lock;
    gAnswers.clear();
    gBuilt = 0;
    gHaveLast = false;
    gLastTitle.clear();
    gLastText.clear();
    gLastGadgets.clear();
}

ULONG host_sysreq_count() {
    IntuitionLock lock;
    return gBuilt;
}

// False means nothing was built since the last clear; the buffers are then filled with empty
// strings.
bool host_sysreq_last(char* title, ULONG titleSize, char* text, ULONG textSize, char* gadgets, ULONG gadgetsSize) {
    IntuitionLock lock;
    copyOut(title, titleSize, gLastTitle);
    copyOut(text, textSize, gLastText);
    copyOut(gadgets, gadgetsSize, gLastGadgets);
    return gHaveLast;
}

void host_sysreq_set_timeout(LONG ms) {
    IntuitionLock lock;
    // A negative time becomes 0, which ends a wait after its first look.
    gTimeoutMs = ms < 0 ? 0 : ms;
}

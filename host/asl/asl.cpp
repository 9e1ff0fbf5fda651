// asl.library on this host: file and font requesters that do not show themselves. Each request
// records its tags and takes the answer a test queued (or is cancelled), from any task.
#include <cstring>
#include <new>
#include <deque>
#include <mutex>
#include <string>
#include <vector>
#include "exec/exec.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"
#include "intuition/hostintuition.h"
#include "libraries/asl.h"
#include "utility/utility.h"

namespace {

// A queued reply for one later request of the same type. File requests read drawer and file, font
// requests read the name, size, style, pens and mode, and a cancel reads neither.
struct Answer {
    ULONG type;
    bool cancel;
    std::string drawer, file;
    std::string fontName;
    UWORD size;
    UBYTE style, frontPen, backPen, drawMode;
};

// The caller is handed the address of this record as its requester, so req has to stay the first
// member. The string buffers live here too, because the requester's text fields point into them
// until FreeAslRequest.
struct AslRecord {
    union {
        FileRequester file;
        FontRequester font;
    } req;
    ULONG type;
    std::vector<TagItem> allocTags;  // what AllocAslRequest was given
    char drawer[256];
    char fileName[256];
    char pattern[128];
    char fontName[64];
};

// Guards the queue and the notes about the last request, since tests and requesting tasks may use
// them at the same time.
std::mutex gMutex;
std::deque<Answer> gAnswers;
std::vector<TagItem> gLastTags;
ULONG gLastType = 0;
ULONG gCount = 0;

// Cuts the text to size - 1 bytes and ends it with a zero, so a 64-byte buffer keeps at most 63
// characters. A null src gives an empty string; size must be at least 1.
void copyString(char* dest, size_t size, const char* src) {
    size_t n = src ? strnlen(src, size - 1) : 0;
    if (n) memcpy(dest, src, n);
    dest[n] = 0;
}

// Stores a flat list: NextTagItem follows the control tags such as TAG_SKIP and TAG_MORE, so only
// real tags land in the vector, and no TAG_DONE ends it.
void appendTags(std::vector<TagItem>& out, const TagItem* tags) {
    const TagItem* state = tags;
    while (TagItem* t = NextTagItem(&state)) out.push_back(*t);
}

// The initial values of a request become the requester's fields, as the user would see them.
void applyInitial(AslRecord* r, const TagItem* tags) {
    // A tag that is absent leaves its field alone, so values from the allocation or an earlier
    // request stay in force.
    if (r->type == ASL_FileRequest) {
        if (const TagItem* t = FindTagItem(ASLFR_InitialDrawer, tags)) copyString(r->drawer, sizeof(r->drawer), (const char*)t->ti_Data);
        if (const TagItem* t = FindTagItem(ASLFR_InitialFile, tags)) copyString(r->fileName, sizeof(r->fileName), (const char*)t->ti_Data);
        if (const TagItem* t = FindTagItem(ASLFR_InitialPattern, tags)) copyString(r->pattern, sizeof(r->pattern), (const char*)t->ti_Data);
        // The current value serves as the default, which makes a missing tag a no-op.
        r->req.file.fr_UserData = (APTR)GetTagData(ASLFR_UserData, (IPTR)r->req.file.fr_UserData, tags);
    } else if (r->type == ASL_FontRequest) {
        FontRequester& f = r->req.font;
        if (const TagItem* t = FindTagItem(ASLFO_InitialName, tags)) copyString(r->fontName, sizeof(r->fontName), (const char*)t->ti_Data);
        f.fo_Attr.ta_YSize = (UWORD)GetTagData(ASLFO_InitialSize, f.fo_Attr.ta_YSize, tags);
        f.fo_Attr.ta_Style = (UBYTE)GetTagData(ASLFO_InitialStyle, f.fo_Attr.ta_Style, tags);
        f.fo_FrontPen = (UBYTE)GetTagData(ASLFO_InitialFrontPen, f.fo_FrontPen, tags);
        f.fo_BackPen = (UBYTE)GetTagData(ASLFO_InitialBackPen, f.fo_BackPen, tags);
        f.fo_DrawMode = (UBYTE)GetTagData(ASLFO_InitialDrawMode, f.fo_DrawMode, tags);
        f.fo_UserData = (APTR)GetTagData(ASLFO_UserData, (IPTR)f.fo_UserData, tags);
    }
}

}  // namespace

// These must be set before the include that reads them, and kAslDef follows it because it uses the
// finished table.
#define HOST_TABLE "asl/asl.def"
#define HOST_TABLE_IMPL(name) asl_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#include "exec/host_table_gen.h"

namespace {
const HostLibraryDef kAslDef = {"asl.library", 50, 1, sizeof(Library), false, host_table_functions, host_table_function_count,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}  // namespace

void host_asl_register() { host_define_library(&kAslDef); }

APTR AllocAslRequest(ULONG reqType, const TagItem* tags) {
    if (reqType != ASL_FileRequest && reqType != ASL_FontRequest) return nullptr;
    auto* mem = AllocVec(sizeof(AslRecord), MEMF_CLEAR | MEMF_PUBLIC);
    if (!mem) return nullptr;
    // The record holds a std::vector, so it has to be constructed in the raw memory, and
    // FreeAslRequest has to run the destructor by hand before FreeVec.
    auto* r = new (mem) AslRecord();
    r->type = reqType;
    appendTags(r->allocTags, tags);
    if (reqType == ASL_FileRequest) {
        // The public fields point at the record's own buffers, so later copies into those buffers
        // reach the caller without touching the pointers again.
        r->req.file.fr_File = r->fileName;
        r->req.file.fr_Drawer = r->drawer;
        r->req.file.fr_Pattern = r->pattern;
    } else {
        r->req.font.fo_Attr.ta_Name = r->fontName;
        r->req.font.fo_Attr.ta_YSize = 8;
        copyString(r->fontName, sizeof(r->fontName), "topaz.font");
        r->req.font.fo_FrontPen = 1;
        r->req.font.fo_DrawMode = 1;
    }
    // Comes after the defaults, so that the caller's tags win over topaz.font at size 8.
    applyInitial(r, tags);
    return r;
}

void FreeAslRequest(APTR requester) {
    if (!requester) return;
    auto* r = (AslRecord*)requester;
    r->~AslRecord();
    FreeVec(r);
}

// Applies the tags, notes the request, then takes the oldest queued answer of the same type.
// Nothing waits for a user: without an answer the result is FALSE at once.
BOOL AslRequest(APTR requester, const TagItem* tags) {
    if (!requester) return FALSE;
    auto* r = (AslRecord*)requester;
    applyInitial(r, tags);
    Answer a{};
    bool have = false;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // Counted before an answer is looked for, so cancelled and unanswered requests count as
        // well.
        gCount++;
        gLastType = r->type;
        gLastTags = r->allocTags;
        // The request's tags go behind those of the allocation, which lets host_asl_last_tag
        // prefer them.
        appendTags(gLastTags, tags);
        // Answers of the other type are passed over and keep their place: with a file and then a
        // font answer queued, a font request takes the second and the file answer stays in front.
        for (auto it = gAnswers.begin(); it != gAnswers.end(); ++it) {
            if (it->type == r->type) {
                a = *it;
                gAnswers.erase(it);
                have = true;
                break;
            }
        }
    }
    // On a cancel the requester keeps the initial values applied above.
    if (!have || a.cancel) return FALSE;
    if (r->type == ASL_FileRequest) {
        copyString(r->drawer, sizeof(r->drawer), a.drawer.c_str());
        copyString(r->fileName, sizeof(r->fileName), a.file.c_str());
    } else {
        FontRequester& f = r->req.font;
        copyString(r->fontName, sizeof(r->fontName), a.fontName.c_str());
        f.fo_Attr.ta_YSize = a.size;
        f.fo_Attr.ta_Style = a.style;
        f.fo_FrontPen = a.frontPen;
        f.fo_BackPen = a.backPen;
        f.fo_DrawMode = a.drawMode;
    }
    return TRUE;
}

// A null drawer or file is queued as an empty string, which then clears the field instead of
// keeping its initial value.
void host_asl_queue_file(const char* drawer, const char* file) {
    std::lock_guard<std::mutex> lock(gMutex);
    Answer a{};
    a.type = ASL_FileRequest;
    a.drawer = drawer ? drawer : "";
    a.file = file ? file : "";
    gAnswers.push_back(a);
}

void host_asl_queue_font(const char* name, UWORD size, UBYTE style, UBYTE frontPen, UBYTE backPen, UBYTE drawMode) {
    std::lock_guard<std::mutex> lock(gMutex);
    Answer a{};
    a.type = ASL_FontRequest;
    a.fontName = name ? name : "";
    a.size = size;
    a.style = style;
    a.frontPen = frontPen;
    a.backPen = backPen;
    a.drawMode = drawMode;
    gAnswers.push_back(a);
}

// Uses up one request of that type. It matters when further answers are queued behind it, as an
// empty queue cancels anyway.
void host_asl_queue_cancel(ULONG reqType) {
    std::lock_guard<std::mutex> lock(gMutex);
    Answer a{};
    a.type = reqType;
    a.cancel = true;
    gAnswers.push_back(a);
}

void host_asl_clear() {
    std::lock_guard<std::mutex> lock(gMutex);
    gAnswers.clear();
    gLastTags.clear();
    gLastType = 0;
    gCount = 0;
}

ULONG host_asl_request_count() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gCount;
}

ULONG host_asl_last_type() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gLastType;
}

// The search runs to the end so that the last match wins: a tag given to both AllocAslRequest and
// AslRequest yields the latter's value. When the tag is absent, *value is left as it was; value
// may be null to ask only whether it was given.
bool host_asl_last_tag(ULONG tag, IPTR* value) {
    std::lock_guard<std::mutex> lock(gMutex);
    bool found = false;
    for (const TagItem& t : gLastTags) {
        if (t.ti_Tag == tag) {
            if (value) *value = t.ti_Data;
            found = true;
        }
    }
    return found;
}

// The test kit's programs: hunk files that stand for registered programs, and the programs.
#include "testkit/programs.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/programs.h"
#include "exec/exec.h"
#include "workbench/workbench.h"

namespace {

// Builds loadable hunk files in memory and supplies the C++ functions registered under program
// names. testkit_hunk_file joins the code hunk, its relocations and an optional data hunk, and
// testkit_write_program saves the result through dos. The registered functions pass their text to
// tell, which stores it in g_reports and, for a Shell start, also writes it to the program's
// output. g_mutex guards both the reports and the set of waiting tasks, so tests can read them
// while programs run. Longwords go out high byte first, as hunk files require.
void put_long(std::string& out, ULONG value) {
    out += char(value >> 24);
    out += char(value >> 16);
    out += char(value >> 8);
    out += char(value);
}
// Overwrites four bytes that must already exist; code_hunk uses it for offsets known only once the
// strings are in place.
void set_long(std::string& out, size_t at, ULONG value) {
    for (int i = 0; i < 4; ++i) out[at + i] = char(value >> (24 - 8 * i));
}
// Hunk sizes count longwords, so 13 bytes grow to 16. An empty string stays empty, which
// testkit_hunk_file uses to leave out the data hunk.
void pad_longword(std::string& out) {
    while (out.size() % 4) out += '\0';
}

// The first code hunk: the stub, the marker and the program's name, then an optional resident
// tag whose pointers (to itself, its end, its name and id string) are relocated within the hunk.
std::string code_hunk(const TestkitProgramFile& file, std::vector<ULONG>& relocations) {
    std::string code;
    put_long(code, HOST_PROGRAM_STUB);
    put_long(code, HOST_PROGRAM_MARKER);
    // The length is stored in one byte, so a longer name is cut to 255.
    std::string name = file.program.substr(0, 255);
    code += char(name.size());
    code += name;
    pad_longword(code);
    // Leaving relocations empty here also keeps the relocation block out of the file.
    if (file.resident_name.empty()) return code;
    size_t tag = code.size();
    // With the program name "echo" the tag starts at 16: two longwords, a length byte and four
    // letters make 13, padded to 16. Fields not set below stay zero.
    code += std::string(26, '\0');
    code[tag] = char(0x4A);  // RTC_MATCHWORD
    code[tag + 1] = char(0xFC);
    code[tag + 11] = char(file.resident_version);
    pad_longword(code);
    size_t name_at = code.size();
    code += file.resident_name + '\0';
    size_t id_at = code.size();
    code += file.resident_id + '\0';
    pad_longword(code);
    // These are offsets from the start of the hunk; the loader adds the hunk's address to each
    // relocated longword. For a tag at 16 the relocated places are 18, 22, 30 and 34.
    set_long(code, tag + 2, (ULONG)tag);          // rt_MatchTag
    set_long(code, tag + 6, (ULONG)code.size());  // rt_EndSkip
    set_long(code, tag + 14, (ULONG)name_at);     // rt_Name
    set_long(code, tag + 18, (ULONG)id_at);       // rt_IdString
    relocations = {ULONG(tag + 2), ULONG(tag + 6), ULONG(tag + 14), ULONG(tag + 18)};
    return code;
}

std::mutex g_mutex;
std::vector<std::string> g_reports;
std::set<Task*> g_waiters;

void report(const std::string& text) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_reports.push_back(text);
}

std::string lock_name(BPTR lock) {
    char buffer[512] = {};
    // A missing lock and a failed lookup both give "?", so a report is still made.
    if (!lock || !NameFromLock(lock, buffer, sizeof(buffer))) return "?";
    return buffer;
}

std::string common_part() {
    // The cast needs the caller to be a Process, not a bare Task, because pr_StackSize lies beyond
    // the Task part.
    auto* me = (Process*)FindTask(nullptr);
    return " home=" + lock_name(GetProgramDir()) + " stack=" + std::to_string(me->pr_StackSize);
}

std::string workbench_part(const WBStartup* startup) {
    std::string text = "workbench args=" + std::to_string(startup->sm_NumArgs);
    text += " window=" + std::string(startup->sm_ToolWindow ? startup->sm_ToolWindow : "");
    for (LONG i = 0; i < startup->sm_NumArgs; ++i) {
        const WBArg& arg = startup->sm_ArgList[i];
        // A null name prints as nothing, since building a string from a null pointer is undefined.
        text += " [" + lock_name(arg.wa_Lock) + "|" + (arg.wa_Name ? arg.wa_Name : "") + "]";
    }
    return text;
}

std::string shell_part(CONST_STRPTR arguments, LONG length) {
    // The length decides where the text ends, and a negative one counts as zero. Trailing newlines
    // and spaces are trimmed next, so "a b \n" is reported as "a b".
    std::string text(arguments, (size_t)std::max<LONG>(length, 0));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return "shell args=" + text;
}

// Reports on the Shell's output too, so a user sees what the program got.
void tell(const std::string& text, bool shell) {
    // The report is stored first, so it survives a missing or failing output.
    report(text);
    if (!shell) return;
    std::string line = text + "\n";
    if (BPTR out = Output()) Write(out, line.data(), (LONG)line.size());
}

// A startup message means a Workbench start; without one the arguments come from the Shell.
LONG echo_program(CONST_STRPTR arguments, LONG length, WBStartup* startup) {
    std::string text = "echo " + (startup ? workbench_part(startup) : shell_part(arguments, length));
    tell(text + common_part(), !startup);
    return RETURN_OK;
}

LONG waiter_program(CONST_STRPTR, LONG, WBStartup* startup) {
    Task* me = FindTask(nullptr);
    {
        std::lock_guard<std::mutex> g(g_mutex);
        // The task joins the set before it waits. A break sent in between is not lost, because
        // exec keeps the signal pending and Wait then returns at once.
        g_waiters.insert(me);
    }
    Wait(SIGBREAKF_CTRL_C);
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_waiters.erase(me);
    }
    // This must stay outside the locked block, as report takes the same non-recursive mutex. The
    // task has already left the set, so a count of zero waiters does not mean this report has
    // arrived.
    tell("waiter ended", !startup);
    return RETURN_OK;
}

LONG fail_program(CONST_STRPTR, LONG, WBStartup* startup) {
    tell("fail", !startup);
    return RETURN_FAIL;
}

}  // namespace

std::string testkit_hunk_file(const TestkitProgramFile& file) {
    std::vector<ULONG> relocations;
    std::string code = code_hunk(file, relocations);
    std::string data = file.version.empty() ? std::string() : file.version + '\0';
    pad_longword(data);
    ULONG hunks = data.empty() ? 1 : 2;
    std::string out;
    put_long(out, HUNK_HEADER);
    put_long(out, 0);  // no resident libraries
    put_long(out, hunks);
    put_long(out, 0);
    put_long(out, hunks - 1);
    // Each hunk's size stands in the header and again at the hunk itself, and both must agree.
    put_long(out, ULONG(code.size() / 4));
    if (hunks == 2) put_long(out, ULONG(data.size() / 4));
    put_long(out, HUNK_CODE);
    put_long(out, ULONG(code.size() / 4));
    out += code;
    if (!relocations.empty()) {
        // The block holds a count, the target hunk's number and the offsets; a zero count ends it.
        put_long(out, HUNK_RELOC32);
        put_long(out, ULONG(relocations.size()));
        put_long(out, 0);  // into this hunk
        for (ULONG offset : relocations) put_long(out, offset);
        put_long(out, 0);
    }
    put_long(out, HUNK_END);
    if (hunks == 2) {
        put_long(out, HUNK_DATA);
        put_long(out, ULONG(data.size() / 4));
        out += data;
        put_long(out, HUNK_END);
    }
    return out;
}

bool testkit_write_program(CONST_STRPTR path, const TestkitProgramFile& file) {
    std::string bytes = testkit_hunk_file(file);
    BPTR fh = Open(path, MODE_NEWFILE);
    if (!fh) return false;
    bool written = Write(fh, bytes.data(), (LONG)bytes.size()) == (LONG)bytes.size();
    // Close comes first in the test so that the file is closed even after a short write.
    return Close(fh) && written;
}

void testkit_register_programs() {
    host_dos_register_program("echo", echo_program);
    host_dos_register_program("waiter", waiter_program);
    host_dos_register_program("fail", fail_program);
}

// Returns a copy, so the caller can read it while programs go on reporting.
std::vector<std::string> testkit_program_reports() {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_reports;
}

void testkit_program_reports_clear() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_reports.clear();
}

int testkit_waiters_waiting() {
    std::lock_guard<std::mutex> g(g_mutex);
    return (int)g_waiters.size();
}

// Only sends the signals. Each waiter removes itself afterwards, so testkit_waiters_waiting may
// not drop to zero at once.
void testkit_break_waiters() {
    // A waiter leaves the set only under the mutex, so none of these has ended.
    std::lock_guard<std::mutex> g(g_mutex);
    for (Task* task : g_waiters) Signal(task, SIGBREAKF_CTRL_C);
}

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "intuition/intuition_protos.h"

#include "common/platform.h"
#include "dos/dos.h"
#include "dos/hostdos.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/install.h"
#include "libraries/zarn5/progress.h"
#include "testkit/dosroot.h"
#include "testkit/input.h"

namespace {

const bool g_platform = test_platform_for_run({.install = zarn5_install, .open_library = true});

// Days since 1 January 1978 of a date, counted independently of dos.
LONG days_of(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    return (LONG)(sys_days(std::chrono::year(year) / month / day) - sys_days(1978y / January / 1)).count();
}

struct Found {
    BOOL result;
    short version, revision;
    LONG days;  // -1: no date
};

class FileVersion : public ::testing::Test {
protected:
    std::string put(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(test_dos_root().write_host("Ram/" + name, bytes));
        return "RAM:" + name;
    }
    Found version_of(const std::string& path, ProgressWindow* progress = nullptr) {
        short version = -7, revision = -7;
        struct DateStamp date{11, 22, 33};
        Found f;
        f.result = L_GetFileVersion(const_cast<char*>(path.c_str()), &version, &revision, &date, progress);
        f.version = version;
        f.revision = revision;
        f.days = (date.ds_Days || date.ds_Minute || date.ds_Tick) ? date.ds_Days : -1;
        EXPECT_EQ(date.ds_Minute, 0);
        EXPECT_EQ(date.ds_Tick, 0);
        return f;
    }
};

void be16(std::string& s, unsigned v) {
    s += (char)(v >> 8);
    s += (char)v;
}
void be32(std::string& s, unsigned long v) {
    be16(s, (unsigned)(v >> 16));
    be16(s, (unsigned)v);
}

// A hunk executable whose first code hunk holds `before` bytes of code, a resident tag whose
// identification string points at `id_at` (a hunk-relative offset) and the string `id`.
std::string executable(size_t before, const std::string& id, long id_at = -1) {
    std::string code(before, '\x4e');
    const size_t tag_at = code.size();
    be16(code, 0x4AFC);
    be32(code, tag_at);                   // rt_MatchTag
    be32(code, 0);                        // rt_EndSkip
    code += '\x80';                       // flags, version, type, priority
    code += '\x03';
    code += '\x09';
    code += '\x00';
    be32(code, 0);                        // rt_Name
    const size_t string_at = tag_at + 26;
    be32(code, id_at < 0 ? string_at : (unsigned long)id_at);  // rt_IdString
    be32(code, 0);                        // rt_Init
    code += id;
    while (code.size() % 4) code += '\0';
    std::string file;
    be32(file, 0x3F3);
    be32(file, 0);      // no resident library names
    be32(file, 1);      // one hunk
    be32(file, 0);
    be32(file, 0);
    be32(file, code.size() / 4);
    be32(file, 0x3E9);
    be32(file, code.size() / 4);
    file += code;
    be32(file, 0x3F2);
    return file;
}

}  // namespace

TEST_F(FileVersion, TextStringsWithAndWithoutDates) {
    const struct {
        const char* text;
        Found want;
    } cases[] = {
        {"junk\n$VER: tool 2.15 (12-Mar-1998)\n", {TRUE, 2, 15, days_of(1998, 3, 12)}},
        {"$VER: tool 2.15 (12.13.98)", {TRUE, 2, 15, -1}},       // month 13: no date
        {"$VER: tool 40 (1.1.99)", {TRUE, 40, 0, days_of(1999, 1, 1)}},
        {"$VER: tool\n2.15 (1.1.99)", {FALSE, 0, 0, -1}},          // the name ends the line
        {"$VER: tool 3.1 (1.2.05)", {TRUE, 3, 1, -1}},            // a two-digit year of 77 or less
        {"$VER: tool 3.1 (1.2.2005)", {TRUE, 3, 1, days_of(2005, 2, 1)}},
        {"$VER: tool 2.15 (12.3.11)", {TRUE, 2, 15, -1}},
        {"$VER: tool 2.15 (12.3.2011)", {TRUE, 2, 15, days_of(2011, 3, 12)}},
        {"$VER: tool 1.2 (3 dec 1980)", {TRUE, 1, 2, days_of(1980, 12, 3)}},
        {"$VER:  spaced   7.8", {TRUE, 7, 8, -1}},
        {"$$VER: twice 5.6", {TRUE, 5, 6, -1}},
        {"$VE$VER: again 5.7", {TRUE, 5, 7, -1}},
        {"$VER: tool (no numbers)", {FALSE, 0, 0, -1}},
        {"no marker at all 1.2", {FALSE, 0, 0, -1}},
        {"", {FALSE, 0, 0, -1}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const Found got = version_of(put("v" + std::to_string(n++), c.text));
        EXPECT_EQ(got.result, c.want.result) << c.text;
        EXPECT_EQ(got.version, c.want.version) << c.text;
        EXPECT_EQ(got.revision, c.want.revision) << c.text;
        EXPECT_EQ(got.days, c.want.days) << c.text;
    }
    EXPECT_FALSE(L_GetFileVersion(const_cast<char*>("RAM:missing"), nullptr, nullptr, nullptr, nullptr));
}

TEST_F(FileVersion, TruncatedAtEachByte) {
    // What each prefix of the text gives, worked out from the parsing steps.
    const std::string full = "$VER: tool 2.15 (12-Mar-1998)";
    for (size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(length);
        const std::string prefix = full.substr(0, length);
        const Found got = version_of(put("cut", prefix));
        BOOL result = length >= 14;                      // "$VER: tool 2.1" at least
        short version = length >= 12 ? 2 : 0;           // the version stays set when it fails later
        short revision = length >= 15 ? 15 : (length == 14 ? 1 : 0);
        LONG days = -1;
        if (length >= 27) days = days_of(1999, 3, 12);   // "(12-Mar-199": 199 less 100 is 99
        if (length >= 28) days = days_of(1998, 3, 12);
        EXPECT_EQ(got.result, result);
        EXPECT_EQ(got.version, version);
        EXPECT_EQ(got.revision, revision);
        EXPECT_EQ(got.days, days);
    }
}

TEST_F(FileVersion, MarkersAtBlockEdgesAndFarIntoTheFile) {
    // Blocks scan 4064 bytes each: a marker split across that edge, one just before it whose
    // text runs on into the next block, and one deep in a larger file.
    for (size_t at : {4060ul, 4062ul, 4050ul, 100000ul}) {
        SCOPED_TRACE(at);
        std::string bytes(at, 'x');
        bytes += "$VER: far 9.12 (2.2.1990)\n";
        bytes += std::string(300, 'y');
        const Found got = version_of(put("edge", bytes));
        EXPECT_TRUE(got.result);
        EXPECT_EQ(got.version, 9);
        EXPECT_EQ(got.revision, 12);
        EXPECT_EQ(got.days, days_of(1990, 2, 2));
    }
}

TEST_F(FileVersion, ResidentTagOfAnExecutable) {
    const Found got = version_of(put("exe", executable(40, "mylib 3.7 (2.2.02)\r\n")));
    EXPECT_TRUE(got.result);
    EXPECT_EQ(got.version, 3);
    EXPECT_EQ(got.revision, 7);
    EXPECT_EQ(got.days, -1);
    // A tag beyond the first 256 words of the hunk scan is still found inside the hunk.
    const Found deep = version_of(put("deep", executable(3000, "deep 4.1 (1.1.1999)\n")));
    EXPECT_TRUE(deep.result);
    EXPECT_EQ(deep.version, 4);
    EXPECT_EQ(deep.days, days_of(1999, 1, 1));
    // A "$VER:" text wins over the tag; a tag whose string lies past the end gives nothing.
    const Found text = version_of(put("both", executable(8, "tag 1.1\n") + "$VER: text 2.2"));
    EXPECT_EQ(text.version, 2);
    EXPECT_FALSE(version_of(put("past", executable(8, "tag 1.1\n", 0x7FFFFF0))).result);
    // The same bytes without the executable's header are data: only 512 bytes are searched.
    std::string data = executable(40, "mylib 3.7\n");
    data[3] = 0;
    EXPECT_FALSE(version_of(put("data", data)).result);
    // Every truncation of an executable ends without a crash.
    const std::string exe = executable(16, "short 1.2 (1.1.80)\n");
    for (size_t length = 0; length < exe.size(); ++length) version_of(put("cutexe", exe.substr(0, length)));
}

TEST_F(FileVersion, LargeFileWithTheProgressWindow) {
    const std::string path = put("large", std::string(1 << 20, 'z') + "$VER: big 6.3\n");
    TagItem tags[] = {{ZPW_Title, (IPTR) "Searching"}, {ZPW_Flags, ZPWF_FileName | ZPWF_FileSize | ZPWF_Abort},
                      {TAG_END, 0}};
    ProgressWindow* progress = L_OpenProgressWindow(tags);
    ASSERT_NE(progress, nullptr);
    Found got = version_of(path, progress);
    EXPECT_TRUE(got.result);
    EXPECT_EQ(got.version, 6);
    EXPECT_EQ(progress->pw_FileSize, (1 << 20) + 14);
    EXPECT_EQ(progress->pw_FileDone, progress->pw_FileSize) << "the find shows the whole file done";

    // Stopped by a click on its Abort button: the search reads one block and gives up.
    ASSERT_NE(progress->pw_Window, nullptr);
    ASSERT_NE(progress->pw_Abort, nullptr);
    Gadget* abort = progress->pw_Abort;
    testkit_click_window(progress->pw_Window, abort->LeftEdge + abort->Width / 2, abort->TopEdge + abort->Height / 2);
    for (int i = 0; i < 400 && !(__atomic_load_n(&progress->pw_Flags, __ATOMIC_ACQUIRE) & ZPWF_AbortRequested); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    host_dos_reset_counts();
    got = version_of(path, progress);
    EXPECT_FALSE(got.result);
    EXPECT_EQ(host_dos_call_count(LVO_Read), 1u);
    L_CloseProgressWindow(progress);
}

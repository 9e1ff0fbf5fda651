// The run-time trace of the AmigaOS 4 build: settings, filtering and the forms of its lines.
#include <sstream>
#include <string>
#include <thread>

#include "core/debugtrace.h"
#include "dos/dos.h"
#include "dos/var.h"
#include "frame/frame.h"
#include "misc_fixture.h"
#include "stderr_capture.h"

namespace {

// A fresh trace, set up from `setting` (NULL: no variable); returns what the setup printed.
std::string set_up_trace(const char* setting) {
    // Each call starts again from the defaults, so a test may run several settings in a row: after
    // "ansi" the next settings expect the colours off.
    InitDebug(zarn_frame::id_string());
    if (setting)
        SetVar(ZARN_DEBUG_VARIABLE, setting, -1, GVF_GLOBAL_ONLY);
    else
        DeleteVar(ZARN_DEBUG_VARIABLE, GVF_GLOBAL_ONLY);
    // The capture begins here, so the returned text is what SetupDebug printed.
    StderrCapture out;
    SetupDebug();
    // The settings have been read by now, and a variable left behind would reach the next test's
    // trace.
    DeleteVar(ZARN_DEBUG_VARIABLE, GVF_GLOBAL_ONLY);
    return out.take();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(Misc, TraceDefaultsWithoutTheVariable) {
    const std::string setup = set_up_trace(nullptr);
    // In 0x76 the bit 0x01 of ctrace is off. In the flags, 3 is "always" (1) and "startup" (2), so
    // "utf" (4) is off. The cases below follow from these bits.
    EXPECT_EQ(debug_classes.load(), 0x76u);
    EXPECT_EQ(debug_flags.load(), 3u);
    EXPECT_TRUE(contains(setup, "zarn5.library 68.16")) << setup;
    EXPECT_TRUE(contains(setup, "Initializing runtime debugging:\n"));
    EXPECT_TRUE(contains(setup, "set debug classes/flags (env:zarn5.library.debug): 00000076/00000003\n"));
    EXPECT_TRUE(contains(setup, "** Normal processing follows ****"));

    struct Case {
        ULONG dclass, dflags;
        bool printed;
    };
    const Case cases[] = {
        {DBC_CTRACE, DBF_ALWAYS, false},
        {DBC_ERROR, DBF_UTF, true},      // error and warning lines print whatever the settings
        {DBC_WARNING, DBF_UTF, true},
        {DBC_REPORT, DBF_ALWAYS, true},
        {DBC_REPORT, DBF_UTF, false},
        {DBC_DEBUG, DBF_ALWAYS | DBF_STARTUP, true},
        {DBC_DEBUG | DBC_CTRACE, DBF_ALWAYS, false},  // every bit must be enabled
    };
    for (const Case& c : cases) {
        StderrCapture out;
        _DPRINTF(c.dclass, c.dflags, "file.cpp", 12, "value %ld of %s", 5, "five");
        EXPECT_EQ(out.take(), c.printed ? "file.cpp:12:value 5 of five\n" : "") << c.dclass << "/" << c.dflags;
    }
    // The library's own trace calls name their file by its path in the source tree.
    StderrCapture out;
    DBG_PRINTF(DBC_ERROR, DBF_ALWAYS, "here");
    const std::string line = out.take();
    // rfind with position 0 tests that the line starts with the path. The line number after it is
    // left out, as it moves with edits.
    EXPECT_EQ(line.rfind("tests/core/debugtrace_test.cpp:", 0), 0u) << line;
}

TEST_F(Misc, TraceWordsSetAndClearClassesFlagsAndColours) {
    // A word with '@' names a class and one without it a flag, and '!' clears instead of sets.
    // Commas, semicolons and blanks part the words. Here ctrace makes 0x76 | 0x01 = 0x77, and
    // clearing startup makes 3 - 2 = 1.
    const std::string setup = set_up_trace("@ctrace, !startup;ansi");
    EXPECT_EQ(debug_classes.load(), 0x77u);
    EXPECT_EQ(debug_flags.load(), 1u);
    EXPECT_EQ(ansi_output.load(), 1);
    EXPECT_TRUE(contains(setup, "set 'ctrace' debug class flag\n")) << setup;
    EXPECT_TRUE(contains(setup, "clear 'startup' debug flag\n"));
    EXPECT_TRUE(contains(setup, "ansi output enabled\n"));
    EXPECT_TRUE(contains(setup, ": 00000077/00000001\n"));

    StderrCapture out;
    _DPRINTF(DBC_ERROR, DBF_ALWAYS, "f.cpp", 1, "bad");
    _DPRINTF(DBC_WARNING, DBF_ALWAYS, "f.cpp", 2, "odd");
    _DPRINTF(DBC_CTRACE, DBF_ALWAYS, "f.cpp", 3, "trace");
    _DPRINTF(DBC_REPORT, DBF_ALWAYS, "f.cpp", 4, "note");
    _SHOWMSG(DBC_REPORT, DBF_ALWAYS, "shown", "f.cpp", 5);
    // Errors are red, warnings magenta, ctrace lines yellow and reports green. The colour is reset
    // before the newline, so it does not run into the next line.
    EXPECT_EQ(out.take(),
              "\33[0;31mf.cpp:1:bad\33[0m\n"
              "\33[0;35mf.cpp:2:odd\33[0m\n"
              "\33[0;33mf.cpp:3:trace\33[0m\n"
              "\33[0;32mf.cpp:4:note\33[0m\n"
              "\33[0;32mf.cpp:5:shown\33[0m\n");

    struct Case {
        const char* setting;
        ULONG classes, flags;
    };
    // Each setting changes the defaults 0x76 and 3. "@!debug" clears 0x10 and "@timeval" sets
    // 0x08, which gives 0x6E, and "utf" adds 4 to make 7. "!all" clears the flags and leaves the
    // classes alone, while "@!all" does the reverse, so a following "@ERROR" leaves just 0x20.
    const Case cases[] = {
        {"@debugging", 0x76, 3},             // a word that begins with a whole name
        {"@!debug @timeval utf", 0x6E, 7},
        {"!all", 0x76, 0},
        {"bogus @nothing !none", 0x76, 3},  // unknown words change nothing
        {"@!all,,;;@ERROR", 0x20, 3},       // empty words are skipped, case is ignored
    };
    for (const Case& c : cases) {
        set_up_trace(c.setting);
        EXPECT_EQ(debug_classes.load(), c.classes) << c.setting;
        EXPECT_EQ(debug_flags.load(), c.flags) << c.setting;
        EXPECT_EQ(ansi_output.load(), 0) << c.setting;
    }
}

// The level rises and falls even when the entry and exit lines are suppressed. Otherwise the error
// line would lose its two blanks, and lines after a change of settings would be indented wrongly.
TEST_F(Misc, TraceWithEveryClassClearedKeepsOnlyErrorsAndWarnings) {
    set_up_trace("@!all");
    EXPECT_EQ(debug_classes.load(), 0u);
    StderrCapture out;
    _ENTER(DBC_CTRACE, "f.cpp", 1, "outer");
    _ENTER(DBC_CTRACE, "f.cpp", 2, "inner");
    EXPECT_EQ(indent_level.load(), 2) << "the nesting counts while nothing prints";
    _DPRINTF(DBC_DEBUG, DBF_ALWAYS, "f.cpp", 3, "quiet");
    _DPRINTF(DBC_ERROR, DBF_ALWAYS, "f.cpp", 4, "loud");
    _LEAVE(DBC_CTRACE, "f.cpp", 5, "inner");
    // _RETURN lowers the level just as _LEAVE does, so each _ENTER needs exactly one of the two.
    _RETURN(DBC_CTRACE, "f.cpp", 6, "outer", 1);
    EXPECT_EQ(indent_level.load(), 0);
    EXPECT_EQ(out.take(), "  f.cpp:4:loud\n");
}

// The entry line is printed before the level rises and the exit line after it falls, so both stand
// in the same column and what lies between is one blank further in. _RETURN adds the result in
// both forms: 42 is 0x2a.
TEST_F(Misc, TraceEntryAndExitLinesAreIndented) {
    set_up_trace("@ctrace");
    StderrCapture out;
    _ENTER(DBC_CTRACE, "f.cpp", 10, "initBase");
    _DPRINTF(DBC_DEBUG, DBF_ALWAYS, "f.cpp", 11, "inside");
    _RETURN(DBC_CTRACE, "f.cpp", 12, "initBase", 42);
    _ENTER(DBC_CTRACE, "f.cpp", 13, "freeBase");
    _LEAVE(DBC_CTRACE, "f.cpp", 14, "freeBase");
    EXPECT_EQ(out.take(),
              "f.cpp:10:Entering initBase\n"
              " f.cpp:11:inside\n"
              "f.cpp:12:Leaving initBase (result 0x0000002a, 42)\n"
              "f.cpp:13:Entering freeBase\n"
              "f.cpp:14:Leaving freeBase\n");
}

TEST_F(Misc, TraceShowsValuesStringsAndPointers) {
    set_up_trace(nullptr);
    struct Case {
        LONG value, size;
        const char* line;
    };
    // The size in bytes sets the hexadecimal digits: 1 gives two, 2 gives four and 4 gives eight.
    // A size of 1 adds the character, written as an escape for a control code such as 7. The value
    // 300 needs three digits and does not fit a byte, so it gets no character.
    const Case cases[] = {
        {65, 1, "f.cpp:1:v = 65, 0x41, 'A'\n"},
        {7, 1, "f.cpp:1:v = 7, 0x07, '\\x07'\n"},
        {0xE9, 1, "f.cpp:1:v = 233, 0xe9, '\xE9'\n"},
        {300, 1, "f.cpp:1:v = 300, 0x12c\n"},
        {65, 2, "f.cpp:1:v = 65, 0x0041\n"},
        {-1, 4, "f.cpp:1:v = -1, 0xffffffff\n"},
    };
    for (const Case& c : cases) {
        StderrCapture out;
        _SHOWVALUE(DBC_DEBUG, DBF_ALWAYS, c.value, c.size, "v", "f.cpp", 1);
        EXPECT_EQ(out.take(), c.line) << c.value << "/" << c.size;
    }

    StderrCapture out;
    _SHOWPOINTER(DBC_DEBUG, DBF_ALWAYS, nullptr, "p", "f.cpp", 2);
    _SHOWSTRING(DBC_DEBUG, DBF_ALWAYS, nullptr, "s", "f.cpp", 3);
    _SHOWVALUE(DBC_CTRACE, DBF_ALWAYS, 1, 4, "hidden", "f.cpp", 4);  // show lines obey the class
    _SHOWMSG(DBC_DEBUG, DBF_UTF, "hidden", "f.cpp", 5);             // and the flags
    // Four calls, two lines: ctrace and utf are both off in the defaults. A null string prints as
    // NULL and is not read.
    EXPECT_EQ(out.take(), "f.cpp:2:p = NULL\nf.cpp:3:s = NULL\n");

    const char* text = "hi";
    StderrCapture named;
    _SHOWSTRING(DBC_DEBUG, DBF_ALWAYS, text, "text", "f.cpp", 6);
    const std::string line = named.take();
    // The address differs from run to run, so the start and the end of the line are checked apart.
    EXPECT_EQ(line.rfind("f.cpp:6:text = 0x", 0), 0u) << line;
    EXPECT_TRUE(contains(line, " \"hi\"\n")) << line;
}

// The 3000 characters must be cut, yet the line needs its newline, or the next text would run on
// behind it. The last six characters "\nnext\n" show both line ends.
TEST_F(Misc, TraceLinesAreCutToTheBufferAndStillEnd) {
    set_up_trace(nullptr);
    const std::string long_text(3000, 'x');
    StderrCapture out;
    _DPRINTF(DBC_DEBUG, DBF_ALWAYS, "f.cpp", 1, "%s", long_text.c_str());
    _DBPRINTF("%s\n", "next");
    const std::string text = out.take();
    ASSERT_LT(text.size(), 1100u);
    EXPECT_EQ(text.substr(text.size() - 6), "\nnext\n");
}

// Two threads write 200 lines each through the same trace. A line carries its name and number
// twice, as in "first:12:first says 12", so a mix of two lines does not match when it is rebuilt
// from its own start.
TEST_F(Misc, TraceLinesOfTasksTracingAtOnceStayWhole) {
    set_up_trace(nullptr);
    constexpr int kLines = 200;
    _ENTER(DBC_CTRACE, "f.cpp", 1, "outer");  // not shown, but every line is indented by one blank
    // Starts after _ENTER and ends before the text of _LEAVE could matter: both belong to ctrace,
    // which is off here.
    StderrCapture out;
    auto trace = [](const char* who) {
        for (int i = 0; i < kLines; ++i) _DPRINTF(DBC_DEBUG, DBF_ALWAYS, who, i, "%s says %ld", who, (LONG)i);
    };
    std::thread first(trace, "first");
    std::thread second(trace, "second");
    first.join();
    second.join();
    _LEAVE(DBC_CTRACE, "f.cpp", 2, "outer");
    std::istringstream lines(out.take());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // Exactly one blank: none, or two in a row, would mean that the shared level was wrong or
        // that two lines were mixed.
        ASSERT_TRUE(line.size() > 1 && line[0] == ' ' && line[1] != ' ') << line;
        line.erase(0, 1);
        const std::string who = line.substr(0, line.find(':'));
        ASSERT_TRUE(who == "first" || who == "second") << line;
        // Takes the digits between the first and the second colon.
        const std::string number = line.substr(who.size() + 1, line.find(':', who.size() + 1) - who.size() - 1);
        EXPECT_EQ(line, who + ":" + number + ":" + who + " says " + number);
    }
    // The checks above cannot notice a line that is missing altogether, so the total must be 400.
    EXPECT_EQ(count, 2 * kLines);
}

}  // namespace

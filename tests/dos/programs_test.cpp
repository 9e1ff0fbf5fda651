// Programs on the host: hunk files, LoadSeg, processes running them, and the Shell.
#include <atomic>
#include <cstring>

#include "dos/dostags.h"
#include "dos/programs.h"
#include "dos/rdargs.h"
#include "dos_fixture.h"
#include "exec/host.h"
#include "testkit/programs.h"
#include "workbench/workbench.h"

namespace {

// Writes the most significant byte first, as hunk files need on any host: 0x12345678 becomes 12 34
// 56 78.
std::string be32(ULONG v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char(v >> (24 - 8 * i));
    return s;
}
std::string longs(std::initializer_list<ULONG> values) {
    std::string s;
    for (ULONG v : values) s += be32(v);
    return s;
}
// One hunk's file: a header for `sizes`, then `blocks` as given.
std::string hunk_file(std::initializer_list<ULONG> sizes, const std::string& blocks) {
    // After the magic number come a 0 that ends the list of resident library names, the table
    // size, and the first and last hunk numbers. Sizes {1, 100, 1} give 3, 0, 2 and then the three
    // sizes, counted in longwords. The list must not be empty, or the last number would wrap below
    // zero.
    std::string s = longs({HUNK_HEADER, 0, ULONG(sizes.size()), 0, ULONG(sizes.size() - 1)});
    for (ULONG size : sizes) s += be32(size);
    return s + blocks;
}

// Adds a leak check to each test: the number of loaded segment lists must be the same at the end
// as after set-up. A test that loads a program has to unload it or leave that to the process it
// starts.
class Programs : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        testkit_register_programs();
        testkit_program_reports_clear();
        segments = host_dos_live_segments();
    }
    void TearDown() override {
        // Checked before the base class takes its own state down, so the count reflects the test
        // alone.
        EXPECT_EQ(host_dos_live_segments(), segments);
        DosTest::TearDown();
    }
    void write_program(const char* path, const char* program) {
        // A failing ASSERT in a helper ends the helper, not the test that called it.
        ASSERT_TRUE(testkit_write_program(path, {program, "$VER: test 1.0 (27.12.2026)", "", 0, ""}));
    }
    void make_dir(const char* name) {
        BPTR lock = CreateDir(name);
        ASSERT_NE(lock, 0u) << name;
        UnLock(lock);
    }
    // Gives a placeholder when nothing has reported, so a program that never ran shows up as a
    // failed comparison instead of a read from an empty vector.
    std::string last_report() {
        auto reports = testkit_program_reports();
        return reports.empty() ? "<none>" : reports.back();
    }
    ULONG segments = 0;
};

TEST_F(Programs, AProgramFileLoadsAndNamesItsProgram) {
    write_program("RAM:Echo", "echo");
    // A well-formed file whose program name is not registered: it loads, but no function stands
    // behind it.
    write_program("RAM:Ghost", "nobody-registered-this");
    BPTR echo = LoadSeg("RAM:Echo");
    ASSERT_NE(echo, 0u);
    EXPECT_NE(host_dos_program_of(echo), nullptr);
    EXPECT_EQ(host_dos_live_segments(), segments + 1);

    // Loaded like any executable, but there is nothing to run.
    BPTR ghost = LoadSeg("RAM:Ghost");
    ASSERT_NE(ghost, 0u);
    EXPECT_EQ(host_dos_program_of(ghost), nullptr);
    EXPECT_EQ(CreateNewProcTags({{NP_Seglist, ghost}, {NP_Name, (IPTR)"ghost"}}), nullptr);
    EXPECT_EQ(IoErr(), ERROR_FILE_NOT_OBJECT);
    // RunCommand returns -1 when it cannot start the program, which keeps this apart from a
    // program's own return code.
    EXPECT_EQ(RunCommand(ghost, 4000, "\n", 1), -1);
    UnLoadSeg(ghost);
    UnLoadSeg(echo);
    // Unloading nothing is allowed and must not change the count that TearDown compares.
    UnLoadSeg(0);

    EXPECT_EQ(LoadSeg("RAM:Missing"), 0u);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
}

TEST_F(Programs, AResidentTagAndVersionStringTravelInTheFile) {
    std::string bytes = testkit_hunk_file({"echo", "$VER: echo 2.1 (27.12.2026)", "echo", 2, "echo 2.1 (27.12.2026)"});
    EXPECT_NE(bytes.find("$VER: echo 2.1 (27.12.2026)"), std::string::npos);
    // 4A FC is the match word that begins a resident tag, so finding it shows that the file
    // carries one.
    size_t tag = bytes.find("\x4A\xFC");
    ASSERT_NE(tag, std::string::npos);
    put("RAM:Echo", bytes);
    BPTR seglist = LoadSeg("RAM:Echo");
    ASSERT_NE(seglist, 0u);
    EXPECT_NE(host_dos_program_of(seglist), nullptr);
    UnLoadSeg(seglist);
}

// One broken file: the label printed on failure, the raw bytes, and the IoErr that LoadSeg must
// leave.
struct BadFile {
    const char* what;
    std::string bytes;
    LONG error;
};

TEST_F(Programs, MalformedFilesAreRefused) {
    // A correct one-longword code hunk, used where the fault lies in the header or after the hunk,
    // so that nothing else can cause the refusal.
    std::string code = longs({HUNK_CODE, 1, 0x4E754E75, HUNK_END});
    // Sizes and offsets are the point of many cases. Offset 2 in a one-longword hunk would patch
    // bytes 2 to 5 of 4. A table of 0x40000000 entries takes 2^32 bytes, which wraps to 0 in 32
    // bits, so the count has to be checked against the file. The last case is well formed, since a
    // BSS hunk needs no file data; it fails on memory, hence the different error.
    const BadFile cases[] = {
        {"empty", "", ERROR_FILE_NOT_OBJECT},
        {"not a hunk file", "FORM....ILBM", ERROR_FILE_NOT_OBJECT},
        {"resident library names", longs({HUNK_HEADER, 1, 0x41424344, 0, 1, 0, 0, 1}) + code, ERROR_BAD_HUNK},
        {"first after last", longs({HUNK_HEADER, 0, 2, 1, 0, 1}) + code, ERROR_BAD_HUNK},
        {"last beyond the table", longs({HUNK_HEADER, 0, 1, 0, 1, 1, 1}) + code + code, ERROR_BAD_HUNK},
        {"more hunks than the file holds", longs({HUNK_HEADER, 0, 0x40000000, 0, 0x3FFFFFFF}), ERROR_BAD_HUNK},
        {"contents larger than the hunk", hunk_file({1}, longs({HUNK_CODE, 2, 0, 0, HUNK_END})), ERROR_BAD_HUNK},
        {"contents cut short", hunk_file({4}, longs({HUNK_CODE, 4, 0})), ERROR_BAD_HUNK},
        {"two contents blocks", hunk_file({1}, longs({HUNK_CODE, 1, 0, HUNK_DATA, 1, 0, HUNK_END})), ERROR_BAD_HUNK},
        {"end without contents", hunk_file({1}, longs({HUNK_END})), ERROR_BAD_HUNK},
        {"relocation into a missing hunk", hunk_file({1}, longs({HUNK_CODE, 1, 0, HUNK_RELOC32, 1, 5, 0, 0, HUNK_END})),
         ERROR_BAD_HUNK},
        {"relocation outside its hunk", hunk_file({1}, longs({HUNK_CODE, 1, 0, HUNK_RELOC32, 1, 0, 2, 0, HUNK_END})),
         ERROR_BAD_HUNK},
        {"relocation before contents", hunk_file({1}, longs({HUNK_RELOC32, 0, HUNK_CODE, 1, 0, HUNK_END})),
         ERROR_BAD_HUNK},
        {"unending relocations", hunk_file({1}, longs({HUNK_CODE, 1, 0, HUNK_RELOC32, 9, 0, 0})), ERROR_BAD_HUNK},
        {"symbol name past the end", hunk_file({1}, longs({HUNK_CODE, 1, 0, HUNK_SYMBOL, 0x100})), ERROR_BAD_HUNK},
        {"debug data past the end", hunk_file({1}, longs({HUNK_CODE, 1, 0, HUNK_DEBUG, 1000})), ERROR_BAD_HUNK},
        {"overlay", hunk_file({1}, longs({HUNK_CODE, 1, 0, HUNK_END, HUNK_OVERLAY, 0})) + code, ERROR_BAD_HUNK},
        {"object-file block", hunk_file({1}, longs({HUNK_CODE, 1, 0, HUNK_EXT, 0, HUNK_END})), ERROR_BAD_HUNK},
        {"a second hunk missing", hunk_file({1, 1}, code), ERROR_BAD_HUNK},
        {"more memory than a program may have", hunk_file({0x3FFFFFFF}, longs({HUNK_BSS, 0x3FFFFFFF, HUNK_END})),
         ERROR_NO_FREE_STORE},
    };
    for (const BadFile& c : cases) {
        put("RAM:Bad", c.bytes);
        BPTR seglist = LoadSeg("RAM:Bad");
        EXPECT_EQ(seglist, 0u) << c.what;
        EXPECT_EQ(IoErr(), c.error) << c.what;
        // Normally gets 0. If a bad file did load, this frees it, so that one failed case does not
        // also upset the count in TearDown.
        UnLoadSeg(seglist);
    }
    // Every cut of a good file is refused, but for the last HUNK_END, which may be missing.
    std::string good = testkit_hunk_file({"echo", "$VER: echo 1.0 (1.1.2027)", "echo", 1, "echo 1.0"});
    // Tries each length from 0 to one byte short of the whole. Cutting exactly 4 bytes drops the
    // final HUNK_END and loads; cutting 1 to 3 leaves part of a longword and must fail.
    for (size_t size = 0; size < good.size(); ++size) {
        put("RAM:Cut", good.substr(0, size));
        BPTR seglist = LoadSeg("RAM:Cut");
        EXPECT_EQ(seglist != 0, size == good.size() - 4) << "cut at " << size;
        UnLoadSeg(seglist);
    }
}

TEST_F(Programs, WellFormedBlocksOfEveryKindLoad) {
    // Covers the optional blocks in one file of three hunks. The relocation in the first hunk
    // refers to the second, which comes later, so a target has to be judged by the header's table.
    // The BSS type carries a flag bit above the block number, which must be masked off before the
    // type is compared.
    std::string blocks = longs({HUNK_NAME, 1, 0x61626300, HUNK_CODE, 1, 0x4E754E75, HUNK_RELOC32SHORT}) +
                         std::string("\0\1\0\1\0\0\0\0", 8) +  // one word offset 0 into hunk 1, then the end
                         longs({HUNK_SYMBOL, 1, 0x73796D00, 0, 0, HUNK_DEBUG, 2, 1, 2, HUNK_END,
                                HUNK_BSS | 0x40000000, 100, HUNK_END, HUNK_DATA, 1, 7});  // last HUNK_END missing
    put("RAM:Kinds", hunk_file({1, 100, 1}, blocks));
    BPTR seglist = LoadSeg("RAM:Kinds");
    EXPECT_NE(seglist, 0u) << IoErr();
    UnLoadSeg(seglist);
}

// The label does more than describe: the loop compares it to choose the stack size and to add a
// check, so renaming "a stack size" or "lines until one fails" changes what is tested.
struct ShellCase {
    const char* what;
    const char* command;
    LONG code;
    const char* output;  // the start of what the Shell wrote
};

TEST_F(Programs, TheShellFindsCommandsAndReportsTheirCodes) {
    make_dir("RAM:Tools");
    write_program("C:Echo", "echo");
    write_program("RAM:Tools/Fail", "fail");
    write_program("RAM:Tools/My Echo", "echo");
    write_program("RAM:Ghost", "nobody-registered-this");
    // Arguments reach the program as typed: both blanks in "hello  world" and the quotes around "a
    // b" are kept. The reported home is the directory the command was found in, System:C for a
    // bare name and RAM:Tools for a path.
    const ShellCase cases[] = {
        {"from C:", "Echo hello  world", 0, "echo shell args=hello  world home=System:C stack=4000"},
        {"a quoted path", "\"RAM:Tools/My Echo\" \"a b\"", 0, "echo shell args=\"a b\" home=Ram Disk:Tools"},
        {"its return code", "RAM:Tools/Fail", RETURN_FAIL, "fail"},
        {"unknown", "NoSuchCommand x", RETURN_ERROR, "NoSuchCommand: Unknown command"},
        {"nothing to run", "RAM:Ghost", RETURN_ERROR, "RAM:Ghost: file is not executable"},
        {"lines until one fails", "Echo one\nRAM:Tools/Fail\nEcho three", RETURN_FAIL, "echo shell args=one"},
        {"a stack size", "Echo", 0, "echo shell args= home=System:C stack=8000"},
    };
    for (const ShellCase& c : cases) {
        BPTR out = Open("RAM:out", MODE_NEWFILE);
        ASSERT_NE(out, 0u);
        ULONG stack = std::strcmp(c.what, "a stack size") == 0 ? 8000 : 4000;
        TagItem tags[] = {{SYS_Output, out}, {NP_StackSize, stack}, {TAG_DONE, 0}};
        EXPECT_EQ(SystemTagList(c.command, tags), c.code) << c.what;
        // A synchronous call leaves the output open for the caller to close. It must be closed
        // before the next pass, since MODE_NEWFILE needs the file to itself.
        Close(out);
        std::string text = get("RAM:out");
        // Compares only as many characters as the case gives, so a case may leave out the rest of
        // the output.
        EXPECT_EQ(text.substr(0, std::strlen(c.output)), c.output) << c.what << ": " << text;
        if (std::strcmp(c.what, "lines until one fails") == 0) {
            // The prefix shows that the first line ran; this shows that the line after the failing
            // one did not.
            EXPECT_EQ(text.find("three"), std::string::npos);
        }
    }
}

TEST_F(Programs, TheShellSearchesThePathOfItsCaller) {
    make_dir("RAM:Bin");
    write_program("RAM:Bin/PathEcho", "echo");
    // Starts at a value that is neither success nor the -1 of a Shell that could not start, so a
    // process that never ran is recognised.
    std::atomic<LONG> code{-2};
    // The entry point must be a plain function and cannot capture, so it reaches the local
    // variable through this static pointer.
    static std::atomic<LONG>* s_code;
    s_code = &code;
    // MEMF_CLEAR leaves the link to the next node at 0, which makes this a path of one directory.
    // Node and lock go to the process with NP_Path, and the test does not release them afterwards.
    auto* node = (PathNode*)AllocVec(sizeof(PathNode), MEMF_CLEAR);
    node->pn_Lock = Lock("RAM:Bin", SHARED_LOCK);
    // A Shell process of its own, whose path holds RAM:Bin.
    Process* proc = CreateNewProcTags({{NP_Entry, (IPTR) + [] { s_code->store(SystemTagList("PathEcho x", nullptr)); }},
                                       {NP_Cli, TRUE}, {NP_Path, MKBADDR(node)}, {NP_Name, (IPTR)"caller"}});
    ASSERT_NE(proc, nullptr);
    // Has to come before the result is read and before this function returns, because the process
    // writes to a local variable here.
    ASSERT_TRUE(host_wait_tasks(0, 5000));
    EXPECT_EQ(code.load(), 0);
    // The home directory proves that the command was found through the path, since PathEcho was
    // written to RAM:Bin alone.
    EXPECT_EQ(last_report(), "echo shell args=x home=Ram Disk:Bin stack=4000");
}

std::atomic<LONG> g_exit_code{-1};
std::atomic<IPTR> g_exit_data{0};
// Stores the data before the code, so whoever sees the new code also finds the data that belongs
// to it. Both are globals because the exit hook is a plain function.
void record_exit(LONG code, IPTR data) {
    g_exit_data = data;
    g_exit_code = code;
}

TEST_F(Programs, AnAsynchronousShellRunsOnAndClosesItsStreams) {
    write_program("C:Fail", "fail");
    BPTR out = Open("RAM:async", MODE_NEWFILE);
    g_exit_code = -1;
    TagItem tags[] = {{SYS_Output, out}, {SYS_Asynch, TRUE}, {SYS_UserShell, TRUE},
                      {NP_ExitCode, (IPTR)record_exit}, {NP_ExitData, 42}, {TAG_DONE, 0}};
    // With SYS_Asynch the 0 only says that the Shell started. The program's own code arrives later
    // through the exit hook, together with the 42 passed as NP_ExitData.
    EXPECT_EQ(SystemTagList("Fail", tags), 0);
    ASSERT_TRUE(host_wait_tasks(0, 5000));
    EXPECT_EQ(g_exit_code.load(), RETURN_FAIL);
    EXPECT_EQ(g_exit_data.load(), 42u);
    // The Shell closed the output: the file can be taken exclusively again.
    BPTR lock = Lock("RAM:async", EXCLUSIVE_LOCK);
    EXPECT_NE(lock, 0u);
    UnLock(lock);
    EXPECT_EQ(get("RAM:async"), "fail\n");
}

TEST_F(Programs, AWorkbenchStartGetsItsMessageBackWhenTheProgramEnds) {
    make_dir("RAM:Tools");
    write_program("RAM:Tools/Echo", "echo");
    // Runs the same start twice to cover both owners of the segment list: first the test unloads
    // it, then the process does.
    for (bool free_seglist : {false, true}) {
        BPTR seglist = LoadSeg("RAM:Tools/Echo");
        ASSERT_NE(seglist, 0u);
        MsgPort* port = CreateMsgPort();
        // The first argument is the program itself and the second a file handed to it. The locks
        // stay the test's property; the array and the message must last until the reply arrives.
        WBArg args[2] = {{Lock("RAM:Tools", SHARED_LOCK), (char*)"Echo"}, {Lock("RAM:", SHARED_LOCK), (char*)"file"}};
        WBStartup startup{};
        startup.sm_Message.mn_ReplyPort = port;
        startup.sm_Message.mn_Length = sizeof(startup);
        startup.sm_NumArgs = 2;
        startup.sm_ArgList = args;
        startup.sm_ToolWindow = (char*)"CON:0/0/100/50/Echo";
        startup.sm_Segment = seglist;
        Process* proc = CreateNewProcTags({{NP_Seglist, seglist}, {NP_FreeSeglist, (IPTR)free_seglist},
                                           {NP_Name, (IPTR)"Echo"}, {NP_StackSize, 6000},
                                           {NP_HomeDir, DupLock(args[0].wa_Lock)}});
        ASSERT_NE(proc, nullptr);
        // The port exists only once the process does, so this field is filled between creation and
        // PutMsg. The new program waits for the message before it runs.
        startup.sm_Process = &proc->pr_MsgPort;
        PutMsg(&proc->pr_MsgPort, &startup.sm_Message);
        // WaitPort returns the message but leaves it queued; GetMsg takes it off the port before
        // the port is deleted.
        EXPECT_EQ(WaitPort(port), &startup.sm_Message);
        GetMsg(port);
        // The reply can arrive before the process has quite ended. Waiting for the task makes sure
        // that its segment list has been freed, if it was to be, before the count is taken.
        ASSERT_TRUE(host_wait_tasks(0, 5000));
        EXPECT_EQ(last_report(),
                  "echo workbench args=2 window=CON:0/0/100/50/Echo [Ram Disk:Tools|Echo] [Ram Disk:|file] "
                  "home=Ram Disk:Tools stack=6000");
        EXPECT_EQ(host_dos_live_segments(), segments + (free_seglist ? 0 : 1));
        if (!free_seglist) UnLoadSeg(seglist);
        UnLock(args[0].wa_Lock);
        UnLock(args[1].wa_Lock);
        DeleteMsgPort(port);
    }
}

TEST_F(Programs, ProgdirIsTheProgramsOwnDirectory) {
    EXPECT_EQ(Lock("PROGDIR:", SHARED_LOCK), 0u);  // this test's task has none
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
    make_dir("RAM:Home");
    put("RAM:Home/data", "x");
    // Static so that the lambda can set it without a capture, and cleared again because a static
    // keeps its value when the test is repeated.
    static std::atomic<bool> found;
    found = false;
    Process* proc = CreateNewProcTags({{NP_Entry, (IPTR) + [] {
                                            BPTR lock = Lock("PROGDIR:data", SHARED_LOCK);
                                            found = lock != 0;
                                            UnLock(lock);
                                        }},
                                       {NP_HomeDir, Lock("RAM:Home", SHARED_LOCK)}});
    ASSERT_NE(proc, nullptr);
    ASSERT_TRUE(host_wait_tasks(0, 5000));
    EXPECT_TRUE(found.load());
}

// A program that reads its arguments with ReadArgs twice: first its argument text, then a line
// of its input.
std::string g_parsed;
// Ignores its parameters on purpose: ReadArgs takes the text from the running process, and that
// path is what the test is after.
LONG parse_arguments(CONST_STRPTR, LONG, WBStartup*) {
    g_parsed.clear();
    for (int round = 0; round < 2; ++round) {
        // Cleared for each round, so a QUIET from the first line cannot show up in the second.
        IPTR array[3] = {0, 0, 0};
        RDArgs* args = ReadArgs("FROM/A,TO/A,QUIET/S", array, nullptr);
        if (!args) {
            g_parsed += "[fail " + std::to_string(IoErr()) + "]";
            continue;
        }
        // The strings belong to the RDArgs, so they are copied into g_parsed before FreeArgs. The
        // switch holds no string and is only tested for non-zero.
        g_parsed += std::string("[") + (const char*)array[0] + " " + (const char*)array[1] + (array[2] ? " quiet]" : "]");
        FreeArgs(args);
    }
    return 0;
}

TEST_F(Programs, ReadArgsReadsTheProgramsArgumentsBeforeItsInput) {
    ASSERT_TRUE(host_dos_register_program("parse", parse_arguments));
    write_program("C:Parse", "parse");
    put("RAM:in", "in1 in2\n");
    BPTR in = Open("RAM:in", MODE_OLDFILE), out = Open("RAM:out", MODE_NEWFILE);
    ASSERT_NE(in, 0u);
    TagItem tags[] = {{SYS_Input, in}, {SYS_Output, out}, {TAG_DONE, 0}};
    // The first round gets the argument text, with the quotes removed by ReadArgs: a, b c and
    // QUIET. That text is then used up, so the second round reads "in1 in2" from RAM:in.
    EXPECT_EQ(SystemTagList("Parse a \"b c\" QUIET", tags), 0);
    EXPECT_EQ(g_parsed, "[a b c quiet][in1 in2]");
    Close(in);
    Close(out);

    // On the caller's own process: the text is the program's, and the caller's state comes back.
    BPTR seglist = LoadSeg("C:Parse");
    ASSERT_NE(seglist, 0u);
    // The length 4 counts the newline in "x y\n", which ends the argument line for ReadArgs.
    EXPECT_EQ(RunCommand(seglist, 4000, "x y\n", 4), 0);
    // Seven characters cover "[x y]" and the start of "[fail": the second round finds no arguments
    // in the caller's input, and the error number is left open.
    EXPECT_EQ(g_parsed.substr(0, 7), "[x y][f");
    UnLoadSeg(seglist);
    // Takes the name out of the registry again, so that it does not outlast this test.
    host_dos_unregister_program("parse");
}

}  // namespace

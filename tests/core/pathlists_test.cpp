// DOS path lists: the paths file, Shell paths, the library's list and local variables.
#include "core/libdata.h"
#include "dos/var.h"
#include "core_files_fixture.h"
#include "shell_process.h"

// DeleteVar unlinks the head, so each pass reads the new head until the tail node, which has no
// successor. The type is passed along so that aliases are found too. DeleteVar works on the
// calling process's variables, so this must run on the process that owns the list.
void ShellProcess::free_vars(MinList* list) {
    while (list->mlh_Head->mln_Succ) {
        auto* v = (LocalVar*)list->mlh_Head;
        DeleteVar(v->lv_Node.ln_Name, v->lv_Node.ln_Type);
    }
}

// Makes path lists from directory names and turns lists back into names, so tests can compare them
// as plain text. SetUp takes the block count after the directories are made and unlocked, which
// leaves just the lists to account for.
class PathTest : public FilesTest {
protected:
    std::vector<std::string> names(BPTR list) {
        std::vector<std::string> out;
        for (auto* e = (PathListEntry*)BADDR(list); e; e = (PathListEntry*)BADDR(e->pn_Next)) {
            char buf[256];
            // An entry without a lock, or one whose lock cannot be named, shows as "0" and keeps
            // its place in the list.
            out.push_back(e->pn_Lock && NameFromLock(e->pn_Lock, buf, sizeof buf) ? buf : "0");
        }
        return out;
    }
    BPTR list_of(std::initializer_list<const char*> dirs) {
        BPTR first = 0;
        PathListEntry* last = nullptr;
        for (const char* d : dirs) {
            // The cleared memory leaves pn_Next zero, which ends the list at the newest node until
            // another is linked on.
            auto* e = (PathListEntry*)AllocVec(sizeof(PathListEntry), MEMF_CLEAR);
            // A directory that cannot be locked still gives an entry, with a zero lock. Nodes and
            // locks go back through L_FreeDosPathList.
            e->pn_Lock = Lock(d, SHARED_LOCK);
            if (last) last->pn_Next = MKBADDR(e);
            else first = MKBADDR(e);
            last = e;
        }
        return first;
    }
    void SetUp() override {
        FilesTest::SetUp();
        for (const char* d : {"SYS:Utilities", "SYS:Tools", "RAM:Bin"}) UnLock(CreateDir(d));
        blocks = host_allocated_blocks();
    }
    size_t blocks = 0;
};

TEST_F(PathTest, ThePathsFileWinsAndStopsAtTheFirstEmptyLine) {
    UnLock(CreateDir("ENV:zarn"));
    // SYS:Missing keeps its place as an entry without a lock. The empty line ends the list, so
    // RAM:Bin is not read.
    root.write_host("Ram/Env/zarn/paths", "SYS:Utilities\nSYS:Missing\n\nRAM:Bin\n");
    BPTR shell = list_of({"RAM:Bin"});
    BPTR list = L_GetDosPathList(shell);  // even with a list to copy
    EXPECT_EQ(names(list), (std::vector<std::string>{"System:Utilities", "0"}));
    L_FreeDosPathList(list);
    L_FreeDosPathList(shell);
    L_FreeDosPathList(0);

    // The 299 letters are taken as one line and give an entry without a lock. The SYS:Tools that
    // follows directly is then read as a line of its own.
    std::string longLine(299, 'x');
    root.write_host("Ram/Env/zarn/paths", longLine + "SYS:Tools\n");  // the rest of a long line is a line
    list = L_GetDosPathList(0);
    EXPECT_EQ(names(list), (std::vector<std::string>{"0", "System:Tools"}));
    L_FreeDosPathList(list);
    EXPECT_EQ(host_allocated_blocks(), blocks);
}

TEST_F(PathTest, CopiesTheCallersShellPathOrTheFirstSystemShells) {
    ShellProcess plain("Background CLI", true);
    plain.cli()->cli_CommandDir = list_of({"SYS:Tools"});
    // This Shell is made after "Background CLI", yet its list is the one a caller without a Shell
    // receives.
    ShellProcess initial("Initial CLI", true);
    initial.cli()->cli_CommandDir = list_of({"SYS:Utilities", "RAM:Bin"});
    ShellProcess mine("My Shell", true);
    mine.cli()->cli_CommandDir = list_of({"RAM:Bin"});

    BPTR fromCaller = 0;
    // Runs the call on the Shell's own process, since the list chosen depends on which process
    // asks.
    mine.run([&] { fromCaller = L_GetDosPathList(0); });
    EXPECT_EQ(names(fromCaller), (std::vector<std::string>{"Ram Disk:Bin"}));
    BPTR noCli = L_GetDosPathList(0);  // the test's own task has no Shell
    EXPECT_EQ(names(noCli), (std::vector<std::string>{"System:Utilities", "Ram Disk:Bin"}));
    // The two results are copies with nodes of their own, so all five lists are freed separately.
    for (BPTR l : {fromCaller, noCli, plain.cli()->cli_CommandDir, initial.cli()->cli_CommandDir,
                   mine.cli()->cli_CommandDir})
        L_FreeDosPathList(l);
}

TEST_F(PathTest, TheLibrarysListGoesToShellsOnly) {
    LibData data{};
    InitSemaphore(&data.path_lock);
    MyLibrary base{};
    base.ml_UserData = &data;
    MyLibrary* saved = zarnlibbase_global;
    // The global base points at a local library for the length of the test and is put back at the
    // end.
    zarnlibbase_global = &base;
    {
        // The inner scope ends the Shell processes before the blocks are counted.
        ShellProcess initial("Initial CLI", true);
        initial.cli()->cli_CommandDir = list_of({"SYS:Tools"});
        L_UpdatePathList();  // no launcher yet: nothing to tell
        EXPECT_EQ(names(data.path_list), (std::vector<std::string>{"System:Tools"}));
        IPCData launcher{};
        launcher.command_port = CreateMsgPort();
        data.launcher = &launcher;
        L_UpdatePathList();  // the launcher hears of it, from no sender
        auto* msg = (IPCMessage*)GetMsg(launcher.command_port);
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->command, (ULONG)IPC_RESET);
        EXPECT_EQ(msg->sender, nullptr);
        // The message must be answered before its port is deleted below.
        L_IPC_Reply(msg);
        data.launcher = nullptr;
        DeleteMsgPort(launcher.command_port);
        EXPECT_EQ(names(data.path_list), (std::vector<std::string>{"System:Tools"}));
        // The library's list is a copy, so it outlives the Shell's own. From here on SYS:Tools can
        // only come from data.path_list.
        L_FreeDosPathList(initial.cli()->cli_CommandDir);
        initial.cli()->cli_CommandDir = 0;

        ShellProcess withCli("Tool", true);
        withCli.cli()->cli_CommandDir = list_of({"RAM:Bin"});
        withCli.run([] { L_UpdateMyPaths(); });
        // RAM:Bin is replaced, not extended, and the block count at the end shows that the old
        // list was released.
        EXPECT_EQ(names(withCli.cli()->cli_CommandDir), (std::vector<std::string>{"System:Tools"}));
        ShellProcess noCli("Other", false);
        noCli.run([] { L_UpdateMyPaths(); });
        // A process without a CLI has nowhere to keep a path, and none is made for it.
        EXPECT_EQ(noCli.process()->pr_CLI, 0u);
        BPTR copy = L_GetZarnPathList();
        EXPECT_EQ(names(copy), (std::vector<std::string>{"System:Tools"}));
        L_FreeDosPathList(copy);
        L_FreeDosPathList(withCli.cli()->cli_CommandDir);
        L_FreeDosPathList(data.path_list);
    }
    zarnlibbase_global = saved;
    EXPECT_EQ(host_allocated_blocks(), blocks);
}

// The variables of one Shell are copied and those of the others are not: editor arrives from the
// first, while other, set in the second, does not.
TEST_F(PathTest, LocalVariablesComeFromOneSystemShellWithoutAliases) {
    ShellProcess empty("Workbench", true);
    ShellProcess first("Shell Process", true);
    ShellProcess second("Background CLI", true);
    first.run([] {
        SetVar("editor", "ed", -1, GVF_LOCAL_ONLY);
        SetVar("ll", "list long", -1, (ULONG)LV_ALIAS | GVF_LOCAL_ONLY);
        // The length is given because the value holds a newline, and the binary flag keeps it
        // whole.
        SetVar("bin", "a\nb", 3, GVF_LOCAL_ONLY | GVF_BINARY_VAR);
    });
    second.run([] { SetVar("other", "x", -1, GVF_LOCAL_ONLY); });
    ShellProcess me("Copier", false);
    char buf[16] = {};
    LONG editor = 0, alias = 0, other = 0, bin = 0;
    // Local variables belong to the calling process, so both the copy and the look-ups run on it.
    me.run([&] {
        L_CopyLocalEnv(nullptr);
        editor = GetVar("editor", buf, sizeof buf, GVF_LOCAL_ONLY);
        alias = GetVar("ll", buf, sizeof buf, (ULONG)LV_ALIAS | GVF_LOCAL_ONLY);
        other = GetVar("other", buf, sizeof buf, GVF_LOCAL_ONLY);
        bin = GetVar("bin", buf, sizeof buf, GVF_LOCAL_ONLY);
    });
    // GetVar returns the length, 2 for "ed", and -1 for a variable that does not exist.
    EXPECT_EQ(editor, 2);
    EXPECT_EQ(alias, -1);
    EXPECT_EQ(other, -1);
    EXPECT_EQ(bin, 3);  // kept binary: not cut at its newline
}

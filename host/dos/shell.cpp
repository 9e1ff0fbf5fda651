// SystemTagList and the host's Shell.
//
// The Shell is a process with a CLI: it takes the command line, splits off the command word (a
// quoted word may hold spaces), finds the command (a name with ':' or '/' as given, otherwise in
// the current directory, along the Shell's path, then in C:), loads it and runs it on its own
// process with RunCommand, the command's directory as its home (PROGDIR:). Lines of a multi-line
// command run in order until one fails. Only registered programs ever run: the command line
// never reaches the host's shell, and no host executable is started.
#include <cstring>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/hostdos.h"
#include "dos/dostags.h"
#include "dos/programs.h"
#include "dosprivate.h"
#include "exec/exec.h"
#include "utility/utility.h"

using namespace hostdos;

namespace {

constexpr char kShellName[] = "Shell Process";

struct ShellJob {
    char* command;
    bool asynchronous;
    ProcessExitCode exit_code;  // the caller's, run after the Shell's own
    IPTR exit_data;
    Task* waiter;  // synchronous: told by `signal` once `done`
    BYTE signal;
    bool done;
    LONG result;
};

void write_text(BPTR out, const std::string& text) {
    if (out) do_Write(out, text.data(), (LONG)text.size());
}

// The command word and what follows it (the argument text, newline-terminated, as the platform
// hands it to a command).
void split_command(const std::string& line, std::string& word, std::string& arguments) {
    size_t i = line.find_first_not_of(" \t");
    word.clear();
    arguments.clear();
    if (i == std::string::npos) return;
    size_t end;
    if (line[i] == '"') {
        end = line.find('"', i + 1);
        word = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        end = end == std::string::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(" \t", i);
        if (end == std::string::npos) end = line.size();
        word = line.substr(i, end - i);
    }
    size_t rest = line.find_first_not_of(" \t", end);
    arguments = (rest == std::string::npos ? std::string() : line.substr(rest)) + "\n";
}

BPTR load_here(const std::string& name, BPTR& home) {
    BPTR seglist = LoadSeg(name.c_str());
    if (seglist) home = Lock("", SHARED_LOCK);
    return seglist;
}

BPTR load_in(BPTR directory, const std::string& name, BPTR& home) {
    BPTR old = CurrentDir(directory);
    BPTR seglist = LoadSeg(name.c_str());
    CurrentDir(old);
    if (seglist) home = DupLock(directory);
    return seglist;
}

// The command's code and the directory it came from, or 0 (IoErr says why).
BPTR find_command(const std::string& name, BPTR& home) {
    home = 0;
    if (name.find_first_of(":/") != std::string::npos) {
        BPTR seglist = LoadSeg(name.c_str());
        if (seglist) {
            BPTR object = Lock(name.c_str(), SHARED_LOCK);
            home = object ? ParentDir(object) : 0;
            if (object) UnLock(object);
        }
        return seglist;
    }
    if (BPTR seglist = load_here(name, home)) return seglist;
    LONG error = IoErr();
    auto* cli = (CommandLineInterface*)BADDR(((Process*)FindTask(nullptr))->pr_CLI);
    for (BPTR path = cli ? cli->cli_CommandDir : 0; path; path = ((PathNode*)BADDR(path))->pn_Next) {
        auto* node = (PathNode*)BADDR(path);
        if (BPTR seglist = load_in(node->pn_Lock, name, home)) return seglist;
        if (IoErr() != ERROR_OBJECT_NOT_FOUND) error = IoErr();
    }
    if (BPTR commands = Lock("C:", SHARED_LOCK)) {
        BPTR seglist = load_in(commands, name, home);
        UnLock(commands);
        if (seglist) return seglist;
        if (IoErr() != ERROR_OBJECT_NOT_FOUND) error = IoErr();
    }
    SetIoErr(error);
    return 0;
}

void set_command_name(CommandLineInterface* cli, const std::string& name) {
    size_t length = std::min<size_t>(name.size(), 255);
    auto* bstr = (UBYTE*)AllocVec((ULONG)length + 2, MEMF_CLEAR);
    if (!bstr) return;
    bstr[0] = (UBYTE)length;
    std::memcpy(bstr + 1, name.data(), length);
    FreeVec(BADDR(cli->cli_CommandName));
    cli->cli_CommandName = MKBADDR(bstr);
}

LONG run_line(Process* me, const std::string& line) {
    std::string word, arguments;
    split_command(line, word, arguments);
    if (word.empty()) return RETURN_OK;
    auto* cli = (CommandLineInterface*)BADDR(me->pr_CLI);
    BPTR home = 0;
    BPTR seglist = find_command(word, home);
    if (!seglist) {
        LONG error = IoErr();
        write_text(me->pr_COS, word + (error == ERROR_OBJECT_NOT_FOUND ? ": Unknown command\n"
                                                                       : ": file is not executable\n"));
        SetIoErr(error);
        return RETURN_ERROR;
    }
    set_command_name(cli, word);
    BPTR old_home = me->pr_HomeDir;
    me->pr_HomeDir = home;
    LONG code = RunCommand(seglist, cli->cli_DefaultStack * 4, arguments.c_str(), (LONG)arguments.size());
    LONG error = IoErr();
    me->pr_HomeDir = old_home;
    UnLoadSeg(seglist);
    if (home) UnLock(home);
    if (code == -1) {
        write_text(me->pr_COS, word + ": file is not executable\n");
        code = RETURN_ERROR;
        error = ERROR_FILE_NOT_OBJECT;
    }
    cli->cli_ReturnCode = code;
    cli->cli_Result2 = error;
    SetIoErr(error);
    return code;
}

void shell_main() {
    auto* me = (Process*)FindTask(nullptr);
    auto* job = (ShellJob*)me->pr_ExitData;
    auto* cli = (CommandLineInterface*)BADDR(me->pr_CLI);
    std::string text = job->command;
    LONG code = RETURN_OK;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        code = run_line(me, text.substr(start, end - start));
        if (code >= cli->cli_FailLevel) break;
        start = end + 1;
    }
    set_process_result(code);
}

// The Shell's exit routine: the caller's own routine, then the synchronous caller is told.
void shell_exit(LONG code, IPTR data) {
    auto* job = (ShellJob*)data;
    ((Process*)FindTask(nullptr))->pr_ExitData = job->exit_data;
    if (job->exit_code) job->exit_code(code, job->exit_data);
    if (job->asynchronous) {
        FreeVec(job->command);
        FreeVec(job);
        return;
    }
    Forbid();
    job->result = code;
    job->done = true;
    Signal(job->waiter, 1u << job->signal);
    Permit();
}

// A copy of the caller's command path (each directory locked again), for the Shell.
BPTR copy_path(BPTR path) {
    BPTR head = 0;
    BPTR* tail = &head;
    for (; path; path = ((PathNode*)BADDR(path))->pn_Next) {
        auto* node = (PathNode*)AllocVec(sizeof(PathNode), MEMF_CLEAR);
        if (!node) break;
        node->pn_Lock = DupLock(((PathNode*)BADDR(path))->pn_Lock);
        *tail = MKBADDR(node);
        tail = &node->pn_Next;
    }
    return head;
}

struct ShellOptions {
    BPTR input = 0, output = 0;
    bool input_given = false, output_given = false;
    bool asynchronous = false;
    ProcessExitCode exit_code = nullptr;
    IPTR exit_data = 0;
    std::vector<TagItem> passed;  // the caller's NP_ tags the Shell process gets
};

ShellOptions read_options(const TagItem* tags) {
    ShellOptions o;
    const TagItem* state = tags;
    while (TagItem* tag = NextTagItem(&state)) {
        switch (tag->ti_Tag) {
            case SYS_Input: o.input = (BPTR)tag->ti_Data; o.input_given = true; break;
            case SYS_Output: o.output = (BPTR)tag->ti_Data; o.output_given = true; break;
            case SYS_Asynch: o.asynchronous = tag->ti_Data != 0; break;
            case NP_ExitCode: o.exit_code = (ProcessExitCode)tag->ti_Data; break;
            case NP_ExitData: o.exit_data = tag->ti_Data; break;
            // What makes the process a Shell is the Shell's own.
            case NP_Entry: case NP_Seglist: case NP_FreeSeglist: case NP_Cli: case NP_Arguments:
            case NP_Input: case NP_Output: case NP_CloseInput: case NP_CloseOutput: case NP_Path:
            case NP_Synchronous: case SYS_UserShell: case SYS_CustomShell:
                break;
            default:
                if (tag->ti_Tag >= NP_Dummy && tag->ti_Tag <= NP_ExitData) o.passed.push_back(*tag);
                break;
        }
    }
    return o;
}

Process* start_shell(ShellJob* job, const ShellOptions& o, BPTR path) {
    Process* me = here().process;
    BPTR input = o.input_given || o.asynchronous ? o.input : me ? me->pr_CIS : 0;
    BPTR output = o.output_given || o.asynchronous ? o.output : me ? me->pr_COS : 0;
    std::vector<TagItem> tags = {{NP_Name, (IPTR)kShellName}};
    tags.insert(tags.end(), o.passed.begin(), o.passed.end());
    std::vector<TagItem> own = {
        {NP_Entry, (IPTR)shell_main},
        {NP_Cli, TRUE},
        {NP_Path, (IPTR)path},
        {NP_Input, (IPTR)input},
        {NP_Output, (IPTR)output},
        {NP_CloseInput, (IPTR)(o.asynchronous && input)},
        // One stream given as both is closed once.
        {NP_CloseOutput, (IPTR)(o.asynchronous && output && output != input)},
        {NP_ExitCode, (IPTR)shell_exit},
        {NP_ExitData, (IPTR)job},
        {TAG_DONE, 0},
    };
    tags.insert(tags.end(), own.begin(), own.end());
    return CreateNewProc(tags.data());
}

char* copy_text(CONST_STRPTR text) {
    size_t length = std::strlen(text);
    auto* copy = (char*)AllocVec((ULONG)length + 1, MEMF_CLEAR);
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

LONG dos_SystemTagList(CONST_STRPTR command, const TagItem* tags) {
    if (!command) return fail(ERROR_REQUIRED_ARG_MISSING, -1);
    ShellOptions o = read_options(tags);
    auto* job = (ShellJob*)AllocVec(sizeof(ShellJob), MEMF_CLEAR);
    char* text = copy_text(command);
    BYTE signal = o.asynchronous ? -1 : AllocSignal(-1);
    if (!job || !text || (!o.asynchronous && signal < 0)) {
        FreeVec(job);
        FreeVec(text);
        if (signal >= 0) FreeSignal(signal);
        return fail(ERROR_NO_FREE_STORE, -1);
    }
    *job = {text, o.asynchronous, o.exit_code, o.exit_data, FindTask(nullptr), signal, false, 0};
    Process* me = here().process;
    auto* cli = me ? (CommandLineInterface*)BADDR(me->pr_CLI) : nullptr;
    BPTR path = copy_path(cli ? cli->cli_CommandDir : 0);
    if (!start_shell(job, o, path)) {
        LONG error = IoErr();
        free_path_list(path);
        FreeVec(text);
        FreeVec(job);
        if (signal >= 0) FreeSignal(signal);
        return fail(error, -1);
    }
    if (o.asynchronous) return 0;
    for (;;) {
        Forbid();
        bool done = job->done;
        Permit();
        if (done) break;
        Wait(1u << signal);
    }
    LONG result = job->result;
    FreeSignal(signal);
    FreeVec(text);
    FreeVec(job);
    return result;
}

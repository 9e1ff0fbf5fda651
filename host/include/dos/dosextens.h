// Process and Shell (CLI) records. The rest of dos's records live beside this file.
#pragma once
#include "exec/ports.h"
#include "exec/tasks.h"

struct CommandLineInterface {
    LONG cli_Result2;
    BSTR cli_SetName;
    BPTR cli_CommandDir;   // the command path: a chain of PathNode
    LONG cli_ReturnCode;
    BSTR cli_CommandName;
    LONG cli_FailLevel;
    BSTR cli_Prompt;
    BPTR cli_StandardInput;
    BPTR cli_CurrentInput;
    BSTR cli_CommandFile;
    LONG cli_Interactive;
    LONG cli_Background;
    BPTR cli_CurrentOutput;
    LONG cli_DefaultStack;
    BPTR cli_StandardOutput;
    BPTR cli_Module;
};

// One element of a path list (cli_CommandDir): a BPTR chain of locks.
struct PathNode {
    BPTR pn_Next;
    BPTR pn_Lock;
};

struct Process {
    Task pr_Task;
    MsgPort pr_MsgPort;    // the process's own port (packets, start-up messages)
    WORD pr_Pad;
    BPTR pr_SegList;
    LONG pr_StackSize;
    APTR pr_GlobVec;
    LONG pr_TaskNum;
    BPTR pr_StackBase;
    LONG pr_Result2;       // IoErr
    BPTR pr_CurrentDir;
    BPTR pr_CIS;
    BPTR pr_COS;
    APTR pr_ConsoleTask;
    APTR pr_FileSystemTask;
    BPTR pr_CLI;           // CommandLineInterface, or 0
    APTR pr_ReturnAddr;
    APTR pr_PktWait;
    APTR pr_WindowPtr;
    BPTR pr_HomeDir;
    LONG pr_Flags;
    void (*pr_ExitCode)();
    IPTR pr_ExitData;
    UBYTE* pr_Arguments;
    MinList pr_LocalVars;
    ULONG pr_ShellPrivate;
    BPTR pr_CES;
};

enum : LONG { PRF_FREESEGLIST = 1, PRF_FREECURRDIR = 2, PRF_FREECLI = 4, PRF_CLOSEINPUT = 8, PRF_CLOSEOUTPUT = 16, PRF_FREEARGS = 32 };

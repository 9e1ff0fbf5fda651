// Argument parsing: the platform's template parser run over a string in memory, with the
// results kept in one block the caller may change and later free in one call.
#include <cstring>

#include "dos/dos.h"
#include "dos/rdargs.h"
#include "exec/exec.h"
#include "libraries/zarn5/args.h"
#include "libraries/zarn5/entries.h"

// Parses args as DOS ReadArgs() would parse a command line, into a FuncArgs record: the parsed
// values, and the arguments with their numbers and switches in FA_Arguments.
// tmpl: the template; args: the argument text.
// Returns the record, or NULL when the text does not fit the template, for an empty template or
// text, or without memory.
FuncArgs* L_ParseArgs(char* tmpl, char* args) {
    if (!tmpl || !*tmpl || !args || !*args) return nullptr;
    LONG count = 1;
    for (const char* p = tmpl; *p; p++)
        if (*p == ',') count++;
    size_t textLength = strlen(args);
    ULONG size = (ULONG)(sizeof(FuncArgs) + 2 * (size_t)count * sizeof(IPTR) + textLength + 2);
    auto* fa = (FuncArgs*)AllocVec(size, MEMF_CLEAR);
    if (!fa) return nullptr;
    fa->FA_ArgArray = (IPTR*)(fa + 1);
    fa->FA_Arguments = fa->FA_ArgArray + count;
    fa->FA_ArgString = (char*)(fa->FA_Arguments + count);
    fa->FA_RDArgs = (RDArgs*)AllocDosObject(DOS_RDARGS, nullptr);
    if (!fa->FA_RDArgs) {
        FreeVec(fa);
        return nullptr;
    }
    memcpy(fa->FA_ArgString, args, textLength);
    fa->FA_ArgString[textLength] = '\n';
    fa->FA_ArgString[textLength + 1] = 0;
    fa->FA_RDArgs->RDA_Source.CS_Buffer = (UBYTE*)fa->FA_ArgString;
    fa->FA_RDArgs->RDA_Source.CS_Length = (LONG)textLength + 1;
    fa->FA_RDArgs->RDA_Source.CS_CurChr = 0;
    // A command line never waits for console input.
    fa->FA_RDArgs->RDA_Flags |= RDAF_NOPROMPT;
    fa->FA_RDArgsRes = ReadArgs(tmpl, fa->FA_ArgArray, fa->FA_RDArgs);
    if (!fa->FA_RDArgsRes) {
        LONG error = IoErr();
        L_DisposeArgs(fa);
        SetIoErr(error);
        return nullptr;
    }
    fa->FA_Count = (WORD)count;
    memcpy(fa->FA_Arguments, fa->FA_ArgArray, (size_t)count * sizeof(IPTR));
    return fa;
}

// Frees the record and its parse.
// args: the record (NULL is ignored).
void L_DisposeArgs(FuncArgs* args) {
    if (!args) return;
    for (WORD i = 0; i < args->FA_Count; i++)
        if (args->FA_Arguments[i] && args->FA_Arguments[i] != args->FA_ArgArray[i])
            FreeVec((APTR)args->FA_Arguments[i]);
    if (args->FA_RDArgs) {
        FreeArgs(args->FA_RDArgs);
        FreeDosObject(DOS_RDARGS, args->FA_RDArgs);
    }
    FreeVec(args);
}

// Window positions kept in a global variable as "left/top/width/height/fontsize".
#include "core/format.h"
#include "dos/dos.h"
#include "dos/var.h"
#include "intuition/intuition.h"
#include "libraries/zarn5/entries.h"

namespace {

constexpr LONG kPositionText = 100;

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// Reads the decimal number at `p` into `field` (kept as 16 bits, as atoi's result stored in a
// WORD would be) and moves past it and the one separator after it. A field whose text does not
// start with a digit keeps its value and the position stays. False when the text has ended.
bool read_field(const char*& p, WORD* field) {
    if (!is_digit(*p)) return *p != '\0';
    ULONG value = 0;
    while (is_digit(*p)) value = value * 10 + (ULONG)(*p++ - '0');
    if (field) *field = (WORD)(UWORD)value;
    if (*p == '\0') return false;
    ++p;
    return true;
}

}  // namespace

// Reads the box and font size stored by SavePos() from the environment variable; fields missing
// from its text are left as they were.
// name: the variable's name; box: receives the box; fontsize: receives the font size.
// Returns TRUE when the variable was found; FALSE also for a NULL name or box.
BOOL L_LoadPos(char* name, struct IBox* box, short* fontsize) {
    if (!name || !box) return FALSE;
    char text[kPositionText];
    if (GetVar(name, text, sizeof(text), GVF_GLOBAL_ONLY) <= 0) return FALSE;
    text[sizeof(text) - 1] = '\0';
    WORD* fields[] = {&box->Left, &box->Top, &box->Width, &box->Height, fontsize};
    const char* p = text;
    for (WORD* field : fields)
        if (!read_field(p, field)) break;
    return TRUE;
}

// Stores the box and font size as the text "left/top/width/height/fontsize" in the environment
// variable, in ENV: and ENVARC:.
// name: the variable's name; box: the box; fontsize: the font size.
// Returns TRUE; FALSE for a NULL name or box.
BOOL L_SavePos(char* name, struct IBox* box, short fontsize) {
    if (!name || !box) return FALSE;
    char text[kPositionText];
    lsnprintf(text, sizeof(text), "%ld/%ld/%ld/%ld/%ld", (LONG)box->Left, (LONG)box->Top, (LONG)box->Width,
              (LONG)box->Height, (LONG)fontsize);
    L_SetEnv(name, text, TRUE);
    return TRUE;
}

// Programs for tests and the demo: executable files in the platform's hunk format that stand for
// registered programs, and three registered programs to run.
#pragma once
#include <string>
#include <vector>

#include "exec/types.h"

struct TestkitProgramFile {
    std::string program;         // the registered program the code hunk names
    std::string version;         // a "$VER: ..." text, kept in a data hunk; none when empty
    std::string resident_name;   // a resident tag in the code hunk when not empty ...
    UBYTE resident_version = 0;  // ... with its version and its id string
    std::string resident_id;
};
// The file's bytes, and the file written through dos (false when it cannot be written).
std::string testkit_hunk_file(const TestkitProgramFile& file);
bool testkit_write_program(CONST_STRPTR path, const TestkitProgramFile& file);

// Registers the test programs (again, harmlessly):
//   "echo"    reports what it was started with: from a Shell its argument text, from Workbench
//             each argument's directory and name and its tool window; both with PROGDIR: and
//             the stack size. A Shell start also gets the report on its output.
//   "waiter"  waits for CTRL-C (testkit_break_waiters), then reports and returns 0;
//   "fail"    reports and returns RETURN_FAIL.
void testkit_register_programs();
// The reports of the programs that ran, oldest first, and forgetting them.
std::vector<std::string> testkit_program_reports();
void testkit_program_reports_clear();
// Waiters waiting now; CTRL-C to each of them.
int testkit_waiters_waiting();
void testkit_break_waiters();

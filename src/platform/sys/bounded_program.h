#pragma once
// Running a helper program that reads untrusted input on the program's behalf: the
// input goes in on its standard input, its answer comes back on a pipe, and it is
// killed when it outlives its time or its answer grows beyond a bound. The helper
// sets its own resource limits; whatever it does, only it ends.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zplat {

struct BoundedRun {
    enum class End {
        NotStarted,  // the program is missing or could not be started
        Exited,      // code holds its exit code
        Signalled,   // code holds the signal that ended it (also a CPU or memory limit)
        TimedOut,    // killed after the wall-clock limit
        TooLarge,    // killed when its answer outgrew the bound
    };
    End end = End::NotStarted;
    int code = 0;
    int status = -1;        // its wait status; -1 when it was not waited for
    std::string answer;     // what it wrote to its standard output
    std::string errorText;  // the last 64 KB of its standard error, when asked for
};

// Runs `program` with `arguments` (no shell), waits at most `timeoutMs`. Its
// standard error goes nowhere unless `keepErrors` (a sanitizer's report of a crash
// inside it, for fuzzing and tests).
BoundedRun RunBoundedProgram(const std::string& program, const std::vector<std::string>& arguments,
                             std::string_view input, unsigned timeoutMs, std::size_t maxAnswer,
                             bool keepErrors = false);

// A helper program beside the running executable, else `buildPath` (test programs
// live elsewhere in the build tree); empty when neither can be run.
std::string FindHelperProgram(const std::string& name, const std::string& buildPath);

}  // namespace zplat

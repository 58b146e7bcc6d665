#pragma once
// Running a helper program that reads untrusted input on the program's behalf: the
// input goes in on its standard input, its answer comes back on a pipe, and it is
// killed when it outlives its time or its answer grows beyond a bound. The helper
// sets its own resource limits; whatever it does, only it ends.
#include <sys/types.h>

#include <cstddef>
#include <mutex>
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

// Fuzzing: a helper program started once in its serve mode (`arguments` name that
// mode) that answers one input after another over its standard input and output, so
// that a fuzzer does not pay a process start per input. Each input goes as its length
// (4 bytes) and its bytes; each answer comes back as the exit code the helper would
// have ended with, its length (4 bytes each) and its bytes. Every input has the
// wall-clock limit given to Run and the answer bound; the helper's memory limit holds
// for its whole life. A helper that ended (crash, limit, time-out: it is killed) is
// started again at the next input. Its standard error is kept per input.
class ServedProgram {
public:
    ServedProgram(std::string program, std::vector<std::string> arguments, std::size_t maxAnswer);
    ~ServedProgram();
    ServedProgram(const ServedProgram&) = delete;
    ServedProgram& operator=(const ServedProgram&) = delete;

    // An answer: End::Exited with the helper's code (status as if it had exited with
    // it). The helper's end during the input: as RunBoundedProgram reports it, with
    // what it wrote to its standard error for this input.
    BoundedRun Run(std::string_view input, unsigned timeoutMs);

    // Ends the helper's input and waits at most `timeoutMs` for its end (then kills
    // it); its exit checks (a sanitizer's leak check) run now. NotStarted when none runs.
    BoundedRun Stop(unsigned timeoutMs);

    const std::string& Program() const { return program_; }
    const std::vector<std::string>& Arguments() const { return arguments_; }

private:
    bool StartServing();
    BoundedRun End(long long deadline, bool timedOut, bool tooLarge);
    void CloseFiles();

    std::mutex lock_;
    std::string program_;
    std::vector<std::string> arguments_;
    std::size_t maxAnswer_;
    pid_t pid_ = -1;
    int input_ = -1;   // the helper's standard input (write end)
    int output_ = -1;  // its standard output (read end)
    int errors_ = -1;  // its standard error: an anonymous file, emptied per input
};

// A helper program beside the running executable, else `buildPath` (test programs
// live elsewhere in the build tree); empty when neither can be run.
std::string FindHelperProgram(const std::string& name, const std::string& buildPath);

}  // namespace zplat

#pragma once
// Running helper programs: always with an argument vector, never through a shell.
#include <functional>
#include <string>
#include <vector>

namespace zplat {

// Runs argv[0] (looked up on PATH) with the arguments, its output discarded, and
// waits for it. The exit code, or -1 when it could not be started or did not exit.
int RunProgram(const std::vector<std::string>& argv);

// Replaces RunProgram's work (tests record the calls); an empty runner restores it.
using ProgramRunner = std::function<int(const std::vector<std::string>&)>;
ProgramRunner SetProgramRunner(ProgramRunner runner);

}  // namespace zplat

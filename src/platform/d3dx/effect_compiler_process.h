#pragma once
// Compiling effect files in the effect compiler program (zanthmirova-fx, beside the
// executable): the file's text goes in on its standard input, the compiled passes
// come back on a pipe. The shader compilers can crash, recurse past the stack or
// grow without end on a hostile file; in their own process under time and memory
// limits that ends only them, and the effect fails with the reason.
#include <string>
#include <vector>

#include "platform/d3dx/effect_compiler.h"
#include "platform/sys/bounded_program.h"

namespace zfx {

// Every pass of every technique of the effect, in file order. False with a message
// "name...: error: ..." when the compiler refused the file or failed on it; then
// *transient (when given) tells that the compiler program could not be started, a
// failure that says nothing about the file.
bool CompileEffectPasses(const std::string& text, const std::string& name, std::vector<CompiledPass>* passes,
                         std::string* log, bool* transient = nullptr);

// The compiler program: the one set below, else zanthmirova-fx beside the running
// executable, else the one of the build tree.
std::string EffectCompilerPath();

// Fuzzing: called after every run of the compiler program with how it ended (its
// standard error is kept while an observer is set); null removes it.
using EffectCompilerObserver = void (*)(const zplat::BoundedRun& run);
void SetEffectCompilerObserver(EffectCompilerObserver observer);

// Fuzzing: every compile goes to one compiler program started in its serve mode that
// compiles file after file (restarted after it crashed, met a limit or timed out),
// each under the same limits. Turning it off ends that program; an end other than a
// clean exit goes to the observer.
void SetEffectCompilerServed(bool served);

// Tests: another compiler program and wall-clock limit; empty / 0 restore the defaults.
void SetEffectCompilerPath(std::string path);
void SetEffectCompilerTimeoutMs(unsigned milliseconds);

// The exit codes of the compiler program besides 0 (the passes follow).
constexpr int kEffectCompilerRefused = 2;      // a message follows
constexpr int kEffectCompilerOutOfMemory = 3;  // it met its memory limit

}  // namespace zfx
